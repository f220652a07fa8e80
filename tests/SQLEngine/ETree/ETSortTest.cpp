// The sort operator over either table: orders with NULLs, directions and ties, the columns it
// presents, its row count, Reset with and without a change below, cancellation and a failed Open.

#include "SQLEngine/ETree/Relational/ETSort.h"

#include "ScrollingRows.h"

#include "common/TempDirectory.h"

#include <cstdlib>
#include <deque>

namespace SortTableTest
{
// Gives each test its own sorts over ScrollingRows operands. The fixture owns the operands'
// columns, the sort owns the operand and its result columns, and tests watch the operand through a
// raw pointer.
class ETSortTest : public SortTableFixture
{
protected:
    // The variable belongs to the whole process, so TearDown removes it again; the folder is a
    // member and still exists at that point.
    void SetUp() override { ::setenv("SWAPFILEPATH", m_folder.Path().c_str(), 1); }
    void TearDown() override
    {
        // Clears the cancel even when a test ended before doing so itself.
        m_context->SetIsCanceled(false);
        ::unsetenv("SWAPFILEPATH");
    }

    // in_count VARCHAR(8) columns for an operand; they live as long as the test.
    DSI::IColumns& OperandColumns(int in_count)
    {
        m_operandColumns.emplace_back();
        for (int i = 0; i < in_count; ++i)
        {
            AddColumn(m_operandColumns.back(), SQL_VARCHAR, 8);
        }
        return m_operandColumns.back();
    }

    // The same columns as the sort's own.
    AutoPtr<DSI::IColumns> ResultColumns(int in_count)
    {
        AutoPtr<DSI::DSIResultSetColumns> columns(new DSI::DSIResultSetColumns());
        for (int i = 0; i < in_count; ++i)
        {
            AddColumn(*columns, SQL_VARCHAR, 8);
        }
        // Detach gives up ownership of the concrete type so that the pointer can be owned as the
        // interface.
        return AutoPtr<DSI::IColumns>(columns.Detach());
    }

    // A sort over rows of two columns, which it owns.
    AutoPtr<ETSort> Sort(std::vector<TextRow> in_rows, const std::vector<SESortSpec>& in_specs, ScrollingRows*& out_operand)
    {
        AutoPtr<DSI::IColumns> columns = ResultColumns(2);
        AutoPtr<ScrollingRows> operand(new ScrollingRows(OperandColumns(2), std::move(in_rows)));
        // Without a count from the operand, the sort has to find the number of rows by reading
        // them.
        operand->m_knowsRowCount = false;
        // Taken before Detach empties the AutoPtr; valid for as long as the returned sort lives.
        out_operand = operand.Get();
        return AutoPtr<ETSort>(new ETSort(*m_context, AutoPtr<ETRelationalExpr>(operand.Detach()), std::move(columns),
                                          in_specs, 0, m_context->GetCancelFlag(), m_context.Get()));
    }

    // A row limit is what selects the heap table. 10 is above the five rows of m_rows, so the heap
    // drops none and both tables must give the same result.
    static ETRelationalExpr::Context TableContext(bool in_isHeap)
    {
        return in_isHeap ? ETRelationalExpr::Context(DSI::DSI_FORWARD_ONLY, 10) : ETRelationalExpr::Context();
    }

    // The second column is the reading order, which makes the tie between the two "c" rows
    // visible. The empty TextCell is the NULL, shown as N in the expected text.
    const std::vector<TextRow> m_rows{{"c", "0"}, {TextCell(), "1"}, {"a", "2"}, {"c", "3"}, {"b", "4"}};
    TalvoTest::TempDirectory m_folder;
    // A deque keeps references to its elements valid when more are added at the end; in a vector,
    // growth would leave earlier operands with dangling column references.
    std::deque<DSI::DSIResultSetColumns> m_operandColumns;
};

TEST_F(ETSortTest, RowsComeInKeyOrderWithNullsLowAndTiesInReadingOrder)
{
    struct Case
    {
        const char* name;
        std::vector<SESortSpec> specs;
        const char* expected;
    };
    // Ties keep the reading order whatever the direction, so c/0 comes before c/3 when descending
    // too. Only a second key changes that: descending on column 1, it puts c/3 first. NULL counts
    // as the lowest value and so comes last when descending.
    const Case cases[] = {
        {"ascending", {SESortSpec(0, true)}, "N/1,a/2,b/4,c/0,c/3"},
        {"descending", {SESortSpec(0, false)}, "c/0,c/3,b/4,a/2,N/1"},
        {"two keys", {SESortSpec(0, true), SESortSpec(1, false)}, "N/1,a/2,b/4,c/3,c/0"},
        {"the second column first", {SESortSpec(1, false), SESortSpec(0, true)}, "b/4,c/3,a/2,N/1,c/0"},
    };
    for (const Case& c : cases)
    {
        for (bool isHeap : {true, false})
        {
            SCOPED_TRACE(std::string(c.name) + (isHeap ? ", heap table" : ", sorted table"));
            ScrollingRows* operand = nullptr;
            AutoPtr<ETSort> sort = Sort(m_rows, c.specs, operand);
            // Starts at a wrong value to show that a closed sort really writes 0.
            talvo_uint64 count = 99;
            EXPECT_TRUE(sort->GetRowCount(count));
            EXPECT_EQ(0u, count);
            sort->Open(TableContext(isHeap));
            // The operand is read whole, forward-only and without a limit.
            ASSERT_EQ(1u, operand->m_contexts.size());
            EXPECT_FALSE(operand->m_contexts[0].HasRowLimit());
            EXPECT_TRUE(sort->GetRowCount(count));
            // The operand gave no count, so the 5 comes from the rows the sort read during Open.
            EXPECT_EQ(5u, count);
            EXPECT_EQ(c.expected, ReadRows(*sort, {0, 1}));
            sort->Close();
            EXPECT_FALSE(operand->IsOpen());
            EXPECT_TRUE(sort->GetRowCount(count));
            EXPECT_EQ(0u, count);
        }
    }
}

TEST_F(ETSortTest, ARestrictedColumnCountPresentsTheLeadingColumnsAndBadArgumentsAreRefused)
{
    // Builds a sort over four columns and no rows, since only the constructor's checks matter
    // here.
    const auto make = [&](AutoPtr<DSI::IColumns> in_columns, const std::vector<SESortSpec>& in_specs,
                          talvo_uint16 in_restricted) {
        return AutoPtr<ETSort>(new ETSort(*m_context, AutoPtr<ETRelationalExpr>(new ScrollingRows(OperandColumns(4), {})),
                                          std::move(in_columns), in_specs, in_restricted, m_context->GetCancelFlag(),
                                          m_context.Get()));
    };
    for (talvo_uint16 restricted : {0, 2, 4})
    {
        SCOPED_TRACE(restricted);
        // 0 means no restriction and presents all four columns; 2 presents two.
        EXPECT_EQ(restricted ? restricted : 4, make(ResultColumns(4), {SESortSpec(1, true)}, restricted)->GetColumnCount());
    }
    EXPECT_EQ("HY000|4|InvalidArgument", TalvoTest::ErrorPrefix([&] { make(AutoPtr<DSI::IColumns>(), {SESortSpec(0, true)}, 0); }, 3));
    // 5 is more than the four columns there are, which trips the assertion.
    EXPECT_NE(std::string::npos,
              AssertionOf([&] { make(ResultColumns(4), {SESortSpec(0, true)}, 5); }).find("m_restrictedColCount <="));
    // The same column given twice is a duplicate key even when the directions differ.
    EXPECT_NE(std::string::npos,
              AssertionOf([&] { make(ResultColumns(4), {SESortSpec(0, true), SESortSpec(0, false)}, 0); })
                  .find("hasDuplicateSortKeys"));
}

// Reset keeps the sorted rows while nothing they depend on moved; after a move of such a
// relation it reads and sorts the operand again, within the last Open's row limit.
TEST_F(ETSortTest, ResetRewindsTheRowsOrSortsAgainAfterAChange)
{
    for (bool isHeap : {true, false})
    {
        SCOPED_TRACE(isHeap ? "heap table" : "sorted table");
        ScrollingRows* operand = nullptr;
        AutoPtr<ETSort> sort = Sort(m_rows, {SESortSpec(0, true)}, operand);
        // A limit of 3 is below the five rows, so the heap table keeps only the first three in key
        // order: N/1, a/2 and b/4.
        const ETRelationalExpr::Context context =
            isHeap ? ETRelationalExpr::Context(DSI::DSI_FORWARD_ONLY, 3) : ETRelationalExpr::Context();
        sort->Open(context);
        ASSERT_TRUE(sort->Move(ETMoveRequest()));
        ASSERT_TRUE(sort->Move(ETMoveRequest()));
        // A copy of the operand's move record, taken after the sort has read it; if it is still
        // equal after Reset and a full read, the operand was not read again.
        const std::string moves = operand->m_moves;
        sort->Reset();
        EXPECT_EQ(isHeap ? "N/1,a/2,b/4" : "N/1,a/2,b/4,c/0,c/3", ReadRows(*sort, {0, 1}));
        EXPECT_EQ(moves, operand->m_moves);
        EXPECT_EQ(0, operand->m_resets);

        // An outer relation the rows depend on moves on.
        ScrollingRows outer(OperandColumns(1), {{"x"}});
        // Registers the sort to be told when this relation moves; that notice makes the next Reset
        // sort again.
        outer.RegisterCacheInvalidationListener(sort.Get());
        outer.Open(ETRelationalExpr::Context());
        outer.Move(ETMoveRequest());
        // The new rows show whether the operand was really read again. In key order they are a/8,
        // d/6, e/5, f/7, and the limit of 3 drops f/7.
        operand->m_rows = {{"e", "5"}, {"d", "6"}, {"f", "7"}, {"a", "8"}};
        sort->Reset();
        EXPECT_EQ(1, operand->m_resets);
        EXPECT_EQ(isHeap ? "a/8,d/6,e/5" : "a/8,d/6,e/5,f/7", ReadRows(*sort, {0, 1}));
        sort->Reset();
        // The change was used up by the Reset before, so this one only rewinds and the operand's
        // count stays at 1.
        EXPECT_EQ(1, operand->m_resets);
        EXPECT_EQ("a/8", ReadRows(*sort, {0, 1}).substr(0, 3));
    }
}

TEST_F(ETSortTest, ACancelEndsTheNextMoveAndAFailedOpenClosesTheOperand)
{
    ScrollingRows* operand = nullptr;
    AutoPtr<ETSort> sort = Sort(m_rows, {SESortSpec(0, true)}, operand);
    sort->Open(ETRelationalExpr::Context());
    ASSERT_TRUE(sort->Move(ETMoveRequest()));
    m_context->SetIsCanceled(true);
    EXPECT_EQ("HY008|4|OperationCanceled", TalvoTest::ErrorPrefix([&] { sort->Move(ETMoveRequest()); }, 3));
    m_context->SetIsCanceled(false);
    // The first move gave N/1, and the next row is a/2: the canceled move did not use up a row,
    // and the sort can go on once the flag is cleared.
    EXPECT_EQ("a/2", ReadRows(*sort, {0, 1}).substr(0, 3));
    sort->Close();

    // A heap table over an announced count refuses a row beyond it.
    AutoPtr<CountingRelation> short_(new CountingRelation(OperandColumns(2), {{"b", "1"}, {"a", "2"}}));
    // Announces one row while the operand holds two, so the second is one too many.
    short_->AnnounceRowCount(1);
    CountingRelation* shortOperand = short_.Get();
    ETSort failing(*m_context, AutoPtr<ETRelationalExpr>(short_.Detach()), ResultColumns(2), {SESortSpec(0, true)}, 0,
                   m_context->GetCancelFlag(), m_context.Get());
    EXPECT_EQ("42000|4|MaxRowSizeExceeded", TalvoTest::ErrorPrefix([&] { failing.Open(ETRelationalExpr::Context()); }, 3));
    // The error comes up while the operand is being read, and Open must close it before passing
    // the error on.
    EXPECT_FALSE(shortOperand->IsOpen());
}

// A bookmark is the sorted row's number: going back to it reads that row again.
TEST_F(ETSortTest, ABookmarkLeadsBackToItsRow)
{
    ScrollingRows* operand = nullptr;
    // Descending on the second column gives b/4, c/3, a/2, N/1, c/0, so two moves stop at c/3.
    AutoPtr<ETSort> sort = Sort(m_rows, {SESortSpec(1, false)}, operand);
    sort->Open(ETRelationalExpr::Context());
    ASSERT_EQ(8, sort->GetBookmarkSize());
    ASSERT_TRUE(sort->Move(ETMoveRequest()));
    ASSERT_TRUE(sort->Move(ETMoveRequest()));
    talvo_uint8 bookmark[8] = {};
    sort->GetBookmark(bookmark);
    EXPECT_EQ("c/3", ReadRow(*sort, {0, 1}));
    // Reads on to the end first, so the bookmark has to work from past the last row.
    EXPECT_EQ("a/2,N/1,c/0", ReadRows(*sort, {0, 1}));
    ASSERT_TRUE(sort->GotoBookmark(bookmark));
    EXPECT_EQ("c/3", ReadRow(*sort, {0, 1}));
    // Moves continue from the bookmarked row, so the one after c/3 comes next.
    EXPECT_EQ("a/2", ReadRows(*sort, {0, 1}).substr(0, 3));
}
}
