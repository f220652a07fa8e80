/*
 * Runs the conditioned join against a scripted join algorithm and compares its rows with those of
 * a plain nested loop. MasterBlocks hands the join pairs of units: a block of master rows and the
 * whole slave side, both read from in-memory row lists through RowsCursor. The slave's match flags
 * are shared by all pairs of a pass, so unmatched slave rows can be told only in the last pair.
 * JoinFixture builds the join and keeps borrowed pointers to the algorithm and condition, through
 * which the tests count opens and closes, set the cancel flag and provoke failures.
 */
#include "JoinCases.h"

#include "../../InertRelation.h"
#include "../../ETreeTestNodes.h"

#include "common/ErrorText.h"

#include "SQLEngine/ETree/Boolean/ETBooleanExpr.h"
#include "SQLEngine/ETree/ETCacheInvalidationListener.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/AbstractJoinAlgorithmAdapter.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/ETConditionedJoin.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/IJoinUnit.h"
#include "Support/TypedDataWrapper/DataRequest.h"
#include "Support/TypedDataWrapper/SqlData.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

using namespace JoinTest;

namespace
{
    // Rows [begin, end) of a row list; reading a cell off those rows is a fault of the join.
    class RowsCursor
    {
    public:
        // The cursor starts one before its first row. For in_begin 0 the subtraction wraps to the
        // largest size_t, and the first Next wraps it back to 0. The row list is held by reference
        // and must outlive the cursor.
        RowsCursor(const Rows& in_rows, size_t in_begin, size_t in_end)
            : m_rows(in_rows), m_begin(in_begin), m_end(in_end), m_position(in_begin - 1)
        {
        }

        bool Retrieve(talvo_uint16 in_column, Support::DataRequest& io_request)
        {
            // Both bounds are needed: a block starting at 2 is unpositioned at 1, below m_begin,
            // while one starting at 0 is unpositioned at the wrapped value, which the upper bound
            // catches.
            if ((m_position < m_begin) || (m_position >= m_end))
            {
                throw std::logic_error("a cell was read off the unit's rows");
            }
            SetCell(m_rows[m_position].at(in_column), io_request);
            return false;
        }

        // Must be called before the first Retrieve. After the last row m_position stays outside
        // the range, so a late read throws instead of returning an old cell.
        bool Next() { return ++m_position < m_end; }

        const Rows& m_rows;
        size_t m_begin;
        size_t m_end;
        size_t m_position;
        int m_closes = 0;
    };

    class MasterRows : public IMasterJoinUnit, public RowsCursor
    {
    public:
        using RowsCursor::RowsCursor;

        bool RetrieveData(talvo_uint16 in_column, Support::DataRequest& io_request) override
        {
            return Retrieve(in_column, io_request);
        }
        void Close() override { ++m_closes; }
        bool MoveToNextRow() override { return Next(); }
        // Nothing is recorded for a matched master row, so preserving unmatched master rows is
        // left to the join.
        void Match() override {}
        // No row view is offered; SlaveRows::Seek ignores its argument, so the null is never
        // dereferenced here.
        IRowView* GetRow() override { return nullptr; }
    };

    // The whole slave side, scanned for each master row. Its match flags outlast a pair, and it
    // owns up to unmatched rows only in the last pair, when every master row has been seen.
    class SlaveRows : public ISlaveJoinUnit, public RowsCursor
    {
    public:
        explicit SlaveRows(const Rows& in_rows) : RowsCursor(in_rows, 0, in_rows.size()), m_matched(in_rows.size()) {}

        bool RetrieveData(talvo_uint16 in_column, Support::DataRequest& io_request) override
        {
            return Retrieve(in_column, io_request);
        }
        void Close() override { ++m_closes; }
        bool MoveToNextRow() override { return Next(); }
        // Relies on the cursor standing on a slave row; at() throws if Match is called before a
        // move or past the end.
        void Match() override { m_matched.at(m_position) = true; }
        // Rewinds for the next master row without narrowing the scan, so the join's condition has
        // to reject the candidates that do not fit. The match flags are left alone.
        void Seek(IRowView*) override
        {
            m_outer = false;
            m_position = static_cast<size_t>(-1);
        }
        bool MoveOuter() override
        {
            // Outer output has to be requested through SetOutputOuter first; otherwise the scan
            // would go on from wherever the last Seek left it.
            EXPECT_TRUE(m_outer);
            while (Next())
            {
                if (!m_matched[m_position])
                {
                    return true;
                }
            }
            return false;
        }
        void SetOutputOuter() override
        {
            // Starts a second scan from the top, in which MoveOuter skips rows whose flag is set.
            // With flags {true, false, true} it stops at row 1 and then returns false.
            m_outer = true;
            m_position = static_cast<size_t>(-1);
        }
        bool HasOuterRows() const override
        {
            // In an earlier pair a row without a match may still meet its master row in a later
            // block, and reporting it now would output it wrongly as unmatched.
            return m_isLastPair && (m_matched.end() != std::find(m_matched.begin(), m_matched.end(), false));
        }

        std::vector<bool> m_matched;
        bool m_isLastPair = false;
        bool m_outer = false;
    };

    // Master blocks of a chosen size, each paired with the whole slave side; at least one pair,
    // so that a preserved slave side is output when the master side is empty.
    class MasterBlocks : public AbstractJoinAlgorithmAdapter
    {
    public:
        MasterBlocks(AEJoinType in_type, const Rows& in_left, const Rows& in_right, bool in_masterOnLeft,
                     size_t in_blockSize)
            : AbstractJoinAlgorithmAdapter(in_type),
              m_masterRows(in_masterOnLeft ? in_left : in_right),
              m_slave(in_masterOnLeft ? in_right : in_left),
              m_masterOnLeft(in_masterOnLeft),
              m_blockSize(in_blockSize)
        {
        }

        bool LoadMasterSlave(std::pair<ISlaveJoinUnit*, IMasterJoinUnit*>& io_units) override
        {
            // The number of blocks loaded so far gives the next start. Three master rows in blocks
            // of 2 give [0, 2) and [2, 3); the third call starts at 4 and returns false.
            const size_t begin = m_blocks.size() * m_blockSize;
            // The exception lets an empty master side through once, as the block [0, 0). On the
            // next call m_blocks is no longer empty and the pass ends.
            if ((begin >= m_masterRows.size()) && !(m_blocks.empty() && m_masterRows.empty()))
            {
                return false;
            }
            const size_t end = std::min(begin + m_blockSize, m_masterRows.size());
            // Blocks are held by pointer, so the units handed out stay at their addresses when the
            // vector grows, and their close counts can be read after the pass.
            m_blocks.push_back(std::make_unique<MasterRows>(m_masterRows, begin, end));
            // Set on every load, since the one slave unit serves every pair and would otherwise
            // keep the answer of the previous one.
            m_slave.m_isLastPair = (end == m_masterRows.size());
            io_units = std::make_pair(&m_slave, m_blocks.back().get());
            return true;
        }
        bool IsMasterJoinUnitOnLeft() const override { return m_masterOnLeft; }
        void CloseRelations() override { ++m_relationCloses; }
        void Open(DSI::DSICursorType in_cursorType) override
        {
            EXPECT_EQ(DSI::DSI_FORWARD_ONLY, in_cursorType);
            ++m_opens;
            // Opening again has to start a new pass, without the blocks and match flags of the one
            // before.
            Reset();
        }
        void Reset() override
        {
            // Clearing the blocks sends LoadMasterSlave back to row 0 and destroys the units
            // already handed out. Stale match flags would hide unmatched slave rows in the next
            // pass.
            m_blocks.clear();
            m_slave.m_matched.assign(m_slave.m_matched.size(), false);
        }
        void RegisterManagerAgent(IMemManagerAgent* in_agent) override { m_agent = in_agent; }
        // Half the amount, so a forwarded result differs from the argument: 1000 gives 500.
        talvo_uint64 Assign(talvo_uint64 in_bytes) override { return in_bytes / 2; }
        talvo_uint64 GetRequiredMemory() const override { return 4096; }

        const Rows& m_masterRows;
        SlaveRows m_slave;
        bool m_masterOnLeft;
        size_t m_blockSize;
        std::vector<std::unique_ptr<MasterRows>> m_blocks;
        int m_opens = 0;
        int m_relationCloses = 0;
        IMemManagerAgent* m_agent = nullptr;
    };

    // Supplies the column count and the needed flags; the joined cells come from the algorithm's
    // units, not from here.
    class Operand : public ETreeTest::InertRelation
    {
    public:
        explicit Operand(talvo_uint16 in_width) : m_width(in_width) {}
        ETNodeType GetNodeType() const override { return ET_NT_TABLE; }
        talvo_uint16 GetColumnCount() override { return m_width; }
        bool GetDataNeeded(talvo_uint16 in_column) override { return 0 == in_column; }

        talvo_uint16 m_width;
    };

    // A join over two row lists of fixed widths, its algorithm and condition kept at hand.
    struct JoinFixture
    {
        JoinFixture(AEJoinType in_type, const Rows& in_left, size_t in_leftWidth, const Rows& in_right,
                    size_t in_rightWidth, const RowPredicate* in_predicate, bool in_masterOnLeft,
                    size_t in_blockSize)
        {
            ETreeTest::InstallValueTypes();
            Support::AutoPtr<MasterBlocks> algorithm(
                new MasterBlocks(in_type, in_left, in_right, in_masterOnLeft, in_blockSize));
            // Borrowed: ownership goes to the join through Detach below, so the pointer is good
            // while m_join lives.
            m_algorithm = algorithm.Get();
            Support::AutoPtr<ETBooleanExpr> condition;
            if (nullptr != in_predicate)
            {
                m_condition = new RowCondition(*in_predicate, in_leftWidth, in_rightWidth);
                condition = Support::AutoPtr<ETBooleanExpr>(m_condition);
            }
            m_join.reset(new ETConditionedJoin(
                Support::AutoPtr<ETBooleanExpr>(), Support::AutoPtr<ETRelationalExpr>(new Operand(in_leftWidth)),
                Support::AutoPtr<ETRelationalExpr>(new Operand(in_rightWidth)),
                Support::AutoPtr<IJoinAlgorithmAdapter>(algorithm.Detach()), m_isCanceled));
            // The condition needs the address of the join, so this link can be made only after the
            // join exists. It is completed before SetJoinCondition takes over ownership;
            // m_condition remains as a borrowed pointer.
            if (nullptr != m_condition)
            {
                m_condition->m_join = m_join.get();
                m_join->RegisterCacheInvalidationListener(&m_condition->m_listener);
                m_join->SetJoinCondition(std::move(condition));
            }
        }

        Rows Drain() { return DrainJoin(*m_join); }

        // The join sees changes made to this flag after construction. It is declared before m_join
        // and so outlives it.
        std::atomic<bool> m_isCanceled{false};
        MasterBlocks* m_algorithm = nullptr;
        RowCondition* m_condition = nullptr;
        std::unique_ptr<ETConditionedJoin> m_join;
    };

}

TEST(ETConditionedJoinTest, EveryJoinTypeAndConditionGivesTheRowsOfANestedLoop)
{
    for (const AEJoinType type : {AE_INNER_JOIN, AE_LEFT_OUTER_JOIN, AE_RIGHT_OUTER_JOIN, AE_FULL_OUTER_JOIN})
    {
        for (const TableCase& table : Tables())
        {
            for (const ConditionCase& condition : Conditions())
            {
                // The expected rows depend on neither the master side nor the block size, so one
                // reference serves all six variants below.
                const Rows expected = NestedLoopJoin(type, table.m_left, 2, table.m_right, 2, condition.m_predicate);
                for (const bool masterOnLeft : {true, false})
                {
                    // One master row per pair, two per pair, and a size meant to hold the whole
                    // master side in one pair.
                    for (const size_t blockSize : {size_t(1), size_t(2), size_t(100)})
                    {
                        SCOPED_TRACE(std::string(JoinTypeName(type)) + ", " + table.m_name + ", " + condition.m_name +
                                     (masterOnLeft ? ", master left" : ", master right") + ", block " +
                                     std::to_string(blockSize));
                        JoinFixture fixture(type, table.m_left, 2, table.m_right, 2,
                                            condition.m_hasCondition ? &condition.m_predicate : nullptr, masterOnLeft,
                                            blockSize);
                        fixture.m_join->Open(ETRelationalExpr::Context());
                        EXPECT_EQ(expected, fixture.Drain());
                        // A second pass after Reset, and one after closing and opening again.
                        fixture.m_join->Reset();
                        EXPECT_EQ(expected, fixture.Drain());
                        fixture.m_join->Close();
                        fixture.m_join->Open(ETRelationalExpr::Context());
                        EXPECT_EQ(expected, fixture.Drain());
                        // Two calls to Open and one to Close: Reset restarts the pass without
                        // opening the algorithm again or closing its relations.
                        EXPECT_EQ(2, fixture.m_algorithm->m_opens);
                        EXPECT_EQ(1, fixture.m_algorithm->m_relationCloses);
                    }
                }
            }
        }
    }
}

TEST(ETConditionedJoinTest, EachExhaustedPairIsClosedOnBothUnits)
{
    const Rows left = {{1}, {2}, {3}};
    const Rows right = {{1}, {3}};
    const RowPredicate equal = [](const Row& l, const Row& r) { return SqlEquals(l[0], r[0]); };
    // Master on the left with blocks of one row gives three pairs, the second of which matches
    // nothing and must still be closed.
    JoinFixture fixture(AE_INNER_JOIN, left, 1, right, 1, &equal, true, 1);
    fixture.m_join->Open(ETRelationalExpr::Context());
    EXPECT_EQ(Rows({{1, 1}, {3, 3}}), fixture.Drain());
    ASSERT_EQ(3u, fixture.m_algorithm->m_blocks.size());
    for (const auto& block : fixture.m_algorithm->m_blocks)
    {
        EXPECT_EQ(1, block->m_closes);
    }
    // The same slave unit takes part in all three pairs, so its closes add up, while each master
    // block is closed once.
    EXPECT_EQ(3, fixture.m_algorithm->m_slave.m_closes);
}

// A cancel is noticed at the next candidate pair of rows, within a unit pair too: one pair can be
// the whole join, and a condition that rejects every candidate returns no row for it.
TEST(ETConditionedJoinTest, ACancelIsNoticedAtTheNextCandidate)
{
    struct Case
    {
        const char* m_name;
        bool m_rejectsAll;
        /// Candidates evaluated before the flag is set, and rows returned before it.
        int m_evaluations;
        int m_rows;
    };
    // With four rows on each side, evaluation 2 falls in the middle of the first master row's
    // candidates and evaluation 4 is its last one, so the next step would be the second master
    // row.
    const Case cases[] = {
        {"every pair accepted: the rows of the unit pair stop", false, 0, 2},
        {"every pair rejected: the scan of one master row's candidates stops", true, 2, 0},
        {"every pair rejected: the move to the next master row stops", true, 4, 0},
    };
    const Rows left = {{1}, {2}, {3}, {4}};
    const Rows right = {{1}, {2}, {3}, {4}};
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.m_name);
        // The predicate is written before the fixture that holds the flag, so it captures this
        // pointer by reference and finds it filled in by the time the join calls it.
        std::atomic<bool>* flag = nullptr;
        int evaluations = 0;
        const RowPredicate predicate = [&](const Row&, const Row&) {
            if (test.m_evaluations == ++evaluations)
            {
                *flag = true;
            }
            return ET_FALSE;
        };
        // One unit pair holds every master row.
        JoinFixture fixture(AE_INNER_JOIN, left, 1, right, 1,
                            test.m_rejectsAll ? &predicate : nullptr, true, 4);
        flag = &fixture.m_isCanceled;
        fixture.m_join->Open(ETRelationalExpr::Context());
        for (int i = 0; i < test.m_rows; ++i)
        {
            ASSERT_TRUE(fixture.m_join->Move(ETMoveRequest()));
        }
        // A condition that rejects every pair sets the flag itself.
        if (!test.m_rejectsAll)
        {
            fixture.m_isCanceled = true;
        }
        EXPECT_EQ("HY008|4|OperationCanceled",
                  TalvoTest::ErrorPrefix([&] { fixture.m_join->Move(ETMoveRequest()); }, 3));
        // No candidate is evaluated after the flag is set. In the accepting case the join has no
        // condition and the count stays 0.
        EXPECT_EQ(test.m_evaluations, evaluations);
        EXPECT_EQ(1u, fixture.m_algorithm->m_blocks.size());
    }
}

TEST(ETConditionedJoinTest, MisuseIsRefused)
{
    const Rows rows = {{1}};
    JoinFixture fixture(AE_INNER_JOIN, rows, 1, rows, 1, nullptr, true, 1);
    ETConditionedJoin& join = *fixture.m_join;

    EXPECT_THROW(join.Reset(), std::runtime_error);
    // The refused cursor type leaves the join closed, so the normal Open that follows succeeds.
    EXPECT_THROW(join.Open(ETRelationalExpr::Context(static_cast<DSI::DSICursorType>(1))), SEInvalidArgumentException);
    EXPECT_FALSE(join.IsOpen());
    join.Open(ETRelationalExpr::Context());
    EXPECT_THROW(join.Open(ETRelationalExpr::Context()), std::runtime_error);

    Support::DataRequest request(SQL_INTEGER, false);
    // Open alone does not position the join; a row exists only after a Move that returned true.
    EXPECT_THROW(join.RetrieveData(0, request), SEInvalidArgumentException);
    EXPECT_THROW(join.Move(ETMoveRequest(DSI::DSI_DIR_FIRST, 0)), SEInvalidArgumentException);
    EXPECT_EQ(0, join.GetBookmarkSize());
    talvo_uint8 bookmark[4] = {};
    EXPECT_EQ("GetBookmark", ETreeTest::RefusedOperation([&] { join.GetBookmark(bookmark); }));
    EXPECT_EQ("GotoBookmark", ETreeTest::RefusedOperation([&] { join.GotoBookmark(bookmark); }));

    ASSERT_TRUE(join.Move(ETMoveRequest()));
    EXPECT_FALSE(join.Move(ETMoveRequest()));
    // Past the last row no pair is loaded.
    EXPECT_THROW(join.RetrieveData(0, request), SEInvalidArgumentException);
    join.Close();
    join.Close();
    // One close in total: the refused calls to Open closed nothing, and the second Close has no
    // effect.
    EXPECT_EQ(1, fixture.m_algorithm->m_relationCloses);
}

TEST(ETConditionedJoinTest, TheConditionIsAChildOnceSet)
{
    const Rows rows = {{1}};
    JoinFixture fixture(AE_INNER_JOIN, rows, 1, rows, 1, nullptr, true, 1);
    ETConditionedJoin& join = *fixture.m_join;
    EXPECT_EQ(2u, join.GetChildCount());
    EXPECT_THROW(join.GetChild(2), SEInvalidArgumentException);

    RowCondition* condition = new RowCondition([](const Row&, const Row&) { return ET_TRUE; }, 1, 1);
    // The join owns the condition from here on; the raw pointer serves for comparison. Index 2
    // follows the two operands.
    join.SetJoinCondition(Support::AutoPtr<ETBooleanExpr>(condition));
    EXPECT_EQ(3u, join.GetChildCount());
    EXPECT_EQ(condition, join.GetChild(2));
    EXPECT_THROW(join.GetChild(3), SEInvalidArgumentException);
}

TEST(ETConditionedJoinTest, AConditionThatFailsToOpenClosesTheAlgorithm)
{
    const Rows rows = {{1}};
    const RowPredicate any = [](const Row&, const Row&) { return ET_TRUE; };
    JoinFixture fixture(AE_INNER_JOIN, rows, 1, rows, 1, &any, true, 1);
    // Set after construction and before Open, so the failure comes from opening the condition, not
    // from building the join.
    fixture.m_condition->m_failOpen = true;
    EXPECT_THROW(fixture.m_join->Open(ETRelationalExpr::Context()), std::runtime_error);
    EXPECT_FALSE(fixture.m_join->IsOpen());
    EXPECT_EQ(1, fixture.m_algorithm->m_relationCloses);
}

TEST(ETConditionedJoinTest, ColumnsAreTheLeftOperandsThenTheRightOnes)
{
    const Rows left = {{1, 2}};
    const Rows right = {{1, 2, 3}};
    JoinFixture fixture(AE_INNER_JOIN, left, 2, right, 3, nullptr, true, 1);
    ETConditionedJoin& join = *fixture.m_join;
    EXPECT_EQ(5, join.GetColumnCount());
    EXPECT_EQ(5, static_cast<const DSI::IColumns&>(join).GetColumnCount());
    // Each operand needs only its first column.
    EXPECT_TRUE(join.GetDataNeeded(0));
    EXPECT_FALSE(join.GetDataNeeded(1));
    // Column 2 is the right operand's column 0, since the left one is two wide; column 4 is the
    // right operand's column 2, and 5 is past the end.
    EXPECT_TRUE(join.GetDataNeeded(2));
    EXPECT_FALSE(join.GetDataNeeded(4));
    EXPECT_THROW(join.GetDataNeeded(5), SEInvalidArgumentException);
}

TEST(ETConditionedJoinTest, MemoryCallsGoToTheAlgorithm)
{
    const Rows rows = {{1}};
    JoinFixture fixture(AE_INNER_JOIN, rows, 1, rows, 1, nullptr, true, 1);
    // The join itself is the memory consumer; the numbers expected below are those MasterBlocks
    // returns.
    IMemoryConsumer& consumer = *fixture.m_join;
    EXPECT_EQ(4096u, consumer.GetRequiredMemory());
    EXPECT_EQ(500u, consumer.Assign(1000));
    struct Agent : IMemManagerAgent
    {
        void RecycleMemory(talvo_uint64) override {}
        talvo_uint64 Require(talvo_uint64) override { return 0; }
    } agent;
    consumer.RegisterManagerAgent(&agent);
    EXPECT_EQ(&agent, fixture.m_algorithm->m_agent);
}
