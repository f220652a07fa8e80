// Parameter text (SQL_C_CHAR and SQL_C_WCHAR) into exact numerics, integers, approximate
// numerics and bits.

#include "../CToSqlTestSupport.h"

#include "Support/TypedDataWrapper/ConversionFunctors/CToSqlFunctor.h"
#include "Support/TypedDataWrapper/ConversionFunctors/StringTypesConversion.h"
#include "Support/TypedDataWrapper/SingleRowConversionListener.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"

#include <cmath>
#include <limits>

using namespace ConvTest;

namespace
{
    /// Converts text through both text sources (UTF-8 narrow, UTF-16LE wide) and checks they agree.
    class TextFixture : public CToSqlFixture
    {
    public:
        /// The SQLSTATE and the target's value bytes for in_text into in_column.
        std::pair<std::string, std::vector<unsigned char>> Both(const std::string& in_text, const SqlTypeMetadata& in_column)
        {
            const CToSqlOutcome out = ConvertText(in_text, in_column);
            // The fixed size is expected whatever the state, so a refused text must report it too.
            EXPECT_EQ(static_cast<talvo_int64>(FixedSize(in_column)), out.m_convertedLength) << in_text;
            return std::make_pair(out.m_state, out.m_bytes);
        }

        static size_t FixedSize(const SqlTypeMetadata& in_column)
        {
            // Depends on the type alone; precision and scale do not enter into it.
            return FixedSqlValueSize(in_column.GetTDWType());
        }

        // Describes an exact numeric column, where precision counts all digits and scale those
        // after the point: 5 and 2 allow at most 999.99.
        AutoPtr<SqlTypeMetadata> Exact(talvo_int16 in_type, talvo_int16 in_precision, talvo_int16 in_scale)
        {
            AutoPtr<SqlTypeMetadata> meta = SqlType(in_type);
            meta->SetPrecision(in_precision);
            meta->SetScale(in_scale);
            return meta;
        }

        // Prints the stored number by copying the bytes over a TDWExactNumericType. The bytes must
        // cover the whole object, and they are meaningful only after a clean conversion.
        static std::string TextOf(const std::vector<unsigned char>& in_bytes)
        {
            TDWExactNumericType value;
            std::memcpy(static_cast<void*>(&value), in_bytes.data(), sizeof(value));
            return value.ToString(true);
        }
    };
}

TEST(CCharToSqlNumbersTest, TextToNumericAndDecimal)
{
    struct Case
    {
        std::string m_text;
        talvo_int16 m_type;
        talvo_int16 m_precision;
        talvo_int16 m_scale;
        std::string m_state;
        std::string m_value;
    };
    // Digits beyond the scale may be dropped only if they are zero: at scale 2, 1.230 becomes
    // 1.23, but 1.234 is refused with 22003 and not rounded. With precision 5 and scale 2 three
    // whole digits remain, so 123456 does not fit. Infinity is recognised from its first three
    // letters on, in either case: inf and INFINI are numbers out of range (22003), while in is no
    // number (22018). The 135 sevens are valid digits but far beyond precision 38.
    const Case cases[] = {
        { "  12.50  ", SQL_NUMERIC, 5, 2, "", "12.50" },
        { "1.230", SQL_NUMERIC, 5, 2, "", "1.23" },
        { "1.234", SQL_NUMERIC, 5, 2, "22003", "" },
        { "-1.234", SQL_NUMERIC, 5, 2, "22003", "" },
        { "123456", SQL_NUMERIC, 5, 2, "22003", "" },
        { "999.99", SQL_NUMERIC, 5, 2, "", "999.99" },
        { "1E3", SQL_NUMERIC, 6, 0, "", "1000" },
        { "-0.5", SQL_DECIMAL, 3, 1, "", "-0.5" },
        // A DECIMAL keeps the scale exactly and refuses a number its precision cannot hold.
        { "1.25", SQL_DECIMAL, 5, 1, "22003", "" },
        { "123456", SQL_DECIMAL, 5, 2, "22003", "" },
        { "123", SQL_DECIMAL, 5, 2, "", "123.00" },
        { "", SQL_NUMERIC, 5, 2, "22018", "" },
        { "   ", SQL_DECIMAL, 5, 2, "22018", "" },
        { "abc", SQL_NUMERIC, 5, 2, "22018", "" },
        { "1.2.3", SQL_NUMERIC, 5, 2, "22018", "" },
        { "in", SQL_NUMERIC, 5, 2, "22018", "" },
        { "inf", SQL_NUMERIC, 5, 2, "22003", "" },
        { "Infinity", SQL_DECIMAL, 5, 2, "22003", "" },
        { "INFINI", SQL_NUMERIC, 5, 2, "22003", "" },
        { "nan", SQL_NUMERIC, 5, 2, "22003", "" },
        { "-inf", SQL_NUMERIC, 5, 2, "22003", "" },
        { "-in", SQL_NUMERIC, 5, 2, "22018", "" },
        { "1 2", SQL_NUMERIC, 5, 2, "22018", "" },
        { std::string(135, '7'), SQL_NUMERIC, 38, 0, "22003", "" },
    };
    TextFixture fx;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_text);
        AutoPtr<SqlTypeMetadata> column = fx.Exact(c.m_type, c.m_precision, c.m_scale);
        const auto got = fx.Both(c.m_text, *column);
        EXPECT_EQ(c.m_state, got.first);
        // On an error the target may be untouched, so its bytes are not decoded.
        if (c.m_state.empty())
        {
            EXPECT_EQ(c.m_value, TextFixture::TextOf(got.second));
        }
    }
}

TEST(CCharToSqlNumbersTest, SharedParseReportsTheNumberBounds)
{
    SingleRowConversionListener listener;
    TDWExactNumericType value;
    const char* first = nullptr;
    const char* last = nullptr;
    const char text[] = "  12.50  ";
    // The 9 leaves out the terminating zero: two blanks, five characters of number, two blanks.
    // The assertion ends the test on failure, as the bounds would then mean nothing.
    ASSERT_TRUE(StringTypesConversion::DoConvertCharToSqlExactNumeric(text, 9, value, listener, first, last));
    EXPECT_EQ(text + 2, first);
    // The end bound is inclusive: it points at the final 0 of 12.50, not one past it.
    EXPECT_EQ(text + 6, last);
    EXPECT_FALSE(listener.HasResult());
}

TEST(CCharToSqlNumbersTest, TextToIntegersAtEveryWidth)
{
    struct Case
    {
        const char* m_text;
        talvo_int16 m_type;
        bool m_isUnsigned;
        std::string m_state;
        // Must hold the limits of signed and unsigned 64-bit integers alike. A double would round
        // 18446744073709551615 up to 18446744073709551616; a long double with a 64-bit mantissa
        // keeps both apart.
        long double m_value;
    };
    // The limits come in pairs, the last value that fits and the first that does not, such as 127
    // and 128. The fraction is cut before the range is checked: 2147483647.9 becomes 2147483647
    // and fits, 2147483648.5 does not, and -0.5 becomes 0, which even an unsigned column accepts.
    const Case cases[] = {
        { "12", SQL_SMALLINT, false, "", 12 },
        { " -128 ", SQL_TINYINT, false, "", -128 },
        { "127", SQL_TINYINT, false, "", 127 },
        { "128", SQL_TINYINT, false, "22003", 0 },
        { "-129", SQL_TINYINT, false, "22003", 0 },
        { "255", SQL_TINYINT, true, "", 255 },
        { "300", SQL_TINYINT, true, "22003", 0 },
        { "-1", SQL_TINYINT, true, "22003", 0 },
        { "-32768", SQL_SMALLINT, false, "", -32768 },
        { "32768", SQL_SMALLINT, false, "22003", 0 },
        { "65535", SQL_SMALLINT, true, "", 65535 },
        { "65536", SQL_SMALLINT, true, "22003", 0 },
        { "-2147483648", SQL_INTEGER, false, "", -2147483648.0L },
        { "2147483648", SQL_INTEGER, false, "22003", 0 },
        { "4294967295", SQL_INTEGER, true, "", 4294967295.0L },
        { "4294967296", SQL_INTEGER, true, "22003", 0 },
        { "-9223372036854775808", SQL_BIGINT, false, "", -9223372036854775808.0L },
        { "9223372036854775808", SQL_BIGINT, false, "22003", 0 },
        { "18446744073709551615", SQL_BIGINT, true, "", 18446744073709551615.0L },
        { "18446744073709551616", SQL_BIGINT, true, "22003", 0 },
        // A dropped fraction is a warning with the value cut toward zero, as for any other
        // source of a parameter.
        { "12.7", SQL_INTEGER, false, "01S07", 12 },
        { "1.5", SQL_INTEGER, false, "01S07", 1 },
        { "-1.5", SQL_INTEGER, false, "01S07", -1 },
        { "1.5e0", SQL_INTEGER, false, "01S07", 1 },
        { "2147483647.9", SQL_INTEGER, false, "01S07", 2147483647 },
        { "-2147483648.9", SQL_INTEGER, false, "01S07", -2147483648.0L },
        { "2147483648.5", SQL_INTEGER, false, "22003", 0 },
        { "255.9", SQL_TINYINT, true, "01S07", 255 },
        { "-0.5", SQL_TINYINT, true, "01S07", 0 },
        { "-9223372036854775808.5", SQL_BIGINT, false, "01S07", -9223372036854775808.0L },
        { "12.0", SQL_INTEGER, false, "", 12 },
        { "1e2", SQL_INTEGER, false, "", 100 },
        { "", SQL_INTEGER, false, "22018", 0 },
        { "x1", SQL_INTEGER, false, "22018", 0 },
        { "INF", SQL_INTEGER, false, "22003", 0 },
        { "NaN", SQL_INTEGER, false, "22003", 0 },
        { "-INFINITY", SQL_INTEGER, false, "22003", 0 },
    };
    TextFixture fx;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.m_text) + " " + std::to_string(c.m_type) + (c.m_isUnsigned ? "u" : ""));
        // The sign is passed explicitly because it decides the range: 255 fits an unsigned TINYINT
        // but not a signed one.
        AutoPtr<SqlTypeMetadata> column = fx.SqlType(c.m_type, c.m_isUnsigned);
        const auto got = fx.Both(c.m_text, *column);
        EXPECT_EQ(c.m_state, got.first);
        // 01S07 is a warning and the cut value has been stored, so it is checked like a clean one.
        if (c.m_state.empty() || ("01S07" == c.m_state))
        {
            long double value = 0;
            // The number of bytes tells the integer's width, and the row tells how to read its
            // sign: the single byte FF is 255 when unsigned and -1 when signed.
            switch (got.second.size())
            {
                case 1: value = c.m_isUnsigned ? static_cast<long double>(got.second[0]) : static_cast<signed char>(got.second[0]); break;
                // The bytes are copied into a variable of each sign, since the vector's storage is
                // not an integer object, and the one that matches the column is used.
                case 2: { short s; unsigned short u; std::memcpy(&s, got.second.data(), 2); std::memcpy(&u, got.second.data(), 2); value = c.m_isUnsigned ? static_cast<long double>(u) : static_cast<long double>(s); break; }
                case 4: { int s; unsigned int u; std::memcpy(&s, got.second.data(), 4); std::memcpy(&u, got.second.data(), 4); value = c.m_isUnsigned ? static_cast<long double>(u) : static_cast<long double>(s); break; }
                case 8: { long long s; unsigned long long u; std::memcpy(&s, got.second.data(), 8); std::memcpy(&u, got.second.data(), 8); value = c.m_isUnsigned ? static_cast<long double>(u) : static_cast<long double>(s); break; }
                // A width that no integer type here has fails the test instead of being compared
                // as 0.
                default: ADD_FAILURE() << got.second.size();
            }
            EXPECT_EQ(c.m_value, value);
        }
    }
}

TEST(CCharToSqlNumbersTest, TextToApproximateNumbers)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        const char* m_text;
        talvo_int16 m_type;
        std::string m_state;
        double m_value;
    };
    // REAL ends near 3.4e38, so 1e39 is refused there and fits DOUBLE. Values too small for a
    // normal number become a clean 0: 1e-40 for REAL, 1e-320 for DOUBLE. Unlike the exact types,
    // these columns accept infinity, also shortened to Infin and with a minus sign, but +INF gives
    // 22003.
    const Case cases[] = {
        { " 12.5 ", SQL_REAL, "", 12.5 },
        { " 12.5 ", SQL_DOUBLE, "", 12.5 },
        { " 12.5 ", SQL_FLOAT, "", 12.5 },
        { "1e39", SQL_REAL, "22003", 0 },
        { "-1e39", SQL_REAL, "22003", 0 },
        { "1e39", SQL_DOUBLE, "", 1e39 },
        { "1e-40", SQL_REAL, "", 0.0 },
        { "1e-40", SQL_DOUBLE, "", 1e-40 },
        { "1e-320", SQL_DOUBLE, "", 0.0 },
        { "-0", SQL_DOUBLE, "", 0.0 },
        { "1e400", SQL_DOUBLE, "22003", 0 },
        { "-1e400", SQL_DOUBLE, "22003", 0 },
        { "inf", SQL_DOUBLE, "", inf },
        { "Infin", SQL_REAL, "", inf },
        { "-Inf", SQL_DOUBLE, "", -inf },
        { "+INF", SQL_DOUBLE, "22003", 0 },
        { "", SQL_DOUBLE, "22018", 0 },
        { "1.5x", SQL_DOUBLE, "22018", 0 },
    };
    TextFixture fx;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.m_text) + " " + std::to_string(c.m_type));
        AutoPtr<SqlTypeMetadata> column = fx.SqlType(c.m_type);
        const auto got = fx.Both(c.m_text, *column);
        EXPECT_EQ(c.m_state, got.first);
        if (c.m_state.empty())
        {
            double value = 0;
            // REAL is stored as a four-byte float and has to be read as one before widening;
            // SQL_FLOAT and SQL_DOUBLE both arrive as eight bytes.
            if (4 == got.second.size())
            {
                float single = 0;
                std::memcpy(&single, got.second.data(), 4);
                value = single;
            }
            else
            {
                std::memcpy(&value, got.second.data(), 8);
            }
            // Exact comparison works because 12.5 has an exact binary form in both widths, so
            // widening the float does not change it.
            EXPECT_EQ(c.m_value, value);
            // -0.0 compares equal to 0.0, so the check above cannot tell them apart; only the sign
            // bit shows whether -0 was normalised.
            EXPECT_FALSE(std::signbit(value) && (0.0 == value)) << "a negative zero";
        }
    }
    AutoPtr<SqlTypeMetadata> real = fx.SqlType(SQL_REAL);
    // Kept out of the table because NaN is unequal even to itself, so an equality check could not
    // pass.
    const auto nan = fx.Both("nan", *real);
    float single = 0;
    std::memcpy(&single, nan.second.data(), 4);
    EXPECT_TRUE(std::isnan(single));
}

TEST(CCharToSqlNumbersTest, TextToBit)
{
    struct Case
    {
        const char* m_text;
        std::string m_state;
        // 0xEE is neither bit value: it marks rows in which the target must stay as it was before
        // the call.
        unsigned char m_bit;
    };
    // Text from 0 to below 2 is cut to its whole part, with 01S07 if a fraction is lost: 1.5 gives
    // 1. Here -0.5 is refused, although an unsigned integer column takes it as 0, and empty text
    // gives 22003, not 22018. Words such as true are not understood.
    const Case cases[] = {
        { "1", "", 1 }, { "0", "", 0 }, { "  1  ", "", 1 }, { "1.0", "", 1 }, { "1e0", "", 1 },
        { "0.5", "01S07", 0 }, { "1.5", "01S07", 1 },
        { "2", "22003", 0xEE }, { "-0.5", "22003", 0xEE }, { "-1", "22003", 0xEE },
        { "", "22003", 0xEE }, { "inf", "22003", 0xEE }, { "nan", "22003", 0xEE },
        { "yes", "22018", 0xEE }, { "true", "22018", 0xEE },
    };
    TextFixture fx;
    AutoPtr<SqlTypeMetadata> bit = fx.SqlType(SQL_BIT);
    AutoPtr<SqlCTypeMetadata> narrow = fx.CType(SQL_C_CHAR);
    // One converter serves all rows, so anything an error left behind in it would show in the rows
    // after.
    AutoPtr<ICToSqlConverter> converter = fx.Converter(*narrow, *bit);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_text);
        EXPECT_EQ(c.m_state, fx.Both(c.m_text, *bit).first);
        // A fresh target for each row, filled with the mark before converting; the targets inside
        // Both are created there and cannot be prepared this way.
        AutoPtr<SqlData> value = fx.m_dataFactory.CreateNewSqlData(*bit);
        *static_cast<unsigned char*>(value->GetBuffer()) = 0xEE;
        const CToSqlOutcome out = fx.Run(*converter, *narrow, CToSqlFixture::Bytes(c.m_text), *value);
        // Proves that a refused text does not write to the target, and that an accepted one
        // replaces the mark.
        EXPECT_EQ(c.m_bit, out.m_bytes.at(0));
    }
}

TEST(CCharToSqlNumbersTest, WideTextThatCannotBeNarrowedIsRefused)
{
    TextFixture fx;
    AutoPtr<SqlCTypeMetadata> wide = fx.CType(SQL_C_WCHAR);
    wide->SetEncoding(ENC_UTF16_LE);
    // Little-endian order puts the low byte first, so U+4E00 is 00 4E.
    const std::vector<unsigned char> withHan = { '1', 0, 0x00, 0x4E, '2', 0 }; // "1" U+4E00 "2"
    const std::vector<unsigned char> withE9 = { '1', 0, 0xE9, 0 };             // narrows, then is no number
    // Both texts must end in 22018 for each kind of number, whether narrowing fails or the
    // narrowed text fails to parse.
    for (talvo_int16 type : { SQL_INTEGER, SQL_DOUBLE, SQL_NUMERIC, SQL_BIT })
    {
        SCOPED_TRACE(type);
        AutoPtr<SqlTypeMetadata> column = fx.SqlType(type);
        EXPECT_EQ("22018", fx.Convert(*wide, *column, withHan).m_state);
        EXPECT_EQ("22018", fx.Convert(*wide, *column, withE9).m_state);
    }
    // UTF-32 big-endian and an odd trailing byte.
    wide->SetEncoding(ENC_UTF32_BE);
    AutoPtr<SqlTypeMetadata> integer = fx.SqlType(SQL_INTEGER);
    // Nine bytes: two big-endian units, 4 and 2, and one byte that makes no whole character. The
    // leftover is ignored without a warning, and the result is 42. The new encoding takes effect
    // because Convert builds a new converter on each call.
    const CToSqlOutcome out = fx.Convert(*wide, *integer, { 0, 0, 0, '4', 0, 0, 0, '2', 0 });
    EXPECT_EQ("", out.m_state);
    EXPECT_EQ(CToSqlFixture::BytesOf<int>(42), out.m_bytes);
}
