#pragma once
// Value of the single-field SQL intervals (YEAR, MONTH, DAY, HOUR, MINUTE): one unsigned count in
// the unit of the type the surrounding buffer carries, and a sign flag.

#include "Tools/TalvoTypes.h"

#include <cstddef>
#include <string>

namespace Talvo
{
namespace Support
{
class talvo_wstring;
class TDWExactNumericType;

class TDWSingleFieldInterval
{
public:
    static constexpr size_t SORTKEY_LENGTH = 5;

    /// Stores the value; one of 1,000,000,000 or more throws the invalid-value error; zero is
    /// positive.
    TDWSingleFieldInterval(talvo_uint32 in_value, bool in_isNegative);

    TDWSingleFieldInterval(const talvo_wstring& in_value, unsigned int in_leadingFieldPrecision,
                           bool in_throwOnError);

    TDWSingleFieldInterval(const unsigned char* in_sortkeyBuffer, size_t in_length,
                           bool in_validate);

    /// Parses an optionally signed count; with in_throwOnError clear a failure leaves 0xFFFFFFFF.
    void Set(const char* in_value, size_t in_length, unsigned int in_leadingFieldPrecision,
             bool in_throwOnError);

    size_t GetSortKey(unsigned char* io_buffer, size_t in_length) const;
    static talvo_uint64 Hash(const void* in_data, unsigned int in_seed);

    bool IsValid() const { return Validate(m_value); }
    static bool Validate(talvo_uint32 in_value);

    /// The signed count in decimal; a negative zero reads "0".
    std::string ToString() const;

    bool operator==(const TDWSingleFieldInterval& in_other) const;
    bool operator!=(const TDWSingleFieldInterval& in_other) const { return !(*this == in_other); }
    bool operator<(const TDWSingleFieldInterval& in_other) const;
    bool operator<=(const TDWSingleFieldInterval& in_other) const { return !(in_other < *this); }
    bool operator>(const TDWSingleFieldInterval& in_other) const { return in_other < *this; }
    bool operator>=(const TDWSingleFieldInterval& in_other) const { return !(*this < in_other); }

    TDWSingleFieldInterval& operator-();
    TDWSingleFieldInterval operator+(const TDWSingleFieldInterval& in_other) const;
    TDWSingleFieldInterval operator-(const TDWSingleFieldInterval& in_other) const;
    TDWSingleFieldInterval& operator+=(const TDWSingleFieldInterval& in_other);

    /// The value times an exact numeric, any fraction of the product dropped.
    TDWSingleFieldInterval operator*(const TDWExactNumericType& in_factor) const;

    /// The value divided by an exact numeric; an invalid value comes back unchanged.
    TDWSingleFieldInterval operator/(const TDWExactNumericType& in_divisor) const;

    TDWSingleFieldInterval Multiply(long long in_factor) const;
    TDWSingleFieldInterval Multiply(unsigned long long in_factor) const;
    TDWSingleFieldInterval Multiply(double in_factor) const;
    TDWSingleFieldInterval Divide(long long in_divisor) const;
    TDWSingleFieldInterval Divide(unsigned long long in_divisor) const;
    TDWSingleFieldInterval Divide(double in_divisor) const;

    talvo_uint32 GetValue() const { return m_value; }
    bool IsNegative() const { return m_isNegative; }

private:
    /// The signed value.
    long long GetSigned() const
    {
        return m_isNegative ? -static_cast<long long>(m_value) : m_value;
    }

    /// The sign and value text that errors name.
    std::string FormatForError() const;

    talvo_uint32 m_value;
    bool m_isNegative;
};
}  // namespace Support
}  // namespace Talvo
