/*
 * Checks how year-month intervals are parsed, printed, ordered, hashed and calculated with, using
 * tables of texts and expected texts. Values usually enter through a helper that throws on bad
 * text; a second helper keeps out-of-range fields so that later operations can be tried on them.
 * Failures are compared by message key and parameters, with the operator sign as the parameter for
 * arithmetic overflow. Zero gets special attention, because a negative zero can exist, prints with
 * its sign and differs from the positive one.
 */
#include "Support/TypedDataWrapper/TDWYearMonthInterval.h"

#include "Support/Exceptions/InvalidOperationException.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "TDWValueTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

// The file's own names, apart from the other test files of its unity batch.
namespace TDWYearMonthIntervalTestScope
{

using Talvo::Support::talvo_wstring;
using Talvo::Support::TDWYearMonthInterval;
using TDWTest::ExpectError;

namespace
{
// The last argument makes bad text throw. The default precision of 9 digits matches the largest
// year, 999999999.
TDWYearMonthInterval Parse(const std::string& in_text, unsigned int in_precision = 9)
{
    return TDWYearMonthInterval(talvo_wstring(in_text.c_str()), in_precision, true);
}

// With the flag clear, Set reports nothing and keeps a month of 12 as read. The field constructor
// cannot build such a value: it throws, and its third argument is the sign, not an error flag.
TDWYearMonthInterval Raw(const std::string& in_text)
{
    TDWYearMonthInterval value(0u, 0u, false);
    value.Set(in_text.c_str(), in_text.size(), 9, false);
    return value;
}

std::string Print(const TDWYearMonthInterval& in_value)
{
    return in_value.ToString();
}
}  // namespace

TEST(TDWYearMonthIntervalTest, TextIn)
{
    struct Case
    {
        const char* text;
        const char* printed;
    };
    // Input is looser than output: a plus sign, leading zeros and a one-digit month are accepted,
    // while printing pads the month to two digits and drops the rest.
    const Case cases[] = {
        {"-0-00", "0-00"},
        {"-5-3", "-5-03"},
        {"0-7", "0-07"},
        {"+12-11", "12-11"},
        {"999999999-11", "999999999-11"},
        {"007-01", "7-01"},
        {"1-+2", "1-02"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.printed, Parse(c.text).ToString());
    }
    // Parsing discards the sign of a zero; only calculation or negation produces a negative zero
    // in these tests.
    EXPECT_FALSE(Parse("-0-00").IsNegative());
}

TEST(TDWYearMonthIntervalTest, TextErrors)
{
    struct Case
    {
        const char* text;
        unsigned int precision;
        const char* key;
        const char* parameter;
        bool marked;  // flag clear: every field 0xFFFFFFFF
    };
    // The key depends on which check fails first. Ten digits against precision 9 give
    // LeadingPrecisionExceeded with the precision as parameter, while 4294967296 passes precision
    // 19 and fails because it is 2^32, one more than a 32-bit field holds. Text parameters have
    // lost their leading sign, so "+" is reported as an empty text.
    const Case cases[] = {
        {"1-12", 9, "InvalidYearMonthIntervalValue", "1-12", false},
        {"-1000000000-00", 9, "LeadingPrecisionExceeded", "9", true},
        {"123-01", 2, "LeadingPrecisionExceeded", "2", true},
        {"5", 9, "InvalidYearMonthIntervalValue", "5", true},
        {"+", 9, "InvalidYearMonthIntervalValue", "", true},
        {"", 9, "InvalidYearMonthIntervalValue", "", true},
        {"x-01", 9, "InvalidYearMonthIntervalValue", "x-01", true},
        {"1-2-3", 9, "InvalidYearMonthIntervalValue", "1-2-3", true},
        {"-1 -02", 9, "InvalidYearMonthIntervalValue", "1 -02", true},
        {"4294967296-00", 19, "InvalidYearMonthIntervalValue", "4294967296-00", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        ExpectError([&] { Parse(c.text, c.precision); }, c.key, {c.parameter});
        // The object starts as a valid 1-01, so the invalid state seen afterwards must come from
        // Set.
        TDWYearMonthInterval value(1u, 1u, false);
        value.Set(c.text, std::strlen(c.text), c.precision, false);
        EXPECT_FALSE(value.IsValid());
        if (c.marked)
        {
            EXPECT_EQ(0xFFFFFFFFu, value.GetYear());
            EXPECT_EQ(0xFFFFFFFFu, value.GetMonth());
        }
        // Printing refuses both kinds of invalid value, the marked one and the one that still
        // holds 1-12.
        ExpectError<Talvo::Support::InvalidOperationException>([&] { value.ToString(); },
                                                               "InvalidOperation");
    }
    // With the flag clear a field out of range stays as read.
    const TDWYearMonthInterval kept = Raw("1-12");
    EXPECT_EQ(1u, kept.GetYear());
    EXPECT_EQ(12u, kept.GetMonth());
    EXPECT_EQ("99-01", Parse("99-01", 2).ToString());
    // The text stops at a NUL inside the given length; the parameter stops there too.
    const char withNul[] =
        "-1-0\0"
        "5";
    TDWYearMonthInterval value(0u, 0u, false);
    // The literal is in two pieces because \05 would be read as a single octal escape. Without the
    // terminator it has six characters, with the NUL at index 4.
    ExpectError([&] { value.Set(withNul, sizeof(withNul) - 1, 9, true); },
                "InvalidYearMonthIntervalValue", {"1-0"});
    // A failed Set does not spoil the object: the next valid text replaces the state completely.
    value.Set("1-05", 4, true);
    EXPECT_EQ("1-05", value.ToString());
}

TEST(TDWYearMonthIntervalTest, FieldConstructorValidates)
{
    // One year above the limit is refused, and the parameter is the printed value with its sign,
    // which comes from the third argument.
    ExpectError([] { TDWYearMonthInterval(1000000000u, 0u, true); },
                "InvalidYearMonthIntervalValue", {"-1000000000-00"});
    ExpectError([] { TDWYearMonthInterval(1u, 12u, false); }, "InvalidYearMonthIntervalValue",
                {"1-12"});
    EXPECT_FALSE(TDWYearMonthInterval(0u, 0u, true).IsNegative());
    EXPECT_TRUE(TDWYearMonthInterval::Validate(999999999, 11));
    EXPECT_FALSE(TDWYearMonthInterval::Validate(1000000000, 0));
}

TEST(TDWYearMonthIntervalTest, OrderSortKeysAndHashes)
{
    // The list must stay strictly ascending, since the helper derives the expected comparison of
    // each pair from the positions. -0-01 belongs below 0-00 although its year is zero.
    TDWTest::CheckOrderedValues<TDWYearMonthInterval>(
        {"-999999999-11", "-2-00", "-1-11", "-0-01", "0-00", "0-01", "1-00", "999999999-11"},
        [](const std::string& in_text) { return Parse(in_text); }, Print);

    unsigned char key[TDWYearMonthInterval::SORTKEY_LENGTH];
    Parse("1-02").GetSortKey(key, sizeof(key));
    // The key is the sign byte 01, then year and month with the high byte first, so that memcmp
    // orders them as numbers.
    EXPECT_EQ("010000000100000002", TDWTest::HexKey(key, sizeof(key)));
    Parse("-1-02").GetSortKey(key, sizeof(key));
    // For negative values the sign byte is 00 and the fields are complemented: 1 becomes FFFFFFFE
    // and 2 becomes FFFFFFFD. A larger magnitude therefore gives smaller bytes and sorts lower.
    EXPECT_EQ("00FFFFFFFEFFFFFFFD", TDWTest::HexKey(key, sizeof(key)));

    // A negative zero sorts below the positive zero and is unequal to it.
    TDWYearMonthInterval negativeZero(0u, 0u, false);
    -negativeZero;
    // Unary minus changes its operand in place, which is why the statement above can ignore the
    // result.
    EXPECT_LT(negativeZero, Parse("0-00"));
    EXPECT_NE(negativeZero, Parse("0-00"));
    const TDWYearMonthInterval positiveZero = Parse("0-00");
    EXPECT_NE(TDWYearMonthInterval::Hash(&negativeZero, 1),
              TDWYearMonthInterval::Hash(&positiveZero, 1));
    EXPECT_EQ("-0-00", negativeZero.ToString());

    // A decoded key out of range is refused.
    unsigned char bad[TDWYearMonthInterval::SORTKEY_LENGTH] = {1, 0, 0, 0, 1, 0, 0, 0, 12};
    ExpectError([&] { TDWYearMonthInterval(bad, sizeof(bad), true); },
                "InvalidYearMonthIntervalValue", {"1-12"});
}

TEST(TDWYearMonthIntervalTest, AdditionAndSubtraction)
{
    struct Case
    {
        const char* left;
        const char* right;
        const char* sum;
        const char* difference;
    };
    // The expected values follow from whole months: 0-11 plus 0-01 is 12 months, or 1-00. In the
    // last row the difference is 11999999988 + 11999999999 = 23999999987 months, which splits into
    // 1999999998 years and 11 months.
    const Case cases[] = {
        {"1-06", "-1-06", "0-00", "3-00"},
        {"0-11", "0-01", "1-00", "0-10"},
        {"-0-11", "-0-01", "-1-00", "-0-10"},
        {"1-00", "-2-06", "-1-06", "3-06"},
        {"-1-00", "0-01", "-0-11", "-1-01"},
        {"999999999-00", "-999999999-11", "-0-11", "1999999998-11"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.left) + " and " + c.right);
        EXPECT_EQ(c.sum, (Parse(c.left) + Parse(c.right)).ToString());
        // Length marks the rows that must fail: 999999999-11 has 12 characters and 1999999998-11
        // has 13. Keep valid differences in this table within 12 characters, minus sign included.
        if (std::string(c.difference).size() > 12)
        {
            // Totals past 32 bits are split back correctly before the range check refuses them.
            ExpectError([&] { Parse(c.left) - Parse(c.right); }, "InvalidYearMonthIntervalValue",
                        {c.difference});
        }
        else
        {
            EXPECT_EQ(c.difference, (Parse(c.left) - Parse(c.right)).ToString());
        }
    }
    // Adding in place and adding into a new value differ at zero: 18 - 18 months leaves a negative
    // zero here, while operator+ yields a zero without sign.
    TDWYearMonthInterval accumulated = Parse("1-06");
    accumulated += Parse("-1-06");
    EXPECT_EQ("-0-00", accumulated.ToString());
    EXPECT_FALSE((Parse("1-06") + Parse("-1-06")).IsNegative());
}

TEST(TDWYearMonthIntervalTest, MultiplicationAndDivisionByNumbers)
{
    // Numbers scale the total months and the fraction is cut off: 18 * 2.5 = 45 months is 3-09,
    // and 12 / 5 = 2.4 gives 2 months. The sign follows the operands even if nothing remains, so
    // 0-01 divided by -2 prints as -0-00.
    EXPECT_EQ("3-09", Parse("1-06").Multiply(2.5).ToString());
    EXPECT_EQ("-3-09", Parse("1-06").Multiply(-2.5).ToString());
    EXPECT_EQ("-3-00", Parse("1-06").Multiply(-2LL).ToString());
    EXPECT_EQ("3-00", Parse("-1-06").Multiply(-2LL).ToString());
    EXPECT_EQ("3-00", Parse("1-06").Multiply(2ULL).ToString());
    EXPECT_EQ("-0-00", Parse("-1-06").Multiply(0ULL).ToString());
    EXPECT_EQ("0-02", Parse("1-00").Divide(5LL).ToString());
    EXPECT_EQ("-0-00", Parse("0-01").Divide(-2LL).ToString());
    EXPECT_EQ("-0-06", Parse("1-00").Divide(-2.0).ToString());
    EXPECT_EQ("4-00", Parse("1-00").Divide(0.25).ToString());
    EXPECT_EQ("0-00", Parse("1-00").Divide(18446744073709551615ULL).ToString());

    // Products past the leading limit are refused, also when they pass 64 bits.
    ExpectError([] { Parse("100000000-00").Multiply(10LL); }, "IntervalArithOverflow", {"*"});
    // The smallest 64-bit value is written as a subtraction because its magnitude does not fit a
    // signed literal. For the same reason it cannot simply be negated.
    ExpectError([] { Parse("1-00").Multiply(-9223372036854775807LL - 1); }, "IntervalArithOverflow",
                {"*"});
    ExpectError([] { Parse("1-00").Multiply(18446744073709551615ULL); }, "IntervalArithOverflow",
                {"*"});
    ExpectError([] { Parse("1-00").Multiply(1e300); }, "IntervalArithOverflow", {"*"});
    // NaN compares false with every limit, so a plain "greater than the maximum" test would let it
    // through.
    ExpectError([] { Parse("1-00").Multiply(std::nan("")); }, "IntervalArithOverflow", {"*"});
    // An invalid operand is refused even though 24 months times 2 would fit the range.
    ExpectError([] { Raw("1-12").Multiply(2LL); }, "IntervalArithOverflow", {"*"});
    // Division by a value below one can leave the range as well.
    ExpectError([] { Parse("999999999-00").Divide(0.5); }, "IntervalArithOverflow", {"/"});
    // Floating-point division by zero must throw too, although the bare operation would just give
    // infinity.
    EXPECT_THROW(Parse("1-00").Divide(0LL), std::runtime_error);
    EXPECT_THROW(Parse("1-00").Divide(0.0), std::runtime_error);
}

namespace
{
// Building the number from text keeps fractions such as 2.5 in decimal, without a detour through
// double.
Talvo::Support::TDWExactNumericType Exact(const char* in_text)
{
    return Talvo::Support::TDWExactNumericType(in_text, std::strlen(in_text), true);
}
}  // namespace

TEST(TDWYearMonthIntervalTest, ArithmeticWithExactNumerics)
{
    struct Case
    {
        const char* value;
        const char* number;
        bool divide;
        const char* result;
    };
    // Fractions of a month are cut off here as well: 0-01 times 1.5 stays 0-01. In the last row
    // the years alone would give 999999999, but the 4 months times 3 carry one more year and pass
    // the limit.
    const Case cases[] = {
        {"0-01", "1.5", false, "0-01"}, {"1-06", "2.5", false, "3-09"},
        {"1-00", "-2", false, "-2-00"}, {"-1-00", "-2", false, "2-00"},
        {"-1-00", "0", false, "-0-00"}, {"1-00", "5", true, "0-02"},
        {"1-00", "-2", true, "-0-06"},  {"1-00", "0.5", true, "2-00"},
        {"0-01", "-2", true, "-0-00"},  {"333333333-04", "3", false, "1000000000-00"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.value) + (c.divide ? " / " : " * ") + c.number);
        const TDWYearMonthInterval value = Parse(c.value);
        // As in the addition test, 13 characters mark a refused result. Such rows must be
        // multiplications, because the expected parameter is "*".
        if (std::string(c.result).size() > 12)
        {
            ExpectError([&] { value* Exact(c.number); }, "IntervalArithOverflow", {"*"});
            continue;
        }
        EXPECT_EQ(c.result,
                  (c.divide ? value / Exact(c.number) : value * Exact(c.number)).ToString());
    }
    ExpectError([] { Raw("1-12") * Exact("1"); }, "IntervalArithOverflow", {"*"});
    ExpectError([] { Parse("999999999-00") / Exact("0.5"); }, "IntervalArithOverflow", {"/"});
    // A product of 2^64 months or more is the exact numeric's own range error.
    ExpectError([] { Parse("1-00") * Exact("1e30"); }, "TDWNumericOutOfRangeError");
    EXPECT_THROW(Parse("1-00") / Exact("0"), std::runtime_error);
}
}  // namespace TDWYearMonthIntervalTestScope
