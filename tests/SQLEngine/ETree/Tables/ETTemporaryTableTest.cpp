// Execution-tree temporary tables: what a description holds for each kind of source, blocks
// copied one at a time with the table's position kept, mapped columns, long values fetched back
// whole through the operand's bookmarks or the long-data cache (and sorted on so), swapping
// under a tight memory limit, and the blocks in order of the row-list table and of its
// swap-backed stand-in.

#include "SQLEngine/ETree/Tables/ETRowCountBlocks.h"
#include "SQLEngine/ETree/Tables/ETSortedTemporaryTable.h"
#include "SQLEngine/ETree/Tables/ETTableInRowlist.h"
#include "SQLEngine/ETree/Tables/ETTableInSwapBlocks.h"
#include "SQLEngine/ETree/Tables/ETTemporaryTable.h"
#include "SQLEngine/ETree/Tables/ETTemporaryTableInfo.h"

#include "SQLEngine/ETree/ETreeTestNodes.h"
#include "SQLEngine/ETree/TextRowsResultSet.h"

#include "DSI/Client/DSIColumnsView.h"
#include "DSI/Core/DSIDriverSingleton.h"
#include "DSI/Memory/StatementMemoryContext.h"
#include "DSI/TemporaryTable/LongDataCacheTable.h"
#include "DSI/TemporaryTable/RowlistIO.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/DSIExt/EngineTestSupport.h"
#include "SQLEngine/ETree/Relational/ETTable.h"
#include "SQLEngine/ETree/Tables/ETMSSwapAssistant.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "common/ErrorText.h"
#include "common/TempDirectory.h"

#include <gtest/gtest.h>

#include <sqlext.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace ETTemporaryTableTests
{
using namespace ETreeTest;
using Talvo::DSI::MemoryManager;
using Talvo::DSI::MemoryManagerSettings;
using Talvo::DSI::TemporaryTableInfo;
using Talvo::Support::AutoPtr;
using Talvo::Support::SharedPtr;

// A text of in_length bytes that differs at every position from its neighbours' texts.
std::string Text(size_t in_length, char in_seed = 'a')
{
    std::string text(in_length, ' ');
    for (size_t i = 0; i < in_length; ++i)
    {
        // The step of 7 visits all 26 letters before repeating, and i / 26 shifts each further run
        // by one: with seed 'a', positions 0, 1 and 2 give 'a', 'h' and 'o', and position 26 gives
        // 'b'. The pattern therefore repeats only after 676 bytes, so a read from a wrong offset
        // shows up as wrong text. Seeds after 'a' run past 'z', which is harmless because the
        // tests compare bytes.
        text[i] = static_cast<char>(in_seed + (i * 7 + i / 26) % 26);
    }
    return text;
}

// The low-memory threshold equals the maximum, so one number sets the whole budget of a test.
MemoryManagerSettings MemoryOf(talvo_uint64 in_limit)
{
    MemoryManagerSettings settings;
    settings.m_maximumMemorySize = in_limit;
    settings.m_lowMemoryThreshold = in_limit;
    return settings;
}

// Shared setup for the table tests: a statement with its memory context, a folder for swap files,
// and a roomy memory manager that a test can replace with a tight one. The helpers build an
// operand, build a table over it and read cells back as text, so the expectations compare plain
// strings.
class ETTemporaryTableTest : public ::testing::Test
{
protected:
    // 1 GiB is far more than these tests store, so only the tests that pass their own manager run
    // short of memory.
    ETTemporaryTableTest() : m_memory(MemoryOf(1ULL << 30)) {}

    // The value types are installed and the swap folder is set before the memory context is
    // created, and so before any test body builds a table.
    void SetUp() override
    {
        InstallValueTypes();
        ::setenv("SWAPFILEPATH", m_folder.Path().c_str(), 1);
        m_memoryContext = DSI::StatementMemoryContext::Create(&m_statement);
    }

    void TearDown() override
    {
        // The flag is a static of the driver singleton. The tests that loop over plain and
        // enciphered swap leave it on after their last pass, so without this reset it would carry
        // over into the next test of the process.
        DSI::DSIDriverSingleton::m_encryptSwapFile = false;
        ::unsetenv("SWAPFILEPATH");
    }

    // A table double of (VARCHAR, LONGVARCHAR) rows, with 8-byte bookmarks or none; character
    // columns take in_octetLength bytes (a long column keeps 256 in the row whatever it says).
    SharedPtr<TextRowsResultSet> Rows(std::vector<TextRow> in_rows, talvo_uint32 in_bookmarkSize,
                                      std::vector<talvo_int16> in_types = {SQL_VARCHAR, SQL_LONGVARCHAR},
                                      talvo_uint64 in_octetLength = 32)
    {
        TalvoTest::TableDescription description;
        description.table = "T";
        // Columns are named c0, c1 and so on by position; the tests address them by number only.
        for (size_t i = 0; i < in_types.size(); ++i)
        {
            description.columns.push_back({"c" + std::to_string(i), in_types[i]});
        }
        SharedPtr<TextRowsResultSet> rows(new TextRowsResultSet(description, std::move(in_rows), in_octetLength));
        // A size of 0 makes the operand one without bookmarks, which is what sends long values to
        // the long-data cache.
        rows->m_bookmarkSize = in_bookmarkSize;
        return rows;
    }

    DSI::IConnection& Connection() { return m_statement.m_engineConnection; }

    // A cell of the table's current row as text; "NULL" for NULL.
    template <typename TableT>
    std::string Cell(TableT& io_table, talvo_uint16 in_column, talvo_int64 in_offset = 0, talvo_int64 in_maxSize = -1)
    {
        DSI::IColumn* column = io_table.GetSelectColumns()->GetColumn(in_column);
        // The value is created from the column's own metadata, so its type matches what the table
        // writes into it. The default in_maxSize of -1 reads everything from in_offset to the end.
        AutoPtr<Support::SqlData> data = Connection().GetSqlDataFactory().CreateNewSqlData(*column->GetMetadata());
        io_table.RetrieveData(in_column, data.Get(), in_offset, in_maxSize);
        if (data->IsNull())
        {
            return "NULL";
        }
        return std::string(static_cast<const char*>(data->GetBuffer()), data->GetLength());
    }

    // A cell read in pieces of in_piece bytes until the table reports no more.
    std::string CellInPieces(DSI::TemporaryTable& io_table, talvo_uint16 in_column, talvo_int64 in_piece)
    {
        DSI::IColumn* column = io_table.GetSelectColumns()->GetColumn(in_column);
        AutoPtr<Support::SqlData> data = Connection().GetSqlDataFactory().CreateNewSqlData(*column->GetMetadata());
        std::string whole;
        bool hasMore = true;
        // The bytes gathered so far are the next offset: a value of 257 bytes in pieces of 100 is
        // read at 0, 100 and 200, the last piece giving 57. The first read happens whatever the
        // value, so an empty value comes back as an empty string and a NULL is noticed at once.
        while (hasMore)
        {
            hasMore = io_table.RetrieveData(in_column, data.Get(), static_cast<talvo_int64>(whole.size()), in_piece);
            if (data->IsNull())
            {
                return "NULL";
            }
            whole.append(static_cast<const char*>(data->GetBuffer()), data->GetLength());
        }
        return whole;
    }

    // A table over in_columns filled from in_operand, stored column i from operand column in_map[i].
    AutoPtr<ETTemporaryTable> Table(DSI::IColumns& in_columns, ETRelationalExpr& in_operand,
                                    const std::vector<talvo_uint16>& in_map, bool in_forceCache,
                                    talvo_uint64 in_blockSize = 4096, MemoryManager* in_memory = nullptr)
    {
        // One manager serves the description, the swap assistant and the table, so a tight limit
        // passed in by a test governs all three. It has to outlive the returned table.
        MemoryManager& memory = (nullptr == in_memory) ? m_memory : *in_memory;
        AutoPtr<TemporaryTableInfo> info(
            new ETTemporaryTableInfo(Connection(), *m_memoryContext, false, in_columns, &in_operand, in_forceCache, memory));
        AutoPtr<ETTemporaryTable> table(new ETTemporaryTable(*m_memoryContext, std::move(info), &in_operand, in_blockSize, 1,
                                                             new ETMSSwapAssistant(memory.ChooseBlockCount(16), memory),
                                                             false, memory));
        // The mapping has to be complete before the first CacheBlock(), which copies by it. It
        // must also agree with in_columns: if the view puts operand column 2 first, in_map has to
        // start with 2.
        for (talvo_uint16 i = 0; i < in_map.size(); ++i)
        {
            table->SetMappedIndex(i, in_map[i]);
        }
        return table;
    }

    // Members are destroyed in reverse order, so the statement, from which the memory context is
    // created, goes last.
    TalvoTest::EngineTestStatement m_statement;
    SharedPtr<DSI::StatementMemoryContext> m_memoryContext;
    TalvoTest::TempDirectory m_folder;
    MemoryManager m_memory;
    std::atomic<bool> m_isCanceled{false};
};

TEST_F(ETTemporaryTableTest, ADescriptionMarksLongColumnsAndPicksWhereLongValuesLive)
{
    // Each source stands for one way to construct the description: the first three use the
    // constructor that takes an operand pointer, null for NO_OPERAND, RESULT passes a result set,
    // and WRITTEN_WHOLE passes neither.
    enum Source
    {
        NO_OPERAND,
        BOOKMARKED_OPERAND,
        UNBOOKMARKED_OPERAND,
        RESULT,
        WRITTEN_WHOLE
    };
    const talvo_uint16 none = TemporaryTableInfo::NO_BOOKMARK_COLUMN;
    struct Case
    {
        const char* name;
        std::vector<talvo_int16> types;
        Source source;
        // Only the constructor with an operand pointer takes this, so it has no effect in the
        // RESULT and WRITTEN_WHOLE rows.
        bool force;
        std::vector<talvo_uint8> lobFlags;
        // The bookmark column comes right after the stored ones, so its number equals their count:
        // 2 for two columns, 3 for three. One is enough however many long columns there are.
        talvo_uint16 bookmarkColumn;
        talvo_uint16 bookmarkSize;
        bool hasCache;
        // Compared with m_hasSourceBookmark, which depends on the constructor used and not on real
        // bookmarks: it is true even for a null operand and for an operand whose bookmark size is
        // 0.
        bool isForOperand;
    };
    // A cache needs a long column first: forcing it on a table without one gives neither cache nor
    // bookmark column. With a long column, the cache appears when it is forced, when the operand
    // has no bookmarks, or when there is no operand to go back to because values are written or
    // come from a result. A null operand gets neither cache nor bookmarks.
    const Case cases[] = {
        {"no long column", {SQL_VARCHAR, SQL_INTEGER}, BOOKMARKED_OPERAND, true, {0, 0}, none, 0, false, true},
        {"the operand's bookmarks", {SQL_VARCHAR, SQL_LONGVARCHAR}, BOOKMARKED_OPERAND, false, {0, 1}, 2, 8, false, true},
        {"two long columns, one bookmark", {SQL_LONGVARBINARY, SQL_INTEGER, SQL_LONGVARCHAR}, BOOKMARKED_OPERAND, false,
         {1, 0, 1}, 3, 8, false, true},
        {"cache forced", {SQL_VARCHAR, SQL_LONGVARCHAR}, BOOKMARKED_OPERAND, true, {0, 1}, 2, 8, true, true},
        {"operand without bookmarks", {SQL_LONGVARCHAR, SQL_LONGVARCHAR}, UNBOOKMARKED_OPERAND, false, {1, 1}, 2, 8, true, true},
        {"no operand", {SQL_VARCHAR, SQL_LONGVARCHAR}, NO_OPERAND, false, {0, 1}, none, 0, false, true},
        {"values written whole", {SQL_VARCHAR, SQL_LONGVARCHAR}, WRITTEN_WHOLE, false, {0, 1}, 2, 8, true, false},
        {"a result", {SQL_VARCHAR, SQL_LONGVARCHAR}, RESULT, false, {0, 1}, 2, 8, true, false},
        {"a result without long columns", {SQL_VARCHAR}, RESULT, false, {0}, none, 0, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SharedPtr<TextRowsResultSet> rows = Rows({}, (UNBOOKMARKED_OPERAND == c.source) ? 0 : 8, c.types);
        // The operand is never opened here: a description is built from column metadata and
        // bookmark size alone, without reading a row.
        ETTable operand(rows, false);
        DSI::IColumns& columns = *rows->GetSelectColumns();
        AutoPtr<ETTemporaryTableInfo> info;
        if (RESULT == c.source)
        {
            info.Attach(new ETTemporaryTableInfo(Connection(), *m_memoryContext, false, columns, *rows, m_memory));
        }
        else if (WRITTEN_WHOLE == c.source)
        {
            info.Attach(
                new ETTemporaryTableInfo(Connection(), *m_memoryContext, false, columns, m_memory));
        }
        else
        {
            info.Attach(new ETTemporaryTableInfo(Connection(), *m_memoryContext, false, columns,
                                                 (NO_OPERAND == c.source) ? nullptr : &operand, c.force, m_memory));
        }
        EXPECT_EQ(c.lobFlags, info->m_lobFlags);
        EXPECT_EQ(c.bookmarkColumn, info->m_bookmarkColumnNumber);
        EXPECT_EQ(c.bookmarkSize, info->m_bookmarkSize);
        // The buffer and the column exist exactly when a bookmark column number was assigned; code
        // that uses one may rely on the other.
        EXPECT_EQ(none != c.bookmarkColumn, !info->m_bookmarkBuffer.IsNull());
        EXPECT_EQ(none != c.bookmarkColumn, !info->m_bookmarkColumn.IsNull());
        if (!info->m_bookmarkColumn.IsNull())
        {
            EXPECT_EQ(SQL_BINARY, info->m_bookmarkColumn->GetMetadata()->GetSqlType());
            EXPECT_EQ(c.bookmarkSize, info->m_bookmarkBuffer->GetLength());
        }
        EXPECT_EQ(c.hasCache, !info->m_longDataCacheTable.IsNull());
        EXPECT_EQ(c.isForOperand, info->m_hasSourceBookmark);
    }
}

TEST_F(ETTemporaryTableTest, EachFillCopiesOneBlockAndKeepsThePosition)
{
    std::vector<TextRow> input;
    for (int i = 0; i < 200; ++i)
    {
        input.push_back({"r" + std::to_string(i), std::string("x")});
    }
    SharedPtr<TextRowsResultSet> rows = Rows(input, 0, {SQL_VARCHAR, SQL_VARCHAR});
    ETTable operand(rows, false);
    operand.Open(ETRelationalExpr::Context());
    AutoPtr<ETTemporaryTable> table = Table(*rows->GetSelectColumns(), operand, {0, 1}, false, 1024);

    // Unpositioned before the fill, unpositioned after it.
    ASSERT_TRUE(table->CacheBlock());
    // The number of rows in a block depends on the row layout, so the test measures it and derives
    // later expectations from it. The two bounds keep the measurement useful: more than one row,
    // so that row 1 lies in the first block, and at most 65, so that 200 rows need at least four
    // fills and the second block is sure to be full.
    const talvo_uint64 perBlock = table->Size();
    ASSERT_LT(1u, perBlock);
    ASSERT_GT(200u / 3, perBlock);
    // The first NEXT after the fill lands on row 0, which shows that filling left the cursor
    // before the first row.
    ASSERT_TRUE(table->Move(DSI::DSI_DIR_NEXT, 1));
    EXPECT_EQ("r0", Cell(*table, 0));

    // Positioned on row 1, still there after the next block came in.
    ASSERT_TRUE(table->Move(DSI::DSI_DIR_NEXT, 1));
    ASSERT_TRUE(table->CacheBlock());
    EXPECT_EQ(2 * perBlock, table->Size());
    EXPECT_EQ(1u, table->GetCurrentRow());
    EXPECT_EQ("r1", Cell(*table, 0));

    // Two blocks were copied above, so the count starts at 2. The expected total is 200 / perBlock
    // rounded up: with 60 rows a block, (200 + 59) / 60 gives 4.
    talvo_uint64 fills = 2;
    while (table->CacheBlock())
    {
        ++fills;
    }
    EXPECT_EQ((200 + perBlock - 1) / perBlock, fills);
    EXPECT_EQ(200u, table->Size());
    EXPECT_EQ("r1", Cell(*table, 0));
    // Each row once, then the end once per fill that met it: the last one unless its block
    // filled exactly, and the one that found nothing.
    EXPECT_EQ((0 == 200 % perBlock) ? 201 : 202, rows->m_moves);

    // The operand has ended: no row, and the cursor stays.
    EXPECT_FALSE(table->CacheBlock());
    EXPECT_EQ(200u, table->Size());
    EXPECT_EQ("r1", Cell(*table, 0));
    // Row numbers start at 0, so 199 is the last row, and reaching it from row 1 crosses every
    // block copied.
    ASSERT_TRUE(table->Move(DSI::DSI_DIR_ABSOLUTE, 199));
    EXPECT_EQ("r199", Cell(*table, 0));
}

TEST_F(ETTemporaryTableTest, ATableOfAnEmptyOperandStaysEmpty)
{
    SharedPtr<TextRowsResultSet> rows = Rows({}, 0, {SQL_VARCHAR});
    ETTable operand(rows, false);
    operand.Open(ETRelationalExpr::Context());
    AutoPtr<ETTemporaryTable> table = Table(*rows->GetSelectColumns(), operand, {0}, false);
    // With no rows the very first fill reports false, so a caller's fill loop ends without adding
    // anything and the table cannot be positioned.
    EXPECT_FALSE(table->CacheBlock());
    EXPECT_EQ(0u, table->Size());
    EXPECT_FALSE(table->Move(DSI::DSI_DIR_NEXT, 1));
}

TEST_F(ETTemporaryTableTest, MappedColumnsComeFromTheirOperandColumns)
{
    SharedPtr<TextRowsResultSet> rows = Rows({{std::string("a0"), std::string("b0"), std::string("c0")},
                                              {std::string("a1"), TextCell(), std::string("c1")}},
                                             0, {SQL_VARCHAR, SQL_VARCHAR, SQL_VARCHAR});
    ETTable operand(rows, false);
    operand.Open(ETRelationalExpr::Context());
    // The view and the map passed to Table() name the same operand columns in the same order.
    // Operand column 0 is left out, so a table that ignored its map would return "a0" instead of
    // "c0".
    DSI::DSIColumnsView stored({2, 1}, *rows->GetSelectColumns());
    AutoPtr<ETTemporaryTable> table = Table(stored, operand, {2, 1}, false);
    // Table() has already mapped stored column 0, and mapping it a second time throws. The first
    // mapping still holds, as the cells read below show.
    EXPECT_ANY_THROW(table->SetMappedIndex(0, 0));
    ASSERT_TRUE(table->CacheBlock());
    ASSERT_TRUE(table->Move(DSI::DSI_DIR_NEXT, 1));
    EXPECT_EQ("c0|b0", Cell(*table, 0) + "|" + Cell(*table, 1));
    ASSERT_TRUE(table->Move(DSI::DSI_DIR_NEXT, 1));
    EXPECT_EQ("c1|NULL", Cell(*table, 0) + "|" + Cell(*table, 1));
}

TEST_F(ETTemporaryTableTest, LongValuesComeBackWhole)
{
    // The lengths sit around the 256 bytes a row keeps of a long value: 255 and 256 fit, 257 is
    // one byte too long, and 5000 and 300 are clearly longer. The empty text and the NULL must
    // stay distinct from each other.
    const std::vector<TextCell> values = {std::string(),  Text(255),        Text(256, 'b'), Text(257, 'c'),
                                          TextCell(),     Text(5000, 'd'),  Text(300, 'e')};
    struct Case
    {
        const char* name;
        talvo_uint32 bookmarkSize;
        bool force;
        bool readsTheOperandAgain;
    };
    const Case cases[] = {
        {"through the operand's bookmarks", 8, false, true},
        {"through the long-data cache, forced", 8, true, false},
        {"through the long-data cache, no bookmarks", 0, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<TextRow> input;
        for (size_t i = 0; i < values.size(); ++i)
        {
            // A short key beside each long value shows that both cells come from the same row.
            input.push_back({std::string("k") + std::to_string(i), values[i]});
        }
        SharedPtr<TextRowsResultSet> rows = Rows(input, c.bookmarkSize);
        ETTable operand(rows, false);
        operand.Open(ETRelationalExpr::Context());
        // The long column first: stored column 0 is operand column 1.
        DSI::DSIColumnsView stored({1, 0}, *rows->GetSelectColumns());
        AutoPtr<ETTemporaryTable> table = Table(stored, operand, {1, 0}, c.force);
        while (table->CacheBlock())
        {
        }
        ASSERT_EQ(values.size(), table->Size());
        // Taken after the table is filled, so that only gotos caused by reading cells are counted.
        const int gotosBefore = rows->m_gotos;
        // Backwards, so that each value is found again by its own bookmark.
        for (talvo_int64 row = static_cast<talvo_int64>(values.size()) - 1; row >= 0; --row)
        {
            SCOPED_TRACE(row);
            ASSERT_TRUE(table->Move(DSI::DSI_DIR_ABSOLUTE, row));
            const std::string expected = values[static_cast<size_t>(row)] ? *values[static_cast<size_t>(row)] : "NULL";
            EXPECT_EQ(expected, Cell(*table, 0));
            EXPECT_EQ(expected, CellInPieces(*table, 0, 100));
            EXPECT_EQ("k" + std::to_string(row), Cell(*table, 1));
            if (expected.size() > 256)
            {
                // The first read starts exactly where the kept prefix ends, and the second
                // straddles that point, with bytes 250 to 255 inside the prefix and the rest
                // beyond it. For the value of 257 bytes they return 1 and 7 bytes.
                EXPECT_EQ(expected.substr(256), Cell(*table, 0, 256));
                EXPECT_EQ(expected.substr(250, 10), Cell(*table, 0, 250, 10));
            }
        }
        // Three values are longer than the prefix a row keeps: only they go back to the operand.
        EXPECT_EQ(c.readsTheOperandAgain, rows->m_gotos > gotosBefore);
    }
}

// Long keys that share the first 256 bytes, all a row keeps of them, sort and come out once as
// the values they are, wherever the whole values are read again; the blocks are small, so that
// the sort merges its runs in several passes.
TEST_F(ETTemporaryTableTest, ASortedTableComparesLongKeysWhole)
{
    enum Source
    {
        OPERAND_BOOKMARKS,
        CACHE_FORCED,
        OPERAND_WITHOUT_BOOKMARKS,
        WRITTEN_WHOLE
    };
    const std::pair<const char*, Source> cases[] = {
        {"through the operand's bookmarks", OPERAND_BOOKMARKS},
        {"through the long-data cache, forced", CACHE_FORCED},
        {"through the long-data cache, no bookmarks", OPERAND_WITHOUT_BOOKMARKS},
        {"values written whole", WRITTEN_WHOLE}};
    // The prefix and a tail of digits in no order, with repeats ("10" before "2"), the prefix
    // alone, a short key and NULL.
    const std::string prefix = Text(256, 'p');
    std::vector<TextRow> input;
    for (int i = 0; i < 60; ++i)
    {
        // 37 and 23 share no factor, so the tails run through all of 0 to 22 in a scattered order,
        // starting 0, 14, 5. Sixty rows over 23 tails give each key two or three times.
        input.push_back({"r" + std::to_string(i), prefix + std::to_string((i * 37) % 23)});
    }
    input.push_back({std::string("prefix"), prefix});
    input.push_back({std::string("short"), std::string("a")});
    input.push_back({std::string("null"), TextCell()});
    std::vector<TextRow> expected = input;
    // Cells compare as optional strings, so NULL sorts before every text. The expected order is
    // NULL, the short key, the bare prefix, then the tails compared as text: 0, 1, 10, 11 and so
    // on up to 19, then 2.
    const auto byKey = [](const TextRow& in_left, const TextRow& in_right) {
        return in_left[1] < in_right[1];
    };
    // A stable sort keeps rows with equal keys in input order. The row ids are compared one by
    // one, so the table's sort has to keep ties in that order too.
    std::stable_sort(expected.begin(), expected.end(), byKey);
    std::string ids;
    std::string distinct;
    for (size_t i = 0; i < expected.size(); ++i)
    {
        ids += *expected[i][0] + " ";
        // After sorting, equal keys are neighbours, so a key counts as new when it differs from
        // the one before. That leaves 26: the 23 tails, the bare prefix, the short key and NULL.
        if ((0 == i) || (expected[i][1] != expected[i - 1][1]))
        {
            distinct += (expected[i][1] ? *expected[i][1] : "NULL") + " ";
        }
    }
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.first);
        SharedPtr<TextRowsResultSet> rows =
            Rows(input, (OPERAND_WITHOUT_BOOKMARKS == c.second) ? 0 : 8);
        ETTable operand(rows, false);
        operand.Open(ETRelationalExpr::Context());
        DSI::IColumns& columns = *rows->GetSelectColumns();
        const bool isWritten = WRITTEN_WHOLE == c.second;
        AutoPtr<TemporaryTableInfo> info(
            isWritten
                ? new ETTemporaryTableInfo(Connection(), *m_memoryContext, false, columns, m_memory)
                : new ETTemporaryTableInfo(Connection(), *m_memoryContext, false, columns, &operand,
                                           CACHE_FORCED == c.second, m_memory));
        // A table written by hand gets no operand, so whole keys can come only from its own
        // long-data cache while it sorts.
        ETSortedTemporaryTable table(*m_memoryContext, {SESortSpec(1, true)}, std::move(info),
                                     isWritten ? nullptr : &operand, 1024, 2, m_isCanceled, nullptr,
                                     SQL_NC_LOW, false, m_memory);
        if (isWritten)
        {
            for (const TextRow& row : input)
            {
                // The row has to exist before its cells are written. Every cell is written, NULLs
                // included, with the null flag set on the value.
                table.AppendRow();
                for (talvo_uint16 column = 0; column < 2; ++column)
                {
                    AutoPtr<Support::SqlData> value =
                        Connection().GetSqlDataFactory().CreateNewSqlData(
                            *columns.GetColumn(column)->GetMetadata());
                    value->SetNull(!row[column]);
                    if (row[column])
                    {
                        // The buffer pointer is taken after the length is set, so it stays right
                        // even if setting the length moves the buffer.
                        value->SetLength(static_cast<talvo_uint32>(row[column]->size()));
                        std::memcpy(value->GetBuffer(), row[column]->data(), row[column]->size());
                    }
                    table.WriteData(column, value.Get(), 0);
                }
            }
        }
        else
        {
            // This table is not built by Table(), so the one-to-one mapping is set here, before
            // the first fill.
            table.SetMappedIndex(0, 0);
            table.SetMappedIndex(1, 1);
            while (table.CacheBlock())
            {
            }
        }
        // Sorting comes after the last row is in, whether the rows were written or copied from the
        // operand.
        table.Sort();
        std::string sortedIds;
        for (bool more = table.Move(DSI::DSI_DIR_FIRST, 0); more;
             more = table.Move(DSI::DSI_DIR_NEXT, 0))
        {
            sortedIds += Cell(table, 0) + " ";
        }
        EXPECT_EQ(ids, sortedIds);
        // The loop above ran off the end, yet the next one begins with NEXT and expects the
        // smallest key. Changing the move mode therefore has to put the cursor back before the
        // first row.
        table.SetMoveMode(ET_MOVE_DISTINCT);
        std::string distinctKeys;
        while (table.Move(DSI::DSI_DIR_NEXT, 0))
        {
            distinctKeys += Cell(table, 1) + " ";
        }
        EXPECT_EQ(distinct, distinctKeys);
    }
}

TEST_F(ETTemporaryTableTest, ATightMemoryLimitSwapsBlocksEncipheredOrNot)
{
    std::vector<TextRow> input;
    for (int i = 0; i < 3000; ++i)
    {
        // The first cell starts with one of 20 seeds and ends with the row number, and the second
        // varies in length from 400 to 402, so a row read from the wrong place or with a wrong
        // length is noticed.
        input.push_back({Text(100, static_cast<char>('a' + i % 20)) + std::to_string(i), Text(400 + i % 3, 'f')});
    }
    for (bool encrypt : {false, true})
    {
        SCOPED_TRACE(encrypt ? "enciphered swap" : "plain swap");
        // Set before the table and its swap assistant are built, so that the whole life of the
        // table falls under one setting.
        DSI::DSIDriverSingleton::m_encryptSwapFile = encrypt;
        // Room for a few blocks of 16 KiB: the rest of 1.5 MiB of rows goes to swap.
        MemoryManager tight(MemoryOf(8 * 16384 + 65536));
        SharedPtr<TextRowsResultSet> rows = Rows(input, 0, {SQL_VARCHAR, SQL_VARCHAR}, 512);
        ETTable operand(rows, false);
        operand.Open(ETRelationalExpr::Context());
        AutoPtr<ETTemporaryTable> table = Table(*rows->GetSelectColumns(), operand, {0, 1}, false, 16384, &tight);
        while (table->CacheBlock())
        {
        }
        ASSERT_EQ(input.size(), table->Size());
        // The order jumps between the end, the start and the middle, so blocks that were swapped
        // out have to be brought back, and neighbours such as 2999 and 2998 are read with other
        // blocks used in between.
        for (talvo_int64 row : {2999, 0, 1500, 17, 2998, 1})
        {
            SCOPED_TRACE(row);
            ASSERT_TRUE(table->Move(DSI::DSI_DIR_ABSOLUTE, row));
            EXPECT_EQ(*input[static_cast<size_t>(row)][0], Cell(*table, 0));
            EXPECT_EQ(*input[static_cast<size_t>(row)][1], Cell(*table, 1));
        }
    }
}

// Adds what the block tables need: a table that stores only the needed operand columns, and a cell
// reader that goes by operand column numbers.
class ETTableInRowlistTest : public ETTemporaryTableTest
{
protected:
    // Over the operand columns whose data is needed.
    AutoPtr<ETTableInRowlist> Rowlist(ETRelationalExpr& in_operand, bool in_forceCache, talvo_uint64 in_blockSize)
    {
        // The stored columns close up: if operand column 0 is not needed, columns 1 and 2 become
        // stored columns 0 and 1. No mapping is set here, and yet the table is read by operand
        // column numbers.
        std::vector<talvo_uint16> needed;
        for (talvo_uint16 column = 0; column < in_operand.GetColumnCount(); ++column)
        {
            if (in_operand.GetDataNeeded(column))
            {
                needed.push_back(column);
            }
        }
        m_stored.reset(new DSI::DSIColumnsView(needed, *in_operand.GetColumns()));
        AutoPtr<TemporaryTableInfo> info(new ETTemporaryTableInfo(Connection(), *m_memoryContext, false, *m_stored,
                                                                  &in_operand, in_forceCache, m_memory));
        return AutoPtr<ETTableInRowlist>(
            new ETTableInRowlist(std::move(info), in_operand, in_blockSize, Support::talvo_wstring(m_folder.Path())));
    }

    // The current row's cell of operand column in_column.
    std::string OperandCell(IBlockTable& io_table, ETRelationalExpr& in_operand, talvo_uint16 in_column,
                            talvo_int64 in_offset = 0)
    {
        // The value is typed from the operand's column, because in_column is an operand number and
        // may differ from the stored position. Taking an IBlockTable lets the same helper read the
        // row list, the swap blocks and the counted blocks.
        AutoPtr<Support::SqlData> data =
            Connection().GetSqlDataFactory().CreateNewSqlData(*in_operand.GetColumn(in_column)->GetMetadata());
        io_table.RetrieveData(in_column, data.Get(), in_offset, -1);
        return data->IsNull() ? "NULL" : std::string(static_cast<const char*>(data->GetBuffer()), data->GetLength());
    }

    // Owned by the fixture so that the view outlives the helper that creates it. Each new table
    // replaces it, so the previous table has to be gone by then, as it is when declared inside the
    // loop body.
    std::unique_ptr<DSI::DSIColumnsView> m_stored;
};

TEST_F(ETTableInRowlistTest, BlocksAreCopiedInOrderOnDemand)
{
    std::vector<TextRow> input;
    for (int i = 0; i < 50; ++i)
    {
        // Lengths go from 0 to 980 in steps of 20, so rows 0 to 12 fit in the 256 bytes a row
        // keeps and rows 13 to 49 have to be fetched back.
        input.push_back({"r" + std::to_string(i), Text(static_cast<size_t>(i * 20), 'g')});
    }
    for (talvo_uint32 bookmarkSize : {8u, 0u})
    {
        SCOPED_TRACE(bookmarkSize);
        SharedPtr<TextRowsResultSet> rows = Rows(input, bookmarkSize);
        ETTable operand(rows, false);
        AutoPtr<ETTableInRowlist> table = Rowlist(operand, false, 4096);
        // The test does not open the operand itself: opening the table has to do it, and the same
        // holds when the table is closed and opened again below.
        table->Open();
        // Blocks are copied strictly in order, so asking for block 1 before block 0 has been
        // copied is a logic error and not an empty result.
        EXPECT_EQ("HY000|4|LogicError", TalvoTest::ErrorPrefix([&] { table->CacheBlock(1); }, 3));

        talvo_uint64 seen = 0;
        talvo_uint64 block = 0;
        // MoveToBlock() returns the number of rows in the block, copying it first if needed, and
        // -1 past the end. When the loop stops, block is the number of blocks copied, which the
        // checks below rely on.
        for (talvo_int64 count = table->MoveToBlock(0); count > 0; count = table->MoveToBlock(++block))
        {
            for (talvo_int64 i = 0; i < count; ++i)
            {
                SCOPED_TRACE(seen);
                // Stepping through the block as a block join does.
                table->GetReader().SetCurrentRow(static_cast<talvo_uint64>(i));
                // Cell() looks up stored columns, which works here because every operand column is
                // needed and the two numberings coincide.
                EXPECT_EQ(*input[seen][0], Cell(*table, 0));
                EXPECT_EQ(*input[seen][1], Cell(*table, 1));
                ++seen;
            }
        }
        EXPECT_EQ(input.size(), seen);
        EXPECT_LT(1u, block);
        // The operand has ended: no block, and the count stays.
        EXPECT_FALSE(table->CacheBlock(block));
        EXPECT_EQ(-1, table->MoveToBlock(block));
        // Asking again for the block just past the end is allowed and gives -1; going one further
        // skips a block and is an error, even though the operand has ended.
        EXPECT_EQ("HY000|4|LogicError", TalvoTest::ErrorPrefix([&] { table->CacheBlock(block + 1); }, 3));
        // A block copied before is read again from the row list.
        const int moves = rows->m_moves;
        EXPECT_LT(0, table->MoveToBlock(0));
        EXPECT_EQ(*input[0][0], Cell(*table, 0));
        EXPECT_EQ(moves, rows->m_moves);

        // Closed and opened again, it copies from the first row.
        table->Close();
        table->Open();
        EXPECT_LT(0, table->MoveToBlock(0));
        EXPECT_EQ(*input[0][0], Cell(*table, 0));
        table->Close();
    }
}

TEST_F(ETTableInRowlistTest, LongValuesComeBackAndEncipheredSwapRefusesTheRowList)
{
    // Operand column 0 is not needed: the table stores columns 1 and 2 and is read by their numbers.
    const std::vector<TextRow> input = {{std::string("x"), Text(700, 'h'), std::string("a")},
                                        {std::string("y"), TextCell(), std::string("b")},
                                        {std::string("z"), Text(256, 'i'), TextCell()}};
    for (talvo_uint32 bookmarkSize : {8u, 0u})
    {
        SCOPED_TRACE(bookmarkSize);
        SharedPtr<TextRowsResultSet> rows = Rows(input, bookmarkSize, {SQL_VARCHAR, SQL_LONGVARCHAR, SQL_VARCHAR});
        // Set before Rowlist() runs, because that is where the needed columns are collected.
        rows->SetDataNeeded(0, false);
        ETTable operand(rows, false);
        AutoPtr<ETTableInRowlist> table = Rowlist(operand, false, 65536);
        table->Open();
        // The block of 64 KiB holds all three rows, and moving to it puts the reader on row 0, so
        // the cells below are read without SetCurrentRow().
        ASSERT_EQ(3, table->MoveToBlock(0));
        EXPECT_EQ(*input[0][1], OperandCell(*table, operand, 1));
        // Offset 300 lies beyond the 256 bytes kept in the row, so all 400 remaining bytes come
        // from the whole value.
        EXPECT_EQ(input[0][1]->substr(300), OperandCell(*table, operand, 1, 300));
        EXPECT_EQ("a", OperandCell(*table, operand, 2));
        // A column that is not stored cannot be read.
        EXPECT_ANY_THROW(OperandCell(*table, operand, 0));
        table->GetReader().SetCurrentRow(1);
        EXPECT_EQ("NULL", OperandCell(*table, operand, 1));
        EXPECT_EQ("b", OperandCell(*table, operand, 2));
        table->GetReader().SetCurrentRow(2);
        EXPECT_EQ(*input[2][1], OperandCell(*table, operand, 1));
        EXPECT_EQ("NULL", OperandCell(*table, operand, 2));
        table->Close();
    }
    SharedPtr<TextRowsResultSet> rows = Rows(input, 8, {SQL_VARCHAR, SQL_LONGVARCHAR, SQL_VARCHAR});
    ETTable operand(rows, false);
    DSI::DSIDriverSingleton::m_encryptSwapFile = true;
    // The refusal comes while the table is being constructed, before Open(), so a caller learns at
    // once that it has to use another table when swap is enciphered.
    EXPECT_EQ("HY000|3|SwapEncryptionError", TalvoTest::ErrorPrefix([&] { Rowlist(operand, false, 65536); }, 3));
}

TEST_F(ETTableInRowlistTest, SwapBlocksAreCopiedInOrderOnDemandEncipheredOrNot)
{
    // Operand column 0 is not needed; long values in column 1 longer than a row keeps.
    std::vector<TextRow> input;
    for (int i = 0; i < 400; ++i)
    {
        // Every ninth row has a long value, 45 in all, of 300 to 696 bytes, so each one exceeds
        // the kept prefix. The last column is at most 43 bytes and fits its 64.
        input.push_back({std::string("x"), (0 == i % 9) ? TextCell(Text(300 + i, 'h')) : TextCell(),
                         "r" + std::to_string(i) + Text(static_cast<size_t>(i % 40), 'g')});
    }
    for (bool encrypt : {false, true})
    {
        SCOPED_TRACE(encrypt ? "enciphered swap" : "plain swap");
        DSI::DSIDriverSingleton::m_encryptSwapFile = encrypt;
        // Room for a few blocks of 4 KiB: most go to swap.
        MemoryManager tight(MemoryOf(12 * 4096 + 65536));
        SharedPtr<TextRowsResultSet> rows = Rows(input, 8, {SQL_VARCHAR, SQL_LONGVARCHAR, SQL_VARCHAR}, 64);
        rows->SetDataNeeded(0, false);
        ETTable operand(rows, false);
        // The view has to list the same columns the operand reports as needed, here 1 and 2, since
        // Rowlist() is not used to work them out.
        m_stored.reset(new DSI::DSIColumnsView({1, 2}, *operand.GetColumns()));
        AutoPtr<TemporaryTableInfo> info(
            new ETTemporaryTableInfo(Connection(), *m_memoryContext, false, *m_stored, &operand, true, tight));
        ETTableInSwapBlocks table(*m_memoryContext, std::move(info), operand, 4096, tight);
        table.Open();
        EXPECT_EQ("HY000|4|LogicError", TalvoTest::ErrorPrefix([&] { table.MoveToBlock(1); }, 3));

        size_t seen = 0;
        talvo_uint64 block = 0;
        for (talvo_int64 count = table.MoveToBlock(0); count > 0; count = table.MoveToBlock(++block))
        {
            for (talvo_int64 i = 0; i < count; ++i)
            {
                SCOPED_TRACE(seen);
                // Rows are addressed within the current block, starting at 0 for each block, while
                // seen counts through the whole input.
                table.MoveToRowOfBlock(static_cast<talvo_uint64>(i));
                EXPECT_EQ(input[seen][1].value_or("NULL"), OperandCell(table, operand, 1));
                EXPECT_EQ(*input[seen][2], OperandCell(table, operand, 2));
                ++seen;
            }
        }
        EXPECT_EQ(input.size(), seen);
        EXPECT_LT(3u, block);
        // The operand has ended: no block, and the count stays.
        EXPECT_EQ(-1, table.MoveToBlock(block));
        EXPECT_EQ("HY000|4|LogicError", TalvoTest::ErrorPrefix([&] { table.MoveToBlock(block + 1); }, 3));
        EXPECT_ANY_THROW(OperandCell(table, operand, 0));
        // A block copied before is read again from the table, its rows in the same places.
        const int moves = rows->m_moves;
        // Block 0 is visited in between to learn its row count, which is also the input index of
        // the first row of block 1. If both held 20 rows, the last row of block 1 would be input
        // row 20 + 20 - 1 = 39.
        const talvo_int64 second = table.MoveToBlock(1);
        ASSERT_LT(0, second);
        const size_t firstOfSecond = static_cast<size_t>(table.MoveToBlock(0));
        ASSERT_EQ(second, table.MoveToBlock(1));
        table.MoveToRowOfBlock(static_cast<talvo_uint64>(second - 1));
        EXPECT_EQ(*input[firstOfSecond + static_cast<size_t>(second) - 1][2], OperandCell(table, operand, 2));
        // None of these returns to earlier blocks may move the operand, which has already been
        // read to its end.
        EXPECT_EQ(moves, rows->m_moves);

        // Closed and opened again, it copies from the first row.
        table.Close();
        table.Open();
        ASSERT_LT(0, table.MoveToBlock(0));
        table.MoveToRowOfBlock(0);
        EXPECT_EQ(*input[0][2], OperandCell(table, operand, 2));
        table.Close();
    }
}

TEST_F(ETTableInRowlistTest, ASideWithoutColumnsCountsItsRowsInBlocks)
{
    // 7 rows, 3 a block: 3, 3, 1, then the end; a block counted before keeps its count, and the
    // operand is not moved again for it.
    SharedPtr<TextRowsResultSet> rows = Rows(std::vector<TextRow>(7, TextRow{std::string("x")}), 8, {SQL_VARCHAR});
    ETTable operand(rows, false);
    ETRowCountBlocks table(operand, 3);
    table.Open();
    EXPECT_EQ("HY000|4|LogicError", TalvoTest::ErrorPrefix([&] { table.MoveToBlock(1); }, 3));
    // The last block holds what is left, and the end is reported as -1, so a short block is not
    // taken for the end.
    const talvo_int64 expected[] = {3, 3, 1, -1};
    for (talvo_uint64 block = 0; block < 4; ++block)
    {
        SCOPED_TRACE(block);
        EXPECT_EQ(expected[block], table.MoveToBlock(block));
    }
    const int moves = rows->m_moves;
    EXPECT_EQ(3, table.MoveToBlock(1));
    EXPECT_EQ(moves, rows->m_moves);
    table.MoveToRowOfBlock(2);
    // The table is on an existing row, yet no cell can be read, because only row counts are kept.
    EXPECT_ANY_THROW(OperandCell(table, operand, 0));
    // Closed and opened again, it counts from the first row.
    table.Close();
    table.Open();
    EXPECT_EQ(3, table.MoveToBlock(0));
    table.Close();

    // With an empty operand the first block is already past the end and gives -1, not a block of 0
    // rows.
    ETTable none(Rows(std::vector<TextRow>(), 8, {SQL_VARCHAR}), false);
    ETRowCountBlocks nothing(none, 3);
    nothing.Open();
    EXPECT_EQ(-1, nothing.MoveToBlock(0));
    nothing.Close();
}
}
