#include "Support/TypedDataWrapper/TDWDaySecondInterval.h"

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
    4, {86400, 3600, 60, 1}, {' ', ':', ':'}, true, QV_ERR_INVALID_DAYSECOND_INTERVAL_VALUE};
}

TDWDaySecondInterval::TDWDaySecondInterval(talvo_uint32 in_day, talvo_uint32 in_hour,
                                           talvo_uint32 in_minute, talvo_uint32 in_second,
                                           talvo_uint32 in_fraction, bool in_isNegative)
    : m_day(in_day),
      m_hour(in_hour),
      m_minute(in_minute),
      m_second(in_second),
      m_fraction(in_fraction),
      m_isNegative(in_isNegative)
{
    IntervalImpl::Parts parts = ToParts();
    IntervalImpl::CheckFieldsAndNormalize(LAYOUT, parts);
    m_isNegative = parts.isNegative;
}

TDWDaySecondInterval::TDWDaySecondInterval(const talvo_wstring& in_value,
                                           unsigned int in_leadingPrecision,
                                           unsigned int in_fractionalPrecision,
                                           bool in_throwOnError)
    : m_day(0), m_hour(0), m_minute(0), m_second(0), m_fraction(0), m_isNegative(false)
{
    const std::string text = in_value.GetAsAnsiString(ENC_UTF8);
    Set(text.c_str(), text.size(), in_leadingPrecision, in_fractionalPrecision, in_throwOnError);
}

TDWDaySecondInterval::TDWDaySecondInterval(const unsigned char* in_sortkeyBuffer, size_t in_length,
                                           bool)
{
    TALVO_ASSERT(in_sortkeyBuffer);
    TALVO_ASSERT(in_length == SORTKEY_LENGTH);
    talvo_uint32 fields[5];
    m_isNegative = IntervalImpl::ReadSortKey(in_sortkeyBuffer, 5, fields);
    m_day = fields[0];
    m_hour = fields[1];
    m_minute = fields[2];
    m_second = fields[3];
    m_fraction = fields[4];
    if (!IsValid())
    {
        TDWErrors::ThrowError(LAYOUT.invalidError, IntervalImpl::FormatForError(LAYOUT, ToParts()));
    }
}

void TDWDaySecondInterval::Set(const char* in_value, size_t in_length,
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

void TDWDaySecondInterval::Set(const char* in_value, size_t in_length, bool in_throwOnError)
{
    m_isNegative = false;
    IntervalImpl::Parts parts;
    const IntervalImpl::ParseStatus status = IntervalImpl::Parse(
        LAYOUT, in_value, in_length, 0, 0, IntervalImpl::FractionMode::NANOSECONDS, parts);
    if ((IntervalImpl::ParseStatus::OK != status) ||
        (in_throwOnError && !IntervalImpl::IsInRange(LAYOUT, parts)))
    {
        if (in_throwOnError)
        {
            TDWErrors::ThrowError(LAYOUT.invalidError,
                                  IntervalImpl::TextAfterSign(in_value, in_length));
        }
        MarkInvalid(parts.isNegative);
        return;
    }
    if (IntervalImpl::IsZero(LAYOUT, parts))
    {
        parts.isNegative = false;
    }
    FromParts(parts);
}

size_t TDWDaySecondInterval::GetSortKey(unsigned char* io_buffer, size_t in_length) const
{
    TALVO_ASSERT(in_length >= SORTKEY_LENGTH);
    TALVO_ASSERT(io_buffer);
    const talvo_uint32 fields[5] = {m_day, m_hour, m_minute, m_second, m_fraction};
    IntervalImpl::WriteSortKey(fields, 5, m_isNegative, io_buffer);
    return SORTKEY_LENGTH;
}

talvo_uint64 TDWDaySecondInterval::Hash(const void* in_data, unsigned int in_seed)
{
    return MurmurHashUtility::Hash(static_cast<const unsigned char*>(in_data), SORTKEY_LENGTH,
                                   in_seed);
}

bool TDWDaySecondInterval::IsValid() const
{
    return IntervalImpl::IsInRange(LAYOUT, ToParts());
}

bool TDWDaySecondInterval::Validate(talvo_uint32 in_day, talvo_uint32 in_hour,
                                    talvo_uint32 in_minute, talvo_uint32 in_second,
                                    talvo_uint32 in_fraction)
{
    IntervalImpl::Parts parts = IntervalImpl::Parts();
    parts.whole[0] = in_day;
    parts.whole[1] = in_hour;
    parts.whole[2] = in_minute;
    parts.whole[3] = in_second;
    return IntervalImpl::IsInRange(LAYOUT, parts) && (in_fraction < 1000000000u);
}

std::string TDWDaySecondInterval::ToString(unsigned short in_fractionalPrecision,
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

bool TDWDaySecondInterval::operator==(const TDWDaySecondInterval& in_other) const
{
    const talvo_uint32 left[5] = {m_day, m_hour, m_minute, m_second, m_fraction};
    const talvo_uint32 right[5] = {in_other.m_day, in_other.m_hour, in_other.m_minute,
                                   in_other.m_second, in_other.m_fraction};
    return (m_isNegative == in_other.m_isNegative) &&
           (0 == IntervalImpl::Compare(left, m_isNegative, right, in_other.m_isNegative, 5));
}

bool TDWDaySecondInterval::operator<(const TDWDaySecondInterval& in_other) const
{
    const talvo_uint32 left[5] = {m_day, m_hour, m_minute, m_second, m_fraction};
    const talvo_uint32 right[5] = {in_other.m_day, in_other.m_hour, in_other.m_minute,
                                   in_other.m_second, in_other.m_fraction};
    return IntervalImpl::Compare(left, m_isNegative, right, in_other.m_isNegative, 5) < 0;
}

TDWDaySecondInterval& TDWDaySecondInterval::operator-()
{
    m_isNegative = !m_isNegative;
    return *this;
}

TDWDaySecondInterval TDWDaySecondInterval::Add(const TDWDaySecondInterval& in_other,
                                               short in_precision) const
{
    IntervalImpl::Parts parts =
        IntervalImpl::AddWithFraction(LAYOUT, ToParts(), in_other.ToParts(), in_precision);
    IntervalImpl::CheckFieldsAndNormalize(LAYOUT, parts);
    TDWDaySecondInterval result(*this);
    result.FromParts(parts);
    return result;
}

TDWDaySecondInterval TDWDaySecondInterval::Subtract(const TDWDaySecondInterval& in_other,
                                                    short in_precision) const
{
    TDWDaySecondInterval negated(in_other);
    negated.m_isNegative = !negated.m_isNegative;
    return Add(negated, in_precision);
}

TDWDaySecondInterval TDWDaySecondInterval::Multiply(const TDWExactNumericType& in_factor,
                                                    short in_precision) const
{
    TDWDaySecondInterval result(*this);
    result.FromParts(
        IntervalImpl::MultiplyWithFractionExact(LAYOUT, ToParts(), in_factor, in_precision, false));
    return result;
}

TDWDaySecondInterval TDWDaySecondInterval::Divide(const TDWExactNumericType& in_divisor,
                                                  short in_precision) const
{
    TALVO_ASSERT(IsValid());
    if (in_divisor.IsZero())
    {
        IntervalImpl::ThrowDivisionByZero(
            "TDWDaySecondInterval::Divide(const TDWExactNumericType&)");
    }
    TDWDaySecondInterval result(*this);
    result.FromParts(
        IntervalImpl::DivideWithFractionExact(LAYOUT, ToParts(), in_divisor, in_precision, false));
    return result;
}

TDWDaySecondInterval TDWDaySecondInterval::DoMultiply(unsigned long long in_factor,
                                                      short in_precision) const
{
    if (!IsValid())
    {
        IntervalImpl::ThrowOverflow("*");
    }
    TDWDaySecondInterval result(*this);
    result.FromParts(
        IntervalImpl::MultiplyWithFraction(LAYOUT, ToParts(), in_factor, in_precision));
    return result;
}

TDWDaySecondInterval TDWDaySecondInterval::DoDivide(long long in_divisor, short in_precision) const
{
    TALVO_ASSERT(IsValid());
    if (0 == in_divisor)
    {
        IntervalImpl::ThrowDivisionByZero("TDWDaySecondInterval::DoDivide(talvo_int64)");
    }
    TDWDaySecondInterval result(*this);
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

TDWDaySecondInterval TDWDaySecondInterval::DoDivide(unsigned long long in_divisor,
                                                    short in_precision) const
{
    TALVO_ASSERT(IsValid());
    if (0 == in_divisor)
    {
        IntervalImpl::ThrowDivisionByZero("TDWDaySecondInterval::DoDivide(talvo_uint64)");
    }
    TDWDaySecondInterval result(*this);
    result.FromParts(IntervalImpl::DivideWithFraction(LAYOUT, ToParts(), in_divisor, in_precision));
    return result;
}

TDWDaySecondInterval TDWDaySecondInterval::DoDivide(double in_divisor, short in_precision) const
{
    TALVO_ASSERT(IsValid());
    if (0 == in_divisor)
    {
        IntervalImpl::ThrowDivisionByZero("TDWDaySecondInterval::DoDivide(talvo_double64)");
    }
    TDWDaySecondInterval result(*this);
    result.FromParts(
        IntervalImpl::DivideWithFractionDouble(LAYOUT, ToParts(), in_divisor, in_precision));
    return result;
}

IntervalImpl::Parts TDWDaySecondInterval::ToParts() const
{
    IntervalImpl::Parts parts = IntervalImpl::Parts();
    parts.whole[0] = m_day;
    parts.whole[1] = m_hour;
    parts.whole[2] = m_minute;
    parts.whole[3] = m_second;
    parts.fraction = m_fraction;
    parts.isNegative = m_isNegative;
    return parts;
}

void TDWDaySecondInterval::FromParts(const IntervalImpl::Parts& in_parts)
{
    m_day = static_cast<talvo_uint32>(in_parts.whole[0]);
    m_hour = static_cast<talvo_uint32>(in_parts.whole[1]);
    m_minute = static_cast<talvo_uint32>(in_parts.whole[2]);
    m_second = static_cast<talvo_uint32>(in_parts.whole[3]);
    m_fraction = static_cast<talvo_uint32>(in_parts.fraction);
    m_isNegative = in_parts.isNegative;
}

void TDWDaySecondInterval::MarkInvalid(bool in_isNegative)
{
    m_day = IntervalImpl::INVALID_FIELD;
    m_hour = IntervalImpl::INVALID_FIELD;
    m_minute = IntervalImpl::INVALID_FIELD;
    m_second = IntervalImpl::INVALID_FIELD;
    m_fraction = IntervalImpl::INVALID_FIELD;
    m_isNegative = in_isNegative;
}
}  // namespace Support
}  // namespace Talvo
