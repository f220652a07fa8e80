// Cached table scans and relational caches: move sequences answered from the copy with the
// result set's moves counted, blocks copied only as far as the caller moves, counting-only
// scans, bookmarks, outer-join NULLs, reopening, when the cache is dropped, long values, and the
// relational cache's rewind, re-reading and cancel.

#include "ETreeTestNodes.h"
#include "TextRowsResultSet.h"

#include "SQLEngine/Core/SEOperationCanceledException.h"
#include "SQLEngine/ETree/Relational/ETCachedTable.h"
#include "SQLEngine/ETree/Relational/ETRelationalCache.h"
#include "SQLEngine/ETree/Relational/ETTable.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "common/ErrorText.h"
#include "common/TempDirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace CachedTableTest
{
using namespace ETreeTest;
using Support::AutoPtr;
using Support::SharedPtr;

const DSI::DSIDirection FIRST = DSI::DSI_DIR_FIRST;
const DSI::DSIDirection NEXT = DSI::DSI_DIR_NEXT;
const DSI::DSIDirection PRIOR = DSI::DSI_DIR_PRIOR;
const DSI::DSIDirection ABSOLUTE = DSI::DSI_DIR_ABSOLUTE;
const DSI::DSIDirection RELATIVE = DSI::DSI_DIR_RELATIVE;

// A text of in_length bytes that differs from its neighbours at every position.
std::string Text(size_t in_length, char in_seed)
{
    std::string text(in_length, ' ');
    for (size_t i = 0; i < in_length; ++i)
    {
        // The step of 7 runs through 26 different characters, and i / 26 shifts each further run
        // by one, so a piece read from a wrong offset does not match. Position 0 gives the seed
        // itself, position 26 the seed plus 1 and position 256 the seed plus 7. With the seeds 'a'
        // to 'd' the highest character is 'd' + 25, which is '}', still printable ASCII.
        text[i] = static_cast<char>(in_seed + (i * 7 + i / 26) % 26);
    }
    return text;
}

// Gives each test its own temporary directory, named in SWAPFILEPATH while the test runs, together
// with the executor context the tables are built with.
class CachedTableFixture : public ::testing::Test, public ExecutorContextFixture
{
protected:
    // The last argument makes setenv replace a value that is already set.
    void SetUp() override { ::setenv("SWAPFILEPATH", m_folder.Path().c_str(), 1); }

    // Runs before the fixture is destroyed, so the variable is gone before the directory it names.
    void TearDown() override { ::unsetenv("SWAPFILEPATH"); }

    // A table of one text column "r0", "r1", ... without bookmarks.
    SharedPtr<TextRowsResultSet> Rows(size_t in_count, talvo_uint64 in_octetLength = 32,
                                      std::vector<talvo_int16> in_types = {SQL_VARCHAR})
    {
        std::vector<TextRow> rows;
        for (size_t i = 0; i < in_count; ++i)
        {
            // Each column of row i holds the same text, so a row can be recognized from column 0
            // alone.
            rows.push_back(TextRow(in_types.size(), TextCell("r" + std::to_string(i))));
        }
        return Rows(rows, in_octetLength, in_types);
    }

    SharedPtr<TextRowsResultSet> Rows(std::vector<TextRow> in_rows, talvo_uint64 in_octetLength,
                                      std::vector<talvo_int16> in_types)
    {
        TalvoTest::TableDescription description;
        description.table = "T";
        for (size_t i = 0; i < in_types.size(); ++i)
        {
            // Columns are named c0, c1 and so on in the order of in_types; each row must have as
            // many cells as there are types.
            description.columns.push_back({"c" + std::to_string(i), in_types[i]});
        }
        return SharedPtr<TextRowsResultSet>(new TextRowsResultSet(description, std::move(in_rows), in_octetLength));
    }

    // The current row's cell as text, "NULL" for NULL.
    std::string Cell(ETRelationalExpr& io_relation, talvo_uint16 in_column = 0, talvo_int64 in_offset = 0)
    {
        Support::DataRequest request(*io_relation.GetColumn(in_column)->GetMetadata(), false);
        request.SetOffset(in_offset);
        // A negative maximum asks for everything from the offset on.
        request.SetMaxSize(-1);
        io_relation.RetrieveData(in_column, request);
        Support::SqlData& data = *request.GetSqlData();
        // The length is passed on explicitly, so the text need not end in a zero byte. A real text
        // "NULL" would look the same as a NULL, so the test rows do not contain one.
        return data.IsNull() ? "NULL" : std::string(static_cast<const char*>(data.GetBuffer()), data.GetLength());
    }

    // The row a move lands on, "-" for none.
    std::string MoveTo(ETRelationalExpr& io_relation, DSI::DSIDirection in_direction, talvo_int64 in_offset)
    {
        // The cell is read only after a successful move, because without a row RetrieveData may be
        // refused or give NULL.
        return io_relation.Move(ETMoveRequest(in_direction, in_offset)) ? Cell(io_relation) : "-";
    }

    // Lives as long as the fixture object, of which GoogleTest makes a new one for each test.
    TalvoTest::TempDirectory m_folder;
};

TEST_F(CachedTableFixture, MoveSequencesAreAnsweredFromTheCopy)
{
    struct Move
    {
        DSI::DSIDirection direction;
        talvo_int64 offset;
        const char* row;
    };
    struct Case
    {
        const char* name;
        std::vector<Move> moves;
    };
    // Rows are numbered from 0, so ABSOLUTE 4 is the last of the five. RELATIVE counts from the
    // current row: from r3, -2 gives r1, while -4 from r3 would be row -1 and gives none. Without
    // a position counting starts just before row 0, so RELATIVE 2 lands on r1 and RELATIVE 0 on
    // nothing. Once past the end, PRIOR does not step back to the last row; only FIRST or ABSOLUTE
    // finds a row again.
    const Case cases[] = {
        {"back with previous", {{NEXT, 1, "r0"}, {NEXT, 1, "r1"}, {NEXT, 1, "r2"}, {PRIOR, 1, "r1"}}},
        {"past the end stays there until first or absolute",
         {{NEXT, 1, "r0"}, {ABSOLUTE, 10, "-"}, {PRIOR, 1, "-"}, {NEXT, 1, "-"}, {RELATIVE, -1, "-"}, {FIRST, 1, "r0"},
          {ABSOLUTE, 10, "-"}, {ABSOLUTE, 4, "r4"}}},
        {"relative both ways",
         {{ABSOLUTE, 3, "r3"}, {RELATIVE, -2, "r1"}, {RELATIVE, 2, "r3"}, {RELATIVE, 0, "r3"}, {RELATIVE, -4, "-"},
          {ABSOLUTE, 0, "r0"}, {RELATIVE, 5, "-"}}},
        {"from no position", {{PRIOR, 1, "-"}}},
        {"relative from no position", {{RELATIVE, 2, "r1"}}},
        {"relative 0 from no position", {{RELATIVE, 0, "-"}}},
        {"negative absolute", {{ABSOLUTE, -1, "-"}}},
        {"to the end and beyond", {{NEXT, 1, "r0"}, {NEXT, 1, "r1"}, {NEXT, 1, "r2"}, {NEXT, 1, "r3"}, {NEXT, 1, "r4"},
                                   {NEXT, 1, "-"}, {PRIOR, 1, "-"}, {ABSOLUTE, 2, "r2"}, {NEXT, 1, "r3"}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new result set and table for each case, so that positions and move counts start
        // afresh.
        SharedPtr<TextRowsResultSet> rows = Rows(5);
        ETCachedTable table(m_executorContext, rows, false, false);
        table.Open(ETRelationalExpr::Context());
        for (const Move& move : c.moves)
        {
            SCOPED_TRACE(std::to_string(move.direction) + " " + std::to_string(move.offset));
            EXPECT_EQ(move.row, MoveTo(table, move.direction, move.offset));
        }
        // One block holds every row: the result set moved over them once, and past them at most
        // twice (the fill that met the end, and one that found nothing).
        EXPECT_GE(7, rows->m_moves);
        // This direction is refused with an exception, unlike a move that merely finds no row and
        // returns false.
        EXPECT_THROW(table.Move(ETMoveRequest(DSI::DSI_DIR_LAST, 0)), SEInvalidArgumentException);
        table.Close();
    }
}

TEST_F(CachedTableFixture, BlocksAreCopiedOnlyAsFarAsTheCallerMoves)
{
    // Rows this wide fill a 2 MiB block after a few dozen.
    SharedPtr<TextRowsResultSet> rows = Rows(400, 100000);
    ETCachedTable table(m_executorContext, rows, false, false);
    table.Open(ETRelationalExpr::Context());
    EXPECT_EQ("r0", MoveTo(table, NEXT, 1));
    // The exact number of rows in a block is left open. The checks ask only that the first move
    // copied more than one row and far fewer than the 400.
    const int firstBlock = rows->m_moves;
    EXPECT_LT(1, firstBlock);
    EXPECT_GT(100, firstBlock);
    // Both rows lie in the first block, so moving between them must not touch the result set.
    EXPECT_EQ("r1", MoveTo(table, NEXT, 1));
    EXPECT_EQ("r0", MoveTo(table, PRIOR, 1));
    EXPECT_EQ(firstBlock, rows->m_moves);

    EXPECT_EQ("r250", MoveTo(table, ABSOLUTE, 250));
    // To reach row 250 the result set has to pass rows 0 to 250, which is 251 moves. Staying below
    // 400 shows that the copy stopped at the end of a block and did not run through the table.
    EXPECT_LE(251, rows->m_moves);
    EXPECT_GT(400, rows->m_moves);
    EXPECT_EQ("r399", MoveTo(table, ABSOLUTE, 399));
    EXPECT_EQ("-", MoveTo(table, NEXT, 1));
    // Taken after the end has been met. From here on the table knows its row count, so both the
    // way back to row 7 and the refusal of row 400 must cost no further move.
    const int all = rows->m_moves;
    EXPECT_EQ("r7", MoveTo(table, ABSOLUTE, 7));
    EXPECT_EQ("-", MoveTo(table, ABSOLUTE, 400));
    EXPECT_EQ(all, rows->m_moves);
}

TEST_F(CachedTableFixture, WithNoColumnNeededMovesOnlyCount)
{
    SharedPtr<TextRowsResultSet> rows = Rows(5);
    // Set before the table is opened. With its only column not needed there is nothing to copy,
    // and the table just counts rows.
    rows->SetDataNeeded(0, false);
    ETCachedTable table(m_executorContext, rows, false, false);
    table.Open(ETRelationalExpr::Context());
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_TRUE(table.Move(ETMoveRequest()));
    }
    // Without blocks nothing is read ahead: three rows cost exactly three moves.
    EXPECT_EQ(3, rows->m_moves);
    // Rows 0 to 2 have been counted, so going back to them is settled by comparing numbers.
    EXPECT_TRUE(table.Move(ETMoveRequest(ABSOLUTE, 1)));
    EXPECT_TRUE(table.Move(ETMoveRequest(FIRST, 0)));
    EXPECT_EQ(3, rows->m_moves);
    // The table stands on a row here, but no values were kept, so reading one is refused.
    EXPECT_EQ("RetrieveData", RefusedOperation([&] { Cell(table); }));

    // Beyond the rows seen the result set moves; its end is found when the target is the next row.
    EXPECT_TRUE(table.Move(ETMoveRequest(ABSOLUTE, 2)));
    // Row 2 was already counted and cost nothing. Rows 3 and 4 cost moves 4 and 5, and the attempt
    // that finds the end is the sixth.
    EXPECT_TRUE(table.Move(ETMoveRequest()));
    EXPECT_TRUE(table.Move(ETMoveRequest()));
    EXPECT_FALSE(table.Move(ETMoveRequest()));
    const int atTheEnd = rows->m_moves;
    EXPECT_EQ(6, atTheEnd);
    // With the count known to be 5, row 4 exists and row 5 does not, and neither answer needs the
    // result set.
    EXPECT_TRUE(table.Move(ETMoveRequest(ABSOLUTE, 4)));
    EXPECT_FALSE(table.Move(ETMoveRequest(ABSOLUTE, 5)));
    EXPECT_EQ(atTheEnd, rows->m_moves);
}

TEST_F(CachedTableFixture, BookmarksAreRowNumbers)
{
    SharedPtr<TextRowsResultSet> rows = Rows(5);
    ETCachedTable table(m_executorContext, rows, false, false);
    talvo_uint8 bookmark[8] = {};
    // Before Open the table has neither a position nor rows, so these four calls are refused.
    EXPECT_EQ("GetBookmark", RefusedOperation([&] { table.GetBookmark(bookmark); }));
    EXPECT_EQ("GotoBookmark", RefusedOperation([&] { table.GotoBookmark(bookmark); }));
    EXPECT_EQ("RetrieveData", RefusedOperation([&] { Cell(table); }));
    EXPECT_EQ("Reset", RefusedOperation([&] { table.Reset(); }));
    table.Open(ETRelationalExpr::Context());
    // A table that is already open refuses a second Open.
    EXPECT_EQ("Open", RefusedOperation([&] { table.Open(ETRelationalExpr::Context()); }));
    EXPECT_EQ(8, table.GetBookmarkSize());
    EXPECT_TRUE(table.IsOffsetSupported());

    EXPECT_EQ("r0", MoveTo(table, NEXT, 1));
    EXPECT_EQ("r1", MoveTo(table, NEXT, 1));
    // Taken on row 1. The move to r2 that follows shows that the bookmark brings the position back
    // and does not just keep it.
    table.GetBookmark(bookmark);
    EXPECT_EQ("r2", MoveTo(table, NEXT, 1));
    ASSERT_TRUE(table.GotoBookmark(bookmark));
    EXPECT_EQ("r1", Cell(table));

    // The rows are 0 to 4, so 5 is the first number without a row. Copying it over the bookmark's
    // bytes works because a bookmark is nothing but the 64-bit row number.
    const talvo_uint64 beyond = 5;
    std::memcpy(bookmark, &beyond, sizeof(beyond));
    EXPECT_THROW(table.GotoBookmark(bookmark), SEInvalidArgumentException);
    EXPECT_THROW(table.GotoBookmark(nullptr), SEInvalidArgumentException);
    // Goes back to before the first row within the copy, so the result set sees no Reset.
    table.Reset();
    EXPECT_EQ("r0", MoveTo(table, NEXT, 1));
    EXPECT_EQ(0, rows->m_resets);
}

TEST_F(CachedTableFixture, AnOuterJoinScanWithoutARowGivesNulls)
{
    SharedPtr<TextRowsResultSet> rows = Rows(1);
    // The last argument is what differs from the other tests: it makes the scan give NULL where it
    // has no current row.
    ETCachedTable table(m_executorContext, rows, false, true);
    table.Open(ETRelationalExpr::Context());
    EXPECT_EQ("NULL", Cell(table));
    Support::DataRequest request(*table.GetColumn(0)->GetMetadata(), false);
    // Giving NULLs does not switch off the check of the column number; with one column, 1 is out
    // of range.
    EXPECT_THROW(table.RetrieveData(1, request), SEInvalidArgumentException);
    EXPECT_EQ("r0", MoveTo(table, NEXT, 1));
    EXPECT_EQ("-", MoveTo(table, NEXT, 1));
    // Once the end has been passed there is again no row, so the cell is NULL as it was before the
    // first move.
    EXPECT_EQ("NULL", Cell(table));
}

TEST_F(CachedTableFixture, OnlyAReopenableTableKeepsItsCacheAcrossClose)
{
    SharedPtr<TextRowsResultSet> rows = Rows(3);
    {
        ETCachedTable table(m_executorContext, rows, false, false);
        table.Open(ETRelationalExpr::Context());
        EXPECT_EQ("r2", MoveTo(table, ABSOLUTE, 2));
        table.Close();
        EXPECT_EQ(1, rows->m_closes);
        // Close gave up the cache and closed the result set, so there is nothing left to open
        // again.
        EXPECT_EQ("Open", RefusedOperation([&] { table.Open(ETRelationalExpr::Context()); }));
    }
    SharedPtr<TextRowsResultSet> again = Rows(3);
    ETCachedTable table(m_executorContext, again, false, false);
    // Has to be said before Close, which otherwise drops the cache.
    table.SetCanReopenAfterClose();
    table.Open(ETRelationalExpr::Context());
    EXPECT_EQ("r0", MoveTo(table, NEXT, 1));
    // Asking for row 3 of three rows makes the table meet the end, so the copy is complete before
    // it is closed.
    EXPECT_EQ("-", MoveTo(table, ABSOLUTE, 3));
    const int moves = again->m_moves;
    table.Close();
    table.Open(ETRelationalExpr::Context());
    // NEXT gives r0 after the reopening: the rows were kept, but the position starts over.
    EXPECT_EQ("r0", MoveTo(table, NEXT, 1));
    EXPECT_EQ("r2", MoveTo(table, ABSOLUTE, 2));
    EXPECT_EQ(moves, again->m_moves);
    // The result set was left open when the table was closed, and the moves after the reopening
    // did not reach it.
    EXPECT_EQ(0, again->m_closes);
}

TEST_F(CachedTableFixture, TheCacheIsDroppedWhenNoCallerCanNeedIt)
{
    // The order matters: the test compares with <=, so a use that hands out a bookmark also asks
    // for the size first.
    enum Use
    {
        NOTHING,
        SIZE_ASKED,
        BOOKMARK_GIVEN
    };
    struct Case
    {
        const char* name;
        bool needsColumn;
        Use use;
        // The bookmark size the result set reports by the time the cache may be dropped; 0 means
        // it has none.
        talvo_uint32 laterBookmarkSize;
        bool isKept;
    };
    // The cache goes if the result set can take over without a caller noticing: it has bookmarks
    // of its own, none of the table's was handed out, and a size already told still holds. The
    // table says 8, so a result set that later says 8 may take over and one that says 4 may not. A
    // table that only counts drops its cache even after giving out a bookmark.
    const Case cases[] = {
        {"the result set still has no bookmarks", true, NOTHING, 0, true},
        {"counting only", false, BOOKMARK_GIVEN, 8, false},
        {"a bookmark was given", true, BOOKMARK_GIVEN, 8, true},
        {"the size was never asked", true, NOTHING, 8, false},
        {"the size asked is the result set's", true, SIZE_ASKED, 8, false},
        {"the size asked differs from the result set's", true, SIZE_ASKED, 4, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SharedPtr<TextRowsResultSet> rows = Rows(2);
        rows->SetDataNeeded(0, c.needsColumn);
        ETCachedTable table(m_executorContext, rows, false, false);
        EXPECT_EQ("Cached ETTable: T", table.GetLogString().GetAsAnsiString(Support::ENC_UTF8));
        table.Open(ETRelationalExpr::Context());
        ASSERT_TRUE(table.Move(ETMoveRequest()));
        if (SIZE_ASKED <= c.use)
        {
            EXPECT_EQ(8, table.GetBookmarkSize());
        }
        if (BOOKMARK_GIVEN == c.use)
        {
            talvo_uint8 bookmark[8];
            table.GetBookmark(bookmark);
        }
        // Changed only now, so that the size and bookmark given out above are the cached table's
        // own.
        rows->m_bookmarkSize = c.laterBookmarkSize;
        table.DisableCacheSelectivelyInSubtree();
        // The log string shows which way it went: the prefix "Cached" disappears together with the
        // cache.
        EXPECT_EQ(c.isKept ? "Cached ETTable: T" : "ETTable: T", table.GetLogString().GetAsAnsiString(Support::ENC_UTF8));
        // A dropped cache leaves the result set to answer.
        const int moves = rows->m_moves;
        // With two rows the first move already filled the cache, so a kept cache answers this one
        // without the result set, while a dropped one passes it on as exactly one move.
        table.Move(ETMoveRequest());
        EXPECT_EQ(c.isKept ? moves : moves + 1, rows->m_moves);
    }
}

TEST_F(CachedTableFixture, LongValuesComeBackWhole)
{
    // Lengths on both sides of 256, an empty text and a NULL, which must not be mistaken for each
    // other, and one value many times longer.
    const std::vector<TextCell> values = {std::string(), Text(255, 'a'), Text(256, 'b'), Text(257, 'c'), TextCell(),
                                          Text(5000, 'd')};
    std::vector<TextRow> input;
    for (const TextCell& value : values)
    {
        input.push_back({value});
    }
    SharedPtr<TextRowsResultSet> rows = Rows(input, 1 << 20, {SQL_LONGVARCHAR});
    ETCachedTable table(m_executorContext, rows, false, false);
    table.Open(ETRelationalExpr::Context());
    // Runs from the last row to the first, so the values are read long after the copy has passed
    // them. The index is signed because the loop ends when it falls below 0.
    for (talvo_int64 row = static_cast<talvo_int64>(values.size()) - 1; row >= 0; --row)
    {
        SCOPED_TRACE(row);
        ASSERT_TRUE(table.Move(ETMoveRequest(ABSOLUTE, row)));
        const TextCell& value = values[static_cast<size_t>(row)];
        EXPECT_EQ(value ? *value : "NULL", Cell(table));
        if (value && (value->size() > 256))
        {
            // Reading from offset 256 must give just the rest: one byte of the 257 and 4744 of the
            // 5000.
            EXPECT_EQ(value->substr(256), Cell(table, 0, 256));
        }
    }
    // The long values came from the cache's copy, not from the result set again.
    EXPECT_EQ(0, rows->m_gotos);
}

TEST_F(CachedTableFixture, ARelationalCacheReadsItsOperandOncePerOpening)
{
    SharedPtr<TextRowsResultSet> rows = Rows(3);
    AutoPtr<DSI::IColumns> columns(new DSI::DSIResultSetColumns(false));
    // AddColumn is called on the concrete class; the cache is then handed the columns as IColumns.
    static_cast<DSI::DSIResultSetColumns&>(*columns).AddColumn(rows->GetSelectColumns()->GetColumn(0));
    // The columns are required, and an empty pointer is refused at construction.
    EXPECT_THROW(ETRelationalCache(AutoPtr<ETRelationalExpr>(new ETTable(rows, false)), AutoPtr<DSI::IColumns>(),
                                   m_executorContext, false),
                 SEInvalidArgumentException);
    ETRelationalCache cache(AutoPtr<ETRelationalExpr>(new ETTable(rows, false)), std::move(columns), m_executorContext, false);
    // Starts from a value no call here returns, so the 0 that follows was really written by
    // GetRowCount.
    talvo_uint64 count = 99;
    EXPECT_TRUE(cache.GetRowCount(count));
    EXPECT_EQ(0u, count);

    // Unlike the cached table, this cache reads its whole operand on opening: three moves for the
    // rows and a fourth that finds the end.
    cache.Open(ETRelationalExpr::Context());
    EXPECT_TRUE(cache.GetRowCount(count));
    EXPECT_EQ(3u, count);
    EXPECT_EQ(4, rows->m_moves);
    EXPECT_EQ(1, rows->m_resets);
    // The first move lands on the first row whatever its direction.
    EXPECT_EQ("r0", MoveTo(cache, PRIOR, 1));
    EXPECT_EQ("r1", MoveTo(cache, NEXT, 1));
    EXPECT_EQ("r2", MoveTo(cache, NEXT, 1));
    EXPECT_EQ("-", MoveTo(cache, NEXT, 1));
    // Reset makes the next move a first move again, which is why ABSOLUTE 2 lands on r0 and not on
    // r2.
    cache.Reset();
    EXPECT_EQ("r0", MoveTo(cache, ABSOLUTE, 2));
    EXPECT_EQ("r1", MoveTo(cache, NEXT, 1));
    EXPECT_EQ(4, rows->m_moves);

    // Close throws the rows away, so the count is 0 again and the next Open has to fill the cache
    // anew.
    cache.Close();
    EXPECT_TRUE(cache.GetRowCount(count));
    EXPECT_EQ(0u, count);
    EXPECT_FALSE(cache.IsOpen());
    cache.Open(ETRelationalExpr::Context());
    // Four moves for each of the two fillings.
    EXPECT_EQ(8, rows->m_moves);
    EXPECT_EQ("r0", MoveTo(cache, NEXT, 1));
    cache.Close();
}

TEST_F(CachedTableFixture, ARelationalCacheReadsLongValuesBackAfterAReopen)
{
    // Values longer than a row keeps are found again by each row's bookmark, written afresh on
    // every filling; the table changes between the two.
    const std::vector<TextRow> before = {{std::string("a"), Text(300, 'a')}, {std::string("b"), Text(600, 'b')}};
    // Row 0 changes from a long text to NULL and row 1 gets a longer text with another seed, so a
    // value left from the first filling would be noticed.
    const std::vector<TextRow> after = {{std::string("c"), TextCell()}, {std::string("d"), Text(700, 'd')}};
    // Runs once with bookmarks of 8 bytes and once with a result set that offers none.
    for (talvo_uint32 bookmarkSize : {8u, 0u})
    {
        SCOPED_TRACE(bookmarkSize);
        SharedPtr<TextRowsResultSet> rows = Rows(before, 32, {SQL_VARCHAR, SQL_LONGVARCHAR});
        rows->m_bookmarkSize = bookmarkSize;
        AutoPtr<DSI::IColumns> columns(new DSI::DSIResultSetColumns(false));
        for (talvo_uint16 c = 0; c < 2; ++c)
        {
            static_cast<DSI::DSIResultSetColumns&>(*columns).AddColumn(rows->GetSelectColumns()->GetColumn(c));
        }
        ETRelationalCache cache(AutoPtr<ETRelationalExpr>(new ETTable(rows, false)), std::move(columns), m_executorContext,
                                false);
        cache.Open(ETRelationalExpr::Context());
        // The later row is read first, so the values are not asked for in the order in which they
        // were stored.
        for (talvo_int64 row : {1, 0})
        {
            // The first move lands on the first row whatever it asks for, so FIRST uses that up
            // and ABSOLUTE can then reach row 1.
            ASSERT_TRUE(cache.Move(ETMoveRequest(FIRST, 0)));
            // For row 0 the left side is already true and no second move is made.
            ASSERT_TRUE((0 == row) || cache.Move(ETMoveRequest(ABSOLUTE, row)));
            EXPECT_EQ(*before[static_cast<size_t>(row)][1], Cell(cache, 1));
        }
        cache.Close();

        // The rows change while the cache is closed, so the next Open must pick up the new ones.
        rows->SetRows(after);
        cache.Open(ETRelationalExpr::Context());
        for (talvo_int64 row : {1, 0})
        {
            ASSERT_TRUE(cache.Move(ETMoveRequest(FIRST, 0)));
            ASSERT_TRUE((0 == row) || cache.Move(ETMoveRequest(ABSOLUTE, row)));
            const TextCell& value = after[static_cast<size_t>(row)][1];
            EXPECT_EQ(value ? *value : "NULL", Cell(cache, 1));
        }
        cache.Close();
    }
}

TEST_F(CachedTableFixture, ARelationalCacheStopsOnCancel)
{
    SharedPtr<TextRowsResultSet> rows = Rows(3);
    AutoPtr<DSI::IColumns> columns(new DSI::DSIResultSetColumns(false));
    static_cast<DSI::DSIResultSetColumns&>(*columns).AddColumn(rows->GetSelectColumns()->GetColumn(0));
    // The cache owns the operand; the raw pointer is kept to see whether it was closed again.
    ETTable* const operand = new ETTable(rows, false);
    ETRelationalCache cache(AutoPtr<ETRelationalExpr>(operand), std::move(columns), m_executorContext, false);

    m_executorContext.SetIsCanceled(true);
    EXPECT_EQ("HY008|4|OperationCanceled", TalvoTest::ErrorPrefix([&] { cache.Open(ETRelationalExpr::Context()); }, 3));
    // The canceled Open has to close the operand it works on and leave the cache closed, or the
    // Open that follows could not succeed.
    EXPECT_FALSE(operand->IsOpen());
    EXPECT_FALSE(cache.IsOpen());

    m_executorContext.SetIsCanceled(false);
    cache.Open(ETRelationalExpr::Context());
    EXPECT_EQ("r0", MoveTo(cache, NEXT, 1));
    m_executorContext.SetIsCanceled(true);
    // The cancel is noticed before the position changes: the next good move gives r1, not r2.
    EXPECT_EQ("HY008|4|OperationCanceled", TalvoTest::ErrorPrefix([&] { cache.Move(ETMoveRequest()); }, 3));
    m_executorContext.SetIsCanceled(false);
    EXPECT_EQ("r1", MoveTo(cache, NEXT, 1));
    cache.Close();
}
}
