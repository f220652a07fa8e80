// TDWExactNumericType: arithmetic, rescaling and conversions to other types.

#include "Support/TypedDataWrapper/TDWExactNumericType.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/TypedDataWrapper/TDWExactNumericErrors.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

namespace Talvo
{
namespace Support
{
namespace
{
    // Limit for aligned addends, and also the working width of division and the base size of the
    // text buffer in GetDouble.
    const int MAX_DIGITS = TDWExactNumericType::MAX_NUMERIC_DIGITS;

    // Magnitude x 10^in_shift for an addend, refused when it would pass MAX_DIGITS digits.
    LargeInteger AlignAddend(const LargeInteger& in_magnitude, talvo_int64 in_shift)
    {
        LargeInteger aligned = in_magnitude;
        // Zero stays zero at any scale, so it is returned before the digit check; otherwise a
        // large exponent gap would reject a harmless addend.
        if ((0 == in_shift) || aligned.IsZero())
        {
            return aligned;
        }
        // The sum is formed in 64 bits, so a huge shift cannot wrap past the test. Example: 12
        // shifted by 3 counts as 2 + 3 = 5 digits and becomes 12000. Passing the test also makes
        // the narrowing cast below lossless.
        if (aligned.DigitCount() + in_shift > MAX_DIGITS)
        {
            ExactNumericErrors::Throw(QV_ERR_TDW_NUMERIC_ARITHMETIC, "+");
        }
        aligned.ScaleByPow10(static_cast<int>(in_shift));
        return aligned;
    }

    // Zero counts as positive, since a sign is stored as either 1 or -1.
    inline signed char SignOf(int in_value)
    {
        return (in_value < 0) ? -1 : 1;
    }

    // Negating in unsigned arithmetic keeps the smallest int defined: -2147483648 yields
    // 2147483648, which a signed negation could not represent.
    inline talvo_uint32 MagnitudeOf(int in_value)
    {
        return (in_value < 0) ? 0U - static_cast<talvo_uint32>(in_value) : static_cast<talvo_uint32>(in_value);
    }
}

// Adds two sign-and-magnitude numbers that must already share one exponent. It sets only magnitude
// and sign; the caller supplies the exponent of the result. Example: 5 and -8 differ in sign and 8
// is larger, so the result is 8 - 5 = 3 with the sign of the second operand, -3.
void TDWExactNumericType::DoAdd(
    TDWExactNumericType& io_result,
    const LargeInteger& in_magnitudeA,
    signed char in_signA,
    const LargeInteger& in_magnitudeB,
    signed char in_signB)
{
    if (in_signA == in_signB)
    {
        io_result.m_magnitude = in_magnitudeA + in_magnitudeB;
        io_result.m_sign = in_signA;
        return;
    }
    // Magnitudes are unsigned, so the smaller must be subtracted from the larger; the comparison
    // decides both the order and the resulting sign.
    const int order = in_magnitudeA.Compare(in_magnitudeB);
    if (order > 0)
    {
        io_result.m_magnitude = in_magnitudeA - in_magnitudeB;
        io_result.m_sign = in_signA;
    }
    else if (order < 0)
    {
        io_result.m_magnitude = in_magnitudeB - in_magnitudeA;
        io_result.m_sign = in_signB;
    }
    else
    {
        // Equal magnitudes with opposite signs cancel out. The zero takes the second operand's
        // sign, so a zero may carry -1 and code that reads the sign has to test for zero as well.
        io_result.m_magnitude.Clear();
        io_result.m_sign = in_signB;
    }
}

// The operand with the larger exponent is scaled down to the smaller one, so no digit is lost.
// Example: 1.5 is 15 at exponent -1 and 0.25 is 25 at -2; 15 becomes 150, the sum is 175 at -2, or
// 1.75.
TDWExactNumericType TDWExactNumericType::operator+(const TDWExactNumericType& in_other) const
{
    TDWExactNumericType result;
    if (m_exponent >= in_other.m_exponent)
    {
        const LargeInteger aligned = AlignAddend(m_magnitude, static_cast<talvo_int64>(m_exponent) - in_other.m_exponent);
        DoAdd(result, aligned, m_sign, in_other.m_magnitude, in_other.m_sign);
        result.m_exponent = in_other.m_exponent;
    }
    else
    {
        const LargeInteger aligned = AlignAddend(in_other.m_magnitude, static_cast<talvo_int64>(in_other.m_exponent) - m_exponent);
        DoAdd(result, m_magnitude, m_sign, aligned, in_other.m_sign);
        result.m_exponent = m_exponent;
    }
    return result;
}

TDWExactNumericType TDWExactNumericType::operator-(const TDWExactNumericType& in_other) const
{
    // The sign is flipped on a copy because the unary operator- works in place and would change
    // the caller's operand.
    TDWExactNumericType negated(in_other);
    negated.m_sign = static_cast<talvo_int8>(-negated.m_sign);
    return *this + negated;
}

TDWExactNumericType TDWExactNumericType::operator+(int in_value) const
{
    TDWExactNumericType result;
    const LargeInteger addend(MagnitudeOf(in_value));
    // The result's exponent is not assigned in this branch or the last one; both rely on a
    // default-constructed value having exponent 0.
    if (0 == m_exponent)
    {
        DoAdd(result, m_magnitude, m_sign, addend, SignOf(in_value));
    }
    else if (m_exponent < 0)
    {
        // The integer is brought to the receiver's scale, with the same capacity check as any
        // other aligned addend: an unchecked product would overflow into a meaningless value.
        DoAdd(result, m_magnitude, m_sign, AlignAddend(addend, -static_cast<talvo_int64>(m_exponent)), SignOf(in_value));
        result.m_exponent = m_exponent;
    }
    else
    {
        // A positive exponent is written out as zeros first: 12 at exponent 2 plus 5 becomes 1200
        // + 5 = 1205 at exponent 0.
        DoAdd(result, AlignAddend(m_magnitude, m_exponent), m_sign, addend, SignOf(in_value));
    }
    return result;
}

// The sum is complete before it is assigned, so an addend that is refused leaves the receiver
// unchanged.
TDWExactNumericType& TDWExactNumericType::operator+=(const TDWExactNumericType& in_other)
{
    *this = *this + in_other;
    return *this;
}

// Magnitudes multiply and exponents add, so no alignment is needed: 1.5 x 0.25 is 15 x 25 = 375 at
// exponent -1 + -2 = -3, or 0.375. Signs are 1 or -1, so their product is the sign of the result.
TDWExactNumericType TDWExactNumericType::operator*(const TDWExactNumericType& in_other) const
{
    TDWExactNumericType result;
    result.m_magnitude = m_magnitude * in_other.m_magnitude;
    result.m_exponent = m_exponent + in_other.m_exponent;
    result.m_sign = static_cast<talvo_int8>(m_sign * in_other.m_sign);
    return result;
}

TDWExactNumericType TDWExactNumericType::operator*(int in_factor) const
{
    TDWExactNumericType result(*this);
    result *= in_factor;
    return result;
}

TDWExactNumericType TDWExactNumericType::operator*(unsigned int in_factor) const
{
    // The copy brings sign and exponent along; an unsigned factor can change neither, so only the
    // magnitude is replaced.
    TDWExactNumericType result(*this);
    result.m_magnitude = m_magnitude * static_cast<talvo_uint32>(in_factor);
    return result;
}

TDWExactNumericType TDWExactNumericType::operator*(unsigned long long in_factor) const
{
    TDWExactNumericType result(*this);
    result.m_magnitude = m_magnitude * static_cast<talvo_uint64>(in_factor);
    return result;
}

TDWExactNumericType& TDWExactNumericType::operator*=(int in_factor)
{
    // The factor is split into magnitude and sign, which lets the smallest int through without
    // overflow.
    m_magnitude *= MagnitudeOf(in_factor);
    if (in_factor < 0)
    {
        m_sign = static_cast<talvo_int8>(-m_sign);
    }
    // The flag is cleared here, so a result of operator*(int), which is built on this operator,
    // comes back without it too.
    m_isInvalid = false;
    return *this;
}

TDWExactNumericType TDWExactNumericType::operator/(const TDWExactNumericType& in_other) const
{
    TDWExactNumericType result;
    // A zero dividend returns before the divisor is looked at, so 0 / 0 gives zero.
    if (IsZero())
    {
        return result;
    }
    result.m_sign = static_cast<talvo_int8>(m_sign * in_other.m_sign);
    // Equal magnitudes divide to exactly 1, and only the exponents matter: 0.5 / 5 is 5 at -1 over
    // 5 at 0, giving 1 at -1, or 0.1. This also keeps the result short instead of padding it with
    // zeros.
    if (0 == m_magnitude.Compare(in_other.m_magnitude))
    {
        result.m_magnitude = LargeInteger(static_cast<talvo_uint32>(1));
        result.m_exponent = m_exponent - in_other.m_exponent;
        return result;
    }
    // Widen the dividend to the full working width so the quotient keeps as many digits as fit.
    const int widening = MAX_DIGITS - m_magnitude.DigitCount();
    LargeInteger dividend = m_magnitude;
    dividend.ScaleByPow10(widening);
    result.m_magnitude = dividend / in_other.m_magnitude;
    // The exponent takes back the widening. With a widening of 5, 1 / 8 becomes 100000 / 8 = 12500
    // at exponent -5, or 0.125. Whatever the integer division leaves over is dropped.
    result.m_exponent = m_exponent - widening - in_other.m_exponent;
    return result;
}

TDWExactNumericType TDWExactNumericType::operator/(unsigned long long const& in_divisor) const
{
    return *this / TDWExactNumericType(in_divisor);
}

TDWExactNumericType& TDWExactNumericType::operator/=(const TDWExactNumericType& in_other)
{
    *this = *this / in_other;
    return *this;
}

TDWExactNumericType TDWExactNumericType::operator%(const TDWExactNumericType& in_other) const
{
    TDWExactNumericType result;
    if (IsZero())
    {
        return result;
    }
    // Here the dividend is the divisor times a power of ten, as in 500 % 5 stored as 5 at exponent
    // 2, so the remainder is zero and no scaling is needed.
    if ((0 == m_magnitude.Compare(in_other.m_magnitude)) && (in_other.m_exponent <= m_exponent))
    {
        return result;
    }

    LargeInteger dividend = m_magnitude;
    LargeInteger divisor = in_other.m_magnitude;
    // The smaller exponent makes both shifts zero or positive, so neither operand loses digits.
    // Example: 7.5 % 2 uses exponent -1, giving 75 % 20 = 15, or 1.5.
    const talvo_int32 exponent = (m_exponent < in_other.m_exponent) ? m_exponent : in_other.m_exponent;
    if ((dividend.ScaleByPow10(m_exponent - exponent)) || (divisor.ScaleByPow10(in_other.m_exponent - exponent)))
    {
        ExactNumericErrors::Throw(QV_ERR_TDW_NUMERIC_RANGE, *this, "%");
    }
    if (dividend < divisor)
    {
        // A dividend below the divisor is its own remainder. It is returned in its unscaled form,
        // without the zeros that alignment added.
        result.m_magnitude = m_magnitude;
        result.m_exponent = m_exponent;
    }
    else
    {
        result.m_magnitude = dividend % divisor;
        result.m_exponent = exponent;
    }
    // The remainder follows the dividend's sign, as in C++: -7 % 2 is -1, and the divisor's sign
    // has no effect.
    result.m_sign = m_sign;
    return result;
}

TDWExactNumericType& TDWExactNumericType::operator-()
{
    m_sign = static_cast<talvo_int8>(-m_sign);
    return *this;
}

// ---------------------------------------------------------------------------------------------
// Scale and precision.

bool TDWExactNumericType::SetScale(short in_scale, bool& out_failed)
{
    // Returns whether nonzero digits were dropped and reports failure separately. Digits are cut,
    // not rounded: 1.25 is 125 at exponent -2, so scale 1 gives shift -1, magnitude 12 and
    // remainder 5, which is 1.2 with true returned.
    const int shift = m_exponent + in_scale;
    bool dropped = false;
    if (shift > 0)
    {
        // Scaling up is tried on a copy, so an overflow leaves the magnitude untouched.
        LargeInteger scaled = m_magnitude;
        if (scaled.ScaleByPow10(shift))
        {
            out_failed = true;
            return false;
        }
        m_magnitude = scaled;
    }
    else if (shift < 0)
    {
        LargeInteger remainder;
        m_magnitude.ScaleByPow10(shift, &remainder);
        dropped = !remainder.IsZero();
        if (dropped && (in_scale < 0))
        {
            // A negative scale may drop only fraction digits: the dropped part, read at the
            // value's old exponent, must have no integer digit.
            LargeInteger integerPart = remainder;
            // With an exponent of 0 or more, each dropped digit is an integer digit, so the
            // remainder is tested as it is. At scale -2, 1200.5 drops 5 at exponent -1, whose
            // integer part is 0, and becomes 1200; 1234.5 drops 345, whose integer part is 34, and
            // fails.
            if (m_exponent < 0)
            {
                integerPart.ScaleByPow10(m_exponent);
            }
            if (!integerPart.IsZero())
            {
                out_failed = true;
                return true;
            }
        }
    }
    m_exponent = -in_scale;
    out_failed = false;
    return dropped;
}

bool TDWExactNumericType::SetScale(short in_scale)
{
    // A failed call may already have shortened the magnitude, so the error text needs a copy of
    // the value as it was.
    const TDWExactNumericType original(*this);
    bool failed = false;
    const bool dropped = SetScale(in_scale, failed);
    if (failed)
    {
        ExactNumericErrors::Throw(QV_ERR_TDW_NUMERIC_ARITHMETIC, original, "SetScale");
    }
    return dropped;
}

void TDWExactNumericType::Adjust(unsigned short in_precision, short in_scale, bool* out_digitsDropped)
{
    if (static_cast<int>(in_precision) < in_scale)
    {
        ExactNumericErrors::Throw(QV_ERR_TDW_NUMERIC_RANGE, *this, "Adjust");
    }
    const bool dropped = SetScale(in_scale);
    // The flag is optional, and it is written before the precision check, so it is set even when
    // that check throws.
    if (nullptr != out_digitsDropped)
    {
        *out_digitsDropped = dropped;
    }
    if (GetPrecision() > in_precision)
    {
        ExactNumericErrors::Throw(QV_ERR_TDW_NUMERIC_RANGE, *this, "Adjust");
    }
}

void TDWExactNumericType::Round(short in_scale)
{
    // The shift combines wanted scale and current exponent: 1.26 is 126 at exponent -2, so scale 1
    // shifts by -1. The exponent is updated only once the scaling has succeeded.
    if (m_magnitude.ScaleByPow10AndRound(in_scale + m_exponent))
    {
        ExactNumericErrors::Throw(QV_ERR_TDW_NUMERIC_ARITHMETIC, "Round");
    }
    m_exponent = -in_scale;
}

void TDWExactNumericType::Truncate(short in_scale)
{
    // The shift depends on the old exponent, so it must be computed before the next line
    // overwrites it. Dropped digits are not reported, and the cut is towards zero: -1.29 at scale
    // 1 becomes -1.2.
    const int shift = in_scale + m_exponent;
    m_exponent = -in_scale;
    if (m_magnitude.ScaleByPow10(shift))
    {
        ExactNumericErrors::Throw(QV_ERR_TDW_NUMERIC_ARITHMETIC, "Truncate");
    }
}

talvo_uint32 TDWExactNumericType::GetPrecision() const
{
    const talvo_uint32 digits = m_magnitude.DigitCount();
    if (m_exponent >= 0)
    {
        // Trailing zeros implied by the exponent count as digits: 12 at exponent 3 is 12000, so
        // the precision is 5.
        return digits + static_cast<talvo_uint32>(m_exponent);
    }
    const talvo_uint32 scale = static_cast<talvo_uint32>(-m_exponent);
    // Zeros after the decimal point count too: 0.005 has one digit but scale 3, so its precision
    // is 3, while 123.45 has 5 digits and scale 2 and yields 5.
    return (digits > scale) ? digits : scale;
}

bool TDWExactNumericType::HasFraction() const
{
    if (m_exponent >= 0)
    {
        return false;
    }
    // A negative exponent alone proves nothing: 2.00 is 200 at exponent -2 and splits into 2 and
    // 0, so only a nonzero remainder counts.
    LargeInteger whole = m_magnitude;
    LargeInteger fraction;
    whole.ScaleByPow10(m_exponent, &fraction);
    return !fraction.IsZero();
}

// Returns the fraction as an integer of in_precision digits, without the sign. Example: 12.345 at
// precision 2 shifts by -1 to 1234, sets out_truncated for the lost 5, and 1234 % 100 gives 34. At
// precision 3, 12.5 becomes 12500 and yields 500.
talvo_uint32 TDWExactNumericType::GetFraction(bool& out_truncated, bool& out_overflow, unsigned short in_precision) const
{
    out_truncated = false;
    out_overflow = false;
    if (m_exponent >= 0)
    {
        return 0;
    }
    LargeInteger digits = m_magnitude;
    const int shift = m_exponent + in_precision;
    if (shift < 0)
    {
        LargeInteger dropped;
        digits.ScaleByPow10(shift, &dropped);
        out_truncated = !dropped.IsZero();
    }
    else if (shift > 0)
    {
        if (digits.ScaleByPow10(shift))
        {
            out_overflow = true;
            return 0;
        }
    }
    // This exit comes after the shift, so precision 0 still reports a lost fraction through
    // out_truncated.
    if (0 == in_precision)
    {
        return 0;
    }
    if (in_precision <= LargeInteger::POWERS_OF_TEN_COUNT)
    {
        // The table starts at 10, so 10 to the power of in_precision sits one index lower; the
        // modulo strips the integer digits.
        digits = digits % LargeInteger::s_powersOfTen[in_precision - 1];
    }
    bool tooLarge = false;
    // Nine digits always fit in 32 bits, but a ten-digit fraction can pass 4294967295 and is then
    // reported as overflow.
    const talvo_uint32 fraction = digits.GetUInt32(tooLarge);
    if (tooLarge)
    {
        out_overflow = true;
        return 0;
    }
    return fraction;
}

// ---------------------------------------------------------------------------------------------
// Conversions.

namespace
{
    // Selects the conversion by the size of T at compile time, so one template body serves the
    // four signed widths; 8-byte types take the last branch.
    template <typename T>
    T SignedFrom(const LargeInteger& in_magnitude, bool in_negative, bool& out_overflow)
    {
        if constexpr (sizeof(T) == 1)
        {
            return in_magnitude.GetInt8(in_negative, out_overflow);
        }
        else if constexpr (sizeof(T) == 2)
        {
            return in_magnitude.GetInt16(in_negative, out_overflow);
        }
        else if constexpr (sizeof(T) == 4)
        {
            return in_magnitude.GetInt32(in_negative, out_overflow);
        }
        else
        {
            return in_magnitude.GetInt64(in_negative, out_overflow);
        }
    }

    // Takes no sign: GetUnsignedInteger deals with negative values before it calls this.
    template <typename T>
    T UnsignedFrom(const LargeInteger& in_magnitude, bool& out_overflow)
    {
        if constexpr (sizeof(T) == 1)
        {
            return in_magnitude.GetUInt8(out_overflow);
        }
        else if constexpr (sizeof(T) == 2)
        {
            return in_magnitude.GetUInt16(out_overflow);
        }
        else if constexpr (sizeof(T) == 4)
        {
            return in_magnitude.GetUInt32(out_overflow);
        }
        else
        {
            return in_magnitude.GetUInt64(out_overflow);
        }
    }
}

// Drops the fraction, so 12.9 gives 12 and -12.9 gives -12, without reporting the loss. The flag
// is set only when the integer part does not fit, and it starts out false on each call.
template <typename T>
T TDWExactNumericType::GetSignedInteger(bool& out_outOfRange) const
{
    out_outOfRange = false;
    if (IsZero())
    {
        return 0;
    }
    LargeInteger whole = m_magnitude;
    if ((0 != m_exponent) && whole.ScaleByPow10(m_exponent))
    {
        out_outOfRange = true;
        return 0;
    }
    // The sign goes along with the magnitude because the signed range is uneven: 128 fits an 8-bit
    // result only when negative.
    return SignedFrom<T>(whole, m_sign < 0, out_outOfRange);
}

template <typename T>
T TDWExactNumericType::GetUnsignedInteger(bool& out_outOfRange) const
{
    out_outOfRange = false;
    if (IsZero())
    {
        return 0;
    }
    if (m_sign < 0)
    {
        // Only a negative value that truncates to zero converts.
        bool outOfRange = false;
        // The narrowest type is enough, since the question is just whether the integer part is
        // zero: -0.7 gives 0 and passes, -3 gives -3 and is refused, and -1000 is refused as out
        // of range.
        const talvo_int8 truncated = GetSignedInteger<talvo_int8>(outOfRange);
        out_outOfRange = outOfRange || (0 != truncated);
        return 0;
    }
    LargeInteger whole = m_magnitude;
    if ((0 != m_exponent) && whole.ScaleByPow10(m_exponent))
    {
        out_outOfRange = true;
        return 0;
    }
    return UnsignedFrom<T>(whole, out_outOfRange);
}

// The flag-reporting getters instantiate the two templates, one for each width and signedness.
talvo_int8 TDWExactNumericType::GetInt8(bool& out_outOfRange) const { return GetSignedInteger<talvo_int8>(out_outOfRange); }
talvo_int16 TDWExactNumericType::GetInt16(bool& out_outOfRange) const { return GetSignedInteger<talvo_int16>(out_outOfRange); }
talvo_int32 TDWExactNumericType::GetInt32(bool& out_outOfRange) const { return GetSignedInteger<talvo_int32>(out_outOfRange); }
talvo_int64 TDWExactNumericType::GetInt64(bool& out_outOfRange) const { return GetSignedInteger<talvo_int64>(out_outOfRange); }
talvo_uint8 TDWExactNumericType::GetUInt8(bool& out_outOfRange) const { return GetUnsignedInteger<talvo_uint8>(out_outOfRange); }
talvo_uint16 TDWExactNumericType::GetUInt16(bool& out_outOfRange) const { return GetUnsignedInteger<talvo_uint16>(out_outOfRange); }
talvo_uint32 TDWExactNumericType::GetUInt32(bool& out_outOfRange) const { return GetUnsignedInteger<talvo_uint32>(out_outOfRange); }
talvo_uint64 TDWExactNumericType::GetUInt64(bool& out_outOfRange) const { return GetUnsignedInteger<talvo_uint64>(out_outOfRange); }

talvo_uint32 TDWExactNumericType::GetUInt32() const
{
    bool outOfRange = false;
    // Uses the flag-reporting overload and turns its flag into an exception, so a returned 0
    // always means a value that converts to 0.
    const talvo_uint32 value = GetUInt32(outOfRange);
    if (outOfRange)
    {
        ExactNumericErrors::Throw(QV_ERR_TDW_NUMERIC_RANGE, *this, "uint32");
    }
    return value;
}

talvo_uint64 TDWExactNumericType::GetUInt64() const
{
    bool outOfRange = false;
    const talvo_uint64 value = GetUInt64(outOfRange);
    if (outOfRange)
    {
        ExactNumericErrors::Throw(QV_ERR_TDW_NUMERIC_RANGE, *this, "uint64");
    }
    return value;
}

// Assembles the bits of an IEEE 754 single from a 24-bit significand and a binary exponent. For
// 1.0 the biased exponent is 0 + 127 and the masked significand is 0, which gives 0x3F800000.
float TDWExactNumericType::GetSingle(bool& out_outOfRange) const
{
    out_outOfRange = false;
    talvo_int16 binaryExponent = 0;
    const talvo_uint32 significand = m_magnitude.GetTop24Bits(m_exponent, binaryExponent);
    const int biased = binaryExponent + 127;
    // A biased exponent of 255 is reserved for infinity and NaN, so 254 is the largest allowed. A
    // nonzero value whose significand came out as 0 is too small and is reported rather than
    // returned as zero.
    if ((biased < 0) || (biased > 254) || ((0 == significand) && !IsZero()))
    {
        out_outOfRange = true;
        return 0.0f;
    }
    // Below the normal range the significand is the whole field; one rounded up to 2^23
    // becomes the smallest normal value by carrying into the exponent field.
    talvo_uint32 bits = (0 == biased) ? significand
                                      : ((static_cast<talvo_uint32>(biased) << 23) | (significand & 0x007FFFFFU));
    // A zero can carry a negative sign here, so the zero test keeps the result from becoming -0.0.
    if ((m_sign < 0) && !IsZero())
    {
        bits |= 0x80000000U;
    }
    float value;
    // Copying the bytes reinterprets the bits without breaking the aliasing rules, as a pointer
    // cast would.
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

double TDWExactNumericType::GetDouble(bool& out_outOfRange) const
{
    out_outOfRange = false;
    // Beyond the digits themselves, the buffer has 32 characters for what scientific notation
    // adds, such as the point and the exponent.
    char text[MAX_DIGITS + 32];
    const talvo_size_t length = ToCharArrayInScientific(text);
    const double value = NumberConverter::Float_only_Impl<double>::ConvertStringToFloatingPoint(text, length, true);
    // Infinity is the one result treated as out of range here.
    if (std::isinf(value))
    {
        out_outOfRange = true;
        return 0.0;
    }
    return value;
}

double TDWExactNumericType::GetDouble() const
{
    bool outOfRange = false;
    const double value = GetDouble(outOfRange);
    if (outOfRange)
    {
        ExactNumericErrors::Throw(QV_ERR_TDW_NUMERIC_RANGE, *this, "double");
    }
    return value;
}

// Rescales a copy to the requested scale, checks the precision and then fills the ODBC structure.
// For 123.45 with precision 4 and scale 1, the copy becomes 123.4, out_truncated is set and 4
// digits fit; with precision 3, out_overflow is set as well.
void TDWExactNumericType::ToSqlNumericStruct(
    SQL_NUMERIC_STRUCT& out_numeric,
    short in_precision,
    short in_scale,
    bool& out_overflow,
    bool& out_truncated) const
{
    // The structure keeps precision and scale in single bytes, so both are clamped first; the
    // casts further down then cannot change them.
    const short precision = (in_precision < 0) ? 0 : ((in_precision > 127) ? 127 : in_precision);
    const short scale = (in_scale < -128) ? -128 : ((in_scale > 127) ? 127 : in_scale);
    out_overflow = false;
    out_truncated = false;

    TDWExactNumericType value(*this);
    if (value.GetScale() != scale)
    {
        bool failed = false;
        out_truncated = value.SetScale(scale, failed);
        if (failed)
        {
            out_overflow = true;
            return;
        }
    }
    // Must follow the rescaling, as the digit count depends on the final scale. On this exit
    // out_numeric has not been written at all.
    if (static_cast<talvo_uint32>(precision) < value.GetPrecision())
    {
        out_overflow = true;
        return;
    }
    talvo_uint8 digits = 0;
    value.m_magnitude.GetAsSqlStructArr(out_numeric.val, digits, out_overflow);
    if (!out_overflow)
    {
        // ODBC encodes the sign as 1 for positive and 0 for negative. The precision stored is the
        // requested one, not the digit count returned by the conversion.
        out_numeric.sign = value.IsPositive() ? 1 : 0;
        out_numeric.scale = static_cast<SQLSCHAR>(scale);
        out_numeric.precision = static_cast<SQLCHAR>(precision);
    }
}
}
}
