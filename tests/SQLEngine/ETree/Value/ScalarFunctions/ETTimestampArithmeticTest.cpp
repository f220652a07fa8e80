// TIMESTAMPADD and TIMESTAMPDIFF arithmetic against the calendar: carries through every field,
// month ends, the missing year 0, the edges of the years -9999 to 9999 and counts near 2^63.

#include "SQLEngine/ETree/Value/ScalarFunctions/ETTimestampArithmetic.h"

#include "../ValueTestSupport.h"

#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/ETree/ETSatisfyWith.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"

#include <gtest/gtest.h>

#include <climits>
#include <sqlext.h>
#include <functional>
#include <string>

using namespace Talvo::SQLEngine;
using Talvo::Support::TDWTimestamp;
using Talvo::Support::talvo_wstring;

namespace
{
    TDWTimestamp Ts(const std::string& in_text)
    {
        return TDWTimestamp(in_text.c_str(), in_text.size(), true);
    }

    std::string Text(const TDWTimestamp& in_value)
    {
        return in_value.ToString(9, false);
    }

    /// The call's text, or "Key(first parameter)" for the engine error it raised.
    std::string Outcome(const std::function<std::string()>& in_call)
    {
        try
        {
            return in_call();
        }
        catch (const SESqlErrorException& e)
        {
            const auto& params = e.GetMessageParams();
            return e.GetMessageKeyOrText().GetAsAnsiString(Talvo::Support::ENC_UTF8) + "(" +
                   (params.empty() ? std::string() : params[0].GetText().GetAsAnsiString(Talvo::Support::ENC_UTF8)) +
                   ")";
        }
    }

    /// The expected outcome: a timestamp in the same form as Text, or an error as Outcome writes it.
    std::string Expected(const std::string& in_text)
    {
        return (in_text.find('(') != std::string::npos) ? in_text : Text(Ts(in_text));
    }

    const char* const YEAR_RANGE = "ScalarFnYearRangeError";

    struct AddCase
    {
        ETTimestampInterval interval;
        long long count;
        const char* start;
        const char* expected;
    };

    const AddCase ADD_CASES[] = {
        // Month ends: the day is kept within the month reached.
        {ET_TSI_MONTH, 1, "2024-01-31 12:00:00", "2024-02-29 12:00:00"},
        {ET_TSI_MONTH, 13, "2024-01-31 12:00:00", "2025-02-28 12:00:00"},
        {ET_TSI_MONTH, -1, "2024-03-31 00:00:00", "2024-02-29 00:00:00"},
        {ET_TSI_MONTH, 12, "2020-12-15 00:00:00", "2021-12-15 00:00:00"},
        {ET_TSI_MONTH, -12, "2020-12-15 00:00:00", "2019-12-15 00:00:00"},
        {ET_TSI_MONTH, -13, "2024-01-10 00:00:00", "2022-12-10 00:00:00"},
        {ET_TSI_MONTH, -24, "2024-12-10 00:00:00", "2022-12-10 00:00:00"},
        {ET_TSI_QUARTER, 4, "2020-12-15 00:00:00", "2021-12-15 00:00:00"},
        {ET_TSI_QUARTER, 1, "2023-11-30 08:00:00", "2024-02-29 08:00:00"},
        {ET_TSI_QUARTER, -3, "2024-05-31 00:00:00", "2023-08-31 00:00:00"},
        {ET_TSI_YEAR, 1, "2024-02-29 10:00:00", "2025-02-28 10:00:00"},
        {ET_TSI_YEAR, -4, "2024-02-29 10:00:00", "2020-02-29 10:00:00"},
        // Days, weeks and the carries of the time of day.
        {ET_TSI_DAY, -1, "2024-03-01 00:00:00", "2024-02-29 00:00:00"},
        {ET_TSI_DAY, 1, "1900-02-28 00:00:00", "1900-03-01 00:00:00"},
        {ET_TSI_DAY, 366, "2024-01-01 06:00:00", "2025-01-01 06:00:00"},
        {ET_TSI_DAY, -60, "2024-03-01 00:00:00", "2024-01-01 00:00:00"},
        {ET_TSI_WEEK, 1, "2024-12-28 00:00:00", "2025-01-04 00:00:00"},
        {ET_TSI_WEEK, -53, "2025-01-04 00:00:00", "2023-12-30 00:00:00"},
        {ET_TSI_HOUR, -1, "2024-01-01 00:30:00", "2023-12-31 23:30:00"},
        {ET_TSI_HOUR, 48, "2024-02-28 01:00:00", "2024-03-01 01:00:00"},
        {ET_TSI_HOUR, -25, "2024-03-01 00:00:00", "2024-02-28 23:00:00"},
        {ET_TSI_MINUTE, 61, "2024-12-31 23:30:00", "2025-01-01 00:31:00"},
        {ET_TSI_MINUTE, -1441, "2024-01-01 00:00:00", "2023-12-30 23:59:00"},
        {ET_TSI_SECOND, 86400, "2024-02-28 13:14:15", "2024-02-29 13:14:15"},
        {ET_TSI_SECOND, -1, "2024-01-01 00:00:00", "2023-12-31 23:59:59"},
        {ET_TSI_FRAC_SECOND, -1, "2024-01-01 00:00:00.000000000", "2023-12-31 23:59:59.999999999"},
        {ET_TSI_FRAC_SECOND, 1500000000, "2024-12-31 23:59:59.000000000", "2025-01-01 00:00:00.500000000"},
        {ET_TSI_FRAC_SECOND, 0, "2024-06-01 01:02:03.4", "2024-06-01 01:02:03.4"},
        // No year 0: the year before 1 is -1.
        {ET_TSI_YEAR, -1, "0001-06-15 00:00:00", "-0001-06-15 00:00:00"},
        {ET_TSI_YEAR, 1, "-0001-06-15 00:00:00", "0001-06-15 00:00:00"},
        {ET_TSI_YEAR, 2, "-0001-02-29 00:00:00", "0002-02-28 00:00:00"},
        {ET_TSI_MONTH, -1, "0001-01-15 00:00:00", "-0001-12-15 00:00:00"},
        {ET_TSI_DAY, -1, "0001-01-01 00:00:00", "-0001-12-31 00:00:00"},
        {ET_TSI_HOUR, 1, "-0001-12-31 23:00:00", "0001-01-01 00:00:00"},
        // The edges of the calendar, and what walks past them.
        {ET_TSI_YEAR, 1, "9999-01-01 00:00:00", "ScalarFnYearRangeError(10000)"},
        {ET_TSI_YEAR, -1, "-9999-01-01 00:00:00", "ScalarFnYearRangeError(-10000)"},
        {ET_TSI_MONTH, 1, "9999-12-01 00:00:00", "ScalarFnYearRangeError(10000)"},
        {ET_TSI_DAY, 1, "9999-12-31 00:00:00", "ScalarFnYearRangeError(10000)"},
        {ET_TSI_DAY, -1, "-9999-01-01 00:00:00", "ScalarFnYearRangeError(-10000)"},
        {ET_TSI_SECOND, 1, "9999-12-31 23:59:59", "ScalarFnYearRangeError(10000)"},
        {ET_TSI_DAY, 7304118, "-9999-01-01 00:00:00", "9999-12-31 00:00:00"},
        {ET_TSI_DAY, 7304119, "-9999-01-01 00:00:00", "ScalarFnYearRangeError(10000)"},
        // Counts near 2^63: an overflowing carry is refused with the count.
        {ET_TSI_FRAC_SECOND, LLONG_MAX, "2024-01-01 00:00:00", "2316-04-11 23:47:16.854775807"},
        {ET_TSI_FRAC_SECOND, LLONG_MAX, "2024-01-01 00:00:00.5", "ScalarFnYearRangeError(9223372036854775807)"},
        {ET_TSI_SECOND, LLONG_MAX, "2024-01-01 00:00:00", "ScalarFnYearRangeError(10000)"},
        {ET_TSI_SECOND, LLONG_MAX, "2024-01-01 12:30:45", "ScalarFnYearRangeError(9223372036854775807)"},
        {ET_TSI_MINUTE, LLONG_MAX, "2024-01-01 12:30:45", "ScalarFnYearRangeError(9223372036854775807)"},
        {ET_TSI_HOUR, LLONG_MAX, "2024-01-01 12:30:45", "ScalarFnYearRangeError(9223372036854775807)"},
        {ET_TSI_DAY, LLONG_MAX, "2024-01-01 12:30:45", "ScalarFnYearRangeError(9223372036854775807)"},
        {ET_TSI_WEEK, LLONG_MAX, "2024-01-01 12:30:45", "ScalarFnYearRangeError(9223372036854775807)"},
        {ET_TSI_MONTH, LLONG_MAX, "2024-01-01 12:30:45", "ScalarFnYearRangeError(9223372036854775807)"},
        {ET_TSI_QUARTER, LLONG_MAX, "2024-01-01 12:30:45", "ScalarFnYearRangeError(9223372036854775807)"},
        {ET_TSI_YEAR, LLONG_MAX, "2024-01-01 12:30:45", "ScalarFnYearRangeError(9223372036854775807)"},
        {ET_TSI_FRAC_SECOND, LLONG_MIN, "2024-01-01 12:30:45", "1731-09-22 12:43:28.145224192"},
        {ET_TSI_SECOND, LLONG_MIN, "2024-01-01 12:30:45", "ScalarFnYearRangeError(-10000)"},
        {ET_TSI_MINUTE, LLONG_MIN, "2024-01-01 12:30:45", "ScalarFnYearRangeError(-10000)"},
        {ET_TSI_HOUR, LLONG_MIN, "2024-01-01 12:30:45", "ScalarFnYearRangeError(-10000)"},
        {ET_TSI_DAY, LLONG_MIN, "2024-01-01 12:30:45", "ScalarFnYearRangeError(-10000)"},
        {ET_TSI_WEEK, LLONG_MIN, "2024-01-01 12:30:45", "ScalarFnYearRangeError(-9223372036854775808)"},
        {ET_TSI_QUARTER, LLONG_MIN, "2024-01-01 12:30:45", "ScalarFnYearRangeError(-9223372036854775808)"},
        {ET_TSI_YEAR, LLONG_MIN, "2024-01-01 12:30:45", "ScalarFnYearRangeError(-9223372036854773785)"},
        {ET_TSI_DAY, LLONG_MIN, "0001-01-01 00:00:00", "ScalarFnYearRangeError(-10000)"},
    };

    TEST(ETTimestampArithmeticTest, AddMovesEveryFieldWithItsCarries)
    {
        for (const AddCase& c : ADD_CASES)
        {
            SCOPED_TRACE(std::string(c.start) + " + " + std::to_string(c.count) + " of unit " +
                         std::to_string(c.interval));
            EXPECT_EQ(Expected(c.expected),
                      Outcome([&] { return Text(ETAddToTimestamp(c.interval, c.count, Ts(c.start))); }));
        }
    }

    TEST(ETTimestampArithmeticTest, AddOfSmallestMonthCountStopsAtTheYears)
    {
        const std::string outcome =
            Outcome([] { return Text(ETAddToTimestamp(ET_TSI_MONTH, LLONG_MIN, Ts("2024-01-01 00:00:00"))); });
        EXPECT_EQ(0u, outcome.rfind(YEAR_RANGE, 0)) << outcome;
    }

    TEST(ETTimestampArithmeticTest, SecondsAddLikeDays)
    {
        const TDWTimestamp start = Ts("2023-12-31 17:45:09.25");
        EXPECT_EQ(ETAddToTimestamp(ET_TSI_DAY, 1, start), ETAddToTimestamp(ET_TSI_SECOND, 86400, start));
        EXPECT_EQ(ETAddToTimestamp(ET_TSI_WEEK, -2, start), ETAddToTimestamp(ET_TSI_HOUR, -14 * 24, start));
        EXPECT_EQ(ETAddToTimestamp(ET_TSI_YEAR, 3, start), ETAddToTimestamp(ET_TSI_QUARTER, 12, start));
    }

    struct DiffCase
    {
        ETTimestampInterval interval;
        const char* start;
        const char* end;
        const char* expected;
    };

    const DiffCase DIFF_CASES[] = {
        {ET_TSI_DAY, "2024-01-01 10:00:00", "2024-01-02 09:59:00", "0"},
        {ET_TSI_DAY, "2024-01-02 09:59:00", "2024-01-01 10:00:00", "0"},
        {ET_TSI_DAY, "2024-01-01 10:00:00", "2024-01-02 10:00:00", "1"},
        {ET_TSI_DAY, "2024-01-02 10:00:00", "2024-01-01 10:00:00", "-1"},
        {ET_TSI_DAY, "2024-02-28 00:00:00", "2024-03-01 00:00:00", "2"},
        {ET_TSI_DAY, "1900-02-28 00:00:00", "1900-03-01 00:00:00", "1"},
        {ET_TSI_DAY, "2000-02-28 00:00:00", "2000-03-01 00:00:00", "2"},
        {ET_TSI_DAY, "-0001-12-31 00:00:00", "0001-01-01 00:00:00", "1"},
        {ET_TSI_DAY, "2024-01-01 00:00:00.5", "2024-01-02 00:00:00.4", "0"},
        {ET_TSI_WEEK, "2024-01-01 00:00:00", "2024-01-14 00:00:00", "1"},
        {ET_TSI_WEEK, "2024-01-01 00:00:00", "2024-01-15 00:00:00", "2"},
        {ET_TSI_WEEK, "2024-01-14 00:00:00", "2024-01-01 00:00:00", "-1"},
        {ET_TSI_MONTH, "2024-01-31 00:00:00", "2024-02-29 00:00:00", "0"},
        {ET_TSI_MONTH, "2024-01-29 00:00:00", "2024-02-29 00:00:00", "1"},
        {ET_TSI_MONTH, "2024-02-29 00:00:00", "2024-01-31 00:00:00", "0"},
        {ET_TSI_MONTH, "2024-03-15 00:00:00", "2024-01-20 00:00:00", "-1"},
        {ET_TSI_MONTH, "2024-03-15 00:00:00", "2024-01-15 00:00:00", "-2"},
        {ET_TSI_MONTH, "2023-12-15 10:00:00", "2024-01-15 09:00:00", "0"},
        {ET_TSI_MONTH, "-0001-12-15 00:00:00", "0001-01-15 00:00:00", "1"},
        {ET_TSI_QUARTER, "2024-01-15 00:00:00", "2024-07-14 00:00:00", "1"},
        {ET_TSI_QUARTER, "2024-01-15 00:00:00", "2024-07-15 00:00:00", "2"},
        {ET_TSI_QUARTER, "2024-07-15 00:00:00", "2024-01-16 00:00:00", "-1"},
        {ET_TSI_YEAR, "2020-02-29 00:00:00", "2021-02-28 00:00:00", "0"},
        {ET_TSI_YEAR, "2020-02-29 00:00:00", "2021-03-01 00:00:00", "1"},
        {ET_TSI_YEAR, "2024-06-01 00:00:00", "2020-06-01 00:00:01", "-3"},
        {ET_TSI_YEAR, "-0001-06-01 00:00:00", "0001-06-01 00:00:00", "1"},
        {ET_TSI_YEAR, "0001-06-01 00:00:00", "-0001-06-01 00:00:00", "-1"},
        {ET_TSI_YEAR, "-0001-06-02 00:00:00", "0001-06-01 00:00:00", "0"},
        {ET_TSI_HOUR, "2024-01-01 10:00:59", "2024-01-01 11:00:00", "0"},
        {ET_TSI_HOUR, "2024-01-01 11:00:00", "2024-01-01 10:00:01", "0"},
        {ET_TSI_HOUR, "2024-01-01 11:00:00", "2024-01-01 10:00:00", "-1"},
        {ET_TSI_HOUR, "2023-12-31 23:00:00", "2024-01-01 01:00:00", "2"},
        {ET_TSI_MINUTE, "2024-01-01 10:00:30", "2024-01-01 10:01:29", "0"},
        {ET_TSI_MINUTE, "2024-01-01 10:01:29", "2024-01-01 10:00:30", "0"},
        {ET_TSI_MINUTE, "2024-02-28 23:59:00", "2024-03-01 00:00:00", "1441"},
        {ET_TSI_SECOND, "2024-01-01 10:00:00.9", "2024-01-01 10:00:01.1", "1"},
        {ET_TSI_SECOND, "2024-01-01 10:00:01.1", "2024-01-01 10:00:00.9", "-1"},
        {ET_TSI_FRAC_SECOND, "2024-01-01 10:00:00.9", "2024-01-01 10:00:01.1", "200000000"},
        {ET_TSI_FRAC_SECOND, "2024-01-01 10:00:01.1", "2024-01-01 10:00:00.9", "-200000000"},
        // 2^63 - 1 nanoseconds fit; one more does not, and nor do the years 1 to 9999.
        {ET_TSI_FRAC_SECOND, "2000-01-01 00:00:00", "2292-04-10 23:47:16.854775807", "9223372036854775807"},
        {ET_TSI_FRAC_SECOND, "2000-01-01 00:00:00", "2292-04-10 23:47:16.854775808", "ScalarFnRangeError(TIMESTAMPDIFF)"},
        {ET_TSI_FRAC_SECOND, "2292-04-10 23:47:16.854775808", "2000-01-01 00:00:00", "-9223372036854775808"},
        {ET_TSI_FRAC_SECOND, "0001-01-01 00:00:00", "9999-12-31 23:59:59.999999999", "ScalarFnRangeError(TIMESTAMPDIFF)"},
        {ET_TSI_SECOND, "-9999-01-01 00:00:00", "9999-12-31 23:59:59", "631075881599"},
    };

    TEST(ETTimestampArithmeticTest, DifferenceCountsWholeUnits)
    {
        for (const DiffCase& c : DIFF_CASES)
        {
            SCOPED_TRACE(std::string(c.start) + " to " + c.end + " in unit " + std::to_string(c.interval));
            EXPECT_EQ(c.expected, Outcome([&] {
                          return std::to_string(ETTimestampDifference(c.interval, Ts(c.start), Ts(c.end)));
                      }));
        }
    }

    TEST(ETTimestampArithmeticTest, KeywordsMatchWithoutRegardToCase)
    {
        struct Case
        {
            const char* keyword;
            bool known;
            ETTimestampInterval interval;
        };
        const Case cases[] = {
            {"SQL_TSI_FRAC_SECOND", true, ET_TSI_FRAC_SECOND}, {"sql_tsi_second", true, ET_TSI_SECOND},
            {"Sql_Tsi_Minute", true, ET_TSI_MINUTE},           {"SQL_TSI_HOUR", true, ET_TSI_HOUR},
            {"sql_tsi_day", true, ET_TSI_DAY},                 {"SQL_TSI_WEEK", true, ET_TSI_WEEK},
            {"SQL_TSI_MONTH", true, ET_TSI_MONTH},             {"SQL_TSI_QUARTER", true, ET_TSI_QUARTER},
            {"sql_tsi_year", true, ET_TSI_YEAR},               {"SQL_TSI_MILLISECOND", false, ET_TSI_DAY},
            {"SQL_TSI_DAY ", false, ET_TSI_DAY},               {"DAY", false, ET_TSI_DAY},
            {"", false, ET_TSI_DAY},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.keyword);
            ETTimestampInterval interval = ET_TSI_DAY;
            ASSERT_EQ(c.known, ETGetTimestampInterval(talvo_wstring(c.keyword), interval));
            EXPECT_EQ(c.interval, interval);
        }
        ETTimestampInterval interval = ET_TSI_DAY;
        EXPECT_FALSE(ETGetTimestampInterval(talvo_wstring(), interval));
    }
}

namespace
{
    // Row after row, the reader answers each row's own keyword, also after an unknown one.
    TEST(ETTimestampArithmeticTest, ReaderFollowsTheKeywordOfEachRow)
    {
        struct Row
        {
            const char* keyword;
            bool known;
            ETTimestampInterval interval;
        };
        const Row rows[] = {
            {"SQL_TSI_DAY", true, ET_TSI_DAY},     {"SQL_TSI_DAY", true, ET_TSI_DAY},
            {"sql_tsi_month", true, ET_TSI_MONTH}, {"SQL_TSI_DECADE", false, ET_TSI_MONTH},
            {"SQL_TSI_DECADE", false, ET_TSI_MONTH}, {"SQL_TSI_YEAR", true, ET_TSI_YEAR},
            {"SQL_TSI_DA", false, ET_TSI_YEAR},     {"SQL_TSI_DAY", true, ET_TSI_DAY},
        };
        for (talvo_int16 type : {SQL_VARCHAR, SQL_WVARCHAR})
        {
            ETTimestampIntervalReader reader;
            Talvo::Support::AutoPtr<Talvo::Support::SqlTypeMetadata> metadata =
                ValueTest::MakeType(type);
            Talvo::Support::DataRequest request = ValueTest::MakeRequest(*metadata);
            for (const Row& row : rows)
            {
                SCOPED_TRACE(std::string(row.keyword) + " in type " + std::to_string(type));
                SatisfyWith(request, talvo_wstring(row.keyword));
                ETTimestampInterval interval = ET_TSI_FRAC_SECOND;
                ASSERT_EQ(row.known, reader.Read(*request.GetSqlData(), interval));
                if (row.known)
                {
                    EXPECT_EQ(row.interval, interval);
                }
            }
        }
    }
}
