#include "Support/TypedDataWrapper/TDWDayMinuteInterval.h"

#include "Support/Exceptions/AssertHelpers.h"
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
    3, {1440, 60, 1}, {' ', ':'}, false, QV_ERR_INVALID_DAYMINUTE_INTERVAL_VALUE};
}

TDWDayMinuteInterval::TDWDayMinuteInterval(talvo_uint32 in_day, talvo_uint32 in_hour,
                                           talvo_uint32 in_minute, bool in_isNegative)
    : m_day(in_day), m_hour(in_hour), m_minute(in_minute), m_isNegative(in_isNegative)
{
    IntervalImpl::Parts parts = ToParts();
    IntervalImpl::CheckFieldsAndNormalize(LAYOUT, parts);
    m_isNegative = parts.isNegative;
}

TDWDayMinuteInterval::TDWDayMinuteInterval(const talvo_wstring& in_value,
                                           unsigned int in_leadingFieldPrecision,
                                           bool in_throwOnError)
    : m_day(0), m_hour(0), m_minute(0), m_isNegative(false)
{
    const std::string text = in_value.GetAsAnsiString(ENC_UTF8);
    Set(text.c_str(), text.size(), in_leadingFieldPrecision, in_throwOnError);
}

TDWDayMinuteInterval::TDWDayMinuteInterval(const unsigned char* in_sortkeyBuffer, size_t in_length,
                                           bool)
{
    TALVO_ASSERT(in_sortkeyBuffer);
    TALVO_ASSERT(in_length == SORTKEY_LENGTH);
    talvo_uint32 fields[3];
    m_isNegative = IntervalImpl::ReadSortKey(in_sortkeyBuffer, 3, fields);
    m_day = fields[0];
    m_hour = fields[1];
    m_minute = fields[2];
    // Every caller asks for validation; a decoded key is checked regardless.
    if (!IsValid())
    {
        TDWErrors::ThrowError(LAYOUT.invalidError, IntervalImpl::FormatForError(LAYOUT, ToParts()));
    }
}

void TDWDayMinuteInterval::Set(const char* in_value, size_t in_length,
                               unsigned int in_leadingFieldPrecision, bool in_throwOnError)
{
    m_isNegative = false;
    IntervalImpl::Parts parts;
    const IntervalImpl::ParseStatus status =
        IntervalImpl::Parse(LAYOUT, in_value, in_length, in_leadingFieldPrecision, 0,
                            IntervalImpl::FractionMode::SCALED, parts);
    if (IntervalImpl::ParseStatus::OK != status)
    {
        if (in_throwOnError)
        {
            IntervalImpl::ThrowParseError(LAYOUT, status,
                                          IntervalImpl::TextAfterSign(in_value, in_length),
                                          in_leadingFieldPrecision, 0);
        }
        m_day = IntervalImpl::INVALID_FIELD;
        m_hour = IntervalImpl::INVALID_FIELD;
        m_minute = IntervalImpl::INVALID_FIELD;
        m_isNegative = parts.isNegative;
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

size_t TDWDayMinuteInterval::GetSortKey(unsigned char* io_buffer, size_t in_length) const
{
    TALVO_ASSERT(in_length >= SORTKEY_LENGTH);
    TALVO_ASSERT(io_buffer);
    const talvo_uint32 fields[3] = {m_day, m_hour, m_minute};
    IntervalImpl::WriteSortKey(fields, 3, m_isNegative, io_buffer);
    return SORTKEY_LENGTH;
}

talvo_uint64 TDWDayMinuteInterval::Hash(const void* in_data, unsigned int in_seed)
{
    return MurmurHashUtility::Hash(static_cast<const unsigned char*>(in_data), SORTKEY_LENGTH,
                                   in_seed);
}

bool TDWDayMinuteInterval::IsValid() const
{
    return IntervalImpl::IsInRange(LAYOUT, ToParts());
}

bool TDWDayMinuteInterval::Validate(talvo_uint32 in_day, talvo_uint32 in_hour,
                                    talvo_uint32 in_minute)
{
    IntervalImpl::Parts parts = IntervalImpl::Parts();
    parts.whole[0] = in_day;
    parts.whole[1] = in_hour;
    parts.whole[2] = in_minute;
    return IntervalImpl::IsInRange(LAYOUT, parts);
}

std::string TDWDayMinuteInterval::ToString() const
{
    if (!IsValid())
    {
        TDWErrors::ThrowInvalidOperation("ToString", __FILE__, __LINE__);
    }
    return IntervalImpl::Format(LAYOUT, ToParts(), 0);
}

bool TDWDayMinuteInterval::operator==(const TDWDayMinuteInterval& in_other) const
{
    const talvo_uint32 left[3] = {m_day, m_hour, m_minute};
    const talvo_uint32 right[3] = {in_other.m_day, in_other.m_hour, in_other.m_minute};
    return (m_isNegative == in_other.m_isNegative) &&
           (0 == IntervalImpl::Compare(left, m_isNegative, right, in_other.m_isNegative, 3));
}

bool TDWDayMinuteInterval::operator<(const TDWDayMinuteInterval& in_other) const
{
    const talvo_uint32 left[3] = {m_day, m_hour, m_minute};
    const talvo_uint32 right[3] = {in_other.m_day, in_other.m_hour, in_other.m_minute};
    return IntervalImpl::Compare(left, m_isNegative, right, in_other.m_isNegative, 3) < 0;
}

TDWDayMinuteInterval& TDWDayMinuteInterval::operator-()
{
    m_isNegative = !m_isNegative;
    return *this;
}

TDWDayMinuteInterval TDWDayMinuteInterval::operator+(const TDWDayMinuteInterval& in_other) const
{
    IntervalImpl::Parts parts = IntervalImpl::AddWhole(LAYOUT, ToParts(), in_other.ToParts());
    IntervalImpl::CheckFieldsAndNormalize(LAYOUT, parts);
    TDWDayMinuteInterval result(*this);
    result.FromParts(parts);
    return result;
}

TDWDayMinuteInterval TDWDayMinuteInterval::operator-(const TDWDayMinuteInterval& in_other) const
{
    TDWDayMinuteInterval negated(in_other);
    negated.m_isNegative = !negated.m_isNegative;
    return *this + negated;
}

TDWDayMinuteInterval& TDWDayMinuteInterval::operator+=(const TDWDayMinuteInterval& in_other)
{
    FromParts(IntervalImpl::AddWhole(LAYOUT, ToParts(), in_other.ToParts()));
    return *this;
}

TDWDayMinuteInterval TDWDayMinuteInterval::operator*(const TDWExactNumericType& in_factor) const
{
    if (!IsValid())
    {
        IntervalImpl::ThrowOverflow("*");
    }
    TDWDayMinuteInterval result(*this);
    result.FromParts(IntervalImpl::MultiplyWholeExact(LAYOUT, ToParts(), in_factor));
    return result;
}

TDWDayMinuteInterval TDWDayMinuteInterval::operator/(const TDWExactNumericType& in_divisor) const
{
    TALVO_ASSERT(IsValid());
    if (in_divisor.IsZero())
    {
        IntervalImpl::ThrowDivisionByZero(
            "TDWDayMinuteInterval::operator/(const TDWExactNumericType&)");
    }
    TDWDayMinuteInterval result(*this);
    result.FromParts(IntervalImpl::DivideWholeExact(LAYOUT, ToParts(), in_divisor));
    return result;
}

TDWDayMinuteInterval TDWDayMinuteInterval::Multiply(long long in_factor) const
{
    TDWDayMinuteInterval result =
        Multiply((in_factor < 0) ? 0 - static_cast<unsigned long long>(in_factor)
                                 : static_cast<unsigned long long>(in_factor));
    if (in_factor < 0)
    {
        result.m_isNegative = !result.m_isNegative;
    }
    return result;
}

TDWDayMinuteInterval TDWDayMinuteInterval::Multiply(unsigned long long in_factor) const
{
    if (!IsValid())
    {
        IntervalImpl::ThrowOverflow("*");
    }
    TDWDayMinuteInterval result(*this);
    result.FromParts(IntervalImpl::MultiplyWhole(LAYOUT, ToParts(), in_factor));
    return result;
}

TDWDayMinuteInterval TDWDayMinuteInterval::Multiply(double in_factor) const
{
    if (!IsValid())
    {
        IntervalImpl::ThrowOverflow("*");
    }
    TDWDayMinuteInterval result(*this);
    result.FromParts(IntervalImpl::MultiplyWholeDouble(LAYOUT, ToParts(), in_factor));
    return result;
}

TDWDayMinuteInterval TDWDayMinuteInterval::Divide(long long in_divisor) const
{
    TALVO_ASSERT(IsValid());
    if (0 == in_divisor)
    {
        IntervalImpl::ThrowDivisionByZero("TDWDayMinuteInterval::Divide(talvo_int64)");
    }
    TDWDayMinuteInterval result(*this);
    result.FromParts(IntervalImpl::DivideWhole(LAYOUT, ToParts(),
                                               (in_divisor < 0)
                                                   ? 0 - static_cast<unsigned long long>(in_divisor)
                                                   : static_cast<unsigned long long>(in_divisor)));
    if (in_divisor < 0)
    {
        result.m_isNegative = !result.m_isNegative;
    }
    return result;
}

TDWDayMinuteInterval TDWDayMinuteInterval::Divide(unsigned long long in_divisor) const
{
    TALVO_ASSERT(IsValid());
    if (0 == in_divisor)
    {
        IntervalImpl::ThrowDivisionByZero("TDWDayMinuteInterval::Divide(talvo_uint64)");
    }
    TDWDayMinuteInterval result(*this);
    result.FromParts(IntervalImpl::DivideWhole(LAYOUT, ToParts(), in_divisor));
    return result;
}

TDWDayMinuteInterval TDWDayMinuteInterval::Divide(double in_divisor) const
{
    TALVO_ASSERT(IsValid());
    if (0 == in_divisor)
    {
        IntervalImpl::ThrowDivisionByZero("TDWDayMinuteInterval::Divide(talvo_double64)");
    }
    TDWDayMinuteInterval result(*this);
    result.FromParts(IntervalImpl::DivideWholeDouble(LAYOUT, ToParts(), in_divisor));
    return result;
}

IntervalImpl::Parts TDWDayMinuteInterval::ToParts() const
{
    IntervalImpl::Parts parts = IntervalImpl::Parts();
    parts.whole[0] = m_day;
    parts.whole[1] = m_hour;
    parts.whole[2] = m_minute;
    parts.isNegative = m_isNegative;
    return parts;
}

void TDWDayMinuteInterval::FromParts(const IntervalImpl::Parts& in_parts)
{
    m_day = static_cast<talvo_uint32>(in_parts.whole[0]);
    m_hour = static_cast<talvo_uint32>(in_parts.whole[1]);
    m_minute = static_cast<talvo_uint32>(in_parts.whole[2]);
    m_isNegative = in_parts.isNegative;
}
}  // namespace Support
}  // namespace Talvo
