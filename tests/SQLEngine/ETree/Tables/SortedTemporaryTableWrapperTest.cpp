// The ORDER BY sort holder: which table it picks (long columns, the 2 MiB boundary, the
// operand's row count), what it forwards, its calls before Open, and cancellation.

#include "SQLEngine/ETree/Tables/SortedTemporaryTableWrapper.h"

#include "SortTableFixture.h"

#include "DSI/TemporaryTable/RowProperties.h"
#include "common/TempDirectory.h"

#include <cstdlib>

namespace SortTableTest
{
namespace
{
    // in_count rows keyed "k<count - 1 - i>" zero-padded, so they arrive in descending order.
    std::vector<TextRow> Descending(size_t in_count, size_t in_columns)
    {
        // For 50 rows the keys run from "000049" down to "000000"; the zeros make text order equal
        // number order. This holds up to 1000000 rows: with a longer key the subtraction from 6
        // would wrap around and the insert would throw.
        std::vector<TextRow> rows;
        for (size_t i = 0; i < in_count; ++i)
        {
            std::string key = std::to_string(in_count - 1 - i);
            key.insert(0, 6 - key.size(), '0');
            TextRow row{key};
            // The key stays in column 0 and only the added cells become "x"; with in_columns 1
            // nothing is added.
            row.resize(in_columns, TextCell(std::string("x")));
            rows.push_back(row);
        }
        return rows;
    }
}

// Builds wrappers that sort on column 0 over the fixture's context and columns. The temporary
// folder is a member, so it exists before SetUp names it and is destroyed only after TearDown has
// cleared the variable.
class SortedTemporaryTableWrapperTest : public SortTableFixture
{
protected:
    void SetUp() override { ::setenv("SWAPFILEPATH", m_folder.Path().c_str(), 1); }
    void TearDown() override { ::unsetenv("SWAPFILEPATH"); }

    // Add the columns before calling this, and keep the operand alive as long as the wrapper is
    // used.
    SortedTemporaryTableWrapper Wrapper(ETRelationalExpr& in_operand)
    {
        return SortedTemporaryTableWrapper(*m_context, in_operand, m_columns, {SESortSpec(0, true)}, 0, m_isCanceled, *m_context);
    }

    // Opens over in_rows with in_context and sorts; the rows kept, or the error.
    std::string SortedSize(CountingRelation& io_operand, const ETRelationalExpr::Context& in_context)
    {
        // The operand has to be open before wrapper.Open, which asserts it. A failure in Open or
        // Sort leaves size empty, and the error text is returned instead.
        io_operand.Open(ETRelationalExpr::Context());
        SortedTemporaryTableWrapper wrapper = Wrapper(io_operand);
        std::string size;
        const std::string error = TalvoTest::ErrorOf([&] {
            wrapper.Open(in_context);
            wrapper.Sort();
            size = std::to_string(wrapper.Size());
        });
        return ("no error" == error) ? size : error;
    }

    TalvoTest::TempDirectory m_folder;
    std::atomic<bool> m_isCanceled{false};
};

// A heap table keeps only the limit's rows, the sorted table every row; a heap table over an
// announced count refuses a row beyond it.
TEST_F(SortedTemporaryTableWrapperTest, TheHeapTableIsPickedWhenTheLimitOrTheRowCountFitsTwoMebibytes)
{
    AddColumn(SQL_VARCHAR, 8);
    AddColumn(SQL_VARCHAR, 1000);
    const talvo_uint64 rowSize = DSI::RowProperties(&m_columns, nullptr, 0, false).GetMaxRowSize();
    // The cases below rest on this size: 2 MiB is 2097152 bytes, exactly 2048 rows of 1024.
    // Another row size would move the boundary, so the test stops here.
    ASSERT_EQ(1024u, rowSize);
    struct Case
    {
        size_t rows;
        std::optional<talvo_uint64> limit;
        std::optional<talvo_uint64> announced;
        const char* expected;
    };
    // Limit 2048 needs 2048 * 1024 = 2097152 bytes and still fits; limit 2049 needs 1024 bytes
    // more and does not. The first case has 2050 rows, so a kept size of 2048 shows that the limit
    // was applied.
    const Case cases[] = {
        {2050, 2048, std::nullopt, "2048"},                  // heap
        {2050, 2049, std::nullopt, "2050"},                  // sorted
        {2050, std::nullopt, std::nullopt, "2050"},          // sorted: nothing known
        {101, std::nullopt, 100, "42000|4|MaxRowSizeExceeded|100"},  // heap with the count as an exact limit
        {100, std::nullopt, 100, "100"},
        {2049, std::nullopt, 2048, "42000|4|MaxRowSizeExceeded|2048"},
        {2050, std::nullopt, 2049, "2050"},                  // sorted: the count does not fit
        {2050, 5000, 100, "42000|4|MaxRowSizeExceeded|100"},  // a limit too large falls back on the count
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.rows) + " rows, limit " + (c.limit ? std::to_string(*c.limit) : "none"));
        CountingRelation operand(m_columns, Descending(c.rows, 2));
        // Otherwise the double would report its real row count; the wrapper should know a count
        // only when the case announces one.
        operand.m_knowsRowCount = false;
        if (c.announced)
        {
            operand.AnnounceRowCount(*c.announced);
        }
        const ETRelationalExpr::Context context =
            c.limit ? ETRelationalExpr::Context(DSI::DSI_FORWARD_ONLY, *c.limit) : ETRelationalExpr::Context();
        const std::string result = SortedSize(operand, context);
        // Searching backwards from position 0 tests for a prefix, so an error may carry more text
        // after the listed parts.
        EXPECT_EQ(0u, result.rfind(c.expected, 0)) << result;
    }
}

TEST_F(SortedTemporaryTableWrapperTest, ALongColumnOrARowOverTwoMebibytesTakesTheSortedTable)
{
    // The heap table refuses any cursor but forward-only, so a scrollable one shows the choice.
    struct Case
    {
        talvo_int16 payloadType;
        talvo_uint64 payloadOctets;
        std::optional<talvo_uint64> limit;
        std::optional<talvo_uint64> announced;
        bool heap;
    };
    // A long column rules out the heap table even with limit 0 or 1. The 3 MiB VARCHAR allows it
    // only when no row has to be held: 0 rows take 0 bytes, while the payload of one row, 3145728
    // bytes, already passes 2097152.
    const Case cases[] = {
        {SQL_LONGVARCHAR, 16, 1, std::nullopt, false},
        {SQL_LONGVARCHAR, 16, 0, 0, false},
        {SQL_VARCHAR, 3u << 20, 0, std::nullopt, true},
        {SQL_VARCHAR, 3u << 20, std::nullopt, 0, true},
        {SQL_VARCHAR, 3u << 20, 1, std::nullopt, false},
        {SQL_VARCHAR, 3u << 20, std::nullopt, 1, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.payloadType) + " of " + std::to_string(c.payloadOctets));
        // Each case needs its own column set, because m_columns would keep the payload columns of
        // the cases before it.
        DSI::DSIResultSetColumns columns;
        AddColumn(columns, SQL_VARCHAR, 8);
        AddColumn(columns, c.payloadType, c.payloadOctets);
        CountingRelation operand(columns, {});
        operand.m_knowsRowCount = false;
        if (c.announced)
        {
            operand.AnnounceRowCount(*c.announced);
        }
        operand.Open(ETRelationalExpr::Context());
        SortedTemporaryTableWrapper wrapper(*m_context, operand, columns, {SESortSpec(0, true)}, 0, m_isCanceled, *m_context);
        // No Sort follows: the table is chosen in Open, so an operand without rows is enough.
        wrapper.Open(c.limit ? ETRelationalExpr::Context(DSI::DSI_FORWARD_ONLY, *c.limit) : ETRelationalExpr::Context());
        EXPECT_EQ(c.heap, "no assertion" != AssertionOf([&] { wrapper.SetCursorType(static_cast<DSI::DSICursorType>(1)); }));
    }
}

TEST_F(SortedTemporaryTableWrapperTest, BothTablesReturnTheRowsInOrderAndCloseReleasesThem)
{
    AddColumn(SQL_VARCHAR, 8);
    AddColumn(SQL_VARCHAR, 8);
    for (bool heap : {true, false})
    {
        SCOPED_TRACE(heap ? "heap" : "sorted");
        // The second cell is the arrival number. The two "c" rows arrive as 0 and 3 and must come
        // out in that order, so equal keys keep their arrival order in both tables.
        CountingRelation operand(m_columns, {{"c", "0"}, {TextCell(), "1"}, {"a", "2"}, {"c", "3"}, {"b", "4"}});
        operand.m_knowsRowCount = false;
        operand.Open(ETRelationalExpr::Context());
        SortedTemporaryTableWrapper wrapper = Wrapper(operand);
        // Limit 10 is above the five rows, so the heap table drops none and both passes expect the
        // same result.
        wrapper.Open(heap ? ETRelationalExpr::Context(DSI::DSI_FORWARD_ONLY, 10) : ETRelationalExpr::Context());
        wrapper.SetCursorType(DSI::DSI_FORWARD_ONLY);
        wrapper.Sort();
        EXPECT_EQ(5u, wrapper.Size());
        // The test connection collates NULLs low.
        EXPECT_EQ("N/1,a/2,b/4,c/0,c/3", Rows(wrapper));
        // The move is made on both tables, but only the sorted one has to succeed. With heap as
        // the left operand the call would be skipped for the heap table.
        EXPECT_TRUE(wrapper.Move(DSI::DSI_DIR_FIRST, 0) || heap);
        // Closing drops the table: Size falls back to 0 and a move asserts as it does before Open.
        // The second close has to pass without an exception.
        wrapper.CloseCursor();
        EXPECT_EQ(0u, wrapper.Size());
        EXPECT_NE(std::string::npos, AssertionOf([&] { wrapper.Move(DSI::DSI_DIR_NEXT, 0); }).find("m_IsTableOpened"));
        wrapper.CloseCursor();
    }
}

TEST_F(SortedTemporaryTableWrapperTest, BeforeOpenThereIsNoTableAndTheOperandMustBeOpen)
{
    AddColumn(SQL_VARCHAR, 8);
    CountingRelation operand(m_columns, {{"a"}});
    SortedTemporaryTableWrapper wrapper = Wrapper(operand);
    // Size and CloseCursor work without a table, while the calls in the list assert that one is
    // open. The operand stays closed throughout, which the last check relies on.
    EXPECT_EQ(0u, wrapper.Size());
    wrapper.CloseCursor();
    for (const std::function<void()>& call : std::vector<std::function<void()>>{
             [&] { wrapper.Sort(); }, [&] { wrapper.Move(DSI::DSI_DIR_NEXT, 0); }, [&] { wrapper.GetCurrentRow(); },
             [&] { wrapper.SetCursorType(DSI::DSI_FORWARD_ONLY); }})
    {
        EXPECT_NE(std::string::npos, AssertionOf(call).find("m_IsTableOpened"));
    }
    EXPECT_NE(std::string::npos,
              AssertionOf([&] { wrapper.Open(ETRelationalExpr::Context()); }).find("m_operand.IsOpen()"));
}

TEST_F(SortedTemporaryTableWrapperTest, ACancelStopsEitherSort)
{
    AddColumn(SQL_VARCHAR, 8);
    for (bool heap : {true, false})
    {
        SCOPED_TRACE(heap ? "heap" : "sorted");
        // Both passes share m_context, so the flag set in the first would still be set when the
        // second begins.
        m_context->SetIsCanceled(false);
        CountingRelation operand(m_columns, Descending(50, 1));
        operand.m_knowsRowCount = false;
        // Row numbers start at 0, so the hook cancels during the 11th move. The flag is set on the
        // context; m_isCanceled stays false.
        operand.m_afterMove = [&](size_t in_row) {
            if (10 == in_row)
            {
                m_context->SetIsCanceled(true);
            }
        };
        operand.Open(ETRelationalExpr::Context());
        SortedTemporaryTableWrapper wrapper = Wrapper(operand);
        // Limit 5 is below the row that cancels, so the heap table has to notice the cancel while
        // reading past the rows it can keep.
        wrapper.Open(heap ? ETRelationalExpr::Context(DSI::DSI_FORWARD_ONLY, 5) : ETRelationalExpr::Context());
        EXPECT_EQ("HY008|4|OperationCanceled", TalvoTest::ErrorPrefix([&] { wrapper.Sort(); }, 3));
        // Rows 0 to 10 make 11 moves; a 12th would mean that the sort read on after the cancel.
        EXPECT_EQ(11, operand.m_moves);
    }
}
}
