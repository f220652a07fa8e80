// SQL_C_FLOAT and SQL_C_DOUBLE parameters into NUMERIC and DECIMAL.

#include "../CToSqlTestSupport.h"

#include "Support/TypedDataWrapper/ConversionFunctors/CToSqlApproxNumericFunctors.h"
#include "Support/TypedDataWrapper/SingleRowConversionListener.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"

#include <limits>

using namespace ConvTest;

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
        std::string m_text;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        { SQL_C_DOUBLE, 1.5, SQL_NUMERIC, 10, 2, "", "1.50" },
        { SQL_C_DOUBLE, 123.456, SQL_NUMERIC, 10, 2, "01S07", "123.45" },
        { SQL_C_DOUBLE, -123.456, SQL_DECIMAL, 10, 2, "01S07", "-123.45" },
        { SQL_C_DOUBLE, 0.1, SQL_NUMERIC, 10, 2, "01S07", "0.10" },
        { SQL_C_FLOAT, 0.1, SQL_NUMERIC, 10, 2, "01S07", "0.10" },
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
        const std::vector<unsigned char> bytes = (SQL_C_FLOAT == c.m_cType) ? CToSqlFixture::BytesOf(static_cast<float>(c.m_value)) : CToSqlFixture::BytesOf(c.m_value);
        const CToSqlOutcome out = fx.Convert(*cMeta, *column, bytes);
        EXPECT_EQ(c.m_state, out.m_state);
        EXPECT_EQ(68, out.m_convertedLength);
        if (!c.m_text.empty())
        {
            TDWExactNumericType value;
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
    const Case cases[] = { { 123.456, "123.46" }, { 2.675, "2.67" }, { -0.125, "-0.13" } };
    for (const Case& c : cases)
    {
        SingleRowConversionListener listener;
        TDWExactNumericType value;
        talvo_int64 length = 0;
        ApproxNumTypesConversion::ConvertCApproxNumToSqlNumeric<double>(c.m_value, &value, length, 2, 10, listener, true);
        EXPECT_EQ(c.m_text, value.ToString(true));
        EXPECT_FALSE(listener.HasResult());
        EXPECT_EQ(68, length);
    }
}
