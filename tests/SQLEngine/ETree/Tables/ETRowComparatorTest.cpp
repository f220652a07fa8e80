// Cell comparators, key sets and row comparators: the order of every SQL type in both
// directions under each null collation, NaN, binary prefixes, collations, several keys, the
// three data modes, bookmark keys, the provider's own comparators and the refusals.

#include "SQLEngine/ETree/Tables/ETRowComparator.h"

#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/Client/DSIResultSetColumn.h"
#include "DSI/Client/DSIResultSetColumns.h"
#include "DSI/TemporaryTable/RowBlock.h"
#include "DSI/TemporaryTable/RowBlockProperties.h"
#include "DSI/TemporaryTable/RowProperties.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/DSIExt/DSIExtCellComparatorFactory.h"
#include "SQLEngine/DSIExt/DSIExtCustomBehaviorProvider.h"
#include "SQLEngine/DSIExt/IBookmarkComparator.h"
#include "SQLEngine/ETree/Tables/ETCharCellComparator.h"
#include "SQLEngine/ETree/Tables/Indexes/ETIndexComparator.h"
#include "SQLEngine/ETree/Tables/Indexes/ETTrimCharCellComparator.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWDayHourInterval.h"
#include "Support/TypedDataWrapper/TDWDayMinuteInterval.h"
#include "Support/TypedDataWrapper/TDWDaySecondInterval.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "Support/TypedDataWrapper/TDWGuid.h"
#include "Support/TypedDataWrapper/TDWHourMinuteInterval.h"
#include "Support/TypedDataWrapper/TDWHourSecondInterval.h"
#include "Support/TypedDataWrapper/TDWMinuteSecondInterval.h"
#include "Support/TypedDataWrapper/TDWSecondInterval.h"
#include "Support/TypedDataWrapper/TDWSingleFieldInterval.h"
#include "Support/TypedDataWrapper/TDWTime.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"
#include "Support/TypedDataWrapper/TDWYearMonthInterval.h"
#include "common/CaseBlindCollation.h"
#include "common/ErrorText.h"

#include <gtest/gtest.h>

#include <sqlext.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
using namespace Talvo::SQLEngine;
using Talvo::DSI::RowBlock;
using Talvo::Support::AutoPtr;
using Talvo::Support::SharedPtr;
using Talvo::Support::SqlData;
using Talvo::Support::SqlTypeMetadata;

// A cell: NULL or the bytes the column's type stores.
typedef std::optional<std::string> Cell;

// Copies the bytes out, because a cell is only 4-aligned and reading an 8-byte value through a
// cast pointer could be misaligned. T has to be trivially copyable.
template <typename T>
T Read(const void* in_cell)
{
    T value;
    std::memcpy(&value, in_cell, sizeof(T));
    return value;
}

// Gives the bytes of the value just as they lie in memory, which is how the tests fill cells of
// fixed-size types.
template <typename T>
std::string Raw(const T& in_value)
{
    return std::string(reinterpret_cast<const char*>(&in_value), sizeof(T));
}

// Puts a zero byte after each character, which is UTF-16 little-endian for ASCII input only: "ab"
// becomes 61 00 62 00. This must agree with the wide encoding given to the metadata factory.
std::string Utf16(const char* in_ascii)
{
    std::string bytes;
    for (const char* c = in_ascii; *c; ++c)
    {
        bytes += *c;
        bytes += '\0';
    }
    return bytes;
}

// One column of one type; rows are written into an uncompressed block, whose cells lie only
// 4-aligned, as the swap managers hold them.
class ETRowComparatorTest : public ::testing::Test
{
protected:
    // The factory is given the address of m_utilities, which is declared before it and is
    // therefore already constructed.
    ETRowComparatorTest() : m_metadataFactory(&m_utilities, Talvo::Support::ENC_UTF8, Talvo::Support::ENC_UTF16_LE) {}

    void AddColumn(talvo_int16 in_sqlType, bool in_isUnsigned = false, Talvo::DSI::ICollation* in_collation = nullptr)
    {
        AutoPtr<SqlTypeMetadata> type = m_metadataFactory.CreateNewSqlTypeMetadata(in_sqlType, in_isUnsigned);
        // Only short character and binary types get a length here; the long types are left as the
        // factory made them.
        if (type->IsCharacterOrBinaryType() && !type->IsLOBType())
        {
            type->SetCharacterLengthUnit(Talvo::Support::CHARACTER_LENGTH_STORED_OCTETS);
            type->SetBinaryLengthUnit(Talvo::Support::BINARY_LENGTH_STORED_OCTETS);
            // Caps a cell at 64 stored bytes, so test values for these columns have to stay within
            // that.
            type->SetOctetLength(64);
        }
        AutoPtr<Talvo::DSI::DSIColumnMetadata> columnMetadata(
            new Talvo::DSI::DSIColumnMetadata(SharedPtr<Talvo::DSI::ICollation>(in_collation)));
        // Type and column metadata are moved into the column, so neither local may be used after
        // this line.
        m_columns->AddColumn(new Talvo::DSI::DSIResultSetColumn(std::move(type), std::move(columnMetadata)));
    }

    // The block holding in_rows (row numbers from 0), each a cell per column.
    RowBlock& Write(const std::vector<std::vector<Cell>>& in_rows)
    {
        // Each call builds a new block over the columns as they are now. References and cell
        // pointers from an earlier call end here.
        m_properties.reset(new Talvo::DSI::RowBlockProperties(m_columns.get(), nullptr, 256, 65536, false));
        m_block.reset(new RowBlock(*m_properties));
        // The block is filled between PrepareWrite and PrepareRead, and callers get it ready for
        // reading.
        m_block->PrepareWrite();
        for (const std::vector<Cell>& row : in_rows)
        {
            // All rows have to fit into the one block of 65536 bytes, as there is no second one to
            // go on with.
            EXPECT_TRUE(m_block->AppendRow());
            for (talvo_uint16 c = 0; c < row.size(); ++c)
            {
                // A missing value becomes a null pointer, while an empty string keeps a non-null
                // pointer with length 0. That is what keeps NULL and the empty value apart.
                m_block->WriteData(c, row[c] ? row[c]->data() : nullptr, row[c] ? static_cast<talvo_uint32>(row[c]->size()) : 0);
            }
        }
        m_block->PrepareRead();
        return *m_block;
    }

    // Borrows metadata and collation from the column, so a key set must not be used after
    // m_columns has been replaced.
    ETColumnKeyInfo Key(talvo_uint16 in_column, bool in_isAscending)
    {
        const Talvo::DSI::IColumn& column = *m_columns->GetColumn(in_column);
        return ETColumnKeyInfo{in_column, column.GetMetadata(), column.GetCollation(), in_isAscending};
    }

    // Row numbers 0 .. n - 1 sorted by the key set over the block.
    static std::vector<talvo_uint64> Sorted(const ETKeySet& in_keySet, RowBlock& in_block)
    {
        std::vector<talvo_uint64> rows(in_block.GetNumRows());
        for (talvo_uint64 i = 0; i < rows.size(); ++i)
        {
            // Starting in ascending order makes the stable sort leave equal rows by row number,
            // which the expected orders count on.
            rows[i] = i;
        }
        ETRowComparator comparator(in_keySet);
        // One block serves both sides, so left and right row numbers refer to the same rows.
        comparator.SetData(&in_block);
        // The algorithm takes the comparator by value, so a copy must carry the key set and the
        // block along.
        std::stable_sort(rows.begin(), rows.end(), comparator);
        return rows;
    }

    // The same through key cells read once per row and compared three ways; equal rows by row
    // number. The three-way answer must agree with AreEqual.
    static std::vector<talvo_uint64> SortedByKeyCells(const ETKeySet& in_keySet, RowBlock& in_block)
    {
        ETRowComparator comparator(in_keySet);
        comparator.SetData(&in_block);
        const size_t keys = comparator.GetKeyCount();
        // One flat array with the cells of row i starting at i * keys: with two keys, row 3 has
        // entries 6 and 7.
        std::vector<ETKeyCell> cells(in_block.GetNumRows() * keys);
        std::vector<talvo_uint64> rows(in_block.GetNumRows());
        for (talvo_uint64 i = 0; i < rows.size(); ++i)
        {
            comparator.GetKeyCells(in_block, i, &cells[i * keys]);
            rows[i] = i;
        }
        // std::sort is not stable, so the lambda breaks ties by row number itself; otherwise the
        // result could not be compared with that of Sorted.
        std::sort(rows.begin(), rows.end(), [&](talvo_uint64 in_left, talvo_uint64 in_right) {
            const int order = comparator.CompareKeyCells(&cells[in_left * keys], &cells[in_right * keys]);
            // Checked on every pair the sort happens to compare: a three-way answer of 0 has to
            // mean the same as AreEqual.
            EXPECT_EQ(comparator.AreEqual(in_left, in_right), 0 == order) << in_left << " and " << in_right;
            // Swapping the operands must swap the sign, or the order would depend on which side a
            // row stands.
            EXPECT_EQ(order < 0, comparator.CompareKeyCells(&cells[in_right * keys], &cells[in_left * keys]) > 0);
            return (order < 0) || ((0 == order) && (in_left < in_right));
        });
        return rows;
    }

    // Takes the route of index columns, which choose their comparator apart from the key sets, so
    // the tests can hold both to the same order.
    AutoPtr<ICellComparator> IndexComparator(talvo_uint16 in_column, DSIExtCustomBehaviorProvider* in_provider = nullptr)
    {
        const Talvo::DSI::IColumn& column = *m_columns->GetColumn(in_column);
        return ETIndexComparator::CreateCellComparator(*column.GetMetadata(), *column.GetColumnMetadata(), in_provider);
    }

    // The pointer leads into m_block and is good only until the next Write.
    const void* CellOf(talvo_uint32& out_length, talvo_uint16 in_column, talvo_uint64 in_row)
    {
        return m_block->GetCellBuffer(out_length, in_column, in_row);
    }

    Talvo::Support::SqlDataTypeUtilities m_utilities;
    Talvo::Support::SqlTypeMetadataFactory m_metadataFactory;
    // Held by pointer so that a test can start over with an empty set of columns for each type.
    std::unique_ptr<Talvo::DSI::DSIResultSetColumns> m_columns{new Talvo::DSI::DSIResultSetColumns()};
    std::unique_ptr<Talvo::DSI::RowBlockProperties> m_properties;
    // Declared after the properties, so the block is destroyed first.
    std::unique_ptr<RowBlock> m_block;
};

struct TypeCase
{
    const char* name;
    talvo_int16 sqlType;
    // Signed and unsigned columns share one SQL type code, so the code alone does not settle the
    // order.
    bool isUnsigned;
    // The stored bytes of two cells, of which this one must order before the next.
    std::string low;
    std::string high;
};

// Pairs whose bytes, read as unsigned bytes in order, would often give the wrong answer: the
// order must come from the type.
std::vector<TypeCase> TypeCases()
{
    using namespace Talvo::Support;
    // On a little-endian machine the INTEGER -1 is FF FF FF FF and 1 is 01 00 00 00, so comparing
    // bytes would put 1 first. The flag of the intervals is the sign: 7 days negative come before
    // 1 day negative, and 2:00 negative before 1:30 negative. The VARBINARY pair differs only by a
    // trailing zero byte, so its strings are built with explicit lengths.
    return {
        {"CHAR", SQL_CHAR, false, "apple", "banana"},
        {"VARCHAR", SQL_VARCHAR, false, "Zebra", "apple"},
        {"LONGVARCHAR", SQL_LONGVARCHAR, false, "ab", "abc"},
        {"WCHAR", SQL_WCHAR, false, Utf16("a"), Utf16("b")},
        {"WVARCHAR", SQL_WVARCHAR, false, Utf16("ab"), Utf16("b")},
        {"WLONGVARCHAR", SQL_WLONGVARCHAR, false, Utf16("x"), Utf16("xy")},
        {"NUMERIC", SQL_NUMERIC, false, Raw(TDWExactNumericType(-12LL)), Raw(TDWExactNumericType(3LL))},
        {"DECIMAL", SQL_DECIMAL, false, Raw(TDWExactNumericType(255LL)), Raw(TDWExactNumericType(256LL))},
        {"INTEGER", SQL_INTEGER, false, Raw<talvo_int32>(-1), Raw<talvo_int32>(1)},
        {"INTEGER UNSIGNED", SQL_INTEGER, true, Raw<talvo_uint32>(1), Raw<talvo_uint32>(0xFFFFFFFFu)},
        {"SMALLINT", SQL_SMALLINT, false, Raw<talvo_int16>(-300), Raw<talvo_int16>(2)},
        {"SMALLINT UNSIGNED", SQL_SMALLINT, true, Raw<talvo_uint16>(2), Raw<talvo_uint16>(0xFFFF)},
        {"TINYINT", SQL_TINYINT, false, Raw<talvo_int8>(-1), Raw<talvo_int8>(1)},
        {"TINYINT UNSIGNED", SQL_TINYINT, true, Raw<talvo_uint8>(1), Raw<talvo_uint8>(0xFF)},
        {"BIGINT", SQL_BIGINT, false, Raw<talvo_int64>(-(1LL << 40)), Raw<talvo_int64>(256)},
        {"BIGINT UNSIGNED", SQL_BIGINT, true, Raw<talvo_uint64>(256), Raw<talvo_uint64>(~0ULL)},
        {"BIT", SQL_BIT, false, Raw<talvo_uint8>(0), Raw<talvo_uint8>(1)},
        {"FLOAT", SQL_FLOAT, false, Raw(-2.5), Raw(1e300)},
        {"DOUBLE", SQL_DOUBLE, false, Raw(-1e300), Raw(-0.5)},
        {"REAL", SQL_REAL, false, Raw(-1.5f), Raw(2.0f)},
        {"DATE", SQL_DATE, false, Raw(TDWDate(1999, 12, 31)), Raw(TDWDate(2000, 1, 1))},
        {"TYPE_DATE", SQL_TYPE_DATE, false, Raw(TDWDate(-44, 3, 15)), Raw(TDWDate(1, 1, 1))},
        {"TIME", SQL_TIME, false, Raw(TDWTime(9, 59, 59, 0)), Raw(TDWTime(10, 0, 0, 0))},
        {"TYPE_TIME", SQL_TYPE_TIME, false, Raw(TDWTime(0, 0, 0, 900)), Raw(TDWTime(0, 0, 1, 0))},
        {"TIMESTAMP", SQL_TIMESTAMP, false, Raw(TDWTimestamp(2000, 1, 1, 0, 0, 0, 500)),
         Raw(TDWTimestamp(2000, 1, 1, 0, 0, 1, 0))},
        {"TYPE_TIMESTAMP", SQL_TYPE_TIMESTAMP, false, Raw(TDWTimestamp(1999, 12, 31, 23, 59, 59, 0)),
         Raw(TDWTimestamp(2000, 1, 1, 0, 0, 0, 0))},
        {"INTERVAL_YEAR", SQL_INTERVAL_YEAR, false, Raw(TDWSingleFieldInterval(5, true)), Raw(TDWSingleFieldInterval(3, false))},
        {"INTERVAL_MONTH", SQL_INTERVAL_MONTH, false, Raw(TDWSingleFieldInterval(3, false)),
         Raw(TDWSingleFieldInterval(256, false))},
        {"INTERVAL_DAY", SQL_INTERVAL_DAY, false, Raw(TDWSingleFieldInterval(7, true)), Raw(TDWSingleFieldInterval(1, true))},
        {"INTERVAL_HOUR", SQL_INTERVAL_HOUR, false, Raw(TDWSingleFieldInterval(1, true)), Raw(TDWSingleFieldInterval(0, false))},
        {"INTERVAL_MINUTE", SQL_INTERVAL_MINUTE, false, Raw(TDWSingleFieldInterval(59, false)),
         Raw(TDWSingleFieldInterval(60, false))},
        {"INTERVAL_SECOND", SQL_INTERVAL_SECOND, false, Raw(TDWSecondInterval(1u, 0u, true)), Raw(TDWSecondInterval(0u, 5u, false))},
        {"INTERVAL_YEAR_TO_MONTH", SQL_INTERVAL_YEAR_TO_MONTH, false, Raw(TDWYearMonthInterval(1, 11, false)),
         Raw(TDWYearMonthInterval(2, 0, false))},
        {"INTERVAL_DAY_TO_HOUR", SQL_INTERVAL_DAY_TO_HOUR, false, Raw(TDWDayHourInterval(1u, 2u, true)),
         Raw(TDWDayHourInterval(0u, 23u, false))},
        {"INTERVAL_DAY_TO_MINUTE", SQL_INTERVAL_DAY_TO_MINUTE, false, Raw(TDWDayMinuteInterval(0, 23, 59, false)),
         Raw(TDWDayMinuteInterval(1, 0, 0, false))},
        {"INTERVAL_DAY_TO_SECOND", SQL_INTERVAL_DAY_TO_SECOND, false, Raw(TDWDaySecondInterval(0, 0, 0, 59, 0, false)),
         Raw(TDWDaySecondInterval(0, 0, 1, 0, 0, false))},
        {"INTERVAL_HOUR_TO_MINUTE", SQL_INTERVAL_HOUR_TO_MINUTE, false, Raw(TDWHourMinuteInterval(2, 0, true)),
         Raw(TDWHourMinuteInterval(1, 30, true))},
        {"INTERVAL_HOUR_TO_SECOND", SQL_INTERVAL_HOUR_TO_SECOND, false, Raw(TDWHourSecondInterval(0, 59, 59, 0, false)),
         Raw(TDWHourSecondInterval(1, 0, 0, 0, false))},
        {"INTERVAL_MINUTE_TO_SECOND", SQL_INTERVAL_MINUTE_TO_SECOND, false, Raw(TDWMinuteSecondInterval(0, 1, 0, true)),
         Raw(TDWMinuteSecondInterval(0, 0, 0, false))},
        {"GUID", SQL_GUID, false, Raw(TDWGuid("00000002-0000-0000-0000-000000000000", true)),
         Raw(TDWGuid("00000100-0000-0000-0000-000000000000", true))},
        {"BINARY", SQL_BINARY, false, Raw<talvo_uint8>(0x7F), Raw<talvo_uint8>(0x80)},
        {"VARBINARY", SQL_VARBINARY, false, std::string("\x01\x02", 2), std::string("\x01\x02\x00", 3)},
        {"LONGVARBINARY", SQL_LONGVARBINARY, false, std::string("\x01\x02", 2), std::string("\x01\x03", 2)},
    };
}

TEST_F(ETRowComparatorTest, EveryTypeOrdersByItsValueInBothDirectionsWithNullsPlacedByTheNullCollation)
{
    for (const TypeCase& c : TypeCases())
    {
        SCOPED_TRACE(c.name);
        // Without a fresh set, column 0 would stay the first type and each later type would go
        // untested.
        m_columns.reset(new Talvo::DSI::DSIResultSetColumns());
        AddColumn(c.sqlType, c.isUnsigned);
        // Rows: 0 high, 1 NULL, 2 low, 3 NULL.
        RowBlock& block = Write({{c.high}, {Cell()}, {c.low}, {Cell()}});
        // NULLs are the highest values, the lowest, always first or always last.
        const struct
        {
            talvo_uint32 nullCollation;
            bool ascending;
            // Expected row numbers. HIGH and LOW turn with the direction, while START and END do
            // not: descending, HIGH gives NULLs 1 and 3, then high 0, then low 2, but LOW gives 0,
            // 2, 1, 3.
            std::vector<talvo_uint64> rows;
        } orders[] = {
            {SQL_NC_HIGH, true, {2, 0, 1, 3}},  {SQL_NC_HIGH, false, {1, 3, 0, 2}},
            {SQL_NC_LOW, true, {1, 3, 2, 0}},   {SQL_NC_LOW, false, {0, 2, 1, 3}},
            {SQL_NC_START, true, {1, 3, 2, 0}}, {SQL_NC_START, false, {1, 3, 0, 2}},
            {SQL_NC_END, true, {2, 0, 1, 3}},   {SQL_NC_END, false, {0, 2, 1, 3}},
        };
        for (const auto& order : orders)
        {
            SCOPED_TRACE(std::to_string(order.nullCollation) + (order.ascending ? " ascending" : " descending"));
            const ETKeySet keySet({Key(0, order.ascending)}, nullptr, order.nullCollation);
            EXPECT_EQ(order.rows, Sorted(keySet, block));
            EXPECT_EQ(order.rows, SortedByKeyCells(keySet, block));

            ETRowComparator comparator(keySet);
            comparator.SetData(&block);
            // For sorting, NULL equals NULL, unlike in an SQL comparison. If it did not, the two
            // NULL rows would have no agreed order.
            EXPECT_TRUE(comparator.AreEqual(1, 3));
            EXPECT_TRUE(comparator.AreEqual(2, 2));
            EXPECT_FALSE(comparator.AreEqual(0, 2));
            // NULL against a value is tried on both sides, as each side is a case of its own.
            EXPECT_FALSE(comparator.AreEqual(1, 2));
            EXPECT_FALSE(comparator.AreEqual(2, 1));
        }

        // The index column's comparator orders the same pairs.
        AutoPtr<ICellComparator> index = IndexComparator(0);
        talvo_uint32 highLength = 0;
        talvo_uint32 lowLength = 0;
        // Only the two rows with values are used, since this comparator works on cell bytes and
        // the null collation is a matter for the key set.
        const void* high = CellOf(highLength, 0, 0);
        const void* low = CellOf(lowLength, 0, 2);
        EXPECT_LT(index->Compare(low, lowLength, high, highLength), 0);
        EXPECT_GT(index->Compare(high, highLength, low, lowLength), 0);
        // A cell against itself must give exactly 0; a comparator that merely answers less or
        // greater would fail here.
        EXPECT_EQ(0, index->Compare(low, lowLength, low, lowLength));
    }
}

TEST_F(ETRowComparatorTest, NanSortsAfterInfinityAndEqualsNanInKeySetsAndIndexColumns)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const float nanf = std::numeric_limits<float>::quiet_NaN();
    const float inff = std::numeric_limits<float>::infinity();
    AddColumn(SQL_DOUBLE);
    AddColumn(SQL_REAL);
    // Row 0 is NaN, 1 infinity, 2 negative infinity, 3 zero and 4 a NaN with the other sign.
    RowBlock& block = Write({{Raw(nan), Raw(nanf)},
                             {Raw(inf), Raw(inff)},
                             {Raw(-inf), Raw(-inff)},
                             {Raw(0.0), Raw(0.0f)},
                             {Raw(-nan), Raw(-nanf)}});
    for (talvo_uint16 column : {0, 1})
    {
        SCOPED_TRACE(column);
        const ETKeySet ascending({Key(column, true)}, nullptr, SQL_NC_HIGH);
        // Negative infinity, zero, infinity, then both NaNs. They tie whatever their sign, so row
        // 0 stays ahead of row 4.
        EXPECT_EQ((std::vector<talvo_uint64>{2, 3, 1, 0, 4}), Sorted(ascending, block));
        const ETKeySet descending({Key(column, false)}, nullptr, SQL_NC_HIGH);
        // The values turn round but the tie does not: the NaNs lead, still as 0 and then 4.
        EXPECT_EQ((std::vector<talvo_uint64>{0, 4, 1, 3, 2}), Sorted(descending, block));
        ETRowComparator comparator(ascending);
        comparator.SetData(&block);
        EXPECT_TRUE(comparator.AreEqual(0, 4));
        EXPECT_FALSE(comparator.AreEqual(0, 1));

        // Index columns too: a NaN equal to every value would give std::sort no strict weak order.
        AutoPtr<ICellComparator> index = IndexComparator(column);
        // One length serves all three cells because every cell of a floating-point column has the
        // same size.
        talvo_uint32 length = 0;
        const void* nanCell = CellOf(length, column, 0);
        const void* infCell = CellOf(length, column, 1);
        const void* otherNan = CellOf(length, column, 4);
        EXPECT_GT(index->Compare(nanCell, length, infCell, length), 0);
        EXPECT_LT(index->Compare(infCell, length, nanCell, length), 0);
        EXPECT_EQ(0, index->Compare(nanCell, length, otherNan, length));
    }
}

TEST_F(ETRowComparatorTest, BinaryCellsCompareByteByByteAndAPrefixComesFirst)
{
    struct Case
    {
        std::string left;
        std::string right;
        // Only the sign is expected, since a comparator may return any positive or negative
        // number.
        int sign;
    };
    // Byte 80 against 7F FF shows two things at once: bytes count as unsigned, and the first
    // difference decides before the length does. Where one value is the start of the other, the
    // shorter comes first, and so the empty value precedes "a".
    const Case cases[] = {
        {"ab", "abc", -1},
        {"abc", "ab", 1},
        {"abc", "abd", -1},
        {"abd", "abc", 1},
        {std::string("\x80", 1), std::string("\x7f\xff", 2), 1},
        {"", "a", -1},
        {"", "", 0},
        {"same", "same", 0},
    };
    AddColumn(SQL_VARBINARY);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.left + " ~ " + c.right);
        // Replaces the block in each round; the cells are then fetched through CellOf, so the
        // returned reference is not needed.
        Write({{c.left}, {c.right}});
        const ETKeySet keySet({Key(0, true)}, nullptr, SQL_NC_HIGH);
        talvo_uint32 leftLength = 0;
        talvo_uint32 rightLength = 0;
        const void* left = CellOf(leftLength, 0, 0);
        const void* right = CellOf(rightLength, 0, 1);
        // Asks the key's cell comparator directly, so neither the key's direction nor the null
        // collation takes part. The next line reduces the result to -1, 0 or 1.
        const int rc = keySet.GetKeySet()[0].m_cellComparator->Compare(left, leftLength, right, rightLength);
        EXPECT_EQ(c.sign, (rc > 0) - (rc < 0));
    }
}

TEST_F(ETRowComparatorTest, CharacterCellsCompareThroughTheKeyCollation)
{
    AddColumn(SQL_VARCHAR);                                               // the default, binary collation
    AddColumn(SQL_VARCHAR, false, new TalvoTest::CaseBlindCollation()); // taken over by the column
    // Both columns hold the same text, so any difference in the order below comes from the
    // collation alone.
    RowBlock& block = Write({{std::string("b"), std::string("b")},
                             {std::string("B"), std::string("B")},
                             {std::string("a"), std::string("a")}});
    // By bytes B (42) comes before a (61) and b (62), which gives rows 1, 2, 0.
    const ETKeySet binary({Key(0, true)}, nullptr, SQL_NC_HIGH);
    EXPECT_EQ((std::vector<talvo_uint64>{1, 2, 0}), Sorted(binary, block));
    // Ignoring case, a comes first, then b and B tie and stay in row order: 2, 0, 1.
    const ETKeySet caseBlind({Key(1, true)}, nullptr, SQL_NC_HIGH);
    EXPECT_EQ((std::vector<talvo_uint64>{2, 0, 1}), Sorted(caseBlind, block));
    ETRowComparator comparator(caseBlind);
    comparator.SetData(&block);
    EXPECT_TRUE(comparator.AreEqual(0, 1));
    // Changes the keys but keeps the block that was set, so the same two rows now differ in column
    // 0.
    comparator.SetKeySet(binary);
    EXPECT_FALSE(comparator.AreEqual(0, 1));

    AutoPtr<ICellComparator> index = IndexComparator(1);
    // Index columns of character type get a trimming comparator, which still has to go through the
    // column's collation.
    EXPECT_NE(nullptr, dynamic_cast<ETTrimCharCellComparator*>(index.Get()));
    EXPECT_EQ(0, index->Compare("b", 1, "B", 1));
    EXPECT_LT(index->Compare("a", 1, "B", 1), 0);
}

TEST_F(ETRowComparatorTest, LaterKeysDecideOnlyWhereEarlierOnesAreEqual)
{
    AddColumn(SQL_INTEGER);
    AddColumn(SQL_VARCHAR);
    RowBlock& block = Write({{Raw<talvo_int32>(1), std::string("x")},
                             {Raw<talvo_int32>(2), std::string("a")},
                             {Raw<talvo_int32>(1), std::string("y")},
                             {Raw<talvo_int32>(2), Cell()},
                             {Raw<talvo_int32>(1), std::string("x")}});
    // The first key runs downwards, so the rows with 2 lead: row 3, whose NULL is low, then row 1
    // with "a". Of the rows with 1, the two "x" rows 0 and 4 tie and precede row 2 with "y".
    const ETKeySet keySet({Key(0, false), Key(1, true)}, nullptr, SQL_NC_LOW);
    EXPECT_EQ((std::vector<talvo_uint64>{3, 1, 0, 4, 2}), Sorted(keySet, block));
    EXPECT_EQ((std::vector<talvo_uint64>{3, 1, 0, 4, 2}), SortedByKeyCells(keySet, block));
    ETRowComparator comparator(keySet);
    comparator.SetData(&block);
    // Equal on every key: false in both orders.
    EXPECT_FALSE(comparator(0, 4));
    // A comparator that answered true both ways for equal rows would break the strict weak order
    // that the standard sorts require.
    EXPECT_FALSE(comparator(4, 0));
    EXPECT_TRUE(comparator.AreEqual(0, 4));
    EXPECT_FALSE(comparator.AreEqual(0, 2));
}

TEST_F(ETRowComparatorTest, RowsMayComeFromTwoBlocksRowRecordsOrValues)
{
    AddColumn(SQL_INTEGER);
    AddColumn(SQL_VARCHAR);
    const ETKeySet keySet({Key(0, true), Key(1, false)}, nullptr, SQL_NC_HIGH);

    // Two blocks: the left row in one, the right row in the other.
    Talvo::DSI::RowBlockProperties properties(m_columns.get(), nullptr, 256, 65536, false);
    RowBlock first(properties);
    first.PrepareWrite();
    ASSERT_TRUE(first.AppendRow());
    // The same value goes into the first key of both blocks and both records, so the second key
    // has to decide.
    const talvo_int32 five = 5;
    first.WriteData(0, &five, 4);
    first.WriteData(1, "m", 1);
    first.PrepareRead();
    RowBlock second(properties);
    second.PrepareWrite();
    ASSERT_TRUE(second.AppendRow());
    second.WriteData(0, &five, 4);
    second.WriteData(1, "z", 1);
    // Renumbers the block to begin at row 7. From here on its row is addressed as 7 and no longer
    // as 0.
    second.Update(7, 1);
    second.PrepareRead();
    ETRowComparator blocks(keySet);
    // The left row number is looked up in the first block passed and the right one in the second.
    // "z" precedes "m" under the descending second key, so row 7 comes before row 0.
    blocks.SetData(&second, &first);
    EXPECT_TRUE(blocks(7, 0));
    blocks.SetData(&first, &second);
    EXPECT_FALSE(blocks(0, 7));
    // Row 7 is not in the left block now. The comparator must throw and not read outside the
    // block.
    EXPECT_THROW(blocks(7, 0), std::runtime_error);

    // Row records laid out by the row properties.
    const Talvo::DSI::RowProperties layout(m_columns.get(), nullptr, 256, false);
    // The buffers are sized for the largest row the layout can produce, so the writes below fit
    // whatever the text length.
    std::vector<talvo_uint8> left(layout.GetMaxRowSize());
    std::vector<talvo_uint8> right(layout.GetMaxRowSize());
    layout.WriteData(0, &five, 4, left.data());
    layout.WriteData(1, "m", 1, left.data());
    layout.WriteData(0, &five, 4, right.data());
    // Only the right record has a NULL in the second column; the first keys are equal.
    layout.WriteData(1, nullptr, 0, right.data());
    // Made from the layout, this comparator gets its keys by a separate call and then takes
    // pointers to records in place of row numbers.
    ETRowComparator records(&layout);
    records.SetKeySet(keySet);
    // Descending second key under NC_HIGH: the NULL comes first.
    EXPECT_TRUE(records(right.data(), left.data()));
    EXPECT_FALSE(records(left.data(), right.data()));

    // Values: the left row is 0, the right row 1.
    Talvo::Support::SqlDataFactory dataFactory;
    AutoPtr<SqlData> leftInt = dataFactory.CreateNewSqlData(*m_columns->GetColumn(0)->GetMetadata());
    AutoPtr<SqlData> rightInt = dataFactory.CreateNewSqlData(*m_columns->GetColumn(0)->GetMetadata());
    // One NULL value stands on both sides, so the second key ties and 4 against 5 decides.
    AutoPtr<SqlData> text = dataFactory.CreateNewSqlData(*m_columns->GetColumn(1)->GetMetadata());
    *static_cast<talvo_int32*>(leftInt->GetBuffer()) = 4;
    *static_cast<talvo_int32*>(rightInt->GetBuffer()) = 5;
    leftInt->SetNull(false);
    rightInt->SetNull(false);
    text->SetNull(true);
    const std::vector<SqlData*> leftValues = {leftInt.Get(), text.Get()};
    const std::vector<SqlData*> rightValues = {rightInt.Get(), text.Get()};
    ETRowComparator values(keySet);
    // Only the vectors' addresses are passed, so the vectors and the values in them must outlive
    // the comparisons.
    values.SetData(&leftValues, &rightValues);
    EXPECT_TRUE(values(0, 1));
    EXPECT_FALSE(values.AreEqual(0, 1));
    // Preset to 99 so that the check below proves the length is written as 0 for a NULL, and not
    // just left alone.
    talvo_uint32 length = 99;
    EXPECT_EQ(nullptr, values.GetCellData(length, 1, 1, false));
    EXPECT_EQ(0u, length);
    // In this mode the numbers name the sides, so any pair but 0 on the left and 1 on the right is
    // refused, and swapping them does not swap the operands.
    EXPECT_THROW(values(1, 0), std::runtime_error);
}

// Orders bookmarks, 4-byte numbers, from the highest down.
class CountingBookmarkComparator : public IBookmarkComparator
{
public:
    // The lengths go unused because a bookmark is always the 4 bytes that GetBookmarkSize reports;
    // the two have to change together.
    talvo_int32 Compare(const void* in_left, talvo_uint32, const void* in_right, talvo_uint32) const override
    {
        const talvo_uint32 left = Read<talvo_uint32>(in_left);
        const talvo_uint32 right = Read<talvo_uint32>(in_right);
        return (left > right) ? -1 : ((left < right) ? 1 : 0);
    }
    talvo_uint16 GetBookmarkSize() const override { return 4; }
    bool IsOrdered() const override { return true; }
};

TEST_F(ETRowComparatorTest, BookmarkKeysUseTheIndexComparatorWithoutOwningIt)
{
    AddColumn(SQL_BINARY);
    // Highest bookmark first and NULLs ahead of all gives row 1, then 9, 5 and 3 in rows 2, 3 and
    // 0.
    RowBlock& block = Write({{Raw<talvo_uint32>(3)}, {Cell()}, {Raw<talvo_uint32>(9)}, {Raw<talvo_uint32>(5)}});
    // Lives on the stack and outside the key set's scope: a key set that deleted its comparator
    // would corrupt memory here.
    CountingBookmarkComparator bookmarks;
    {
        const ETKeySet keySet(&bookmarks, 0);
        ASSERT_EQ(1u, keySet.GetKeySet().size());
        // The flag tells the key set not to delete the comparator when it goes away itself.
        EXPECT_FALSE(keySet.GetKeySet()[0].m_ownsComparator);
        // Ascending in the comparator's order, NULLs first.
        EXPECT_EQ((std::vector<talvo_uint64>{1, 2, 3, 0}), Sorted(keySet, block));
    }
    // Still alive after the key set: it was never the key set's to delete.
    EXPECT_EQ(4, bookmarks.GetBookmarkSize());
}

// Compares integers backwards, to show whose comparator a key set uses.
class ReversedIntegerFactory : public DSIExtCellComparatorFactory
{
public:
    class Reversed : public ICellComparator
    {
    public:
        talvo_int32 Compare(const void* in_left, talvo_uint32, const void* in_right, talvo_uint32) const override
        {
            const talvo_int32 left = Read<talvo_int32>(in_left);
            const talvo_int32 right = Read<talvo_int32>(in_right);
            // Signs are the reverse of the usual ones, so 3 sorts before 2 and 2 before 1 under an
            // ascending key.
            return (left < right) ? 1 : ((right < left) ? -1 : 0);
        }
    };

    AutoPtr<ICellComparator> MakeNewCellComparator(const SqlTypeMetadata& in_metadata) override
    {
        // An empty pointer for any other type means that the provider has no comparator of its
        // own, and the built-in one is used.
        return AutoPtr<ICellComparator>((SQL_INTEGER == in_metadata.GetSqlType()) ? new Reversed() : nullptr);
    }
};

class ReversingProvider : public DSIExtCustomBehaviorProvider
{
public:
    // The factory is put in place by this call and not by the constructor, so it has to run before
    // a key set asks the provider.
    void InitializeCellComparatorFactory() override { m_cellComparatorFactory.Attach(new ReversedIntegerFactory()); }
};

TEST_F(ETRowComparatorTest, TheProvidersComparatorComesFirstWhereItHasOne)
{
    AddColumn(SQL_INTEGER);
    AddColumn(SQL_BIGINT);
    RowBlock& block = Write({{Raw<talvo_int32>(1), Raw<talvo_int64>(1)},
                             {Raw<talvo_int32>(3), Raw<talvo_int64>(3)},
                             {Raw<talvo_int32>(2), Raw<talvo_int64>(2)}});
    ReversingProvider provider;
    provider.InitializeCellComparatorFactory();
    // The values 1, 3, 2 in ascending order by the reversed comparator are 3, 2, 1, which is rows
    // 1, 2, 0.
    const ETKeySet integer({Key(0, true)}, &provider, SQL_NC_HIGH);
    EXPECT_EQ((std::vector<talvo_uint64>{1, 2, 0}), Sorted(integer, block));
    // The factory declines BIGINT, so the same provider leaves the usual order: 1, 2, 3 in rows 0,
    // 2, 1.
    const ETKeySet bigint({Key(1, true)}, &provider, SQL_NC_HIGH);
    EXPECT_EQ((std::vector<talvo_uint64>{0, 2, 1}), Sorted(bigint, block));
    AutoPtr<ICellComparator> index = IndexComparator(0, &provider);
    // The provider is asked for index columns as well, so that an index and a sort on one column
    // agree.
    EXPECT_NE(nullptr, dynamic_cast<ReversedIntegerFactory::Reversed*>(index.Get()));
}

TEST_F(ETRowComparatorTest, RefusesKeySetsThatCannotOrder)
{
    AddColumn(SQL_INTEGER);
    // Neither number is one of the four null collations, which the key set has to notice when it
    // is made and not while sorting.
    for (talvo_uint32 nullCollation : {3u, 5u})
    {
        SCOPED_TRACE(nullCollation);
        EXPECT_THROW(ETKeySet({Key(0, true)}, nullptr, nullCollation), SEInvalidArgumentException);
    }
    // Without a key all rows would be equal, so an empty list is refused.
    EXPECT_THROW(ETKeySet({}, nullptr, SQL_NC_HIGH), SEInvalidArgumentException);
    ETColumnKeyInfo untyped = Key(0, true);
    untyped.m_metadata = nullptr;
    // The bad key stands second, behind a valid one, which shows that the check goes beyond the
    // first key.
    EXPECT_THROW(ETKeySet({Key(0, true), untyped}, nullptr, SQL_NC_HIGH), SEInvalidArgumentException);

    // The message names the type as the type utilities spell it.
    Talvo::Support::SqlDataTypeUtilitiesSingleton::SetInstance(new Talvo::Support::SqlDataTypeUtilities());
    AutoPtr<SqlTypeMetadata> unordered = m_metadataFactory.CreateNewSqlTypeMetadata(SQL_INTEGER);
    // The metadata starts as a valid INTEGER and is then given a type code for which no comparator
    // exists.
    unordered->SetSqlType(-150);
    ETColumnKeyInfo odd = Key(0, true);
    // A borrowed pointer: the metadata has to stay alive until the key set below has been tried.
    odd.m_metadata = unordered.Get();
    // Compares just the first five parts of the error, ending with the source file's name. Moving
    // the throw to another file changes this text.
    EXPECT_EQ("HY004|4|InvalidSqlDataType|UNKNOWN|ETCellComparatorChoice.cpp",
              TalvoTest::ErrorPrefix([&] { ETKeySet({Key(0, true), odd}, nullptr, SQL_NC_HIGH); }, 5));
    // Removes the utilities installed above, so that they do not leak into the tests that follow.
    Talvo::Support::SqlDataTypeUtilitiesSingleton::DeleteInstance();
    // A missing collator is refused at construction, before a comparison could need it.
    EXPECT_THROW(ETCharCellComparator(AutoPtr<Talvo::DSI::ICollator>()), SEInvalidArgumentException);
    EXPECT_THROW(ETTrimCharCellComparator(AutoPtr<Talvo::DSI::ICollator>(), Talvo::Support::ENC_UTF8),
                 SEInvalidArgumentException);
    // The comparator takes over the collator, so the test has nothing to delete.
    ETCharCellComparator comparator(AutoPtr<Talvo::DSI::ICollator>(new TalvoTest::CaseBlindCollator()));
    // A null cell is refused on either side, so whoever calls this comparator has to settle NULLs
    // first.
    EXPECT_THROW(comparator.Compare(nullptr, 0, "a", 1), std::runtime_error);
    EXPECT_THROW(comparator.Compare("a", 1, nullptr, 0), std::runtime_error);
}
}
