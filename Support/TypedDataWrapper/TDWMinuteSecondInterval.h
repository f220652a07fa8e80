#pragma once
// Value of SQL INTERVAL MINUTE TO SECOND. The fraction counts units of 10^-p second, where p is the
// fractional precision of the value's SQL type; the value does not store p, so every operation
// that reads the fraction is given it.

#include "Support/TypedDataWrapper/TDWIntervalConstants.h"
#include "Tools/TalvoTypes.h"

#include <cstddef>
#include <string>

namespace Talvo
{
namespace Support
{
class talvo_wstring;
class TDWExactNumericType;

namespace IntervalImpl
{
template <class T>
struct FieldOps;
}

class TDWMinuteSecondInterval
{
public:
    static constexpr size_t SORTKEY_LENGTH = 13;

    /// Stores the fields; a whole field out of range throws the invalid-value error, the
    /// fraction is kept as given; an all-zero value is positive.
    TDWMinuteSecondInterval(talvo_uint32 in_minute, talvo_uint32 in_second,
                            talvo_uint32 in_fraction, bool in_isNegative);

    /// Parses the text with the five-argument Set.
    TDWMinuteSecondInterval(const talvo_wstring& in_value, unsigned int in_leadingPrecision,
                            unsigned int in_fractionalPrecision, bool in_throwOnError);

    /// Rebuilds a value from its sort key; the decoded value is always validated.
    TDWMinuteSecondInterval(const unsigned char* in_sortkeyBuffer, size_t in_length,
                            bool in_validate);

    /// Parses interval text; the fraction digits are scaled to units of in_fractionalPrecision.
    /// With in_throwOnError clear a failure leaves every field 0xFFFFFFFF.
    void Set(const char* in_value, size_t in_length, unsigned int in_leadingPrecision,
             unsigned int in_fractionalPrecision, bool in_throwOnError);

    size_t GetSortKey(unsigned char* io_buffer, size_t in_length) const;

    /// Hash of the fields and the sign byte of the value at in_data.
    static talvo_uint64 Hash(const void* in_data, unsigned int in_seed);

    /// The whole fields in range; the fraction is not looked at.
    bool IsValid() const;

    /// The whole fields in range and a fraction below 1,000,000,000.
    static bool Validate(talvo_uint32 in_minute, talvo_uint32 in_second, talvo_uint32 in_fraction);

    /// Text with exactly in_fractionalPrecision fraction digits, or none when the fraction is
    /// zero and not asked for; a fraction with more digits than that is refused.
    std::string ToString(unsigned short in_fractionalPrecision, bool in_showZeroFraction) const;

    bool operator==(const TDWMinuteSecondInterval& in_other) const;
    bool operator!=(const TDWMinuteSecondInterval& in_other) const { return !(*this == in_other); }
    bool operator<(const TDWMinuteSecondInterval& in_other) const;
    bool operator<=(const TDWMinuteSecondInterval& in_other) const { return !(in_other < *this); }
    bool operator>(const TDWMinuteSecondInterval& in_other) const { return in_other < *this; }
    bool operator>=(const TDWMinuteSecondInterval& in_other) const { return !(*this < in_other); }

    /// Flips the sign in place, also of a zero.
    TDWMinuteSecondInterval& operator-();

    /// Sum and difference of values that share the fractional precision in_precision (0 to 9).
    TDWMinuteSecondInterval Add(const TDWMinuteSecondInterval& in_other, short in_precision) const;
    TDWMinuteSecondInterval Subtract(const TDWMinuteSecondInterval& in_other,
                                     short in_precision) const;

    /// Whole seconds and fraction times an exact numeric; the product's fraction is cut to
    /// the precision's digits.
    TDWMinuteSecondInterval Multiply(const TDWExactNumericType& in_factor,
                                     short in_precision) const;

    /// Whole seconds and fraction divided by an exact numeric.
    TDWMinuteSecondInterval Divide(const TDWExactNumericType& in_divisor, short in_precision) const;

    TDWMinuteSecondInterval DoMultiply(unsigned long long in_factor, short in_precision) const;
    TDWMinuteSecondInterval DoDivide(long long in_divisor, short in_precision) const;
    TDWMinuteSecondInterval DoDivide(unsigned long long in_divisor, short in_precision) const;
    TDWMinuteSecondInterval DoDivide(double in_divisor, short in_precision) const;

    talvo_uint32 GetMinute() const { return m_minute; }
    talvo_uint32 GetSecond() const { return m_second; }
    talvo_uint32 GetFraction() const { return m_fraction; }
    bool IsNegative() const { return m_isNegative; }

private:
    friend struct IntervalImpl::FieldOps<TDWMinuteSecondInterval>;

    talvo_uint32 m_minute;
    talvo_uint32 m_second;
    talvo_uint32 m_fraction;
    bool m_isNegative;
};
}  // namespace Support
}  // namespace Talvo
