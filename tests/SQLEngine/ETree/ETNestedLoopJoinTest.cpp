/*
 * Checks the nested loop joins (cross, inner, left, right and full outer) by running the join
 * operators over small scripted operands and comparing the rows they give. IntRows supplies the
 * operands and records what the join asks of them. EqualKeys reads the operands' current rows
 * directly, so a join must stand on a row of both before it evaluates the condition. Joined gives
 * the operands to a join and keeps plain pointers for inspection. The usual path is Open, then
 * Move until it returns false, with the rows compared as text. Further tests cover bookmarks, row
 * counts, cancelling and very long chains on a small stack.
 */
#include "ETreeTestNodes.h"

#include "../../common/ErrorText.h"
#include "../../common/SmallStack.h"

#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/ETree/Relational/ETCrossJoin.h"
#include "SQLEngine/ETree/Relational/ETFullOuterJoin.h"
#include "SQLEngine/ETree/Relational/ETInnerJoin.h"
#include "SQLEngine/ETree/Relational/ETLeftOuterJoin.h"
#include "SQLEngine/ETree/Relational/ETRightOuterJoin.h"
#include "Support/TypedDataWrapper/DataRequest.h"
#include "Support/TypedDataWrapper/SqlData.h"

#include <gtest/gtest.h>
#include <sqlext.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace ETreeTest;
using Talvo::Support::AutoPtr;

namespace
{
    // An empty optional is the SQL NULL.
    typedef std::optional<int> Cell;

    // Rows of INTEGER cells (each row as wide as the relation). A bookmark is the row number in
    // its first byte, the rest filled with 0xEE.
    class IntRows : public InertRelation
    {
    public:
        // The width is given and not derived from the rows, so that a relation without rows still
        // has columns. Each row must have in_columns cells, because Current checks the index
        // against the row itself.
        IntRows(std::vector<std::vector<Cell>> in_rows, talvo_uint16 in_columns = 1)
            : m_rows(std::move(in_rows)), m_columns(in_columns)
        {
        }

        ETNodeType GetNodeType() const override { return ET_NT_TABLE; }
        void Open(const Context& in_context) override
        {
            m_isOpen = true;
            m_position = NONE;
            // Stays true once any Open carried a row limit, so a later Open without one does not
            // hide it.
            m_openedWithLimit = m_openedWithLimit || in_context.HasRowLimit();
        }
        void Close() override { m_isOpen = false; }
        bool IsOpen() override { return m_isOpen; }
        void Reset() override
        {
            ++m_resets;
            m_position = NONE;
        }
        talvo_uint16 GetColumnCount() override { return m_columns; }
        bool GetRowCount(talvo_uint64& out_count) override
        {
            // The count is written even when the answer is false, so a caller has to go by the
            // return value and not by the number.
            out_count = m_rows.size();
            return m_knowsRowCount;
        }
        bool GetDataNeeded(talvo_uint16 in_column) override
        {
            // Records the operand's own column number, which shows how a join translated its
            // number into that of the side.
            m_neededAsked.push_back(in_column);
            return true;
        }
        bool RetrieveData(talvo_uint16 in_column, Support::DataRequest& io_request) override
        {
            const Cell cell = Current(in_column);
            Support::SqlData* data = io_request.GetSqlData();
            // The NULL flag is set in both directions, so a request used for several cells does
            // not keep the flag of the cell before. For a NULL the buffer is left as it was.
            data->SetNull(!cell);
            if (cell)
            {
                const talvo_int32 value = *cell;
                std::memcpy(data->GetBuffer(), &value, sizeof(value));
            }
            return false;
        }
        talvo_uint16 GetBookmarkSize() override { return m_bookmarkSize; }
        void GetBookmark(talvo_uint8* out_bookmark) override
        {
            // With a size of 2, row 1 is written as 01 EE. The filler shows whether the join gives
            // the operand its full width at the right offset. The row number has one byte, so
            // bookmarks can tell rows 0 to 255 apart, and the size must be at least 1 when this is
            // called.
            std::memset(out_bookmark, 0xEE, m_bookmarkSize);
            out_bookmark[0] = static_cast<talvo_uint8>(m_position);
        }
        bool GotoBookmark(const talvo_uint8* in_bookmark) override
        {
            // An unknown row leaves the position as it was and answers false, which the join has
            // to pass on.
            if (in_bookmark[0] >= m_rows.size())
            {
                return false;
            }
            m_position = in_bookmark[0];
            return true;
        }

        // Both lookups are checked, so reading before the first row or past the end throws
        // std::out_of_range. A join that reads an operand while it stands on no row therefore
        // fails its test instead of giving a stale value.
        Cell Current(talvo_uint16 in_column) const { return m_rows.at(m_position).at(in_column); }

        bool m_knowsRowCount = true;
        talvo_uint16 m_bookmarkSize = 0;
        int m_resets = 0;
        bool m_openedWithLimit = false;
        std::vector<talvo_uint16> m_neededAsked;
        /// Runs after each move onto a row, with its number.
        std::function<void(size_t)> m_afterMove;

    protected:
        bool DoMove(const ETMoveRequest&) override
        {
            // The request is ignored, so any move goes to the next row. The position stops at the
            // row count: with two rows it runs 0, 1, 2, 2, and further moves keep answering false.
            // An empty relation goes from NONE to 0, which already equals its row count.
            m_position = (NONE == m_position) ? 0 : std::min(m_position + 1, m_rows.size());
            if ((m_position < m_rows.size()) && m_afterMove)
            {
                m_afterMove(m_position);
            }
            return m_position < m_rows.size();
        }

    private:
        // Before the first row; past the end is m_rows.size() instead, so the two states stay
        // distinct.
        static constexpr size_t NONE = static_cast<size_t>(-1);

        std::vector<std::vector<Cell>> m_rows;
        talvo_uint16 m_columns;
        size_t m_position = NONE;
        bool m_isOpen = false;
    };

    // Makes a relation of one column, with one row per cell.
    std::vector<std::vector<Cell>> Column(const std::vector<Cell>& in_cells)
    {
        std::vector<std::vector<Cell>> rows;
        for (const Cell& cell : in_cells)
        {
            rows.push_back({cell});
        }
        return rows;
    }

    // left.column 0 = right.column 0 on the operands' current rows; NULL on either side is
    // UNKNOWN. in_answer, when set, is the answer whatever the rows.
    class EqualKeys : public ETBooleanExpr
    {
    public:
        // The operands are borrowed: the join that owns this condition also holds them. Without
        // in_answer both must stand on a row when Evaluate is called.
        EqualKeys(IntRows* in_left, IntRows* in_right, std::optional<ETBoolean> in_answer = std::nullopt)
            : m_left(in_left), m_right(in_right), m_answer(in_answer)
        {
        }

        void AcceptVisitor(ETNodeVisitor* in_visitor) override { in_visitor->DefaultVisit(this); }
        ETNodeType GetNodeType() const override { return ET_NT_COMPARISON; }
        size_t GetChildCount() const override { return 0; }
        ETNode* GetChild(size_t) override { throw std::logic_error("no children"); }
        Support::talvo_wstring GetLogString() const override { return Support::talvo_wstring("EqualKeys"); }
        void Open() override { m_isOpen = true; }
        void Close() override { m_isOpen = false; }
        bool IsOpen() override { return m_isOpen; }
        void Reset() override {}
        ETBoolean Evaluate() override
        {
            // A fixed answer is given before any row is touched, so the long chains can use this
            // condition without looking at keys.
            if (m_answer)
            {
                return *m_answer;
            }
            // The cells come from the relations and not through a join's columns. A side that a
            // nested join has extended with NULLs would therefore not read as NULL here.
            const Cell left = m_left->Current(0);
            const Cell right = m_right->Current(0);
            if (!left || !right)
            {
                return ET_UNKNOWN;
            }
            return (*left == *right) ? ET_TRUE : ET_FALSE;
        }

    private:
        IntRows* m_left;
        IntRows* m_right;
        std::optional<ETBoolean> m_answer;
        bool m_isOpen = false;
    };

    enum class Kind
    {
        CROSS,
        INNER,
        LEFT,
        RIGHT,
        FULL
    };

    const char* KindName(Kind in_kind)
    {
        // Indexed by the enumerator's value, so the names must follow the order of Kind. A new
        // kind needs an entry here and a case in Joined.
        const char* names[] = {"cross", "inner", "left", "right", "full"};
        return names[static_cast<int>(in_kind)];
    }

    // A join of the two relations on their first columns; the relations stay reachable.
    struct Joined
    {
        Joined(Kind in_kind, IntRows* in_left, IntRows* in_right, std::optional<ETBoolean> in_answer = std::nullopt)
            : m_left(in_left), m_right(in_right)
        {
            // The holders own the operands until the chosen join takes them over, while m_left and
            // m_right keep plain pointers that are valid as long as m_join holds the join. A cross
            // join takes no condition, so for that kind the condition is destroyed when the
            // constructor ends.
            AutoPtr<ETRelationalExpr> left(in_left);
            AutoPtr<ETRelationalExpr> right(in_right);
            AutoPtr<ETBooleanExpr> condition(new EqualKeys(in_left, in_right, in_answer));
            switch (in_kind)
            {
                case Kind::CROSS:
                    m_join.Attach(new ETCrossJoin(std::move(left), std::move(right)));
                    break;
                case Kind::INNER:
                    m_join.Attach(new ETInnerJoin(std::move(left), std::move(right), std::move(condition)));
                    break;
                case Kind::LEFT:
                    m_join.Attach(new ETLeftOuterJoin(std::move(left), std::move(right), std::move(condition)));
                    break;
                case Kind::RIGHT:
                    m_join.Attach(new ETRightOuterJoin(std::move(left), std::move(right), std::move(condition)));
                    break;
                case Kind::FULL:
                    m_join.Attach(new ETFullOuterJoin(std::move(left), std::move(right), std::move(condition)));
                    break;
            }
        }

        // Each row as "left|right" from the join's columns 0 and 1, NULL as "NULL".
        std::vector<std::string> Rows()
        {
            std::vector<std::string> rows;
            while (m_join->Move(ETMoveRequest()))
            {
                // Inside this struct Cell names the method below and not the optional type. The
                // join must be open, and reading starts at its current position, so a second call
                // without Reset finds no more rows.
                rows.push_back(Cell(0) + "|" + Cell(1));
            }
            return rows;
        }

        std::string Cell(talvo_uint16 in_column)
        {
            Support::DataRequest request(SQL_INTEGER, false);
            // Cleared first, so a NULL seen afterwards was set by the join or its operand. For the
            // side without a match the join itself has to set it.
            request.GetSqlData()->SetNull(false);
            m_join->RetrieveData(in_column, request);
            if (request.GetSqlData()->IsNull())
            {
                return "NULL";
            }
            talvo_int32 value = 0;
            std::memcpy(&value, request.GetSqlData()->GetBuffer(), sizeof(value));
            return std::to_string(value);
        }

        IntRows* m_left;
        IntRows* m_right;
        AutoPtr<ETJoin> m_join;
    };

    typedef std::vector<std::string> Rows;

    class ETNestedLoopJoinTest : public ::testing::Test
    {
    protected:
        void SetUp() override { InstallValueTypes(); }
    };
}

TEST_F(ETNestedLoopJoinTest, EachKindGivesTheRowsOfItsJoin)
{
    // Keys with duplicates and NULLs on both sides; the condition is left key = right key.
    const std::vector<Cell> keys = {1, 2, std::nullopt, 2};
    // Each 2 on the left meets two rows on the right, which gives the four inner rows. The keys 1
    // and NULL on the left and 3 and NULL on the right stay unmatched, as NULL equals nothing, not
    // even NULL. So the left and right joins have 4 + 2 = 6 rows and the full join 4 + 2 + 2 = 8,
    // with the unmatched right rows last.
    const std::vector<Cell> others = {2, 3, std::nullopt, 2};
    struct Case
    {
        Kind m_kind;
        std::vector<Cell> m_left;
        std::vector<Cell> m_right;
        Rows m_expected;
    };
    const Case cases[] = {
        {Kind::CROSS, {1, 2}, {3, std::nullopt}, {"1|3", "1|NULL", "2|3", "2|NULL"}},
        {Kind::INNER, keys, others, {"2|2", "2|2", "2|2", "2|2"}},
        {Kind::LEFT, keys, others, {"1|NULL", "2|2", "2|2", "NULL|NULL", "2|2", "2|2"}},
        // Rows in the order of the declared right operand, the declared left columns first.
        {Kind::RIGHT, keys, others, {"2|2", "2|2", "NULL|3", "NULL|NULL", "2|2", "2|2"}},
        {Kind::FULL, keys, others, {"1|NULL", "2|2", "2|2", "NULL|NULL", "2|2", "2|2", "NULL|3", "NULL|NULL"}},
        // An empty left operand.
        {Kind::CROSS, {}, {1, 2}, {}},
        {Kind::INNER, {}, {1, 2}, {}},
        {Kind::LEFT, {}, {1, 2}, {}},
        {Kind::RIGHT, {}, {1, 2}, {"NULL|1", "NULL|2"}},
        {Kind::FULL, {}, {1, 2}, {"NULL|1", "NULL|2"}},
        // An empty right operand.
        {Kind::CROSS, {1, 2}, {}, {}},
        {Kind::INNER, {1, 2}, {}, {}},
        {Kind::LEFT, {1, 2}, {}, {"1|NULL", "2|NULL"}},
        {Kind::RIGHT, {1, 2}, {}, {}},
        {Kind::FULL, {1, 2}, {}, {"1|NULL", "2|NULL"}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(KindName(test.m_kind));
        Joined joined(test.m_kind, new IntRows(Column(test.m_left)), new IntRows(Column(test.m_right)));
        joined.m_join->Open(ETRelationalExpr::Context());
        EXPECT_EQ(test.m_expected, joined.Rows());
        // Past the end the join stays there.
        EXPECT_FALSE(joined.m_join->Move(ETMoveRequest()));
        joined.m_join->Close();
        EXPECT_FALSE(joined.m_join->IsOpen());
    }
}

TEST_F(ETNestedLoopJoinTest, AnUnknownConditionIsNoMatch)
{
    for (Kind kind : {Kind::INNER, Kind::LEFT, Kind::RIGHT, Kind::FULL})
    {
        SCOPED_TRACE(KindName(kind));
        // The keys are equal, so a join that compared them itself or took UNKNOWN for true would
        // give 1|1. The outer joins must treat the rows as unmatched, and the full join gives one
        // row for each side.
        Joined joined(kind, new IntRows(Column({1})), new IntRows(Column({1})), ET_UNKNOWN);
        joined.m_join->Open(ETRelationalExpr::Context());
        const Rows expected = (Kind::INNER == kind)   ? Rows{}
                              : (Kind::LEFT == kind)  ? Rows{"1|NULL"}
                              : (Kind::RIGHT == kind) ? Rows{"NULL|1"}
                                                      : Rows{"1|NULL", "NULL|1"};
        EXPECT_EQ(expected, joined.Rows());
    }
}

TEST_F(ETNestedLoopJoinTest, TheRightOperandIsReadAgainForEveryLeftRowWithoutTheRowLimit)
{
    Joined joined(Kind::CROSS, new IntRows(Column({1, 2, 3})), new IntRows(Column({4})));
    // The context carries a row limit of 1, yet all three rows are expected: the join does not cut
    // its own output. It must not hand the limit to its operands either, since an operand cut to
    // one row could lose the row that matches.
    joined.m_join->Open(ETRelationalExpr::Context(DSI::DSI_FORWARD_ONLY, 1));
    EXPECT_EQ(3u, joined.Rows().size());
    // One reset per left row, the first included.
    EXPECT_EQ(3, joined.m_right->m_resets);
    EXPECT_FALSE(joined.m_left->m_openedWithLimit);
    EXPECT_FALSE(joined.m_right->m_openedWithLimit);
}

TEST_F(ETNestedLoopJoinTest, FullOuterJoinRemembersMoreRightRowsThanItsRowCountGuess)
{
    // A right operand that tells no row count, with 1500 rows of which only the last matches.
    std::vector<Cell> right;
    // The value equals the row number, so the expected rows below can be read as positions.
    for (int i = 0; i < 1500; ++i)
    {
        right.push_back(i);
    }
    IntRows* rightRows = new IntRows(Column(right));
    // Without a count the join cannot know beforehand how many right rows it must keep a matched
    // mark for. The one match is on row 1499, so the marks have to grow that far without losing
    // any.
    rightRows->m_knowsRowCount = false;
    Joined joined(Kind::FULL, new IntRows(Column({1499, 7000})), rightRows);
    joined.m_join->Open(ETRelationalExpr::Context());
    const Rows rows = joined.Rows();
    // One matched pair, one left row without a match, and the 1499 right rows that no left row
    // met.
    ASSERT_EQ(1 + 1 + 1499u, rows.size());
    EXPECT_EQ("1499|1499", rows[0]);
    EXPECT_EQ("7000|NULL", rows[1]);
    EXPECT_EQ("NULL|0", rows[2]);
    // The last unmatched row is 1498, because 1499 was already given with its match. A lost mark
    // would bring it back here as NULL|1499.
    EXPECT_EQ("NULL|1498", rows.back());
}

TEST_F(ETNestedLoopJoinTest, AFullOuterJoinStartsEachPassWithNoRightRowMatched)
{
    IntRows* left = new IntRows(Column({1}));
    Joined joined(Kind::FULL, left, new IntRows(Column({1, 2})));
    // Left 1 meets right 1, and right 2 follows at the end without a partner. The same two rows
    // are expected from the first pass, after Reset, and after Close and a new Open.
    const Rows expected = {"1|1", "NULL|2"};
    joined.m_join->Open(ETRelationalExpr::Context());
    EXPECT_EQ(expected, joined.Rows());
    joined.m_join->Reset();
    EXPECT_EQ(expected, joined.Rows());
    joined.m_join->Close();
    joined.m_join->Open(ETRelationalExpr::Context());
    EXPECT_EQ(expected, joined.Rows());
}

TEST_F(ETNestedLoopJoinTest, ColumnsMapToTheirSides)
{
    // Two left columns and one right column: the right outer join keeps the declared order.
    for (Kind kind : {Kind::INNER, Kind::RIGHT})
    {
        SCOPED_TRACE(KindName(kind));
        // Columns 0 and 1 of the join are the left operand's and column 2 is the right one's. Only
        // the second left cell holds 10, so reading it as column 1 shows that the right outer join
        // has not put its right side first.
        IntRows* left = new IntRows({{1, 10}}, 2);
        IntRows* right = new IntRows(Column({1}));
        Joined joined(kind, left, right);
        ASSERT_EQ(3, joined.m_join->GetColumnCount());
        joined.m_join->Open(ETRelationalExpr::Context());
        ASSERT_TRUE(joined.m_join->Move(ETMoveRequest()));
        EXPECT_EQ("10", joined.Cell(1));
        EXPECT_TRUE(joined.m_join->GetDataNeeded(2));
        // Join column 2 reaches the right operand as 2 - 2 = 0. Column 3 equals the column count
        // and is the first number out of range.
        EXPECT_EQ(std::vector<talvo_uint16>{0}, right->m_neededAsked);
        EXPECT_THROW(joined.m_join->GetDataNeeded(3), SEInvalidArgumentException);
    }
}

TEST_F(ETNestedLoopJoinTest, BookmarksAreTheLeftOperandsThenTheRightOnes)
{
    struct Case
    {
        talvo_uint16 m_left;
        talvo_uint16 m_right;
        talvo_uint16 m_size;
    };
    // The size is the sum of both sides, and 0 as soon as one side has no bookmarks, because a
    // pair cannot be restored from half of it. The largest sum accepted is 65534; 30000 + 35535 =
    // 65535 already gives 0, and 40000 + 40000 would wrap to 14464.
    const Case cases[] = {
        {2, 3, 5},
        {0, 3, 0},
        {3, 0, 0},
        // A sum that would reach or pass 16 bits: no bookmarks rather than a wrapped size.
        {30000, 35534, 65534},
        {30000, 35535, 0},
        {40000, 40000, 0},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(std::to_string(test.m_left) + " + " + std::to_string(test.m_right));
        Joined joined(Kind::CROSS, new IntRows(Column({1, 2})), new IntRows(Column({3, 4})));
        joined.m_left->m_bookmarkSize = test.m_left;
        joined.m_right->m_bookmarkSize = test.m_right;
        EXPECT_EQ(test.m_size, joined.m_join->GetBookmarkSize());
    }

    Joined joined(Kind::LEFT, new IntRows(Column({1, 2})), new IntRows(Column({2, 5})));
    joined.m_left->m_bookmarkSize = 2;
    joined.m_right->m_bookmarkSize = 1;
    ASSERT_EQ(3, joined.m_join->GetBookmarkSize());
    joined.m_join->Open(ETRelationalExpr::Context());
    ASSERT_EQ((Rows{"1|NULL", "2|2"}), joined.Rows());
    // The first two bytes are the left bookmark for row 1 and the third is the right one for row
    // 0, so the pair holds the keys 2 and 2. It is restored after the join was read to its end,
    // and writing it out again must give the same bytes.
    const talvo_uint8 pair[] = {1, 0xEE, 0};
    EXPECT_TRUE(joined.m_join->GotoBookmark(pair));
    EXPECT_EQ("2|2", joined.Cell(0) + "|" + joined.Cell(1));
    talvo_uint8 written[3] = {};
    joined.m_join->GetBookmark(written);
    EXPECT_EQ(0, std::memcmp(pair, written, sizeof(pair)));
    // The restored pair does not match: its right side reads as NULL.
    const talvo_uint8 unmatched[] = {0, 0xEE, 1};
    EXPECT_TRUE(joined.m_join->GotoBookmark(unmatched));
    EXPECT_EQ("1|NULL", joined.Cell(0) + "|" + joined.Cell(1));
    // The left operand has two rows, so row 9 is refused there and the join must answer false too.
    const talvo_uint8 missing[] = {9, 0xEE, 0};
    EXPECT_FALSE(joined.m_join->GotoBookmark(missing));
}

TEST_F(ETNestedLoopJoinTest, ConstructionAndRowCounts)
{
    // An inner join needs a condition, and a cross join needs both operands. A null pointer for
    // either is refused in the constructor.
    EXPECT_THROW(ETInnerJoin(AutoPtr<ETRelationalExpr>(new IntRows({})), AutoPtr<ETRelationalExpr>(new IntRows({})),
                             AutoPtr<ETBooleanExpr>()),
                 SEInvalidArgumentException);
    EXPECT_THROW(ETCrossJoin(AutoPtr<ETRelationalExpr>(new IntRows({})), AutoPtr<ETRelationalExpr>()),
                 SEInvalidArgumentException);

    talvo_uint64 count = 0;
    Joined cross(Kind::CROSS, new IntRows(Column({1, 2, 3})), new IntRows(Column({1, 2})));
    ASSERT_TRUE(cross.m_join->GetRowCount(count));
    EXPECT_EQ(6u, count);
    Joined inner(Kind::INNER, new IntRows(Column({1})), new IntRows(Column({1})));
    // How many pairs fit the condition is not known before reading them, so the inner join gives
    // no count although both operands have one.
    EXPECT_FALSE(inner.m_join->GetRowCount(count));
    // Nested down the right: every operand's count, unless a join below is no cross join.
    AutoPtr<ETRelationalExpr> nested(new ETCrossJoin(
        AutoPtr<ETRelationalExpr>(new IntRows(Column({1, 2, 3}))),
        AutoPtr<ETRelationalExpr>(new ETCrossJoin(AutoPtr<ETRelationalExpr>(new IntRows(Column({1, 2}))),
                                                  AutoPtr<ETRelationalExpr>(new IntRows(Column({1, 2})))))));
    ASSERT_TRUE(nested->GetRowCount(count));
    // 3 * 2 * 2, taken from the operands without opening anything.
    EXPECT_EQ(12u, count);
    // Named because the condition needs the plain pointers while the join takes ownership of the
    // relations.
    IntRows* b = new IntRows(Column({1}));
    IntRows* c = new IntRows(Column({1}));
    AutoPtr<ETRelationalExpr> mixed(new ETCrossJoin(
        AutoPtr<ETRelationalExpr>(new IntRows(Column({1}))),
        AutoPtr<ETRelationalExpr>(new ETInnerJoin(AutoPtr<ETRelationalExpr>(b), AutoPtr<ETRelationalExpr>(c),
                                                  AutoPtr<ETBooleanExpr>(new EqualKeys(b, c))))));
    // The operand on the left knows its count, but one unknown factor below makes the whole
    // product unknown.
    EXPECT_FALSE(mixed->GetRowCount(count));
}

TEST_F(ETNestedLoopJoinTest, ALongChainRunsOnASmallStack)
{
    // Left-deep chains at the parser's depth, of cross joins and of left outer joins whose
    // condition never holds, over one-row relations.
    const size_t joins = 29994;
    for (Kind kind : {Kind::CROSS, Kind::LEFT})
    {
        SCOPED_TRACE(KindName(kind));
        TalvoTest::OnSmallStack([&]() {
            IntRows* first = new IntRows(Column({7}));
            AutoPtr<ETRelationalExpr> chain(first);
            for (size_t i = 0; i < joins; ++i)
            {
                IntRows* right = new IntRows(Column({static_cast<int>(i)}));
                AutoPtr<ETRelationalExpr> rightHolder(right);
                if (Kind::CROSS == kind)
                {
                    // The argument is built first, so the old chain has already moved into the new
                    // join when Attach stores it. The chain grows by one level on its left side
                    // per step.
                    chain.Attach(new ETCrossJoin(std::move(chain), std::move(rightHolder)));
                    continue;
                }
                AutoPtr<ETBooleanExpr> never(new EqualKeys(first, right, ET_FALSE));
                chain.Attach(new ETLeftOuterJoin(std::move(chain), std::move(rightHolder), std::move(never)));
            }
            ETRelationalExpr& join = *chain;
            // A failed ASSERT leaves this lambda only, not the whole test. The width of 29995
            // columns still fits the 16-bit column numbers.
            ASSERT_EQ(joins + 1, join.GetColumnCount());
            join.Open(ETRelationalExpr::Context());
            ASSERT_TRUE(join.IsOpen());
            ASSERT_TRUE(join.Move(ETMoveRequest()));
            Support::DataRequest request(SQL_INTEGER, false);
            join.RetrieveData(0, request);
            EXPECT_FALSE(request.GetSqlData()->IsNull());
            // The request is used again for the last column, so its flag is cleared to make the
            // next NULL the join's own answer. That column belongs to the outermost right operand:
            // the cross join has its value, and the left join, which never matches, must give
            // NULL.
            request.GetSqlData()->SetNull(false);
            join.RetrieveData(static_cast<talvo_uint16>(joins), request);
            EXPECT_EQ(Kind::LEFT == kind, request.GetSqlData()->IsNull());
            // One-row operands give exactly one row for either kind, so the second move ends the
            // join, and Reset must bring the row back through all levels.
            EXPECT_FALSE(join.Move(ETMoveRequest()));
            join.Reset();
            EXPECT_TRUE(join.Move(ETMoveRequest()));
            join.Close();
            EXPECT_FALSE(join.IsOpen());
        });
    }
}

TEST_F(ETNestedLoopJoinTest, ACancelStopsAJoinThatReadsManyPairsForNoRow)
{
    // 300 x 300 pairs, none matching: the first move reads them all unless cancelled.
    std::vector<Cell> keys;
    for (int i = 0; i < 300; ++i)
    {
        keys.push_back(i);
    }
    // Declared before the join, so the context the join is pointed at is destroyed after it.
    ExecutorContextFixture fixture;
    Joined joined(Kind::INNER, new IntRows(Column(keys)), new IntRows(Column(keys)), ET_FALSE);
    static_cast<ETNestedLoopJoin*>(joined.m_join.Get())->SetCancelContext(&fixture.m_executorContext);
    joined.m_join->Open(ETRelationalExpr::Context());
    size_t moves = 0;
    joined.m_right->m_afterMove = [&](size_t) {
        // Only moves onto a right row are counted. At 300 rows per pass, the 1000th falls on the
        // 100th row of the fourth pass, in the middle of a pass.
        if (1000 == ++moves)
        {
            fixture.m_executorContext.SetIsCanceled(true);
        }
    };
    EXPECT_EQ("HY008|4|OperationCanceled", TalvoTest::ErrorPrefix([&] { joined.m_join->Move(ETMoveRequest()); }, 3));
    // Not one more right row may be read after the cancel, so the join has to look for it at every
    // pair and not just when it gives a row or starts a pass.
    EXPECT_EQ(1000u, moves);
}

TEST_F(ETNestedLoopJoinTest, JoinsNestedDownTheRightCountTheirRowsAndAreDestroyedOnASmallStack)
{
    // A right outer join keeps its preserved side as its left child, so a chain of them written
    // down the left nests down the right children, as these cross joins do.
    TalvoTest::OnSmallStack([&]() {
        AutoPtr<ETRelationalExpr> chain(new IntRows(Column({1})));
        for (size_t i = 0; i < 29994; ++i)
        {
            // The old chain becomes the right operand here, so the nesting runs down the other
            // side than in the left-deep test.
            chain.Attach(new ETCrossJoin(AutoPtr<ETRelationalExpr>(new IntRows(Column({1}))), std::move(chain)));
        }
        talvo_uint64 count = 0;
        ASSERT_TRUE(chain->GetRowCount(count));
        // 29995 relations of one row each multiply to 1. Neither this count nor the destruction
        // below may take stack space per level.
        EXPECT_EQ(1u, count);
        // Destroyed inside the lambda, so the release of the nested joins is also held to the
        // small stack.
        chain.Clear();
        EXPECT_TRUE(chain.IsNull());
    });
}

namespace
{
    // Each row of in_relation's first in_columns columns as "a|b|...", NULL as "NULL".
    Rows RowsOf(ETRelationalExpr& in_relation, talvo_uint16 in_columns)
    {
        // Does for a relation of any width what Joined::Rows does for two columns. The relation
        // must be open and is read to its end.
        Rows rows;
        while (in_relation.Move(ETMoveRequest()))
        {
            std::string row;
            for (talvo_uint16 column = 0; column < in_columns; ++column)
            {
                Support::DataRequest request(SQL_INTEGER, false);
                request.GetSqlData()->SetNull(false);
                in_relation.RetrieveData(column, request);
                talvo_int32 value = 0;
                std::memcpy(&value, request.GetSqlData()->GetBuffer(), sizeof(value));
                // For a NULL the number copied from the buffer means nothing, and the flag decides
                // what is written.
                row += (0 == column ? "" : "|") + (request.GetSqlData()->IsNull() ? std::string("NULL") : std::to_string(value));
            }
            rows.push_back(row);
        }
        return rows;
    }
}

TEST_F(ETNestedLoopJoinTest, JoinsNestedInEitherOperandGiveTheRowsOfTheirJoins)
{
    // a = {1, 2, 3}, b = {2, 3, NULL}, c = {3, 4}; each condition compares two relations' keys,
    // neither of which is NULL-extended where it is read.
    struct Case
    {
        const char* m_name;
        // Takes the three relations into the tree it returns, which owns them from then on. The
        // plain pointers stay usable for the conditions and for the checks after Close.
        std::function<AutoPtr<ETRelationalExpr>(IntRows*, IntRows*, IntRows*)> m_build;
        Rows m_expected;
    };
    using Tree = AutoPtr<ETRelationalExpr>;
    const auto equal = [](IntRows* in_left, IntRows* in_right) { return AutoPtr<ETBooleanExpr>(new EqualKeys(in_left, in_right)); };
    const Case cases[] = {
        {"a LEFT JOIN (b JOIN c ON b = c) ON a = b",
         [&](IntRows* a, IntRows* b, IntRows* c) {
             // The inner join gives the single row 3|3, so only the 3 of a finds a partner and the
             // rows for 1 and 2 get NULL in both columns of the nested side.
             Tree inner(new ETInnerJoin(Tree(b), Tree(c), equal(b, c)));
             return Tree(new ETLeftOuterJoin(Tree(a), std::move(inner), equal(a, b)));
         },
         {"1|NULL|NULL", "2|NULL|NULL", "3|3|3"}},
        {"a FULL JOIN (b LEFT JOIN c ON b = c) ON a = b",
         [&](IntRows* a, IntRows* b, IntRows* c) {
             // The nested join gives 2|NULL, 3|3 and NULL|NULL. The last of them matches no row of
             // a, so the full join must still give it at the end, as a row of three NULLs.
             Tree inner(new ETLeftOuterJoin(Tree(b), Tree(c), equal(b, c)));
             return Tree(new ETFullOuterJoin(Tree(a), std::move(inner), equal(a, b)));
         },
         {"1|NULL|NULL", "2|2|NULL", "3|3|3", "NULL|NULL|NULL"}},
        {"a RIGHT JOIN b ON a = b RIGHT JOIN c ON b = c",
         [&](IntRows* a, IntRows* b, IntRows* c) {
             // The nested join gives 2|2, 3|3 and NULL|NULL. Of c, the 3 meets the second of
             // these, and the 4 meets none, so both columns of the nested side are NULL.
             Tree inner(new ETRightOuterJoin(Tree(a), Tree(b), equal(a, b)));
             return Tree(new ETRightOuterJoin(std::move(inner), Tree(c), equal(b, c)));
         },
         {"3|3|3", "NULL|NULL|4"}},
        {"a CROSS JOIN (b RIGHT JOIN c ON b = c)",
         [&](IntRows* a, IntRows* b, IntRows* c) {
             // The nested join gives 3|3 and NULL|4, and each row of a repeats both, so it has to
             // start again from its first row three times.
             Tree inner(new ETRightOuterJoin(Tree(b), Tree(c), equal(b, c)));
             return Tree(new ETCrossJoin(Tree(a), std::move(inner)));
         },
         {"1|3|3", "1|NULL|4", "2|3|3", "2|NULL|4", "3|3|3", "3|NULL|4"}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.m_name);
        IntRows* a = new IntRows(Column({1, 2, 3}));
        IntRows* b = new IntRows(Column({2, 3, std::nullopt}));
        IntRows* c = new IntRows(Column({3, 4}));
        Tree join = test.m_build(a, b, c);
        ASSERT_EQ(3, join->GetColumnCount());
        join->Open(ETRelationalExpr::Context());
        ASSERT_TRUE(join->IsOpen());
        EXPECT_EQ(test.m_expected, RowsOf(*join, 3));
        join->Reset();
        EXPECT_EQ(test.m_expected, RowsOf(*join, 3)) << "after a reset";
        join->Close();
        EXPECT_FALSE(join->IsOpen());
        // Close has to pass through both levels and reach all three relations.
        EXPECT_FALSE(a->IsOpen() || b->IsOpen() || c->IsOpen());
    }
}

TEST_F(ETNestedLoopJoinTest, ALongChainOfRightJoinsRunsOnASmallStack)
{
    // A chain of right joins at the parser's depth nests down the right children. With a
    // condition that always holds its one row has every column; with one that never holds, all
    // but the last relation's are NULL. Bookmarks take one byte per relation.
    const size_t joins = 29994;
    for (ETBoolean answer : {ET_TRUE, ET_FALSE})
    {
        SCOPED_TRACE(ET_TRUE == answer ? "always" : "never");
        TalvoTest::OnSmallStack([&]() {
            IntRows* first = new IntRows(Column({7}));
            // Each relation adds one byte, so the chain's bookmark has 29995 bytes, which is below
            // the 16-bit limit.
            first->m_bookmarkSize = 1;
            AutoPtr<ETRelationalExpr> chain(first);
            for (size_t i = 0; i < joins; ++i)
            {
                IntRows* right = new IntRows(Column({static_cast<int>(i)}));
                right->m_bookmarkSize = 1;
                AutoPtr<ETBooleanExpr> condition(new EqualKeys(first, right, answer));
                chain.Attach(new ETRightOuterJoin(std::move(chain), AutoPtr<ETRelationalExpr>(right), std::move(condition)));
            }
            ETRelationalExpr& join = *chain;
            ASSERT_EQ(joins + 1, join.GetColumnCount());
            const auto cells = [&join]() {
                std::string text;
                // Column 0 is the first relation with 7. Column k after it holds k - 1, so columns
                // 29993 and 29994 read 29992 and 29993.
                for (talvo_uint16 column : {talvo_uint16(0), talvo_uint16(joins - 1), talvo_uint16(joins)})
                {
                    Support::DataRequest request(SQL_INTEGER, false);
                    request.GetSqlData()->SetNull(false);
                    join.RetrieveData(column, request);
                    talvo_int32 value = 0;
                    std::memcpy(&value, request.GetSqlData()->GetBuffer(), sizeof(value));
                    text += request.GetSqlData()->IsNull() ? "NULL " : std::to_string(value) + " ";
                }
                return text;
            };
            // With a condition that never holds, the outermost join keeps just its right operand,
            // so the last column alone has a value.
            const std::string expected = (ET_TRUE == answer) ? "7 29992 29993 " : "NULL NULL 29993 ";
            join.Open(ETRelationalExpr::Context());
            ASSERT_TRUE(join.IsOpen());
            ASSERT_TRUE(join.Move(ETMoveRequest()));
            EXPECT_EQ(expected, cells());
            ASSERT_EQ(joins + 1, join.GetBookmarkSize());
            if (ET_TRUE == answer)
            {
                // A NULL-extended side is read to its end, so only a matched row restores.
                std::vector<talvo_uint8> bookmark(joins + 1);
                join.GetBookmark(bookmark.data());
                // This moves past the only row, so the restore that follows has to bring every
                // relation back from its end.
                EXPECT_FALSE(join.Move(ETMoveRequest()));
                EXPECT_TRUE(join.GotoBookmark(bookmark.data()));
                EXPECT_EQ(expected, cells());
            }
            join.Reset();
            EXPECT_TRUE(join.Move(ETMoveRequest()));
            EXPECT_EQ(expected, cells());
            join.Close();
            EXPECT_FALSE(join.IsOpen());
            chain.Clear();
        });
    }
}
