/*
 * Checks how TDWTime reads and prints times, shifts them by seconds with a carry in days, and
 * turns them into sort keys and hashes. Most tests walk a table of cases: text enters through
 * Parse, which throws on a bad time, and results are compared field by field or through Full,
 * which prints all nine fraction digits. Set and the constructors differ in strictness, since Set
 * stores fields that are out of range while the throwing constructors refuse them. The error tests
 * name the expected key and, where it matters, the parameters carried with it.
 */
#include "Support/TypedDataWrapper/TDWTime.h"

#include "Support/Exceptions/InvalidArgumentException.h"
#include "Support/Exceptions/InvalidOperationException.h"
#include "TDWValueTestHelpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

// The file's own names, apart from the other test files of its unity batch.
namespace TDWTimeTestScope
{

using Talvo::Support::talvo_wstring;
using Talvo::Support::TDWTime;
using TDWTest::ExpectError;

namespace
{
// Goes through the wide constructor, which checks ranges as well as form: "24:00:00" throws here,
// though Set would store such an hour. Seconds up to 61 pass.
TDWTime Parse(const std::string& in_text)
{
    return TDWTime(talvo_wstring(in_text.c_str()), true);
}

// Prints all nine digits even for a zero fraction, so "12:00:00" comes out as "12:00:00.000000000"
// and a lost or stray nanosecond shows up.
std::string Full(const TDWTime& in_time)
{
    return in_time.ToString(9, true);
}
}  // namespace

TEST(TDWTimeTest, TextIn)
{
    struct Case
    {
        const char* text;
        unsigned hour;
        unsigned minute;
        unsigned second;
        // Counted in billionths of a second, whatever number of digits the text has: ".04" is
        // 40000000 and ".000000001" is 1.
        unsigned fraction;
    };
    const Case cases[] = {
        {"00:00:00", 0, 0, 0, 0},
        {"23:59:61", 23, 59, 61, 0},
        {"12:00:00.5", 12, 0, 0, 500000000},
        {"12:00:00.123456789", 12, 0, 0, 123456789},
        {"12:00:00.000000001", 12, 0, 0, 1},
        {"01:02:03.04", 1, 2, 3, 40000000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        const TDWTime time = Parse(c.text);
        EXPECT_EQ(c.hour, time.GetHour());
        EXPECT_EQ(c.minute, time.GetMinute());
        EXPECT_EQ(c.second, time.GetSecond());
        EXPECT_EQ(c.fraction, time.GetFraction());
    }
}

TEST(TDWTimeTest, TextErrors)
{
    struct Case
    {
        const char* text;
        const char* key;
    };
    // A wrong length or separator gives the format key; a bad character in a number or after the
    // seconds gives the value key. So ten fraction digits are a format error, while the bare dot
    // of "12:00:00." is a value error.
    const Case cases[] = {
        {"12-00-00", "InvalidTimeFormat"},
        {"1:00:00", "InvalidTimeFormat"},
        {"12:00:00.1234567890", "InvalidTimeFormat"},
        {"", "InvalidTimeFormat"},
        {"12:00:00.", "InvalidTimeValue"},
        {"12:00:00Z", "InvalidTimeValue"},
        {"12:00:00.12a", "InvalidTimeValue"},
        {"1a:00:00", "InvalidTimeValue"},
        {"12:00:00,5", "InvalidTimeValue"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        TDWTime time;
        ExpectError([&] { time.Set(c.text, std::strlen(c.text), true); }, c.key, {c.text});
        time.Set(c.text, std::strlen(c.text), false);
        EXPECT_FALSE(time.IsValid());
        // A failed parse that does not throw leaves 65535 in the hour, which no readable two-digit
        // hour can equal.
        EXPECT_EQ(65535u, time.GetHour());
    }
    // Set reads ranges it does not check; the throwing wide constructor checks them.
    TDWTime time;
    time.Set("25:61:99", 8, true);
    EXPECT_EQ(99u, time.GetSecond());
    ExpectError([] { Parse("24:00:00"); }, "InvalidTimeValue", {"24:00:00"});
    // Without throwing, the same range check yields an invalid value.
    EXPECT_FALSE(TDWTime(talvo_wstring("24:00:00"), false).IsValid());
    // The constructor from numbers has a key of its own and passes no parameters, as there is no
    // text to quote.
    ExpectError([] { TDWTime(24, 0, 0, 0); }, "InvalidDatetimeValue", std::vector<std::string>{});
}

TEST(TDWTimeTest, TextOut)
{
    struct Case
    {
        const char* text;
        unsigned short precision;
        bool keepZero;
        const char* expected;
    };
    // Digits past the precision are cut, not rounded: .999999999 at 1 prints ".9". The keepZero
    // flag matters only for a fraction that is exactly zero; one nanosecond at precision 3 still
    // prints ".000" without it. Precision 0 drops the dot in either case.
    const Case cases[] = {
        {"12:00:00", 3, false, "12:00:00"},
        {"12:00:00", 3, true, "12:00:00.000"},
        {"12:00:00", 0, true, "12:00:00"},
        {"12:00:00.123456789", 3, false, "12:00:00.123"},
        {"12:00:00.999999999", 1, false, "12:00:00.9"},
        {"12:00:00.000000001", 9, false, "12:00:00.000000001"},
        {"12:00:00.000000001", 3, false, "12:00:00.000"},
        {"23:59:61.5", 0, false, "23:59:61"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.precision));
        EXPECT_EQ(c.expected, Parse(c.text).ToString(c.precision, c.keepZero));
    }
    // TDWTime refuses a precision above nine, where TDWTimestamp accepts 12 and prints nine
    // digits.
    ExpectError<Talvo::Support::InvalidArgumentException>([] { TDWTime().ToString(10, false); },
                                                          "InvalidArgument");
    TDWTime invalid;
    invalid.Set("x", 1, false);
    ExpectError<Talvo::Support::InvalidOperationException>([&] { invalid.ToString(0, false); },
                                                           "InvalidOperation");
}

TEST(TDWTimeTest, ShiftsCarryDays)
{
    struct Case
    {
        const char* start;
        long long seconds;
        // Has no sign of its own and follows the sign of the seconds: adding -1 with 500000000
        // moves by -1.5 s, so 12:00:00.3 becomes 11:59:58.8. With 0 seconds it counts as positive.
        unsigned fraction;
        bool subtract;
        const char* result;
        // Whole days crossed, rounded down so that the time stays within a day: -86401 s from
        // midnight is -2 days plus 86399 s, giving 23:59:59 and carry -2.
        long long carry;
    };
    // The largest shifts would overflow if added to the time directly, so days must be split off
    // first: 9223372036854775807 s is 106751991167300 days and 55807 s. Noon adds 43200 s, making
    // 99007 s, which is one more day and 03:30:07. The smallest value cannot be negated in a long
    // long, so subtracting it is a case of its own.
    const Case cases[] = {
        {"12:00:00.3", -1, 500000000, false, "11:59:58.800000000", 0},
        {"00:00:00", -1, 0, false, "23:59:59.000000000", -1},
        {"23:59:60", 0, 0, false, "00:00:00.000000000", 1},
        {"12:00:00", 86400, 0, false, "12:00:00.000000000", 1},
        {"00:00:00", -86401, 0, false, "23:59:59.000000000", -2},
        {"12:00:00", 0, 500000000, false, "12:00:00.500000000", 0},
        {"23:59:59.9", 0, 100000000, false, "00:00:00.000000000", 1},
        {"12:00:00.6", 0, 500000000, true, "12:00:00.100000000", 0},
        {"12:00:00", 1, 500000000, true, "11:59:58.500000000", 0},
        {"00:00:00", 0, 1, true, "23:59:59.999999999", -1},
        {"12:00:00", -1, 500000000, true, "12:00:01.500000000", 0},
        // Leap seconds carry like any other second instead of failing.
        {"23:59:61", 86399, 0, false, "00:00:00.000000000", 2},
        {"23:59:61.999999999", 86399, 999999999, false, "00:00:01.999999998", 2},
        {"12:00:00", 9223372036854775807LL, 0, false, "03:30:07.000000000", 106751991167301LL},
        {"12:00:00", -9223372036854775807LL - 1, 0, false, "20:29:52.000000000",
         -106751991167301LL},
        {"12:00:00", -9223372036854775807LL - 1, 0, true, "03:30:08.000000000", 106751991167301LL},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.start) + (c.subtract ? " - " : " + ") +
                     std::to_string(c.seconds));
        // Preset to a number no case expects, so a carry that is never written fails the
        // comparison.
        long long carry = 12345;
        const TDWTime start = Parse(c.start);
        const TDWTime result = c.subtract ? start.SubtractSeconds(c.seconds, c.fraction, carry)
                                          : start.AddSeconds(c.seconds, c.fraction, carry);
        EXPECT_EQ(c.result, Full(result));
        EXPECT_EQ(c.carry, carry);
        // The overloads without a carry must give the same time and merely drop the day count.
        EXPECT_EQ(result, c.subtract ? start.SubtractSeconds(c.seconds, c.fraction)
                                     : start.AddSeconds(c.seconds, c.fraction));
    }
    // 999999999 is the largest fraction taken; a full second has to go into the seconds argument.
    ExpectError([] { TDWTime().AddSeconds(1, 1000000000); }, "FractionalPrecisionExceeded",
                {"1000000000"});
    TDWTime invalid;
    // Set stores the hour 25 without complaint, so it is the shift that has to refuse it.
    invalid.Set("25:00:00", 8, true);
    ExpectError([&] { invalid.AddSeconds(1, 0); }, "InvalidTimestampValue", {"25:00:00"});
}

TEST(TDWTimeTest, SubtractIsTheInverseOfAdd)
{
    // None of the starts is a leap second, because those do not come back: adding 0 to 23:59:60
    // already turns it into 00:00:00 of the next day.
    const char* starts[] = {"00:00:00", "12:34:56.789", "23:59:59.999999999"};
    const long long shifts[] = {0, 1, -1, 59, 86399, 86400, -86401, 1000000007};
    const unsigned fractions[] = {0, 1, 500000000, 999999999};
    for (const char* start : starts)
    {
        for (long long shift : shifts)
        {
            for (unsigned fraction : fractions)
            {
                SCOPED_TRACE(std::string(start) + " " + std::to_string(shift) + " " +
                             std::to_string(fraction));
                long long addCarry = 0;
                long long subtractCarry = 0;
                const TDWTime there = Parse(start).AddSeconds(shift, fraction, addCarry);
                const TDWTime back = there.SubtractSeconds(shift, fraction, subtractCarry);
                EXPECT_EQ(Parse(start), back);
                // The days crossed on the way there are given back: 12:34:56.789 plus 86400 s
                // carries 1, and the way back carries -1.
                EXPECT_EQ(0, addCarry + subtractCarry);
            }
        }
    }
}

TEST(TDWTimeTest, SortKeysOrderLikeTimesAndHashesIgnoreTheFraction)
{
    // Strictly ascending without duplicates, so comparing two indexes gives the expected order of
    // the times. A new entry must go in at its sorted place.
    const char* ordered[] = {"00:00:00",           "00:00:00.000000001", "00:00:01",
                             "00:01:00",           "09:59:59.9",         "10:00:00",
                             "23:59:59.999999999", "23:59:60",           "23:59:61.5"};
    const size_t count = sizeof(ordered) / sizeof(ordered[0]);
    for (size_t i = 0; i < count; ++i)
    {
        unsigned char key[TDWTime::SORTKEY_LENGTH];
        const TDWTime time = Parse(ordered[i]);
        ASSERT_EQ(TDWTime::SORTKEY_LENGTH, time.GetSortKey(key, sizeof(key)));
        // Rebuilding from the key must give an equal time, so the key has to hold the fraction as
        // well.
        EXPECT_EQ(time, TDWTime(key, sizeof(key), true));
        for (size_t j = 0; j < count; ++j)
        {
            SCOPED_TRACE(std::string(ordered[i]) + " vs " + ordered[j]);
            unsigned char otherKey[TDWTime::SORTKEY_LENGTH];
            Parse(ordered[j]).GetSortKey(otherKey, sizeof(otherKey));
            EXPECT_EQ((i < j) ? -1 : ((i > j) ? 1 : 0),
                      TDWTest::CompareKeys(key, otherKey, sizeof(key)));
            EXPECT_EQ(i < j, time < Parse(ordered[j]));
        }
    }
    const TDWTime a = Parse("10:20:30.1");
    const TDWTime b = Parse("10:20:30.2");
    EXPECT_NE(a, b);
    // Times that differ only in the fraction share a hash, so equal hashes do not mean equal
    // times; equality has to be checked as well.
    EXPECT_EQ(TDWTime::Hash(&a, 3), TDWTime::Hash(&b, 3));
    const TDWTime c = Parse("10:20:31.1");
    EXPECT_NE(TDWTime::Hash(&a, 3), TDWTime::Hash(&c, 3));

    unsigned char bad[TDWTime::SORTKEY_LENGTH] = {0, 24, 0, 0, 0, 0, 0, 0, 0, 0};
    bad[0] = 0;
    bad[1] = 24;
    // The rebuild from a key checks its contents: this key, zero but for the 24 in its second
    // byte, is refused.
    ExpectError([&] { TDWTime(bad, sizeof(bad), true); }, "InvalidTimeValue");
}
}  // namespace TDWTimeTestScope
