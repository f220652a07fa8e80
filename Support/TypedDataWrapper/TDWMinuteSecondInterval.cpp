/*
 * Implements a signed value of minutes, seconds and a fraction as a thin layer over two shared
 * templates. FieldOps takes range checks, parsing, sort keys, hashing and comparison, while
 * FractionOps takes printing and arithmetic. The constructors and Set fill the members, the
 * arithmetic methods are const and return a new value, and unary minus changes the object itself.
 * A caller has to pass the same fractional precision to parsing, arithmetic and printing, or the
 * fraction changes its meaning between them.
 */
#include "Support/TypedDataWrapper/TDWMinuteSecondInterval.h"

#include "Support/TypedDataWrapper/TDWIntervalFields.h"

namespace Talvo
{
namespace Support
{
namespace
{
typedef IntervalImpl::FieldOps<TDWMinuteSecondInterval> Fields;
typedef IntervalImpl::FractionOps<TDWMinuteSecondInterval> Ops;
// A value of this class can hold more whole seconds than 32 bits can: 999,999,999 minutes 59
// seconds is 59,999,999,999 seconds, against a 32-bit maximum of 4,294,967,295.
const bool SECONDS_IN_32_BITS = false;
}  // namespace

TDWMinuteSecondInterval::TDWMinuteSecondInterval(talvo_uint32 in_minute, talvo_uint32 in_second,
                                                 talvo_uint32 in_fraction, bool in_isNegative)
    : m_minute(in_minute), m_second(in_second), m_fraction(in_fraction), m_isNegative(in_isNegative)
{
    Fields::CheckAndNormalize(*this);
}

TDWMinuteSecondInterval::TDWMinuteSecondInterval(const talvo_wstring& in_value,
                                                 unsigned int in_leadingPrecision,
                                                 unsigned int in_fractionalPrecision,
                                                 bool in_throwOnError)
    : m_minute(0), m_second(0), m_fraction(0), m_isNegative(false)
{
    Fields::SetFromText(*this, in_value, in_leadingPrecision, in_fractionalPrecision,
                        in_throwOnError);
}

// The unnamed flag has no effect, since true is passed on whatever the caller gave. The members
// have no initial values here and rely on the decoded key for them.
TDWMinuteSecondInterval::TDWMinuteSecondInterval(const unsigned char* in_sortkeyBuffer,
                                                 size_t in_length, bool)
{
    Fields::ReadSortKey(*this, in_sortkeyBuffer, in_length, true);
}

void TDWMinuteSecondInterval::Set(const char* in_value, size_t in_length,
                                  unsigned int in_leadingPrecision,
                                  unsigned int in_fractionalPrecision, bool in_throwOnError)
{
    Fields::Set(*this, in_value, in_length, in_leadingPrecision, in_fractionalPrecision,
                in_throwOnError);
}

size_t TDWMinuteSecondInterval::GetSortKey(unsigned char* io_buffer, size_t in_length) const
{
    return Fields::GetSortKey(*this, io_buffer, in_length);
}

talvo_uint64 TDWMinuteSecondInterval::Hash(const void* in_data, unsigned int in_seed)
{
    return Fields::Hash(in_data, in_seed);
}

bool TDWMinuteSecondInterval::IsValid() const
{
    return Fields::IsValid(*this);
}

bool TDWMinuteSecondInterval::Validate(talvo_uint32 in_minute, talvo_uint32 in_second,
                                       talvo_uint32 in_fraction)
{
    // The order minute, second, fraction matters, because the array carries no names and the
    // shared check can tell the fields apart only by position.
    const talvo_uint32 fields[] = {in_minute, in_second, in_fraction};
    return Fields::Validate(fields);
}

std::string TDWMinuteSecondInterval::ToString(unsigned short in_fractionalPrecision,
                                              bool in_showZeroFraction) const
{
    return Ops::ToString(*this, in_fractionalPrecision, in_showZeroFraction);
}

bool TDWMinuteSecondInterval::operator==(const TDWMinuteSecondInterval& in_other) const
{
    return Fields::IsEqual(*this, in_other);
}

bool TDWMinuteSecondInterval::operator<(const TDWMinuteSecondInterval& in_other) const
{
    return Fields::IsLess(*this, in_other);
}

// Writing -x changes x and returns a reference to it, so code that still needs the old value has
// to copy it first.
TDWMinuteSecondInterval& TDWMinuteSecondInterval::operator-()
{
    m_isNegative = !m_isNegative;
    return *this;
}

// Both operands have to be at in_precision beforehand, as nothing in them can reveal a mismatch: a
// fraction of 5 is half a second at precision 1 but 0.005 seconds at precision 3.
TDWMinuteSecondInterval TDWMinuteSecondInterval::Add(const TDWMinuteSecondInterval& in_other,
                                                     short in_precision) const
{
    return Ops::Add(*this, in_other, in_precision);
}

TDWMinuteSecondInterval TDWMinuteSecondInterval::Subtract(const TDWMinuteSecondInterval& in_other,
                                                          short in_precision) const
{
    return Ops::Subtract(*this, in_other, in_precision);
}

TDWMinuteSecondInterval TDWMinuteSecondInterval::Multiply(const TDWExactNumericType& in_factor,
                                                          short in_precision) const
{
    // This class alone refuses an invalid value here, as its integer products do.
    if (!IsValid())
    {
        IntervalImpl::ThrowOverflow("*");
    }
    return Ops::Multiply(*this, in_factor, in_precision, SECONDS_IN_32_BITS);
}

TDWMinuteSecondInterval TDWMinuteSecondInterval::Divide(const TDWExactNumericType& in_divisor,
                                                        short in_precision) const
{
    return Ops::Divide(*this, in_divisor, in_precision, SECONDS_IN_32_BITS);
}

TDWMinuteSecondInterval TDWMinuteSecondInterval::DoMultiply(unsigned long long in_factor,
                                                            short in_precision) const
{
    return Ops::DoMultiply(*this, in_factor, in_precision);
}

// The three overloads differ only in the divisor's type. A plain int converts equally well to each
// of them, which makes the call ambiguous, so callers have to convert the divisor first.
TDWMinuteSecondInterval TDWMinuteSecondInterval::DoDivide(long long in_divisor,
                                                          short in_precision) const
{
    return Ops::DoDivide(*this, in_divisor, in_precision);
}

TDWMinuteSecondInterval TDWMinuteSecondInterval::DoDivide(unsigned long long in_divisor,
                                                          short in_precision) const
{
    return Ops::DoDivide(*this, in_divisor, in_precision);
}

TDWMinuteSecondInterval TDWMinuteSecondInterval::DoDivide(double in_divisor,
                                                          short in_precision) const
{
    return Ops::DoDivide(*this, in_divisor, in_precision);
}
}  // namespace Support
}  // namespace Talvo
