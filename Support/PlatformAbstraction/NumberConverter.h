#pragma once

// Decimal text <-> integer, float and double conversion for the whole system.
// Integer text is plain ASCII: one optional sign, then '0'..'9'. Parsers take a strict flag
// last: strict rejects anything that is not entirely a number; lenient stops at the first
// character that does not belong (integers) or gives 0.0 (floating text). A value outside an
// integer type always throws, strict or not.

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

namespace Talvo
{
namespace Support
{
class talvo_wstring;

/// Texts written for, and accepted as, the special floating-point values.
extern const std::string POS_INF_STR; // "INFINITY"
extern const std::string NEG_INF_STR; // "-INFINITY"
extern const std::string NAN_STR;     // "NaN"
extern const talvo_wstring POS_INF_WSTR;
extern const talvo_wstring NEG_INF_WSTR;
extern const talvo_wstring NAN_WSTR;

/// Writes a finite value with `precision` significant digits (at most 17) into a buffer of at
/// least 25 bytes: fixed notation for magnitudes from 1 up to 2147483647, "%.*g" otherwise.
/// Returns the number of characters written before the NUL.
int modp_dtoa3(double value, char* buffer, unsigned short precision);

/// Writes the shortest text that reads back as the finite `value` (as a float with `single`, for
/// a value that came from one) into a buffer of at least 25 bytes: fixed notation from 10^-4 up
/// to 10^15 (10^9 for a float), an exponent of at least three digits otherwise, or always with
/// `exponentForm`. Returns the number of characters written before the NUL.
int WriteShortestText(double value, bool single, bool exponentForm, char* buffer);

/// strtod over [begin, end): leading blanks and one '+' skipped, then fixed or scientific
/// notation with '.'. Sets errno (0, EINVAL, ERANGE) and *stop to the first unused character.
double talvo_strtod(const char* begin, const char* end, const char** stop);

class NumberConverter
{
public:
    typedef long IntNative;
    typedef unsigned long UIntNative;

    /// Per-type text conversions; only the instances the unit defines exist.
    template <typename T>
    class Int_And_Float_Impl
    {
    public:
        /// Writes `value` right-aligned into `buffer[0, length)` (the last byte is a NUL when
        /// `terminate`); returns the first character written. Bytes before it are untouched.
        /// For the 16- and 32-bit types; inline, as date and time fields are written per value.
        static char* ConvertToString(T value, size_t length, char* buffer, bool terminate);

        /// Shortest decimal text of `value`.
        static std::string ConvertToString(T value);

        /// Shortest decimal text of `value` as a wide string.
        static talvo_wstring ConvertToWString(T value);

        /// Parses `length` bytes of `text`.
        static T ConvertStringToType(const char* text, size_t length, bool strict);
    };

    /// Digit counts of the fixed-width integer types.
    template <typename T>
    class Integer_Only_Impl
    {
    public:
        /// Number of decimal digits of the magnitude of `value` (1 for 0).
        static std::uint8_t GetNumberOfDigits(T value);
    };

    /// Text to float or double.
    template <typename T>
    class Float_only_Impl
    {
    public:
        /// Parses `length` bytes of `text`. `failed`, when given, is cleared on entry and set
        /// when a lenient parse rejected the text (the result is then 0).
        static T ConvertStringToFloatingPoint(
            const char* text,
            size_t length,
            bool strict,
            bool* failed = nullptr);
    };

    // Text to integer: counted forms.
    static std::int8_t ConvertStringToInt8(const char* text, size_t length, bool strict);
    static std::int16_t ConvertStringToInt16(const char* text, size_t length, bool strict);
    static std::int32_t ConvertStringToInt32(const char* text, size_t length, bool strict);
    static std::int64_t ConvertStringToInt64(const char* text, size_t length, bool strict);
    static std::uint8_t ConvertStringToUInt8(const char* text, size_t length, bool strict);
    static std::uint16_t ConvertStringToUInt16(const char* text, size_t length, bool strict);
    static std::uint32_t ConvertStringToUInt32(const char* text, size_t length, bool strict);
    static std::uint64_t ConvertStringToUInt64(const char* text, size_t length, bool strict);

    // Text to integer: std::string forms (read up to the first NUL).
    static std::int8_t ConvertStringToInt8(const std::string& text, bool strict);
    static std::int16_t ConvertStringToInt16(const std::string& text, bool strict);
    static std::int32_t ConvertStringToInt32(const std::string& text, bool strict);
    static std::int64_t ConvertStringToInt64(const std::string& text, bool strict);
    static std::uint8_t ConvertStringToUInt8(const std::string& text, bool strict);
    static std::uint16_t ConvertStringToUInt16(const std::string& text, bool strict);
    static std::uint32_t ConvertStringToUInt32(const std::string& text, bool strict);
    static std::uint64_t ConvertStringToUInt64(const std::string& text, bool strict);
    static UIntNative ConvertStringToUIntNative(const std::string& text, bool strict);

    // Text to integer: NUL-terminated forms.
    static std::int32_t ConvertStringToInt32(const char* text, bool strict);
    static std::uint16_t ConvertStringToUInt16(const char* text, bool strict);
    static std::uint32_t ConvertStringToUInt32(const char* text, bool strict);

    // Text to integer: wide forms (the text is read as UTF-8).
    static std::int8_t ConvertWStringToInt8(const talvo_wstring& text, bool strict);
    static std::int16_t ConvertWStringToInt16(const talvo_wstring& text, bool strict);
    static std::int32_t ConvertWStringToInt32(const talvo_wstring& text, bool strict);
    static std::int64_t ConvertWStringToInt64(const talvo_wstring& text, bool strict);
    static IntNative ConvertWStringToIntNative(const talvo_wstring& text, bool strict);
    static std::uint8_t ConvertWStringToUInt8(const talvo_wstring& text, bool strict);
    static std::uint16_t ConvertWStringToUInt16(const talvo_wstring& text, bool strict);
    static std::uint32_t ConvertWStringToUInt32(const talvo_wstring& text, bool strict);
    static std::uint64_t ConvertWStringToUInt64(const talvo_wstring& text, bool strict);
    static UIntNative ConvertWStringToUIntNative(const talvo_wstring& text, bool strict);

    // Integer to text.
    static std::string ConvertInt8ToString(std::int8_t value);
    static std::string ConvertInt16ToString(std::int16_t value);
    static std::string ConvertInt32ToString(std::int32_t value);
    static std::string ConvertInt64ToString(std::int64_t value);
    static std::string ConvertIntNativeToString(IntNative value);
    static std::string ConvertUInt8ToString(std::uint8_t value);
    static std::string ConvertUInt16ToString(std::uint16_t value);
    static std::string ConvertUInt32ToString(std::uint32_t value);
    static std::string ConvertUInt64ToString(std::uint64_t value);
    static std::string ConvertUIntNativeToString(UIntNative value);

    /// Right-aligned, NUL-terminated writer into `buffer[0, length)`; see Int_And_Float_Impl.
    static char* ConvertUInt32ToString(std::uint32_t value, size_t length, char* buffer);

    static talvo_wstring ConvertInt16ToWString(std::int16_t value);
    static talvo_wstring ConvertInt32ToWString(std::int32_t value);
    static talvo_wstring ConvertInt64ToWString(std::int64_t value);
    static talvo_wstring ConvertIntNativeToWString(IntNative value);
    static talvo_wstring ConvertUInt16ToWString(std::uint16_t value);
    static talvo_wstring ConvertUInt32ToWString(std::uint32_t value);
    static talvo_wstring ConvertUInt64ToWString(std::uint64_t value);
    static talvo_wstring ConvertUIntNativeToWString(UIntNative value);

    // Floating point to text: the shortest text that reads back as the same double or float,
    // laid out as WriteShortestText does; NaN and the infinities as NAN_STR, POS_INF_STR,
    // NEG_INF_STR.
    static std::string ConvertDouble64ToString(double value);
    static std::string ConvertDouble32ToString(float value);
    static talvo_wstring ConvertDouble64ToWString(double value);

    /// The same digits always with an exponent ("1e+016", "1.5e-001"), which every SQL reader
    /// takes as an approximate number where a plain one may be exact.
    static std::string ConvertDouble64ToExponentString(double value);

    // Text to floating point.
    static double ConvertWStringToDouble(const talvo_wstring& text, bool strict);
    static float ConvertWStringToSingle(const talvo_wstring& text, bool strict);

    static bool IsNan(double value);
    static bool IsNan(float value);
};

/// Shared by the inline buffer writer and the unit.
namespace NumberConverterImpl
{
/// "00" "01" ... "99" end to end: the two digits of v below 100 are at 2v.
extern const char DIGIT_PAIRS[201];

/// For a 32-bit x whose highest set bit is j, (x + DIGIT_COUNTS[j]) >> 32 is its digit count.
extern const std::uint64_t DIGIT_COUNTS[32];

/// The failed assertion "io_buffer".
[[noreturn]] void ThrowNullBuffer();

/// Writes the digits of in_magnitude that fit before in_fieldEnd (leaving the first byte for a
/// sign when negative), then throws "NumToStrConvFailed".
[[noreturn]] void ThrowNoRoom(unsigned int in_magnitude, bool in_isNegative, char* io_buffer, char* in_fieldEnd);
}

template <typename T>
inline char* NumberConverter::Int_And_Float_Impl<T>::ConvertToString(
    T in_value, size_t in_length, char* io_buffer, bool in_terminate)
{
    static_assert(std::is_integral<T>::value && (sizeof(T) <= sizeof(unsigned int)),
                  "the buffer writer serves the 16- and 32-bit types");
    if ((nullptr == io_buffer) || (0 == in_length) || (in_terminate && (1 == in_length)))
    {
        if (nullptr == io_buffer)
        {
            NumberConverterImpl::ThrowNullBuffer();
        }
        if (0 != in_length)
        {
            io_buffer[0] = '\0';
        }
        NumberConverterImpl::ThrowNoRoom(0, false, io_buffer, io_buffer);
    }
    const size_t fieldLength = in_length - (in_terminate ? 1 : 0);
    if (in_terminate)
    {
        io_buffer[fieldLength] = '\0';
    }

    // 32-bit arithmetic, one room check for the whole number, and no branch on the sign, which
    // is as random as the data.
    const bool isNegative = std::is_signed<T>::value && (in_value < 0);
    const unsigned int signMask = 0U - static_cast<unsigned int>(isNegative);
    unsigned int magnitude = (static_cast<unsigned int>(in_value) ^ signMask) - signMask;
    const unsigned int digits = static_cast<unsigned int>(
        (magnitude + NumberConverterImpl::DIGIT_COUNTS[31 - __builtin_clz(magnitude | 1U)]) >> 32);
    char* pos = io_buffer + fieldLength;
    if (digits + (signMask & 1U) > fieldLength)
    {
        NumberConverterImpl::ThrowNoRoom(magnitude, isNegative, io_buffer, pos);
    }
    const char* const pairs = NumberConverterImpl::DIGIT_PAIRS;
    while (magnitude >= 100)
    {
        const unsigned int pair = (magnitude % 100) * 2;
        magnitude /= 100;
        *--pos = pairs[pair + 1];
        *--pos = pairs[pair];
    }
    if (magnitude >= 10)
    {
        *--pos = pairs[magnitude * 2 + 1];
        *--pos = pairs[magnitude * 2];
    }
    else
    {
        *--pos = static_cast<char>('0' + magnitude);
    }
    // A positive value rewrites its own first digit.
    pos -= signMask & 1U;
    *pos = static_cast<char>((*pos & ~signMask) | ('-' & signMask));
    return pos;
}

} // namespace Support
} // namespace Talvo
