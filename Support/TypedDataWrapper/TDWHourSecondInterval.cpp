/*
 * Implements a signed interval of hours, minutes, seconds and a fraction of a second on top of two
 * shared templates. FieldOps fills, checks, compares, hashes and encodes the fields; FractionOps
 * formats them and does the arithmetic, taking a fractional precision along with the operands.
 * Arithmetic returns a new object, whereas Set and the unary minus change the object they are
 * called on.
 */
#include "Support/TypedDataWrapper/TDWHourSecondInterval.h"

#include "Support/TypedDataWrapper/TDWIntervalFields.h"

namespace Talvo
{
namespace Support
{
namespace
{
typedef IntervalImpl::FieldOps<TDWHourSecondInterval> Fields;
// Whole units are seconds and the fraction is kept apart: 1:02:03 is 3600 + 2 * 60 + 3 = 3723
// seconds plus the fraction.
typedef IntervalImpl::FractionOps<TDWHourSecondInterval> Ops;
// Goes to both exact-number operations, Multiply and Divide; the two should keep passing the same
// value so that they treat seconds alike.
const bool SECONDS_IN_32_BITS = false;
}  // namespace

TDWHourSecondInterval::TDWHourSecondInterval(talvo_uint32 in_hour, talvo_uint32 in_minute,
                                             talvo_uint32 in_second, talvo_uint32 in_fraction,
                                             bool in_isNegative)
    : m_hour(in_hour),
      m_minute(in_minute),
      m_second(in_second),
      m_fraction(in_fraction),
      m_isNegative(in_isNegative)
{
    // Runs on the stored members, and can alter only the sign among them.
    Fields::CheckAndNormalize(*this);
}

TDWHourSecondInterval::TDWHourSecondInterval(const talvo_wstring& in_value,
                                             unsigned int in_leadingPrecision,
                                             unsigned int in_fractionalPrecision,
                                             bool in_throwOnError)
    : m_hour(0), m_minute(0), m_second(0), m_fraction(0), m_isNegative(false)
{
    Fields::SetFromText(*this, in_value, in_leadingPrecision, in_fractionalPrecision,
                        in_throwOnError);
}

TDWHourSecondInterval::TDWHourSecondInterval(const unsigned char* in_sortkeyBuffer,
                                             size_t in_length, bool)
{
    // The caller's unnamed flag has no effect: with true passed here, a key that decodes to fields
    // out of range throws. The members need no initialisers, since all four and the sign are
    // written before they are tested.
    Fields::ReadSortKey(*this, in_sortkeyBuffer, in_length, true);
}

void TDWHourSecondInterval::Set(const char* in_value, size_t in_length,
                                unsigned int in_leadingPrecision,
                                unsigned int in_fractionalPrecision, bool in_throwOnError)
{
    Fields::Set(*this, in_value, in_length, in_leadingPrecision, in_fractionalPrecision,
                in_throwOnError);
}

size_t TDWHourSecondInterval::GetSortKey(unsigned char* io_buffer, size_t in_length) const
{
    return Fields::GetSortKey(*this, io_buffer, in_length);
}

talvo_uint64 TDWHourSecondInterval::Hash(const void* in_data, unsigned int in_seed)
{
    return Fields::Hash(in_data, in_seed);
}

bool TDWHourSecondInterval::IsValid() const
{
    return Fields::IsValid(*this);
}

bool TDWHourSecondInterval::Validate(talvo_uint32 in_hour, talvo_uint32 in_minute,
                                     talvo_uint32 in_second, talvo_uint32 in_fraction)
{
    // The fraction must come last, because the shape finds it directly after the three whole
    // fields.
    const talvo_uint32 fields[] = {in_hour, in_minute, in_second, in_fraction};
    return Fields::Validate(fields);
}

std::string TDWHourSecondInterval::ToString(unsigned short in_fractionalPrecision,
                                            bool in_showZeroFraction) const
{
    // Throws for an invalid interval, and for a fraction with more digits than
    // in_fractionalPrecision.
    return Ops::ToString(*this, in_fractionalPrecision, in_showZeroFraction);
}

bool TDWHourSecondInterval::operator==(const TDWHourSecondInterval& in_other) const
{
    return Fields::IsEqual(*this, in_other);
}

bool TDWHourSecondInterval::operator<(const TDWHourSecondInterval& in_other) const
{
    return Fields::IsLess(*this, in_other);
}

// Works in place and returns the same object. Subtract does not use it, since that would alter its
// const operand; it negates a copy instead.
TDWHourSecondInterval& TDWHourSecondInterval::operator-()
{
    m_isNegative = !m_isNegative;
    return *this;
}

TDWHourSecondInterval TDWHourSecondInterval::Add(const TDWHourSecondInterval& in_other,
                                                 short in_precision) const
{
    return Ops::Add(*this, in_other, in_precision);
}

TDWHourSecondInterval TDWHourSecondInterval::Subtract(const TDWHourSecondInterval& in_other,
                                                      short in_precision) const
{
    return Ops::Subtract(*this, in_other, in_precision);
}

TDWHourSecondInterval TDWHourSecondInterval::Multiply(const TDWExactNumericType& in_factor,
                                                      short in_precision) const
{
    return Ops::Multiply(*this, in_factor, in_precision, SECONDS_IN_32_BITS);
}

TDWHourSecondInterval TDWHourSecondInterval::Divide(const TDWExactNumericType& in_divisor,
                                                    short in_precision) const
{
    return Ops::Divide(*this, in_divisor, in_precision, SECONDS_IN_32_BITS);
}

TDWHourSecondInterval TDWHourSecondInterval::DoMultiply(unsigned long long in_factor,
                                                        short in_precision) const
{
    // Takes an unsigned factor only, so the sign of the interval is not touched by a factor's sign
    // here.
    return Ops::DoMultiply(*this, in_factor, in_precision);
}

TDWHourSecondInterval TDWHourSecondInterval::DoDivide(long long in_divisor,
                                                      short in_precision) const
{
    // A negative divisor is divided by its magnitude, then the sign of the result is flipped. Zero
    // throws an error that names this class and the overload.
    return Ops::DoDivide(*this, in_divisor, in_precision);
}

TDWHourSecondInterval TDWHourSecondInterval::DoDivide(unsigned long long in_divisor,
                                                      short in_precision) const
{
    return Ops::DoDivide(*this, in_divisor, in_precision);
}

TDWHourSecondInterval TDWHourSecondInterval::DoDivide(double in_divisor, short in_precision) const
{
    // The zero test also catches -0.0, which compares equal to 0.
    return Ops::DoDivide(*this, in_divisor, in_precision);
}
}  // namespace Support
}  // namespace Talvo
