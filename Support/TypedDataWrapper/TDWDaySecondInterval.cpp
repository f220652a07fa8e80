/*
 * Implements the INTERVAL DAY TO SECOND value, which carries a fraction of a second beside its
 * day, hour, minute and second counts. FieldOps handles parsing, validation, sort keys, hashing
 * and comparison, and FractionOps handles text output and arithmetic. Because results can have
 * fractional digits, each arithmetic method takes a precision and passes it on. One sign flag
 * covers all five fields.
 */
#include "Support/TypedDataWrapper/TDWDaySecondInterval.h"

#include "Support/TypedDataWrapper/TDWIntervalFields.h"

namespace Talvo
{
namespace Support
{
namespace
{
typedef IntervalImpl::FieldOps<TDWDaySecondInterval> Fields;
// FractionOps takes the place of the WholeOps used by the intervals without a seconds field; its
// arithmetic calls need a fractional precision.
typedef IntervalImpl::FractionOps<TDWDaySecondInterval> Ops;
// Handed to the exact numeric Multiply and Divide below. Both calls must receive the same setting,
// so it is named once here.
const bool SECONDS_IN_32_BITS = false;
}  // namespace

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
    // Runs on the stored members, so a failed check ends construction before a caller can see the
    // object.
    Fields::CheckAndNormalize(*this);
}

TDWDaySecondInterval::TDWDaySecondInterval(const talvo_wstring& in_value,
                                           unsigned int in_leadingPrecision,
                                           unsigned int in_fractionalPrecision,
                                           bool in_throwOnError)
    : m_day(0), m_hour(0), m_minute(0), m_second(0), m_fraction(0), m_isNegative(false)
{
    Fields::SetFromText(*this, in_value, in_leadingPrecision, in_fractionalPrecision,
                        in_throwOnError);
}

TDWDaySecondInterval::TDWDaySecondInterval(const unsigned char* in_sortkeyBuffer, size_t in_length,
                                           bool)
{
    // The unnamed flag is ignored: the key is validated even when the caller passes false. The
    // members have no values before this call.
    Fields::ReadSortKey(*this, in_sortkeyBuffer, in_length, true);
}

void TDWDaySecondInterval::Set(const char* in_value, size_t in_length,
                               unsigned int in_leadingPrecision,
                               unsigned int in_fractionalPrecision, bool in_throwOnError)
{
    Fields::Set(*this, in_value, in_length, in_leadingPrecision, in_fractionalPrecision,
                in_throwOnError);
}

void TDWDaySecondInterval::Set(const char* in_value, size_t in_length, bool in_throwOnError)
{
    // This overload takes no precisions from the caller and parses by the nanosecond routine
    // instead. With three arguments the call lands here; the overload above needs five.
    Fields::SetNanoseconds(*this, in_value, in_length, in_throwOnError);
}

size_t TDWDaySecondInterval::GetSortKey(unsigned char* io_buffer, size_t in_length) const
{
    return Fields::GetSortKey(*this, io_buffer, in_length);
}

talvo_uint64 TDWDaySecondInterval::Hash(const void* in_data, unsigned int in_seed)
{
    return Fields::Hash(in_data, in_seed);
}

bool TDWDaySecondInterval::IsValid() const
{
    return Fields::IsValid(*this);
}

bool TDWDaySecondInterval::Validate(talvo_uint32 in_day, talvo_uint32 in_hour,
                                    talvo_uint32 in_minute, talvo_uint32 in_second,
                                    talvo_uint32 in_fraction)
{
    // The fraction comes last, after the second it belongs to; the checks go by position, so the
    // order must follow the units downwards.
    const talvo_uint32 fields[] = {in_day, in_hour, in_minute, in_second, in_fraction};
    return Fields::Validate(fields);
}

std::string TDWDaySecondInterval::ToString(unsigned short in_fractionalPrecision,
                                           bool in_showZeroFraction) const
{
    return Ops::ToString(*this, in_fractionalPrecision, in_showZeroFraction);
}

bool TDWDaySecondInterval::operator==(const TDWDaySecondInterval& in_other) const
{
    return Fields::IsEqual(*this, in_other);
}

bool TDWDaySecondInterval::operator<(const TDWDaySecondInterval& in_other) const
{
    return Fields::IsLess(*this, in_other);
}

TDWDaySecondInterval& TDWDaySecondInterval::operator-()
{
    // The fraction needs no change either, as the flag applies to the interval as a whole. The
    // object itself is modified.
    m_isNegative = !m_isNegative;
    return *this;
}

TDWDaySecondInterval TDWDaySecondInterval::Add(const TDWDaySecondInterval& in_other,
                                               short in_precision) const
{
    return Ops::Add(*this, in_other, in_precision);
}

TDWDaySecondInterval TDWDaySecondInterval::Subtract(const TDWDaySecondInterval& in_other,
                                                    short in_precision) const
{
    return Ops::Subtract(*this, in_other, in_precision);
}

TDWDaySecondInterval TDWDaySecondInterval::Multiply(const TDWExactNumericType& in_factor,
                                                    short in_precision) const
{
    // An exact numeric factor can have a fraction of its own, so this path is separate from
    // DoMultiply, which takes an integer factor.
    return Ops::Multiply(*this, in_factor, in_precision, SECONDS_IN_32_BITS);
}

TDWDaySecondInterval TDWDaySecondInterval::Divide(const TDWExactNumericType& in_divisor,
                                                  short in_precision) const
{
    return Ops::Divide(*this, in_divisor, in_precision, SECONDS_IN_32_BITS);
}

TDWDaySecondInterval TDWDaySecondInterval::DoMultiply(unsigned long long in_factor,
                                                      short in_precision) const
{
    return Ops::DoMultiply(*this, in_factor, in_precision);
}

// The divisor's type picks among three overloads of DoDivide. An int converts equally well to each
// of them, so callers have to pass one of the exact types.
TDWDaySecondInterval TDWDaySecondInterval::DoDivide(long long in_divisor, short in_precision) const
{
    return Ops::DoDivide(*this, in_divisor, in_precision);
}

TDWDaySecondInterval TDWDaySecondInterval::DoDivide(unsigned long long in_divisor,
                                                    short in_precision) const
{
    return Ops::DoDivide(*this, in_divisor, in_precision);
}

TDWDaySecondInterval TDWDaySecondInterval::DoDivide(double in_divisor, short in_precision) const
{
    return Ops::DoDivide(*this, in_divisor, in_precision);
}
}  // namespace Support
}  // namespace Talvo
