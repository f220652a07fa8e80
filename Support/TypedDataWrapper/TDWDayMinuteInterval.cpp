/*
 * Implements the INTERVAL DAY TO MINUTE value as a thin layer over shared interval templates. Text
 * and sort keys come in through FieldOps, which also validates, compares and hashes the fields;
 * WholeOps formats the value and does its arithmetic. Day, hour and minute are unsigned and share
 * one sign flag, so negating a value leaves its counts alone. Sort keys are validated on decoding
 * whatever the caller's flag says.
 */
#include "Support/TypedDataWrapper/TDWDayMinuteInterval.h"

#include "Support/TypedDataWrapper/TDWIntervalFields.h"

namespace Talvo
{
namespace Support
{
namespace
{
// The two aliases fix the templates to this class, so the bodies below name only the operation
// they need.
typedef IntervalImpl::FieldOps<TDWDayMinuteInterval> Fields;
typedef IntervalImpl::WholeOps<TDWDayMinuteInterval> Ops;
}  // namespace

TDWDayMinuteInterval::TDWDayMinuteInterval(talvo_uint32 in_day, talvo_uint32 in_hour,
                                           talvo_uint32 in_minute, bool in_isNegative)
    : m_day(in_day), m_hour(in_hour), m_minute(in_minute), m_isNegative(in_isNegative)
{
    // Has to run after the members are set, because it checks and normalizes the object itself
    // rather than the arguments.
    Fields::CheckAndNormalize(*this);
}

TDWDayMinuteInterval::TDWDayMinuteInterval(const talvo_wstring& in_value,
                                           unsigned int in_leadingFieldPrecision,
                                           bool in_throwOnError)
    : m_day(0), m_hour(0), m_minute(0), m_isNegative(false)
{
    // Fields start at zero before parsing. The 0 argument is the fractional precision, which has
    // no use in a type that ends at the minute.
    Fields::SetFromText(*this, in_value, in_leadingFieldPrecision, 0, in_throwOnError);
}

TDWDayMinuteInterval::TDWDayMinuteInterval(const unsigned char* in_sortkeyBuffer, size_t in_length,
                                           bool)
{
    // Every caller asks for validation; a decoded key is checked regardless.
    Fields::ReadSortKey(*this, in_sortkeyBuffer, in_length, true);
}

void TDWDayMinuteInterval::Set(const char* in_value, size_t in_length,
                               unsigned int in_leadingFieldPrecision, bool in_throwOnError)
{
    Fields::Set(*this, in_value, in_length, in_leadingFieldPrecision, 0, in_throwOnError);
}

size_t TDWDayMinuteInterval::GetSortKey(unsigned char* io_buffer, size_t in_length) const
{
    return Fields::GetSortKey(*this, io_buffer, in_length);
}

talvo_uint64 TDWDayMinuteInterval::Hash(const void* in_data, unsigned int in_seed)
{
    return Fields::Hash(in_data, in_seed);
}

bool TDWDayMinuteInterval::IsValid() const
{
    return Fields::IsValid(*this);
}

bool TDWDayMinuteInterval::Validate(talvo_uint32 in_day, talvo_uint32 in_hour,
                                    talvo_uint32 in_minute)
{
    // Day, hour and minute must stay in this order, since each entry is judged by its position
    // alone.
    const talvo_uint32 fields[] = {in_day, in_hour, in_minute};
    return Fields::Validate(fields);
}

std::string TDWDayMinuteInterval::ToString() const
{
    return Ops::ToString(*this);
}

bool TDWDayMinuteInterval::operator==(const TDWDayMinuteInterval& in_other) const
{
    return Fields::IsEqual(*this, in_other);
}

bool TDWDayMinuteInterval::operator<(const TDWDayMinuteInterval& in_other) const
{
    return Fields::IsLess(*this, in_other);
}

TDWDayMinuteInterval& TDWDayMinuteInterval::operator-()
{
    // Works in place and returns the object, unlike the binary operator-, which builds a new value
    // and leaves both operands as they were.
    m_isNegative = !m_isNegative;
    return *this;
}

TDWDayMinuteInterval TDWDayMinuteInterval::operator+(const TDWDayMinuteInterval& in_other) const
{
    return Ops::Add(*this, in_other);
}

TDWDayMinuteInterval TDWDayMinuteInterval::operator-(const TDWDayMinuteInterval& in_other) const
{
    return Ops::Subtract(*this, in_other);
}

TDWDayMinuteInterval& TDWDayMinuteInterval::operator+=(const TDWDayMinuteInterval& in_other)
{
    // Changes the receiver itself, where operator+ returns a new value through Ops::Add.
    Ops::AddInPlace(*this, in_other);
    return *this;
}

TDWDayMinuteInterval TDWDayMinuteInterval::operator*(const TDWExactNumericType& in_factor) const
{
    return Ops::Multiply(*this, in_factor);
}

TDWDayMinuteInterval TDWDayMinuteInterval::operator/(const TDWExactNumericType& in_divisor) const
{
    return Ops::Divide(*this, in_divisor);
}

TDWDayMinuteInterval TDWDayMinuteInterval::Multiply(long long in_factor) const
{
    return Ops::Multiply(*this, in_factor);
}

TDWDayMinuteInterval TDWDayMinuteInterval::Multiply(unsigned long long in_factor) const
{
    return Ops::Multiply(*this, in_factor);
}

TDWDayMinuteInterval TDWDayMinuteInterval::Multiply(double in_factor) const
{
    return Ops::Multiply(*this, in_factor);
}

// As with Multiply, the argument's type selects the overload; an int literal such as 2 must be
// written as 2LL or 2.0 to avoid an ambiguous call.
TDWDayMinuteInterval TDWDayMinuteInterval::Divide(long long in_divisor) const
{
    return Ops::Divide(*this, in_divisor);
}

TDWDayMinuteInterval TDWDayMinuteInterval::Divide(unsigned long long in_divisor) const
{
    return Ops::Divide(*this, in_divisor);
}

TDWDayMinuteInterval TDWDayMinuteInterval::Divide(double in_divisor) const
{
    return Ops::Divide(*this, in_divisor);
}
}  // namespace Support
}  // namespace Talvo
