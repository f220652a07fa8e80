// Integer SQL values into every C type they reach: text at the exact sizes around what it needs,
// range checks on both sides, bit, numeric, floating and single-field intervals.

#include "../ConversionTestSupport.h"

#include "Support/TypedDataWrapper/ConversionFunctors/SqlIntegerToCFunctor.h"
#include "Support/TypedDataWrapper/SingleRowConversionListener.h"

#include <gtest/gtest.h>
#include <sqlext.h>

#include <cstring>
#include <limits>
#include <vector>
#include <functional>
#include <stdexcept>

// The file's own names, apart from the other test files of its unity batch.
namespace SqlIntegerToCFunctorTestScope
{

using namespace Talvo::Support;
using namespace ConvTest;

namespace
{
    // One conversion and what it must give: source type and value, C target, room for the output,
    // then the expected diagnostic state, length and text. Matrix runs each row by itself, so rows
    // can be added or reordered freely.
    struct Case
    {
        talvo_int16 m_sqlType;
        bool m_unsigned;
        // The signedness of the source type decides how the stored bits read back: -1 in an
        // unsigned BIGINT row stands for 18446744073709551615, while in a signed row it is -1.
        long long m_value;      // stored in the source type's width
        talvo_int16 m_cType;
        // Counted in bytes, terminator included. 0 is a buffer with no room, and -1 asks for the
        // conversion without a buffer, which still reports the full length.
        talvo_int64 m_capacity; // for text targets; fixed types ignore it
        // Empty when the conversion must succeed with nothing posted, else the SQLSTATE.
        const char* m_state;
        // Counted in bytes without the terminator: "-42" gives 3 in narrow text, and "123" gives 6
        // in wide text of two bytes a character.
        talvo_int64 m_length;
        const char* m_text;     // text targets: the buffer as text; else null
    };

    // Text that lacks room is refused with 22003 and never cut, since losing a digit would change
    // the value: "-42" needs three characters and a NUL, so 4 bytes pass and 3 do not. The range
    // rows pair a limit with its neighbour, such as -2147483648 and -2147483649 for a signed long.
    // Loss of precision in floating targets is no error: 16777217 is 2^24 + 1, which a float
    // cannot hold exactly, and 9007199254740993 is 2^53 + 1, the same for a double; both expect an
    // empty state.
    const Case CASES[] = {
        { SQL_INTEGER, false, -42, SQL_C_CHAR, 4, "", 3, "-42" },
        { SQL_INTEGER, false, -42, SQL_C_CHAR, 3, "22003", 3, nullptr },
        { SQL_INTEGER, false, -42, SQL_C_CHAR, 0, "22003", 0, nullptr },
        { SQL_INTEGER, false, -42, SQL_C_CHAR, -1, "", 3, nullptr },
        { SQL_INTEGER, false, 0, SQL_C_CHAR, 2, "", 1, "0" },
        { SQL_INTEGER, false, 0, SQL_C_CHAR, 1, "22003", 1, nullptr },
        { SQL_BIGINT, true, -1, SQL_C_CHAR, 21, "", 20, "18446744073709551615" },
        { SQL_BIGINT, true, -1, SQL_C_CHAR, 20, "22003", 20, nullptr },
        { SQL_BIGINT, false, std::numeric_limits<long long>::min(), SQL_C_CHAR, 21, "", 20, "-9223372036854775808" },
        { SQL_TINYINT, false, -128, SQL_C_TINYINT, 0, "", 1, nullptr },
        { SQL_TINYINT, true, 200, SQL_C_STINYINT, 0, "22003", 1, nullptr },
        { SQL_TINYINT, false, -1, SQL_C_UTINYINT, 0, "22003", 1, nullptr },
        { SQL_BIGINT, false, 2147483648LL, SQL_C_SLONG, 0, "22003", 4, nullptr },
        { SQL_BIGINT, false, -2147483649LL, SQL_C_SLONG, 0, "22003", 4, nullptr },
        { SQL_BIGINT, false, -2147483648LL, SQL_C_SLONG, 0, "", 4, nullptr },
        { SQL_BIGINT, false, 4294967295LL, SQL_C_ULONG, 0, "", 4, nullptr },
        { SQL_BIGINT, false, 4294967296LL, SQL_C_ULONG, 0, "22003", 4, nullptr },
        { SQL_BIGINT, true, (long long)9223372036854775808ULL, SQL_C_SBIGINT, 0, "22003", 8, nullptr },
        { SQL_SMALLINT, true, 32768, SQL_C_SSHORT, 0, "22003", 2, nullptr },
        { SQL_SMALLINT, true, 32767, SQL_C_SSHORT, 0, "", 2, nullptr },
        { SQL_SMALLINT, false, -1, SQL_C_BIT, 0, "22003", 1, nullptr },
        { SQL_INTEGER, false, 1, SQL_C_BIT, 0, "", 1, nullptr },
        { SQL_INTEGER, false, 2, SQL_C_BIT, 0, "22003", 1, nullptr },
        { SQL_INTEGER, false, 16777217, SQL_C_FLOAT, 0, "", 4, nullptr },
        { SQL_INTEGER, false, 12345, SQL_C_NUMERIC, 0, "", 19, nullptr },
        { SQL_INTEGER, false, 42, SQL_C_INTERVAL_DAY, 0, "", 28, nullptr },
        { SQL_INTEGER, false, -100, SQL_C_INTERVAL_DAY, 0, "22015", 28, nullptr },
        { SQL_INTEGER, false, 7, SQL_C_INTERVAL_DAY_TO_HOUR, 0, "22015", 0, nullptr },
        // Unsigned INTEGER and both BIGINTs: text at the sizes around what it needs (a text that
        // does not fit leaves the length at the capacity), no buffer, wide units.
        { SQL_INTEGER, true, 4294967295LL, SQL_C_CHAR, 11, "", 10, "4294967295" },
        { SQL_INTEGER, true, 4294967295LL, SQL_C_CHAR, 10, "22003", 10, nullptr },
        { SQL_BIGINT, false, -1, SQL_C_CHAR, 3, "", 2, "-1" },
        { SQL_BIGINT, false, -1, SQL_C_CHAR, 2, "22003", 2, nullptr },
        { SQL_BIGINT, false, -1, SQL_C_CHAR, 1, "22003", 1, nullptr },
        { SQL_BIGINT, false, 0, SQL_C_CHAR, 0, "22003", 0, nullptr },
        { SQL_BIGINT, false, std::numeric_limits<long long>::min(), SQL_C_CHAR, -1, "", 20, nullptr },
        { SQL_INTEGER, true, 123, SQL_C_WCHAR, 8, "", 6, nullptr },
        { SQL_INTEGER, true, 123, SQL_C_WCHAR, 7, "22003", 7, nullptr },
        { SQL_BIGINT, true, -1, SQL_C_WCHAR, -1, "", 40, nullptr },
        { SQL_INTEGER, true, 2, SQL_C_BIT, 0, "22003", 1, nullptr },
        { SQL_BIGINT, true, -1, SQL_C_BIT, 0, "22003", 1, nullptr },
        { SQL_BIGINT, false, -1, SQL_C_BIT, 0, "22003", 1, nullptr },
        { SQL_BIGINT, false, 0, SQL_C_BIT, 0, "", 1, nullptr },
        { SQL_INTEGER, true, 7, SQL_C_BINARY, 4, "", 4, nullptr },
        { SQL_INTEGER, true, 7, SQL_C_BINARY, 16, "", 4, nullptr },
        { SQL_INTEGER, true, 7, SQL_C_BINARY, 3, "22003", 3, nullptr },
        { SQL_BIGINT, false, 7, SQL_C_BINARY, 8, "", 8, nullptr },
        { SQL_BIGINT, true, 7, SQL_C_BINARY, 7, "22003", 7, nullptr },
        { SQL_BIGINT, false, 9007199254740993LL, SQL_C_DOUBLE, 0, "", 8, nullptr },
        { SQL_INTEGER, true, 16777217, SQL_C_FLOAT, 0, "", 4, nullptr },
        // Integer targets: the exact limits of every width, the upper test first.
        { SQL_INTEGER, true, 127, SQL_C_TINYINT, 0, "", 1, nullptr },
        { SQL_INTEGER, true, 128, SQL_C_STINYINT, 0, "22003", 1, nullptr },
        { SQL_INTEGER, true, 4294967295LL, SQL_C_STINYINT, 0, "22003", 1, nullptr },
        { SQL_INTEGER, true, 2147483647, SQL_C_LONG, 0, "", 4, nullptr },
        { SQL_INTEGER, true, 2147483648LL, SQL_C_SLONG, 0, "22003", 4, nullptr },
        { SQL_INTEGER, true, 4294967295LL, SQL_C_ULONG, 0, "", 4, nullptr },
        { SQL_INTEGER, true, 4294967295LL, SQL_C_SBIGINT, 0, "", 8, nullptr },
        { SQL_INTEGER, true, 4294967295LL, SQL_C_UBIGINT, 0, "", 8, nullptr },
        { SQL_BIGINT, false, -1, SQL_C_UTINYINT, 0, "22003", 1, nullptr },
        { SQL_BIGINT, false, -1, SQL_C_USHORT, 0, "22003", 2, nullptr },
        { SQL_BIGINT, false, -1, SQL_C_ULONG, 0, "22003", 4, nullptr },
        { SQL_BIGINT, false, -1, SQL_C_UBIGINT, 0, "22003", 8, nullptr },
        { SQL_BIGINT, false, -128, SQL_C_TINYINT, 0, "", 1, nullptr },
        { SQL_BIGINT, false, -129, SQL_C_TINYINT, 0, "22003", 1, nullptr },
        { SQL_BIGINT, false, 128, SQL_C_TINYINT, 0, "22003", 1, nullptr },
        { SQL_BIGINT, false, -32768, SQL_C_SHORT, 0, "", 2, nullptr },
        { SQL_BIGINT, false, -32769, SQL_C_SHORT, 0, "22003", 2, nullptr },
        { SQL_BIGINT, false, 32768, SQL_C_SHORT, 0, "22003", 2, nullptr },
        { SQL_BIGINT, false, 65535, SQL_C_USHORT, 0, "", 2, nullptr },
        { SQL_BIGINT, false, 65536, SQL_C_USHORT, 0, "22003", 2, nullptr },
        { SQL_BIGINT, false, std::numeric_limits<long long>::min(), SQL_C_SBIGINT, 0, "", 8, nullptr },
        { SQL_BIGINT, false, std::numeric_limits<long long>::min(), SQL_C_UBIGINT, 0, "22003", 8, nullptr },
        { SQL_BIGINT, false, std::numeric_limits<long long>::max(), SQL_C_UBIGINT, 0, "", 8, nullptr },
        { SQL_BIGINT, true, std::numeric_limits<long long>::max(), SQL_C_SBIGINT, 0, "", 8, nullptr },
        { SQL_BIGINT, true, -1, SQL_C_UBIGINT, 0, "", 8, nullptr },
        { SQL_BIGINT, true, 4294967296LL, SQL_C_ULONG, 0, "22003", 4, nullptr },
        // Intervals at the default leading precision 2; multi-field targets refuse every value.
        { SQL_INTEGER, true, 99, SQL_C_INTERVAL_DAY, 0, "", 28, nullptr },
        { SQL_INTEGER, true, 100, SQL_C_INTERVAL_DAY, 0, "22015", 28, nullptr },
        { SQL_BIGINT, false, -99, SQL_C_INTERVAL_HOUR, 0, "", 28, nullptr },
        { SQL_BIGINT, false, -100, SQL_C_INTERVAL_HOUR, 0, "22015", 28, nullptr },
        { SQL_BIGINT, true, 59, SQL_C_INTERVAL_SECOND, 0, "", 28, nullptr },
        { SQL_BIGINT, true, 0, SQL_C_INTERVAL_YEAR_TO_MONTH, 0, "22015", 28, nullptr },
        { SQL_BIGINT, false, 0, SQL_C_INTERVAL_MINUTE_TO_SECOND, 0, "22015", 28, nullptr },
    };

    // Builds the source value in the width its type has, so that the conversion reads as many
    // bytes as were stored. The casts go to signed types for unsigned sources as well, because
    // only the bit pattern matters: 200 becomes the signed char -56, whose byte 0xC8 an unsigned
    // TINYINT reads as 200 again.
    AutoPtr<SqlData> MakeValue(ConversionFixture& fx, const SqlTypeMetadata& in_meta, long long in_value)
    {
        // Signed and unsigned variants share a branch because they differ in how the bits are
        // read, not in their size.
        switch (in_meta.GetTDWType())
        {
        case TDW_SQL_STINYINT: case TDW_SQL_UTINYINT: return fx.Fixed(in_meta, static_cast<signed char>(in_value));
        case TDW_SQL_SSMALLINT: case TDW_SQL_USMALLINT: return fx.Fixed(in_meta, static_cast<short>(in_value));
        case TDW_SQL_SINTEGER: case TDW_SQL_UINTEGER: return fx.Fixed(in_meta, static_cast<int>(in_value));
        // Both BIGINT variants end here with all 64 bits. A type narrower than that needs a case
        // of its own above, or it would be stored too wide.
        default: return fx.Fixed(in_meta, in_value);
        }
    }
}

// Runs the table through the fixture's whole conversion path and compares state, length and, where
// a row gives one, the text.
TEST(SqlIntegerToCFunctorTest, Matrix)
{
    for (const Case& c : CASES)
    {
        // The expectations sit in one loop, so without this trace a failure would not tell which
        // row caused it. The types appear as their numeric ODBC codes.
        SCOPED_TRACE(std::to_string(c.m_sqlType) + " " + std::to_string(c.m_value) + " -> " + std::to_string(c.m_cType) + " cap " + std::to_string(c.m_capacity));
        // A new fixture for each row keeps settings made for one conversion from reaching the
        // next.
        ConversionFixture fx;
        AutoPtr<SqlTypeMetadata> meta = fx.SqlType(c.m_sqlType, c.m_unsigned);
        AutoPtr<SqlData> value = MakeValue(fx, *meta, c.m_value);
        AutoPtr<SqlCTypeMetadata> cMeta = fx.CType(c.m_cType);
        // Fixed-length targets take their own size, 4 for SQL_C_SLONG for instance, so the 0 in
        // their rows is not mistaken for an empty buffer. Text and binary targets use the capacity
        // from the row.
        const talvo_int64 capacity = cMeta->IsFixedLengthType() ? cMeta->GetOctetLength() : c.m_capacity;
        Outcome out = fx.Convert(*value, *cMeta, capacity);
        ExpectOutcome(out, c.m_state, c.m_length, c.m_text);
    }
}

// Looks at the bytes written for targets whose content the table above cannot express: a double, a
// tiny integer, the numeric and interval structures and wide text.
TEST(SqlIntegerToCFunctorTest, ValuesArriveInTheTargetType)
{
    ConversionFixture fx;
    AutoPtr<SqlTypeMetadata> big = fx.SqlType(SQL_BIGINT, true);
    AutoPtr<SqlData> max = fx.Fixed(*big, std::numeric_limits<unsigned long long>::max());
    AutoPtr<SqlCTypeMetadata> dbl = fx.CType(SQL_C_DOUBLE);
    Outcome out = fx.Convert(*max, *dbl, 8);
    double d;
    // The output is a plain byte vector, so it is copied into a typed variable; reading it through
    // a cast pointer could break alignment and aliasing rules.
    std::memcpy(&d, out.m_bytes.data(), 8);
    // The maximum, 2^64 - 1, needs 64 significant bits and a double has 53, so it rounds up to
    // 2^64. Had the source been read as signed, the result would be -1.
    EXPECT_EQ(18446744073709551616.0, d);

    AutoPtr<SqlTypeMetadata> tiny = fx.SqlType(SQL_TINYINT, true);
    AutoPtr<SqlData> v200 = fx.Fixed(*tiny, static_cast<unsigned char>(200));
    // SQL_C_TINYINT is signed: 200 does not fit, 127 does.
    AutoPtr<SqlCTypeMetadata> plainTiny = fx.CType(SQL_C_STINYINT);
    // Replaces the type that the metadata was created with, so the conversions below are chosen
    // for TDW_C_TINYINT itself.
    plainTiny->SetTDWType(TDW_C_TINYINT);
    Outcome refused = fx.Convert(*v200, *plainTiny, 1);
    EXPECT_EQ("22003", refused.m_state);
    // The byte still holds the guard value: a refused integer is not written, not even cut down to
    // its low bits.
    EXPECT_EQ(ConversionFixture::GUARD, refused.m_bytes[0]);
    AutoPtr<SqlData> v127 = fx.Fixed(*tiny, static_cast<unsigned char>(127));
    Outcome copied = fx.Convert(*v127, *plainTiny, 1);
    EXPECT_EQ("", copied.m_state);
    EXPECT_EQ(127, copied.m_bytes[0]);

    AutoPtr<SqlTypeMetadata> integer = fx.SqlType(SQL_INTEGER);
    AutoPtr<SqlData> v = fx.Fixed(*integer, 12345);
    AutoPtr<SqlCTypeMetadata> numeric = fx.CType(SQL_C_NUMERIC);
    // The structure takes 19 bytes: one each for precision, scale and sign, and 16 for the value.
    Outcome n = fx.Convert(*v, *numeric, 19);
    SQL_NUMERIC_STRUCT ns;
    std::memcpy(&ns, n.m_bytes.data(), sizeof(ns));
    // No precision was set on the metadata, so the default of 38 is used and reported.
    EXPECT_EQ(38, ns.precision);
    EXPECT_EQ(0, ns.scale);
    // In this structure 1 marks a value that is not negative and 0 a negative one.
    EXPECT_EQ(1, ns.sign);
    // The value bytes run from the lowest up: 12345 is 0x3039, so 0x39 comes first and 0x30
    // second.
    EXPECT_EQ(0x39, ns.val[0]);
    EXPECT_EQ(0x30, ns.val[1]);
    // 12345 has five digits and no longer fits. The same metadata object is converted with again,
    // so the new precision must take effect on the next call.
    numeric->SetPrecision(3);
    EXPECT_EQ("22003", fx.Convert(*v, *numeric, 19).m_state);

    AutoPtr<SqlCTypeMetadata> wide = fx.CType(SQL_C_WCHAR);
    AutoPtr<SqlData> m128 = fx.Fixed(*fx.SqlType(SQL_TINYINT), static_cast<signed char>(-128));
    (void)m128;
    AutoPtr<SqlTypeMetadata> stiny = fx.SqlType(SQL_TINYINT);
    AutoPtr<SqlData> minus = fx.Fixed(*stiny, static_cast<signed char>(-128));
    // "-128" takes four characters of two bytes, and the terminator two more, so 10 bytes are just
    // enough.
    Outcome w = fx.Convert(*minus, *wide, 10);
    EXPECT_EQ(8, w.m_length);
    // An octal escape ends after three digits, so \0001 is a zero byte followed by the character
    // 1. That spells each character with its low byte first. The explicit length of 10 is needed
    // because the string would otherwise end at the first zero byte.
    EXPECT_EQ(std::string("-\0001\0002\0008\0\0\0", 10), std::string(w.m_bytes.begin(), w.m_bytes.end()));
    // Eight bytes would hold the characters but not the terminator, and that alone is enough for a
    // refusal.
    EXPECT_EQ("22003", fx.Convert(*minus, *wide, 8).m_state);

    AutoPtr<SqlCTypeMetadata> day = fx.CType(SQL_C_INTERVAL_DAY);
    AutoPtr<SqlData> minus5 = fx.Fixed(*integer, -5);
    Outcome ivl = fx.Convert(*minus5, *day, 28);
    SQL_INTERVAL_STRUCT is;
    std::memcpy(&is, ivl.m_bytes.data(), sizeof(is));
    EXPECT_EQ(SQL_IS_DAY, is.interval_type);
    // The sign is kept apart from the field: -5 becomes SQL_TRUE here and a day count of 5 below,
    // as the field itself is unsigned.
    EXPECT_EQ(SQL_TRUE, is.interval_sign);
    EXPECT_EQ(5u, is.intval.day_second.day);
}

// The numeric structure at the bound precision and scale: too many digits, or digits a negative
// scale would drop, are 22003 by the sign; the magnitude is the value rescaled.
TEST(SqlIntegerToCFunctorTest, NumericStructureAtTheBoundScale)
{
    struct NumericCase
    {
        // Must lie within -128 to 127, because the test stores it as a signed TINYINT.
        int m_value;
        talvo_int16 m_precision;
        talvo_int16 m_scale;
        const char* m_state;
        // Compared only in rows that succeed, as is the magnitude; refused rows carry zeros as
        // fillers.
        int m_sign;
        // The test reads back two value bytes, so an expected magnitude must stay at or below
        // 65535.
        unsigned int m_magnitude;
    };
    // The stored magnitude is the value times ten to the power of the scale. At scale -1, 120 is
    // stored as 12, while 125 would lose its 5 and is refused. At scale 2, -7 is stored as 700
    // with sign 0. Zero counts as not negative and gets sign 1.
    const NumericCase cases[] = {
        { 123, 2, 0, "22003", 0, 0 },
        { -123, 2, 0, "22003", 0, 0 },
        { 120, 3, -1, "", 1, 12 },
        { 125, 3, -1, "22003", 0, 0 },
        { -7, 38, 2, "", 0, 700 },
        { 0, 1, 0, "", 1, 0 },
    };
    for (const NumericCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.m_value) + " p" + std::to_string(c.m_precision) + " s" + std::to_string(c.m_scale));
        ConversionFixture fx;
        AutoPtr<SqlTypeMetadata> meta = fx.SqlType(SQL_TINYINT);
        AutoPtr<SqlData> value = fx.Fixed(*meta, static_cast<signed char>(c.m_value));
        AutoPtr<SqlCTypeMetadata> numeric = fx.CType(SQL_C_NUMERIC);
        numeric->SetPrecision(c.m_precision);
        numeric->SetScale(c.m_scale);
        const Outcome out = fx.Convert(*value, *numeric, 19);
        EXPECT_EQ(c.m_state, out.m_state);
        // The length is the size of the structure whether or not the value was accepted.
        EXPECT_EQ(19, out.m_length);
        // A refused value must leave all 19 bytes as they were, so there is no structure to read
        // afterwards.
        if ('\0' != c.m_state[0])
        {
            EXPECT_EQ(std::vector<unsigned char>(19, ConversionFixture::GUARD), out.m_bytes);
            continue;
        }
        SQL_NUMERIC_STRUCT ns;
        std::memcpy(&ns, out.m_bytes.data(), sizeof(ns));
        EXPECT_EQ(c.m_precision, ns.precision);
        EXPECT_EQ(c.m_scale, static_cast<signed char>(ns.scale));
        EXPECT_EQ(c.m_sign, ns.sign);
        // Joins the two lowest value bytes, low byte first: 700 is 0x02BC, stored as 0xBC and then
        // 0x02.
        EXPECT_EQ(c.m_magnitude, ns.val[0] | (ns.val[1] << 8u));
    }
}
namespace
{
    // Like the struct local to the test above, but with the source type in the row, so that all 64
    // bits and both signs can be tried.
    struct NumericCase
    {
        talvo_int16 m_sqlType;
        bool m_unsigned;
        long long m_value;
        talvo_int16 m_precision;
        talvo_int16 m_scale;
        const char* m_state;
        unsigned long long m_magnitude;  // the low 8 value bytes when written
        // Follows the magnitude here, whereas the local struct above has the sign first; rows
        // cannot be moved between the two tables unchanged.
        unsigned char m_sign;
    };

    // Digits are counted after scaling: at (5,2), 123 becomes 12300 and fits, while 1234 becomes
    // 123400, six digits, and is refused. The lowest signed BIGINT has the magnitude 2^63, which
    // no signed 64-bit integer can hold, so its sign must be taken off in unsigned arithmetic. In
    // the last row the 20 digits of the value grow by 19 to 39.
    const NumericCase NUMERIC_CASES[] = {
        { SQL_BIGINT, true, -1, 38, 0, "", 0xFFFFFFFFFFFFFFFFULL, 1 },
        { SQL_BIGINT, false, -5, 38, 0, "", 5, 0 },
        { SQL_BIGINT, false, std::numeric_limits<long long>::min(), 38, 0, "", 0x8000000000000000ULL, 0 },
        { SQL_INTEGER, true, 0, 38, 0, "", 0, 1 },
        { SQL_INTEGER, true, 123, 5, 2, "", 12300, 1 },
        { SQL_INTEGER, true, 1234, 5, 2, "22003", 0, 0 },
        { SQL_BIGINT, false, -1234, 5, 2, "22003", 0, 0 },
        { SQL_BIGINT, false, 1200, 5, -2, "", 12, 1 },
        { SQL_BIGINT, false, 1234, 5, -2, "22003", 0, 0 },  // whole digits lost: never a 01S07
        { SQL_BIGINT, false, 0, 2, -2, "22003", 0, 0 },     // zero needs three digits at scale -2
        { SQL_BIGINT, false, 0, 0, 0, "22003", 0, 0 },
        { SQL_BIGINT, false, 7, 200, 0, "", 7, 1 },         // read as 127
        { SQL_BIGINT, false, 1, 38, 38, "22003", 0, 0 },    // 10^38 has 39 digits
        { SQL_BIGINT, true, -1, 127, 19, "22003", 0, 0 },   // 39 digits: nothing of the structure is written
    };
}

TEST(SqlIntegerToCFunctorTest, NumericAtTheBoundPrecisionAndScale)
{
    for (const NumericCase& c : NUMERIC_CASES)
    {
        SCOPED_TRACE(std::to_string(c.m_value) + " at (" + std::to_string(c.m_precision) + "," + std::to_string(c.m_scale) + ")");
        ConversionFixture fx;
        AutoPtr<SqlTypeMetadata> meta = fx.SqlType(c.m_sqlType, c.m_unsigned);
        AutoPtr<SqlData> value = MakeValue(fx, *meta, c.m_value);
        // Precision and scale are handed over with the value, since the helper both converts and
        // compares.
        ExpectNumeric(fx, *value, c.m_precision, c.m_scale, c.m_state, c.m_magnitude, c.m_sign);
    }
}

namespace
{
    struct LeadingCase
    {
        bool m_unsigned;
        long long m_value;  // a BIGINT, or an unsigned INTEGER when m_isInteger
        // Chooses the source width. The value has to suit it, because MakeValue keeps only the low
        // 32 bits for an INTEGER.
        bool m_isInteger;
        // The number of decimal digits the interval's field may have: at 2, the value 99 passes
        // and 100 gives 22015.
        talvo_int32 m_leadingPrecision;
        const char* m_state;
        // The day count expected in the structure, without sign; 0 when the value is refused.
        talvo_uint32 m_field;
    };

    // A precision of zero or less admits no value, not even 0. Above nine the precision adds
    // nothing: 999999999 passes at 9, but -1000000000 is refused at 12 as well. The rows at 19 and
    // 25 take values of 19 and 20 digits, where a limit worked out as a power of ten could exceed
    // 64 bits.
    const LeadingCase LEADING_CASES[] = {
        { true, 0, true, 2, "", 0 },
        { true, 99, true, 2, "", 99 },
        { true, 100, true, 2, "22015", 0 },
        { false, 0, false, 0, "22015", 0 },
        { false, 7, false, 0, "22015", 0 },
        { false, 7, false, -3, "22015", 0 },
        { false, 999999999, false, 9, "", 999999999 },
        { false, 1000000000, false, 9, "22015", 0 },
        { true, 4294967295LL, true, 12, "22015", 0 },   // the field keeps nine digits whatever the precision
        { false, -1000000000, false, 12, "22015", 0 },
        { true, -1, false, 19, "22015", 0 },
        { true, -1, false, 25, "22015", 0 },
        { false, std::numeric_limits<long long>::min(), false, 25, "22015", 0 },
    };
}

// The leading precision bounds the field; without a buffer the length and the result are those
// a buffer would get, and nothing is written.
TEST(SqlIntegerToCFunctorTest, SingleFieldIntervalsAtEveryLeadingPrecision)
{
    for (const LeadingCase& c : LEADING_CASES)
    {
        SCOPED_TRACE(std::to_string(c.m_value) + " at leading precision " + std::to_string(c.m_leadingPrecision));
        ConversionFixture fx;
        AutoPtr<SqlTypeMetadata> meta = fx.SqlType(c.m_isInteger ? SQL_INTEGER : SQL_BIGINT, c.m_unsigned);
        AutoPtr<SqlData> value = MakeValue(fx, *meta, c.m_value);
        AutoPtr<SqlCTypeMetadata> cMeta = fx.CType(SQL_C_INTERVAL_DAY);
        // Has to be set before the conversion; otherwise the default of 2 would apply.
        cMeta->SetIntervalPrecision(c.m_leadingPrecision);
        Outcome out = fx.Convert(*value, *cMeta, 28);
        EXPECT_EQ(c.m_state, out.m_state);
        EXPECT_EQ(28, out.m_length);
        SQL_INTERVAL_STRUCT is;
        std::memcpy(&is, out.m_bytes.data(), sizeof(is));
        // Checked for refused rows too: with 22015 the structure is still written, with its field
        // at 0, unlike the numeric structure, which stays untouched on a refusal.
        EXPECT_EQ(c.m_field, is.intval.day_second.day);
        // The sign follows the source type and not the table's number: -1 in an unsigned row is a
        // large positive value and expects SQL_FALSE. The refused -1000000000 still expects
        // SQL_TRUE.
        EXPECT_EQ(((c.m_value < 0) && !c.m_unsigned) ? SQL_TRUE : SQL_FALSE, is.interval_sign);
        const Outcome none = fx.Convert(*value, *cMeta, -1);
        EXPECT_EQ(c.m_state, none.m_state);
        EXPECT_EQ(28, none.m_length);
    }
}

// Every integer source into every C type it reaches, given no buffer.
TEST(SqlIntegerToCFunctorTest, NullOutputPostsAsWithABuffer)
{
    // Values on both sides of the targets' limits: 1 and 2 for a bit, 99 and 100 for an interval,
    // 128 for a signed tiny integer. In an unsigned INTEGER, -1 narrows to 4294967295 and the
    // lowest BIGINT to 0.
    const long long values[] = { 0, 1, -1, 2, 99, 100, 128, 4294967295LL, std::numeric_limits<long long>::min() };
    const struct
    {
        talvo_int16 m_sqlType;
        bool m_unsigned;
    } sources[] = { { SQL_INTEGER, true }, { SQL_BIGINT, false }, { SQL_BIGINT, true } };
    for (const auto& source : sources)
    {
        for (talvo_int16 cType : { SQL_C_CHAR, SQL_C_WCHAR, SQL_C_BIT, SQL_C_NUMERIC, SQL_C_STINYINT, SQL_C_UTINYINT,
                                   SQL_C_SSHORT, SQL_C_USHORT, SQL_C_SLONG, SQL_C_ULONG, SQL_C_SBIGINT, SQL_C_UBIGINT, SQL_C_FLOAT,
                                   SQL_C_DOUBLE, SQL_C_INTERVAL_DAY, SQL_C_INTERVAL_HOUR, SQL_C_INTERVAL_MINUTE, SQL_C_INTERVAL_SECOND,
                                   SQL_C_INTERVAL_MONTH, SQL_C_INTERVAL_YEAR, SQL_C_INTERVAL_DAY_TO_SECOND, SQL_C_INTERVAL_YEAR_TO_MONTH })
        {
            for (long long v : values)
            {
                SCOPED_TRACE(std::to_string(source.m_sqlType) + (source.m_unsigned ? "u " : " ") + std::to_string(v) + " -> " + std::to_string(cType));
                ConversionFixture fx;
                AutoPtr<SqlTypeMetadata> meta = fx.SqlType(source.m_sqlType, source.m_unsigned);
                AutoPtr<SqlData> value = MakeValue(fx, *meta, v);
                // The temporary target metadata lives until the end of this full expression, so it
                // outlasts the call that uses it.
                ExpectNullOutputAsWithBuffer(fx, *value, *fx.CType(cType));
            }
        }
    }
}

// A missing source value is the caller's fault: the routines that read the value say so through
// the assertion, which names their own file and line, instead of reading address zero.
TEST(SqlIntegerToCFunctorTest, MissingSourceFailsTheAssertion)
{
    ConversionFixture fx;
    AutoPtr<SqlTypeMetadata> meta = fx.SqlType(SQL_BIGINT);
    AutoPtr<SqlCTypeMetadata> day = fx.CType(SQL_C_INTERVAL_DAY);
    AutoPtr<SqlCTypeMetadata> bit = fx.CType(SQL_C_BIT);
    // The functors are built and called directly, because a null source pointer has to reach them
    // without a value object in between.
    IntToSingleFieldIntervalFunctor<long long, SQL_IS_DAY> toDay(*meta, *day, nullptr);
    IntToBitFunctor<long long> toBit(*meta, *bit, nullptr);
    // Large enough for both targets, the interval structure and the single byte of a bit. Its
    // content is not read, since neither call is expected to get as far as writing.
    SQL_INTERVAL_STRUCT target;
    // Gives each call its own length and listener, and passes only if the call throws a
    // runtime_error whose text names the place.
    const auto expectAssertion = [&](const std::function<void(talvo_int64&, SingleRowConversionListener&)>& in_call) {
        talvo_int64 length = sizeof(target);
        SingleRowConversionListener listener;
        try
        {
            in_call(length, listener);
            // Reached only when the call returns normally. It records the failure and goes on, so
            // the second functor is still tested.
            ADD_FAILURE() << "no assertion";
        }
        catch (const std::runtime_error& e)
        {
            const std::string what = e.what();
            // Finding the functor's own header in the message shows that the check sits in the
            // routine that reads the value, not in a shared helper; the next line ties it to the
            // source pointer.
            EXPECT_NE(std::string::npos, what.find("SqlIntegerToCFunctor.h")) << what;
            EXPECT_NE(std::string::npos, what.find("in_source")) << what;
        }
    };
    // The source length of 8 is right for a BIGINT, which leaves the null pointer as the only
    // thing wrong with the call.
    expectAssertion([&](talvo_int64& io_length, SingleRowConversionListener& io_listener) { toDay(nullptr, 8, &target, io_length, io_listener); });
    expectAssertion([&](talvo_int64& io_length, SingleRowConversionListener& io_listener) { toBit(nullptr, 8, &target, io_length, io_listener); });
}
}  // namespace SqlIntegerToCFunctorTestScope
