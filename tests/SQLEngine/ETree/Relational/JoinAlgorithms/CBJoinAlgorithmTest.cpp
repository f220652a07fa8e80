#include "JoinCases.h"
#include "TextColumns.h"

#include "DSI/Core/DSICoreTestSupport.h"
#include "DSI/Core/DSIDriverSingleton.h"
#include "DSI/Memory/StatementMemoryContext.h"
#include "SQLEngine/DSIExt/DSIExtExecutorContext.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/CBJoinAlgorithm.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace JoinTest;

namespace
{
    // A driver registered while a test runs: the row lists go to its folder for block-join files.
    struct RegisteredDriver
    {
        RegisteredDriver() { DSI::DSIDriverSingleton::SetInstance(&m_driver, 1); }

        ~RegisteredDriver() { DSI::DSIDriverSingleton::SetInstance(nullptr, 0); }

        TalvoTest::TestDriver m_driver;
    };

    // A block join of two operands under a conditioned join, over the engine tests' statement.
    struct CBJoinFixture : TextColumns, RegisteredDriver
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
        ETConditionedJoin& join = fixture.Join(new ETreeTest::TextRowsRelation(fixture.m_columns, left),
                                               new ETreeTest::TextRowsRelation(fixture.m_columns, right));
        KeysEqual* condition = new KeysEqual();
        condition->m_join = &join;
        join.SetJoinCondition(Support::AutoPtr<ETBooleanExpr>(condition));
        join.Open(ETRelationalExpr::Context());
        EXPECT_EQ(expected, DrainNames(join));
        // Again from the first pair, out of the row lists.
        join.Reset();
        EXPECT_EQ(expected, DrainNames(join));
        join.Close();
    }
}
