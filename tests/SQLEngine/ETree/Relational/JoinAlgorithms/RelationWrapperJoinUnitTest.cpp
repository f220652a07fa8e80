/*
 * Tests how a join remembers which rows of an operand found a partner. FileRowTracker keeps one
 * flag per row number in pages that move to a swap file, and RelationWrapperJoinUnit walks a
 * relation several times, marking rows through Match and reporting them through IsCurRowUnmatched.
 * The unit tests run over small integer relations, with MasterFixture supplying the statement,
 * contexts and cancel flag that a unit is built with.
 */
#include "JoinCases.h"

#include "../../ETreeTestNodes.h"

#include "SwapFolder.h"

#include "DSI/Memory/StatementMemoryContext.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/FileRowTracker.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/RelationWrapperJoinUnit.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace JoinTest;

namespace
{
    // Integer rows whose columns are needed as the flags say.
    class NeededIntRows : public IntRowsRelation
    {
    public:
        // The base class is initialised first, so it takes the column count from the flags before
        // the vector is moved into the member.
        NeededIntRows(const Rows& in_rows, std::vector<bool> in_needed)
            : IntRowsRelation(in_rows, static_cast<talvo_uint16>(in_needed.size())), m_needed(std::move(in_needed))
        {
        }

        bool GetDataNeeded(talvo_uint16 in_column) override { return m_needed.at(in_column); }

        std::vector<bool> m_needed;
    };

    struct MasterFixture : SwapFolder
    {
        MasterFixture()
            : m_memoryContext(DSI::StatementMemoryContext::Create(&m_statement)), m_context(m_engine.GetContext())
        {
        }

        // Must stay the first member: the engine and the memory context below are built from its
        // address, and members are constructed in order of declaration.
        TalvoTest::EngineTestStatement m_statement;
        TalvoTest::MemoryEngine m_engine{&m_statement};
        Support::SharedPtr<DSI::StatementMemoryContext> m_memoryContext;
        Support::SharedPtr<DSIExtDataEngineContext> m_context;
        std::atomic<bool> m_isCanceled{false};
    };
}

TEST(FileRowTrackerTest, FlagsOutlivePagesGoingToTheFile)
{
    SwapFolder fixture;
    // 4096-byte pages hold 32,768 flags each.
    FileRowTracker tracker(4096);
    // Rows 0, 40000 and 200000 lie in pages 0, 1 and 6. None was written yet, and such pages must
    // read as clear.
    for (const talvo_uint64 row : {0ull, 40000ull, 200000ull})
    {
        EXPECT_FALSE(tracker.IsSet(row));
    }
    // Row 7 comes last to return to page 0 after pages 1 and 3 were in use, so the flags of rows 5
    // and 32767 must survive the round trip.
    const std::vector<talvo_uint64> rows = {5, 32767, 40000, 32768 * 3 + 1, 7};
    for (const talvo_uint64 row : rows)
    {
        tracker.Set(row);
    }
    // Pages 0, 1 and 3 hold flags, page 2 was written clear in between.
    for (talvo_uint64 row : {5ull, 32767ull, 40000ull, 32768ull * 3 + 1, 7ull})
    {
        EXPECT_TRUE(tracker.IsSet(row)) << row;
    }
    // Mostly neighbours of flagged rows and first rows of a page, where a wrong bit or page number
    // would show; 32768 * 9 lies beyond each page that was set.
    for (talvo_uint64 row : {4ull, 6ull, 32768ull, 39999ull, 32768ull * 2 + 5, 32768ull * 3, 32768ull * 9})
    {
        EXPECT_FALSE(tracker.IsSet(row)) << row;
    }
    tracker.Reset();
    for (const talvo_uint64 row : rows)
    {
        EXPECT_FALSE(tracker.IsSet(row)) << row;
    }
    // Setting a flag after Reset must not bring back old page contents, so row 5 on page 0 stays
    // clear.
    tracker.Set(40000);
    EXPECT_TRUE(tracker.IsSet(40000));
    EXPECT_FALSE(tracker.IsSet(5));
}

TEST(RelationWrapperJoinUnitTest, OnlyATrackingUnitTakesMemory)
{
    MasterFixture fixture;
    const Rows rows = {{1}};
    IntRowsRelation relation(rows, 1);
    RelationWrapperJoinUnit tracking(*fixture.m_memoryContext, *fixture.m_context, relation, true, fixture.m_isCanceled);
    EXPECT_EQ(4096u, tracking.GetRequiredMemory());
    EXPECT_EQ(4096u, tracking.AssignMemory(10000));
    // The first call took the 4096 bytes needed out of the 10,000 offered, so nothing more is
    // wanted.
    EXPECT_EQ(0u, tracking.AssignMemory(10000));
    RelationWrapperJoinUnit plain(*fixture.m_memoryContext, *fixture.m_context, relation, false, fixture.m_isCanceled);
    EXPECT_EQ(0u, plain.GetRequiredMemory());
    EXPECT_EQ(0u, plain.AssignMemory(10000));
    EXPECT_THROW(plain.IsCurRowUnmatched(), SEInvalidArgumentException);
}

TEST(RelationWrapperJoinUnitTest, EveryPassSeesTheSameRowsAndMatchesAddUp)
{
    MasterFixture fixture;
    const Rows rows = {{1, 10}, {Cell(), 20}, {3, Cell()}};
    for (const bool needed : {true, false})
    {
        SCOPED_TRACE(needed ? "columns needed" : "no column needed");
        NeededIntRows relation(rows, {needed, needed});
        RelationWrapperJoinUnit unit(*fixture.m_memoryContext, *fixture.m_context, relation, true,
                                     fixture.m_isCanceled);
        unit.OpenRelation();
        Support::DataRequest request(SQL_INTEGER, false);
        for (int pass = 0; pass < 2; ++pass)
        {
            for (size_t r = 0; r < rows.size(); ++r)
            {
                ASSERT_TRUE(unit.MoveToNextRow());
                unit.RetrieveData(1, request);
                // Without a needed column the table is skipped and every cell reads NULL.
                EXPECT_EQ(needed ? rows[r][1] : Cell(), CellOf(request));
                // Pass 0 matches row 0 and pass 1 matches row 1, so the result is right only if
                // flags from both passes are kept.
                if (r == static_cast<size_t>(pass))
                {
                    unit.Match();
                }
            }
            EXPECT_FALSE(unit.MoveToNextRow());
            // Rewinds to the first row but keeps the match flags, unlike Reset below.
            unit.ResetRelation();
        }
        // Rows 0 and 1 matched in one pass each; row 2 in none.
        std::vector<bool> unmatched;
        for (size_t r = 0; r < rows.size(); ++r)
        {
            ASSERT_TRUE(unit.MoveToNextRow());
            unmatched.push_back(unit.IsCurRowUnmatched());
        }
        EXPECT_EQ(std::vector<bool>({false, false, true}), unmatched);
        // Clears the flags as well as rewinding: row 0, matched in the first pass, now counts as
        // unmatched.
        unit.Reset();
        ASSERT_TRUE(unit.MoveToNextRow());
        EXPECT_TRUE(unit.IsCurRowUnmatched());
        unit.CloseRelation();
        // Without the table each rewind reaches the operand: two calls of ResetRelation and one of
        // Reset make 3.
        EXPECT_FALSE(relation.IsOpen());
        // With needed columns the operand is read once, into the table.
        EXPECT_EQ(needed ? 0 : 3, relation.m_resets);
    }
}
