// Hour-to-second, minute-to-second and second intervals.
#include "Support/TypedDataWrapper/TDWHourSecondInterval.h"
#include "Support/TypedDataWrapper/TDWMinuteSecondInterval.h"
#include "Support/TypedDataWrapper/TDWSecondInterval.h"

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
namespace TDWSecondsIntervalTestScope
{

using Talvo::Support::talvo_wstring;
using Talvo::Support::TDWHourSecondInterval;
using Talvo::Support::TDWMinuteSecondInterval;
using Talvo::Support::TDWSecondInterval;
using TDWTest::ExpectError;

namespace
{
// The fractional precision comes first here but last in the interval constructors, so mind the
// swap when passing both. Errors throw, because the final argument is true.
template <typename T>
T Parse(const std::string& in_text, unsigned int in_fractional = 9, unsigned int in_leading = 9)
{
    return T(talvo_wstring(in_text.c_str()), in_leading, in_fractional, true);
}

// One row serves two kinds of case. With a null parameter, printedOrKey is the expected output;
// otherwise it is the error key and parameter is the value the error must carry.
struct TextCase
{
    const char* text;
    unsigned int fractional;
    const char* printedOrKey;
    const char* parameter;  // null: the text prints back at the same precision as printedOrKey
};

// Runs the rows for one interval type. A good text must survive parsing and printing; a bad one
// must throw and, without throwing, give an invalid object.
template <typename T>
void CheckTexts(const std::vector<TextCase>& in_cases)
{
    for (const TextCase& c : in_cases)
    {
        SCOPED_TRACE(c.text);
        if (nullptr == c.parameter)
        {
            EXPECT_EQ(c.printedOrKey, Parse<T>(c.text, c.fractional).ToString(c.fractional, false));
            continue;
        }
        ExpectError([&] { Parse<T>(c.text, c.fractional); }, c.printedOrKey, {c.parameter});
        // Same text and precisions as in the throwing call, but the last argument false turns the
        // error into an invalid value.
        const T value(talvo_wstring(c.text), 9, c.fractional, false);
        EXPECT_FALSE(value.IsValid());
    }
}
}  // namespace

TEST(TDWSecondsIntervalTest, Texts)
{
    // The leading field may pass its clock limit (25 hours), the inner ones may not (60 minutes).
    // All three fields are required. Too many fraction digits report the allowed precision, "2",
    // and not the text.
    CheckTexts<TDWHourSecondInterval>({
        {"25:30:00", 0, "25:30:00", nullptr},
        {"-1:02:03.25", 2, "-1:02:03.25", nullptr},
        {"10:30", 0, "InvalidHourSecondIntervalValue", "10:30"},
        {"1:60:00", 0, "InvalidHourSecondIntervalValue", "1:60:00"},
        {"1:00:00.123", 2, "FractionalPrecisionExceeded", "2"},
    });
    // Ninety minutes are fine, sixty seconds are not. In "-0:00.5" the sign must be kept apart
    // from the minutes, since a zero minute cannot carry it.
    CheckTexts<TDWMinuteSecondInterval>({
        {"90:05.25", 2, "90:05.25", nullptr},
        {"-0:00.5", 1, "-0:00.5", nullptr},
        {"30", 2, "InvalidMinuteSecondIntervalValue", "30"},
        {"90.5", 2, "InvalidMinuteSecondIntervalValue", "90.5"},
        {"1:60", 0, "InvalidMinuteSecondIntervalValue", "1:60"},
    });
    // Nine digits on each side of the point is the largest value tried. A lone sign, a second
    // point or a colon is refused.
    CheckTexts<TDWSecondInterval>({
        {"12.5", 1, "12.5", nullptr},
        {"-7", 0, "-7", nullptr},
        {"999999999.999999999", 9, "999999999.999999999", nullptr},
        {"", 1, "InvalidSecondIntervalValue", ""},
        {"+", 1, "InvalidSecondIntervalValue", ""},
        {"7.1.2", 1, "InvalidSecondIntervalValue", "7.1.2"},
        {"7:00", 1, "InvalidSecondIntervalValue", "7:00"},
    });
    // The arguments are fractional 0 and leading 2, so the three digits of "100" are one too many.
    ExpectError([] { Parse<TDWSecondInterval>("100", 0, 2); }, "LeadingPrecisionExceeded", {"2"});

    const TDWSecondInterval second = Parse<TDWSecondInterval>("12.5", 1);
    EXPECT_EQ(12u, second.GetSecond());
    EXPECT_EQ(5u, second.GetFraction());
    // The fraction counts units of the precision it is printed at: 5 read at precision 3 is .005.
    EXPECT_EQ("12.005", second.ToString(3, false));
    // A fraction of 5 cannot be shown without fraction digits and is refused, whereas the zero
    // fraction further down prints at precision 0.
    ExpectError<Talvo::Support::InvalidArgumentException>([&] { second.ToString(0, false); },
                                                          "InvalidArgument");
    // Minutes are not split into hours: 90 stays 90. The fraction is 25 because the text was read
    // at precision 2.
    const TDWMinuteSecondInterval minute = Parse<TDWMinuteSecondInterval>("90:05.25", 2);
    EXPECT_EQ(90u, minute.GetMinute());
    EXPECT_EQ(25u, minute.GetFraction());

    // A negative zero second reads "0" without a fraction and "-0.0" with one.
    TDWSecondInterval zero(0u, 0u, false);
    -zero;
    // The unary minus above has its result dropped, so it must change the object itself; otherwise
    // the second print would lack its sign.
    EXPECT_EQ("0", zero.ToString(0, false));
    EXPECT_EQ("-0.0", zero.ToString(1, true));
    // An invalid interval can exist, but printing it throws.
    const TDWMinuteSecondInterval invalid(talvo_wstring("1:60"), 9, 0, false);
    ExpectError<Talvo::Support::InvalidOperationException>([&] { invalid.ToString(0, false); },
                                                           "InvalidOperation");
}

TEST(TDWSecondsIntervalTest, OrderSortKeysAndHashes)
{
    // Listed from lowest to highest. Among negatives the greater magnitude comes first, as with
    // -1:00:00.0 before -0:59:59.9. Reading and printing use the same precision, because the
    // fraction is a bare count of units.
    TDWTest::CheckOrderedValues<TDWHourSecondInterval>(
        {"-1:00:00.0", "-0:59:59.9", "-0:00:00.1", "0:00:00.0", "0:00:00.1", "0:00:01.0",
         "999999999:59:59.9"},
        [](const std::string& in_text) { return Parse<TDWHourSecondInterval>(in_text, 1); },
        [](const TDWHourSecondInterval& in_value) { return in_value.ToString(1, true); });
    // The step from -61:00.00 to -60:59.99 changes minutes and seconds in opposite directions, so
    // the fields must be compared in order of weight.
    TDWTest::CheckOrderedValues<TDWMinuteSecondInterval>(
        {"-61:00.00", "-60:59.99", "0:00.00", "0:59.99", "1:00.00"},
        [](const std::string& in_text) { return Parse<TDWMinuteSecondInterval>(in_text, 2); },
        [](const TDWMinuteSecondInterval& in_value) { return in_value.ToString(2, true); });
    TDWTest::CheckOrderedValues<TDWSecondInterval>(
        {"-999999999.9", "-1.0", "-0.9", "0.0", "0.1", "1.0", "999999999.9"},
        [](const std::string& in_text) { return Parse<TDWSecondInterval>(in_text, 1); },
        [](const TDWSecondInterval& in_value) { return in_value.ToString(1, true); });

    // The longer key sizes the buffer, which the shorter second key then reuses with its own
    // length.
    unsigned char key[TDWHourSecondInterval::SORTKEY_LENGTH];
    TDWHourSecondInterval(1u, 2u, 3u, 4u, false).GetSortKey(key, sizeof(key));
    // A leading 01 marks a value that is not negative, followed by each field in four bytes, high
    // byte first.
    EXPECT_EQ("0100000001000000020000000300000004", TDWTest::HexKey(key, sizeof(key)));
    TDWSecondInterval(5u, 0u, true).GetSortKey(key, TDWSecondInterval::SORTKEY_LENGTH);
    // A negative key starts with 00 and has its fields inverted: 5 becomes FFFFFFFA and 0 becomes
    // FFFFFFFF. A greater magnitude thus gives smaller bytes and sorts lower.
    EXPECT_EQ("00FFFFFFFAFFFFFFFF", TDWTest::HexKey(key, TDWSecondInterval::SORTKEY_LENGTH));
}

TEST(TDWSecondsIntervalTest, Arithmetic)
{
    // The carry runs through every field: 59.9 + 0.2 seconds is 60.1, which fills the minute and
    // then the hour.
    EXPECT_EQ("1:00:00.1", Parse<TDWHourSecondInterval>("0:59:59.9", 1)
                               .Add(Parse<TDWHourSecondInterval>("0:00:00.2", 1), 1)
                               .ToString(1, false));
    EXPECT_EQ("-0:00.3", Parse<TDWMinuteSecondInterval>("0:00.2", 1)
                             .Subtract(Parse<TDWMinuteSecondInterval>("0:00.5", 1), 1)
                             .ToString(1, false));
    // A sum beyond the nine-digit leading field is refused, and the error quotes the sum that
    // would have resulted.
    ExpectError(
        []
        { Parse<TDWSecondInterval>("999999999.9", 1).Add(Parse<TDWSecondInterval>("0.2", 1), 1); },
        "InvalidSecondIntervalValue", {"1000000000.1"});
    ExpectError(
        []
        {
            Parse<TDWHourSecondInterval>("999999999:59:59")
                .Add(Parse<TDWHourSecondInterval>("0:00:01"), 0);
        },
        "InvalidHourSecondIntervalValue", {"1000000000:00:00"});

    // The signed divisor beyond 32 bits divides by its full value.
    const TDWSecondInterval divided =
        Parse<TDWSecondInterval>("900000000", 9).DoDivide(4294967297LL, 9);
    // The divisor is 2^32 + 1. Cut to 32 bits it would be 1 and leave 900000000 seconds; the full
    // value gives 0.209547579.
    EXPECT_EQ(0u, divided.GetSecond());
    EXPECT_EQ(209547579u, divided.GetFraction());
    EXPECT_EQ("1:30:00.0",
              Parse<TDWHourSecondInterval>("3:00:00.0", 1).DoDivide(2.0, 1).ToString(1, true));
    // 3:01.0 is 181 seconds, and divided by -2 that is -90.5, so the odd minute and the half
    // second both move down a field.
    EXPECT_EQ("-1:30.5",
              Parse<TDWMinuteSecondInterval>("3:01.0", 1).DoDivide(-2LL, 1).ToString(1, true));
    EXPECT_EQ("1.5", Parse<TDWSecondInterval>("0.5", 1).DoMultiply(3, 1).ToString(1, true));
    // Forty minutes times three is 120 minutes, carried up into two hours.
    EXPECT_EQ("2:00:00.0",
              Parse<TDWHourSecondInterval>("0:40:00.0", 1).DoMultiply(3, 1).ToString(1, true));
    // A divisor below one multiplies, with the fraction carried into whole seconds.
    EXPECT_EQ("3.0", Parse<TDWSecondInterval>("1.5", 1).DoDivide(0.5, 1).ToString(1, true));

    // Unlike Add, multiplying and dividing report an overflow by the operator sign and not by the
    // value: 1500000000 has ten digits.
    ExpectError([] { Parse<TDWSecondInterval>("500000000").DoMultiply(3, 0); },
                "IntervalArithOverflow", {"*"});
    // An invalid operand gives the same overflow error, even with a factor of 1.
    ExpectError([]
                { TDWMinuteSecondInterval(talvo_wstring("1:60"), 9, 0, false).DoMultiply(1, 0); },
                "IntervalArithOverflow", {"*"});
    ExpectError([] { Parse<TDWSecondInterval>("500000000").DoDivide(0.25, 0); },
                "IntervalArithOverflow", {"/"});
    // A zero divisor is a std::runtime_error, not one of the keyed interval errors checked above.
    EXPECT_THROW(Parse<TDWSecondInterval>("1").DoDivide(0LL, 0), std::runtime_error);
}

namespace
{
Talvo::Support::TDWExactNumericType Exact(const char* in_text)
{
    // The length is passed without the terminating zero.
    return Talvo::Support::TDWExactNumericType(in_text, std::strlen(in_text), true);
}
}  // namespace

TEST(TDWSecondsIntervalTest, ArithmeticWithExactNumerics)
{
    // The interval is read at precision 2, so 1.1 has room for the exact product 1.65.
    EXPECT_EQ("1.65",
              Parse<TDWSecondInterval>("1.1", 2).Multiply(Exact("1.5"), 2).ToString(2, true));
    // The sign comes from the numeric factor and stays visible although the minute is zero.
    EXPECT_EQ(
        "-0:03.3",
        Parse<TDWMinuteSecondInterval>("0:01.1", 1).Multiply(Exact("-3"), 1).ToString(1, true));
    EXPECT_EQ("0:30:00.0",
              Parse<TDWHourSecondInterval>("1:00:00.0", 1).Divide(Exact("2"), 1).ToString(1, true));
    EXPECT_EQ("0.5", Parse<TDWSecondInterval>("1.0", 1).Divide(Exact("2"), 1).ToString(1, true));
    // Whole seconds of a second interval are read as a 32-bit number.
    ExpectError([] { Parse<TDWSecondInterval>("1").Multiply(Exact("3000000000"), 0); },
                "IntervalArithOverflow", {"*"});
    // 3000000000 still fits 32 unsigned bits and only fails the interval's own limit; 5000000000
    // does not fit, so the numeric type's error comes first.
    ExpectError([] { Parse<TDWSecondInterval>("1").Multiply(Exact("5000000000"), 0); },
                "TDWNumericOutOfRangeError");
    ExpectError(
        [] { TDWMinuteSecondInterval(talvo_wstring("1:60"), 9, 0, false).Multiply(Exact("1"), 0); },
        "IntervalArithOverflow", {"*"});
    // The hour field has the same nine-digit limit when the factor is an exact numeric.
    ExpectError([] { Parse<TDWHourSecondInterval>("999999999:00:00").Multiply(Exact("1.5"), 0); },
                "IntervalArithOverflow", {"*"});
}
}  // namespace TDWSecondsIntervalTestScope
