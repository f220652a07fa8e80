#include "Support/TypedDataWrapper/TDWYearMonthInterval.h"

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
    2, {12, 1}, {'-'}, false, QV_ERR_INVALID_YEARMONTH_INTERVAL_VALUE};
}

TDWYearMonthInterval::TDWYearMonthInterval(talvo_uint32 in_year, talvo_uint32 in_month,
                                           bool in_isNegative)
    : m_year(in_year), m_month(in_month), m_isNegative(in_isNegative)
{
    IntervalImpl::Parts parts = ToParts();
    IntervalImpl::CheckFieldsAndNormalize(LAYOUT, parts);
    m_isNegative = parts.isNegative;
}

TDWYearMonthInterval::TDWYearMonthInterval(const talvo_wstring& in_value,
                                           unsigned int in_leadingFieldPrecision,
                                           bool in_throwOnError)
    : m_year(0), m_month(0), m_isNegative(false)
{
    const std::string text = in_value.GetAsAnsiString(ENC_UTF8);
    Set(text.c_str(), text.size(), in_leadingFieldPrecision, in_throwOnError);
}

TDWYearMonthInterval::TDWYearMonthInterval(const unsigned char* in_sortkeyBuffer, size_t in_length,
                                           bool)
{
    TALVO_ASSERT(in_sortkeyBuffer);
    TALVO_ASSERT(in_length == SORTKEY_LENGTH);
    talvo_uint32 fields[2];
    m_isNegative = IntervalImpl::ReadSortKey(in_sortkeyBuffer, 2, fields);
    m_year = fields[0];
    m_month = fields[1];
    // Every caller asks for validation; a decoded key is checked regardless.
    if (!IsValid())
    {
        TDWErrors::ThrowError(LAYOUT.invalidError, IntervalImpl::FormatForError(LAYOUT, ToParts()));
    }
}

void TDWYearMonthInterval::Set(const char* in_value, size_t in_length,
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
        m_year = IntervalImpl::INVALID_FIELD;
        m_month = IntervalImpl::INVALID_FIELD;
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

void TDWYearMonthInterval::Set(const char* in_value, size_t in_length, bool in_throwOnError)
{
    TALVO_ASSERT(in_value);
    Set(in_value, in_length, 9, in_throwOnError);
}

size_t TDWYearMonthInterval::GetSortKey(unsigned char* io_buffer, size_t in_length) const
{
    TALVO_ASSERT(in_length >= SORTKEY_LENGTH);
    TALVO_ASSERT(io_buffer);
    const talvo_uint32 fields[2] = {m_year, m_month};
    IntervalImpl::WriteSortKey(fields, 2, m_isNegative, io_buffer);
    return SORTKEY_LENGTH;
}

talvo_uint64 TDWYearMonthInterval::Hash(const void* in_data, unsigned int in_seed)
{
    return MurmurHashUtility::Hash(static_cast<const unsigned char*>(in_data), SORTKEY_LENGTH,
                                   in_seed);
}

bool TDWYearMonthInterval::IsValid() const
{
    return IntervalImpl::IsInRange(LAYOUT, ToParts());
}

bool TDWYearMonthInterval::Validate(talvo_uint32 in_year, talvo_uint32 in_month)
{
    IntervalImpl::Parts parts = IntervalImpl::Parts();
    parts.whole[0] = in_year;
    parts.whole[1] = in_month;
    return IntervalImpl::IsInRange(LAYOUT, parts);
}

std::string TDWYearMonthInterval::ToString() const
{
    if (!IsValid())
    {
        TDWErrors::ThrowInvalidOperation("ToString", __FILE__, __LINE__);
    }
    return IntervalImpl::Format(LAYOUT, ToParts(), 0);
}

bool TDWYearMonthInterval::operator==(const TDWYearMonthInterval& in_other) const
{
    const talvo_uint32 left[2] = {m_year, m_month};
    const talvo_uint32 right[2] = {in_other.m_year, in_other.m_month};
    return (m_isNegative == in_other.m_isNegative) &&
           (0 == IntervalImpl::Compare(left, m_isNegative, right, in_other.m_isNegative, 2));
}

bool TDWYearMonthInterval::operator<(const TDWYearMonthInterval& in_other) const
{
    const talvo_uint32 left[2] = {m_year, m_month};
    const talvo_uint32 right[2] = {in_other.m_year, in_other.m_month};
    return IntervalImpl::Compare(left, m_isNegative, right, in_other.m_isNegative, 2) < 0;
}

TDWYearMonthInterval& TDWYearMonthInterval::operator-()
{
    m_isNegative = !m_isNegative;
    return *this;
}

TDWYearMonthInterval TDWYearMonthInterval::operator+(const TDWYearMonthInterval& in_other) const
{
    IntervalImpl::Parts parts = IntervalImpl::AddWhole(LAYOUT, ToParts(), in_other.ToParts());
    IntervalImpl::CheckFieldsAndNormalize(LAYOUT, parts);
    TDWYearMonthInterval result(*this);
    result.FromParts(parts);
    return result;
}

TDWYearMonthInterval TDWYearMonthInterval::operator-(const TDWYearMonthInterval& in_other) const
{
    TDWYearMonthInterval negated(in_other);
    negated.m_isNegative = !negated.m_isNegative;
    return *this + negated;
}

TDWYearMonthInterval& TDWYearMonthInterval::operator+=(const TDWYearMonthInterval& in_other)
{
    FromParts(IntervalImpl::AddWhole(LAYOUT, ToParts(), in_other.ToParts()));
    return *this;
}

TDWYearMonthInterval TDWYearMonthInterval::operator*(const TDWExactNumericType& in_factor) const
{
    if (!IsValid())
    {
        IntervalImpl::ThrowOverflow("*");
    }
    TDWYearMonthInterval result(*this);
    result.FromParts(IntervalImpl::MultiplyWholeExact(LAYOUT, ToParts(), in_factor));
    return result;
}

TDWYearMonthInterval TDWYearMonthInterval::operator/(const TDWExactNumericType& in_divisor) const
{
    TALVO_ASSERT(IsValid());
    if (in_divisor.IsZero())
    {
        IntervalImpl::ThrowDivisionByZero(
            "TDWYearMonthInterval::operator/(const TDWExactNumericType&)");
    }
    TDWYearMonthInterval result(*this);
    result.FromParts(IntervalImpl::DivideWholeExact(LAYOUT, ToParts(), in_divisor));
    return result;
}

TDWYearMonthInterval TDWYearMonthInterval::Multiply(long long in_factor) const
{
    TDWYearMonthInterval result =
        Multiply((in_factor < 0) ? 0 - static_cast<unsigned long long>(in_factor)
                                 : static_cast<unsigned long long>(in_factor));
    if (in_factor < 0)
    {
        result.m_isNegative = !result.m_isNegative;
    }
    return result;
}

TDWYearMonthInterval TDWYearMonthInterval::Multiply(unsigned long long in_factor) const
{
    if (!IsValid())
    {
        IntervalImpl::ThrowOverflow("*");
    }
    TDWYearMonthInterval result(*this);
    result.FromParts(IntervalImpl::MultiplyWhole(LAYOUT, ToParts(), in_factor));
    return result;
}

TDWYearMonthInterval TDWYearMonthInterval::Multiply(double in_factor) const
{
    if (!IsValid())
    {
        IntervalImpl::ThrowOverflow("*");
    }
    TDWYearMonthInterval result(*this);
    result.FromParts(IntervalImpl::MultiplyWholeDouble(LAYOUT, ToParts(), in_factor));
    return result;
}

TDWYearMonthInterval TDWYearMonthInterval::Divide(long long in_divisor) const
{
    TALVO_ASSERT(IsValid());
    if (0 == in_divisor)
    {
        IntervalImpl::ThrowDivisionByZero("TDWYearMonthInterval::Divide(talvo_int64)");
    }
    TDWYearMonthInterval result(*this);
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

TDWYearMonthInterval TDWYearMonthInterval::Divide(unsigned long long in_divisor) const
{
    TALVO_ASSERT(IsValid());
    if (0 == in_divisor)
    {
        IntervalImpl::ThrowDivisionByZero("TDWYearMonthInterval::Divide(talvo_uint64)");
    }
    TDWYearMonthInterval result(*this);
    result.FromParts(IntervalImpl::DivideWhole(LAYOUT, ToParts(), in_divisor));
    return result;
}

TDWYearMonthInterval TDWYearMonthInterval::Divide(double in_divisor) const
{
    TALVO_ASSERT(IsValid());
    if (0 == in_divisor)
    {
        IntervalImpl::ThrowDivisionByZero("TDWYearMonthInterval::Divide(talvo_double64)");
    }
    TDWYearMonthInterval result(*this);
    result.FromParts(IntervalImpl::DivideWholeDouble(LAYOUT, ToParts(), in_divisor));
    return result;
}

IntervalImpl::Parts TDWYearMonthInterval::ToParts() const
{
    IntervalImpl::Parts parts = IntervalImpl::Parts();
    parts.whole[0] = m_year;
    parts.whole[1] = m_month;
    parts.isNegative = m_isNegative;
    return parts;
}

void TDWYearMonthInterval::FromParts(const IntervalImpl::Parts& in_parts)
{
    m_year = static_cast<talvo_uint32>(in_parts.whole[0]);
    m_month = static_cast<talvo_uint32>(in_parts.whole[1]);
    m_isNegative = in_parts.isNegative;
}
}  // namespace Support
}  // namespace Talvo
