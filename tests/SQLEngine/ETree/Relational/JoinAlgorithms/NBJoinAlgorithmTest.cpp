#include "JoinCases.h"

#include "../../ETreeTestNodes.h"

#include "common/ErrorText.h"
#include "SwapFolder.h"

#include "DSI/Memory/StatementMemoryContext.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/NBJoinAlgorithm.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace JoinTest;

namespace
{
    // A nested block join over two integer relations, driven by a conditioned join.
    struct NBJoinFixture : SwapFolder
    {
        NBJoinFixture(AEJoinType in_type, const Rows& in_left, talvo_uint16 in_leftWidth, const Rows& in_right,
                      talvo_uint16 in_rightWidth, const RowPredicate* in_predicate)
        {
            m_memoryContext = DSI::StatementMemoryContext::Create(&m_statement);
            m_context = m_engine.GetContext();
            Support::AutoPtr<IntRowsRelation> left(new IntRowsRelation(in_left, in_leftWidth));
            Support::AutoPtr<IntRowsRelation> right(new IntRowsRelation(in_right, in_rightWidth));
            m_left = left.Get();
            m_right = right.Get();
            Support::AutoPtr<IJoinAlgorithmAdapter> algorithm(
                new NBJoinAlgorithm(*m_memoryContext, *m_context, *left, *right, in_type, m_isCanceled));
            m_join.reset(new ETConditionedJoin(Support::AutoPtr<ETBooleanExpr>(),
                                               Support::AutoPtr<ETRelationalExpr>(left.Detach()),
                                               Support::AutoPtr<ETRelationalExpr>(right.Detach()),
                                               std::move(algorithm), m_isCanceled));
            if (nullptr != in_predicate)
            {
                RowCondition* condition = new RowCondition(*in_predicate, in_leftWidth, in_rightWidth);
                condition->m_join = m_join.get();
                m_join->RegisterCacheInvalidationListener(&condition->m_listener);
                m_join->SetJoinCondition(Support::AutoPtr<ETBooleanExpr>(condition));
            }
        }

        // The join's least memory and in_extra bytes more, as the memory scope hands them out.
        void Assign(talvo_uint64 in_extra)
        {
            const talvo_uint64 required = m_join->GetRequiredMemory();
            EXPECT_EQ(required + in_extra, m_join->Assign(required + in_extra));
        }

        TalvoTest::EngineTestStatement m_statement;
        TalvoTest::MemoryEngine m_engine{&m_statement};
        Support::SharedPtr<DSI::StatementMemoryContext> m_memoryContext;
        Support::SharedPtr<DSIExtDataEngineContext> m_context;
        std::atomic<bool> m_isCanceled{false};
        IntRowsRelation* m_left = nullptr;
        IntRowsRelation* m_right = nullptr;
        std::unique_ptr<ETConditionedJoin> m_join;
    };

    const AEJoinType kJoinTypes[] = {AE_INNER_JOIN, AE_LEFT_OUTER_JOIN, AE_RIGHT_OUTER_JOIN, AE_FULL_OUTER_JOIN};

    // Bytes beyond the least: one buffered row a block, a few, and every row in one block.
    const talvo_uint64 kBudgets[] = {8, 64, 1 << 20};

    // In_count rows of (key, payload): keys cycle through in_keys values, every seventh is NULL.
    Rows Generated(size_t in_count, int in_keys, int in_payload)
    {
        Rows rows;
        for (size_t i = 0; i < in_count; ++i)
        {
            rows.push_back({(0 == i % 7) ? Cell() : Cell(static_cast<int>(i) % in_keys),
                            Cell(in_payload + static_cast<int>(i))});
        }
        return rows;
    }
}

TEST(NBJoinAlgorithmTest, EveryJoinTypeAndConditionGivesTheRowsOfANestedLoop)
{
    for (const AEJoinType type : kJoinTypes)
    {
        for (const TableCase& table : Tables())
        {
            for (const ConditionCase& condition : Conditions())
            {
                const Rows expected = NestedLoopJoin(type, table.m_left, 2, table.m_right, 2, condition.m_predicate);
                for (const talvo_uint64 budget : kBudgets)
                {
                    SCOPED_TRACE(std::string(JoinTypeName(type)) + ", " + table.m_name + ", " + condition.m_name +
                                 ", budget " + std::to_string(budget));
                    NBJoinFixture fixture(type, table.m_left, 2, table.m_right, 2,
                                          condition.m_hasCondition ? &condition.m_predicate : nullptr);
                    fixture.Assign(budget);
                    fixture.m_join->Open(ETRelationalExpr::Context());
                    EXPECT_EQ(expected, DrainJoin(*fixture.m_join));
                    fixture.m_join->Reset();
                    EXPECT_EQ(expected, DrainJoin(*fixture.m_join));
                    fixture.m_join->Close();
                    EXPECT_FALSE(fixture.m_left->IsOpen());
                    EXPECT_FALSE(fixture.m_right->IsOpen());
                    fixture.m_join->Open(ETRelationalExpr::Context());
                    EXPECT_EQ(expected, DrainJoin(*fixture.m_join));
                    fixture.m_join->Close();
                }
            }
        }
    }
}

TEST(NBJoinAlgorithmTest, ManyBlocksAndManyMasterRows)
{
    const RowPredicate equal = [](const Row& l, const Row& r) { return SqlEquals(l[0], r[0]); };
    const struct
    {
        const char* m_name;
        Rows m_left;
        Rows m_right;
        talvo_uint64 m_budget;
        std::vector<AEJoinType> m_types;
    } cases[] = {
        {"a hundred and more a side, a few rows a block", Generated(150, 40, 1000), Generated(80, 55, 5000), 256,
         std::vector<AEJoinType>(std::begin(kJoinTypes), std::end(kJoinTypes))},
        // More master rows than one page of match flags holds, over two passes.
        {"tens of thousands of master rows", Generated(2, 3, 1000), Generated(33000, 5, 100000), 8,
         {AE_FULL_OUTER_JOIN}},
    };
    for (const auto& c : cases)
    {
        for (const AEJoinType type : c.m_types)
        {
            SCOPED_TRACE(std::string(c.m_name) + ", " + JoinTypeName(type));
            const Rows expected = NestedLoopJoin(type, c.m_left, 2, c.m_right, 2, equal);
            NBJoinFixture fixture(type, c.m_left, 2, c.m_right, 2, &equal);
            fixture.Assign(c.m_budget);
            fixture.m_join->Open(ETRelationalExpr::Context());
            EXPECT_EQ(expected, DrainJoin(*fixture.m_join));
            // The master is streamed once a block, and the buffered side did not fit in one.
            IntRowsRelation* master = (AE_RIGHT_OUTER_JOIN == type) ? fixture.m_left : fixture.m_right;
            if (AE_FULL_OUTER_JOIN == type)
            {
                EXPECT_EQ(1, master->m_opens);
            }
            else
            {
                EXPECT_LE(1, master->m_resets);
            }
            fixture.m_join->Close();
        }
    }
}

TEST(NBJoinAlgorithmTest, ACancelIsNoticedWhenTheNextBlockIsLoaded)
{
    const Rows left = Generated(50, 5, 0);
    const Rows right = Generated(50, 5, 100);
    NBJoinFixture fixture(AE_INNER_JOIN, left, 2, right, 2, nullptr);
    fixture.Assign(8);
    fixture.m_join->Open(ETRelationalExpr::Context());
    // One left row a block: the first block's pairs come, then the cancel is seen.
    for (size_t i = 0; i < right.size(); ++i)
    {
        ASSERT_TRUE(fixture.m_join->Move(ETMoveRequest()));
    }
    fixture.m_isCanceled = true;
    EXPECT_EQ("HY008|4|OperationCanceled",
              TalvoTest::ErrorPrefix([&] { fixture.m_join->Move(ETMoveRequest()); }, 3));
    fixture.m_join->Close();
}

TEST(NBJoinAlgorithmTest, ACancelFromAnotherThreadStopsALongJoin)
{
    // One buffered row a block: a pass of the master for each of the 2,000 left rows.
    const Rows left = Generated(2000, 5, 0);
    const Rows right = Generated(200, 5, 100);
    NBJoinFixture fixture(AE_LEFT_OUTER_JOIN, left, 2, right, 2, nullptr);
    fixture.Assign(8);
    fixture.m_join->Open(ETRelationalExpr::Context());
    std::atomic<bool> isRunning{false};
    std::string error;
    size_t rows = 0;
    std::thread joining([&] {
        error = TalvoTest::ErrorPrefix(
            [&] {
                while (fixture.m_join->Move(ETMoveRequest()))
                {
                    ++rows;
                    isRunning = true;
                }
            },
            3);
    });
    while (!isRunning)
    {
        std::this_thread::yield();
    }
    fixture.m_isCanceled = true;
    joining.join();
    EXPECT_EQ("HY008|4|OperationCanceled", error);
    EXPECT_LT(rows, left.size() * right.size());
    fixture.m_join->Close();
}

TEST(NBJoinAlgorithmTest, WithoutMemoryForOneRowTheJoinIsRefused)
{
    const Rows rows = {{1, 1}};
    NBJoinFixture fixture(AE_INNER_JOIN, rows, 2, rows, 2, nullptr);
    fixture.m_join->Open(ETRelationalExpr::Context());
    EXPECT_EQ("LoadSlaveUnit", ETreeTest::RefusedOperation([&] { fixture.m_join->Move(ETMoveRequest()); }));
    fixture.m_join->Close();
}

TEST(NBJoinAlgorithmTest, TheMasterOfAFullOuterJoinTakesItsPageFirst)
{
    const Rows rows = {{1, 1}};
    const struct
    {
        AEJoinType m_type;
        talvo_uint64 m_masterShare;
    } cases[] = {{AE_INNER_JOIN, 0}, {AE_FULL_OUTER_JOIN, 4096}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(JoinTypeName(c.m_type));
        NBJoinFixture fixture(c.m_type, rows, 2, rows, 2, nullptr);
        const talvo_uint64 required = fixture.m_join->GetRequiredMemory();
        // Two INTEGER columns and the block's own 80 bytes.
        EXPECT_EQ(8 + 80 + c.m_masterShare, required);
        EXPECT_EQ(required, fixture.m_join->Assign(required));
        EXPECT_EQ(1000u, fixture.m_join->Assign(1000));
    }
}
