// SQL_C_BINARY parameters: exact byte images into fixed-size values (22003 otherwise), raw
// bytes into character and binary values (22001 beyond the column).

#include "../CToSqlTestSupport.h"

#include "Support/TypedDataWrapper/TDWTime.h"

#include <numeric>

using namespace ConvTest;

namespace
{
    // Feeds raw byte strings to columns of fixed and variable size and checks what is stored and
    // reported. The bytes count up from 1 and wrap after 255, so a shifted or missing byte shows
    // in the comparison. Fixed-size targets accept only an image of the exact size, and those
    // tests run several images against one value to see what a refused one leaves behind.
    // Variable-length targets take any length up to the limit of the column.
    std::vector<unsigned char> Pattern(size_t in_count)
    {
        std::vector<unsigned char> bytes(in_count);
        std::iota(bytes.begin(), bytes.end(), static_cast<unsigned char>(1));
        return bytes;
    }
}

TEST(CToSqlBinaryFunctorsTest, FixedSizeTargetsTakeExactlyTheirImage)
{
    struct Case
    {
        talvo_int16 m_sqlType;
        // The byte count the target accepts and also the length it reports. TIME is left out of
        // this table because its two numbers differ; it has its own test.
        size_t m_size;
    };
    const Case cases[] = {
        { SQL_BIT, 1 }, { SQL_NUMERIC, 68 }, { SQL_DECIMAL, 68 }, { SQL_TINYINT, 1 }, { SQL_SMALLINT, 2 }, { SQL_INTEGER, 4 },
        { SQL_BIGINT, 8 }, { SQL_REAL, 4 }, { SQL_FLOAT, 8 }, { SQL_DOUBLE, 8 }, { SQL_TYPE_DATE, 6 }, { SQL_TYPE_TIMESTAMP, 16 },
        { SQL_INTERVAL_DAY, 8 }, { SQL_INTERVAL_DAY_TO_HOUR, 12 }, { SQL_INTERVAL_DAY_TO_MINUTE, 16 }, { SQL_INTERVAL_DAY_TO_SECOND, 24 },
        { SQL_INTERVAL_HOUR, 8 }, { SQL_INTERVAL_HOUR_TO_MINUTE, 12 }, { SQL_INTERVAL_HOUR_TO_SECOND, 20 }, { SQL_INTERVAL_MINUTE, 8 },
        { SQL_INTERVAL_MINUTE_TO_SECOND, 16 }, { SQL_INTERVAL_MONTH, 8 }, { SQL_INTERVAL_SECOND, 12 }, { SQL_INTERVAL_YEAR, 8 },
        { SQL_INTERVAL_YEAR_TO_MONTH, 12 }, { SQL_GUID, 20 },
    };
    CToSqlFixture fx;
    AutoPtr<SqlCTypeMetadata> binary = fx.CType(SQL_C_BINARY);
    for (const Case& c : cases)
    {
        // Signedness matters only for the integer types; the check at the end of the loop body
        // stops the others after the signed pass.
        for (bool isUnsigned : { false, true })
        {
            SCOPED_TRACE(std::to_string(c.m_sqlType) + (isUnsigned ? " unsigned" : ""));
            AutoPtr<SqlTypeMetadata> column = fx.SqlType(c.m_sqlType, isUnsigned);
            AutoPtr<ICToSqlConverter> converter = fx.Converter(*binary, *column);
            // One value is kept for all runs of this column, so that a refused image can be shown
            // to leave the earlier bytes in place.
            AutoPtr<SqlData> value = fx.m_dataFactory.CreateNewSqlData(*column);

            const std::vector<unsigned char> image = Pattern(c.m_size);
            CToSqlOutcome out = fx.Run(*converter, *binary, image, *value);
            EXPECT_EQ("", out.m_state);
            EXPECT_EQ(static_cast<talvo_int64>(c.m_size), out.m_convertedLength);
            EXPECT_EQ(image, out.m_bytes);

            // Shorter, longer and empty images change nothing and report the value's size.
            for (size_t wrong : { c.m_size - 1, c.m_size + 1, size_t(0) })
            {
                // The filler 0xEE does not occur in the pattern, whose longest image here ends at
                // 68, so even one byte written by a refused run would be noticed.
                out = fx.Run(*converter, *binary, std::vector<unsigned char>(wrong, 0xEE), *value);
                EXPECT_EQ("22003", out.m_state) << wrong;
                EXPECT_EQ(static_cast<talvo_int64>(c.m_size), out.m_convertedLength);
                EXPECT_EQ(image, out.m_bytes);
            }
            if (!isUnsigned && (SQL_TINYINT != c.m_sqlType) && (SQL_SMALLINT != c.m_sqlType) && (SQL_INTEGER != c.m_sqlType) && (SQL_BIGINT != c.m_sqlType))
            {
                break;
            }
        }
    }
}

// A TIME value reports 12 bytes but takes a packed image of 10: three two-byte fields followed
// directly by a four-byte fraction.
TEST(CToSqlBinaryFunctorsTest, TimeTakesThePackedImage)
{
    CToSqlFixture fx;
    AutoPtr<SqlCTypeMetadata> binary = fx.CType(SQL_C_BINARY);
    AutoPtr<SqlTypeMetadata> column = fx.SqlType(SQL_TYPE_TIME);
    AutoPtr<ICToSqlConverter> converter = fx.Converter(*binary, *column);
    AutoPtr<SqlData> value = fx.m_dataFactory.CreateNewSqlData(*column);

    const unsigned short fields[3] = { 99, 2, 3 }; // not checked: an image is copied as it comes
    const unsigned int fraction = 123456789;
    // The parts are joined by hand, because a struct with these members would normally get two
    // padding bytes before the fraction and come out as 12.
    std::vector<unsigned char> packed = CToSqlFixture::BytesOf(fields);
    const std::vector<unsigned char> fractionBytes = CToSqlFixture::BytesOf(fraction);
    packed.insert(packed.end(), fractionBytes.begin(), fractionBytes.end());
    ASSERT_EQ(10u, packed.size());

    CToSqlOutcome out = fx.Run(*converter, *binary, packed, *value);
    EXPECT_EQ("", out.m_state);
    EXPECT_EQ(12, out.m_convertedLength);
    const TDWTime& time = static_cast<SqlFixedLengthType<TDWTime>&>(*value).GetValue();
    EXPECT_EQ(99, time.GetHour());
    EXPECT_EQ(2, time.GetMinute());
    EXPECT_EQ(3, time.GetSecond());
    EXPECT_EQ(fraction, time.GetFraction());

    // Twelve bytes match the reported length but not the packed image, so they are refused and the
    // hour from the first run must remain.
    EXPECT_EQ("22003", fx.Run(*converter, *binary, Pattern(12), *value).m_state);
    EXPECT_EQ(99, time.GetHour());
}

// Checks that the limit is the column size times the width of one code unit, and that the bytes
// are otherwise taken as they are.
TEST(CToSqlBinaryFunctorsTest, VariableLengthTargetsTakeTheBytesUpToTheColumnSize)
{
    struct Case
    {
        const char* m_name;
        talvo_int16 m_sqlType;
        // Counted in characters for text and bytes for binary columns; 0 means no maximum.
        talvo_uint64 m_columnSize;
        EncodingType m_encoding;
        size_t m_length;
        std::string m_state;
        // For input that is too long this is the column's limit in bytes, not the length supplied:
        // 11 bytes for five UTF-16 units report 10.
        talvo_int64 m_convertedLength;
    };
    // Two UTF-32 units make a limit of 8 bytes, so 8 pass and 9 give 22001. The bytes need not
    // form whole characters: 3 bytes are accepted for a UTF-16 column. Empty input is valid and
    // reports 0.
    const Case cases[] = {
        { "wchar utf16 fits 10", SQL_WCHAR, 5, ENC_UTF16_LE, 10, "", 10 },
        { "wchar utf16 11 over 10", SQL_WCHAR, 5, ENC_UTF16_LE, 11, "22001", 10 },
        { "wchar utf16 short", SQL_WCHAR, 5, ENC_UTF16_LE, 3, "", 3 },
        { "wvarchar utf32", SQL_WVARCHAR, 2, ENC_UTF32_LE, 8, "", 8 },
        { "wvarchar utf32 over", SQL_WVARCHAR, 2, ENC_UTF32_LE, 9, "22001", 8 },
        { "varchar utf8 unit 1", SQL_VARCHAR, 4, ENC_UTF8, 5, "22001", 4 },
        { "varchar no maximum", SQL_VARCHAR, 0, ENC_UTF8, 5000, "", 5000 },
        { "char exact", SQL_CHAR, 3, ENC_LATIN1, 3, "", 3 },
        { "longvarchar", SQL_LONGVARCHAR, 3, ENC_UTF8, 0, "", 0 },
        { "binary exact", SQL_BINARY, 4, ENC_UTF8, 4, "", 4 },
        { "binary over", SQL_BINARY, 4, ENC_UTF8, 5, "22001", 4 },
        { "varbinary empty", SQL_VARBINARY, 4, ENC_UTF8, 0, "", 0 },
        { "longvarbinary no maximum", SQL_LONGVARBINARY, 0, ENC_UTF8, 70000, "", 70000 },
    };
    CToSqlFixture fx;
    AutoPtr<SqlCTypeMetadata> binary = fx.CType(SQL_C_BINARY);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        AutoPtr<SqlTypeMetadata> column = fx.Column(c.m_sqlType, c.m_columnSize, c.m_encoding);
        const std::vector<unsigned char> bytes = Pattern(c.m_length);
        const CToSqlOutcome out = fx.Convert(*binary, *column, bytes);
        EXPECT_EQ(c.m_state, out.m_state);
        EXPECT_EQ(c.m_convertedLength, out.m_convertedLength);
        // The stored bytes are compared only for accepted input; rows with 22001 check just the
        // state and the length.
        if (c.m_state.empty())
        {
            EXPECT_EQ(bytes, out.m_bytes);
        }
    }
}
