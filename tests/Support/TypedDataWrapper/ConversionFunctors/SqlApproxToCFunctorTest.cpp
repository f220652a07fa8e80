// REAL, FLOAT and DOUBLE into every C type they reach: text that is only ever cut in its
// fraction, exact range checks at the limits a double cannot hold, and NaN kept out of numbers.

#include "../ConversionTestSupport.h"

#include <gtest/gtest.h>
#include <sqlext.h>

#include <cmath>
#include <limits>

using namespace Talvo::Support;
using namespace ConvTest;

namespace
{
    const double NaN = std::numeric_limits<double>::quiet_NaN();
    const double Inf = std::numeric_limits<double>::infinity();

    struct Case
    {
        talvo_int16 m_sqlType;
        double m_value;
        talvo_int16 m_cType;
        talvo_int64 m_capacity;
        const char* m_state;
        talvo_int64 m_length;
        const char* m_text;
    };

    const Case CASES[] = {
        { SQL_DOUBLE, 1.5, SQL_C_CHAR, 8, "", 3, "1.5" },
        { SQL_DOUBLE, 123.25, SQL_C_CHAR, 5, "01S07", 6, "123" },   // never "123." nor a changed number
        { SQL_DOUBLE, 123.25, SQL_C_CHAR, 6, "01S07", 6, "123.2" },
        { SQL_DOUBLE, 123.25, SQL_C_CHAR, 3, "22003", 0, nullptr },
        { SQL_DOUBLE, 1e20, SQL_C_CHAR, 2, "22003", 0, nullptr },   // not "1e" with a warning
        { SQL_DOUBLE, 1e20, SQL_C_CHAR, 8, "", 6, "1e+020" },
        { SQL_DOUBLE, -2.5e-17, SQL_C_CHAR, 16, "", 9, "-2.5e-017" },
        { SQL_DOUBLE, NaN, SQL_C_CHAR, 4, "", 3, "NaN" },
        { SQL_DOUBLE, NaN, SQL_C_CHAR, 3, "22003", 0, nullptr },
        { SQL_DOUBLE, -Inf, SQL_C_CHAR, 10, "", 9, "-INFINITY" },
        { SQL_REAL, 0.1, SQL_C_CHAR, 16, "", 3, "0.1" },
        { SQL_DOUBLE, 1.5, SQL_C_WCHAR, 8, "", 6, nullptr },
        { SQL_DOUBLE, 1.25, SQL_C_WCHAR, 8, "01S07", 8, nullptr },
        { SQL_DOUBLE, NaN, SQL_C_SLONG, 4, "22003", 4, nullptr },
        { SQL_DOUBLE, NaN, SQL_C_BIT, 1, "22003", 1, nullptr },
        { SQL_DOUBLE, 127.5, SQL_C_STINYINT, 1, "22003", 1, nullptr },
        { SQL_DOUBLE, -128.5, SQL_C_STINYINT, 1, "22003", 1, nullptr },
        { SQL_DOUBLE, -2.5, SQL_C_SLONG, 4, "01S07", 4, nullptr },
        { SQL_DOUBLE, 9223372036854775808.0, SQL_C_SBIGINT, 8, "22003", 8, nullptr },
        { SQL_DOUBLE, 18446744073709551616.0, SQL_C_UBIGINT, 8, "22003", 8, nullptr },
        { SQL_DOUBLE, -0.5, SQL_C_ULONG, 4, "22003", 4, nullptr },
        { SQL_DOUBLE, -0.0, SQL_C_ULONG, 4, "", 4, nullptr },
        { SQL_REAL, 2147483648.0, SQL_C_SLONG, 4, "22003", 4, nullptr },
        { SQL_REAL, 2147483520.0, SQL_C_SLONG, 4, "", 4, nullptr },
        { SQL_DOUBLE, 0.5, SQL_C_BIT, 1, "01S07", 1, nullptr },
        { SQL_DOUBLE, 2.0, SQL_C_BIT, 1, "22003", 1, nullptr },
        { SQL_DOUBLE, 1e39, SQL_C_FLOAT, 4, "22003", 4, nullptr },
        { SQL_DOUBLE, Inf, SQL_C_NUMERIC, 19, "22003", 19, nullptr },
        { SQL_DOUBLE, 12.5, SQL_C_NUMERIC, 19, "01S07", 19, nullptr },
        { SQL_DOUBLE, 42.0, SQL_C_INTERVAL_DAY, 28, "", 28, nullptr },
        { SQL_DOUBLE, 1e9, SQL_C_INTERVAL_DAY, 28, "22015", 28, nullptr },
        { SQL_DOUBLE, 6.25, SQL_C_INTERVAL_SECOND, 28, "", 28, nullptr },
        { SQL_DOUBLE, 6.25, SQL_C_INTERVAL_DAY_TO_HOUR, 28, "22015", 0, nullptr },
    };
}

TEST(SqlApproxToCFunctorTest, Matrix)
{
    for (const Case& c : CASES)
    {
        SCOPED_TRACE(std::to_string(c.m_sqlType) + " " + std::to_string(c.m_value) + " -> " + std::to_string(c.m_cType) + " cap " + std::to_string(c.m_capacity));
        ConversionFixture fx;
        AutoPtr<SqlTypeMetadata> meta = fx.SqlType(c.m_sqlType);
        AutoPtr<SqlData> value = (SQL_REAL == c.m_sqlType) ? fx.Fixed(*meta, static_cast<float>(c.m_value)) : fx.Fixed(*meta, c.m_value);
        AutoPtr<SqlCTypeMetadata> cMeta = fx.CType(c.m_cType);
        ExpectOutcome(fx.Convert(*value, *cMeta, c.m_capacity), c.m_state, c.m_length, c.m_text);
    }
}

TEST(SqlApproxToCFunctorTest, SecondsKeepTheirFraction)
{
    ConversionFixture fx;
    AutoPtr<SqlTypeMetadata> meta = fx.SqlType(SQL_DOUBLE);
    AutoPtr<SqlData> value = fx.Fixed(*meta, -6.25);
    AutoPtr<SqlCTypeMetadata> second = fx.CType(SQL_C_INTERVAL_SECOND);
    Outcome out = fx.Convert(*value, *second, 28);
    SQL_INTERVAL_STRUCT is;
    std::memcpy(&is, out.m_bytes.data(), sizeof(is));
    EXPECT_EQ(SQL_TRUE, is.interval_sign);
    EXPECT_EQ(6u, is.intval.day_second.second);
    EXPECT_EQ(250000u, is.intval.day_second.fraction);
    second->SetPrecision(1);
    EXPECT_EQ("01S07", fx.Convert(*value, *second, 28).m_state);
}
