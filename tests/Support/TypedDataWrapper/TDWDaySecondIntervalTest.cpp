/*
 * Checks a day-to-second interval through its text form, field values, sort key and arithmetic.
 * Text enters through two helpers that differ only in the final constructor flag: one raises
 * errors, the other hands back the bad value for inspection. The stored fraction is a bare count
 * whose unit is set by the fractional precision, so parsing, arithmetic and printing have to be
 * given matching precisions. Most tests walk a table of cases and compare printed results or the
 * expected error key and parameters.
 */
#include "Support/TypedDataWrapper/TDWDaySecondInterval.h"

#include "Support/Exceptions/InvalidArgumentException.h"
#include "Support/Exceptions/InvalidOperationException.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "TDWValueTestHelpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

// The file's own names, apart from the other test files of its unity batch.
namespace TDWDaySecondIntervalTestScope
{

using Talvo::Support::talvo_wstring;
using Talvo::Support::TDWDaySecondInterval;
using TDWTest::ExpectError;

namespace
{
// The fractional precision comes first here because the tests vary it more often, while the
// constructor takes the leading precision first. The last constructor argument, true, makes bad
// text raise an error.
TDWDaySecondInterval Parse(const std::string& in_text, unsigned int in_fractional = 9,
                           unsigned int in_leading = 9)
{
    return TDWDaySecondInterval(talvo_wstring(in_text.c_str()), in_leading, in_fractional, true);
}

// With the flag false, a bad value does not raise an error, so its fields and sign can be read
// afterwards.
TDWDaySecondInterval Raw(const std::string& in_text, unsigned int in_fractional = 9)
{
    return TDWDaySecondInterval(talvo_wstring(in_text.c_str()), 9, in_fractional, false);
}

// Holds when all five fields have every bit set, the state left by text that could not be read or
// that broke a precision. The sign is not examined.
bool IsMarked(const TDWDaySecondInterval& in_value)
{
    return (0xFFFFFFFFu == in_value.GetDay()) && (0xFFFFFFFFu == in_value.GetHour()) &&
           (0xFFFFFFFFu == in_value.GetMinute()) && (0xFFFFFFFFu == in_value.GetSecond()) &&
           (0xFFFFFFFFu == in_value.GetFraction());
}
}  // namespace

TEST(TDWDaySecondIntervalTest, TextWithPrecisions)
{
    // At precision 3 the text ".5" is stored as 500 thousandths, not as 5.
    const TDWDaySecondInterval value = Parse("1 02:03:04.5", 3, 2);
    EXPECT_EQ(1u, value.GetDay());
    EXPECT_EQ(4u, value.GetSecond());
    EXPECT_EQ(500u, value.GetFraction());
    EXPECT_EQ("1 02:03:04.500", value.ToString(3, false));
    // The fraction means units of the precision passed.
    EXPECT_EQ("1 02:03:04.000500", value.ToString(6, false));
    // Missing digits are filled on the right: ".05" becomes "050", hence 50, while ".500" is
    // already full and gives 500. Text without a fraction is accepted and gives 0.
    EXPECT_EQ(50u, Parse("1 02:03:04.05", 3).GetFraction());
    EXPECT_EQ(500u, Parse("1 02:03:04.500", 3).GetFraction());
    EXPECT_EQ(0u, Parse("1 02:03:04", 3).GetFraction());
    // The second argument of ToString decides what happens to a zero fraction: false drops it,
    // true keeps it as ".00".
    EXPECT_EQ("1 02:03:04", Parse("1 02:03:04", 2).ToString(2, false));
    EXPECT_EQ("1 02:03:04.00", Parse("1 02:03:04", 2).ToString(2, true));
    // With precision 0 no decimal point is printed, even when the zero fraction is to be kept.
    // Parsing also drops the minus sign of a zero interval.
    EXPECT_EQ("0 00:00:00", Parse("-0 00:00:00.0", 1).ToString(0, true));
    EXPECT_FALSE(Parse("-0 00:00:00.0", 1).IsNegative());
    EXPECT_EQ("-5 10:20:30.123456789", Parse("-5 10:20:30.123456789").ToString(9, false));
    // Fractional precisions above 9 count as 9.
    EXPECT_EQ(500000000u, Parse("0 00:00:00.5", 12).GetFraction());

    struct Case
    {
        const char* text;
        unsigned int fractional;
        unsigned int leading;
        const char* key;
        // The value the message must quote: the text without its minus sign for a malformed or
        // out-of-range value, so "-" is quoted as an empty string, or the permitted precision when
        // there are too many digits.
        const char* parameter;
        // True when the text is unreadable or too precise, which overwrites all fields. False when
        // it reads well but a field is out of range, such as hour 24, and the fields stay as read.
        bool marked;
    };
    // A trailing blank, an empty hour and a point without digits are all malformed. Four fraction
    // digits against precision 3 report "3", and the three-digit day 100 against leading precision
    // 2 reports "2".
    const Case cases[] = {
        {"1 02:03", 3, 9, "InvalidDaySecondIntervalValue", "1 02:03", true},
        {"1 02:03:04.5 ", 3, 9, "InvalidDaySecondIntervalValue", "1 02:03:04.5 ", true},
        {"1 :03:04.5", 3, 9, "InvalidDaySecondIntervalValue", "1 :03:04.5", true},
        {"1 02:03:04.", 3, 9, "InvalidDaySecondIntervalValue", "1 02:03:04.", true},
        {"-", 3, 9, "InvalidDaySecondIntervalValue", "", true},
        {"", 3, 9, "InvalidDaySecondIntervalValue", "", true},
        {"1 02:03:04.1234", 3, 9, "FractionalPrecisionExceeded", "3", true},
        {"100 00:00:00", 3, 2, "LeadingPrecisionExceeded", "2", true},
        {"1 24:00:00", 3, 9, "InvalidDaySecondIntervalValue", "1 24:00:00", false},
        {"-1 00:00:60", 3, 9, "InvalidDaySecondIntervalValue", "1 00:00:60", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        ExpectError([&] { Parse(c.text, c.fractional, c.leading); }, c.key, {c.parameter});
        // The same text again without raising, built directly because Raw fixes the leading
        // precision at 9.
        const TDWDaySecondInterval value(talvo_wstring(c.text), c.leading, c.fractional, false);
        EXPECT_FALSE(value.IsValid());
        EXPECT_EQ(c.marked, IsMarked(value));
        // An invalid value refuses to print, whether its fields were overwritten or kept as read.
        ExpectError<Talvo::Support::InvalidOperationException>([&] { value.ToString(9, false); },
                                                               "InvalidOperation");
    }
    // The out-of-range hour and the sign both survive when nothing is raised.
    EXPECT_EQ(24u, Raw("1 24:00:00").GetHour());
    EXPECT_TRUE(Raw("-1 00:00:60").IsNegative());
}

TEST(TDWDaySecondIntervalTest, ServerTextIsReadInNanoseconds)
{
    struct Case
    {
        const char* text;
        unsigned int fraction;
    };
    // However many digits the server writes, the fraction counts nanoseconds.
    const Case cases[] = {
        {"1 02:03:04.5", 500000000},
        {"1 02:03:04.500", 500000000},
        {"5 10:20:30.123456789", 123456789},
        {"-0 00:00:00.000000001", 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        // Set replaces the contents of an existing value, so each case starts from a fresh zero.
        TDWDaySecondInterval value(0u, 0u, 0u, 0u, 0u, false);
        // No precision is passed here: ".5" and ".500" both have to give 500000000. The last
        // argument asks for errors to be raised.
        value.Set(c.text, std::strlen(c.text), true);
        EXPECT_EQ(c.fraction, value.GetFraction());
    }
    // In order: no fraction, ten fraction digits, hour 24 and a day that is not a number. Unlike
    // the constructor's text, this form requires a fraction.
    const char* invalid[] = {"1 02:03:04", "1 02:03:04.1234567891", "1 24:00:00.0", "x 02:03:04.5"};
    for (const char* text : invalid)
    {
        SCOPED_TRACE(text);
        TDWDaySecondInterval value(0u, 0u, 0u, 0u, 0u, false);
        ExpectError([&] { value.Set(text, std::strlen(text), true); },
                    "InvalidDaySecondIntervalValue", {text});
        // Without raising, the same text must leave the value invalid rather than at its earlier
        // zero.
        value.Set(text, std::strlen(text), false);
        EXPECT_FALSE(value.IsValid());
    }
}

TEST(TDWDaySecondIntervalTest, TextOut)
{
    // A fraction of 123 needs three digits, so printing with precision 2 is refused instead of
    // cutting it to 12.
    ExpectError<Talvo::Support::InvalidArgumentException>(
        [] { TDWDaySecondInterval(0u, 0u, 0u, 0u, 123u, false).ToString(2, false); },
        "InvalidArgument");
    EXPECT_EQ("0 00:00:00", TDWDaySecondInterval(0u, 0u, 0u, 0u, 0u, false).ToString(0, true));
    // The count 5 at precision 3 is padded on the left to "005".
    EXPECT_EQ("1 02:03:04.005", TDWDaySecondInterval(1u, 2u, 3u, 4u, 5u, false).ToString(3, false));
    // Unary minus changes its operand in place, so the bare expression statement below is enough
    // to make this variable negative.
    TDWDaySecondInterval zero(0u, 0u, 0u, 0u, 0u, false);
    -zero;
    EXPECT_EQ("-0 00:00:00", zero.ToString(0, false));
    // The sign takes part in comparison even for zero: negative zero sorts below zero and is not
    // equal to it.
    EXPECT_LT(zero, TDWDaySecondInterval(0u, 0u, 0u, 0u, 0u, false));
    EXPECT_NE(zero, TDWDaySecondInterval(0u, 0u, 0u, 0u, 0u, false));
    // Nine digits are the limit for days, so one more than 999999999 fails. The message shows the
    // fields without a fraction.
    ExpectError([] { TDWDaySecondInterval(1000000000u, 0u, 0u, 0u, 0u, false); },
                "InvalidDaySecondIntervalValue", {"1000000000 00:00:00"});
    // The fraction is stored unchecked: its unit depends on a precision the value does not know.
    EXPECT_EQ(1500000000u, TDWDaySecondInterval(1u, 0u, 0u, 0u, 1500000000u, true).GetFraction());
    // The upper bounds are inclusive. Validate does limit the fraction to nine digits, although
    // the constructor accepted 1500000000 just above.
    EXPECT_TRUE(TDWDaySecondInterval::Validate(999999999u, 23u, 59u, 59u, 999999999u));
    EXPECT_FALSE(TDWDaySecondInterval::Validate(0u, 0u, 0u, 0u, 1000000000u));
}

TEST(TDWDaySecondIntervalTest, OrderSortKeysAndHashes)
{
    // The texts must be listed in ascending order. They carry nine fraction digits because the
    // printer passed last keeps the fraction even when it is zero.
    TDWTest::CheckOrderedValues<TDWDaySecondInterval>(
        {"-1 00:00:00.000000000", "-0 23:59:59.999999999", "-0 00:00:00.000000001",
         "0 00:00:00.000000000", "0 00:00:00.000000001", "0 00:00:01.000000000",
         "0 00:01:00.000000000", "0 01:00:00.000000000", "999999999 23:59:59.999999999"},
        [](const std::string& in_text) { return Parse(in_text); },
        [](const TDWDaySecondInterval& in_value) { return in_value.ToString(9, true); });

    unsigned char key[TDWDaySecondInterval::SORTKEY_LENGTH];
    TDWDaySecondInterval value(1u, 2u, 3u, 4u, 5u, false);
    value.GetSortKey(key, sizeof(key));
    // The key is 21 bytes: a sign byte, 01 for positive, then day, hour, minute, second and
    // fraction as four-byte numbers with the high byte first, so that byte order follows value
    // order.
    EXPECT_EQ("010000000100000002000000030000000400000005", TDWTest::HexKey(key, sizeof(key)));
    (-value).GetSortKey(key, sizeof(key));
    // A negative value has sign byte 00 and inverted fields, so day 1 becomes FFFFFFFE. A larger
    // magnitude then gives smaller bytes and sorts earlier.
    EXPECT_EQ("00FFFFFFFEFFFFFFFDFFFFFFFCFFFFFFFBFFFFFFFA", TDWTest::HexKey(key, sizeof(key)));
}

TEST(TDWDaySecondIntervalTest, AdditionAndSubtraction)
{
    struct Case
    {
        const char* left;
        const char* right;
        bool subtract;
        const char* result;
    };
    // The cases cover carries and borrows across fields and signs. In the first, 7 + 5 tenths make
    // 12, which leaves 2 and carries a second through minute and hour into day 1. The last reaches
    // the largest day without overflowing.
    const Case cases[] = {
        {"0 23:59:59.7", "0 00:00:00.5", false, "1 00:00:00.2"},
        {"1 00:00:00.0", "-0 00:00:00.3", false, "0 23:59:59.7"},
        {"0 00:00:00.2", "0 00:00:00.5", true, "-0 00:00:00.3"},
        {"0 00:00:01.5", "0 00:00:01.5", true, "0 00:00:00.0"},
        {"-0 00:00:01.5", "0 00:00:02.7", false, "0 00:00:01.2"},
        {"-0 00:00:02.7", "0 00:00:01.5", false, "-0 00:00:01.2"},
        {"-0 00:00:01.7", "0 00:00:01.5", false, "-0 00:00:00.2"},
        {"-0 00:00:01.2", "0 00:00:02.5", false, "0 00:00:01.3"},
        {"500000000 00:00:00.0", "499999999 23:59:59.9", false, "999999999 23:59:59.9"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.left) + (c.subtract ? " - " : " + ") + c.right);
        // Both operands are parsed at precision 1 and the sum is told the same, so ten fraction
        // units make one second.
        const TDWDaySecondInterval result = c.subtract
                                                ? Parse(c.left, 1).Subtract(Parse(c.right, 1), 1)
                                                : Parse(c.left, 1).Add(Parse(c.right, 1), 1);
        EXPECT_EQ(c.result, result.ToString(1, true));
    }
    // Equal operands cancel to a positive zero, which the printed text alone would not prove for
    // the sign flag.
    EXPECT_FALSE(Parse("0 00:00:01.5", 1).Subtract(Parse("0 00:00:01.5", 1), 1).IsNegative());
    // 999999999 + 1 days passes the limit, and the error quotes the sum rather than an operand.
    ExpectError([] { Parse("999999999 00:00:00").Add(Parse("1 00:00:00"), 1); },
                "InvalidDaySecondIntervalValue", {"1000000000 00:00:00"});
    // A fractional precision of 10 is refused in arithmetic even when both operands are zero,
    // whereas parsing accepts precisions above 9.
    EXPECT_THROW(Parse("0 00:00:00").Add(Parse("0 00:00:00"), 10), std::exception);
}

TEST(TDWDaySecondIntervalTest, MultiplicationAndDivisionByNumbers)
{
    // 6 tenths times 3 are 18 tenths, which must carry to 1.8 seconds.
    EXPECT_EQ("0 00:00:01.8", Parse("0 00:00:00.6", 1).DoMultiply(3, 1).ToString(1, false));
    EXPECT_EQ("3 00:00:00.0", Parse("1 00:00:00.0", 1).DoMultiply(3, 1).ToString(1, true));
    EXPECT_EQ("0 00:00:03.5", Parse("0 00:00:07.0", 1).DoDivide(2LL, 1).ToString(1, false));
    EXPECT_EQ("-0 00:00:03.5", Parse("0 00:00:07.0", 1).DoDivide(-2LL, 1).ToString(1, false));
    // Integer division truncates: 1000 thousandths divided by 3 leave 333.
    EXPECT_EQ("0 00:00:00.333", Parse("0 00:00:01.000", 3).DoDivide(3ULL, 3).ToString(3, false));
    EXPECT_EQ("0 12:00:00", Parse("1 00:00:00").DoDivide(2.0, 0).ToString(0, false));
    EXPECT_EQ("-0 12:00:00", Parse("1 00:00:00").DoDivide(-2.0, 0).ToString(0, false));
    // Divisors below one carry the fraction into the seconds instead of overflowing it.
    EXPECT_EQ("0 00:00:03.0", Parse("0 00:00:01.5", 1).DoDivide(0.5, 1).ToString(1, true));
    // 1.9 / 1.5 is 1.266..., cut to 1.2 and not rounded to 1.3.
    EXPECT_EQ("0 00:00:01.2", Parse("0 00:00:01.9", 1).DoDivide(1.5, 1).ToString(1, true));
    // Halving the divisor doubles the value: 1200000000 days exceed the nine-digit limit. The
    // error names the operator, not the operands.
    ExpectError([] { Parse("600000000 00:00:00").DoDivide(0.5, 0); }, "IntervalArithOverflow",
                {"/"});
    EXPECT_THROW(Parse("1 00:00:00").DoDivide(0ULL, 0), std::runtime_error);

    // 40000 x 30000 gives 1200000000 days, again past the limit.
    ExpectError([] { Parse("40000 00:00:00").DoMultiply(30000, 0); }, "IntervalArithOverflow",
                {"*"});
    // An invalid operand is reported as an arithmetic overflow, even when multiplied by one.
    ExpectError([] { Raw("1 24:00:00").DoMultiply(1, 0); }, "IntervalArithOverflow", {"*"});
    ExpectError([] { Parse("0 00:00:01").DoMultiply(18446744073709551615ULL, 0); },
                "IntervalArithOverflow", {"*"});
    // Totals past 32 bits are split correctly.
    EXPECT_EQ("999999999 00:00:00",
              Parse("333333333 00:00:00").DoMultiply(3, 0).ToString(0, false));
}

namespace
{
// Takes the length from the terminator, so the text must be null-terminated. Malformed numbers
// raise an error.
Talvo::Support::TDWExactNumericType Exact(const char* in_text)
{
    return Talvo::Support::TDWExactNumericType(in_text, std::strlen(in_text), true);
}
}  // namespace

TEST(TDWDaySecondIntervalTest, ArithmeticWithExactNumerics)
{
    struct Case
    {
        const char* value;
        const char* number;
        bool divide;
        // Used for parsing the value, for the arithmetic and for printing, which keeps the
        // fraction's unit the same throughout.
        short precision;
        const char* result;
    };
    // 1.1 x 1.5 is 1.65 and truncates to 1.6. Multiplying a negative interval by zero keeps the
    // minus sign, unlike a subtraction that cancels out.
    const Case cases[] = {
        {"0 00:00:01.1", "1.5", false, 1, "0 00:00:01.6"},
        {"0 00:00:01.0", "-2", false, 1, "-0 00:00:02.0"},
        {"-0 00:00:01.0", "0", false, 1, "-0 00:00:00.0"},
        {"1 00:00:00.5", "2", false, 1, "2 00:00:01.0"},
        {"0 00:00:07.0", "2", true, 1, "0 00:00:03.5"},
        {"0 00:00:07.0", "-2", true, 1, "-0 00:00:03.5"},
        {"0 00:00:01.000", "3", true, 3, "0 00:00:00.333"},
        {"1 00:00:00.000", "0.5", true, 3, "2 00:00:00.000"},
        {"0 00:00:00.600", "0.25", true, 3, "0 00:00:02.400"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.value) + (c.divide ? " / " : " * ") + c.number);
        const TDWDaySecondInterval value = Parse(c.value, c.precision);
        const TDWDaySecondInterval result = c.divide ? value.Divide(Exact(c.number), c.precision)
                                                     : value.Multiply(Exact(c.number), c.precision);
        EXPECT_EQ(c.result, result.ToString(c.precision, true));
    }
    // 500000000 x 2 is 1000000000 days, the first value past the limit. The division below reaches
    // 1200000000.
    ExpectError([] { Parse("500000000 00:00:00").Multiply(Exact("2"), 0); },
                "IntervalArithOverflow", {"*"});
    ExpectError([] { Parse("600000000 00:00:00").Divide(Exact("0.5"), 0); },
                "IntervalArithOverflow", {"/"});
    EXPECT_THROW(Parse("1 00:00:00").Divide(Exact("0"), 0), std::runtime_error);
}
}  // namespace TDWDaySecondIntervalTestScope
