// DATE, TIME and TIMESTAMP into text and the ODBC structures: buffer sizes around what the text
// needs, fraction digits dropped by a buffer or a precision (01S07), today's date in a pinned
// time zone.

#include "../ConversionTestSupport.h"

#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWTime.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"

#include <gtest/gtest.h>
#include <sqlext.h>

#include <cstdlib>
#include <ctime>

// The file's own names, apart from the other test files of its unity batch.
namespace SqlDateTimeToCFunctorTestScope
{

using namespace Talvo::Support;
using namespace ConvTest;

namespace
{
    struct Case
    {
        talvo_int16 m_sqlType;
        SQL_TIMESTAMP_STRUCT m_value;  // the date or time part is used for DATE and TIME
        talvo_int16 m_precision;
        bool m_keepZero;
        talvo_int16 m_cType;
        talvo_int64 m_capacity;
        const char* m_state;
        talvo_int64 m_length;
        const char* m_text;
    };

    // Raw field values, so that invalid ones can be stored too (the value classes refuse them).
    AutoPtr<SqlData> MakeValue(ConversionFixture& fx, const SqlTypeMetadata& in_meta, const SQL_TIMESTAMP_STRUCT& in_value)
    {
        switch (in_meta.GetTDWType())
        {
        case TDW_SQL_TYPE_DATE:
        {
            const SQL_DATE_STRUCT date = { in_value.year, in_value.month, in_value.day };
            return fx.Value(in_meta, &date, sizeof(date));
        }
        case TDW_SQL_TYPE_TIME: return fx.Fixed(in_meta, TDWTime(in_value.hour, in_value.minute, in_value.second, in_value.fraction));
        default: return fx.Value(in_meta, &in_value, sizeof(in_value));
        }
    }

    const SQL_TIMESTAMP_STRUCT LEAP = { 2024, 2, 29, 12, 34, 56, 789000000 };
    const SQL_TIMESTAMP_STRUCT BAD_DATE = { 2023, 2, 29, 0, 0, 0, 0 };
    const SQL_TIMESTAMP_STRUCT ANCIENT = { -44, 3, 15, 9, 5, 7, 0 };
    const SQL_TIMESTAMP_STRUCT MORNING = { 2024, 1, 1, 9, 5, 7, 0 };

    const Case CASES[] = {
        { SQL_TYPE_DATE, LEAP, 0, false, SQL_C_CHAR, 11, "", 10, "2024-02-29" },
        { SQL_TYPE_DATE, LEAP, 0, false, SQL_C_CHAR, 10, "22003", 0, nullptr },
        { SQL_TYPE_DATE, BAD_DATE, 0, false, SQL_C_CHAR, 11, "22008", 0, nullptr },
        { SQL_TYPE_DATE, ANCIENT, 0, false, SQL_C_CHAR, 12, "", 11, "-0044-03-15" },
        { SQL_TYPE_DATE, LEAP, 0, false, SQL_C_WCHAR, 22, "", 20, nullptr },
        { SQL_TYPE_DATE, LEAP, 0, false, SQL_C_WCHAR, 20, "22003", 0, nullptr },
        { SQL_TYPE_TIME, MORNING, 3, false, SQL_C_CHAR, 16, "", 8, "09:05:07" },
        { SQL_TYPE_TIME, MORNING, 3, true, SQL_C_CHAR, 16, "", 12, "09:05:07.000" },
        { SQL_TYPE_TIME, MORNING, 3, true, SQL_C_CHAR, 9, "", 12, "09:05:07" },     // only zeros dropped
        { SQL_TYPE_TIME, MORNING, 3, false, SQL_C_CHAR, 8, "22003", 0, nullptr },
        { SQL_TYPE_TIME, LEAP, 3, false, SQL_C_CHAR, 13, "", 12, "12:34:56.789" },
        { SQL_TYPE_TIME, LEAP, 3, false, SQL_C_CHAR, 12, "01S07", 12, "12:34:56.78" },
        { SQL_TYPE_TIME, LEAP, 3, false, SQL_C_CHAR, 10, "01S07", 12, "12:34:56" },  // never a silent drop
        { SQL_TYPE_TIME, LEAP, 3, false, SQL_C_CHAR, 8, "22003", 0, nullptr },
        { SQL_TYPE_TIMESTAMP, LEAP, 6, false, SQL_C_CHAR, 32, "", 26, "2024-02-29 12:34:56.789000" },
        { SQL_TYPE_TIMESTAMP, LEAP, 3, false, SQL_C_CHAR, 22, "01S07", 23, "2024-02-29 12:34:56.7" },
        { SQL_TYPE_TIMESTAMP, LEAP, 3, false, SQL_C_CHAR, 20, "01S07", 23, "2024-02-29 12:34:56" },
        { SQL_TYPE_TIMESTAMP, LEAP, 3, false, SQL_C_CHAR, 19, "22003", 0, nullptr },
        { SQL_TYPE_TIMESTAMP, MORNING, 3, false, SQL_C_CHAR, 20, "", 19, "2024-01-01 09:05:07" },
        { SQL_TYPE_TIMESTAMP, LEAP, 3, false, SQL_C_WCHAR, 48, "", 46, nullptr },
        { SQL_TYPE_TIMESTAMP, LEAP, 9, false, SQL_C_TYPE_DATE, 6, "01S07", 6, nullptr },
        { SQL_TYPE_TIMESTAMP, LEAP, 9, false, SQL_C_TYPE_TIME, 6, "01S07", 6, nullptr },
        { SQL_TYPE_TIMESTAMP, LEAP, 9, false, SQL_C_TYPE_TIMESTAMP, 16, "", 16, nullptr },
        { SQL_TYPE_TIMESTAMP, LEAP, 2, false, SQL_C_TYPE_TIMESTAMP, 16, "01S07", 16, nullptr },
        { SQL_TYPE_TIME, LEAP, 9, false, SQL_C_TYPE_TIME, 6, "01S07", 6, nullptr },
        { SQL_TYPE_DATE, LEAP, 0, false, SQL_C_TYPE_TIMESTAMP, 16, "", 16, nullptr },
    };
}

TEST(SqlDateTimeToCFunctorTest, Matrix)
{
    for (const Case& c : CASES)
    {
        SCOPED_TRACE(std::to_string(c.m_sqlType) + " -> " + std::to_string(c.m_cType) + " cap " + std::to_string(c.m_capacity));
        ConversionFixture fx;
        fx.m_flags.m_keepTimeZero = c.m_keepZero;
        fx.m_flags.m_keepTimestampZero = c.m_keepZero;
        AutoPtr<SqlTypeMetadata> meta = fx.SqlType(c.m_sqlType);
        if (c.m_precision > 0)
        {
            meta->SetPrecision(c.m_precision);
        }
        AutoPtr<SqlData> value = MakeValue(fx, *meta, c.m_value);
        AutoPtr<SqlCTypeMetadata> cMeta = fx.CType(c.m_cType);
        ExpectOutcome(fx.Convert(*value, *cMeta, c.m_capacity), c.m_state, c.m_length, c.m_text);
    }
}

TEST(SqlDateTimeToCFunctorTest, StructuresCarryTheirFields)
{
    ConversionFixture fx;
    AutoPtr<SqlTypeMetadata> meta = fx.SqlType(SQL_TYPE_TIMESTAMP);
    meta->SetPrecision(2);
    AutoPtr<SqlData> value = MakeValue(fx, *meta, LEAP);
    AutoPtr<SqlCTypeMetadata> ts = fx.CType(SQL_C_TYPE_TIMESTAMP);
    Outcome out = fx.Convert(*value, *ts, 16);
    SQL_TIMESTAMP_STRUCT t;
    std::memcpy(&t, out.m_bytes.data(), sizeof(t));
    EXPECT_EQ(2024, t.year);
    EXPECT_EQ(29, t.day);
    EXPECT_EQ(56, t.second);
    EXPECT_EQ(780000000u, t.fraction);
}

TEST(SqlDateTimeToCFunctorTest, TimeToTimestampTakesTodayInTheLocalZone)
{
    const char* old = std::getenv("TZ");
    const std::string saved = old ? old : "";
    setenv("TZ", "Pacific/Kiritimati", 1);  // UTC+14: local date often differs from UTC's
    tzset();
    ConversionFixture fx;
    AutoPtr<SqlTypeMetadata> meta = fx.SqlType(SQL_TYPE_TIME);
    AutoPtr<SqlData> value = fx.Fixed(*meta, TDWTime(10, 20, 30, 123456789));
    AutoPtr<SqlCTypeMetadata> ts = fx.CType(SQL_C_TYPE_TIMESTAMP);
    ts->SetPrecision(3);
    const std::time_t now = std::time(nullptr);
    std::tm local;
    localtime_r(&now, &local);
    Outcome out = fx.Convert(*value, *ts, 16);
    EXPECT_EQ("01S07", out.m_state);
    SQL_TIMESTAMP_STRUCT t;
    std::memcpy(&t, out.m_bytes.data(), sizeof(t));
    EXPECT_EQ(local.tm_year + 1900, t.year);
    EXPECT_EQ(local.tm_mon + 1, t.month);
    EXPECT_EQ(local.tm_mday, t.day);
    EXPECT_EQ(10, t.hour);
    EXPECT_EQ(123000000u, t.fraction);
    if (saved.empty()) unsetenv("TZ"); else setenv("TZ", saved.c_str(), 1);
    tzset();
}
}  // namespace SqlDateTimeToCFunctorTestScope
