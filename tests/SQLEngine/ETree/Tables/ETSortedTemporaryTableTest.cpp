// The sorted temporary table: NULL placement by null collation and direction, ties in input
// order, character cells through the column's collation, the orders of other types, moves and
// retrieval.

#include "SQLEngine/ETree/Tables/ETSortedTemporaryTable.h"
#include "SQLEngine/ETree/Tables/ETTemporaryTableInfo.h"

#include "DSI/Client/DSIResultSetColumn.h"
#include "DSI/Client/DSIResultSetColumns.h"
#include "DSI/Client/ICollator.h"
#include "DSI/Memory/StatementMemoryContext.h"
#include "SQLEngine/DSIExt/EngineTestSupport.h"
#include "Support/PlatformAbstraction/Platform.h"
#include "common/CaseBlindCollation.h"
#include "common/ErrorText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace SortedTemporaryTableTest
{
using namespace Talvo::SQLEngine;
using Talvo::Support::AutoPtr;
using Talvo::Support::SharedPtr;
using Talvo::Support::SqlData;
using Talvo::Support::talvo_wstring;

// A cell: NULL, an integer, or bytes (text or binary).
typedef std::optional<std::string> Bytes;

// Exercises the sorted temporary table against expected row orders, cursor moves and errors. A
// case declares its columns first, then builds one or more tables over them, appends rows as raw
// cell bytes, sorts, and reads the rows back as bytes that small helpers turn into comma-separated
// text. Every table made here shares the fixture's column list, memory context and cancel flag, so
// columns must be in place before a table is built. Tables are locals of the test bodies and are
// therefore gone before the fixture tears down what they refer to.
class ETSortedTemporaryTableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Talvo::Support::Platform::InitializePlatform(false, Talvo::Support::Platform::ODBC_DRIVER);
        // The context is tied to the fixture's statement, and Make hands it to every table, so it
        // has to exist before the first table is built.
        m_memoryContext = Talvo::DSI::StatementMemoryContext::Create(&m_statement);
    }

    void TearDown() override { Talvo::Support::Platform::UninitializePlatform(); }

    // Columns are numbered in call order from 0, and those numbers are what SESortSpec, Append and
    // ReadRow use. The raw collation pointer goes straight into a SharedPtr, so pass a freshly
    // allocated object and neither delete it nor give it to a second column. A null pointer leaves
    // the column with its default collation.
    void AddColumn(talvo_int16 in_sqlType, Talvo::DSI::ICollation* in_collation = nullptr)
    {
        AutoPtr<Talvo::DSI::DSIColumnMetadata> columnMetadata(
            new Talvo::DSI::DSIColumnMetadata(SharedPtr<Talvo::DSI::ICollation>(in_collation)));
        AutoPtr<Talvo::Support::SqlTypeMetadata> type =
            m_statement.m_engineConnection.GetSqlTypeMetadataFactory().CreateNewSqlTypeMetadata(in_sqlType);
        if (type->IsCharacterOrBinaryType())
        {
            // Room for every value the cases write.
            type->SetCharacterLengthUnit(Talvo::Support::CHARACTER_LENGTH_STORED_OCTETS);
            type->SetBinaryLengthUnit(Talvo::Support::BINARY_LENGTH_STORED_OCTETS);
            // Octet length and column size are kept equal. A case that writes more than 64 bytes
            // into one cell has to raise both.
            type->SetOctetLength(64);
            type->SetColumnSize(64);
        }
        m_columns.AddColumn(
            AutoPtr<Talvo::DSI::IColumn>(new Talvo::DSI::DSIResultSetColumn(std::move(type), std::move(columnMetadata))));
    }

    // The caller owns the returned table. The defaults suit most cases: no behaviour provider and
    // a block size of 1 MiB (0x100000). Invalid sort specs or null collations surface here as
    // exceptions from the constructor, before any row is appended.
    AutoPtr<ETSortedTemporaryTable> Make(const std::vector<SESortSpec>& in_specs, talvo_uint32 in_nullCollation,
                                         DSIExtCustomBehaviorProvider* in_provider = nullptr,
                                         talvo_size_t in_blockSize = 0x100000)
    {
        AutoPtr<Talvo::DSI::TemporaryTableInfo> info(
            new ETTemporaryTableInfo(m_statement.m_engineConnection, *m_memoryContext, false, m_columns, nullptr, false));
        // The column info is moved into the table, so the local pointer must not be used after
        // this statement.
        return AutoPtr<ETSortedTemporaryTable>(new ETSortedTemporaryTable(*m_memoryContext, in_specs, std::move(info), nullptr,
                                                                          in_blockSize, 8, m_isCanceled, in_provider, in_nullCollation, false));
    }

    // Builds an empty value from the column's own metadata, so that writing and reading a cell go
    // through a buffer of exactly the type the table was given.
    AutoPtr<SqlData> Value(talvo_uint16 in_column)
    {
        return m_statement.m_engineConnection.GetSqlDataFactory().CreateNewSqlData(*m_columns.GetColumn(in_column)->GetMetadata());
    }

    // Appends one row; each cell holds the value's bytes as the column's type stores them.
    void Append(ETSortedTemporaryTable& io_table, const std::vector<Bytes>& in_cells)
    {
        // The row has to be started first; the WriteData calls below then fill its cells one
        // column at a time.
        io_table.AppendRow();
        for (talvo_uint16 i = 0; i < in_cells.size(); ++i)
        {
            AutoPtr<SqlData> value = Value(i);
            value->SetNull(!in_cells[i].has_value());
            if (in_cells[i].has_value())
            {
                const std::string& bytes = *in_cells[i];
                // Only character and binary values take their length from the cell. Fixed-size
                // types keep the length their type dictates, which the next check relies on.
                if (value->GetMetadata()->IsCharacterOrBinaryType())
                {
                    value->SetLength(static_cast<talvo_uint32>(bytes.size()));
                }
                // Catches a cell built with the wrong width before the copy: a Raw<talvo_int32>
                // for a SQL_BIGINT column has 4 bytes where 8 are needed. A fatal assertion leaves
                // only this helper, so the calling test carries on with a partly written row.
                ASSERT_EQ(value->GetLength(), bytes.size());
                std::memcpy(value->GetBuffer(), bytes.data(), bytes.size());
            }
            io_table.WriteData(i, value.Get(), 0);
        }
    }

    // Every row's cells from the first row on, as written.
    std::vector<std::vector<Bytes>> ReadAll(ETSortedTemporaryTable& io_table)
    {
        std::vector<std::vector<Bytes>> rows;
        // Starts with an absolute move to the first row, so earlier moves do not matter and an
        // empty table gives an empty result. It needs the scrollable mode, because the forward
        // modes refuse DSI_DIR_FIRST; tests of those modes loop on DSI_DIR_NEXT themselves.
        for (bool more = io_table.Move(Talvo::DSI::DSI_DIR_FIRST, 0); more; more = io_table.Move(Talvo::DSI::DSI_DIR_NEXT, 0))
        {
            rows.push_back(ReadRow(io_table));
        }
        return rows;
    }

    // Reads the row the cursor stands on without moving it, so a Move must have succeeded just
    // before.
    std::vector<Bytes> ReadRow(ETSortedTemporaryTable& io_table)
    {
        std::vector<Bytes> row;
        for (talvo_uint16 i = 0; i < m_columns.GetColumnCount(); ++i)
        {
            AutoPtr<SqlData> value = Value(i);
            // Offset 0 with a limit of -1 asks for the whole cell in one call.
            io_table.RetrieveData(i, value.Get(), 0, -1);
            // NULL becomes an empty optional while a zero-length value becomes an empty string, so
            // the two stay distinguishable in comparisons.
            row.push_back(value->IsNull() ? Bytes()
                                          : Bytes(std::string(static_cast<const char*>(value->GetBuffer()), value->GetLength())));
        }
        return row;
    }

    // Declared first and so destroyed last, which keeps the statement alive for the memory context
    // created from its address.
    TalvoTest::EngineTestStatement m_statement;
    SharedPtr<Talvo::DSI::StatementMemoryContext> m_memoryContext;
    Talvo::DSI::DSIResultSetColumns m_columns;
    // Tables watch this flag rather than a copy taken at construction: tests set it after Make and
    // expect the next Sort or Move to notice.
    std::atomic<bool> m_isCanceled{false};
};

// Copies the value's in-memory bytes in native byte order. The template type fixes the cell width,
// so it must match the column: talvo_int32 for SQL_INTEGER, talvo_int64 for SQL_BIGINT, double for
// SQL_DOUBLE.
template <typename T>
Bytes Raw(T in_value)
{
    return Bytes(std::string(reinterpret_cast<const char*>(&in_value), sizeof(T)));
}

// The integer cells of one column, "N" for NULL.
std::string IntegersOf(const std::vector<std::vector<Bytes>>& in_rows, size_t in_column = 0)
{
    std::string text;
    for (const std::vector<Bytes>& row : in_rows)
    {
        talvo_int32 value = 0;
        if (row[in_column].has_value())
        {
            // Copies exactly four bytes, so the chosen column must be a SQL_INTEGER one; the
            // 64-bit column has its own formatter in the test that uses it.
            std::memcpy(&value, row[in_column]->data(), sizeof(value));
        }
        text += (text.empty() ? "" : ",") + (row[in_column].has_value() ? std::to_string(value) : std::string("N"));
    }
    return text;
}

// Cells are joined as raw bytes, which stays readable only for single-byte text. Tests that sort
// on another column still print a VARCHAR column to show which row went where.
std::string TextsOf(const std::vector<std::vector<Bytes>>& in_rows, size_t in_column)
{
    std::string text;
    for (const std::vector<Bytes>& row : in_rows)
    {
        text += (text.empty() ? "" : ",") + row[in_column].value_or("N");
    }
    return text;
}

TEST_F(ETSortedTemporaryTableTest, NullsGoWhereTheNullCollationAndTheDirectionPutThem)
{
    struct Case
    {
        talvo_uint32 nullCollation;
        bool ascending;
        const char* expected;
    };
    // HIGH and LOW rank NULL above or below every value, so reversing the direction moves the
    // NULLs to the other end. START and END pin them to one end whatever the direction: with
    // START, both ascending and descending begin with N,N.
    const Case cases[] = {
        {SQL_NC_HIGH, true, "1,2,3,N,N"},  {SQL_NC_HIGH, false, "N,N,3,2,1"},
        {SQL_NC_LOW, true, "N,N,1,2,3"},   {SQL_NC_LOW, false, "3,2,1,N,N"},
        {SQL_NC_START, true, "N,N,1,2,3"}, {SQL_NC_START, false, "N,N,3,2,1"},
        {SQL_NC_END, true, "1,2,3,N,N"},   {SQL_NC_END, false, "3,2,1,N,N"},
    };
    AddColumn(SQL_INTEGER);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.nullCollation) + (c.ascending ? " ascending" : " descending"));
        AutoPtr<ETSortedTemporaryTable> table = Make({SESortSpec(0, c.ascending)}, c.nullCollation);
        // The NULLs sit between the values and the values are out of order, so no expected result
        // equals the input order 2,N,1,N,3.
        for (const Bytes& cell : {Raw<talvo_int32>(2), Bytes(), Raw<talvo_int32>(1), Bytes(), Raw<talvo_int32>(3)})
        {
            Append(*table, {cell});
        }
        table->Sort();
        EXPECT_EQ(c.expected, IntegersOf(ReadAll(*table)));
    }
}

TEST_F(ETSortedTemporaryTableTest, RefusesOtherNullCollationsAndEmptyKeys)
{
    AddColumn(SQL_INTEGER);
    // The accepted constants are 0, 1, 2 and 4, so 3 is the gap between them and 5 lies just past
    // the last.
    for (talvo_uint32 nullCollation : {3u, 5u})
    {
        // rfind with position 0 can match only at the very start, so a result of 0 means the error
        // begins with this text; the rest of the message is left open.
        EXPECT_EQ(0u, TalvoTest::ErrorOf([&] { Make({SESortSpec(0, true)}, nullCollation); }).rfind("HY000|4|InvalidArgument|", 0));
    }
    // A sort needs at least one key.
    EXPECT_EQ(0u, TalvoTest::ErrorOf([&] { Make({}, SQL_NC_LOW); }).rfind("HY000|4|InvalidArgument|", 0));
    // Only column 0 exists, so a key on column 1 is out of range.
    EXPECT_EQ(0u, TalvoTest::ErrorOf([&] { Make({SESortSpec(1, true)}, SQL_NC_LOW); }).rfind("HY000|4|InvalidArgument|", 0));
}

TEST_F(ETSortedTemporaryTableTest, RowsEqualOnEveryKeyKeepTheirInputOrder)
{
    AddColumn(SQL_INTEGER);
    AddColumn(SQL_VARCHAR);
    AddColumn(SQL_INTEGER);
    struct Case
    {
        std::vector<SESortSpec> specs;
        const char* expected;
    };
    // Descending order reverses the keys but not the ties: the second case gives a,c,e and not
    // e,c,a. In the third, the rows with 0 in the first column order by 6, 5, NULL as d,b,f,
    // because a low NULL comes last when descending; then c and e tie on 7 ahead of a with 5. In
    // the last, NULL puts f first, and a and b tie on 5.
    const Case cases[] = {
        {{SESortSpec(0, true)}, "b,d,f,a,c,e"},
        {{SESortSpec(0, false)}, "a,c,e,b,d,f"},
        {{SESortSpec(0, true), SESortSpec(2, false)}, "d,b,f,c,e,a"},
        {{SESortSpec(2, true)}, "f,a,b,d,c,e"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expected);
        AutoPtr<ETSortedTemporaryTable> table = Make(c.specs, SQL_NC_LOW);
        Append(*table, {Raw<talvo_int32>(1), Bytes("a"), Raw<talvo_int32>(5)});
        Append(*table, {Raw<talvo_int32>(0), Bytes("b"), Raw<talvo_int32>(5)});
        Append(*table, {Raw<talvo_int32>(1), Bytes("c"), Raw<talvo_int32>(7)});
        Append(*table, {Raw<talvo_int32>(0), Bytes("d"), Raw<talvo_int32>(6)});
        Append(*table, {Raw<talvo_int32>(1), Bytes("e"), Raw<talvo_int32>(7)});
        Append(*table, {Raw<talvo_int32>(0), Bytes("f"), Bytes()});
        table->Sort();
        EXPECT_EQ(c.expected, TextsOf(ReadAll(*table), 1));
    }
}

TEST_F(ETSortedTemporaryTableTest, CharacterCellsCompareThroughTheColumnCollation)
{
    AddColumn(SQL_VARCHAR);                          // the default, binary collation
    AddColumn(SQL_WVARCHAR, new TalvoTest::CaseBlindCollation()); // taken over by the column
    const char* const words[] = {"b", "C", "a", "B", "ab"};
    // Each character is one 16-bit unit with its low byte first. The explicit lengths are
    // required, since building from a plain literal would stop at the first zero byte.
    const std::string wide[] = {std::string("b\0", 2), std::string("C\0", 2), std::string("a\0", 2), std::string("B\0", 2),
                                std::string("a\0b\0", 4)};

    // Both tables hold the same rows and differ only in the key column, so any difference in order
    // comes from the collation.
    AutoPtr<ETSortedTemporaryTable> binary = Make({SESortSpec(0, true)}, SQL_NC_LOW);
    AutoPtr<ETSortedTemporaryTable> caseBlind = Make({SESortSpec(1, true)}, SQL_NC_LOW);
    for (size_t i = 0; i < 5; ++i)
    {
        Append(*binary, {Bytes(words[i]), Bytes(wide[i])});
        Append(*caseBlind, {Bytes(words[i]), Bytes(wide[i])});
    }
    binary->Sort();
    caseBlind->Sort();
    // Byte order puts capitals first: B is 0x42 and C is 0x43, while a is 0x61 and b is 0x62. As a
    // proper prefix, a precedes ab.
    EXPECT_EQ("B,C,a,ab,b", TextsOf(ReadAll(*binary), 0));
    EXPECT_EQ("a,ab,b,B,C", TextsOf(ReadAll(*caseBlind), 0)); // b and B tie and keep their order
}

TEST_F(ETSortedTemporaryTableTest, OtherTypesSortByTheirValues)
{
    AddColumn(SQL_DOUBLE);
    AddColumn(SQL_VARBINARY);
    AddColumn(SQL_BIGINT);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    AutoPtr<ETSortedTemporaryTable> byDouble = Make({SESortSpec(0, true)}, SQL_NC_HIGH);
    AutoPtr<ETSortedTemporaryTable> byBinary = Make({SESortSpec(1, true)}, SQL_NC_HIGH);
    AutoPtr<ETSortedTemporaryTable> byBigint = Make({SESortSpec(2, false)}, SQL_NC_HIGH);
    // The BIGINT cells are all different and double as row labels in the checks below. The values
    // of 2 to the power 40 in both signs have zero low 32 bits, so a comparison that dropped the
    // upper half would tie them with 0.
    const std::vector<std::vector<Bytes>> rows = {
        {Raw(nan), Bytes(std::string("\x01\x02", 2)), Raw<talvo_int64>(-5)},
        {Raw(inf), Bytes(std::string("\x01", 1)), Raw<talvo_int64>(1LL << 40)},
        {Raw(-inf), Bytes(std::string("\xff", 1)), Raw<talvo_int64>(0)},
        {Raw(0.5), Bytes(std::string("\x01\x01", 2)), Raw<talvo_int64>(-(1LL << 40))},
        {Raw(nan), Bytes(std::string("", 0)), Raw<talvo_int64>(7)},
    };
    for (const std::vector<Bytes>& row : rows)
    {
        Append(*byDouble, row);
        Append(*byBinary, row);
        Append(*byBigint, row);
    }
    byDouble->Sort();
    byBinary->Sort();
    byBigint->Sort();
    auto bigints = [](const std::vector<std::vector<Bytes>>& in_rows) {
        std::string text;
        for (const std::vector<Bytes>& row : in_rows)
        {
            // No row here has a NULL in this column, so the cell is read without a check.
            talvo_int64 value;
            std::memcpy(&value, row[2]->data(), sizeof(value));
            text += std::to_string(value) + ";";
        }
        return text;
    };
    // NaN after +infinity, the two NaNs tied in input order.
    EXPECT_EQ("0;-1099511627776;1099511627776;-5;7;", bigints(ReadAll(*byDouble)));
    // A proper prefix first; 0xFF after every smaller first byte.
    EXPECT_EQ("7;1099511627776;-1099511627776;-5;0;", bigints(ReadAll(*byBinary)));
    EXPECT_EQ("1099511627776;7;0;-5;-1099511627776;", bigints(ReadAll(*byBigint)));
}

TEST_F(ETSortedTemporaryTableTest, MovesRetrievalAndClosing)
{
    AddColumn(SQL_INTEGER);
    AddColumn(SQL_VARCHAR);
    AutoPtr<ETSortedTemporaryTable> table = Make({SESortSpec(0, true)}, SQL_NC_LOW);
    // Moving on a table without rows reports that there is no row instead of raising an error, and
    // it does not disturb the moves made after the sort.
    EXPECT_FALSE(table->Move(Talvo::DSI::DSI_DIR_NEXT, 0));
    for (talvo_int32 i : {3, 1, 2})
    {
        Append(*table, {Raw(i), Bytes("row" + std::to_string(i))});
    }
    table->Sort();
    talvo_uint64 count = 0;
    EXPECT_TRUE(table->GetRowCount(count));
    EXPECT_EQ(3u, count);

    using namespace Talvo::DSI;
    struct Step
    {
        DSIDirection direction;
        talvo_int64 offset;
        const char* row; // null: no row is current
    };
    // A move that misses leaves the cursor on the nearest end row, from which the next move goes.
    const Step steps[] = {
        {DSI_DIR_NEXT, 0, "row1"},      {DSI_DIR_NEXT, 0, "row2"},      {DSI_DIR_PRIOR, 0, "row1"},
        {DSI_DIR_PRIOR, 0, nullptr},    {DSI_DIR_NEXT, 0, "row2"},      {DSI_DIR_LAST, 0, "row3"},
        {DSI_DIR_NEXT, 0, nullptr},     {DSI_DIR_PRIOR, 0, "row2"},     {DSI_DIR_ABSOLUTE, 2, "row3"},
        {DSI_DIR_ABSOLUTE, -1, nullptr}, {DSI_DIR_RELATIVE, 2, "row3"}, {DSI_DIR_RELATIVE, -2, "row1"},
        {DSI_DIR_RELATIVE, 5, nullptr}, {DSI_DIR_FIRST, 0, "row1"},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(std::to_string(step.direction) + " " + std::to_string(step.offset));
        // A fatal check, because one wrong move would make every later step fail for no reason of
        // its own.
        ASSERT_EQ(nullptr != step.row, table->Move(step.direction, step.offset));
        if (nullptr != step.row)
        {
            EXPECT_EQ(step.row, ReadRow(*table)[1].value());
        }
    }

    // A character cell in pieces.
    AutoPtr<SqlData> piece = Value(1);
    // The last step left row1 current. The result tells whether data remains after this piece:
    // bytes 0 and 1 are returned and two are left, so it is true.
    EXPECT_TRUE(table->RetrieveData(1, piece.Get(), 0, 2));
    EXPECT_EQ("ro", std::string(static_cast<const char*>(piece->GetBuffer()), piece->GetLength()));
    // Continues at byte offset 2. Up to 10 bytes are asked for but only two remain, so the piece
    // is shortened and the result is false.
    EXPECT_FALSE(table->RetrieveData(1, piece.Get(), 2, 10));
    EXPECT_EQ("w1", std::string(static_cast<const char*>(piece->GetBuffer()), piece->GetLength()));

    // Closing drops the rows as well as the position, yet the same table can be filled and sorted
    // again, as the steps below do.
    table->CloseCursor();
    EXPECT_FALSE(table->Move(DSI_DIR_FIRST, 0));
    EXPECT_TRUE(table->GetRowCount(count));
    EXPECT_EQ(0u, count);

    // Filled again: a cancel stops the sort, and the rows are lost.
    for (talvo_int32 i : {3, 1, 2})
    {
        Append(*table, {Raw(i), Bytes("row" + std::to_string(i))});
    }
    m_isCanceled = true;
    EXPECT_EQ("HY008|4|OperationCanceled", TalvoTest::ErrorOf([&] { table->Sort(); }));
    EXPECT_EQ(0u, table->Size());
    EXPECT_FALSE(table->Move(DSI_DIR_FIRST, 0));
    table->CloseCursor();
    // The flag belongs to the fixture and nothing in the table is relied on to clear it; left set,
    // it would cancel the next sort too.
    m_isCanceled = false;
    Append(*table, {Raw<talvo_int32>(9), Bytes("row9")});
    table->Sort();
    ASSERT_TRUE(table->Move(DSI_DIR_FIRST, 0));
    EXPECT_EQ("row9", ReadRow(*table)[1].value());
}

TEST_F(ETSortedTemporaryTableTest, ForwardModesReadEveryRowOrSkipDuplicates)
{
    AddColumn(SQL_INTEGER);
    using namespace Talvo::DSI;
    struct Case
    {
        const char* name;
        std::vector<std::optional<talvo_int32>> rows;
        ETMoveMode mode;
        const char* expected;
    };
    // NULLs count as duplicates of each other, so two of them yield a single N. Sequential mode
    // keeps duplicates and reads 3,1,2,1,NULL back in sorted order, with the high NULL last.
    const Case cases[] = {
        {"distinct, NULLs high", {1, 1, 2, std::nullopt, std::nullopt}, ET_MOVE_DISTINCT, "1,2,N"},
        {"distinct, all equal", {4, 4, 4, 4}, ET_MOVE_DISTINCT, "4"},
        {"distinct, empty", {}, ET_MOVE_DISTINCT, ""},
        {"sequential", {3, 1, 2, 1, std::nullopt}, ET_MOVE_SEQUENTIAL, "1,1,2,3,N"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AutoPtr<ETSortedTemporaryTable> table = Make({SESortSpec(0, true)}, SQL_NC_HIGH);
        for (const std::optional<talvo_int32>& value : c.rows)
        {
            Append(*table, {value ? Raw(*value) : Bytes()});
        }
        table->SetMoveMode(c.mode);
        // In a forward mode, moving before the sort is an error even when the table is empty,
        // unlike the scrollable mode, which just returns false.
        EXPECT_EQ("HY000|3|InvalidOperation|Move", TalvoTest::ErrorPrefix([&] { table->Move(DSI_DIR_NEXT, 0); }, 4));
        table->Sort();
        std::vector<std::vector<Bytes>> rows;
        while (table->Move(DSI_DIR_NEXT, 0))
        {
            rows.push_back(ReadRow(*table));
        }
        EXPECT_EQ(c.expected, IntegersOf(rows));
        // The end is stable: asking again after the last row still returns false.
        EXPECT_FALSE(table->Move(DSI_DIR_NEXT, 0));
        // Forward modes cannot jump back to the first row.
        EXPECT_THROW(table->Move(DSI_DIR_FIRST, 0), SEInvalidArgumentException);
    }
}

// Skipping a run of equal rows for the next distinct one reads the cancel flag at each of them.
TEST_F(ETSortedTemporaryTableTest, ACancelStopsTheSkipOverEqualRows)
{
    AddColumn(SQL_INTEGER);
    AutoPtr<ETSortedTemporaryTable> table = Make({SESortSpec(0, true)}, SQL_NC_HIGH);
    // With 4 current after two distinct moves, the third has to pass two more 4s before it could
    // reach 5, and it is within that run that the cancel must be noticed.
    for (const talvo_int32 value : {1, 4, 4, 4, 5})
    {
        Append(*table, {Raw(value)});
    }
    table->Sort();
    table->SetMoveMode(ET_MOVE_DISTINCT);
    ASSERT_TRUE(table->Move(Talvo::DSI::DSI_DIR_NEXT, 0));
    ASSERT_TRUE(table->Move(Talvo::DSI::DSI_DIR_NEXT, 0));
    EXPECT_EQ("4", IntegersOf({ReadRow(*table)}));
    m_isCanceled = true;
    EXPECT_EQ("HY008|4|OperationCanceled",
              TalvoTest::ErrorOf([&] { table->Move(Talvo::DSI::DSI_DIR_NEXT, 0); }));
}

TEST_F(ETSortedTemporaryTableTest, DistinctRowsAcrossManyBlocksAndModeSwitches)
{
    AddColumn(SQL_INTEGER);
    AddColumn(SQL_VARCHAR);
    // Small blocks: runs of equal keys cross block boundaries.
    AutoPtr<ETSortedTemporaryTable> table = Make({SESortSpec(0, false)}, SQL_NC_LOW, nullptr, 4096);
    std::map<talvo_int32, int> counts;
    for (talvo_int32 i = 0; i < 3000; ++i)
    {
        // 7919 leaves 62 when divided by 97 and shares no factor with it, so every 97 consecutive
        // rows hit each key from 0 to 96 once. Over 3000 rows each key occurs 30 or 31 times,
        // scattered through the input.
        const talvo_int32 key = (i * 7919) % 97;
        ++counts[key];
        Append(*table, {Raw(key), Bytes("v" + std::to_string(i))});
    }
    table->Sort();
    table->SetMoveMode(ET_MOVE_DISTINCT);
    std::string expected;
    // The map iterates in ascending key order, so walking it backwards gives the descending order
    // of the sort: 96 down to 0.
    for (auto entry = counts.rbegin(); entry != counts.rend(); ++entry)
    {
        expected += (expected.empty() ? "" : ",") + std::to_string(entry->first);
    }
    std::vector<std::vector<Bytes>> rows;
    while (table->Move(Talvo::DSI::DSI_DIR_NEXT, 0))
    {
        rows.push_back(ReadRow(*table));
    }
    EXPECT_EQ(expected, IntegersOf(rows));

    // The scrollable mode goes on from where the cursor stands; a forward mode starts again.
    table->SetMoveMode(ET_MOVE_DEFAULT);
    // Offset 2 is the third row, so the move to the next one lands on the fourth, which is kept
    // for comparison after the mode changes.
    ASSERT_TRUE(table->Move(Talvo::DSI::DSI_DIR_ABSOLUTE, 2));
    ASSERT_TRUE(table->Move(Talvo::DSI::DSI_DIR_NEXT, 0));
    const std::vector<Bytes> fourth = ReadRow(*table);
    table->SetMoveMode(ET_MOVE_SEQUENTIAL);
    ASSERT_TRUE(table->Move(Talvo::DSI::DSI_DIR_NEXT, 0));
    // The first row of the descending sort has the largest key, which shows that the forward mode
    // started over instead of continuing from the fourth row.
    EXPECT_EQ("96", IntegersOf({ReadRow(*table)}));
    // Starts at 1 because the first row has already been read above.
    int seen = 1;
    while (table->Move(Talvo::DSI::DSI_DIR_NEXT, 0))
    {
        ++seen;
    }
    EXPECT_EQ(3000, seen);
    table->SetMoveMode(ET_MOVE_DEFAULT);
    ASSERT_TRUE(table->Move(Talvo::DSI::DSI_DIR_ABSOLUTE, 3));
    // Compares the text cell as well as the key. At least 30 rows share the key 96, so only the
    // text proves that this is the same row and that switching modes left the order alone.
    EXPECT_EQ(fourth, ReadRow(*table));
    ASSERT_TRUE(table->Move(Talvo::DSI::DSI_DIR_PRIOR, 0));
    table->CloseCursor();
    table->SetMoveMode(ET_MOVE_DISTINCT);
    // Closing also ends the sorted state, so a forward mode refuses to move until the table is
    // sorted again.
    EXPECT_EQ("HY000|3|InvalidOperation|Move", TalvoTest::ErrorPrefix([&] { table->Move(Talvo::DSI::DSI_DIR_NEXT, 0); }, 4));
}
}
