#include "Support/TypedDataWrapper/TDWHourSecondInterval.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"
#include "Support/TypedDataWrapper/MurmurHashUtility.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "Support/TypedDataWrapper/TDWIntervalSupport.h"
#include "Support/TypedDataWrapper/TDWValueErrors.h"

namespace Talvo
{
namespace Support
{
namespace
{
const IntervalImpl::Layout LAYOUT = {
    3, {3600, 60, 1}, {':', ':'}, true, QV_ERR_INVALID_HOURSECOND_INTERVAL_VALUE};
}

TDWHourSecondInterval::TDWHourSecondInterval(talvo_uint32 in_hour, talvo_uint32 in_minute,
                                             talvo_uint32 in_second, talvo_uint32 in_fraction,
                                             bool in_isNegative)
    : m_hour(in_hour),
      m_minute(in_minute),
      m_second(in_second),
      m_fraction(in_fraction),
      m_isNegative(in_isNegative)
{
    IntervalImpl::Parts parts = ToParts();
    IntervalImpl::CheckFieldsAndNormalize(LAYOUT, parts);
    m_isNegative = parts.isNegative;
}

TDWHourSecondInterval::TDWHourSecondInterval(const talvo_wstring& in_value,
                                             unsigned int in_leadingPrecision,
                                             unsigned int in_fractionalPrecision,
                                             bool in_throwOnError)
    : m_hour(0), m_minute(0), m_second(0), m_fraction(0), m_isNegative(false)
{
    const std::string text = in_value.GetAsAnsiString(ENC_UTF8);
    Set(text.c_str(), text.size(), in_leadingPrecision, in_fractionalPrecision, in_throwOnError);
}

TDWHourSecondInterval::TDWHourSecondInterval(const unsigned char* in_sortkeyBuffer,
                                             size_t in_length, bool)
{
    TALVO_ASSERT(in_sortkeyBuffer);
    TALVO_ASSERT(in_length == SORTKEY_LENGTH);
    talvo_uint32 fields[4];
    m_isNegative = IntervalImpl::ReadSortKey(in_sortkeyBuffer, 4, fields);
    m_hour = fields[0];
    m_minute = fields[1];
    m_second = fields[2];
    m_fraction = fields[3];
    if (!IsValid())
    {
        TDWErrors::ThrowError(LAYOUT.invalidError, IntervalImpl::FormatForError(LAYOUT, ToParts()));
    }
}

void TDWHourSecondInterval::Set(const char* in_value, size_t in_length,
                                unsigned int in_leadingPrecision,
                                unsigned int in_fractionalPrecision, bool in_throwOnError)
{
    m_isNegative = false;
    IntervalImpl::Parts parts;
    const IntervalImpl::ParseStatus status =
        IntervalImpl::Parse(LAYOUT, in_value, in_length, in_leadingPrecision,
                            in_fractionalPrecision, IntervalImpl::FractionMode::SCALED, parts);
    if (IntervalImpl::ParseStatus::OK != status)
    {
        if (in_throwOnError)
        {
            IntervalImpl::ThrowParseError(LAYOUT, status,
                                          IntervalImpl::TextAfterSign(in_value, in_length),
                                          in_leadingPrecision, in_fractionalPrecision);
        }
        MarkInvalid(parts.isNegative);
        return;
    }
    if (in_throwOnError && !IntervalImpl::IsInRange(LAYOUT, parts))
    {
        TDWErrors::ThrowError(LAYOUT.invalidError,
                              IntervalImpl::TextAfterSign(in_value, in_length));
    }
    if (IntervalImpl::IsZero(LAYOUT, parts))
    {
        parts.isNegative = false;
    }
    FromParts(parts);
}

size_t TDWHourSecondInterval::GetSortKey(unsigned char* io_buffer, size_t in_length) const
{
    TALVO_ASSERT(in_length >= SORTKEY_LENGTH);
    TALVO_ASSERT(io_buffer);
    const talvo_uint32 fields[4] = {m_hour, m_minute, m_second, m_fraction};
    IntervalImpl::WriteSortKey(fields, 4, m_isNegative, io_buffer);
    return SORTKEY_LENGTH;
}

talvo_uint64 TDWHourSecondInterval::Hash(const void* in_data, unsigned int in_seed)
{
    return MurmurHashUtility::Hash(static_cast<const unsigned char*>(in_data), SORTKEY_LENGTH,
                                   in_seed);
}

bool TDWHourSecondInterval::IsValid() const
{
    return IntervalImpl::IsInRange(LAYOUT, ToParts());
}

bool TDWHourSecondInterval::Validate(talvo_uint32 in_hour, talvo_uint32 in_minute,
                                     talvo_uint32 in_second, talvo_uint32 in_fraction)
{
    IntervalImpl::Parts parts = IntervalImpl::Parts();
    parts.whole[0] = in_hour;
    parts.whole[1] = in_minute;
    parts.whole[2] = in_second;
    return IntervalImpl::IsInRange(LAYOUT, parts) && (in_fraction < 1000000000u);
}

std::string TDWHourSecondInterval::ToString(unsigned short in_fractionalPrecision,
                                            bool in_showZeroFraction) const
{
    if (!IsValid())
    {
        TDWErrors::ThrowInvalidOperation("ToString", __FILE__, __LINE__);
    }
    if ((0 != m_fraction) && (IntervalImpl::DigitCount(m_fraction) > in_fractionalPrecision))
    {
        TDWErrors::ThrowInvalidArgument(__FILE__, __LINE__);
    }
    const IntervalImpl::Parts parts = ToParts();
    if ((0 != in_fractionalPrecision) && ((0 != m_fraction) || in_showZeroFraction))
    {
        return IntervalImpl::Format(LAYOUT, parts, in_fractionalPrecision);
    }
    return IntervalImpl::Format(LAYOUT, parts, 0);
}

bool TDWHourSecondInterval::operator==(const TDWHourSecondInterval& in_other) const
{
    const talvo_uint32 left[4] = {m_hour, m_minute, m_second, m_fraction};
    const talvo_uint32 right[4] = {in_other.m_hour, in_other.m_minute, in_other.m_second,
                                   in_other.m_fraction};
    return (m_isNegative == in_other.m_isNegative) &&
           (0 == IntervalImpl::Compare(left, m_isNegative, right, in_other.m_isNegative, 4));
}

bool TDWHourSecondInterval::operator<(const TDWHourSecondInterval& in_other) const
{
    const talvo_uint32 left[4] = {m_hour, m_minute, m_second, m_fraction};
    const talvo_uint32 right[4] = {in_other.m_hour, in_other.m_minute, in_other.m_second,
                                   in_other.m_fraction};
    return IntervalImpl::Compare(left, m_isNegative, right, in_other.m_isNegative, 4) < 0;
}

TDWHourSecondInterval& TDWHourSecondInterval::operator-()
{
    m_isNegative = !m_isNegative;
    return *this;
}

TDWHourSecondInterval TDWHourSecondInterval::Add(const TDWHourSecondInterval& in_other,
                                                 short in_precision) const
{
    IntervalImpl::Parts parts =
        IntervalImpl::AddWithFraction(LAYOUT, ToParts(), in_other.ToParts(), in_precision);
    IntervalImpl::CheckFieldsAndNormalize(LAYOUT, parts);
    TDWHourSecondInterval result(*this);
    result.FromParts(parts);
    return result;
}

TDWHourSecondInterval TDWHourSecondInterval::Subtract(const TDWHourSecondInterval& in_other,
                                                      short in_precision) const
{
    TDWHourSecondInterval negated(in_other);
    negated.m_isNegative = !negated.m_isNegative;
    return Add(negated, in_precision);
}

TDWHourSecondInterval TDWHourSecondInterval::Multiply(const TDWExactNumericType& in_factor,
                                                      short in_precision) const
{
    TDWHourSecondInterval result(*this);
    result.FromParts(
        IntervalImpl::MultiplyWithFractionExact(LAYOUT, ToParts(), in_factor, in_precision, false));
    return result;
}

TDWHourSecondInterval TDWHourSecondInterval::Divide(const TDWExactNumericType& in_divisor,
                                                    short in_precision) const
{
    TALVO_ASSERT(IsValid());
    if (in_divisor.IsZero())
    {
        IntervalImpl::ThrowDivisionByZero(
            "TDWHourSecondInterval::Divide(const TDWExactNumericType&)");
    }
    TDWHourSecondInterval result(*this);
    result.FromParts(
        IntervalImpl::DivideWithFractionExact(LAYOUT, ToParts(), in_divisor, in_precision, false));
    return result;
}

TDWHourSecondInterval TDWHourSecondInterval::DoMultiply(unsigned long long in_factor,
                                                        short in_precision) const
{
    if (!IsValid())
    {
        IntervalImpl::ThrowOverflow("*");
    }
    TDWHourSecondInterval result(*this);
    result.FromParts(
        IntervalImpl::MultiplyWithFraction(LAYOUT, ToParts(), in_factor, in_precision));
    return result;
}

TDWHourSecondInterval TDWHourSecondInterval::DoDivide(long long in_divisor,
                                                      short in_precision) const
{
    TALVO_ASSERT(IsValid());
    if (0 == in_divisor)
    {
        IntervalImpl::ThrowDivisionByZero("TDWHourSecondInterval::DoDivide(talvo_int64)");
    }
    TDWHourSecondInterval result(*this);
    result.FromParts(IntervalImpl::DivideWithFraction(
        LAYOUT, ToParts(),
        (in_divisor < 0) ? 0 - static_cast<unsigned long long>(in_divisor)
                         : static_cast<unsigned long long>(in_divisor),
        in_precision));
    if (in_divisor < 0)
    {
        result.m_isNegative = !result.m_isNegative;
    }
    return result;
}

TDWHourSecondInterval TDWHourSecondInterval::DoDivide(unsigned long long in_divisor,
                                                      short in_precision) const
{
    TALVO_ASSERT(IsValid());
    if (0 == in_divisor)
    {
        IntervalImpl::ThrowDivisionByZero("TDWHourSecondInterval::DoDivide(talvo_uint64)");
    }
    TDWHourSecondInterval result(*this);
    result.FromParts(IntervalImpl::DivideWithFraction(LAYOUT, ToParts(), in_divisor, in_precision));
    return result;
}

TDWHourSecondInterval TDWHourSecondInterval::DoDivide(double in_divisor, short in_precision) const
{
    TALVO_ASSERT(IsValid());
    if (0 == in_divisor)
    {
        IntervalImpl::ThrowDivisionByZero("TDWHourSecondInterval::DoDivide(talvo_double64)");
    }
    TDWHourSecondInterval result(*this);
    result.FromParts(
        IntervalImpl::DivideWithFractionDouble(LAYOUT, ToParts(), in_divisor, in_precision));
    return result;
}

IntervalImpl::Parts TDWHourSecondInterval::ToParts() const
{
    IntervalImpl::Parts parts = IntervalImpl::Parts();
    parts.whole[0] = m_hour;
    parts.whole[1] = m_minute;
    parts.whole[2] = m_second;
    parts.fraction = m_fraction;
    parts.isNegative = m_isNegative;
    return parts;
}

void TDWHourSecondInterval::FromParts(const IntervalImpl::Parts& in_parts)
{
    m_hour = static_cast<talvo_uint32>(in_parts.whole[0]);
    m_minute = static_cast<talvo_uint32>(in_parts.whole[1]);
    m_second = static_cast<talvo_uint32>(in_parts.whole[2]);
    m_fraction = static_cast<talvo_uint32>(in_parts.fraction);
    m_isNegative = in_parts.isNegative;
}

void TDWHourSecondInterval::MarkInvalid(bool in_isNegative)
{
    m_hour = IntervalImpl::INVALID_FIELD;
    m_minute = IntervalImpl::INVALID_FIELD;
    m_second = IntervalImpl::INVALID_FIELD;
    m_fraction = IntervalImpl::INVALID_FIELD;
    m_isNegative = in_isNegative;
}
}  // namespace Support
}  // namespace Talvo
