/*
 * Checks a calendar date type that has no year zero: validity, text, arithmetic, negation, day
 * numbers, sort keys and hashing. Most dates are built from text, either with a check that throws
 * or without one, so that invalid dates can be fed to the operations that must refuse them.
 * Results are compared mainly as text, which ties many arithmetic tests to correct parsing and
 * printing. The tables run in loops under a trace that names the row, and failures are matched by
 * message key and, where given, by parameters.
 */
#include "Support/TypedDataWrapper/TDWDate.h"

#include "Support/Exceptions/InvalidOperationException.h"
#include "Support/Exceptions/SupportException.h"
#include "TDWValueTestHelpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

// The file's own names, apart from the other test files of its unity batch.
namespace TDWDateTestScope
{

using Talvo::Support::talvo_wstring;
using Talvo::Support::TDWDate;
using TDWTest::ExpectError;

namespace
{
// Throws for malformed text and for dates that do not exist, so a bad literal in a table cannot
// pass unnoticed.
TDWDate Parse(const std::string& in_text)
{
    return TDWDate(talvo_wstring(in_text.c_str()), true);
}

// Lets an impossible date through as an object whose IsValid is false.
TDWDate Raw(const std::string& in_text)
{
    return TDWDate(talvo_wstring(in_text.c_str()), false);
}
}  // namespace

// Negative years follow 1 directly backwards, so year -1 takes the place of 0 in the leap rule and
// y is tested as y + 1. Hence -1, -5 and -401 are leap years (0, -4, -400), while -101 stands for
// -100 and is not.
TEST(TDWDateTest, ValidityFollowsTheProlepticLeapRule)
{
    struct Case
    {
        short year;
        unsigned short month;
        unsigned short day;
        bool valid;
    };
    const Case cases[] = {
        {2000, 2, 29, true},  {-1, 2, 29, true},    {-5, 2, 29, true},    {-401, 2, 29, true},
        {1900, 2, 29, false}, {2100, 2, 29, false}, {-2, 2, 29, false},   {-101, 2, 29, false},
        {0, 1, 1, false},     {10000, 1, 1, false}, {-9999, 1, 1, true},  {9999, 12, 31, true},
        {2021, 0, 1, false},  {2021, 13, 1, false}, {2021, 4, 31, false}, {2021, 4, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month) + "-" +
                     std::to_string(c.day));
        EXPECT_EQ(c.valid, TDWDate::Validate(c.year, c.month, c.day));
    }
    ExpectError([] { TDWDate(2021, 2, 30); }, "InvalidDatetimeValue", std::vector<std::string>{});
}

TEST(TDWDateTest, TextRoundTrips)
{
    const char* texts[] = {"2021-03-15",  "-0044-03-15", "0001-01-01",
                           "-0001-12-31", "9999-12-31",  "-9999-01-01"};
    for (const char* text : texts)
    {
        SCOPED_TRACE(text);
        EXPECT_EQ(text, Parse(text).ToString());
    }
    // Printing and parsing could share the same sign mistake and still round-trip, so the year is
    // checked by itself.
    EXPECT_EQ(-44, Parse("-0044-03-15").GetYear());
}

// Wrong length, separators or a plus sign count as format errors. Text of the right shape with a
// letter among the digits is a value error.
TEST(TDWDateTest, TextErrors)
{
    struct Case
    {
        const char* text;
        const char* key;
    };
    const Case cases[] = {
        {"2021-1-05", "InvalidDateFormat"},   {"2021/01/05", "InvalidDateFormat"},
        {"2021-01-05 ", "InvalidDateFormat"}, {"", "InvalidDateFormat"},
        {"+2021-01-05", "InvalidDateFormat"}, {"2021-0a-05", "InvalidDateValue"},
        {"-20x1-01-05", "InvalidDateValue"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        // Starts out valid, so the invalid state seen below must come from the failed Set.
        TDWDate date(2000, 1, 1);
        ExpectError([&] { date.Set(c.text, std::strlen(c.text), true); }, c.key, {c.text});
        // With the flag off the same text raises nothing but leaves an invalid date, and ToString
        // then refuses to print it.
        date.Set(c.text, std::strlen(c.text), false);
        EXPECT_FALSE(date.IsValid());
        ExpectError<Talvo::Support::InvalidOperationException>([&] { date.ToString(); },
                                                               "InvalidOperation");
    }
    TDWDate date(2000, 1, 1);
    ExpectError([&] { date.Set(nullptr, 0, true); }, "InvalidDateFormat", {""});
}

// The flag of Set covers only the syntax, so February 30 and year 0 are stored as given. The
// constructor used by Parse also checks the calendar; callers of Set have to ask IsValid
// themselves.
TEST(TDWDateTest, SetParsesWithoutRangeChecksButTheWideConstructorChecks)
{
    TDWDate date(2000, 1, 1);
    date.Set("2021-02-30", 10, true);
    EXPECT_EQ(30, date.GetDay());
    date.Set("0000-01-01", 10, true);
    EXPECT_EQ(0, date.GetYear());
    ExpectError([] { Parse("2021-02-30"); }, "InvalidDateValue", {"2021-02-30"});
    EXPECT_FALSE(Raw("2021-13-45").IsValid());
}

// The day before 0001-01-01 is -0001-12-31. From 1999-12-31 to 2099-12-31 there are 100 * 365 + 25
// leap days = 36525, and 7304118 days span the whole supported range.
TEST(TDWDateTest, DayArithmetic)
{
    struct Case
    {
        const char* start;
        long long days;
        const char* result;
    };
    const Case cases[] = {
        {"2020-02-28", 2, "2020-03-01"},        {"2021-03-01", -1, "2021-02-28"},
        {"0001-01-01", -1, "-0001-12-31"},      {"-0001-12-31", 1, "0001-01-01"},
        {"2000-01-01", 0, "2000-01-01"},        {"2000-01-01", 366, "2001-01-01"},
        {"1999-12-31", 36525, "2099-12-31"},    {"9999-12-31", -7304118, "-9999-01-01"},
        {"-9999-01-01", 7304118, "9999-12-31"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.start) + " + " + std::to_string(c.days));
        EXPECT_EQ(c.result, (Parse(c.start) + c.days).ToString());
        // Runs each row backwards, so addition and subtraction must undo each other.
        EXPECT_EQ(c.start, (Parse(c.result) - c.days).ToString());
    }
    ExpectError([] { Parse("9999-12-31") + 1; }, "InvalidDateValue", {"10000-01-01"});
    ExpectError([] { Parse("-9999-01-01") - 1; }, "InvalidDateValue");
    // Counts far beyond the calendar are refused, not walked.
    ExpectError([] { Parse("2000-01-01") + 9223372036854775807LL; }, "InvalidDateValue");
    // The smallest 64-bit value has no positive counterpart, so subtraction cannot simply negate
    // the count and add it.
    ExpectError([] { Parse("2000-01-01") - (-9223372036854775807LL - 1); }, "InvalidDateValue");
    ExpectError([] { Raw("2021-02-30").AddDays(1); }, "InvalidDateValue", {"2021-02-30"});
}

// A day that the target month lacks is cut to the month's last day: January 31 plus 1 month gives
// February 29 in 2020, plus 13 months February 28 in 2021. Year 0 is skipped in both directions.
TEST(TDWDateTest, MonthAndYearArithmetic)
{
    struct Case
    {
        const char* start;
        // Holds a count of years in yearCases, which reuses this struct.
        long long months;
        const char* result;
    };
    const Case monthCases[] = {
        {"2020-01-31", 1, "2020-02-29"},   {"2020-01-31", 13, "2021-02-28"},
        {"2020-03-15", -3, "2019-12-15"},  {"2020-03-15", -15, "2018-12-15"},
        {"2020-12-15", 1, "2021-01-15"},   {"2020-01-15", -1, "2019-12-15"},
        {"0001-01-15", -1, "-0001-12-15"}, {"-0001-12-15", 1, "0001-01-15"},
        {"2020-05-31", 0, "2020-05-31"},   {"2020-01-01", -12, "2019-01-01"},
    };
    for (const Case& c : monthCases)
    {
        SCOPED_TRACE(std::string(c.start) + " + months " + std::to_string(c.months));
        EXPECT_EQ(c.result, Parse(c.start).AddMonths(c.months).ToString());
        EXPECT_EQ(c.result, Parse(c.start).SubtractMonths(-c.months).ToString());
    }
    const Case yearCases[] = {
        {"2020-02-29", 1, "2021-02-28"},
        {"0001-06-01", -1, "-0001-06-01"},
        {"-0001-06-01", 1, "0001-06-01"},
        {"0001-06-01", -2, "-0002-06-01"},
    };
    for (const Case& c : yearCases)
    {
        SCOPED_TRACE(std::string(c.start) + " + years " + std::to_string(c.months));
        EXPECT_EQ(c.result, Parse(c.start).AddYears(c.months).ToString());
        EXPECT_EQ(c.result, Parse(c.start).SubtractYears(-c.months).ToString());
    }
    // Leaving the range by months or years raises a different key than leaving it by days, which
    // gives InvalidDateValue.
    ExpectError([] { Parse("9999-01-01").AddYears(1); }, "DatetimeFieldOverflow",
                std::vector<std::string>{});
    ExpectError([] { Parse("9999-12-01").AddMonths(1); }, "DatetimeFieldOverflow");
    ExpectError([] { Parse("2000-01-01").AddMonths(-9223372036854775807LL - 1); },
                "DatetimeFieldOverflow");
    ExpectError([] { Parse("2000-01-01").AddYears(9223372036854775807LL); },
                "DatetimeFieldOverflow");
}

TEST(TDWDateTest, NegationChecksTheLeapRuleOfTheNewYear)
{
    TDWDate date = Parse("2020-03-01");
    EXPECT_EQ("-2020-03-01", (-date).ToString());
    // Unary minus changes its operand: the first negation left date at -2020, so the second brings
    // it back to 2020.
    EXPECT_EQ("2020-03-01", (-date).ToString());
    // No year and its negation are both leap years (-1, -5, ... are), so February 29 never
    // survives.
    TDWDate leap = Parse("-0001-02-29");
    ExpectError([&] { -leap; }, "InvalidDateValue", {"0001-02-29"});
    TDWDate common = Parse("2000-02-29");
    ExpectError([&] { -common; }, "InvalidDateValue", {"-2000-02-29"});
    // The year was already negated when the check threw, so a failed negation does not restore the
    // operand.
    EXPECT_EQ(-2000, common.GetYear());
}

// Day 0 is 1899-12-30. 1900-03-01 is 2 + 31 + 28 = 61, as 1900 has no leap day. The numbers run on
// without a gap from -0001-12-31 to 0001-01-01.
TEST(TDWDateTest, DayNumbersAndDistance)
{
    struct Case
    {
        const char* date;
        double dayNumber;
    };
    const Case cases[] = {
        {"1899-12-30", 0},       {"1899-12-31", 1},        {"1900-01-01", 2},
        {"1900-03-01", 61},      {"2000-01-01", 36526},    {"1896-01-01", -1459},
        {"0001-01-01", -693593}, {"-0001-12-31", -693594}, {"-9999-01-01", -4345653},
        {"9999-12-31", 2958465},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.date);
        EXPECT_EQ(c.dayNumber, Parse(c.date).GetAsDouble64());
        EXPECT_EQ(c.dayNumber, Parse(c.date) - Parse("1899-12-30"));
        EXPECT_EQ(-c.dayNumber, Parse("1899-12-30") - Parse(c.date));
    }
}

// Comparing the key bytes must give the same order as comparing the dates, including negative
// years, where January still comes before December.
TEST(TDWDateTest, SortKeysOrderLikeDatesAndDecode)
{
    const char* ordered[] = {"-9999-01-01", "-0001-01-01", "-0001-12-31", "0001-01-01",
                             "1999-12-31",  "2000-01-01",  "2000-02-01",  "9999-12-31"};
    const size_t count = sizeof(ordered) / sizeof(ordered[0]);
    for (size_t i = 0; i < count; ++i)
    {
        const TDWDate date = Parse(ordered[i]);
        // Two bytes longer than a key and prefilled, so that a write past SORTKEY_LENGTH shows up
        // in the check below even though the buffer has room.
        unsigned char key[TDWDate::SORTKEY_LENGTH + 2] = {0xAA, 0xAA, 0xAA, 0xAA,
                                                          0xAA, 0xAA, 0xAA, 0xAA};
        ASSERT_EQ(TDWDate::SORTKEY_LENGTH, date.GetSortKey(key, sizeof(key)));
        EXPECT_EQ(0xAA, key[TDWDate::SORTKEY_LENGTH]);
        EXPECT_EQ(date, TDWDate(key, TDWDate::SORTKEY_LENGTH, true));
        // Compares each date with all others and with itself, so equality and both directions are
        // covered.
        for (size_t j = 0; j < count; ++j)
        {
            SCOPED_TRACE(std::string(ordered[i]) + " vs " + ordered[j]);
            const TDWDate other = Parse(ordered[j]);
            unsigned char otherKey[TDWDate::SORTKEY_LENGTH];
            other.GetSortKey(otherKey, sizeof(otherKey));
            const int expected = (i < j) ? -1 : ((i > j) ? 1 : 0);
            EXPECT_EQ(expected, TDWTest::CompareKeys(key, otherKey, TDWDate::SORTKEY_LENGTH));
            EXPECT_EQ(i < j, date < other);
            EXPECT_EQ(i == j, date == other);
            EXPECT_EQ(i >= j, date >= other);
        }
    }
    unsigned char bad[TDWDate::SORTKEY_LENGTH];
    // Writing a key does not check the date; reading it back with the check turned on does.
    TDWDate(Raw("2021-02-30")).GetSortKey(bad, sizeof(bad));
    ExpectError([&] { TDWDate(bad, sizeof(bad), true); }, "InvalidDatetimeValue");
}

// Equal dates in different objects must hash alike under the same seed, 7 here. Another day or
// another seed is expected to give a different hash for these values.
TEST(TDWDateTest, EqualDatesHashAlike)
{
    const TDWDate a = Parse("2021-03-15");
    const TDWDate b(2021, 3, 15);
    const TDWDate c(2021, 3, 16);
    EXPECT_EQ(TDWDate::Hash(&a, 7), TDWDate::Hash(&b, 7));
    EXPECT_NE(TDWDate::Hash(&a, 7), TDWDate::Hash(&c, 7));
    EXPECT_NE(TDWDate::Hash(&a, 7), TDWDate::Hash(&a, 8));
}
}  // namespace TDWDateTestScope
