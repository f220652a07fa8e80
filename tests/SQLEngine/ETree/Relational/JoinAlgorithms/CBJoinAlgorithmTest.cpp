#include "JoinCases.h"
#include "TextColumns.h"

#include "DSI/Core/DSICoreTestSupport.h"
#include "DSI/Core/DSIDriverSingleton.h"
#include "DSI/Memory/MemoryManager.h"
#include "DSI/Memory/StatementMemoryContext.h"
#include "DSI/Memory/TestMemoryContext.h"
#include "SQLEngine/DSIExt/DSIExtExecutorContext.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/CBJoinAlgorithm.h"

#include <gtest/gtest.h>

#include <atomic>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <sstream>
#include <unistd.h>

using namespace JoinTest;

namespace
{
    // A block join of two operands under a conditioned join, over the engine tests' statement;
    // with a driver registered, the row lists go to its folder for block-join files.
    struct CBJoinFixture : TextColumns, TalvoTest::RegisteredTestDriver
    {
        CBJoinFixture()
            : m_memoryContext(DSI::StatementMemoryContext::Create(&m_statement)),
              m_executorContext(m_engine.GetContext(), reinterpret_cast<DSIExtQueryExecutor*>(&m_executorStandIn))
        {
        }

        ETConditionedJoin& Join(ETRelationalExpr* in_left, ETRelationalExpr* in_right)
        {
            Support::AutoPtr<ETRelationalExpr> left(in_left);
            Support::AutoPtr<ETRelationalExpr> right(in_right);
            Support::AutoPtr<IJoinAlgorithmAdapter> algorithm(
                new CBJoinAlgorithm(m_executorContext, *m_memoryContext, *left, *right, AE_INNER_JOIN));
            m_join.reset(new ETConditionedJoin(Support::AutoPtr<ETBooleanExpr>(), std::move(left), std::move(right),
                                               std::move(algorithm), m_isCanceled));
            return *m_join;
        }

        TalvoTest::MemoryEngine m_engine{&m_statement};
        Support::SharedPtr<DSI::StatementMemoryContext> m_memoryContext;
        int m_executorStandIn = 0;
        DSIExtExecutorContext m_executorContext;
        std::atomic<bool> m_isCanceled{false};
        std::unique_ptr<ETConditionedJoin> m_join;
    };

    // Equal keys (column 0) of the two text rows the join shows.
    class KeysEqual : public RowCondition
    {
    public:
        KeysEqual() : RowCondition(nullptr, 0, 0) {}

        ETBoolean Evaluate() override
        {
            m_listener.SetInvalidated(false);
            const std::string left = Text(0);
            const std::string right = Text(3);
            return (left.empty() || right.empty()) ? ET_UNKNOWN : ((left == right) ? ET_TRUE : ET_FALSE);
        }

        // The column's text, "" for NULL.
        std::string Text(talvo_uint16 in_column)
        {
            m_text.SetMaxSize(64);
            m_join->RetrieveData(in_column, m_text);
            Support::SqlData* data = m_text.GetSqlData();
            return data->IsNull() ? std::string() : std::string(static_cast<const char*>(data->GetBuffer()), data->GetLength());
        }

        Support::DataRequest m_text{SQL_VARCHAR, false};
    };

    // The block join of text rows on equal keys.
    ETConditionedJoin& JoinOnKeys(CBJoinFixture& io_fixture, const std::vector<ETreeTest::TextRow>& in_left,
                                  const std::vector<ETreeTest::TextRow>& in_right)
    {
        ETConditionedJoin& join = io_fixture.Join(new ETreeTest::TextRowsRelation(io_fixture.m_columns, in_left),
                                                  new ETreeTest::TextRowsRelation(io_fixture.m_columns, in_right));
        KeysEqual* condition = new KeysEqual();
        condition->m_join = &join;
        join.SetJoinCondition(Support::AutoPtr<ETBooleanExpr>(condition));
        return join;
    }

    // Rows of (key, a long payload naming the row, NULL): a few hundred to a block.
    std::vector<ETreeTest::TextRow> PayloadRows(const char* in_side, size_t in_count, size_t in_keys)
    {
        std::vector<ETreeTest::TextRow> rows;
        for (size_t i = 0; i < in_count; ++i)
        {
            const std::string name = std::string(in_side) + std::to_string(i) + ":";
            rows.push_back({(0 == i % 11) ? ETreeTest::TextCell() : ETreeTest::TextCell("k" + std::to_string(i % in_keys)),
                            ETreeTest::TextCell(name + std::string(1000, 'p')), std::nullopt});
        }
        return rows;
    }

    // The payload names of every joined row, sorted.
    std::vector<std::string> DrainNames(ETConditionedJoin& io_join)
    {
        std::vector<std::string> names;
        Support::DataRequest request(SQL_LONGVARCHAR, false);
        request.SetMaxSize(8);
        while (io_join.Move(ETMoveRequest()))
        {
            std::string name;
            for (const talvo_uint16 column : {1, 4})
            {
                request.SetOffset(0);
                io_join.RetrieveData(column, request);
                const std::string text(static_cast<const char*>(request.GetSqlData()->GetBuffer()),
                                       request.GetSqlData()->GetLength());
                name += text.substr(0, text.find(':')) + " ";
            }
            names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // The bytes of every removed file the process still holds open, by path: swap files and
    // row-list files leave their folder as soon as they are made.
    std::vector<std::pair<std::string, std::string>> OpenRemovedFiles()
    {
        std::vector<std::pair<std::string, std::string>> files;
        DIR* folder = ::opendir("/proc/self/fd");
        if (nullptr == folder)
        {
            ADD_FAILURE() << "no /proc/self/fd";
            return files;
        }
        static const std::string removed = " (deleted)";
        for (dirent* entry = ::readdir(folder); nullptr != entry; entry = ::readdir(folder))
        {
            const std::string link = std::string("/proc/self/fd/") + entry->d_name;
            char target[4096];
            const ssize_t length = ::readlink(link.c_str(), target, sizeof(target) - 1);
            if (length <= 0)
            {
                continue;
            }
            const std::string path(target, static_cast<size_t>(length));
            if ((path.size() <= removed.size()) || (0 != path.compare(path.size() - removed.size(), removed.size(), removed)))
            {
                continue;
            }
            std::ifstream file(link, std::ios::binary);
            files.emplace_back(path, std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()));
        }
        ::closedir(folder);
        return files;
    }

    // Puts the swap-file cipher switch back when a test ends.
    struct EncipheredSwap
    {
        explicit EncipheredSwap(bool in_isOn) { DSI::DSIDriverSingleton::m_encryptSwapFile = in_isOn; }

        ~EncipheredSwap() { DSI::DSIDriverSingleton::m_encryptSwapFile = false; }
    };
}

TEST(CBJoinAlgorithmTest, EveryConditionGivesTheInnerJoinOfANestedLoop)
{
    for (const TableCase& table : Tables())
    {
        for (const ConditionCase& condition : Conditions())
        {
            SCOPED_TRACE(std::string(table.m_name) + ", " + condition.m_name);
            CBJoinFixture fixture;
            ETConditionedJoin& join = fixture.Join(new IntRowsRelation(table.m_left, 2), new IntRowsRelation(table.m_right, 2));
            if (condition.m_hasCondition)
            {
                RowCondition* rowCondition = new RowCondition(condition.m_predicate, 2, 2);
                rowCondition->m_join = &join;
                join.RegisterCacheInvalidationListener(&rowCondition->m_listener);
                join.SetJoinCondition(Support::AutoPtr<ETBooleanExpr>(rowCondition));
            }
            const Rows expected = NestedLoopJoin(AE_INNER_JOIN, table.m_left, 2, table.m_right, 2, condition.m_predicate);
            join.Open(ETRelationalExpr::Context());
            EXPECT_EQ(expected, DrainJoin(join));
            join.Reset();
            EXPECT_EQ(expected, DrainJoin(join));
            join.Close();
        }
    }
}

TEST(CBJoinAlgorithmTest, EveryPairOfBlocksIsJoinedOnce)
{
    const struct
    {
        size_t m_left;
        size_t m_right;
    } cases[] = {{40, 1100}, {1100, 40}, {230, 450}, {0, 100}, {100, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.m_left << " x " << c.m_right << " rows");
        CBJoinFixture fixture;
        const std::vector<ETreeTest::TextRow> left = PayloadRows("L", c.m_left, 7);
        const std::vector<ETreeTest::TextRow> right = PayloadRows("R", c.m_right, 5);
        std::vector<std::string> expected;
        for (size_t l = 0; l < left.size(); ++l)
        {
            for (size_t r = 0; r < right.size(); ++r)
            {
                if (left[l][0] && right[r][0] && (*left[l][0] == *right[r][0]))
                {
                    expected.push_back("L" + std::to_string(l) + " R" + std::to_string(r) + " ");
                }
            }
        }
        std::sort(expected.begin(), expected.end());
        ETConditionedJoin& join = JoinOnKeys(fixture, left, right);
        join.Open(ETRelationalExpr::Context());
        EXPECT_EQ(expected, DrainNames(join));
        // Again from the first pair, out of the row lists.
        join.Reset();
        EXPECT_EQ(expected, DrainNames(join));
        join.Close();
    }
}

// Under enciphered swap files the operands go to swap-backed tables, whose swapped blocks and long
// values reach the disk enciphered; the rows joined are those of the row lists.
TEST(CBJoinAlgorithmTest, UnderEncipheredSwapNoRowByteReachesTheDiskInClear)
{
    const std::string marker = "QZXV-plain-row-";
    // Enough left rows for more blocks than a table keeps resident; a few long values.
    std::vector<ETreeTest::TextRow> left;
    for (size_t i = 0; i < 6000; ++i)
    {
        const ETreeTest::TextCell payload =
            (0 == i % 150) ? ETreeTest::TextCell(std::to_string(i) + ":" + marker + std::string(600, 'l')) : std::nullopt;
        left.push_back({ETreeTest::TextCell("k" + std::to_string(i % 7)), payload, marker + "L" + std::to_string(i)});
    }
    std::vector<ETreeTest::TextRow> right;
    for (size_t i = 0; i < 9; ++i)
    {
        right.push_back({ETreeTest::TextCell("k" + std::to_string(i % 3)), std::nullopt, marker + "R" + std::to_string(i)});
    }
    std::vector<std::string> expected;
    for (const ETreeTest::TextRow& l : left)
    {
        for (const ETreeTest::TextRow& r : right)
        {
            if (*l[0] == *r[0])
            {
                expected.push_back(*l[2] + " " + *r[2] + " " + l[1].value_or("NULL"));
            }
        }
    }
    std::sort(expected.begin(), expected.end());

    for (bool encrypted : {false, true})
    {
        SCOPED_TRACE(encrypted ? "enciphered swap" : "plain files");
        CBJoinFixture fixture;
        EncipheredSwap cipher(encrypted);
        // Another statement holds the memory up to the threshold: the tables keep only the blocks
        // they reserved, and swap the rest.
        DSI::MemoryManager& memory = DSI::MemoryManager::GetInstance();
        TalvoTest::TestMemoryContext other;
        DSI::MemoryTokenGuard pressure(memory);
        ASSERT_TRUE(memory.AllocateBlockOrWait(other, pressure.Get(), memory.GetLowMemoryThreshold()));
        ETConditionedJoin& join = JoinOnKeys(fixture, left, right);
        join.Open(ETRelationalExpr::Context());
        // A cell of the joined row read whole in pieces; "NULL" for NULL.
        auto text = [&](talvo_uint16 in_column) {
            Support::DataRequest request(*join.GetColumn(in_column)->GetMetadata(), false);
            request.SetMaxSize(100);
            std::string whole;
            for (bool more = true; more;)
            {
                request.SetOffset(static_cast<talvo_int64>(whole.size()));
                more = join.RetrieveData(in_column, request);
                if (request.GetSqlData()->IsNull())
                {
                    return std::string("NULL");
                }
                whole.append(static_cast<const char*>(request.GetSqlData()->GetBuffer()), request.GetSqlData()->GetLength());
            }
            return whole;
        };
        auto drain = [&] {
            std::vector<std::string> joined;
            while (join.Move(ETMoveRequest()))
            {
                joined.push_back(text(2) + " " + text(5) + " " + text(1));
            }
            std::sort(joined.begin(), joined.end());
            return joined;
        };
        EXPECT_EQ(expected, drain());
        // Again from the first pair, out of the tables.
        join.Reset();
        EXPECT_EQ(expected, drain());

        // Every block was read: the tables hold all their rows while the join is open.
        size_t swapBytes = 0;
        size_t clearFiles = 0;
        for (const auto& file : OpenRemovedFiles())
        {
            if (0 == file.first.rfind(fixture.m_folder.Path(), 0))
            {
                swapBytes += file.second.size();
            }
            if (std::string::npos != file.second.find(marker))
            {
                ++clearFiles;
            }
        }
        if (encrypted)
        {
            // Blocks went to swap: more bytes than the long values alone (about 25 KB).
            EXPECT_LT(100000u, swapBytes);
            EXPECT_EQ(0u, clearFiles);
        }
        else
        {
            // The scan sees row bytes where they are kept in clear.
            EXPECT_LT(0u, clearFiles);
        }
        join.Close();
        memory.ReleaseMemoryResources(pressure.Get());
        memory.CleanupMemoryRecords(&other);
    }
}
