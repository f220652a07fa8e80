/*
 * Implements an interval made of one unsigned magnitude and a sign flag, with parsing, sort keys,
 * hashing, comparison and arithmetic. Parsing and the sort key format come from the shared
 * interval routines, while the arithmetic is done here directly on the magnitude, with the sign
 * handled apart. Magnitudes up to MAX_LEADING are valid, but some paths can store a larger one, so
 * methods that need a valid value test for it first. On an invalid value the products throw an
 * overflow error, whereas the quotients return it unchanged once the divisor is known not to be
 * zero.
 */
#include "Support/TypedDataWrapper/TDWSingleFieldInterval.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"
#include "Support/TypedDataWrapper/MurmurHashUtility.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "Support/TypedDataWrapper/TDWIntervalSupport.h"
#include "Support/TypedDataWrapper/TDWValueErrors.h"

#include <climits>
#include <cmath>

namespace Talvo
{
namespace Support
{
namespace
{
// One whole field of unit size 1, so the total in the smallest unit is the field itself; there is
// no separator and no fraction.
const IntervalImpl::Layout LAYOUT = {1, {1}, {}, false, QV_ERR_INVALID_SINGLE_FIELD_INTERVAL_VALUE};
}

// The sign is dropped for a zero, because operator== compares the flag too and would otherwise
// tell a constructed -0 from 0.
TDWSingleFieldInterval::TDWSingleFieldInterval(talvo_uint32 in_value, bool in_isNegative)
    : m_value(in_value), m_isNegative(in_isNegative && (0 != in_value))
{
    if (!IsValid())
    {
        TDWErrors::ThrowError(LAYOUT.invalidError, FormatForError());
    }
}

TDWSingleFieldInterval::TDWSingleFieldInterval(const talvo_wstring& in_value,
                                               unsigned int in_leadingFieldPrecision,
                                               bool in_throwOnError)
    : m_value(0), m_isNegative(false)
{
    const std::string text = in_value.GetAsAnsiString(ENC_UTF8);
    Set(text.c_str(), text.size(), in_leadingFieldPrecision, in_throwOnError);
}

// With in_validate clear, an out-of-range magnitude is taken over as decoded, so a key written
// from an invalid value can still be read back.
TDWSingleFieldInterval::TDWSingleFieldInterval(const unsigned char* in_sortkeyBuffer,
                                               size_t in_length, bool in_validate)
{
    TALVO_ASSERT(in_sortkeyBuffer);
    TALVO_ASSERT(in_length == SORTKEY_LENGTH);
    m_isNegative = IntervalImpl::ReadSortKey(in_sortkeyBuffer, 1, &m_value);
    if (in_validate && !IsValid())
    {
        TDWErrors::ThrowError(LAYOUT.invalidError, FormatForError());
    }
}

void TDWSingleFieldInterval::Set(const char* in_value, size_t in_length,
                                 unsigned int in_leadingFieldPrecision, bool in_throwOnError)
{
    m_isNegative = false;
    IntervalImpl::Parts parts;
    const IntervalImpl::ParseStatus status =
        IntervalImpl::Parse(LAYOUT, in_value, in_length, in_leadingFieldPrecision, 0,
                            IntervalImpl::FractionMode::SCALED, parts);
    // Parse sets the sign even when it fails, so it can be copied before the status is looked at.
    // The whole field is read only after a successful parse.
    m_isNegative = parts.isNegative;
    if (IntervalImpl::ParseStatus::OK != status)
    {
        if (in_throwOnError)
        {
            IntervalImpl::ThrowParseError(LAYOUT, status,
                                          IntervalImpl::TextAfterSign(in_value, in_length),
                                          in_leadingFieldPrecision, 0);
        }
        // The marker lies above MAX_LEADING, so it can never be mistaken for a valid magnitude.
        m_value = IntervalImpl::INVALID_FIELD;
        return;
    }
    m_value = static_cast<talvo_uint32>(parts.whole[0]);
    // Parse makes no range check, so it is made here. With in_throwOnError clear, an out-of-range
    // magnitude stays stored and the caller has to ask IsValid().
    if (in_throwOnError && !IsValid())
    {
        TDWErrors::ThrowError(LAYOUT.invalidError, FormatForError());
    }
    if (0 == m_value)
    {
        m_isNegative = false;
    }
}

size_t TDWSingleFieldInterval::GetSortKey(unsigned char* io_buffer, size_t in_length) const
{
    TALVO_ASSERT(in_length >= SORTKEY_LENGTH);
    TALVO_ASSERT(io_buffer);
    // Keys compare bytewise in value order because negative fields are inverted: 5 is written as
    // 01 00 00 00 05, -5 as 00 FF FF FF FA and -3 as 00 FF FF FF FC.
    IntervalImpl::WriteSortKey(&m_value, 1, m_isNegative, io_buffer);
    return SORTKEY_LENGTH;
}

talvo_uint64 TDWSingleFieldInterval::Hash(const void* in_data, unsigned int in_seed)
{
    // Hashes the bytes as they lie in memory at in_data, not the encoding GetSortKey writes, so
    // hashes of the two must not be mixed.
    return MurmurHashUtility::Hash(static_cast<const unsigned char*>(in_data), SORTKEY_LENGTH,
                                   in_seed);
}

bool TDWSingleFieldInterval::Validate(talvo_uint32 in_value)
{
    return in_value <= IntervalImpl::MAX_LEADING;
}

std::string TDWSingleFieldInterval::ToString() const
{
    if (!IsValid())
    {
        TDWErrors::ThrowInvalidOperation("ToString", __FILE__, __LINE__);
    }
    // Going through a signed integer loses the sign of a zero, so a zero negated in place prints
    // as "0".
    return NumberConverter::ConvertInt64ToString(GetSigned());
}

// Works from the raw members without a validity test, since it has to describe the very values
// ToString refuses.
std::string TDWSingleFieldInterval::FormatForError() const
{
    return (m_isNegative ? "-" : "") + NumberConverter::ConvertUInt32ToString(m_value);
}

bool TDWSingleFieldInterval::operator==(const TDWSingleFieldInterval& in_other) const
{
    return (m_value == in_other.m_value) && (m_isNegative == in_other.m_isNegative);
}

bool TDWSingleFieldInterval::operator<(const TDWSingleFieldInterval& in_other) const
{
    return IntervalImpl::Compare(&m_value, m_isNegative, &in_other.m_value, in_other.m_isNegative,
                                 1) < 0;
}

TDWSingleFieldInterval& TDWSingleFieldInterval::operator-()
{
    m_isNegative = !m_isNegative;
    return *this;
}

TDWSingleFieldInterval TDWSingleFieldInterval::operator+(
    const TDWSingleFieldInterval& in_other) const
{
    const long long sum = GetSigned() + in_other.GetSigned();
    // The limit is tested on 64 bits before the value is narrowed. Cut to 32 bits first, a sum of
    // 4,294,967,296 would turn into 0 and pass.
    const talvo_uint64 magnitude = (sum < 0) ? -sum : sum;
    if (magnitude > IntervalImpl::MAX_LEADING)
    {
        TDWErrors::ThrowError(LAYOUT.invalidError, NumberConverter::ConvertInt64ToString(sum));
    }
    return TDWSingleFieldInterval(static_cast<talvo_uint32>(magnitude), sum < 0);
}

TDWSingleFieldInterval TDWSingleFieldInterval::operator-(
    const TDWSingleFieldInterval& in_other) const
{
    TDWSingleFieldInterval negated(in_other);
    negated.m_isNegative = !negated.m_isNegative;
    return *this + negated;
}

TDWSingleFieldInterval& TDWSingleFieldInterval::operator+=(const TDWSingleFieldInterval& in_other)
{
    // Unlike operator+, this stores the sum without a range test: 999,999,999 plus 1 is kept as
    // 1,000,000,000, which ToString then refuses.
    const long long sum = GetSigned() + in_other.GetSigned();
    m_value = static_cast<talvo_uint32>((sum < 0) ? -sum : sum);
    m_isNegative = (sum < 0);
    return *this;
}

TDWSingleFieldInterval TDWSingleFieldInterval::operator*(const TDWExactNumericType& in_factor) const
{
    TDWExactNumericType product =
        in_factor * TDWExactNumericType(static_cast<unsigned int>(m_value));
    TDWSingleFieldInterval result(*this);
    if (!product.IsPositive())
    {
        result.m_isNegative = !result.m_isNegative;
        -product;
    }
    const talvo_uint32 magnitude = product.GetUInt32();
    if (!IsValid() || (magnitude > IntervalImpl::MAX_LEADING))
    {
        IntervalImpl::ThrowOverflow("*");
    }
    result.m_value = magnitude;
    return result;
}

TDWSingleFieldInterval TDWSingleFieldInterval::operator/(
    const TDWExactNumericType& in_divisor) const
{
    if (in_divisor.IsZero())
    {
        IntervalImpl::ThrowDivisionByZero(
            "TDWSingleFieldInterval::operator/(const TDWExactNumericType&)");
    }
    if (!IsValid())
    {
        return *this;
    }
    TDWExactNumericType quotient =
        TDWExactNumericType(static_cast<unsigned int>(m_value)) / in_divisor;
    TDWSingleFieldInterval result(*this);
    if (!quotient.IsPositive())
    {
        result.m_isNegative = !result.m_isNegative;
        -quotient;
    }
    // A divisor below one can push the quotient past the limit.
    if (quotient >= TDWExactNumericType(static_cast<unsigned int>(IntervalImpl::MAX_LEADING + 1)))
    {
        // Reached from 1,000,000,000 upwards. A quotient of 999,999,999.5 is let through, as its
        // whole part is still within the limit.
        IntervalImpl::ThrowOverflow("/");
    }
    result.m_value = quotient.GetUInt32();
    return result;
}

TDWSingleFieldInterval TDWSingleFieldInterval::Multiply(long long in_factor) const
{
    // LLONG_MIN has no positive counterpart, so negating it further down would overflow. Its
    // magnitude exceeds the limit for every value but zero, which is answered here.
    if (LLONG_MIN == in_factor)
    {
        if (0 == m_value)
        {
            return TDWSingleFieldInterval(0, false);
        }
        IntervalImpl::ThrowOverflow("*");
    }
    TDWSingleFieldInterval operand(*this);
    if (in_factor < 0)
    {
        operand.m_isNegative = !operand.m_isNegative;
    }
    return operand.Multiply(
        static_cast<unsigned long long>(in_factor < 0 ? -in_factor : in_factor));
}

TDWSingleFieldInterval TDWSingleFieldInterval::Multiply(unsigned long long in_factor) const
{
    TDWSingleFieldInterval result(*this);
    // Zero times any factor is zero; no limit applies to the factor itself.
    if (0 == m_value)
    {
        return result;
    }
    // Dividing the limit avoids a product that could wrap. For 7 the largest factor is
    // 142,857,142, giving 999,999,994; one more would give 1,000,000,001. The zero test above also
    // keeps this division from dividing by zero.
    if (!IsValid() || ((IntervalImpl::MAX_LEADING / m_value) < in_factor))
    {
        IntervalImpl::ThrowOverflow("*");
    }
    result.m_value = static_cast<talvo_uint32>(m_value * in_factor);
    return result;
}

TDWSingleFieldInterval TDWSingleFieldInterval::Multiply(double in_factor) const
{
    if (!IsValid())
    {
        IntervalImpl::ThrowOverflow("*");
    }
    const double product = static_cast<double>(m_value) * in_factor;
    const double magnitude = std::fabs(product);
    // NaN fails the comparison as well.
    if (!(magnitude <= static_cast<double>(IntervalImpl::MAX_LEADING)))
    {
        IntervalImpl::ThrowOverflow("*");
    }
    TDWSingleFieldInterval result(*this);
    // The cast drops the fraction, so 10 times -0.25 becomes 2 with the sign flipped. It has to
    // follow the limit test, because converting a double outside the 32-bit range is undefined.
    result.m_value = static_cast<talvo_uint32>(magnitude);
    if (product < 0)
    {
        result.m_isNegative = !result.m_isNegative;
    }
    return result;
}

TDWSingleFieldInterval TDWSingleFieldInterval::Divide(long long in_divisor) const
{
    if (0 == in_divisor)
    {
        IntervalImpl::ThrowDivisionByZero("TDWSingleFieldInterval::Divide(talvo_int64)");
    }
    if (!IsValid())
    {
        return *this;
    }
    // LLONG_MAX stands in for the magnitude of LLONG_MIN, which a long long cannot hold. The
    // quotient is 0 with either, as m_value has only 32 bits.
    const unsigned long long magnitude =
        (LLONG_MIN == in_divisor)
            ? LLONG_MAX
            : static_cast<unsigned long long>(in_divisor < 0 ? -in_divisor : in_divisor);
    TDWSingleFieldInterval result(*this);
    result.m_value = (m_value < magnitude) ? 0 : static_cast<talvo_uint32>(m_value / magnitude);
    if (in_divisor < 0)
    {
        result.m_isNegative = !result.m_isNegative;
    }
    return result;
}

TDWSingleFieldInterval TDWSingleFieldInterval::Divide(unsigned long long in_divisor) const
{
    if (0 == in_divisor)
    {
        IntervalImpl::ThrowDivisionByZero("TDWSingleFieldInterval::Divide(talvo_uint64)");
    }
    if (!IsValid())
    {
        return *this;
    }
    TDWSingleFieldInterval result(*this);
    result.m_value = (m_value < in_divisor) ? 0 : static_cast<talvo_uint32>(m_value / in_divisor);
    return result;
}

TDWSingleFieldInterval TDWSingleFieldInterval::Divide(double in_divisor) const
{
    // This also catches -0.0, which compares equal to 0. A NaN divisor passes here and is stopped
    // by the limit test on the quotient.
    if (0 == in_divisor)
    {
        IntervalImpl::ThrowDivisionByZero("TDWSingleFieldInterval::Divide(talvo_double64)");
    }
    if (!IsValid())
    {
        return *this;
    }
    const double quotient = static_cast<double>(m_value) / in_divisor;
    const double magnitude = std::fabs(quotient);
    // A divisor below one can push the quotient past the limit; NaN fails the test as well.
    if (!(magnitude <= static_cast<double>(IntervalImpl::MAX_LEADING)))
    {
        IntervalImpl::ThrowOverflow("/");
    }
    TDWSingleFieldInterval result(*this);
    result.m_value = static_cast<talvo_uint32>(magnitude);
    // m_value carries no sign, so a negative quotient comes from the divisor alone and flips the
    // stored flag: -7 divided by -2.0 gives 3.
    if (quotient < 0)
    {
        result.m_isNegative = !result.m_isNegative;
    }
    return result;
}
}  // namespace Support
}  // namespace Talvo
