// BIT values into every C type they reach.

#include "../ConversionTestSupport.h"

#include <gtest/gtest.h>
#include <sqlext.h>

using namespace Talvo::Support;
using namespace ConvTest;

TEST(SqlBitToCFunctorTest, Matrix)
{
    // One BIT value, the target and its capacity in bytes, and the state, length and text expected
    // back.
    struct Case
    {
        unsigned char m_bit;
        talvo_int16 m_cType;
        talvo_int64 m_capacity;
        const char* m_state;
        talvo_int64 m_length;
        const char* m_text;
    };
    // A bit is one digit, so its text cannot be cut: without room for digit and terminator, 2
    // bytes or 4 as UTF-16, it gives 22003. The length still reports the digit, 1 or 2.
    const Case cases[] = {
        { 1, SQL_C_CHAR, 2, "", 1, "1" }, { 1, SQL_C_CHAR, 1, "22003", 1, nullptr }, { 0, SQL_C_CHAR, 0, "22003", 1, nullptr },
        { 0, SQL_C_WCHAR, 4, "", 2, "0" }, { 0, SQL_C_WCHAR, 3, "22003", 2, nullptr },
        { 1, SQL_C_BIT, 1, "", 1, nullptr }, { 1, SQL_C_SBIGINT, 8, "", 8, nullptr }, { 1, SQL_C_DOUBLE, 8, "", 8, nullptr },
        { 1, SQL_C_NUMERIC, 19, "", 19, nullptr }, { 1, SQL_C_INTERVAL_DAY, 28, "", 28, nullptr },
        { 1, SQL_C_INTERVAL_HOUR_TO_SECOND, 28, "22015", 0, nullptr }, { 1, SQL_C_BINARY, 1, "", 1, nullptr },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.m_cType) + " cap " + std::to_string(c.m_capacity));
        ConversionFixture fx;
        AutoPtr<SqlTypeMetadata> meta = fx.SqlType(SQL_BIT);
        // The value goes in as the unsigned char of the row, without widening to int.
        AutoPtr<SqlData> value = fx.Fixed(*meta, c.m_bit);
        AutoPtr<SqlCTypeMetadata> cMeta = fx.CType(c.m_cType);
        ExpectOutcome(fx.Convert(*value, *cMeta, c.m_capacity), c.m_state, c.m_length, c.m_text);
    }
}

// Zero still takes one digit, and a leading precision of 0 allows none, so the result is 22015.
TEST(SqlBitToCFunctorTest, LeadingPrecisionZeroRefusesEvenZero)
{
    ConversionFixture fx;
    AutoPtr<SqlTypeMetadata> meta = fx.SqlType(SQL_BIT);
    AutoPtr<SqlData> zero = fx.Fixed(*meta, static_cast<unsigned char>(0));
    AutoPtr<SqlCTypeMetadata> day = fx.CType(SQL_C_INTERVAL_DAY);
    // Replaces the default under which the table above accepts a day interval, so it must precede
    // the conversion.
    day->SetIntervalPrecision(0);
    EXPECT_EQ("22015", fx.Convert(*zero, *day, 28).m_state);
}
