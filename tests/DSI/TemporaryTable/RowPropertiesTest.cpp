// Row layouts: widths by type, cell writes and reads, typed values, names and validation.

#include "DSI/TemporaryTable/RowBlockProperties.h"

#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/Client/DSIResultSetColumn.h"
#include "DSI/Client/DSIResultSetColumns.h"
#include "Support/Exceptions/DSIException.h"
#include "Support/Exceptions/InvalidArgumentException.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "common/ErrorText.h"
#include "common/NarrowText.h"

#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Talvo::DSI;
using namespace Talvo::Support;

namespace
{
    // Zero stands for "keep the type's own length", so AddColumn cannot be asked for a column
    // whose octet length is really 0.
    constexpr talvo_uint64 NO_OCTET_LENGTH = 0;

    class RowPropertiesTest : public ::testing::Test
    {
    protected:
        // The metadata factory is handed the address of m_utilities, which therefore has to be
        // declared before it: members are built in declaration order and destroyed in reverse.
        RowPropertiesTest() : m_metadataFactory(&m_utilities, ENC_UTF8, ENC_UTF16_LE) {}

        // Adds a column of in_sqlType; an octet length other than 0 replaces the type's.
        void AddColumn(DSIResultSetColumns& io_columns, talvo_int16 in_sqlType, talvo_uint64 in_octetLength = NO_OCTET_LENGTH,
                       const char* in_name = "c")
        {
            AutoPtr<SqlTypeMetadata> type = m_metadataFactory.CreateNewSqlTypeMetadata(in_sqlType);
            if (NO_OCTET_LENGTH != in_octetLength)
            {
                // The stored octet length as it is, whatever the length and encoding say.
                type->SetCharacterLengthUnit(CHARACTER_LENGTH_STORED_OCTETS);
                // Both units are set because the tests pass explicit lengths for character types
                // and for SQL_VARBINARY alike. The number given here is then the data width the
                // layout must report, e.g. 10 for SQL_CHAR.
                type->SetBinaryLengthUnit(BINARY_LENGTH_STORED_OCTETS);
                type->SetOctetLength(in_octetLength);
            }
            AutoPtr<DSIColumnMetadata> names(new DSIColumnMetadata());
            // Catalog, schema and table stay NULL, so a qualified name comes out as the quoted
            // column name alone. Error texts rely on it too: the overflow test expects "s" in
            // quotes for the column added as s.
            names->m_name = talvo_wstring(in_name);
            names->m_catalogName = talvo_wstring();
            names->m_schemaName = talvo_wstring();
            names->m_tableName = talvo_wstring();
            // Type and names are moved into the new column, so neither may be used after this
            // line.
            io_columns.AddColumn(new DSIResultSetColumn(std::move(type), std::move(names)));
        }

        SqlDataTypeUtilities m_utilities;
        SqlTypeMetadataFactory m_metadataFactory;
        SqlDataFactory m_dataFactory;
    };

    // Checks three sizes per type: the bytes of the value, the cell with its header, and the slot
    // after rounding up to 8 bytes. Fixed types have a 4-byte header, character and binary types 8
    // bytes. SQL_BIGINT gives 8, 12 and 16; SQL_CHAR(10) gives 10, 18 and 24.
    TEST_F(RowPropertiesTest, WidthsFollowTheType)
    {
        struct Case
        {
            talvo_int16 m_sqlType;
            talvo_uint64 m_octetLength;
            talvo_uint32 m_dataWidth;
            talvo_uint32 m_cellWidth;
            // Needs 64 bits: the largest case has a cell of 4294967295 bytes, which rounds up to a
            // slot of 4294967296, one more than 32 bits can hold.
            talvo_uint64 m_slot;
        };
        // The long types get their 256 from the limit passed to GetMaxColumnWidth and to the
        // constructors below, not from an octet length in the table. Changing that argument means
        // changing these three rows with it.
        const Case cases[] = {
            {SQL_INTEGER, NO_OCTET_LENGTH, 4, 8, 8},
            {SQL_CHAR, 10, 10, 18, 24},
            {SQL_LONGVARCHAR, NO_OCTET_LENGTH, 256, 264, 264},
            {SQL_WLONGVARCHAR, NO_OCTET_LENGTH, 256, 264, 264},
            {SQL_LONGVARBINARY, NO_OCTET_LENGTH, 256, 264, 264},
            {SQL_TYPE_TIME, NO_OCTET_LENGTH, 12, 16, 16},
            {SQL_GUID, NO_OCTET_LENGTH, 20, 24, 24},
            {SQL_DECIMAL, NO_OCTET_LENGTH, 68, 72, 72},
            {SQL_NUMERIC, NO_OCTET_LENGTH, 68, 72, 72},
            {SQL_BIGINT, NO_OCTET_LENGTH, 8, 12, 16},
            {SQL_INTERVAL_DAY, NO_OCTET_LENGTH, 8, 12, 16},
            {SQL_INTERVAL_DAY_TO_SECOND, NO_OCTET_LENGTH, 24, 28, 32},
            {SQL_INTERVAL_HOUR_TO_SECOND, NO_OCTET_LENGTH, 20, 24, 24},
            {SQL_INTERVAL_YEAR_TO_MONTH, NO_OCTET_LENGTH, 12, 16, 16},
            // The widest cell that fits 32 bits.
            {SQL_VARCHAR, 4294967287ULL, 4294967287U, 4294967295U, 4294967296ULL},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::to_string(c.m_sqlType) + "/" + std::to_string(c.m_octetLength));
            DSIResultSetColumns columns;
            AddColumn(columns, c.m_sqlType, c.m_octetLength);
            // A static call that needs just the column and the limit for long data, so the data
            // width is checked before a layout exists.
            EXPECT_EQ(c.m_dataWidth, RowProperties::GetMaxColumnWidth(columns.GetColumn(0), 256));

            const RowProperties plain(&columns, nullptr, 256, false);
            EXPECT_EQ(c.m_cellWidth, plain.GetColumnProperties(0).m_width);
            EXPECT_EQ(0, plain.GetColumnProperties(0).m_offset);
            // With a single column the row size equals that column's slot, which is how the
            // rounding becomes visible.
            EXPECT_EQ(c.m_slot, plain.GetMaxRowSize());

            // The last argument selects the compressed layout, which adds neither header nor
            // rounding: SQL_CHAR(10) takes 10 bytes in the row instead of 24.
            const RowProperties compressed(&columns, nullptr, 256, true);
            EXPECT_EQ(c.m_dataWidth, compressed.GetColumnProperties(0).m_width);
            EXPECT_EQ(c.m_dataWidth, compressed.GetMaxRowSize());
        }
    }

    TEST_F(RowPropertiesTest, CellsWiderThan32BitsAreRefused)
    {
        // A header added in 32 bits would wrap these to a few bytes over an 8-byte slot.
        for (talvo_uint64 octetLength : {4294967288ULL, 4294967292ULL, 4294967295ULL, 4294967296ULL, 1ULL << 40})
        {
            SCOPED_TRACE(octetLength);
            DSIResultSetColumns columns;
            AddColumn(columns, SQL_VARBINARY, octetLength);
            EXPECT_THROW(RowProperties(&columns, nullptr, 256, false), std::runtime_error);
        }
        DSIResultSetColumns columns;
        AddColumn(columns, SQL_VARBINARY, 1ULL << 32);
        // Here the data width alone is too large for the 32-bit result, so the static function has
        // to throw by itself, without a layout being built.
        EXPECT_THROW(RowProperties::GetMaxColumnWidth(columns.GetColumn(0), 256), std::runtime_error);
        // Compressed, only the data width counts.
        DSIResultSetColumns narrower;
        AddColumn(narrower, SQL_VARBINARY, 4294967295ULL);
        // The same length is refused uncompressed in the loop above. Without a header it still
        // fits, and the row is exactly as long as the data.
        EXPECT_EQ(4294967295ULL, RowProperties(&narrower, nullptr, 256, true).GetMaxRowSize());
    }

    TEST_F(RowPropertiesTest, FixedWidthsHoldTheWholeValue)
    {
        // A fixed cell reads back its width - 4 bytes into the value: they must agree.
        for (talvo_int16 sqlType : {SQL_BIT, SQL_TINYINT, SQL_SMALLINT, SQL_INTEGER, SQL_BIGINT, SQL_REAL, SQL_DOUBLE,
                                    SQL_TYPE_DATE, SQL_TYPE_TIME, SQL_TYPE_TIMESTAMP, SQL_GUID, SQL_DECIMAL,
                                    SQL_INTERVAL_YEAR, SQL_INTERVAL_MONTH, SQL_INTERVAL_DAY, SQL_INTERVAL_HOUR,
                                    SQL_INTERVAL_MINUTE, SQL_INTERVAL_SECOND, SQL_INTERVAL_YEAR_TO_MONTH,
                                    SQL_INTERVAL_DAY_TO_HOUR, SQL_INTERVAL_DAY_TO_MINUTE, SQL_INTERVAL_DAY_TO_SECOND,
                                    SQL_INTERVAL_HOUR_TO_MINUTE, SQL_INTERVAL_HOUR_TO_SECOND, SQL_INTERVAL_MINUTE_TO_SECOND})
        {
            SCOPED_TRACE(sqlType);
            DSIResultSetColumns columns;
            AddColumn(columns, sqlType);
            // The value object built from the column's own metadata supplies the expected length,
            // so no width is written out here and a type whose two sizes drift apart fails under
            // its own trace.
            AutoPtr<SqlData> value = m_dataFactory.CreateNewSqlData(*columns.GetColumn(0)->GetMetadata());
            EXPECT_EQ(value->GetLength(), RowProperties::GetMaxColumnWidth(columns.GetColumn(0), 256));
        }
    }

    TEST_F(RowPropertiesTest, CellsAreWrittenAndReadBack)
    {
        DSIResultSetColumns columns;
        AddColumn(columns, SQL_INTEGER, NO_OCTET_LENGTH, "n");
        AddColumn(columns, SQL_CHAR, 10, "s");
        AddColumn(columns, SQL_BIGINT, NO_OCTET_LENGTH, "b");
        const RowProperties layout(&columns, nullptr, 256, false);
        // The slots are 8 for the integer, 24 for the 10 characters (10 + 8, rounded up) and 16
        // for the big integer (8 + 4, rounded up). They add up to 48 and put the cells at 0, 8 and
        // 32.
        ASSERT_EQ(48u, layout.GetMaxRowSize());
        EXPECT_EQ(8, layout.GetColumnProperties(1).m_offset);
        EXPECT_EQ(32, layout.GetColumnProperties(2).m_offset);

        // Eight spare bytes follow the record, and the 0xAB fill makes a write past its end show
        // up at row[48].
        std::vector<talvo_uint8> row(layout.GetMaxRowSize() + 8, 0xAB);
        const talvo_int32 number = -7;
        const talvo_int64 big = 1LL << 40;
        layout.WriteData(0, &number, sizeof(number), row.data());
        layout.WriteData(1, "0123456789", 10, row.data());
        layout.WriteData(2, &big, sizeof(big), row.data());
        // The second cell starts at 8: its indicator byte is there, 1 for a value that is present,
        // its 4-byte length at 12 and its characters from 16 on.
        EXPECT_EQ(1, row[8]);
        talvo_uint32 stored = 0;
        // Copied out with memcpy because the row is a plain byte array, not an object of the
        // length's type.
        std::memcpy(&stored, row.data() + 12, sizeof(stored));
        EXPECT_EQ(10u, stored);
        EXPECT_EQ(0, std::memcmp(row.data() + 16, "0123456789", 10));
        // Nothing beyond the record is touched.
        EXPECT_EQ(0xAB, row[48]);

        talvo_uint32 length = 0;
        // For a fixed cell the length comes from the cell width, 8 - 4 = 4; for the character cell
        // further down it is the stored one.
        const void* cell = layout.RetrieveData(0, row.data(), length);
        ASSERT_NE(nullptr, cell);
        EXPECT_EQ(4u, length);
        EXPECT_EQ(0, std::memcmp(cell, &number, 4));
        cell = layout.RetrieveData(1, row.data(), length);
        EXPECT_EQ(10u, length);
        EXPECT_EQ(0, std::memcmp(cell, "0123456789", 10));
        cell = layout.RetrieveData(2, row.data(), length);
        EXPECT_EQ(8u, length);
        EXPECT_EQ(0, std::memcmp(cell, &big, 8));

        // A null data pointer writes a NULL cell. Reading it back yields a null pointer and sets
        // the length to 0, so the 8 left over from the previous read must be overwritten.
        layout.WriteData(1, nullptr, 0, row.data());
        EXPECT_EQ(nullptr, layout.RetrieveData(1, row.data(), length));
        EXPECT_EQ(0u, length);

        // Too long, or no such column: the row stays as it was.
        const std::vector<talvo_uint8> before = row;
        // The error carries the quoted column name, the cell's capacity of 10 and the 11 bytes
        // offered. The check has to come before the copy, or the comparison with the saved row at
        // the end would fail.
        EXPECT_EQ("HY000|2|TempTableCellOverflow|\"s\"|10|11",
                  TalvoTest::ErrorOf([&] { layout.WriteData(1, "01234567890", 11, row.data()); }));
        // Column numbers start at 0, so with three columns 3 is the first invalid one, for writing
        // as well as for reading.
        EXPECT_EQ("HY000|2|SwapInvalidColumnNum", TalvoTest::ErrorOf([&] { layout.WriteData(3, &number, 4, row.data()); }));
        EXPECT_THROW(layout.RetrieveData(3, row.data(), length), DSIException);
        EXPECT_EQ(before, row);
    }

    TEST_F(RowPropertiesTest, TypedValuesTakeTheCellFromAnOffset)
    {
        DSIResultSetColumns columns;
        AddColumn(columns, SQL_VARCHAR, 100);
        AddColumn(columns, SQL_INTEGER);
        const RowProperties layout(&columns, nullptr, 256, false);
        std::string text(100, ' ');
        for (size_t i = 0; i < text.size(); ++i)
        {
            // The repeating alphabet makes a wrong offset visible: the text from offset 40 starts
            // with "o", since 40 % 26 is 14.
            text[i] = static_cast<char>('a' + i % 26);
        }

        struct Case
        {
            talvo_int64 m_offset;
            // -1 means no limit, whereas 0 is a real limit that lets nothing through.
            talvo_int64 m_maxSize;
            size_t m_expectedLength;
            // Expected return value of WriteSqlData: true when bytes after the copied part were
            // left out because of the limit.
            bool m_truncated;
        };
        // From offset 40, 60 bytes remain: a limit of 50 cuts them, a limit of 60 just fits and
        // does not count as truncated. Limit 0 yields an empty, truncated value, and offset 100,
        // the very end, an empty one that is complete.
        const Case cases[] = {{40, 50, 50, true}, {40, -1, 60, false}, {40, 60, 60, false}, {0, 0, 0, true}, {100, -1, 0, false}};
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::to_string(c.m_offset) + "/" + std::to_string(c.m_maxSize));
            AutoPtr<SqlData> value = m_dataFactory.CreateNewSqlData(*columns.GetColumn(0)->GetMetadata());
            EXPECT_EQ(c.m_truncated, layout.WriteSqlData(0, text.data(), 100, value.Get(), c.m_offset, c.m_maxSize));
            // An empty result is still a value, so even the two cases of length 0 must not come
            // out as NULL.
            EXPECT_FALSE(value->IsNull());
            ASSERT_EQ(c.m_expectedLength, value->GetLength());
            EXPECT_EQ(text.substr(c.m_offset, c.m_expectedLength),
                      std::string(static_cast<const char*>(value->GetBuffer()), value->GetLength()));
        }
        AutoPtr<SqlData> value = m_dataFactory.CreateNewSqlData(*columns.GetColumn(0)->GetMetadata());
        // One past the end is refused, unlike offset 100 in the table above, which gives an empty
        // value.
        EXPECT_THROW(layout.WriteSqlData(0, text.data(), 100, value.Get(), 101, -1), InvalidArgumentException);
        EXPECT_FALSE(layout.WriteSqlData(0, nullptr, 0, value.Get(), 0, -1));
        EXPECT_TRUE(value->IsNull());

        // A fixed cell ignores the offset and the limit.
        const talvo_int32 number = 123456;
        AutoPtr<SqlData> integer = m_dataFactory.CreateNewSqlData(*columns.GetColumn(1)->GetMetadata());
        // Offset 2 and limit 1 would leave a single byte of a character cell; here the whole
        // 4-byte number must arrive and nothing is reported as truncated.
        EXPECT_FALSE(layout.WriteSqlData(1, &number, 4, integer.Get(), 2, 1));
        EXPECT_EQ(0, std::memcmp(integer->GetBuffer(), &number, 4));
    }

    TEST_F(RowPropertiesTest, AttachedValuesPointIntoTheCell)
    {
        DSIResultSetColumns columns;
        AddColumn(columns, SQL_VARBINARY, 16);
        const RowProperties layout(&columns, nullptr, 256, false);
        AutoPtr<SqlTypeMetadata> attached = m_metadataFactory.CreateNewSqlTypeMetadata(SQL_VARBINARY, false, TDW_BUFFER_ATTACHED);
        // The metadata asks for an attached buffer, unlike the column's own, so the value refers
        // to the caller's bytes instead of holding its own. Those bytes must outlive the use of
        // the value.
        AutoPtr<SqlData> value = m_dataFactory.CreateNewSqlData(*attached);
        const char bytes[] = "attached";
        EXPECT_FALSE(layout.WriteSqlData(0, bytes, 8, value.Get(), 2, -1));
        EXPECT_EQ(static_cast<const void*>(bytes + 2), value->GetBuffer());
        // 8 bytes less the offset of 2; the terminating zero of the array is not part of the
        // length passed.
        EXPECT_EQ(6u, value->GetLength());
    }

    TEST_F(RowPropertiesTest, QualifiedNamesQuoteEachPart)
    {
        DSIResultSetColumns columns;
        AddColumn(columns, SQL_INTEGER, NO_OCTET_LENGTH, "c\"d");
        DSIColumnMetadata* names = columns.GetColumn(0)->GetColumnMetadata();
        names->m_catalogName = talvo_wstring();
        names->m_schemaName = talvo_wstring("s");
        names->m_tableName = talvo_wstring("t");
        // A NULL catalog at the front disappears together with its separator, and the quote inside
        // c"d is doubled. A new layout is built for each check, after the names have been changed.
        EXPECT_EQ("\"s\".\"t\".\"c\"\"d\"", TalvoTest::Narrow(RowProperties(&columns, nullptr, 256, false).GetQualifiedColumnName(0)));
        // A NULL part in the middle keeps its separator.
        names->m_tableName = talvo_wstring();
        EXPECT_EQ("\"s\"..\"c\"\"d\"", TalvoTest::Narrow(RowProperties(&columns, nullptr, 256, false).GetQualifiedColumnName(0)));
    }

    TEST_F(RowPropertiesTest, TheExtraColumnComesLastAndCopiesAreDeep)
    {
        DSIResultSetColumns columns;
        AddColumn(columns, SQL_INTEGER);
        DSIResultSetColumns extra;
        AddColumn(extra, SQL_BIGINT, NO_OCTET_LENGTH, "bookmark");
        // Made with new so that it can be destroyed before the copy is read. A copy that shared
        // the column list with it would then be reading freed memory.
        RowProperties* layout = new RowProperties(&columns, extra.GetColumn(0), 256, false);
        EXPECT_EQ(2, layout->GetColumnCount());
        EXPECT_EQ(1, layout->GetAppendedColumnIndex());
        EXPECT_TRUE(layout->HasAppendedColumn());
        const RowProperties copy(*layout);
        delete layout;
        EXPECT_EQ("\"bookmark\"", TalvoTest::Narrow(copy.GetQualifiedColumnName(1)));
        EXPECT_EQ(SQL_BIGINT, copy.GetColumns().GetColumn(1)->GetMetadata()->GetSqlType());
        // 8 bytes for the integer and 16 for the appended big integer: the extra column counts
        // towards the row like the others.
        EXPECT_EQ(24u, copy.GetMaxRowSize());
        EXPECT_EQ(-1, RowProperties(&columns, nullptr, 256, false).GetAppendedColumnIndex());
    }

    TEST_F(RowPropertiesTest, BlocksHoldWholeRows)
    {
        DSIResultSetColumns columns;
        AddColumn(columns, SQL_INTEGER);
        AddColumn(columns, SQL_CHAR, 20);
        AddColumn(columns, SQL_INTEGER);
        struct Case
        {
            talvo_uint64 m_blockSize;
            bool m_compressed;
            talvo_uint64 m_expectedSize;
            talvo_uint32 m_rows;
        };
        // A 48-byte row.
        const Case cases[] = {{100, false, 96, 2}, {40, false, 48, 1}, {48, false, 48, 1}, {100, true, 100, 0}};
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::to_string(c.m_blockSize) + (c.m_compressed ? " compressed" : ""));
            const RowBlockProperties block(&columns, nullptr, 256, c.m_blockSize, c.m_compressed);
            EXPECT_EQ(c.m_expectedSize, block.GetMaxBlockSize());
            // The memory of a block is its row space plus a constant 176 bytes, so 96 bytes of
            // rows take 272.
            EXPECT_EQ(c.m_expectedSize + 176, block.GetBlockMemorySize());
            EXPECT_EQ(c.m_rows, block.GetRowsPerBlock());
        }
    }

    TEST_F(RowPropertiesTest, ValidateRefusesDamagedRecords)
    {
        DSIResultSetColumns columns;
        AddColumn(columns, SQL_INTEGER);
        AddColumn(columns, SQL_VARCHAR, 10);
        const RowBlockProperties block(&columns, nullptr, 256, 1024, false);
        std::vector<talvo_uint8> row(block.GetMaxRowSize(), 0);
        block.WriteData(0, "abcd", 4, row.data());
        block.WriteData(1, "xyz", 3, row.data());
        // The intact record has to pass without an exception; otherwise the two refusals below
        // would prove nothing about the damage.
        block.Validate(row.data());

        std::vector<talvo_uint8> badIndicator = row;
        // Byte 0 is the indicator of the first cell, and 2 is not a value that Validate accepts
        // there.
        badIndicator[0] = 2;
        EXPECT_THROW(block.Validate(badIndicator.data()), DSIException);

        // The length counts even in a NULL cell.
        std::vector<talvo_uint8> badLength = row;
        block.WriteData(1, nullptr, 0, badLength.data());
        const talvo_uint32 tooLong = 11;
        // The second cell starts at 8, so its length lies at 12. It is overwritten after the NULL
        // write, which therefore cannot replace it, and 11 is one more than the column's 10 bytes.
        std::memcpy(badLength.data() + 12, &tooLong, sizeof(tooLong));
        EXPECT_EQ("HY000|2|InvalidTemporaryTableData", TalvoTest::ErrorOf([&] { block.Validate(badLength.data()); }));
    }
}
