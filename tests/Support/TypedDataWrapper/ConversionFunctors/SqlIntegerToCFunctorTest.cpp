// Integer SQL values into every C type they reach: text at the exact sizes around what it needs,
// range checks on both sides, bit, numeric, floating and single-field intervals.

#include "../ConversionTestSupport.h"

#include <gtest/gtest.h>
#include <sqlext.h>

#include <cstring>
#include <limits>
#include <vector>

// The file's own names, apart from the other test files of its unity batch.
namespace SqlIntegerToCFunctorTestScope
{

using namespace Talvo::Support;
using namespace ConvTest;

namespace
{
    struct Case
    {
        talvo_int16 m_sqlType;
        bool m_unsigned;
        long long m_value;      // stored in the source type's width
        talvo_int16 m_cType;
        talvo_int64 m_capacity; // for text targets; fixed types ignore it
        const char* m_state;
        talvo_int64 m_length;
        const char* m_text;     // text targets: the buffer as text; else null
    };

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
    };

    AutoPtr<SqlData> MakeValue(ConversionFixture& fx, const SqlTypeMetadata& in_meta, long long in_value)
    {
        switch (in_meta.GetTDWType())
        {
        case TDW_SQL_STINYINT: case TDW_SQL_UTINYINT: return fx.Fixed(in_meta, static_cast<signed char>(in_value));
        case TDW_SQL_SSMALLINT: case TDW_SQL_USMALLINT: return fx.Fixed(in_meta, static_cast<short>(in_value));
        case TDW_SQL_SINTEGER: case TDW_SQL_UINTEGER: return fx.Fixed(in_meta, static_cast<int>(in_value));
        default: return fx.Fixed(in_meta, in_value);
        }
    }
}

TEST(SqlIntegerToCFunctorTest, Matrix)
{
    for (const Case& c : CASES)
    {
        SCOPED_TRACE(std::to_string(c.m_sqlType) + " " + std::to_string(c.m_value) + " -> " + std::to_string(c.m_cType) + " cap " + std::to_string(c.m_capacity));
        ConversionFixture fx;
        AutoPtr<SqlTypeMetadata> meta = fx.SqlType(c.m_sqlType, c.m_unsigned);
        AutoPtr<SqlData> value = MakeValue(fx, *meta, c.m_value);
        AutoPtr<SqlCTypeMetadata> cMeta = fx.CType(c.m_cType);
        const talvo_int64 capacity = cMeta->IsFixedLengthType() ? cMeta->GetOctetLength() : c.m_capacity;
        Outcome out = fx.Convert(*value, *cMeta, capacity);
        ExpectOutcome(out, c.m_state, c.m_length, c.m_text);
    }
}

TEST(SqlIntegerToCFunctorTest, ValuesArriveInTheTargetType)
{
    ConversionFixture fx;
    AutoPtr<SqlTypeMetadata> big = fx.SqlType(SQL_BIGINT, true);
    AutoPtr<SqlData> max = fx.Fixed(*big, std::numeric_limits<unsigned long long>::max());
    AutoPtr<SqlCTypeMetadata> dbl = fx.CType(SQL_C_DOUBLE);
    Outcome out = fx.Convert(*max, *dbl, 8);
    double d;
    std::memcpy(&d, out.m_bytes.data(), 8);
    EXPECT_EQ(18446744073709551616.0, d);

    AutoPtr<SqlTypeMetadata> tiny = fx.SqlType(SQL_TINYINT, true);
    AutoPtr<SqlData> v200 = fx.Fixed(*tiny, static_cast<unsigned char>(200));
    // SQL_C_TINYINT is signed: 200 does not fit, 127 does.
    AutoPtr<SqlCTypeMetadata> plainTiny = fx.CType(SQL_C_STINYINT);
    plainTiny->SetTDWType(TDW_C_TINYINT);
    Outcome refused = fx.Convert(*v200, *plainTiny, 1);
    EXPECT_EQ("22003", refused.m_state);
    EXPECT_EQ(ConversionFixture::GUARD, refused.m_bytes[0]);
    AutoPtr<SqlData> v127 = fx.Fixed(*tiny, static_cast<unsigned char>(127));
    Outcome copied = fx.Convert(*v127, *plainTiny, 1);
    EXPECT_EQ("", copied.m_state);
    EXPECT_EQ(127, copied.m_bytes[0]);

    AutoPtr<SqlTypeMetadata> integer = fx.SqlType(SQL_INTEGER);
    AutoPtr<SqlData> v = fx.Fixed(*integer, 12345);
    AutoPtr<SqlCTypeMetadata> numeric = fx.CType(SQL_C_NUMERIC);
    Outcome n = fx.Convert(*v, *numeric, 19);
    SQL_NUMERIC_STRUCT ns;
    std::memcpy(&ns, n.m_bytes.data(), sizeof(ns));
    EXPECT_EQ(38, ns.precision);
    EXPECT_EQ(0, ns.scale);
    EXPECT_EQ(1, ns.sign);
    EXPECT_EQ(0x39, ns.val[0]);
    EXPECT_EQ(0x30, ns.val[1]);
    numeric->SetPrecision(3);
    EXPECT_EQ("22003", fx.Convert(*v, *numeric, 19).m_state);

    AutoPtr<SqlCTypeMetadata> wide = fx.CType(SQL_C_WCHAR);
    AutoPtr<SqlData> m128 = fx.Fixed(*fx.SqlType(SQL_TINYINT), static_cast<signed char>(-128));
    (void)m128;
    AutoPtr<SqlTypeMetadata> stiny = fx.SqlType(SQL_TINYINT);
    AutoPtr<SqlData> minus = fx.Fixed(*stiny, static_cast<signed char>(-128));
    Outcome w = fx.Convert(*minus, *wide, 10);
    EXPECT_EQ(8, w.m_length);
    EXPECT_EQ(std::string("-\0001\0002\0008\0\0\0", 10), std::string(w.m_bytes.begin(), w.m_bytes.end()));
    EXPECT_EQ("22003", fx.Convert(*minus, *wide, 8).m_state);

    AutoPtr<SqlCTypeMetadata> day = fx.CType(SQL_C_INTERVAL_DAY);
    AutoPtr<SqlData> minus5 = fx.Fixed(*integer, -5);
    Outcome ivl = fx.Convert(*minus5, *day, 28);
    SQL_INTERVAL_STRUCT is;
    std::memcpy(&is, ivl.m_bytes.data(), sizeof(is));
    EXPECT_EQ(SQL_IS_DAY, is.interval_type);
    EXPECT_EQ(SQL_TRUE, is.interval_sign);
    EXPECT_EQ(5u, is.intval.day_second.day);
}

// The numeric structure at the bound precision and scale: too many digits, or digits a negative
// scale would drop, are 22003 by the sign; the magnitude is the value rescaled.
TEST(SqlIntegerToCFunctorTest, NumericStructureAtTheBoundScale)
{
    struct NumericCase
    {
        int m_value;
        talvo_int16 m_precision;
        talvo_int16 m_scale;
        const char* m_state;
        int m_sign;
        unsigned int m_magnitude;
    };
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
        EXPECT_EQ(19, out.m_length);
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
        EXPECT_EQ(c.m_magnitude, ns.val[0] | (ns.val[1] << 8u));
    }
}
}  // namespace SqlIntegerToCFunctorTestScope
