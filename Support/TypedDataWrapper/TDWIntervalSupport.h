#pragma once
// Shared machinery of the interval value classes. Every class is a run of unsigned 32-bit fields
// (whole units, leading first, then the fraction for the seconds-bearing ones) and a sign flag;
// these routines work on a wide copy of the fields so that totals, sums and products never wrap.

#include "Support/Exceptions/SupportError.h"
#include "Support/TypedDataWrapper/TDWIntervalConstants.h"
#include "Tools/TalvoTypes.h"

#include <cstddef>
#include <string>

namespace Talvo
{
namespace Support
{
namespace IntervalImpl
{
const talvo_uint32 MAX_LEADING = 999999999;
const talvo_uint32 INVALID_FIELD = 0xFFFFFFFFu;

/// Shape of one interval class.
struct Layout
{
    /// Whole-unit fields, leading first (1 to 4).
    size_t wholeCount;

    /// Size of each whole field in the smallest unit (seconds for the fraction-bearing classes).
    talvo_uint64 units[4];

    /// Separator before each whole field after the leading one.
    char separators[3];

    /// The class carries a fraction of a second after a '.'.
    bool hasFraction;

    /// The class's invalid-value error.
    SupportErrorType invalidError;
};

/// A value spread out wide enough for intermediate results.
struct Parts
{
    talvo_uint64 whole[4];
    talvo_uint64 fraction;
    bool isNegative;
};

enum class ParseStatus
{
    OK,
    INVALID,
    LEADING_PRECISION,
    FRACTIONAL_PRECISION
};

/// How the digits after the '.' are taken.
enum class FractionMode
{
    /// Scaled to the given fractional precision; the '.' is optional.
    SCALED,
    /// Scaled to nanoseconds; the '.' is required.
    NANOSECONDS
};

/// Parses sign, whole fields and (for fraction-bearing layouts) fraction, without range
/// checks. out_parts.isNegative is set from the sign even when parsing fails.
ParseStatus Parse(const Layout& in_layout, const char* in_value, size_t in_length,
                  unsigned int in_leadingPrecision, unsigned int in_fractionalPrecision,
                  FractionMode in_mode, Parts& out_parts);

/// The text after the sign, up to the given length or an earlier NUL (error parameters).
std::string TextAfterSign(const char* in_value, size_t in_length);

/// Throws the error of a failed parse; in_parameter is the class's text for invalid values.
[[noreturn]] void ThrowParseError(const Layout& in_layout, ParseStatus in_status,
                                  const std::string& in_parameter, unsigned int in_leadingPrecision,
                                  unsigned int in_fractionalPrecision);

/// Leading field at most 999,999,999 and every other whole field below its carry.
bool IsInRange(const Layout& in_layout, const Parts& in_parts);

bool IsZero(const Layout& in_layout, const Parts& in_parts);

/// Sign and fields laid out as the class prints them; in_fractionDigits 0 writes no fraction.
std::string Format(const Layout& in_layout, const Parts& in_parts, unsigned int in_fractionDigits);

/// The layout the invalid-value errors name: the fraction's own digit count, only when not zero.
std::string FormatForError(const Layout& in_layout, const Parts& in_parts);

/// Total in the smallest unit.
talvo_uint64 Total(const Layout& in_layout, const Parts& in_parts);

/// Splits a total into the whole fields (the fraction and sign are left alone).
void Split(const Layout& in_layout, talvo_uint64 in_total, Parts& io_parts);

/// -1, 0 or 1: negative values below non-negative ones, negative values compared in reverse.
int Compare(const talvo_uint32* in_left, bool in_leftNegative, const talvo_uint32* in_right,
            bool in_rightNegative, size_t in_count);

/// Byte 0 is 0x00 for negative values and 0x01 otherwise; each field follows big-endian,
/// inverted when negative.
void WriteSortKey(const talvo_uint32* in_fields, size_t in_count, bool in_isNegative,
                  unsigned char* io_buffer);

/// Reverses WriteSortKey; returns the sign.
bool ReadSortKey(const unsigned char* in_buffer, size_t in_count, talvo_uint32* out_fields);

/// Units of the fraction per second for a fractional precision clamped into 0 to 9.
talvo_uint64 FractionUnits(short in_precision);

/// Number of decimal digits of a fraction (1 for zero).
unsigned int DigitCount(talvo_uint64 in_value);

[[noreturn]] void ThrowOverflow(const char* in_operation);

/// Thrown for a zero divisor, which no caller should pass.
[[noreturn]] void ThrowDivisionByZero(const char* in_function);
}  // namespace IntervalImpl
}  // namespace Support
}  // namespace Talvo

namespace Talvo
{
namespace Support
{
class TDWExactNumericType;

namespace IntervalImpl
{
/// What the field constructors do: a value out of range throws the class's invalid-value
/// error naming it, and an all-zero value loses its sign.
void CheckFieldsAndNormalize(const Layout& in_layout, Parts& io_parts);

/// Sum of two values of a layout without a fraction, by totals; the sign rule of the
/// field-constructing addition is left to the caller.
Parts AddWhole(const Layout& in_layout, const Parts& in_left, const Parts& in_right);

/// The total times in_factor, split; a leading field past the limit throws the overflow error "*".
Parts MultiplyWhole(const Layout& in_layout, const Parts& in_value, talvo_uint64 in_factor);

/// The total times |in_factor| in double precision, split; the sign flips for a negative factor.
Parts MultiplyWholeDouble(const Layout& in_layout, const Parts& in_value, double in_factor);

/// The total divided by in_divisor (remainder dropped), split.
Parts DivideWhole(const Layout& in_layout, const Parts& in_value, talvo_uint64 in_divisor);

/// The total divided by |in_divisor| in double precision, split; the sign flips for a
/// negative divisor; a quotient past the limit throws the overflow error "/".
Parts DivideWholeDouble(const Layout& in_layout, const Parts& in_value, double in_divisor);

/// Sum of two fraction-bearing values at fractional precision in_precision (0 to 9), with
/// carry and borrow between fraction and seconds. The result is not yet checked.
Parts AddWithFraction(const Layout& in_layout, const Parts& in_left, const Parts& in_right,
                      short in_precision);

/// Whole seconds and fraction times in_factor, the fraction carried into the seconds.
Parts MultiplyWithFraction(const Layout& in_layout, const Parts& in_value, talvo_uint64 in_factor,
                           short in_precision);

/// Whole seconds and fraction divided by in_divisor, the remainder carried into the fraction.
Parts DivideWithFraction(const Layout& in_layout, const Parts& in_value, talvo_uint64 in_divisor,
                         short in_precision);

/// Division by |in_divisor| in double precision; the sign flips for a negative divisor.
Parts DivideWithFractionDouble(const Layout& in_layout, const Parts& in_value, double in_divisor,
                               short in_precision);

/// The total times an exact numeric: a negative product flips the sign, its fraction is
/// dropped, and a leading field past the limit throws the overflow error "*".
Parts MultiplyWholeExact(const Layout& in_layout, const Parts& in_value,
                         const TDWExactNumericType& in_factor);

/// The total divided by an exact numeric: a negative quotient flips the sign, its fraction is
/// dropped, and a leading field past the limit (a divisor below one) throws the overflow error "/".
Parts DivideWholeExact(const Layout& in_layout, const Parts& in_value,
                       const TDWExactNumericType& in_divisor);

/// Whole seconds and fraction times an exact numeric; the product's fraction is cut to the
/// precision's digits. With in_secondsIn32Bits the whole seconds are read as a 32-bit number.
Parts MultiplyWithFractionExact(const Layout& in_layout, const Parts& in_value,
                                const TDWExactNumericType& in_factor, short in_precision,
                                bool in_secondsIn32Bits);

/// Whole seconds and fraction divided by an exact numeric, the remainder carried into the fraction.
Parts DivideWithFractionExact(const Layout& in_layout, const Parts& in_value,
                              const TDWExactNumericType& in_divisor, short in_precision,
                              bool in_secondsIn32Bits);
}  // namespace IntervalImpl
}  // namespace Support
}  // namespace Talvo
