// Day-hour, day-minute and hour-minute intervals.
#include "Support/TypedDataWrapper/TDWDayHourInterval.h"
#include "Support/TypedDataWrapper/TDWDayMinuteInterval.h"
#include "Support/TypedDataWrapper/TDWHourMinuteInterval.h"

#include "Support/Exceptions/InvalidOperationException.h"
#include "TDWValueTestHelpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

// The file's own names, apart from the other test files of its unity batch.
namespace TDWDayTimeIntervalTestScope
{

using Talvo::Support::talvo_wstring;
using Talvo::Support::TDWDayHourInterval;
using Talvo::Support::TDWDayMinuteInterval;
using Talvo::Support::TDWHourMinuteInterval;
using TDWTest::ExpectError;

namespace
{
// The precision limits the leading field, days or hours depending on the type. The final true
// makes bad text raise an error.
template <typename T>
T Parse(const std::string& in_text, unsigned int in_precision = 9)
{
    return T(talvo_wstring(in_text.c_str()), in_precision, true);
}

// A free function template, so that an instance for each type can be handed to CheckOrderedValues
// as its printer.
template <typename T>
std::string Print(const T& in_value)
{
    return in_value.ToString();
}

// One row serves both outcomes, and the null or non-null parameter selects how printedOrKey is
// read: as the expected text or as the expected error key.
struct TextCase
{
    const char* text;
    unsigned int precision;
    const char* printedOrKey;
    const char* parameter;  // null: the text parses and prints as printedOrKey
};

// Runs the rows against one interval type. Rows that should parse are compared by their printed
// form, which shows any normalization; the others go through both the raising and the non-raising
// constructor.
template <typename T>
void CheckTexts(const std::vector<TextCase>& in_cases)
{
    for (const TextCase& c : in_cases)
    {
        SCOPED_TRACE(c.text);
        if (nullptr == c.parameter)
        {
            EXPECT_EQ(c.printedOrKey, Parse<T>(c.text, c.precision).ToString());
            continue;
        }
        ExpectError([&] { Parse<T>(c.text, c.precision); }, c.printedOrKey, {c.parameter});
        // The same bad text without raising must still give a value that knows it is invalid and
        // refuses to print.
        const T value(talvo_wstring(c.text), c.precision, false);
        EXPECT_FALSE(value.IsValid());
        ExpectError<Talvo::Support::InvalidOperationException>([&] { value.ToString(); },
                                                               "InvalidOperation");
    }
}
}  // namespace

TEST(TDWDayTimeIntervalTest, Texts)
{
    // A single-digit hour is accepted and printed with two digits, and negative zero loses its
    // sign. Hour 24 is out of range, a colon is the wrong separator here, and day 100 has three
    // digits where two are allowed.
    CheckTexts<TDWDayHourInterval>({
        {"3 07", 9, "3 07", nullptr},
        {"-0 00", 9, "0 00", nullptr},
        {"-12 7", 9, "-12 07", nullptr},
        {"3 24", 9, "InvalidDayHourIntervalValue", "3 24"},
        {"3", 9, "InvalidDayHourIntervalValue", "3"},
        {"3:07", 9, "InvalidDayHourIntervalValue", "3:07"},
        {"100 01", 2, "LeadingPrecisionExceeded", "2"},
    });
    // Short fields are padded, so "-1 2:3" prints as "-1 02:03", but an empty hour is an error.
    // Swapped separators are rejected as well.
    CheckTexts<TDWDayMinuteInterval>({
        {"1 02:03", 9, "1 02:03", nullptr},
        {"-1 2:3", 9, "-1 02:03", nullptr},
        {"1:02 03", 9, "InvalidDayMinuteIntervalValue", "1:02 03"},
        {"1 02:60", 9, "InvalidDayMinuteIntervalValue", "1 02:60"},
        {"1 02", 9, "InvalidDayMinuteIntervalValue", "1 02"},
        {"1 :03", 9, "InvalidDayMinuteIntervalValue", "1 :03"},
    });
    // Hours lead in this type, so they may pass 23 and are printed without padding. As the row
    // "-:05" shows, the error quotes the text without its minus sign.
    CheckTexts<TDWHourMinuteInterval>({
        {"25:30", 9, "25:30", nullptr},
        {"-1:05", 9, "-1:05", nullptr},
        {"1:60", 9, "InvalidHourMinuteIntervalValue", "1:60"},
        {"-:05", 9, "InvalidHourMinuteIntervalValue", ":05"},
        {"1000:00", 3, "LeadingPrecisionExceeded", "3"},
    });
    // Range errors are only raised when asked to throw; otherwise the fields stay as read.
    TDWDayHourInterval kept(talvo_wstring("3 24"), 9, false);
    EXPECT_EQ(24u, kept.GetHour());
    // Text with a missing field is unreadable, so the minute holds the all-bits-set mark instead
    // of a value that was read.
    TDWDayMinuteInterval marked(talvo_wstring("1 02"), 9, false);
    EXPECT_EQ(0xFFFFFFFFu, marked.GetMinute());
}

TEST(TDWDayTimeIntervalTest, OrderSortKeysAndHashes)
{
    // Each list runs in ascending order, with negative values falling in magnitude towards zero.
    // "-0 23" lies between "-1 00" and "0 00", so the sign has to count when the day is zero.
    TDWTest::CheckOrderedValues<TDWDayHourInterval>(
        {"-999999999 23", "-1 00", "-0 23", "-0 01", "0 00", "0 01", "1 00", "999999999 23"},
        [](const std::string& in_text) { return Parse<TDWDayHourInterval>(in_text); },
        Print<TDWDayHourInterval>);
    TDWTest::CheckOrderedValues<TDWDayMinuteInterval>(
        {"-2 00:00", "-1 23:59", "-1 00:01", "0 00:00", "0 00:59", "0 01:00", "1 02:03"},
        [](const std::string& in_text) { return Parse<TDWDayMinuteInterval>(in_text); },
        Print<TDWDayMinuteInterval>);
    TDWTest::CheckOrderedValues<TDWHourMinuteInterval>(
        {"-25:30", "-1:05", "0:00", "0:59", "1:00", "999999999:59"},
        [](const std::string& in_text) { return Parse<TDWHourMinuteInterval>(in_text); },
        Print<TDWHourMinuteInterval>);

    // Sized for the day-minute key of 13 bytes. The day-hour key has one field less and 9 bytes,
    // which is why it is printed with its own length below.
    unsigned char key[TDWDayMinuteInterval::SORTKEY_LENGTH];
    Parse<TDWDayHourInterval>("-0 05").GetSortKey(key, sizeof(key));
    // For a negative value the sign byte is 00 and the fields are inverted: day 0 gives FFFFFFFF
    // and hour 5 gives FFFFFFFA.
    EXPECT_EQ("00FFFFFFFFFFFFFFFA", TDWTest::HexKey(key, TDWDayHourInterval::SORTKEY_LENGTH));
    Parse<TDWDayMinuteInterval>("1 02:03").GetSortKey(key, sizeof(key));
    EXPECT_EQ("01000000010000000200000003", TDWTest::HexKey(key, sizeof(key)));

    // Keys are range-checked when decoded, like text. The last field holds 60, too large for a
    // minute, and the error shows the decoded fields.
    unsigned char bad[TDWDayMinuteInterval::SORTKEY_LENGTH] = {1, 0, 0, 0, 1, 0, 0,
                                                               0, 2, 0, 0, 0, 60};
    ExpectError([&] { TDWDayMinuteInterval(bad, sizeof(bad), true); },
                "InvalidDayMinuteIntervalValue", {"1 02:60"});
}

TEST(TDWDayTimeIntervalTest, AdditionAndSubtraction)
{
    // 23 + 2 hours are 25, which split into one day and one hour.
    EXPECT_EQ("1 01",
              (Parse<TDWDayHourInterval>("0 23") + Parse<TDWDayHourInterval>("0 02")).ToString());
    EXPECT_EQ("1 00:00",
              (Parse<TDWDayMinuteInterval>("0 23:59") + Parse<TDWDayMinuteInterval>("0 00:01"))
                  .ToString());
    // 90 - 120 minutes are -30, so the sign has to survive although the hour is zero.
    EXPECT_EQ(
        "-0:30",
        (Parse<TDWHourMinuteInterval>("1:30") - Parse<TDWHourMinuteInterval>("2:00")).ToString());
    EXPECT_EQ("0 00",
              (Parse<TDWDayHourInterval>("0 05") + Parse<TDWDayHourInterval>("-0 05")).ToString());
    // The in-place sum differs from operator+ above: the same two operands end in negative zero
    // here and in positive zero there.
    TDWDayHourInterval accumulated = Parse<TDWDayHourInterval>("0 05");
    accumulated += Parse<TDWDayHourInterval>("-0 05");
    EXPECT_EQ("-0 00", accumulated.ToString());

    // Totals of large values pass 32 bits and still split correctly.
    EXPECT_EQ("999999999 23:59", (Parse<TDWDayMinuteInterval>("999999998 23:59") +
                                  Parse<TDWDayMinuteInterval>("1 00:00"))
                                     .ToString());
    // The first difference is -999999998 22, still in range; taking off one more day reaches the
    // largest permitted day count.
    EXPECT_EQ("-999999999 22",
              (Parse<TDWDayHourInterval>("1 00") - Parse<TDWDayHourInterval>("999999999 22") -
               Parse<TDWDayHourInterval>("1 00"))
                  .ToString());
    // The extra minute carries into the hours and pushes them to ten digits. The error quotes the
    // sum, not the operands.
    ExpectError(
        [] { Parse<TDWHourMinuteInterval>("999999999:59") + Parse<TDWHourMinuteInterval>("0:01"); },
        "InvalidHourMinuteIntervalValue", {"1000000000:00"});
    ExpectError(
        [] {
            Parse<TDWDayMinuteInterval>("999999999 23:59") + Parse<TDWDayMinuteInterval>("0 00:01");
        },
        "InvalidDayMinuteIntervalValue", {"1000000000 00:00"});
}

TEST(TDWDayTimeIntervalTest, MultiplicationAndDivisionByNumbers)
{
    // 1 12 is 36 hours; three times that is 108 hours, or 4 days and 12 hours.
    EXPECT_EQ("4 12", Parse<TDWDayHourInterval>("1 12").Multiply(3LL).ToString());
    EXPECT_EQ("-4 12", Parse<TDWDayHourInterval>("1 12").Multiply(-3LL).ToString());
    // 1441 minutes x 0.5 is 720.5, cut to 720, which is 12:00.
    EXPECT_EQ("0 12:00", Parse<TDWDayMinuteInterval>("1 00:01").Multiply(0.5).ToString());
    // 24 / 5 is 4.8 hours, and the fraction is dropped towards zero for either sign of the
    // divisor.
    EXPECT_EQ("0 04", Parse<TDWDayHourInterval>("1 00").Divide(5LL).ToString());
    EXPECT_EQ("-0 04", Parse<TDWDayHourInterval>("1 00").Divide(-5LL).ToString());
    EXPECT_EQ("0 00", Parse<TDWDayHourInterval>("0 01").Divide(2LL).ToString());
    // A negative interval that truncates to zero keeps its minus sign.
    EXPECT_EQ("-0 00", Parse<TDWDayHourInterval>("-0 01").Divide(2LL).ToString());
    EXPECT_EQ("7:30", Parse<TDWHourMinuteInterval>("2:30").Multiply(3ULL).ToString());
    // 150 minutes / 4 is 37.5, cut to 37.
    EXPECT_EQ("0:37", Parse<TDWHourMinuteInterval>("2:30").Divide(4ULL).ToString());
    EXPECT_EQ("0 08:00", Parse<TDWDayMinuteInterval>("1 00:00").Divide(3.0).ToString());
    // 1441 / 0.5 is 2882 minutes: two days of 1440 and two minutes over.
    EXPECT_EQ("2 00:02", Parse<TDWDayMinuteInterval>("1 00:01").Divide(0.5).ToString());
    EXPECT_EQ("1 12", Parse<TDWDayHourInterval>("1 00").Multiply(1.5).ToString());
    // Day-minute totals of a billion days pass 32 bits.
    EXPECT_EQ("999999999 00:00",
              Parse<TDWDayMinuteInterval>("333333333 00:00").Multiply(3ULL).ToString());

    // Ten times 100000000 days needs ten digits. Overflow in multiplication is reported by
    // operator, unlike in addition, where the error quotes the value.
    ExpectError([] { Parse<TDWDayHourInterval>("100000000 00").Multiply(10LL); },
                "IntervalArithOverflow", {"*"});
    ExpectError([] { Parse<TDWDayMinuteInterval>("1 00:00").Multiply(1e12); },
                "IntervalArithOverflow", {"*"});
    // 60 minutes times the largest 64-bit number does not fit in 64 bits, so a wrapped product
    // must not pass as a result.
    ExpectError([] { Parse<TDWHourMinuteInterval>("1:00").Multiply(18446744073709551615ULL); },
                "IntervalArithOverflow", {"*"});
    // Hour 24 was let through without raising, but arithmetic refuses the invalid operand even
    // when the factor is one.
    ExpectError([] { TDWDayHourInterval(talvo_wstring("1 24"), 9, false).Multiply(1LL); },
                "IntervalArithOverflow", {"*"});
    ExpectError([] { Parse<TDWDayHourInterval>("999999999 00").Divide(0.5); },
                "IntervalArithOverflow", {"/"});
    // A zero divisor raises an error of its own and is not reported as an overflow.
    EXPECT_THROW(Parse<TDWHourMinuteInterval>("1:00").Divide(0ULL), std::runtime_error);
}
}  // namespace TDWDayTimeIntervalTestScope
