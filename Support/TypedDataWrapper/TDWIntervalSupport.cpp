/*
 * Does the interval arithmetic, parsing, formatting, comparison and sort keys on Parts, a sign
 * flag beside unsigned whole fields and a fraction, with a Layout giving the unit size of each
 * field. Arithmetic collapses the whole fields into one count of the lowest unit with Total,
 * computes on that magnitude, and spreads the result again with Split or SplitDouble. The fraction
 * travels separately, counted in units of the given precision, and is carried into or borrowed
 * from the whole seconds. Signs are settled apart from the magnitudes, so no negative number
 * enters the unsigned steps. Nothing is kept between calls; errors leave through the Throw
 * functions or, from Parse, as a status.
 */
#include "Support/TypedDataWrapper/TDWIntervalSupport.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/PlatformAbstraction/talvo_pow.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"
#include "Support/TypedDataWrapper/ConvertSlices.h"
#include "Support/TypedDataWrapper/IntegerSortKeyGetter.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "Support/TypedDataWrapper/TDWValueErrors.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace Talvo
{
namespace Support
{
namespace IntervalImpl
{
namespace
{
// Holds the full product of two 64-bit numbers, so a result can be tested against the limit before
// it is narrowed.
typedef unsigned __int128 Wide;

// Splits a double-precision total into whole fields, guarding each lower field against
// rounding with its carry.
Parts SplitDouble(const Layout& in_layout, const Parts& in_value, double in_total,
                  const char* in_operation)
{
    // in_total must be a magnitude, zero or more: the fields are unsigned and callers apply the
    // sign themselves.
    const double leading = std::floor(in_total / static_cast<double>(in_layout.units[0]));
    // The test has to come before the cast below, because converting a double outside the target's
    // range to an integer is undefined. An infinite total, as from a division by 0.0, fails it as
    // well.
    if (!(leading <= static_cast<double>(MAX_LEADING)))
    {
        // Also catches NaN from a factor or divisor that is not a number.
        ThrowOverflow(in_operation);
    }
    // Starting from in_value carries over its sign and fraction; only the whole fields are
    // replaced.
    Parts result = in_value;
    result.whole[0] = static_cast<talvo_uint64>(leading);
    double rest = in_total - leading * static_cast<double>(in_layout.units[0]);
    for (size_t i = 1; i < in_layout.wholeCount; ++i)
    {
        // How many of this unit make one of the unit above, for example 3600 / 60 = 60.
        const talvo_uint64 carry = in_layout.units[i - 1] / in_layout.units[i];
        double field = std::floor(rest / static_cast<double>(in_layout.units[i]));
        // Rounding in the subtraction can leave rest slightly below zero, and a negative double
        // must not reach the unsigned cast.
        if (field < 0)
        {
            field = 0;
        }
        // The modulo keeps the field below its carry even when rounding makes the division come
        // out one too high, so 60 out of 60 is stored as 0.
        result.whole[i] = static_cast<talvo_uint64>(field) % carry;
        rest -= field * static_cast<double>(in_layout.units[i]);
    }
    return result;
}

// Takes the 128-bit total so that callers can test a product first and cast it to 64 bits
// afterwards.
void CheckLeading(const Layout& in_layout, Wide in_total, const char* in_operation)
{
    if (in_total / in_layout.units[0] > MAX_LEADING)
    {
        ThrowOverflow(in_operation);
    }
}
}  // namespace

// Splits the text at the layout's separators and converts the pieces, reporting failure as a
// status. Only the leading field is tested here, and only in SCALED mode; the lower fields are not
// compared with their carries, which is the work of IsInRange.
ParseStatus Parse(const Layout& in_layout, const char* in_value, size_t in_length,
                  unsigned int in_leadingPrecision, unsigned int in_fractionalPrecision,
                  FractionMode in_mode, Parts& out_parts)
{
    TALVO_ASSERT(in_value);
    // Cleared first so that no earlier content survives a failure. The sign is stored before the
    // later checks, so a caller still finds it in out_parts when the text is rejected.
    out_parts = Parts();
    if (0 == in_length)
    {
        return ParseStatus::INVALID;
    }
    size_t start = 0;
    if (('+' == in_value[0]) || ('-' == in_value[0]))
    {
        out_parts.isNegative = ('-' == in_value[0]);
        start = 1;
    }
    // A sign with nothing after it is not a value.
    if (start == in_length)
    {
        return ParseStatus::INVALID;
    }
    const char* text = in_value + start;
    const size_t length = in_length - start;

    // One pass awaits each separator in turn, then the optional point.
    const size_t required = in_layout.wholeCount - 1;
    // Room for three separators and the point, which matches the four whole fields and one
    // fraction that fields can hold.
    size_t indices[4] = {0, 0, 0, 0};
    size_t found = 0;
    bool pointFound = false;
    // Scanning ends at a NUL even when in_length reaches further.
    for (size_t i = 0; (i < length) && ('\0' != text[i]); ++i)
    {
        if (found < required)
        {
            // Separators count only in layout order. Any other character is passed over here and
            // left for the conversion of the slices to judge.
            if (text[i] == in_layout.separators[found])
            {
                indices[found++] = i;
            }
        }
        else if (!in_layout.hasFraction)
        {
            // Without a fraction nothing follows the last separator but the last field, so the
            // remaining text, a point included, stays in that slice.
            break;
        }
        else if ('.' == text[i])
        {
            indices[found++] = i;
            pointFound = true;
            break;
        }
    }
    // Every separator is mandatory. The point is optional in SCALED mode but required for
    // NANOSECONDS.
    if ((found < required) || ((FractionMode::NANOSECONDS == in_mode) && !pointFound))
    {
        return ParseStatus::INVALID;
    }

    talvo_uint32 fields[5] = {0, 0, 0, 0, 0};
    talvo_uint32* const outputs[5] = {&fields[0], &fields[1], &fields[2], &fields[3], &fields[4]};
    // A conversion error raised as ErrorException becomes INVALID, so the caller decides whether
    // to throw. Other exception types pass through.
    try
    {
        ConvertSlices<5>(text, length, indices, found, outputs);
    }
    catch (const ErrorException&)
    {
        return ParseStatus::INVALID;
    }
    for (size_t i = 0; i < in_layout.wholeCount; ++i)
    {
        out_parts.whole[i] = fields[i];
    }

    // A precision of 2 admits a leading field up to 99 and refuses 100. The nanosecond form skips
    // this test.
    if ((FractionMode::SCALED == in_mode) &&
        (out_parts.whole[0] >= talvo_pow10(in_leadingPrecision)))
    {
        return ParseStatus::LEADING_PRECISION;
    }

    if (pointFound)
    {
        // The last index recorded is that of the point, so this is the number of characters after
        // it. The count is needed because the converted number has lost its leading zeros: "05"
        // and "5" both give 5.
        const size_t digits = length - (indices[found - 1] + 1);
        // A fraction field holds at most nanoseconds, so precisions above 9 count as 9.
        const unsigned int target =
            (FractionMode::NANOSECONDS == in_mode)
                ? TDW_INTERVAL_MAX_FRACTION_PRECISION
                : (in_fractionalPrecision > 9u ? 9u : in_fractionalPrecision);
        // Must precede the scaling: target - digits is unsigned and would wrap if there were more
        // digits than the target.
        if (digits > target)
        {
            return (FractionMode::NANOSECONDS == in_mode) ? ParseStatus::INVALID
                                                          : ParseStatus::FRACTIONAL_PRECISION;
        }
        // Scales the digits up to the target precision. With target 6, the text ".25" has two
        // digits and becomes 25 * 10^4 = 250000.
        out_parts.fraction = fields[in_layout.wholeCount] * talvo_pow10(target - digits);
    }
    return ParseStatus::OK;
}

// Copies the text without one leading sign, up to in_length or the first NUL, whichever comes
// first. Empty input or a lone sign gives an empty string.
std::string TextAfterSign(const char* in_value, size_t in_length)
{
    size_t start = ((in_length > 0) && (('+' == in_value[0]) || ('-' == in_value[0]))) ? 1 : 0;
    size_t end = start;
    while ((end < in_length) && ('\0' != in_value[end]))
    {
        ++end;
    }
    return std::string(in_value + start, end - start);
}

// Call it only for a failed parse: any status other than the two precision ones, OK included, ends
// in the layout's invalid-value error. The cases have no break and rely on ThrowError not
// returning.
void ThrowParseError(const Layout& in_layout, ParseStatus in_status,
                     const std::string& in_parameter, unsigned int in_leadingPrecision,
                     unsigned int in_fractionalPrecision)
{
    switch (in_status)
    {
        case ParseStatus::LEADING_PRECISION:
            TDWErrors::ThrowError(QV_ERR_LEADING_PRECISION_EXCEEDED,
                                  NumberConverter::ConvertUInt32ToWString(in_leadingPrecision));
        case ParseStatus::FRACTIONAL_PRECISION:
            TDWErrors::ThrowError(QV_ERR_FRACTIONAL_PRECISION_EXCEEDED,
                                  NumberConverter::ConvertUInt32ToWString(in_fractionalPrecision));
        default:
            TDWErrors::ThrowError(in_layout.invalidError, in_parameter);
    }
}

// The leading field is held to MAX_LEADING and each lower one must stay below its carry: with
// units 3600 and 60 the second field may be 59 but not 60. The fraction is not looked at.
bool IsInRange(const Layout& in_layout, const Parts& in_parts)
{
    if (in_parts.whole[0] > MAX_LEADING)
    {
        return false;
    }
    for (size_t i = 1; i < in_layout.wholeCount; ++i)
    {
        if (in_parts.whole[i] >= in_layout.units[i - 1] / in_layout.units[i])
        {
            return false;
        }
    }
    return true;
}

bool IsZero(const Layout& in_layout, const Parts& in_parts)
{
    for (size_t i = 0; i < in_layout.wholeCount; ++i)
    {
        if (0 != in_parts.whole[i])
        {
            return false;
        }
    }
    return 0 == in_parts.fraction;
}

// The leading field is printed unpadded and the lower ones with at least two digits.
// in_fractionDigits pads the fraction with leading zeros, so a fraction of 5 with 3 digits prints
// as ".005"; 0 leaves out the point and the fraction.
std::string Format(const Layout& in_layout, const Parts& in_parts, unsigned int in_fractionDigits)
{
    char buffer[96];
    int length = std::snprintf(buffer, sizeof(buffer), "%s%llu", in_parts.isNegative ? "-" : "",
                               static_cast<unsigned long long>(in_parts.whole[0]));
    for (size_t i = 1; i < in_layout.wholeCount; ++i)
    {
        length += std::snprintf(buffer + length, sizeof(buffer) - length, "%c%.2llu",
                                in_layout.separators[i - 1],
                                static_cast<unsigned long long>(in_parts.whole[i]));
    }
    if (0 != in_fractionDigits)
    {
        std::snprintf(buffer + length, sizeof(buffer) - length, ".%.*llu",
                      static_cast<int>(in_fractionDigits),
                      static_cast<unsigned long long>(in_parts.fraction));
    }
    return buffer;
}

// No precision is passed in, so the fraction appears as the stored number with just its own
// digits, and a zero fraction is left out.
std::string FormatForError(const Layout& in_layout, const Parts& in_parts)
{
    return Format(in_layout, in_parts,
                  (0 == in_parts.fraction) ? 0 : DigitCount(in_parts.fraction));
}

// Gives the magnitude in the lowest unit. Sign and fraction are not part of it, so callers must
// handle both themselves. With units 86400, 3600, 60 and 1, the fields 1, 2, 3, 4 give 86400 +
// 7200 + 180 + 4 = 93784.
talvo_uint64 Total(const Layout& in_layout, const Parts& in_parts)
{
    talvo_uint64 total = 0;
    for (size_t i = 0; i < in_layout.wholeCount; ++i)
    {
        total += in_parts.whole[i] * in_layout.units[i];
    }
    return total;
}

// The inverse of Total, leaving the sign and fraction in io_parts alone. For 93784 with units
// 86400, 3600, 60 and 1: 93784 / 86400 = 1, the remainder 7384 / 3600 = 2, the remainder 184 / 60
// = 3, and 4 is left. The leading field takes whatever is above it, so it can pass MAX_LEADING
// unless the caller tests.
void Split(const Layout& in_layout, talvo_uint64 in_total, Parts& io_parts)
{
    io_parts.whole[0] = in_total / in_layout.units[0];
    for (size_t i = 1; i < in_layout.wholeCount; ++i)
    {
        io_parts.whole[i] = (in_total % in_layout.units[i - 1]) / in_layout.units[i];
    }
}

// Returns -1, 0 or 1. Fields must be passed leading first, since the first difference decides.
int Compare(const talvo_uint32* in_left, bool in_leftNegative, const talvo_uint32* in_right,
            bool in_rightNegative, size_t in_count)
{
    // Differing signs decide without a look at the fields, so a negative zero would sort below a
    // positive one. This is why CheckFieldsAndNormalize makes zero positive.
    if (in_leftNegative != in_rightNegative)
    {
        return in_leftNegative ? -1 : 1;
    }
    for (size_t i = 0; i < in_count; ++i)
    {
        if (in_left[i] != in_right[i])
        {
            const int order = (in_left[i] < in_right[i]) ? -1 : 1;
            // Between two negative values the larger magnitude is the smaller value.
            return in_leftNegative ? -order : order;
        }
    }
    return 0;
}

// Writes 1 + 4 * in_count bytes, which io_buffer must have room for: a sign byte, 0 for negative
// and 1 otherwise, then the fields in order.
void WriteSortKey(const talvo_uint32* in_fields, size_t in_count, bool in_isNegative,
                  unsigned char* io_buffer)
{
    IntegerSortKeyGetter::GetSortKeyFromTalvoUInt8(in_isNegative ? 0x00 : 0x01, io_buffer, 1);
    for (size_t i = 0; i < in_count; ++i)
    {
        // Complementing the fields of a negative value reverses their order, so larger magnitudes
        // come first: 1 becomes 0xFFFFFFFE and 2 becomes 0xFFFFFFFD, which puts -2 before -1.
        IntegerSortKeyGetter::GetSortKeyFromTalvoUInt32(
            in_isNegative ? ~in_fields[i] : in_fields[i], io_buffer + 1 + 4 * i, 4);
    }
}

// Undoes WriteSortKey and returns whether the value is negative. in_count must be the count used
// in writing; the fields come back without a range test.
bool ReadSortKey(const unsigned char* in_buffer, size_t in_count, talvo_uint32* out_fields)
{
    talvo_uint8 signByte = 0;
    IntegerSortKeyGetter::GetTalvoUInt8FromSortKey(signByte, in_buffer, 1);
    const bool isNegative = (0 == signByte);
    for (size_t i = 0; i < in_count; ++i)
    {
        IntegerSortKeyGetter::GetTalvoUInt32FromSortKey(out_fields[i], in_buffer + 1 + 4 * i, 4);
        if (isNegative)
        {
            out_fields[i] = ~out_fields[i];
        }
    }
    return isNegative;
}

// Precisions outside the supported range are pulled to its nearest end, which also keeps the table
// index in bounds.
talvo_uint64 FractionUnits(short in_precision)
{
    const short precision = (in_precision < 0)
                                ? 0
                                : ((in_precision > TDW_INTERVAL_MAX_FRACTION_PRECISION)
                                       ? TDW_INTERVAL_MAX_FRACTION_PRECISION
                                       : in_precision);
    return FRACTIONS_PER_SECOND_PREC[precision];
}

// Counts decimal digits; 0 has one.
unsigned int DigitCount(talvo_uint64 in_value)
{
    unsigned int digits = 1;
    while (in_value >= 10)
    {
        in_value /= 10;
        ++digits;
    }
    return digits;
}

void ThrowOverflow(const char* in_operation)
{
    TDWErrors::ThrowError(QV_ERR_INTERVAL_ARITH_OVERFLOW, std::string(in_operation));
}

void ThrowDivisionByZero(const char* in_function)
{
    TALVO_THROW(std::runtime_error(std::string(in_function) + ": Division by zero!"));
}

// Range comes before the sign, so the error text still shows the sign as given. Afterwards a zero
// is positive, which Compare depends on.
void CheckFieldsAndNormalize(const Layout& in_layout, Parts& io_parts)
{
    if (!IsInRange(in_layout, io_parts))
    {
        TDWErrors::ThrowError(in_layout.invalidError, FormatForError(in_layout, io_parts));
    }
    if (IsZero(in_layout, io_parts))
    {
        io_parts.isNegative = false;
    }
}

// Adds by sign and magnitude; a subtraction is the same call with one sign flipped. Neither the
// range of the leading field nor the sign of a zero is settled here: equal magnitudes of opposite
// sign give zero with the right operand's sign.
Parts AddWhole(const Layout& in_layout, const Parts& in_left, const Parts& in_right)
{
    const talvo_uint64 left = Total(in_layout, in_left);
    const talvo_uint64 right = Total(in_layout, in_right);
    Parts result = Parts();
    talvo_uint64 total = 0;
    if (in_left.isNegative == in_right.isNegative)
    {
        total = left + right;
        result.isNegative = in_left.isNegative;
    }
    else if (right < left)
    {
        // The smaller magnitude is taken from the larger, which keeps the unsigned difference from
        // wrapping, and the larger gives the sign: -5 + 3 yields 2, negative.
        total = left - right;
        result.isNegative = in_left.isNegative;
    }
    else
    {
        total = right - left;
        result.isNegative = in_right.isNegative;
    }
    Split(in_layout, total, result);
    return result;
}

Parts MultiplyWhole(const Layout& in_layout, const Parts& in_value, talvo_uint64 in_factor)
{
    // Widened before multiplying; a cast of the finished product would come too late to keep the
    // high bits.
    const Wide product = static_cast<Wide>(Total(in_layout, in_value)) * in_factor;
    CheckLeading(in_layout, product, "*");
    Parts result = in_value;
    Split(in_layout, static_cast<talvo_uint64>(product), result);
    return result;
}

// Works on the factor's magnitude and flips the sign afterwards. The part below the lowest unit is
// dropped: a total of 5 times -1.5 gives 7.5, stored as 7 with the sign reversed.
Parts MultiplyWholeDouble(const Layout& in_layout, const Parts& in_value, double in_factor)
{
    const double product = std::fabs(in_factor) * static_cast<double>(Total(in_layout, in_value));
    Parts result = SplitDouble(in_layout, in_value, product, "*");
    if (in_factor < 0)
    {
        result.isNegative = !result.isNegative;
    }
    return result;
}

// Integer division, so what is left over is dropped: 100 / 7 gives 14. in_divisor must not be zero
// on entry. The sign of in_value is kept, as the divisor is a plain magnitude.
Parts DivideWhole(const Layout& in_layout, const Parts& in_value, talvo_uint64 in_divisor)
{
    const talvo_uint64 total = Total(in_layout, in_value);
    Parts result = in_value;
    Split(in_layout, (total < in_divisor) ? 0 : total / in_divisor, result);
    return result;
}

// Truncates the magnitude as MultiplyWholeDouble does. A quotient that is infinite or not a number
// is refused inside SplitDouble as an overflow.
Parts DivideWholeDouble(const Layout& in_layout, const Parts& in_value, double in_divisor)
{
    const double quotient = static_cast<double>(Total(in_layout, in_value)) / std::fabs(in_divisor);
    Parts result = SplitDouble(in_layout, in_value, quotient, "/");
    if (in_divisor < 0)
    {
        result.isNegative = !result.isNegative;
    }
    return result;
}

// Both fractions must be counted in units of in_precision and lie below one second, since at most
// one second is carried or borrowed. Unlike AddWhole it returns zero as positive; the range of the
// leading field is still left to the caller.
Parts AddWithFraction(const Layout& in_layout, const Parts& in_left, const Parts& in_right,
                      short in_precision)
{
    // The precision indexes the table directly below, without the clamping of FractionUnits.
    TALVO_ASSERT((0 <= in_precision) && (TDW_INTERVAL_MAX_FRACTION_PRECISION >= in_precision));
    const talvo_uint64 units = FRACTIONS_PER_SECOND_PREC[in_precision];
    const talvo_uint64 leftTotal = Total(in_layout, in_left);
    const talvo_uint64 rightTotal = Total(in_layout, in_right);
    const talvo_uint64 leftFraction = in_left.fraction;
    const talvo_uint64 rightFraction = in_right.fraction;
    talvo_uint64 seconds = 0;
    talvo_uint64 fraction = 0;
    bool isNegative = false;
    if (in_left.isNegative == in_right.isNegative)
    {
        seconds = leftTotal + rightTotal;
        fraction = leftFraction + rightFraction;
        // With 1000 units, 1.700 + 2.600 has 1300 in the fraction, which becomes 3 + 1 = 4 seconds
        // and 300.
        if (fraction >= units)
        {
            ++seconds;
            fraction -= units;
        }
        isNegative = in_left.isNegative;
    }
    else if (leftTotal == rightTotal)
    {
        // With equal whole seconds the fractions alone decide which magnitude is larger, and so
        // the sign.
        if (leftFraction >= rightFraction)
        {
            fraction = leftFraction - rightFraction;
            isNegative = in_left.isNegative;
        }
        else
        {
            fraction = rightFraction - leftFraction;
            isNegative = in_right.isNegative;
        }
    }
    else if (leftTotal > rightTotal)
    {
        seconds = leftTotal - rightTotal;
        isNegative = in_left.isNegative;
        if (leftFraction >= rightFraction)
        {
            fraction = leftFraction - rightFraction;
        }
        else
        {
            // Borrows one second; leftTotal > rightTotal guarantees there is one. With 1000 units,
            // 5.200 - 1.700 gives 4 - 1 = 3 seconds and 200 + 1000 - 700 = 500. Adding units
            // before subtracting keeps the unsigned sum from wrapping.
            --seconds;
            fraction = leftFraction + units - rightFraction;
        }
    }
    else
    {
        seconds = rightTotal - leftTotal;
        isNegative = in_right.isNegative;
        if (rightFraction >= leftFraction)
        {
            fraction = rightFraction - leftFraction;
        }
        else
        {
            --seconds;
            fraction = rightFraction + units - leftFraction;
        }
    }
    Parts result = Parts();
    Split(in_layout, seconds, result);
    result.fraction = fraction;
    // The sign survives only on a nonzero result.
    result.isNegative = isNegative && ((0 != seconds) || (0 != fraction));
    return result;
}

// Multiplies seconds and fraction separately, then carries. With 1000 units, 2.500 * 3 gives 6
// seconds and 1500, hence 7 seconds and 500. in_factor is a magnitude, so the sign stays that of
// in_value.
Parts MultiplyWithFraction(const Layout& in_layout, const Parts& in_value, talvo_uint64 in_factor,
                           short in_precision)
{
    const talvo_uint64 units = FractionUnits(in_precision);
    Wide fraction = static_cast<Wide>(in_value.fraction) * in_factor;
    Wide seconds = static_cast<Wide>(Total(in_layout, in_value)) * in_factor;
    if (fraction >= units)
    {
        // The carry must be read before the modulo discards it, and added before the limit is
        // tested.
        seconds += fraction / units;
        fraction %= units;
    }
    // A product past 64 bits has a leading field far past the limit.
    if ((seconds >> 64) != 0)
    {
        ThrowOverflow("*");
    }
    CheckLeading(in_layout, seconds, "*");
    Parts result = in_value;
    Split(in_layout, static_cast<talvo_uint64>(seconds), result);
    result.fraction = static_cast<talvo_uint64>(fraction);
    return result;
}

// Divides the whole seconds, then turns the remainder into fraction units and divides it together
// with the fraction. With 1000 units, 7.500 / 2 gives 3 seconds, remainder 1, and (1000 + 500) / 2
// = 750. in_divisor must not be zero.
Parts DivideWithFraction(const Layout& in_layout, const Parts& in_value, talvo_uint64 in_divisor,
                         short in_precision)
{
    const talvo_uint64 units = FractionUnits(in_precision);
    const talvo_uint64 total = Total(in_layout, in_value);
    const talvo_uint64 seconds = (total >= in_divisor) ? total / in_divisor : 0;
    const talvo_uint64 remainder = (total >= in_divisor) ? total % in_divisor : total;
    // The remainder times the units can pass 64 bits for large divisors.
    Wide fraction = (static_cast<Wide>(units) * remainder + in_value.fraction) / in_divisor;
    Parts result = in_value;
    talvo_uint64 wholeSeconds = seconds;
    // The remainder is at most in_divisor - 1, so a fraction below units always gives a quotient
    // below units.
    if (fraction >= units)
    {
        // Only a fraction that was itself past one second gets here.
        wholeSeconds += static_cast<talvo_uint64>(fraction / units);
        fraction %= units;
        CheckLeading(in_layout, wholeSeconds, "/");
    }
    Split(in_layout, wholeSeconds, result);
    result.fraction = static_cast<talvo_uint64>(fraction);
    return result;
}

// Follows DivideWithFraction in doubles. With 1000 units, 1.750 / 0.5 gives 2 seconds with no
// remainder and 750 / 0.5 = 1500, which carries to 3 seconds and 500.
Parts DivideWithFractionDouble(const Layout& in_layout, const Parts& in_value, double in_divisor,
                               short in_precision)
{
    const double units = static_cast<double>(FractionUnits(in_precision));
    const double divisor = std::fabs(in_divisor);
    const double total = static_cast<double>(Total(in_layout, in_value));
    const double remainder = std::fmod(total, divisor);
    // Whole seconds of the quotient plus what the remainder and the fraction add: for divisors
    // below one that part reaches whole seconds, which are carried rather than left in the
    // fraction.
    double seconds = std::floor(total / divisor);
    double fraction =
        std::floor((static_cast<double>(in_value.fraction) + units * remainder) / divisor);
    if (fraction >= units)
    {
        const double carry = std::floor(fraction / units);
        seconds += carry;
        fraction -= carry * units;
    }
    // Comes after the carry so that the limit is tested on the final seconds.
    Parts result = SplitDouble(in_layout, in_value, seconds, "/");
    // The negated comparisons also catch NaN. A fraction pushed out of range by rounding is set to
    // 0, so the cast below stays defined.
    if (!(fraction >= 0) || !(fraction < units))
    {
        fraction = 0;
    }
    result.fraction = static_cast<talvo_uint64>(fraction);
    if (in_divisor < 0)
    {
        result.isNegative = !result.isNegative;
    }
    return result;
}

Parts MultiplyWholeExact(const Layout& in_layout, const Parts& in_value,
                         const TDWExactNumericType& in_factor)
{
    TDWExactNumericType product =
        TDWExactNumericType(static_cast<unsigned long long>(Total(in_layout, in_value))) *
        in_factor;
    // Supplies the sign, which the signed product then keeps or reverses.
    Parts result = in_value;
    if (!product.IsPositive())
    {
        result.isNegative = !result.isNegative;
        -product;
    }
    const talvo_uint64 total = product.GetUInt64();
    CheckLeading(in_layout, total, "*");
    Split(in_layout, total, result);
    return result;
}

Parts DivideWholeExact(const Layout& in_layout, const Parts& in_value,
                       const TDWExactNumericType& in_divisor)
{
    TDWExactNumericType quotient =
        TDWExactNumericType(static_cast<unsigned long long>(Total(in_layout, in_value))) /
        in_divisor;
    Parts result = in_value;
    if (!quotient.IsPositive())
    {
        result.isNegative = !result.isNegative;
        -quotient;
    }
    // A divisor below one can push the quotient past the limit, and past 64 bits.
    if (quotient >= TDWExactNumericType(
                        static_cast<unsigned long long>((MAX_LEADING + 1ULL) * in_layout.units[0])))
    {
        ThrowOverflow("/");
    }
    const talvo_uint64 total = quotient.GetUInt64();
    Split(in_layout, total, result);
    return result;
}

Parts MultiplyWithFractionExact(const Layout& in_layout, const Parts& in_value,
                                const TDWExactNumericType& in_factor, short in_precision,
                                bool in_secondsIn32Bits)
{
    // The same clamped precision sets both the scale of the decimal fraction and the units it is
    // read back in; the two must agree.
    const short precision = (in_precision < 0) ? 0 : ((in_precision > 9) ? 9 : in_precision);
    const talvo_uint64 units = talvo_pow10(precision);
    // The fraction as an exact decimal of the precision's digits, beside the whole seconds.
    const TDWExactNumericType fraction(static_cast<unsigned long long>(in_value.fraction),
                                       precision, 1);
    TDWExactNumericType product =
        (TDWExactNumericType(static_cast<unsigned long long>(Total(in_layout, in_value))) +
         fraction) *
        in_factor;
    Parts result = in_value;
    if (!product.IsPositive())
    {
        result.isNegative = !result.isNegative;
        -product;
    }
    const talvo_uint64 seconds = in_secondsIn32Bits ? product.GetUInt32() : product.GetUInt64();
    // What the product holds beyond the whole seconds, scaled back to fraction units. With
    // precision 3, 2.500 * 3 = 7.5 leaves 0.5 after 7 seconds, which is 500.
    const TDWExactNumericType rest =
        (product - TDWExactNumericType(static_cast<unsigned long long>(seconds))) *
        static_cast<unsigned long long>(units);
    result.fraction = rest.GetUInt32();
    CheckLeading(in_layout, seconds, "*");
    Split(in_layout, seconds, result);
    return result;
}

Parts DivideWithFractionExact(const Layout& in_layout, const Parts& in_value,
                              const TDWExactNumericType& in_divisor, short in_precision,
                              bool in_secondsIn32Bits)
{
    const talvo_uint64 units = FractionUnits(in_precision);
    const TDWExactNumericType total(static_cast<unsigned long long>(Total(in_layout, in_value)));
    TDWExactNumericType divisor(in_divisor);
    Parts result = in_value;
    // Takes the sign off the divisor first, so the limit test, the remainder and the quotient
    // below work on magnitudes.
    if (!divisor.IsPositive())
    {
        result.isNegative = !result.isNegative;
        -divisor;
    }
    const TDWExactNumericType limit(
        static_cast<unsigned long long>((MAX_LEADING + 1ULL) * in_layout.units[0]));
    // Has to run before the quotient is narrowed to 32 or 64 bits further down.
    if (total / divisor >= limit)
    {
        ThrowOverflow("/");
    }
    const TDWExactNumericType fractionUnits =
        ((total % divisor) * static_cast<unsigned long long>(units) +
         TDWExactNumericType(static_cast<unsigned long long>(in_value.fraction))) /
        divisor;
    talvo_uint64 fraction = fractionUnits.GetUInt64();
    talvo_uint64 seconds =
        in_secondsIn32Bits ? (total / divisor).GetUInt32() : (total / divisor).GetUInt64();
    if (fraction >= units)
    {
        // A divisor below one: the remainder's share reaches whole seconds.
        seconds += fraction / units;
        fraction %= units;
    }
    // Tested again because the carry above was added after the first limit test and can lift the
    // leading field past MAX_LEADING.
    CheckLeading(in_layout, seconds, "/");
    Split(in_layout, seconds, result);
    result.fraction = fraction;
    return result;
}
}  // namespace IntervalImpl
}  // namespace Support
}  // namespace Talvo
