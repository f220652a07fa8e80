// The calendar operations against values worked out independently of them (a Julian day number
// and a day-by-day walk for the weeks), at year ends, leap days and the years around year 1.

#include "SQLEngine/ETree/Value/ScalarFunctions/ETScalarUtils.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"

#include <gtest/gtest.h>

using Talvo::SQLEngine::ETScalarUtils;

namespace
{
    struct CalendarCase
    {
        short year;
        unsigned short month;
        unsigned short day;
        int dayOfWeek; // 0 Sunday
        int dayOfYear;
        int week;      // weeks from Sunday, week 1 holding 1 January
        int isoWeek;
    };

    const CalendarCase CALENDAR_CASES[] = {
        {1900, 1, 1, 1, 1, 1, 1},
        {1900, 2, 28, 3, 59, 9, 9},
        {1900, 3, 1, 4, 60, 9, 9}, // 1900 is no leap year
        {1900, 12, 31, 1, 365, 53, 1},
        {2000, 1, 1, 6, 1, 1, 52},
        {2000, 2, 29, 2, 60, 10, 9},
        {2000, 3, 1, 3, 61, 10, 9},
        {2000, 12, 31, 0, 366, 54, 52}, // a leap year starting on Saturday has 54 weeks
        {2024, 1, 1, 1, 1, 1, 1},
        {2024, 2, 29, 4, 60, 9, 9},
        {2024, 3, 1, 5, 61, 9, 9},
        {2024, 12, 30, 1, 365, 53, 1}, // ISO week 1 of 2025
        {2024, 12, 31, 2, 366, 53, 1},
        {2023, 1, 1, 0, 1, 1, 52}, // a Sunday: week 1, ISO week 52 of 2022
        {2023, 1, 8, 0, 8, 2, 1},
        {2023, 12, 31, 0, 365, 53, 52},
        {2022, 1, 1, 6, 1, 1, 52},
        {2022, 1, 2, 0, 2, 2, 52},
        {2021, 1, 3, 0, 3, 2, 53}, // the last ISO week of 2020
        {2021, 1, 4, 1, 4, 2, 1},
        {2026, 12, 31, 4, 365, 53, 53},
        {2020, 12, 31, 4, 366, 53, 53},
        {1, 1, 1, 1, 1, 1, 1}, // a Monday
        {1, 12, 31, 1, 365, 53, 1},
        {9999, 12, 31, 5, 365, 53, 52},
        {-1, 12, 31, 0, 366, 54, 52}, // the year before 1, a leap year
        {-1, 1, 1, 6, 1, 1, 52},
        {-44, 3, 15, 5, 74, 11, 11},
        {-9999, 1, 1, 2, 1, 1, 1},
    };

    TEST(ETScalarUtilsTest, CalendarFieldsOfEachDate)
    {
        for (const CalendarCase& c : CALENDAR_CASES)
        {
            SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month) + "-" + std::to_string(c.day));
            EXPECT_EQ(c.dayOfWeek, ETScalarUtils::CalculateDayOfWeek(c.year, c.month, c.day));
            EXPECT_EQ(c.dayOfYear, ETScalarUtils::CalculateDayOfYear(c.year, c.month, c.day));
            EXPECT_EQ(c.week, ETScalarUtils::CalculateWeek(c.year, c.month, c.day));
            EXPECT_EQ(c.isoWeek, ETScalarUtils::CalculateIsoWeek(c.year, c.month, c.day));
        }
    }

    TEST(ETScalarUtilsTest, ConsecutiveDaysStepTheWeekdayAcrossYearZero)
    {
        // 31 December of year -1 is the day before 1 January of year 1.
        EXPECT_EQ((ETScalarUtils::CalculateDayOfWeek(-1, 12, 31) + 1) % 7, ETScalarUtils::CalculateDayOfWeek(1, 1, 1));
        EXPECT_EQ((ETScalarUtils::CalculateDayOfWeek(-2, 12, 31) + 1) % 7,
                  ETScalarUtils::CalculateDayOfWeek(-1, 1, 1));
    }

    TEST(ETScalarUtilsTest, FractionCutToPrecision)
    {
        struct Case
        {
            int precision;
            unsigned expected;
        };
        const Case cases[] = {{-1, 0}, {0, 0}, {1, 100000000}, {3, 123000000}, {6, 123456000},
                              {8, 123456780}, {9, 123456789}, {20, 123456789}};
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.precision);
            EXPECT_EQ(c.expected, ETScalarUtils::CutFraction(123456789, c.precision));
        }
    }

    TEST(ETScalarUtilsTest, SampledTimeHasItsMicrosecondsAsNanoseconds)
    {
        std::tm time = {};
        unsigned fraction = 1;
        ETScalarUtils::SampleLocalTime(time, fraction);
        EXPECT_EQ(0u, fraction % 1000);
        EXPECT_LT(fraction, 1000000000u);
        EXPECT_GE(time.tm_year + 1900, 2024);
        const auto timestamp = ETScalarUtils::ToTimestamp(time, fraction);
        EXPECT_EQ(time.tm_mon + 1, timestamp.GetMonth());
        EXPECT_EQ(time.tm_sec, timestamp.GetSecond());
        EXPECT_EQ(fraction, timestamp.GetFraction());
    }
}
