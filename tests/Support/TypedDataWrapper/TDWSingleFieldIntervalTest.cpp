/*
 * Checks TDWSingleFieldInterval, a signed whole number with a magnitude of at most 999999999,
 * through its text form, ordering and arithmetic. Parse builds values from text, Value from
 * integers and Exact the numeric operands, and most results are compared as printed text. Errors
 * come in two styles: keyed errors go through ExpectError, while division by zero is a
 * std::runtime_error whose exact message ExpectRuntimeError compares.
 */
#include "Support/TypedDataWrapper/TDWSingleFieldInterval.h"

#include "Support/Exceptions/InvalidOperationException.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "TDWValueTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

// The file's own names, apart from the other test files of its unity batch.
namespace TDWSingleFieldIntervalTestScope
{

using Talvo::Support::talvo_wstring;
using Talvo::Support::TDWSingleFieldInterval;
using TDWTest::ExpectError;

namespace
{
TDWSingleFieldInterval Parse(const std::string& in_text, unsigned int in_precision = 9)
{
    return TDWSingleFieldInterval(talvo_wstring(in_text.c_str()), in_precision, true);
}

// Splits a signed number into the magnitude and sign flag the constructor takes: -7 becomes 7 and
// true. Zero always comes out non-negative.
TDWSingleFieldInterval Value(long long in_value)
{
    return TDWSingleFieldInterval(static_cast<talvo_uint32>(in_value < 0 ? -in_value : in_value),
                                  in_value < 0);
}

// Compares the whole message, so the tests can tell which overload threw. An exception of another
// type is not caught here and fails the calling test.
void ExpectRuntimeError(const std::function<void()>& in_action, const std::string& in_text)
{
    try
    {
        in_action();
        ADD_FAILURE() << "expected " << in_text;
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_EQ(in_text, e.what());
    }
}
}  // namespace

TEST(TDWSingleFieldIntervalTest, Text)
{
    // Text "-0" loses its sign on reading, unlike the zero produced by a multiplication in the
    // arithmetic test.
    EXPECT_EQ("0", Parse("-0").ToString());
    EXPECT_FALSE(Parse("-0").IsNegative());
    EXPECT_EQ("-42", Parse("-42").ToString());
    // The plus sign and leading zeros are accepted but not kept.
    EXPECT_EQ("42", Parse("+042").ToString());
    EXPECT_EQ("99", Parse("99", 2).ToString());

    struct Case
    {
        const char* text;
        unsigned int precision;
        const char* key;
        const char* parameter;
    };
    // No blanks are trimmed. A stray character is reported without the minus sign, "1x" for "-1x",
    // but a value out of range keeps it. Precision 10 in the last row lets ten digits past the
    // precision check, so that the value limit itself is reached.
    const Case cases[] = {
        {"", 9, "InvalidSingleFieldIntervalValue", ""},
        {"-", 9, "InvalidSingleFieldIntervalValue", ""},
        {"-1x", 9, "InvalidSingleFieldIntervalValue", "1x"},
        {"1 ", 9, "InvalidSingleFieldIntervalValue", "1 "},
        {"100", 2, "LeadingPrecisionExceeded", "2"},
        {"-1000000000", 10, "InvalidSingleFieldIntervalValue", "-1000000000"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        ExpectError([&] { Parse(c.text, c.precision); }, c.key, {c.parameter});
        // Without throwing, the bad text leaves an invalid object, and that object refuses to
        // print.
        TDWSingleFieldInterval value(talvo_wstring(c.text), c.precision, false);
        EXPECT_FALSE(value.IsValid());
        ExpectError<Talvo::Support::InvalidOperationException>([&] { value.ToString(); },
                                                               "InvalidOperation");
    }
    // This constructor has no flag to silence errors; a magnitude one past the limit throws.
    ExpectError([] { TDWSingleFieldInterval(1000000000u, true); },
                "InvalidSingleFieldIntervalValue", {"-1000000000"});
}

TEST(TDWSingleFieldIntervalTest, OrderSortKeysAndHashes)
{
    TDWTest::CheckOrderedValues<TDWSingleFieldInterval>(
        {"-999999999", "-10", "-1", "0", "1", "10", "999999999"},
        [](const std::string& in_text) { return Parse(in_text); },
        [](const TDWSingleFieldInterval& in_value) { return in_value.ToString(); });
}

TEST(TDWSingleFieldIntervalTest, Arithmetic)
{
    struct Case
    {
        long long left;
        long long right;
    };
    // The pairs cover mixed and equal signs, results of zero, and both ends of the range:
    // 999999998 + 1 just fits. The -0 is plain integer zero.
    const Case cases[] = {{5, -2}, {-5, 2},        {5, 5},          {-5, -5},
                          {0, 0},  {999999998, 1}, {-999999999, -0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.left) + " and " + std::to_string(c.right));
        // Expected results come from 64-bit integer arithmetic, so a zero result must print as "0"
        // with no sign.
        EXPECT_EQ(std::to_string(c.left + c.right), (Value(c.left) + Value(c.right)).ToString());
        EXPECT_EQ(std::to_string(c.left - c.right), (Value(c.left) - Value(c.right)).ToString());
    }
    ExpectError([] { Value(999999999) + Value(1); }, "InvalidSingleFieldIntervalValue",
                {"1000000000"});
    // The sum passes through zero, so += must flip the sign as well as the magnitude: 5 - 7 is -2.
    TDWSingleFieldInterval accumulated = Value(5);
    accumulated += Value(-7);
    EXPECT_EQ("-2", accumulated.ToString());

    EXPECT_EQ("-10", Value(5).Multiply(-2LL).ToString());
    EXPECT_EQ("10", Value(-5).Multiply(-2LL).ToString());
    // Fractions are cut toward zero for both signs: 12.5 gives 12 and -12.5 gives -12. The
    // divisions below do the same with 3.5.
    EXPECT_EQ("12", Value(5).Multiply(2.5).ToString());
    EXPECT_EQ("-12", Value(5).Multiply(-2.5).ToString());
    EXPECT_EQ("3", Value(7).Divide(2LL).ToString());
    EXPECT_EQ("-3", Value(7).Divide(-2LL).ToString());
    // The lowest 64-bit integer, written as a difference because its magnitude does not fit a
    // signed literal. For the same reason simple negation cannot yield the magnitude.
    EXPECT_EQ("0", Value(7).Divide(-9223372036854775807LL - 1).ToString());
    EXPECT_EQ("3", Value(7).Divide(2ULL).ToString());
    EXPECT_EQ("-3", Value(7).Divide(-2.0).ToString());
    EXPECT_EQ("14", Value(7).Divide(0.5).ToString());

    // A negative zero from a multiplication prints as "0" but keeps its sign.
    const TDWSingleFieldInterval negativeZero = Value(0).Multiply(-3LL);
    EXPECT_TRUE(negativeZero.IsNegative());
    EXPECT_EQ("0", negativeZero.ToString());
    // The lowest factor differs from -3: zero times it is not negative.
    EXPECT_FALSE(Value(0).Multiply(-9223372036854775807LL - 1).IsNegative());
    // Zero times a factor past the limit is still zero.
    EXPECT_EQ("0", Value(0).Multiply(5000000000ULL).ToString());

    // The product is 1000000000, one past the limit.
    ExpectError([] { Value(5).Multiply(200000000LL); }, "IntervalArithOverflow", {"*"});
    ExpectError([] { Value(1).Multiply(-9223372036854775807LL - 1); }, "IntervalArithOverflow",
                {"*"});
    ExpectError([] { Value(3).Multiply(1e9); }, "IntervalArithOverflow", {"*"});
    // Not-a-number fails every ordinary comparison, so a range check must be written to reject it
    // too.
    ExpectError([] { Value(3).Multiply(std::nan("")); }, "IntervalArithOverflow", {"*"});
    ExpectError([] { Value(999999999).Divide(0.5); }, "IntervalArithOverflow", {"/"});
    TDWSingleFieldInterval invalid(talvo_wstring("x"), 9, false);
    ExpectError([&] { invalid.Multiply(2ULL); }, "IntervalArithOverflow", {"*"});
    // Multiplying an invalid value throws, but dividing it does not: the result holds 0xFFFFFFFF,
    // far outside the valid range.
    EXPECT_EQ(0xFFFFFFFFu, invalid.Divide(2LL).GetValue());
    EXPECT_EQ(0xFFFFFFFFu, invalid.Divide(2.0).GetValue());

    // The literal types 0LL, 0ULL and 0.0 pick the three overloads, each of which names itself in
    // its message.
    ExpectRuntimeError([] { Value(1).Divide(0LL); },
                       "TDWSingleFieldInterval::Divide(talvo_int64): Division by zero!");
    ExpectRuntimeError([] { Value(1).Divide(0ULL); },
                       "TDWSingleFieldInterval::Divide(talvo_uint64): Division by zero!");
    ExpectRuntimeError([] { Value(1).Divide(0.0); },
                       "TDWSingleFieldInterval::Divide(talvo_double64): Division by zero!");
}

namespace
{
Talvo::Support::TDWExactNumericType Exact(const char* in_text)
{
    return Talvo::Support::TDWExactNumericType(in_text, std::strlen(in_text), true);
}
}  // namespace

TEST(TDWSingleFieldIntervalTest, ArithmeticWithExactNumerics)
{
    EXPECT_EQ("-10", (Value(5) * Exact("-2")).ToString());
    // 7.5 is cut to 7, as with a floating-point factor.
    EXPECT_EQ("7", (Value(5) * Exact("1.5")).ToString());
    EXPECT_EQ("3", (Value(7) / Exact("2")).ToString());
    EXPECT_EQ("-3", (Value(7) / Exact("-2")).ToString());
    EXPECT_EQ("14", (Value(7) / Exact("0.5")).ToString());
    ExpectError([] { Value(5) * Exact("200000000"); }, "IntervalArithOverflow", {"*"});
    // The factor fits 32 bits but the product, 10000000000, does not, and the numeric type's error
    // appears in place of the interval overflow. The division below gives 9999999990, also past 32
    // bits, yet reports the interval overflow.
    ExpectError([] { Value(5) * Exact("2000000000"); }, "TDWNumericOutOfRangeError");
    ExpectError([] { Value(999999999) / Exact("0.1"); }, "IntervalArithOverflow", {"/"});
    TDWSingleFieldInterval invalid(talvo_wstring("x"), 9, false);
    // An exact numeric divisor treats an invalid value like the built-in types do: no error,
    // 0xFFFFFFFF in the result.
    EXPECT_EQ(0xFFFFFFFFu, (invalid / Exact("2")).GetValue());
    ExpectRuntimeError(
        [] { Value(1) / Exact("0"); },
        "TDWSingleFieldInterval::operator/(const TDWExactNumericType&): Division by zero!");
}
}  // namespace TDWSingleFieldIntervalTestScope
