/*
 * Implements a signed interval of hours and minutes by handing the work to two shared templates;
 * only the sign flip is done here. Constructors and Set fill the fields through FieldOps, which
 * also supplies validity, comparison, sort key and hash, while text output and arithmetic go
 * through WholeOps. Both templates reach the fields through the member list in the FieldOps shape,
 * hour before minute.
 */
#include "Support/TypedDataWrapper/TDWHourMinuteInterval.h"

#include "Support/TypedDataWrapper/TDWIntervalFields.h"

namespace Talvo
{
namespace Support
{
namespace
{
typedef IntervalImpl::FieldOps<TDWHourMinuteInterval> Fields;
// The layout of this class counts in minutes, 60 to the hour, so 2:15 stands for 2 * 60 + 15 =
// 135.
typedef IntervalImpl::WholeOps<TDWHourMinuteInterval> Ops;
}  // namespace

TDWHourMinuteInterval::TDWHourMinuteInterval(talvo_uint32 in_hour, talvo_uint32 in_minute,
                                             bool in_isNegative)
    : m_hour(in_hour), m_minute(in_minute), m_isNegative(in_isNegative)
{
    // The members must be stored first, because the check reads them back through the shape.
    Fields::CheckAndNormalize(*this);
}

TDWHourMinuteInterval::TDWHourMinuteInterval(const talvo_wstring& in_value,
                                             unsigned int in_leadingFieldPrecision,
                                             bool in_throwOnError)
    : m_hour(0), m_minute(0), m_isNegative(false)
{
    // The 0 is the fractional precision; this class has no fraction field.
    Fields::SetFromText(*this, in_value, in_leadingFieldPrecision, 0, in_throwOnError);
}

TDWHourMinuteInterval::TDWHourMinuteInterval(const unsigned char* in_sortkeyBuffer,
                                             size_t in_length, bool)
{
    // Every caller asks for validation; a decoded key is checked regardless.
    Fields::ReadSortKey(*this, in_sortkeyBuffer, in_length, true);
}

void TDWHourMinuteInterval::Set(const char* in_value, size_t in_length,
                                unsigned int in_leadingFieldPrecision, bool in_throwOnError)
{
    Fields::Set(*this, in_value, in_length, in_leadingFieldPrecision, 0, in_throwOnError);
}

size_t TDWHourMinuteInterval::GetSortKey(unsigned char* io_buffer, size_t in_length) const
{
    return Fields::GetSortKey(*this, io_buffer, in_length);
}

talvo_uint64 TDWHourMinuteInterval::Hash(const void* in_data, unsigned int in_seed)
{
    return Fields::Hash(in_data, in_seed);
}

bool TDWHourMinuteInterval::IsValid() const
{
    return Fields::IsValid(*this);
}

bool TDWHourMinuteInterval::Validate(talvo_uint32 in_hour, talvo_uint32 in_minute)
{
    // Validate reads by position, so the order must match the shape: swapped entries would test
    // minutes as hours.
    const talvo_uint32 fields[] = {in_hour, in_minute};
    return Fields::Validate(fields);
}

std::string TDWHourMinuteInterval::ToString() const
{
    return Ops::ToString(*this);
}

bool TDWHourMinuteInterval::operator==(const TDWHourMinuteInterval& in_other) const
{
    return Fields::IsEqual(*this, in_other);
}

bool TDWHourMinuteInterval::operator<(const TDWHourMinuteInterval& in_other) const
{
    return Fields::IsLess(*this, in_other);
}

// Negates this object itself, so after -x the variable x has changed too.
TDWHourMinuteInterval& TDWHourMinuteInterval::operator-()
{
    m_isNegative = !m_isNegative;
    return *this;
}

TDWHourMinuteInterval TDWHourMinuteInterval::operator+(const TDWHourMinuteInterval& in_other) const
{
    return Ops::Add(*this, in_other);
}

TDWHourMinuteInterval TDWHourMinuteInterval::operator-(const TDWHourMinuteInterval& in_other) const
{
    return Ops::Subtract(*this, in_other);
}

TDWHourMinuteInterval& TDWHourMinuteInterval::operator+=(const TDWHourMinuteInterval& in_other)
{
    Ops::AddInPlace(*this, in_other);
    return *this;
}

TDWHourMinuteInterval TDWHourMinuteInterval::operator*(const TDWExactNumericType& in_factor) const
{
    return Ops::Multiply(*this, in_factor);
}

TDWHourMinuteInterval TDWHourMinuteInterval::operator/(const TDWExactNumericType& in_divisor) const
{
    return Ops::Divide(*this, in_divisor);
}

TDWHourMinuteInterval TDWHourMinuteInterval::Multiply(unsigned long long in_factor) const
{
    // The unsigned long long argument picks its overload exactly; a plain int would fit the
    // signed, unsigned and double overloads equally well and not compile.
    return Ops::Multiply(*this, in_factor);
}

TDWHourMinuteInterval TDWHourMinuteInterval::Divide(unsigned long long in_divisor) const
{
    return Ops::Divide(*this, in_divisor);
}
}  // namespace Support
}  // namespace Talvo
