#pragma once
// Value of SQL INTERVAL DAY TO HOUR: unsigned fields and a sign flag, a plain trivially copyable
// value.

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

class TDWDayHourInterval
{
public:
    static constexpr size_t SORTKEY_LENGTH = 9;

    /// Stores the fields; a field out of range throws the invalid-value error; a zero is positive.
    TDWDayHourInterval(talvo_uint32 in_day, talvo_uint32 in_hour, bool in_isNegative);

    /// Parses the text with Set.
    TDWDayHourInterval(const talvo_wstring& in_value, unsigned int in_leadingFieldPrecision,
                       bool in_throwOnError);

    /// Rebuilds a value from its sort key.
    TDWDayHourInterval(const unsigned char* in_sortkeyBuffer, size_t in_length, bool in_validate);

    /// Parses interval text; with in_throwOnError clear a failure leaves every field 0xFFFFFFFF.
    void Set(const char* in_value, size_t in_length, unsigned int in_leadingFieldPrecision,
             bool in_throwOnError);

    size_t GetSortKey(unsigned char* io_buffer, size_t in_length) const;

    /// Hash of the fields and the sign byte of the value at in_data.
    static talvo_uint64 Hash(const void* in_data, unsigned int in_seed);

    bool IsValid() const;
    static bool Validate(talvo_uint32 in_day, talvo_uint32 in_hour);

    std::string ToString() const;

    bool operator==(const TDWDayHourInterval& in_other) const;
    bool operator!=(const TDWDayHourInterval& in_other) const { return !(*this == in_other); }
    bool operator<(const TDWDayHourInterval& in_other) const;
    bool operator<=(const TDWDayHourInterval& in_other) const { return !(in_other < *this); }
    bool operator>(const TDWDayHourInterval& in_other) const { return in_other < *this; }
    bool operator>=(const TDWDayHourInterval& in_other) const { return !(*this < in_other); }

    /// Flips the sign in place, also of a zero.
    TDWDayHourInterval& operator-();

    TDWDayHourInterval operator+(const TDWDayHourInterval& in_other) const;
    TDWDayHourInterval operator-(const TDWDayHourInterval& in_other) const;

    /// Adds in place without validation; a zero result keeps the sign the rule gives it.
    TDWDayHourInterval& operator+=(const TDWDayHourInterval& in_other);

    /// The total times an exact numeric, any fraction of the product dropped.
    TDWDayHourInterval operator*(const TDWExactNumericType& in_factor) const;

    /// The total divided by an exact numeric, any fraction of the quotient dropped.
    TDWDayHourInterval operator/(const TDWExactNumericType& in_divisor) const;

    TDWDayHourInterval Multiply(long long in_factor) const;

    TDWDayHourInterval Multiply(unsigned long long in_factor) const;

    TDWDayHourInterval Multiply(double in_factor) const;

    TDWDayHourInterval Divide(long long in_divisor) const;

    TDWDayHourInterval Divide(unsigned long long in_divisor) const;

    TDWDayHourInterval Divide(double in_divisor) const;

    talvo_uint32 GetDay() const { return m_day; }

    talvo_uint32 GetHour() const { return m_hour; }

    bool IsNegative() const { return m_isNegative; }

private:
    friend struct IntervalImpl::FieldOps<TDWDayHourInterval>;

    talvo_uint32 m_day;

    talvo_uint32 m_hour;

    bool m_isNegative;
};
}  // namespace Support
}  // namespace Talvo
