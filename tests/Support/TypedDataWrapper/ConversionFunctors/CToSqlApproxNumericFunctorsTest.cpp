// SQL_C_FLOAT and SQL_C_DOUBLE parameters into NUMERIC and DECIMAL.

#include "../CToSqlTestSupport.h"

#include "Support/TypedDataWrapper/ConversionFunctors/CToSqlApproxNumericFunctors.h"
#include "Support/TypedDataWrapper/SingleRowConversionListener.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"

#include <cmath>
#include <limits>

using namespace ConvTest;

// Sends float and double parameters to exact numeric, text, integer, bit, real and interval
// columns and checks the diagnostic state, the reported length and the stored value. Most tests
// walk a table: a row's number becomes the raw bytes of its C type, the fixture converts them for
// a column built from that row, and the outcome is compared with the row. The rounding test
// instead calls the conversion function directly with its own listener. States follow ODBC: empty
// for a clean result, 01S07 when fractional digits are lost, and a class 22 error when the value
// does not fit. Lengths are checked on failing rows too, while stored values are mostly checked
// only where the conversion succeeded.
TEST(CToSqlApproxNumericFunctorsTest, ApproximateNumbersIntoExactColumns)
{
    struct Case
    {
        talvo_int16 m_cType;
        double m_value;
        talvo_int16 m_sqlType;
        talvo_int16 m_precision;
        talvo_int16 m_scale;
        std::string m_state;
        // Empty on the rows that expect 22003, which tells the loop not to read a stored value.
        std::string m_text;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // Digits past the scale are cut, not rounded, so 123.456 at scale 2 gives 123.45. Whole digits
    // may not be lost: precision 5 with scale 2 leaves three of them, so 12345 is refused with
    // 22003 in either sign. 1e20 has 21 digits, which fit precision 38 but not 18.
    const Case cases[] = {
        { SQL_C_DOUBLE, 1.5, SQL_NUMERIC, 10, 2, "", "1.50" },
        { SQL_C_DOUBLE, 123.456, SQL_NUMERIC, 10, 2, "01S07", "123.45" },
        { SQL_C_DOUBLE, -123.456, SQL_DECIMAL, 10, 2, "01S07", "-123.45" },
        // The value's shortest decimal text, not its binary expansion, is cut at the scale.
        { SQL_C_DOUBLE, 0.1, SQL_NUMERIC, 10, 2, "", "0.10" },
        { SQL_C_FLOAT, 0.1, SQL_NUMERIC, 10, 2, "", "0.10" },
        { SQL_C_DOUBLE, 12345.0, SQL_NUMERIC, 5, 2, "22003", "" },
        { SQL_C_DOUBLE, -12345.0, SQL_DECIMAL, 5, 2, "22003", "" },
        { SQL_C_DOUBLE, 1e20, SQL_NUMERIC, 38, 0, "", "100000000000000000000" },
        { SQL_C_DOUBLE, 1e20, SQL_NUMERIC, 18, 0, "22003", "" },
        { SQL_C_DOUBLE, 2.5, SQL_NUMERIC, 10, 4, "", "2.5000" },
        { SQL_C_DOUBLE, inf, SQL_NUMERIC, 38, 0, "22003", "" },
        { SQL_C_DOUBLE, -inf, SQL_NUMERIC, 38, 0, "22003", "" },
    };
    CToSqlFixture fx;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.m_value) + " " + std::to_string(c.m_cType));
        AutoPtr<SqlCTypeMetadata> cMeta = fx.CType(c.m_cType);
        AutoPtr<SqlTypeMetadata> column = fx.SqlType(c.m_sqlType);
        column->SetPrecision(c.m_precision);
        column->SetScale(c.m_scale);
        // The table keeps its numbers as double, so a float row must be narrowed first to give the
        // converter a four-byte image. The narrowed 0.1 is slightly more than 0.1 when widened
        // again, yet the row expects 0.10 with no 01S07.
        const std::vector<unsigned char> bytes = (SQL_C_FLOAT == c.m_cType) ? CToSqlFixture::BytesOf(static_cast<float>(c.m_value)) : CToSqlFixture::BytesOf(c.m_value);
        const CToSqlOutcome out = fx.Convert(*cMeta, *column, bytes);
        EXPECT_EQ(c.m_state, out.m_state);
        // The size of the numeric value is reported even when the conversion fails.
        EXPECT_EQ(68, out.m_convertedLength);
        if (!c.m_text.empty())
        {
            TDWExactNumericType value;
            // The outcome carries the stored value as plain bytes, so they are copied over a real
            // object before its text can be asked for. The cast to void pointer tells the compiler
            // that overwriting a class object bytewise is intended.
            std::memcpy(static_cast<void*>(&value), out.m_bytes.data(), sizeof(value));
            EXPECT_EQ(c.m_text, value.ToString(true));
        }
    }
}

TEST(CToSqlApproxNumericFunctorsTest, RoundingFormRoundsHalfAwayFromZero)
{
    struct Case
    {
        double m_value;
        std::string m_text;
    };
    // The nearest double to 2.675 lies just below it, so rounding the binary value would give
    // 2.67; expecting 2.68 shows that the decimal text is what gets rounded. -0.125 is an exact
    // tie and must move away from zero, to -0.13.
    const Case cases[] = { { 123.456, "123.46" }, { 2.675, "2.68" }, { -0.125, "-0.13" } };
    for (const Case& c : cases)
    {
        SingleRowConversionListener listener;
        TDWExactNumericType value;
        talvo_int64 length = 0;
        ApproxNumTypesConversion::ConvertCApproxNumToSqlNumeric<double>(c.m_value, &value, length, 2, 10, listener, true);
        EXPECT_EQ(c.m_text, value.ToString(true));
        // Rounding is not reported as a loss, so the listener must stay empty even though digits
        // were dropped.
        EXPECT_FALSE(listener.HasResult());
        EXPECT_EQ(68, length);
    }
}

namespace
{
    // Gives the parameter bytes in the width of the C type: four for SQL_C_FLOAT, eight for
    // anything else, which is taken as double. Infinities and NaN survive the narrowing to float,
    // so the tables can state them once as double.
    std::vector<unsigned char> ApproxBytes(talvo_int16 in_cType, double in_value)
    {
        return (SQL_C_FLOAT == in_cType) ? CToSqlFixture::BytesOf(static_cast<float>(in_value)) : CToSqlFixture::BytesOf(in_value);
    }
}

// Checks the text written for a number, where it may be cut to fit the column, and which length is
// reported in each case.
TEST(CToSqlApproxNumericFunctorsTest, ApproximateNumbersIntoText)
{
    struct Case
    {
        talvo_int16 m_cType;
        double m_value;
        talvo_int16 m_sqlType;
        // Counted in characters, not bytes: a size of 5 holds 10 bytes in UTF-16 and 20 in UTF-32.
        talvo_uint64 m_columnSize;
        EncodingType m_encoding;
        std::string m_state;
        // Counted in bytes. A wide value that is refused reports the full length it would have
        // needed, unlike one that is cut: 123.456 in UTF-16 gives 7 * 2 = 14 for a column of 2,
        // but 5 * 2 = 10 for a column of 5.
        talvo_int64 m_convertedLength;
        std::string m_text;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Exponents have a sign and at least three digits, as in 1e+020, and negative zero loses its
    // sign. The sign counts towards the room needed, so -123.456 in five characters leaves
    // "-123.". With an exponent the whole part is only the digit before it, so 1e20 may be cut to
    // "1e+" with just a warning. NaN has no part that can be dropped: it fits completely or fails
    // with 22003.
    const Case cases[] = {
        { SQL_C_DOUBLE, 1.5, SQL_VARCHAR, 10, ENC_UTF8, "", 3, "1.5" },
        { SQL_C_DOUBLE, 123.0, SQL_VARCHAR, 10, ENC_UTF8, "", 3, "123" },
        { SQL_C_DOUBLE, -2.25, SQL_CHAR, 10, ENC_UTF8, "", 5, "-2.25" },
        { SQL_C_DOUBLE, 0.0, SQL_VARCHAR, 10, ENC_UTF8, "", 1, "0" },
        { SQL_C_DOUBLE, -0.0, SQL_VARCHAR, 10, ENC_UTF8, "", 1, "0" },
        { SQL_C_DOUBLE, 1e20, SQL_VARCHAR, 10, ENC_UTF8, "", 6, "1e+020" },
        { SQL_C_DOUBLE, 1e-20, SQL_LONGVARCHAR, 10, ENC_UTF8, "", 6, "1e-020" },
        { SQL_C_DOUBLE, 10000000000.0, SQL_VARCHAR, 20, ENC_UTF8, "", 11, "10000000000" },
        { SQL_C_FLOAT, 3e9, SQL_VARCHAR, 10, ENC_UTF8, "", 6, "3e+009" },
        { SQL_C_FLOAT, 0.1, SQL_VARCHAR, 10, ENC_UTF8, "", 3, "0.1" },
        // The longest texts of the two types fit the room a column of 50 is given.
        { SQL_C_DOUBLE, -1.2345678901234567e-100, SQL_VARCHAR, 50, ENC_UTF8, "", 24, "-1.2345678901234567e-100" },
        // A column size of 0 states none (a marker described as of unknown length): the whole text.
        { SQL_C_DOUBLE, -1.2345678901234567e-100, SQL_VARCHAR, 0, ENC_UTF8, "", 24, "-1.2345678901234567e-100" },
        // Every digit the value needs, below 0.1 too.
        { SQL_C_DOUBLE, 1.5041323464075795e-05, SQL_VARCHAR, 50, ENC_UTF8, "", 23, "1.5041323464075795e-005" },
        { SQL_C_DOUBLE, -0.00012345678901234567, SQL_VARCHAR, 50, ENC_UTF8, "", 23, "-0.00012345678901234567" },
        { SQL_C_FLOAT, 1.50413234e-05, SQL_VARCHAR, 50, ENC_UTF8, "", 14, "1.5041323e-005" },
        { SQL_C_FLOAT, -1.234567e-30, SQL_VARCHAR, 50, ENC_UTF8, "", 14, "-1.234567e-030" },
        // Only what follows the whole part may be cut; the full length is reported.
        { SQL_C_DOUBLE, 123.456, SQL_CHAR, 5, ENC_UTF8, "01S07", 7, "123.4" },
        { SQL_C_DOUBLE, -123.456, SQL_CHAR, 5, ENC_UTF8, "01S07", 8, "-123." },
        { SQL_C_DOUBLE, 123.456, SQL_CHAR, 3, ENC_UTF8, "01S07", 7, "123" },
        { SQL_C_DOUBLE, 123.456, SQL_CHAR, 2, ENC_UTF8, "22003", 7, "" },
        { SQL_C_DOUBLE, 1e20, SQL_CHAR, 3, ENC_UTF8, "01S07", 6, "1e+" },
        { SQL_C_DOUBLE, nan, SQL_CHAR, 2, ENC_UTF8, "22003", 3, "" },
        { SQL_C_DOUBLE, nan, SQL_CHAR, 3, ENC_UTF8, "", 3, "NaN" },
        { SQL_C_DOUBLE, inf, SQL_VARCHAR, 10, ENC_UTF8, "", 8, "INFINITY" },
        { SQL_C_FLOAT, -inf, SQL_VARCHAR, 10, ENC_UTF8, "", 9, "-INFINITY" },
        // Wide text reports the length it wrote when cut.
        { SQL_C_DOUBLE, 1.5, SQL_WVARCHAR, 10, ENC_UTF16_LE, "", 6, "1.5" },
        { SQL_C_DOUBLE, 123.456, SQL_WVARCHAR, 5, ENC_UTF16_LE, "01S07", 10, "123.4" },
        { SQL_C_DOUBLE, 123.456, SQL_WCHAR, 5, ENC_UTF32_LE, "01S07", 20, "123.4" },
        { SQL_C_DOUBLE, 123.456, SQL_WLONGVARCHAR, 2, ENC_UTF16_LE, "22003", 14, "" },
        { SQL_C_FLOAT, nan, SQL_WVARCHAR, 2, ENC_UTF16_LE, "22003", 6, "" },
        { SQL_C_FLOAT, nan, SQL_WVARCHAR, 3, ENC_UTF16_LE, "", 6, "NaN" },
    };
    CToSqlFixture fx;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.m_value) + " as " + std::to_string(c.m_cType) + " into " + std::to_string(c.m_sqlType) + "(" +
                     std::to_string(c.m_columnSize) + ")");
        AutoPtr<SqlCTypeMetadata> cMeta = fx.CType(c.m_cType);
        AutoPtr<SqlTypeMetadata> column = fx.Column(c.m_sqlType, c.m_columnSize, c.m_encoding);
        const CToSqlOutcome out = fx.Convert(*cMeta, *column, ApproxBytes(c.m_cType, c.m_value));
        EXPECT_EQ(c.m_state, out.m_state);
        EXPECT_EQ(c.m_convertedLength, out.m_convertedLength);
        // States starting with 2 are errors and leave no text to compare; cut values with 01S07
        // are still compared. Reading index 0 of an empty string yields the null character, so
        // clean rows pass this test as well.
        if ('2' != c.m_state[0])
        {
            const int width = static_cast<int>(ConversionBufferFill::UnitWidth(c.m_encoding));
            // Whole vectors are compared, so stray bytes after the text, such as a terminator or
            // padding, would fail here too.
            EXPECT_EQ((1 == width) ? CToSqlFixture::Bytes(c.m_text) : CToSqlFixture::Wide(c.m_text, width), out.m_bytes);
        }
    }
}

// Checks truncation toward zero and the exact edges of the range for each integer width, signed
// and unsigned, and for bits.
TEST(CToSqlApproxNumericFunctorsTest, ApproximateNumbersIntoIntegersAndBits)
{
    struct Case
    {
        talvo_int16 m_cType;
        double m_value;
        talvo_int16 m_sqlType;
        bool m_isUnsigned;
        std::string m_state;
        unsigned long long m_bits;  // the value's bits in the target width
    };
    // 2 to the power 63 is exact in both float and double, while the largest signed 64-bit integer
    // is not: it would round up to this value. The limit is therefore tested with the first value
    // that no longer fits.
    const double two63 = 9223372036854775808.0;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The range is judged on the value before its fraction is dropped. 255.5 would truncate to 255
    // and -0.5 to 0, yet both are refused for an unsigned TINYINT, whereas 254.9 lies inside the
    // range and becomes 254 with 01S07. -127.9 becomes -127, which is 0x81 in eight bits. A bit
    // takes values from 0 up to but not including 2, so 1.5 is stored as 1. 2147483520 is the
    // largest float below 2 to the power 31.
    const Case cases[] = {
        { SQL_C_DOUBLE, 254.9, SQL_TINYINT, true, "01S07", 254 },
        { SQL_C_DOUBLE, 1.5, SQL_SMALLINT, false, "01S07", 1 },
        { SQL_C_DOUBLE, 2.0, SQL_SMALLINT, false, "", 2 },
        { SQL_C_DOUBLE, 255.5, SQL_TINYINT, true, "22003", 0 },
        { SQL_C_DOUBLE, -0.5, SQL_TINYINT, true, "22003", 0 },
        { SQL_C_DOUBLE, -0.0, SQL_TINYINT, true, "", 0 },
        { SQL_C_DOUBLE, 127.5, SQL_TINYINT, false, "22003", 0 },
        { SQL_C_DOUBLE, -127.9, SQL_TINYINT, false, "01S07", 0x81 },
        { SQL_C_DOUBLE, -128.0, SQL_TINYINT, false, "", 0x80 },
        { SQL_C_DOUBLE, -128.5, SQL_TINYINT, false, "22003", 0 },
        { SQL_C_DOUBLE, -129.0, SQL_TINYINT, false, "22003", 0 },
        { SQL_C_FLOAT, 32767.5, SQL_SMALLINT, false, "22003", 0 },
        { SQL_C_FLOAT, 65535.0, SQL_SMALLINT, true, "", 0xFFFF },
        { SQL_C_FLOAT, 2147483648.0, SQL_INTEGER, false, "22003", 0 },
        { SQL_C_FLOAT, 2147483520.0, SQL_INTEGER, false, "", 2147483520ULL },
        { SQL_C_FLOAT, -2147483648.0, SQL_INTEGER, false, "", 0x80000000ULL },
        { SQL_C_FLOAT, 4294967296.0, SQL_INTEGER, true, "22003", 0 },
        { SQL_C_DOUBLE, 4294967295.0, SQL_INTEGER, true, "", 0xFFFFFFFFULL },
        { SQL_C_DOUBLE, 4294967295.5, SQL_INTEGER, true, "22003", 0 },
        { SQL_C_DOUBLE, two63, SQL_BIGINT, false, "22003", 0 },
        { SQL_C_DOUBLE, -two63, SQL_BIGINT, false, "", 0x8000000000000000ULL },
        { SQL_C_DOUBLE, two63, SQL_BIGINT, true, "", 0x8000000000000000ULL },
        { SQL_C_DOUBLE, 2 * two63, SQL_BIGINT, true, "22003", 0 },
        { SQL_C_FLOAT, 2 * two63, SQL_BIGINT, true, "22003", 0 },
        { SQL_C_DOUBLE, nan, SQL_INTEGER, false, "22003", 0 },
        { SQL_C_DOUBLE, 0.0, SQL_BIT, false, "", 0 },
        { SQL_C_DOUBLE, 1.0, SQL_BIT, false, "", 1 },
        { SQL_C_DOUBLE, 0.5, SQL_BIT, false, "01S07", 0 },
        { SQL_C_FLOAT, 1.5, SQL_BIT, false, "01S07", 1 },
        { SQL_C_DOUBLE, 2.0, SQL_BIT, false, "22003", 0 },
        { SQL_C_DOUBLE, -0.1, SQL_BIT, false, "22003", 0 },
        { SQL_C_FLOAT, nan, SQL_BIT, false, "22003", 0 },
    };
    CToSqlFixture fx;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.m_value) + " as " + std::to_string(c.m_cType) + " into " + std::to_string(c.m_sqlType) + (c.m_isUnsigned ? " unsigned" : ""));
        AutoPtr<SqlCTypeMetadata> cMeta = fx.CType(c.m_cType);
        AutoPtr<SqlTypeMetadata> column = fx.SqlType(c.m_sqlType, c.m_isUnsigned);
        const CToSqlOutcome out = fx.Convert(*cMeta, *column, ApproxBytes(c.m_cType, c.m_value));
        EXPECT_EQ(c.m_state, out.m_state);
        // The expected size comes from the column's own type, which also reflects signedness, and
        // is reported for refused values as well.
        const talvo_uint32 width = FixedSqlValueSize(static_cast<TDWType>(column->GetTDWType()));
        EXPECT_EQ(width, out.m_convertedLength);
        if ('2' != c.m_state[0])
        {
            // Must start at zero, because only the low bytes are overwritten for narrow types. The
            // copy is not sign extended, so the table states negative results as unsigned patterns
            // of the target width. Filling from the first byte relies on little-endian order.
            unsigned long long bits = 0;
            std::memcpy(&bits, out.m_bytes.data(), width);
            EXPECT_EQ(c.m_bits, bits);
        }
    }
}

// Unlike the other tests, this one expects a stored value even on rows that report 22003.
TEST(CToSqlApproxNumericFunctorsTest, DoubleIntoReal)
{
    struct Case
    {
        double m_value;
        std::string m_state;
        float m_stored;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const float largest = std::numeric_limits<float>::max();
    // The range is judged on the double itself, not on the rounded single: an excess of one part
    // in 1e9 is far below half a step of a float, so the stored result is the largest single, but
    // 22003 is still reported. Ordinary loss of precision, as with 0.1, raises no state.
    const Case cases[] = {
        { 1.5, "", 1.5f },
        { 0.1, "", 0.1f },
        { 1e39, "22003", inf },
        { -1e39, "22003", -inf },
        // Just above the largest single, still rounding to it.
        { static_cast<double>(largest) * (1 + 1e-9), "22003", largest },
        { -static_cast<double>(largest) * (1 + 1e-9), "22003", -largest },
    };
    CToSqlFixture fx;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_value);
        AutoPtr<SqlCTypeMetadata> cMeta = fx.CType(SQL_C_DOUBLE);
        AutoPtr<SqlTypeMetadata> column = fx.SqlType(SQL_REAL);
        const CToSqlOutcome out = fx.Convert(*cMeta, *column, CToSqlFixture::BytesOf(c.m_value));
        EXPECT_EQ(c.m_state, out.m_state);
        EXPECT_EQ(4, out.m_convertedLength);
        float stored = 0;
        std::memcpy(&stored, out.m_bytes.data(), 4);
        // Compared without looking at the state, since out-of-range rows must store an infinity or
        // the largest single.
        EXPECT_EQ(c.m_stored, stored);
    }
    // A NaN stays a NaN.
    AutoPtr<SqlCTypeMetadata> cMeta = fx.CType(SQL_C_DOUBLE);
    AutoPtr<SqlTypeMetadata> column = fx.SqlType(SQL_REAL);
    const CToSqlOutcome out = fx.Convert(*cMeta, *column, CToSqlFixture::BytesOf(std::numeric_limits<double>::quiet_NaN()));
    // NaN is handled outside the table because it compares unequal even to itself, so an equality
    // check could not pass.
    float stored = 0;
    std::memcpy(&stored, out.m_bytes.data(), 4);
    EXPECT_TRUE(std::isnan(stored));
    EXPECT_EQ("", out.m_state);
}

// Checks single-field intervals: the leading digits allowed, the cut of the fraction, and the sign
// kept apart from the magnitude.
TEST(CToSqlApproxNumericFunctorsTest, ApproximateNumbersIntoIntervals)
{
    struct Case
    {
        talvo_int16 m_cType;
        double m_value;
        talvo_int16 m_sqlType;
        // The number of digits the whole part may have: 2 allows up to 99, so 123 days fail with
        // 22015.
        talvo_int32 m_leadingPrecision;
        talvo_int16 m_fractionalPrecision;
        std::string m_state;
        talvo_uint32 m_whole;
        // Counted in units of the last fractional digit, so 2.3 seconds is 3 at precision 1 and
        // 300 at precision 3.
        talvo_uint32 m_fraction;
        bool m_isNegative;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Only seconds keep a fraction; -12.75 days becomes 12 with the sign flag set and 01S07.
    // Cutting never carries into the whole part, so 0.9999999999999999 seconds gives 0 and 999999.
    // Cutting the binary value of 2.3, which is slightly below 2.3, would give 2 tenths instead of
    // 3, and the binary value of 1.1, slightly above, would report a loss that did not happen.
    const Case cases[] = {
        { SQL_C_DOUBLE, -12.75, SQL_INTERVAL_DAY, 2, 0, "01S07", 12, 0, true },
        { SQL_C_DOUBLE, 42.0, SQL_INTERVAL_HOUR, 2, 0, "", 42, 0, false },
        { SQL_C_FLOAT, 7.5, SQL_INTERVAL_MINUTE, 2, 0, "01S07", 7, 0, false },
        { SQL_C_DOUBLE, 123.0, SQL_INTERVAL_DAY, 2, 0, "22015", 0, 0, false },
        { SQL_C_DOUBLE, -123.0, SQL_INTERVAL_MONTH, 2, 0, "22015", 0, 0, true },
        { SQL_C_DOUBLE, 1e10, SQL_INTERVAL_YEAR, 9, 0, "22015", 0, 0, false },
        { SQL_C_DOUBLE, 999999999.0, SQL_INTERVAL_YEAR, 9, 0, "", 999999999, 0, false },
        // A float cannot hold 999999999; its nearest value has ten digits.
        { SQL_C_FLOAT, 999999999.0, SQL_INTERVAL_YEAR, 9, 0, "22015", 0, 0, false },
        { SQL_C_DOUBLE, nan, SQL_INTERVAL_DAY, 9, 0, "22015", 0, 0, false },
        { SQL_C_DOUBLE, 1.25, SQL_INTERVAL_SECOND, 2, 2, "", 1, 25, false },
        { SQL_C_DOUBLE, 1.25, SQL_INTERVAL_SECOND, 2, 1, "01S07", 1, 2, false },
        // The fraction is read from the value's decimal digits, not its binary expansion.
        { SQL_C_DOUBLE, 2.3, SQL_INTERVAL_SECOND, 2, 1, "", 2, 3, false },
        { SQL_C_DOUBLE, 1.1, SQL_INTERVAL_SECOND, 2, 1, "", 1, 1, false },
        { SQL_C_FLOAT, 2.3, SQL_INTERVAL_SECOND, 2, 3, "", 2, 300, false },
        { SQL_C_DOUBLE, 0.9999999999999999, SQL_INTERVAL_SECOND, 2, 6, "01S07", 0, 999999, false },
        { SQL_C_DOUBLE, 1e-20, SQL_INTERVAL_SECOND, 2, 6, "01S07", 0, 0, false },
        { SQL_C_DOUBLE, 99.9999999999999, SQL_INTERVAL_SECOND, 2, 6, "01S07", 99, 999999, false },
        { SQL_C_DOUBLE, -1.25, SQL_INTERVAL_SECOND, 2, 6, "", 1, 250000, true },
        { SQL_C_FLOAT, 59.5, SQL_INTERVAL_SECOND, 2, 3, "", 59, 500, false },
        { SQL_C_DOUBLE, 100.5, SQL_INTERVAL_SECOND, 2, 3, "22015", 0, 0, false },
        { SQL_C_FLOAT, 999999999.0, SQL_INTERVAL_SECOND, 9, 0, "22015", 0, 0, false },
    };
    CToSqlFixture fx;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.m_value) + " into " + std::to_string(c.m_sqlType));
        AutoPtr<SqlCTypeMetadata> cMeta = fx.CType(c.m_cType);
        AutoPtr<SqlTypeMetadata> column = fx.SqlType(c.m_sqlType);
        column->SetIntervalPrecision(c.m_leadingPrecision);
        // For intervals this is the number of fractional second digits; the leading digits are set
        // separately by the call before it.
        column->SetPrecision(c.m_fractionalPrecision);
        const CToSqlOutcome out = fx.Convert(*cMeta, *column, ApproxBytes(c.m_cType, c.m_value));
        EXPECT_EQ(c.m_state, out.m_state);
        const bool isSecond = (SQL_INTERVAL_SECOND == c.m_sqlType);
        // A seconds interval has one more four-byte number, the fraction, than the other
        // single-field intervals.
        EXPECT_EQ(isSecond ? 12 : 8, out.m_convertedLength);
        if ('2' != c.m_state[0])
        {
            talvo_uint32 whole = 0;
            talvo_uint32 fraction = 0;
            bool isNegative = false;
            std::memcpy(&whole, out.m_bytes.data(), 4);
            if (isSecond)
            {
                std::memcpy(&fraction, out.m_bytes.data() + 4, 4);
            }
            // The sign flag follows the last number, so its offset is 8 with a fraction and 4
            // without.
            std::memcpy(&isNegative, out.m_bytes.data() + (isSecond ? 8 : 4), sizeof(bool));
            EXPECT_EQ(c.m_whole, whole);
            EXPECT_EQ(c.m_fraction, fraction);
            EXPECT_EQ(c.m_isNegative, isNegative);
        }
    }
}
