// NUMERIC and DECIMAL values into text (every buffer size around what the text needs), the ODBC
// numeric structure, integers, floating values, bits and intervals.

#include "../ConversionTestSupport.h"

#include "Support/TypedDataWrapper/TDWExactNumericType.h"

#include <gtest/gtest.h>
#include <sqlext.h>

// The file's own names, apart from the other test files of its unity batch.
namespace SqlNumericToCFunctorTestScope
{

using namespace Talvo::Support;
using namespace ConvTest;

namespace
{
    struct Case
    {
        const char* m_value;
        talvo_int16 m_cType;
        talvo_int64 m_capacity;
        const char* m_state;
        talvo_int64 m_length;
        const char* m_text;
    };

    const Case TEXT_CASES[] = {
        { "123.456", SQL_C_CHAR, 8, "", 7, "123.456" },
        { "123.456", SQL_C_CHAR, 7, "01004", 6, "123.45" },
        { "123.456", SQL_C_CHAR, 6, "01004", 5, "123.4" },
        { "123.456", SQL_C_CHAR, 5, "01004", 3, "123" },
        { "123.456", SQL_C_CHAR, 4, "01004", 3, "123" },
        { "123.456", SQL_C_CHAR, 3, "22003", 3, nullptr },
        { "-123.456", SQL_C_CHAR, 6, "01004", 4, "-123" },
        { "-123.456", SQL_C_CHAR, 4, "22003", 4, nullptr },
        { "1.50", SQL_C_CHAR, 8, "", 4, "1.50" },
        { "0.05", SQL_C_CHAR, 8, "", 3, ".05" },
        { "0.05", SQL_C_CHAR, 3, "01004", 3, "0" },
        { "0.000", SQL_C_CHAR, 8, "", 4, ".000" },
        { "0.000", SQL_C_CHAR, 3, "01004", 2, ".0" },
        { "0.000", SQL_C_CHAR, 2, "01004", 1, "0" },
        { "12E3", SQL_C_CHAR, 6, "", 5, "12000" },
        // Fetched forms: zeros, a value below one at every room down to the lone "0", 18 digits,
        // 20 digits within 64 bits and 21 beyond them, with buffers too small for the fraction
        // and for the integer part.
        { "0", SQL_C_CHAR, 8, "", 1, "0" },
        { "-0", SQL_C_CHAR, 8, "", 1, "0" },
        { "-0.0001", SQL_C_CHAR, 8, "", 6, "-.0001" },
        { "-0.0001", SQL_C_CHAR, 7, "", 6, "-.0001" },
        { "-0.0001", SQL_C_CHAR, 6, "01004", 5, "-.000" },
        { "-0.0001", SQL_C_CHAR, 5, "01004", 4, "-.00" },
        { "-0.0001", SQL_C_CHAR, 4, "01004", 4, "0" },
        { "000123.4500", SQL_C_CHAR, 9, "", 8, "123.4500" },
        { "1.5", SQL_C_CHAR, 8, "", 3, "1.5" },
        { "12345678901234.5678", SQL_C_CHAR, 20, "", 19, "12345678901234.5678" },
        { "12345678901234.5678", SQL_C_CHAR, 19, "01004", 18, "12345678901234.567" },
        { "12345678901234.5678", SQL_C_CHAR, 16, "01004", 14, "12345678901234" },
        { "12345678901234.5678", SQL_C_CHAR, 15, "01004", 14, "12345678901234" },
        { "12345678901234.5678", SQL_C_CHAR, 14, "22003", 14, nullptr },
        { "-1234567890123456.7890", SQL_C_CHAR, 23, "", 22, "-1234567890123456.7890" },
        { "-1234567890123456.7890", SQL_C_CHAR, 22, "01004", 21, "-1234567890123456.789" },
        { "99999999999999999999.5", SQL_C_CHAR, 23, "", 22, "99999999999999999999.5" },
        { "99999999999999999999.5", SQL_C_CHAR, 21, "01004", 20, "99999999999999999999" },
        { "99999999999999999999.5", SQL_C_CHAR, 20, "22003", 20, nullptr },
        { "123.456", SQL_C_CHAR, -1, "", 7, nullptr },
        { "123.456", SQL_C_WCHAR, 16, "", 14, nullptr },
        { "123.456", SQL_C_WCHAR, 12, "01004", 10, nullptr },
        { "2.9", SQL_C_SLONG, 4, "01S07", 4, nullptr },
        { "-0.5", SQL_C_ULONG, 4, "01S07", 4, nullptr },
        { "-1", SQL_C_ULONG, 4, "22003", 4, nullptr },
        { "128", SQL_C_STINYINT, 1, "22003", 1, nullptr },
        { "0.5", SQL_C_BIT, 1, "01S07", 1, nullptr },
        { "2", SQL_C_BIT, 1, "22003", 1, nullptr },
        { "-0.1", SQL_C_BIT, 1, "22003", 1, nullptr },
        { "12.345", SQL_C_NUMERIC, 19, "01S07", 19, nullptr },
        { "42", SQL_C_INTERVAL_DAY, 28, "", 28, nullptr },
        { "100", SQL_C_INTERVAL_DAY, 28, "22015", 28, nullptr },
        { "-7.5", SQL_C_INTERVAL_HOUR, 28, "01S07", 28, nullptr },
        { "12.345678", SQL_C_INTERVAL_SECOND, 28, "", 28, nullptr },
        { "5", SQL_C_INTERVAL_YEAR_TO_MONTH, 28, "22015", 0, nullptr },
        { "1E400", SQL_C_DOUBLE, 8, "22003", 8, nullptr },
    };
}

TEST(SqlNumericToCFunctorTest, Matrix)
{
    for (const Case& c : TEXT_CASES)
    {
        SCOPED_TRACE(std::string(c.m_value) + " -> " + std::to_string(c.m_cType) + " cap " + std::to_string(c.m_capacity));
        ConversionFixture fx;
        AutoPtr<SqlTypeMetadata> meta = fx.SqlType(SQL_DECIMAL);
        TDWExactNumericType number(c.m_value, std::strlen(c.m_value), true);
        AutoPtr<SqlData> value = fx.Fixed(*meta, number);
        AutoPtr<SqlCTypeMetadata> cMeta = fx.CType(c.m_cType);
        Outcome out = fx.Convert(*value, *cMeta, c.m_capacity);
        ExpectOutcome(out, c.m_state, c.m_length, c.m_text);
    }
}

TEST(SqlNumericToCFunctorTest, SwitchesAndStructures)
{
    ConversionFixture fx;
    AutoPtr<SqlTypeMetadata> meta = fx.SqlType(SQL_NUMERIC);
    AutoPtr<SqlCTypeMetadata> chars = fx.CType(SQL_C_CHAR);
    TDWExactNumericType small("0.05", 4, true);
    AutoPtr<SqlData> value = fx.Fixed(*meta, small);
    fx.m_flags.m_keepLeadingZero = true;
    EXPECT_EQ("0.05", fx.Convert(*value, *chars, 8).Text());
    TDWExactNumericType zero("0.000", 5, true);
    AutoPtr<SqlData> z = fx.Fixed(*meta, zero);
    EXPECT_EQ("0.000", fx.Convert(*z, *chars, 8).Text());
    fx.m_flags.m_truncateZero = true;
    EXPECT_EQ("0", fx.Convert(*z, *chars, 8).Text());

    TDWExactNumericType v("-12.345", 7, true);
    AutoPtr<SqlData> neg = fx.Fixed(*meta, v);
    AutoPtr<SqlCTypeMetadata> numeric = fx.CType(SQL_C_NUMERIC);
    numeric->SetPrecision(5);
    numeric->SetScale(2);
    Outcome out = fx.Convert(*neg, *numeric, 19);
    EXPECT_EQ("01S07", out.m_state);
    SQL_NUMERIC_STRUCT ns;
    std::memcpy(&ns, out.m_bytes.data(), sizeof(ns));
    EXPECT_EQ(5, ns.precision);
    EXPECT_EQ(2, ns.scale);
    EXPECT_EQ(0, ns.sign);
    EXPECT_EQ(0xD2, ns.val[0]);
    EXPECT_EQ(0x04, ns.val[1]);
    numeric->SetPrecision(3);
    EXPECT_EQ("22003", fx.Convert(*neg, *numeric, 19).m_state);

    TDWExactNumericType seconds("12.345678", 9, true);
    AutoPtr<SqlData> sec = fx.Fixed(*meta, seconds);
    AutoPtr<SqlCTypeMetadata> second = fx.CType(SQL_C_INTERVAL_SECOND);
    second->SetPrecision(3);
    Outcome s = fx.Convert(*sec, *second, 28);
    EXPECT_EQ("01S07", s.m_state);
    SQL_INTERVAL_STRUCT is;
    std::memcpy(&is, s.m_bytes.data(), sizeof(is));
    EXPECT_EQ(12u, is.intval.day_second.second);
    EXPECT_EQ(345u, is.intval.day_second.fraction);
}
}  // namespace SqlNumericToCFunctorTestScope
