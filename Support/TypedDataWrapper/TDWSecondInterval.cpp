/*
 * Implements a signed value of seconds and a fraction by forwarding to the shared templates,
 * FieldOps for the stored fields and FractionOps for text and arithmetic. Its own additions are
 * the spelling of a negative zero in ToString and the 32-bit reading of seconds in exact numeric
 * products and quotients. Add, Subtract and the multiply and divide methods leave the object alone
 * and return a new one, whereas Set and unary minus modify it.
 */
#include "Support/TypedDataWrapper/TDWSecondInterval.h"

#include "Support/TypedDataWrapper/TDWIntervalFields.h"

namespace Talvo
{
namespace Support
{
namespace
{
typedef IntervalImpl::FieldOps<TDWSecondInterval> Fields;
typedef IntervalImpl::FractionOps<TDWSecondInterval> Ops;

// The whole seconds of a product or quotient are read as a 32-bit number.
const bool SECONDS_IN_32_BITS = true;
}  // namespace

TDWSecondInterval::TDWSecondInterval(talvo_uint32 in_second, talvo_uint32 in_fraction,
                                     bool in_isNegative)
    : m_second(in_second), m_fraction(in_fraction), m_isNegative(in_isNegative)
{
    Fields::CheckAndNormalize(*this);
}

TDWSecondInterval::TDWSecondInterval(const talvo_wstring& in_value,
                                     unsigned int in_leadingPrecision,
                                     unsigned int in_fractionalPrecision, bool in_throwOnError)
    : m_second(0), m_fraction(0), m_isNegative(false)
{
    Fields::SetFromText(*this, in_value, in_leadingPrecision, in_fractionalPrecision,
                        in_throwOnError);
}

// Validation cannot be switched off: the caller's flag is unnamed and true goes to the decoder in
// its place.
TDWSecondInterval::TDWSecondInterval(const unsigned char* in_sortkeyBuffer, size_t in_length, bool)
{
    Fields::ReadSortKey(*this, in_sortkeyBuffer, in_length, true);
}

void TDWSecondInterval::Set(const char* in_value, size_t in_length,
                            unsigned int in_leadingPrecision, unsigned int in_fractionalPrecision,
                            bool in_throwOnError)
{
    Fields::Set(*this, in_value, in_length, in_leadingPrecision, in_fractionalPrecision,
                in_throwOnError);
}

size_t TDWSecondInterval::GetSortKey(unsigned char* io_buffer, size_t in_length) const
{
    return Fields::GetSortKey(*this, io_buffer, in_length);
}

talvo_uint64 TDWSecondInterval::Hash(const void* in_data, unsigned int in_seed)
{
    return Fields::Hash(in_data, in_seed);
}

bool TDWSecondInterval::IsValid() const
{
    return Fields::IsValid(*this);
}

bool TDWSecondInterval::Validate(talvo_uint32 in_second, talvo_uint32 in_fraction)
{
    // Seconds come first and the fraction second, the order in which the shared check expects the
    // fields.
    const talvo_uint32 fields[] = {in_second, in_fraction};
    return Fields::Validate(fields);
}

std::string TDWSecondInterval::ToString(unsigned short in_fractionalPrecision,
                                        bool in_showZeroFraction) const
{
    // A negative zero reads "0", like the single-field intervals.
    const std::string text = Ops::ToString(*this, in_fractionalPrecision, in_showZeroFraction);
    // The whole text is compared, so "-0" alone is replaced and a text such as "-0.5" keeps its
    // sign. Unary minus on a zero is one way to get such a value.
    return ("-0" == text) ? "0" : text;
}

bool TDWSecondInterval::operator==(const TDWSecondInterval& in_other) const
{
    return Fields::IsEqual(*this, in_other);
}

bool TDWSecondInterval::operator<(const TDWSecondInterval& in_other) const
{
    return Fields::IsLess(*this, in_other);
}

// Negates in place without looking at the fields, so a zero ends up with its sign flag set.
TDWSecondInterval& TDWSecondInterval::operator-()
{
    m_isNegative = !m_isNegative;
    return *this;
}

TDWSecondInterval TDWSecondInterval::Add(const TDWSecondInterval& in_other,
                                         short in_precision) const
{
    return Ops::Add(*this, in_other, in_precision);
}

// A fraction too small to subtract from borrows a second: at precision 3, 5.200 less 1.500 takes
// 500 from 1200 and leaves 3.700.
TDWSecondInterval TDWSecondInterval::Subtract(const TDWSecondInterval& in_other,
                                              short in_precision) const
{
    return Ops::Subtract(*this, in_other, in_precision);
}

TDWSecondInterval TDWSecondInterval::Multiply(const TDWExactNumericType& in_factor,
                                              short in_precision) const
{
    return Ops::Multiply(*this, in_factor, in_precision, SECONDS_IN_32_BITS);
}

TDWSecondInterval TDWSecondInterval::Divide(const TDWExactNumericType& in_divisor,
                                            short in_precision) const
{
    return Ops::Divide(*this, in_divisor, in_precision, SECONDS_IN_32_BITS);
}

// Fraction units beyond a full second are carried: 2.500 times 3 at precision 3 gives 6 seconds
// and 1500 units, which become 7.500.
TDWSecondInterval TDWSecondInterval::DoMultiply(unsigned long long in_factor,
                                                short in_precision) const
{
    return Ops::DoMultiply(*this, in_factor, in_precision);
}

TDWSecondInterval TDWSecondInterval::DoDivide(long long in_divisor, short in_precision) const
{
    return Ops::DoDivide(*this, in_divisor, in_precision);
}

// The remainder of the whole seconds goes on into the fraction: 7 seconds divided by 2 at
// precision 3 leaves 1 second, or 1000 units, and so yields 3.500.
TDWSecondInterval TDWSecondInterval::DoDivide(unsigned long long in_divisor,
                                              short in_precision) const
{
    return Ops::DoDivide(*this, in_divisor, in_precision);
}

TDWSecondInterval TDWSecondInterval::DoDivide(double in_divisor, short in_precision) const
{
    return Ops::DoDivide(*this, in_divisor, in_precision);
}
}  // namespace Support
}  // namespace Talvo
