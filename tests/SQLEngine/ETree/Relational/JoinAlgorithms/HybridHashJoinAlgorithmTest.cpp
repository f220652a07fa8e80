#include "JoinCases.h"
#include "SwapFolder.h"

#include "../../../DSIExt/EngineTestSupport.h"
#include "common/ErrorText.h"
#include "common/RecordingLogger.h"

#include "DSI/Client/DSIColumnMetadata.h"
#include "SQLEngine/AETree/Statement/AEStatements.h"
#include "SQLEngine/DSIExt/DSIExtExecutorContext.h"
#include "SQLEngine/DSIExt/DSIExtFunctors.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/HybridHashJoinAlgorithm.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/SlavePartitionState.h"
#include "SQLEngine/ETree/Value/ETColumnRef.h"
#include "SQLEngine/ETree/Value/ETValueList.h"
#include "SQLEngine/Materializer/DSIExtQueryExecutor.h"
#include "Support/Exceptions/DSIException.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

using namespace JoinTest;

namespace HybridHashJoinAlgorithmTestScope
{
    // Wide rows, so that a block holds few of them and small tables split, spill and recurse.
    constexpr talvo_uint16 WIDTH = 80;

    // (key, payload) rows padded to WIDTH with the column number.
    Rows Wide(const Rows& in_rows)
    {
        Rows wide;
        for (const Row& row : in_rows)
        {
            Row padded(row);
            for (talvo_uint16 c = static_cast<talvo_uint16>(padded.size()); c < WIDTH; ++c)
            {
                padded.push_back(Cell(c));
            }
            wide.push_back(padded);
        }
        return wide;
    }

    // In_count rows: every in_nullEvery-th key NULL (0: none), else i % in_keys + in_base.
    Rows KeyedRows(size_t in_count, int in_keys, int in_base, size_t in_nullEvery, int in_payload)
    {
        Rows rows;
        for (size_t i = 0; i < in_count; ++i)
        {
            const bool isNull = (0 != in_nullEvery) && (0 == i % in_nullEvery);
            rows.push_back({isNull ? Cell() : Cell(static_cast<int>(i) % in_keys + in_base),
                            Cell(in_payload + static_cast<int>(i))});
        }
        return rows;
    }

    // In_count rows, four in five of them of key 7.
    Rows Skewed(size_t in_count, int in_payload)
    {
        Rows rows;
        for (size_t i = 0; i < in_count; ++i)
        {
            rows.push_back({Cell((0 == i % 5) ? static_cast<int>(i) : 7), Cell(in_payload + static_cast<int>(i))});
        }
        return rows;
    }

    // Sets the cancel flag at its in_moves-th move.
    class CancelingRows : public IntRowsRelation
    {
    public:
        CancelingRows(const Rows& in_rows, talvo_uint16 in_width, std::atomic<bool>& io_flag, size_t in_moves)
            : IntRowsRelation(in_rows, in_width), m_flag(io_flag), m_moves(in_moves)
        {
        }

    protected:
        bool DoMove(const ETMoveRequest& in_request) override
        {
            if (0 == --m_moves)
            {
                m_flag = true;
            }
            return IntRowsRelation::DoMove(in_request);
        }

    private:
        std::atomic<bool>& m_flag;
        size_t m_moves;
    };

    // The key and payload of each side: the padding tells nothing.
    Rows KeysAndPayloads(const Rows& in_rows, size_t in_leftWidth)
    {
        Rows out;
        for (const Row& row : in_rows)
        {
            out.push_back({row[0], row[1], row[in_leftWidth], row[in_leftWidth + 1]});
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    const RowPredicate kKeyEqual = [](const Row& l, const Row& r) { return SqlEquals(l[0], r[0]); };

    // A hybrid hash join on column 0 of two integer relations under a conditioned join.
    struct HashJoinFixture : SwapFolder
    {
        HashJoinFixture(AEJoinType in_type, const Rows& in_left, const Rows& in_right, talvo_uint16 in_width = WIDTH,
                        talvo_int16 in_keyType = SQL_INTEGER, size_t in_cancelAfterMoves = 0)
            : m_executor((TalvoTest::InstallEngineTypes(), Support::AutoPtr<AEStatements>(new AEStatements())),
                         m_engine.GetContext(), &m_log),
              m_executorContext(m_engine.GetContext(), &m_executor)
        {
            Support::AutoPtr<IntRowsRelation> left(
                (0 == in_cancelAfterMoves) ? new IntRowsRelation(in_left, in_width)
                                           : new CancelingRows(in_left, in_width, m_isCanceled, in_cancelAfterMoves));
            Support::AutoPtr<IntRowsRelation> right(new IntRowsRelation(in_right, in_width));
            m_left = left.Get();
            m_right = right.Get();
            Support::AutoPtr<ETValueList> leftKeys(new ETValueList());
            leftKeys->AppendNode(Support::SharedPtr<ETValueExpr>(new ETColumnRef(m_left, 0, false)));
            Support::AutoPtr<ETValueList> rightKeys(new ETValueList());
            rightKeys->AppendNode(Support::SharedPtr<ETValueExpr>(new ETColumnRef(m_right, 0, false)));
            Support::AutoVector<Support::SqlTypeMetadata> types;
            types.push_back(
                Support::SqlTypeMetadataFactorySingleton::GetInstance()->CreateNewSqlTypeMetadata(in_keyType).Detach());
            Support::AutoVector<DSI::DSIColumnMetadata> columns;
            columns.push_back(new DSI::DSIColumnMetadata());
            m_algorithm = new HybridHashJoinAlgorithm(m_executorContext, *left, *right, std::move(leftKeys),
                                                      std::move(rightKeys), in_type, types, columns,
                                                      m_statement.m_listener, *m_engine.GetContext(), m_functors,
                                                      m_isCanceled);
            m_join.reset(new ETConditionedJoin(Support::AutoPtr<ETBooleanExpr>(),
                                               Support::AutoPtr<ETRelationalExpr>(left.Detach()),
                                               Support::AutoPtr<ETRelationalExpr>(right.Detach()),
                                               Support::AutoPtr<IJoinAlgorithmAdapter>(m_algorithm), m_isCanceled));
        }

        // The join's least memory and in_extra bytes more, as the memory scope offers them.
        void Assign(talvo_uint64 in_extra)
        {
            const talvo_uint64 required = m_join->GetRequiredMemory();
            EXPECT_EQ(required, m_join->Assign(required));
            if (0 != in_extra)
            {
                EXPECT_EQ(in_extra, m_join->Assign(in_extra));
            }
        }

        // Each row's key and payload of either side, sorted.
        Rows Drain()
        {
            Support::DataRequest request(SQL_INTEGER, false);
            const talvo_uint16 leftWidth = m_left->GetColumnCount();
            Rows out;
            while (m_join->Move(ETMoveRequest()))
            {
                Row row;
                for (const int c : {0, 1, int(leftWidth), int(leftWidth) + 1})
                {
                    EXPECT_FALSE(m_join->RetrieveData(static_cast<talvo_uint16>(c), request));
                    row.push_back(CellOf(request));
                }
                out.push_back(row);
            }
            std::sort(out.begin(), out.end());
            return out;
        }

        TalvoTest::EngineTestStatement m_statement;
        TalvoTest::MemoryEngine m_engine{&m_statement};
        TalvoTest::RecordingLogger m_log;
        DSIExtQueryExecutor m_executor;
        DSIExtExecutorContext m_executorContext;
        DSIExtFunctorFactory m_functors;
        std::atomic<bool> m_isCanceled{false};
        IntRowsRelation* m_left = nullptr;
        IntRowsRelation* m_right = nullptr;
        HybridHashJoinAlgorithm* m_algorithm = nullptr;
        std::unique_ptr<ETConditionedJoin> m_join;
    };

    struct HashTableCase
    {
        const char* m_name;
        Rows m_left;
        Rows m_right;
    };

    // The small cases, then sizes that split twice, a skewed key that falls back to the nested
    // block join, and sides without partners.
    std::vector<HashTableCase> HashTables()
    {
        std::vector<HashTableCase> tables;
        for (const TableCase& table : Tables())
        {
            tables.push_back({table.m_name, table.m_left, table.m_right});
        }
        tables.push_back({"600 rows a side, NULL and duplicate keys", KeyedRows(600, 300, 0, 7, 1000),
                          KeyedRows(600, 300, 0, 11, 5000)});
        tables.push_back({"skewed key on both sides", Skewed(120, 1000), Skewed(120, 5000)});
        tables.push_back({"many left rows, no key in common", KeyedRows(300, 300, 0, 0, 1000),
                          KeyedRows(300, 300, 1000, 0, 5000)});
        tables.push_back({"many left rows, empty right", KeyedRows(300, 50, 0, 5, 1000), {}});
        tables.push_back({"few left rows, many right rows", KeyedRows(5, 5, 0, 0, 1000), KeyedRows(400, 40, 0, 9, 5000)});
        return tables;
    }

    const AEJoinType kHashJoinTypes[] = {AE_INNER_JOIN, AE_LEFT_OUTER_JOIN, AE_RIGHT_OUTER_JOIN, AE_FULL_OUTER_JOIN};
}

TEST(HybridHashJoinAlgorithmTest, EveryJoinTypeGivesTheRowsOfANestedLoop)
{
    using namespace HybridHashJoinAlgorithmTestScope;
    for (const HashTableCase& table : HashTables())
    {
        const Rows left = Wide(table.m_left);
        const Rows right = Wide(table.m_right);
        for (const AEJoinType type : kHashJoinTypes)
        {
            const Rows expected = KeysAndPayloads(NestedLoopJoin(type, left, WIDTH, right, WIDTH, kKeyEqual), WIDTH);
            // 12 blocks, the least; one block more; and ample memory.
            for (const talvo_uint64 extraBlocks : {0, 1, 4000})
            {
                SCOPED_TRACE(std::string(JoinTypeName(type)) + ", " + table.m_name + ", " +
                             std::to_string(extraBlocks) + " blocks more");
                HashJoinFixture fixture(type, left, right);
                fixture.Assign(extraBlocks * fixture.m_algorithm->GetBlockSize());
                fixture.m_join->Open(ETRelationalExpr::Context());
                EXPECT_EQ(expected, fixture.Drain());
                // The first reset reads the inputs again, the next ones replay the saved pairs.
                for (int reset = 0; reset < 2; ++reset)
                {
                    fixture.m_join->Reset();
                    EXPECT_EQ(expected, fixture.Drain()) << "after reset " << reset;
                }
                fixture.m_join->Close();
                fixture.m_join->Open(ETRelationalExpr::Context());
                EXPECT_EQ(expected, fixture.Drain()) << "after reopening";
                fixture.m_join->Close();
            }
        }
    }
}

TEST(HybridHashJoinAlgorithmTest, AResetInTheMiddleOfARunGivesAllRowsAgain)
{
    using namespace HybridHashJoinAlgorithmTestScope;
    const Rows left = Wide(KeyedRows(600, 300, 0, 7, 1000));
    const Rows right = Wide(KeyedRows(600, 300, 0, 11, 5000));
    for (const AEJoinType type : kHashJoinTypes)
    {
        SCOPED_TRACE(JoinTypeName(type));
        const Rows expected = KeysAndPayloads(NestedLoopJoin(type, left, WIDTH, right, WIDTH, kKeyEqual), WIDTH);
        HashJoinFixture fixture(type, left, right);
        fixture.Assign(0);
        fixture.m_join->Open(ETRelationalExpr::Context());
        for (int reset = 0; reset < 3; ++reset)
        {
            for (int i = 0; i < 100; ++i)
            {
                ASSERT_TRUE(fixture.m_join->Move(ETMoveRequest()));
            }
            fixture.m_join->Reset();
        }
        EXPECT_EQ(expected, fixture.Drain());
        fixture.m_join->Close();
    }
}

TEST(HybridHashJoinAlgorithmTest, AFullOuterJoinGivesEveryUnmatchedRightRow)
{
    using namespace HybridHashJoinAlgorithmTestScope;
    // More unmatched right rows than a block or a bucket holds.
    const Rows left = KeyedRows(10, 10, 0, 0, 100);
    const Rows right = KeyedRows(1500, 1500, 100, 0, 10000);
    const Rows expected = KeysAndPayloads(NestedLoopJoin(AE_FULL_OUTER_JOIN, left, 2, right, 2, kKeyEqual), 2);
    ASSERT_EQ(1510u, expected.size());
    HashJoinFixture fixture(AE_FULL_OUTER_JOIN, left, right, 2);
    fixture.Assign(0);
    fixture.m_join->Open(ETRelationalExpr::Context());
    EXPECT_EQ(expected, fixture.Drain());
    fixture.m_join->Close();
}

TEST(HybridHashJoinAlgorithmTest, MemoryAndKeysOutsideItsLimitsAreRefused)
{
    using namespace HybridHashJoinAlgorithmTestScope;
    const Rows rows = Wide({{1, 10}});
    {
        SCOPED_TRACE("11 blocks");
        HashJoinFixture fixture(AE_INNER_JOIN, rows, rows);
        const talvo_uint64 block = fixture.m_algorithm->GetBlockSize();
        EXPECT_EQ(12 * block, fixture.m_join->GetRequiredMemory());
        EXPECT_EQ(11 * block, fixture.m_join->Assign(11 * block));
        fixture.m_join->Open(ETRelationalExpr::Context());
        EXPECT_EQ("HY001|2|DSIMemAllocErr", TalvoTest::ErrorPrefix([&] { fixture.m_join->Move(ETMoveRequest()); }, 3));
        fixture.m_join->Close();
    }
    {
        SCOPED_TRACE("long-data key");
        EXPECT_THROW(HashJoinFixture(AE_INNER_JOIN, rows, rows, WIDTH, SQL_LONGVARCHAR), SEInvalidOperationException);
    }
}

TEST(HybridHashJoinAlgorithmTest, ACancelStopsTheSplit)
{
    using namespace HybridHashJoinAlgorithmTestScope;
    const Rows left = Wide(KeyedRows(600, 300, 0, 0, 1000));
    const Rows right = Wide(KeyedRows(600, 300, 0, 0, 5000));
    // Canceled while the left side is split, past the first spilled bucket.
    HashJoinFixture fixture(AE_INNER_JOIN, left, right, WIDTH, SQL_INTEGER, 300);
    fixture.Assign(0);
    fixture.m_join->Open(ETRelationalExpr::Context());
    EXPECT_EQ("HY008|4|OperationCanceled", TalvoTest::ErrorPrefix([&] { fixture.m_join->Move(ETMoveRequest()); }, 3));
    fixture.m_join->Close();
}

TEST(HybridHashJoinAlgorithmTest, SmallestLargerPowerOfTwo)
{
    const std::pair<talvo_uint32, talvo_uint32> cases[] = {{0, 2},       {1, 2},          {2, 4},
                                                           {4, 8},       {5, 8},          {1000, 1024},
                                                           {10 / 5, 4},  {98 / 9, 16},    {998 / 31, 64},
                                                           {0x7FFFFFFF, 0x80000000}, {0x80000000, 0}};
    for (const auto& test : cases)
    {
        EXPECT_EQ(test.second, SmallestLargerPowerOfTwo(test.first)) << test.first;
    }
}
