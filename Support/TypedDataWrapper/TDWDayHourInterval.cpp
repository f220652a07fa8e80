/*
 * Implements the INTERVAL DAY TO HOUR value by forwarding to two shared templates. Parsing, range
 * checks, sort keys, hashing and comparison go to FieldOps, while text output and arithmetic go to
 * WholeOps. The state is one day count, one hour count and a separate sign flag, so the counts
 * themselves are unsigned. The sign flip is the one operation carried out here directly.
 */
#include "Support/TypedDataWrapper/TDWDayHourInterval.h"

#include "Support/TypedDataWrapper/TDWIntervalFields.h"

namespace Talvo
{
namespace Support
{
namespace
{
typedef IntervalImpl::FieldOps<TDWDayHourInterval> Fields;
typedef IntervalImpl::WholeOps<TDWDayHourInterval> Ops;
}  // namespace

TDWDayHourInterval::TDWDayHourInterval(talvo_uint32 in_day, talvo_uint32 in_hour,
                                       bool in_isNegative)
    : m_day(in_day), m_hour(in_hour), m_isNegative(in_isNegative)
{
    // The members hold the raw arguments until this call. If it throws, construction fails and no
    // object with fields out of range comes into being.
    Fields::CheckAndNormalize(*this);
}

TDWDayHourInterval::TDWDayHourInterval(const talvo_wstring& in_value,
                                       unsigned int in_leadingFieldPrecision, bool in_throwOnError)
    : m_day(0), m_hour(0), m_isNegative(false)
{
    // The 0 is the fractional precision: the smallest field is the hour, so there are no
    // fractional seconds to read.
    Fields::SetFromText(*this, in_value, in_leadingFieldPrecision, 0, in_throwOnError);
}

TDWDayHourInterval::TDWDayHourInterval(const unsigned char* in_sortkeyBuffer, size_t in_length,
                                       bool in_validate)
{
    // No member is initialised before this call, so the fields are indeterminate until the key has
    // been decoded into them.
    Fields::ReadSortKey(*this, in_sortkeyBuffer, in_length, in_validate);
}

void TDWDayHourInterval::Set(const char* in_value, size_t in_length,
                             unsigned int in_leadingFieldPrecision, bool in_throwOnError)
{
    Fields::Set(*this, in_value, in_length, in_leadingFieldPrecision, 0, in_throwOnError);
}

size_t TDWDayHourInterval::GetSortKey(unsigned char* io_buffer, size_t in_length) const
{
    return Fields::GetSortKey(*this, io_buffer, in_length);
}

talvo_uint64 TDWDayHourInterval::Hash(const void* in_data, unsigned int in_seed)
{
    return Fields::Hash(in_data, in_seed);
}

bool TDWDayHourInterval::IsValid() const
{
    return Fields::IsValid(*this);
}

bool TDWDayHourInterval::Validate(talvo_uint32 in_day, talvo_uint32 in_hour)
{
    // The array lists the fields from largest to smallest unit; swapping the entries would test
    // the day against the hour's range.
    const talvo_uint32 fields[] = {in_day, in_hour};
    return Fields::Validate(fields);
}

std::string TDWDayHourInterval::ToString() const
{
    return Ops::ToString(*this);
}

bool TDWDayHourInterval::operator==(const TDWDayHourInterval& in_other) const
{
    return Fields::IsEqual(*this, in_other);
}

bool TDWDayHourInterval::operator<(const TDWDayHourInterval& in_other) const
{
    return Fields::IsLess(*this, in_other);
}

TDWDayHourInterval& TDWDayHourInterval::operator-()
{
    // Only the flag changes, so -x alters x itself. A zero can become negative this way, although
    // the constructor from fields normalizes it.
    m_isNegative = !m_isNegative;
    return *this;
}

TDWDayHourInterval TDWDayHourInterval::operator+(const TDWDayHourInterval& in_other) const
{
    return Ops::Add(*this, in_other);
}

TDWDayHourInterval TDWDayHourInterval::operator-(const TDWDayHourInterval& in_other) const
{
    return Ops::Subtract(*this, in_other);
}

TDWDayHourInterval& TDWDayHourInterval::operator+=(const TDWDayHourInterval& in_other)
{
    Ops::AddInPlace(*this, in_other);
    return *this;
}

TDWDayHourInterval TDWDayHourInterval::operator*(const TDWExactNumericType& in_factor) const
{
    return Ops::Multiply(*this, in_factor);
}

TDWDayHourInterval TDWDayHourInterval::operator/(const TDWExactNumericType& in_divisor) const
{
    return Ops::Divide(*this, in_divisor);
}

// A plain int argument converts equally well to long long, unsigned long long and double, so the
// call is ambiguous unless the caller casts it.
TDWDayHourInterval TDWDayHourInterval::Multiply(long long in_factor) const
{
    return Ops::Multiply(*this, in_factor);
}

TDWDayHourInterval TDWDayHourInterval::Multiply(unsigned long long in_factor) const
{
    return Ops::Multiply(*this, in_factor);
}

TDWDayHourInterval TDWDayHourInterval::Multiply(double in_factor) const
{
    return Ops::Multiply(*this, in_factor);
}

TDWDayHourInterval TDWDayHourInterval::Divide(long long in_divisor) const
{
    return Ops::Divide(*this, in_divisor);
}

TDWDayHourInterval TDWDayHourInterval::Divide(unsigned long long in_divisor) const
{
    return Ops::Divide(*this, in_divisor);
}

TDWDayHourInterval TDWDayHourInterval::Divide(double in_divisor) const
{
    return Ops::Divide(*this, in_divisor);
}
}  // namespace Support
}  // namespace Talvo
