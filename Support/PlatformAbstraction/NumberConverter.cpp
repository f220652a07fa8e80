#include "Support/PlatformAbstraction/NumberConverter.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/LocalizableDiagnostic.h"
#include "Support/Exceptions/LocalizableStringVecBuilder.h"
#include "Support/Exceptions/NumberCast.h"
#include "Support/Exceptions/ProductException.h"
#include "Support/PlatformAbstraction/EncodingType.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"
#include "Tools/TalvoCHelpers.h"
#include "Tools/TalvoTrace.h"

#include <fast_float/fast_float.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <type_traits>

namespace Talvo
{
namespace Support
{

namespace
{
    // The special texts as literals, so the formatters and parsers also work from other units'
    // static initialisers, before the string constants below are built.
    const char POS_INF_TEXT[] = "INFINITY";
    const char NEG_INF_TEXT[] = "-INFINITY";
    const char NAN_TEXT[] = "NaN";
}

const std::string POS_INF_STR(POS_INF_TEXT);
const std::string NEG_INF_STR(NEG_INF_TEXT);
const std::string NAN_STR(NAN_TEXT);
// Wide literals: the narrow constructor would need the application encoding, which is not yet
// known while the library loads.
const talvo_wstring POS_INF_WSTR(L"INFINITY");
const talvo_wstring NEG_INF_WSTR(L"-INFINITY");
const talvo_wstring NAN_WSTR(L"NaN");

namespace
{
    const unsigned char isDigitLookupTable[256] = {
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // 0x00
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // 0x10
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // 0x20
        1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, // 0x30: '0'..'9'
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // 0x40
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // 0x50
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // 0x60
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // 0x70
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // 0x80
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // 0x90
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // 0xA0
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // 0xB0
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // 0xC0
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // 0xD0
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // 0xE0
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // 0xF0
    };

    inline bool IsDigit(char in_char)
    {
        return 0 != isDigitLookupTable[static_cast<unsigned char>(in_char)];
    }

    const char s_digitPairs[201] =
        "00010203040506070809"
        "10111213141516171819"
        "20212223242526272829"
        "30313233343536373839"
        "40414243444546474849"
        "50515253545556575859"
        "60616263646566676869"
        "70717273747576777879"
        "80818283848586878889"
        "90919293949596979899";

    const double powers10[18] = {
        1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9,
        1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17};

    const double inverse_powers10[18] = {
        1e0, 1e-1, 1e-2, 1e-3, 1e-4, 1e-5, 1e-6, 1e-7, 1e-8, 1e-9,
        1e-10, 1e-11, 1e-12, 1e-13, 1e-14, 1e-15, 1e-16, 1e-17};

    const unsigned long long s_integerPowers10[18] = {
        1ULL, 10ULL, 100ULL, 1000ULL, 10000ULL, 100000ULL, 1000000ULL, 10000000ULL, 100000000ULL,
        1000000000ULL, 10000000000ULL, 100000000000ULL, 1000000000000ULL, 10000000000000ULL,
        100000000000000ULL, 1000000000000000ULL, 10000000000000000ULL, 100000000000000000ULL};

    const char* const EMPTY_TEXT_MESSAGE = "Cannot convert an empty string to an integer";

    // Longest whole-text integer: 20 digits and a sign.
    const size_t INTEGER_TEXT_BUFFER_SIZE = 24;

    // The formatters' output: the longest double text (24 characters) and its NUL.
    const size_t DOUBLE_TEXT_MIN_BUFFER = 25;
    const size_t DOUBLE_TEXT_LOCAL_BUFFER = 40;

    // Builds the one-parameter parse error. A counted text is narrowed to an int length first,
    // so an enormous failing text raises the number-cast error instead.
    template <typename ExceptionT>
    [[noreturn]] void ThrowParseError(const char* in_key, const char* in_text, size_t in_length, bool in_isCounted)
    {
        talvo_wstring parameter = in_isCounted
            ? talvo_wstring(in_text, talvo_number_cast<int>(in_length))
            : talvo_wstring(in_text);
        std::vector<LocalizableString> parameters =
            LocalizableStringVecBuilder(1).AddParameter(parameter).GetParameters();
        TALVO_THROW(ExceptionT(LocalizableDiagnostic(SUPPORT_ERROR, talvo_wstring(in_key), parameters)));
    }

    [[noreturn]] void ThrowFixedParseError(const char* in_key, const char* in_parameter)
    {
        std::vector<LocalizableString> parameters =
            LocalizableStringVecBuilder(1).AddParameter(talvo_wstring(in_parameter)).GetParameters();
        TALVO_THROW(NumberConversionInvalidDataException(
            LocalizableDiagnostic(SUPPORT_ERROR, talvo_wstring(in_key), parameters)));
    }

    [[noreturn]] void ThrowFormatError()
    {
        TALVO_THROW(NumberConversionInvalidDataException(talvo_wstring("NumToStrConvFailed")));
    }

    // Parses [in_strValue, in_strValue + in_length). With in_isCounted false the text is a
    // NUL-terminated one whose length was measured by the caller: an empty text is then an
    // ordinary "nothing after the sign" case rather than its own error.
    template <typename T>
    T StringToInteger(const char* in_strValue, size_t in_length, bool in_strict, bool in_isCounted)
    {
        TALVO_ASSERT(in_strValue);
        if (0 == in_length && in_isCounted)
        {
            ThrowFixedParseError("StrToNumConvFailed", EMPTY_TEXT_MESSAGE);
        }

        const char* pos = in_strValue;
        const char* const end = in_strValue + in_length;
        bool isNegative = false;
        if ((pos < end) && ('+' == *pos))
        {
            ++pos;
        }
        else if ((pos < end) && ('-' == *pos))
        {
            if (std::is_unsigned<T>::value)
            {
                ThrowParseError<NumberConversionOutOfRangeException>(
                    "StrToNumConvFailedUnsigned", in_strValue, in_length, in_isCounted);
            }
            isNegative = true;
            ++pos;
        }

        if (pos == end)
        {
            if (in_strict)
            {
                ThrowParseError<NumberConversionInvalidDataException>(
                    "StrToNumConvFailed", in_strValue, in_length, in_isCounted);
            }
            return 0;
        }

        // Fast path: with at most digits10 bytes left no value can leave the type, so the
        // per-digit range checks are not needed.
        if (end - pos <= std::numeric_limits<T>::digits10)
        {
            typedef typename std::conditional<std::is_signed<T>::value, long long, unsigned long long>::type Wide;
            Wide value = 0;
            for (; pos < end; ++pos)
            {
                if (!IsDigit(*pos))
                {
                    if (in_strict)
                    {
                        ThrowParseError<NumberConversionInvalidDataException>(
                            "StrToNumConvFailed", in_strValue, in_length, in_isCounted);
                    }
                    break;
                }
                value = value * 10 + (*pos - '0');
            }
            return static_cast<T>(isNegative ? -value : value);
        }

        const T maxValue = std::numeric_limits<T>::max();
        const T minValue = std::numeric_limits<T>::min();
        const T maxOverTen = maxValue / 10;
        const T minOverTen = minValue / 10;
        T accumulator = 0;
        bool overflow = false;
        for (; pos < end; ++pos)
        {
            if (!IsDigit(*pos))
            {
                if (in_strict)
                {
                    ThrowParseError<NumberConversionInvalidDataException>(
                        "StrToNumConvFailed", in_strValue, in_length, in_isCounted);
                }
                break;
            }
            if (overflow)
            {
                // The value is lost; keep scanning only so strict mode still sees a bad byte.
                continue;
            }
            const T digit = static_cast<T>(*pos - '0');
            if (!isNegative)
            {
                if ((accumulator > maxOverTen) || (accumulator * 10 > maxValue - digit))
                {
                    overflow = true;
                    continue;
                }
                accumulator = static_cast<T>(accumulator * 10 + digit);
            }
            else
            {
                if ((accumulator < minOverTen) || (accumulator * 10 < minValue + digit))
                {
                    overflow = true;
                    continue;
                }
                accumulator = static_cast<T>(accumulator * 10 - digit);
            }
        }

        if (overflow)
        {
            ThrowParseError<NumberConversionOutOfRangeException>(
                isNegative ? "StrToNumConvFailedUnderflow" : "StrToNumConvFailedOverflow",
                in_strValue,
                in_length,
                in_isCounted);
        }
        return accumulator;
    }

    template <typename T>
    inline T ParseCounted(const char* in_text, size_t in_length, bool in_strict)
    {
        return StringToInteger<T>(in_text, in_length, in_strict, true);
    }

    template <typename T>
    inline T ParseTerminated(const char* in_text, bool in_strict)
    {
        TALVO_ASSERT_MSG(in_text, "in_strValue");
        return StringToInteger<T>(in_text, std::strlen(in_text), in_strict, false);
    }

    template <typename T>
    inline T ParseWide(const talvo_wstring& in_text, bool in_strict)
    {
        const std::string narrow = in_text.GetAsAnsiString(ENC_UTF8);
        return ParseTerminated<T>(narrow.c_str(), in_strict);
    }

    // Writes the digits of a magnitude backwards ending just before in_end; returns the first.
    inline char* WriteMagnitudeBackwards(unsigned long long in_magnitude, char* in_end)
    {
        char* pos = in_end;
        while (in_magnitude >= 100)
        {
            const unsigned pair = static_cast<unsigned>(in_magnitude % 100) * 2;
            in_magnitude /= 100;
            *--pos = s_digitPairs[pair + 1];
            *--pos = s_digitPairs[pair];
        }
        if (in_magnitude >= 10)
        {
            const unsigned pair = static_cast<unsigned>(in_magnitude) * 2;
            *--pos = s_digitPairs[pair + 1];
            *--pos = s_digitPairs[pair];
        }
        else
        {
            *--pos = static_cast<char>('0' + in_magnitude);
        }
        return pos;
    }

    // Shortest text of an integer into a local buffer; returns the first character, sets the length.
    template <typename T>
    inline const char* IntegerToText(T in_value, char (&io_buffer)[INTEGER_TEXT_BUFFER_SIZE], size_t& out_length)
    {
        char* const end = io_buffer + INTEGER_TEXT_BUFFER_SIZE;
        char* first;
        if (std::is_signed<T>::value && (in_value < 0))
        {
            // Negate in the unsigned domain so the most negative value needs no special case.
            const unsigned long long magnitude = 0ULL - static_cast<unsigned long long>(in_value);
            first = WriteMagnitudeBackwards(magnitude, end);
            *--first = '-';
        }
        else
        {
            first = WriteMagnitudeBackwards(static_cast<unsigned long long>(in_value), end);
        }
        out_length = static_cast<size_t>(end - first);
        return first;
    }

    template <typename T>
    inline std::string IntegerToStdString(T in_value)
    {
        char buffer[INTEGER_TEXT_BUFFER_SIZE];
        size_t length = 0;
        const char* first = IntegerToText(in_value, buffer, length);
        return std::string(first, length);
    }

    template <typename T>
    inline talvo_wstring IntegerToWString(T in_value)
    {
        char buffer[INTEGER_TEXT_BUFFER_SIZE];
        size_t length = 0;
        const char* first = IntegerToText(in_value, buffer, length);
        return talvo_wstring(first, static_cast<int>(length));
    }

    // Right-aligned writer behind Int_And_Float_Impl<T>::ConvertToString for the 16- and 32-bit
    // types: the date and time formatters build zero-filled fixed-width fields with it.
    template <typename T>
    char* IntegerToString(T in_value, size_t in_length, char* io_buffer, bool in_terminate)
    {
        TALVO_ASSERT(io_buffer);
        if (0 == in_length)
        {
            ThrowFormatError();
        }
        size_t fieldLength = in_length;
        if (in_terminate)
        {
            io_buffer[in_length - 1] = '\0';
            if (1 == in_length)
            {
                ThrowFormatError();
            }
            --fieldLength;
        }

        char* pos = io_buffer + fieldLength;
        if (0 == in_value)
        {
            *--pos = '0';
            return pos;
        }

        const bool isNegative = std::is_signed<T>::value && (in_value < 0);
        unsigned long magnitude = isNegative
            ? 0UL - static_cast<unsigned long>(static_cast<long>(in_value))
            : static_cast<unsigned long>(in_value);
        // A negative value keeps the field's first byte for its sign.
        char* const limit = isNegative ? io_buffer + 1 : io_buffer;

        while ((magnitude >= 10) && (pos - limit >= 2))
        {
            const unsigned pair = static_cast<unsigned>(magnitude % 100) * 2;
            magnitude /= 100;
            *--pos = s_digitPairs[pair + 1];
            *--pos = s_digitPairs[pair];
        }
        // Either fewer than two digits are left, or fewer than two positions: go one by one.
        while ((0 != magnitude) && (pos > limit))
        {
            *--pos = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
        }
        if (0 != magnitude)
        {
            ThrowFormatError();
        }
        if (isNegative)
        {
            *--pos = '-';
        }
        return pos;
    }

    // Digit count by a tree of comparisons; no division, no loop.
    inline std::uint8_t DigitsOfMagnitude(unsigned long long in_value)
    {
        if (in_value < 10000000000ULL)
        {
            if (in_value < 100000ULL)
            {
                if (in_value < 100ULL)
                {
                    return (in_value < 10ULL) ? 1 : 2;
                }
                if (in_value < 10000ULL)
                {
                    return (in_value < 1000ULL) ? 3 : 4;
                }
                return 5;
            }
            if (in_value < 10000000ULL)
            {
                return (in_value < 1000000ULL) ? 6 : 7;
            }
            if (in_value < 1000000000ULL)
            {
                return (in_value < 100000000ULL) ? 8 : 9;
            }
            return 10;
        }
        if (in_value < 1000000000000000ULL)
        {
            if (in_value < 1000000000000ULL)
            {
                return (in_value < 100000000000ULL) ? 11 : 12;
            }
            if (in_value < 100000000000000ULL)
            {
                return (in_value < 10000000000000ULL) ? 13 : 14;
            }
            return 15;
        }
        if (in_value < 100000000000000000ULL)
        {
            return (in_value < 10000000000000000ULL) ? 16 : 17;
        }
        if (in_value < 10000000000000000000ULL)
        {
            return (in_value < 1000000000000000000ULL) ? 18 : 19;
        }
        return 20;
    }

    // True when the text equals the first in_length characters of the word, ignoring case.
    bool EqualsPrefixIgnoringCase(const char* in_text, size_t in_length, const char* in_word)
    {
        if (in_length > std::strlen(in_word))
        {
            return false;
        }
        for (size_t i = 0; i < in_length; ++i)
        {
            char c = in_text[i];
            if ((c >= 'a') && (c <= 'z'))
            {
                c = static_cast<char>(c - 'a' + 'A');
            }
            char w = in_word[i];
            if ((w >= 'a') && (w <= 'z'))
            {
                w = static_cast<char>(w - 'a' + 'A');
            }
            if (c != w)
            {
                return false;
            }
        }
        return true;
    }

    double ConvertStringToDoubleImpl(const char* in_source, size_t in_length, bool in_strict, bool* out_failed)
    {
        errno = 0;
        const char* stop = nullptr;
        const double value = talvo_strtod(in_source, in_source + in_length, &stop);
        const int error = errno;
        if (((0 == error) || (ERANGE == error)) && (stop == in_source + in_length))
        {
            return value;
        }

        talvo_trace(1, __FUNCTION__, __FILE__, __LINE__, "Failed to convert \"%.*s\"",
                    static_cast<int>(in_length), in_source);
        if (in_strict)
        {
            ThrowParseError<NumberConversionInvalidDataException>(
                "StrToNumConvFailed", in_source, in_length, true);
        }
        if (nullptr != out_failed)
        {
            *out_failed = true;
        }
        return 0.0;
    }

    template <typename T>
    size_t DoubleToCharArrayHelper(T in_value, unsigned short in_precision, char* out_buffer, size_t in_bufferLen)
    {
        TALVO_ASSERT(out_buffer);
        if (in_bufferLen < DOUBLE_TEXT_MIN_BUFFER)
        {
            talvo_trace(1, __FUNCTION__, __FILE__, __LINE__, "in_bufferLen=%zu", in_bufferLen);
            ThrowFormatError();
        }

        const char* special = nullptr;
        if (NumberConverter::IsNan(in_value))
        {
            special = NAN_TEXT;
        }
        else if (in_value >= std::numeric_limits<T>::infinity())
        {
            special = POS_INF_TEXT;
        }
        else if (in_value <= -std::numeric_limits<T>::infinity())
        {
            special = NEG_INF_TEXT;
        }
        if (nullptr != special)
        {
            const size_t length = std::strlen(special);
            std::memcpy(out_buffer, special, length + 1);
            return length;
        }

        const int numCharacters = modp_dtoa3(static_cast<double>(in_value), out_buffer, in_precision);
        TALVO_ASSERT(numCharacters <= 25);
        size_t length = static_cast<size_t>(numCharacters);

        // Exponents get at least three digits: "e+20" becomes "e+020".
        if ((length >= 5) && ('e' == out_buffer[length - 4]))
        {
            out_buffer[length + 1] = '\0';
            out_buffer[length] = out_buffer[length - 1];
            out_buffer[length - 1] = out_buffer[length - 2];
            out_buffer[length - 2] = '0';
            ++length;
        }

        // A point left with nothing after it, at the end or before the exponent, goes.
        char* point = nullptr;
        if ((length > 0) && ('.' == out_buffer[length - 1]))
        {
            point = out_buffer + length - 1;
        }
        else if (char* e = static_cast<char*>(std::memchr(out_buffer, 'e', length)))
        {
            if ((e > out_buffer) && ('.' == e[-1]))
            {
                point = e - 1;
            }
        }
        if (nullptr != point)
        {
            std::memmove(point, point + 1, static_cast<size_t>(out_buffer + length - point));
            --length;
        }
        return length;
    }

    template <typename T>
    std::string FloatingToStdString(T in_value, unsigned short in_precision)
    {
        char buffer[DOUBLE_TEXT_LOCAL_BUFFER];
        const size_t length = DoubleToCharArrayHelper<T>(in_value, in_precision, buffer, DOUBLE_TEXT_MIN_BUFFER);
        return std::string(buffer, length);
    }

    const unsigned short DOUBLE_PRECISION = 17;
    const unsigned short FLOAT_PRECISION = 9;
} // namespace

// ---------------------------------------------------------------------------------------------
// Floating point text.

int modp_dtoa3(double in_value, char* out_buffer, unsigned short in_precision)
{
    const unsigned short precision = (in_precision > 17) ? 17 : in_precision;
    const bool isNegative = in_value < 0; // -0.0 is not below zero, so it prints as 0
    const double magnitude = std::fabs(in_value);

    if ((magnitude > 2147483647.0) || (magnitude < inverse_powers10[precision]))
    {
        // Very large or very small (zero included): let the C library pick the notation.
        return talvo_sprintf(out_buffer, DOUBLE_TEXT_MIN_BUFFER, "%.*g",
                             static_cast<int>(precision), isNegative ? in_value : magnitude);
    }

    unsigned long long whole = static_cast<unsigned long long>(magnitude);
    const unsigned wholeDigits = (0 == whole)
        ? 0
        : NumberConverter::Integer_Only_Impl<long long>::GetNumberOfDigits(static_cast<long long>(whole));
    unsigned fractionDigits = (wholeDigits >= precision) ? 0 : precision - wholeDigits;

    const double scaled = (magnitude - static_cast<double>(whole)) * powers10[fractionDigits];
    unsigned long long fraction = static_cast<unsigned long long>(scaled);
    const double remainder = scaled - static_cast<double>(fraction);
    if ((remainder > 0.5) || ((0.5 == remainder) && ((0 == fraction) || (fraction & 1))))
    {
        ++fraction;
        if (fraction >= s_integerPowers10[fractionDigits])
        {
            ++whole;
            fraction = 0;
        }
    }

    char* pos = out_buffer;
    if (0 != fraction)
    {
        while (0 == fraction % 10)
        {
            fraction /= 10;
            --fractionDigits;
        }
        // Built backwards, reversed at the end.
        for (unsigned i = 0; i < fractionDigits; ++i)
        {
            *pos++ = static_cast<char>('0' + fraction % 10);
            fraction /= 10;
        }
        *pos++ = '.';
    }
    do
    {
        *pos++ = static_cast<char>('0' + whole % 10);
        whole /= 10;
    } while (0 != whole);
    if (isNegative)
    {
        *pos++ = '-';
    }
    *pos = '\0';

    for (char *left = out_buffer, *right = pos - 1; left < right; ++left, --right)
    {
        const char c = *left;
        *left = *right;
        *right = c;
    }
    return static_cast<int>(pos - out_buffer);
}

double talvo_strtod(const char* in_begin, const char* in_end, const char** out_stop)
{
    if ((nullptr == in_begin) || (nullptr == in_end))
    {
        errno = EINVAL;
        return 0.0;
    }
    const char* pos = in_begin;
    while ((pos < in_end) && ((' ' == *pos) || ((*pos >= 9) && (*pos <= 13))))
    {
        ++pos;
    }
    if ((pos < in_end) && ('+' == *pos))
    {
        ++pos;
        if ((pos < in_end) && ('-' == *pos))
        {
            errno = EINVAL;
            if (nullptr != out_stop)
            {
                *out_stop = pos;
            }
            return 0.0;
        }
    }

    double value = 0.0;
    const fast_float::parse_options options(fast_float::chars_format::general, '.');
    const fast_float::from_chars_result result = fast_float::from_chars_advanced(pos, in_end, value, options);
    if (nullptr != out_stop)
    {
        *out_stop = result.ptr;
    }
    if (std::errc() == result.ec)
    {
        errno = 0;
        return value;
    }
    errno = (std::errc::result_out_of_range == result.ec) ? ERANGE : EINVAL;
    return (ERANGE == errno) ? value : 0.0;
}

// ---------------------------------------------------------------------------------------------
// Per-type templates.

template <typename T>
char* NumberConverter::Int_And_Float_Impl<T>::ConvertToString(T in_value, size_t in_length, char* io_buffer, bool in_terminate)
{
    return IntegerToString<T>(in_value, in_length, io_buffer, in_terminate);
}

template <typename T>
std::string NumberConverter::Int_And_Float_Impl<T>::ConvertToString(T in_value)
{
    return IntegerToStdString<T>(in_value);
}

template <typename T>
talvo_wstring NumberConverter::Int_And_Float_Impl<T>::ConvertToWString(T in_value)
{
    if constexpr (std::is_floating_point<T>::value)
    {
        char buffer[DOUBLE_TEXT_LOCAL_BUFFER];
        const size_t length = DoubleToCharArrayHelper<T>(in_value, DOUBLE_PRECISION, buffer, DOUBLE_TEXT_MIN_BUFFER);
        return talvo_wstring(buffer, static_cast<int>(length));
    }
    else
    {
        return IntegerToWString<T>(in_value);
    }
}

template <typename T>
T NumberConverter::Int_And_Float_Impl<T>::ConvertStringToType(const char* in_text, size_t in_length, bool in_strict)
{
    return ParseCounted<T>(in_text, in_length, in_strict);
}

template <typename T>
std::uint8_t NumberConverter::Integer_Only_Impl<T>::GetNumberOfDigits(T in_value)
{
    if (std::is_signed<T>::value && (in_value < 0))
    {
        return DigitsOfMagnitude(0ULL - static_cast<unsigned long long>(in_value));
    }
    return DigitsOfMagnitude(static_cast<unsigned long long>(in_value));
}

template <typename T>
T NumberConverter::Float_only_Impl<T>::ConvertStringToFloatingPoint(
    const char* in_source,
    size_t in_length,
    bool in_strict,
    bool* out_failed)
{
    TALVO_ASSERT(in_source);
    if (nullptr != out_failed)
    {
        *out_failed = false;
    }

    if ((in_length >= 3) && (in_length <= 9))
    {
        const char lead = ('-' == in_source[0]) ? in_source[1] : in_source[0];
        if (('n' == lead) || ('N' == lead) || ('i' == lead) || ('I' == lead))
        {
            if (EqualsPrefixIgnoringCase(in_source, in_length, POS_INF_TEXT))
            {
                return std::numeric_limits<T>::infinity();
            }
            if ((3 == in_length) && EqualsPrefixIgnoringCase(in_source, in_length, NAN_TEXT))
            {
                return std::numeric_limits<T>::quiet_NaN();
            }
            if ((in_length >= 4) && EqualsPrefixIgnoringCase(in_source, in_length, NEG_INF_TEXT))
            {
                return -std::numeric_limits<T>::infinity();
            }
        }
    }
    return static_cast<T>(ConvertStringToDoubleImpl(in_source, in_length, in_strict, out_failed));
}

template char* NumberConverter::Int_And_Float_Impl<short>::ConvertToString(short, size_t, char*, bool);
template char* NumberConverter::Int_And_Float_Impl<int>::ConvertToString(int, size_t, char*, bool);
template char* NumberConverter::Int_And_Float_Impl<unsigned short>::ConvertToString(unsigned short, size_t, char*, bool);
template char* NumberConverter::Int_And_Float_Impl<unsigned int>::ConvertToString(unsigned int, size_t, char*, bool);
template std::string NumberConverter::Int_And_Float_Impl<unsigned long long>::ConvertToString(unsigned long long);
template talvo_wstring NumberConverter::Int_And_Float_Impl<signed char>::ConvertToWString(signed char);
template talvo_wstring NumberConverter::Int_And_Float_Impl<short>::ConvertToWString(short);
template talvo_wstring NumberConverter::Int_And_Float_Impl<int>::ConvertToWString(int);
template talvo_wstring NumberConverter::Int_And_Float_Impl<unsigned short>::ConvertToWString(unsigned short);
template talvo_wstring NumberConverter::Int_And_Float_Impl<unsigned int>::ConvertToWString(unsigned int);
template talvo_wstring NumberConverter::Int_And_Float_Impl<unsigned long long>::ConvertToWString(unsigned long long);
template talvo_wstring NumberConverter::Int_And_Float_Impl<double>::ConvertToWString(double);
template int NumberConverter::Int_And_Float_Impl<int>::ConvertStringToType(const char*, size_t, bool);

template std::uint8_t NumberConverter::Integer_Only_Impl<signed char>::GetNumberOfDigits(signed char);
template std::uint8_t NumberConverter::Integer_Only_Impl<short>::GetNumberOfDigits(short);
template std::uint8_t NumberConverter::Integer_Only_Impl<int>::GetNumberOfDigits(int);
template std::uint8_t NumberConverter::Integer_Only_Impl<long long>::GetNumberOfDigits(long long);
template std::uint8_t NumberConverter::Integer_Only_Impl<unsigned char>::GetNumberOfDigits(unsigned char);
template std::uint8_t NumberConverter::Integer_Only_Impl<unsigned short>::GetNumberOfDigits(unsigned short);
template std::uint8_t NumberConverter::Integer_Only_Impl<unsigned int>::GetNumberOfDigits(unsigned int);
template std::uint8_t NumberConverter::Integer_Only_Impl<unsigned long long>::GetNumberOfDigits(unsigned long long);

template double NumberConverter::Float_only_Impl<double>::ConvertStringToFloatingPoint(const char*, size_t, bool, bool*);
template float NumberConverter::Float_only_Impl<float>::ConvertStringToFloatingPoint(const char*, size_t, bool, bool*);

// ---------------------------------------------------------------------------------------------
// Text to integer.

std::int8_t NumberConverter::ConvertStringToInt8(const char* in_text, size_t in_length, bool in_strict)
{
    return ParseCounted<signed char>(in_text, in_length, in_strict);
}
std::int16_t NumberConverter::ConvertStringToInt16(const char* in_text, size_t in_length, bool in_strict)
{
    return ParseCounted<short>(in_text, in_length, in_strict);
}
std::int32_t NumberConverter::ConvertStringToInt32(const char* in_text, size_t in_length, bool in_strict)
{
    return ParseCounted<int>(in_text, in_length, in_strict);
}
std::int64_t NumberConverter::ConvertStringToInt64(const char* in_text, size_t in_length, bool in_strict)
{
    return ParseCounted<long long>(in_text, in_length, in_strict);
}
std::uint8_t NumberConverter::ConvertStringToUInt8(const char* in_text, size_t in_length, bool in_strict)
{
    return ParseCounted<unsigned char>(in_text, in_length, in_strict);
}
std::uint16_t NumberConverter::ConvertStringToUInt16(const char* in_text, size_t in_length, bool in_strict)
{
    return ParseCounted<unsigned short>(in_text, in_length, in_strict);
}
std::uint32_t NumberConverter::ConvertStringToUInt32(const char* in_text, size_t in_length, bool in_strict)
{
    return ParseCounted<unsigned int>(in_text, in_length, in_strict);
}
std::uint64_t NumberConverter::ConvertStringToUInt64(const char* in_text, size_t in_length, bool in_strict)
{
    return ParseCounted<unsigned long long>(in_text, in_length, in_strict);
}

std::int8_t NumberConverter::ConvertStringToInt8(const std::string& in_text, bool in_strict)
{
    return ParseTerminated<signed char>(in_text.c_str(), in_strict);
}
std::int16_t NumberConverter::ConvertStringToInt16(const std::string& in_text, bool in_strict)
{
    return ParseTerminated<short>(in_text.c_str(), in_strict);
}
std::int32_t NumberConverter::ConvertStringToInt32(const std::string& in_text, bool in_strict)
{
    return ParseTerminated<int>(in_text.c_str(), in_strict);
}
std::int64_t NumberConverter::ConvertStringToInt64(const std::string& in_text, bool in_strict)
{
    return ParseTerminated<long long>(in_text.c_str(), in_strict);
}
std::uint8_t NumberConverter::ConvertStringToUInt8(const std::string& in_text, bool in_strict)
{
    return ParseTerminated<unsigned char>(in_text.c_str(), in_strict);
}
std::uint16_t NumberConverter::ConvertStringToUInt16(const std::string& in_text, bool in_strict)
{
    return ParseTerminated<unsigned short>(in_text.c_str(), in_strict);
}
std::uint32_t NumberConverter::ConvertStringToUInt32(const std::string& in_text, bool in_strict)
{
    return ParseTerminated<unsigned int>(in_text.c_str(), in_strict);
}
std::uint64_t NumberConverter::ConvertStringToUInt64(const std::string& in_text, bool in_strict)
{
    return ParseTerminated<unsigned long long>(in_text.c_str(), in_strict);
}
NumberConverter::UIntNative NumberConverter::ConvertStringToUIntNative(const std::string& in_text, bool in_strict)
{
    return static_cast<UIntNative>(ParseTerminated<unsigned long long>(in_text.c_str(), in_strict));
}

std::int32_t NumberConverter::ConvertStringToInt32(const char* in_text, bool in_strict)
{
    return ParseTerminated<int>(in_text, in_strict);
}
std::uint16_t NumberConverter::ConvertStringToUInt16(const char* in_text, bool in_strict)
{
    return ParseTerminated<unsigned short>(in_text, in_strict);
}
std::uint32_t NumberConverter::ConvertStringToUInt32(const char* in_text, bool in_strict)
{
    return ParseTerminated<unsigned int>(in_text, in_strict);
}

std::int8_t NumberConverter::ConvertWStringToInt8(const talvo_wstring& in_text, bool in_strict)
{
    return ParseWide<signed char>(in_text, in_strict);
}
std::int16_t NumberConverter::ConvertWStringToInt16(const talvo_wstring& in_text, bool in_strict)
{
    return ParseWide<short>(in_text, in_strict);
}
std::int32_t NumberConverter::ConvertWStringToInt32(const talvo_wstring& in_text, bool in_strict)
{
    return ParseWide<int>(in_text, in_strict);
}
std::int64_t NumberConverter::ConvertWStringToInt64(const talvo_wstring& in_text, bool in_strict)
{
    return ParseWide<long long>(in_text, in_strict);
}
NumberConverter::IntNative NumberConverter::ConvertWStringToIntNative(const talvo_wstring& in_text, bool in_strict)
{
    return static_cast<IntNative>(ParseWide<long long>(in_text, in_strict));
}
std::uint8_t NumberConverter::ConvertWStringToUInt8(const talvo_wstring& in_text, bool in_strict)
{
    return ParseWide<unsigned char>(in_text, in_strict);
}
std::uint16_t NumberConverter::ConvertWStringToUInt16(const talvo_wstring& in_text, bool in_strict)
{
    return ParseWide<unsigned short>(in_text, in_strict);
}
std::uint32_t NumberConverter::ConvertWStringToUInt32(const talvo_wstring& in_text, bool in_strict)
{
    return ParseWide<unsigned int>(in_text, in_strict);
}
std::uint64_t NumberConverter::ConvertWStringToUInt64(const talvo_wstring& in_text, bool in_strict)
{
    return ParseWide<unsigned long long>(in_text, in_strict);
}
NumberConverter::UIntNative NumberConverter::ConvertWStringToUIntNative(const talvo_wstring& in_text, bool in_strict)
{
    return static_cast<UIntNative>(ParseWide<unsigned long long>(in_text, in_strict));
}

// ---------------------------------------------------------------------------------------------
// Integer to text.

std::string NumberConverter::ConvertInt8ToString(std::int8_t in_value)
{
    return IntegerToStdString(in_value);
}
std::string NumberConverter::ConvertInt16ToString(std::int16_t in_value)
{
    return IntegerToStdString(in_value);
}
std::string NumberConverter::ConvertInt32ToString(std::int32_t in_value)
{
    return IntegerToStdString(in_value);
}
std::string NumberConverter::ConvertInt64ToString(std::int64_t in_value)
{
    return IntegerToStdString(in_value);
}
std::string NumberConverter::ConvertIntNativeToString(IntNative in_value)
{
    return IntegerToStdString(static_cast<std::int64_t>(in_value));
}
std::string NumberConverter::ConvertUInt8ToString(std::uint8_t in_value)
{
    return IntegerToStdString(in_value);
}
std::string NumberConverter::ConvertUInt16ToString(std::uint16_t in_value)
{
    return IntegerToStdString(in_value);
}
std::string NumberConverter::ConvertUInt32ToString(std::uint32_t in_value)
{
    return IntegerToStdString(in_value);
}
std::string NumberConverter::ConvertUInt64ToString(std::uint64_t in_value)
{
    return IntegerToStdString(in_value);
}
std::string NumberConverter::ConvertUIntNativeToString(UIntNative in_value)
{
    return IntegerToStdString(static_cast<std::uint64_t>(in_value));
}

char* NumberConverter::ConvertUInt32ToString(std::uint32_t in_value, size_t in_length, char* io_buffer)
{
    return IntegerToString<unsigned int>(in_value, in_length, io_buffer, true);
}

talvo_wstring NumberConverter::ConvertInt16ToWString(std::int16_t in_value)
{
    return IntegerToWString(in_value);
}
talvo_wstring NumberConverter::ConvertInt32ToWString(std::int32_t in_value)
{
    return IntegerToWString(in_value);
}
talvo_wstring NumberConverter::ConvertInt64ToWString(std::int64_t in_value)
{
    return IntegerToWString(in_value);
}
talvo_wstring NumberConverter::ConvertIntNativeToWString(IntNative in_value)
{
    return IntegerToWString(static_cast<std::int64_t>(in_value));
}
talvo_wstring NumberConverter::ConvertUInt16ToWString(std::uint16_t in_value)
{
    return IntegerToWString(in_value);
}
talvo_wstring NumberConverter::ConvertUInt32ToWString(std::uint32_t in_value)
{
    return IntegerToWString(in_value);
}
talvo_wstring NumberConverter::ConvertUInt64ToWString(std::uint64_t in_value)
{
    return IntegerToWString(in_value);
}
talvo_wstring NumberConverter::ConvertUIntNativeToWString(UIntNative in_value)
{
    return IntegerToWString(static_cast<std::uint64_t>(in_value));
}

// ---------------------------------------------------------------------------------------------
// Floating point.

std::string NumberConverter::ConvertDouble64ToString(double in_value)
{
    return FloatingToStdString<double>(in_value, DOUBLE_PRECISION);
}

std::string NumberConverter::ConvertDouble32ToString(float in_value)
{
    return FloatingToStdString<float>(in_value, FLOAT_PRECISION);
}

talvo_wstring NumberConverter::ConvertDouble64ToWString(double in_value)
{
    return Int_And_Float_Impl<double>::ConvertToWString(in_value);
}

double NumberConverter::ConvertWStringToDouble(const talvo_wstring& in_text, bool in_strict)
{
    const std::string narrow = in_text.GetAsAnsiString(ENC_UTF8);
    return Float_only_Impl<double>::ConvertStringToFloatingPoint(narrow.c_str(), narrow.size(), in_strict, nullptr);
}

float NumberConverter::ConvertWStringToSingle(const talvo_wstring& in_text, bool in_strict)
{
    const std::string narrow = in_text.GetAsAnsiString(ENC_UTF8);
    return Float_only_Impl<float>::ConvertStringToFloatingPoint(narrow.c_str(), narrow.size(), in_strict, nullptr);
}

bool NumberConverter::IsNan(double in_value)
{
    std::uint64_t bits;
    std::memcpy(&bits, &in_value, sizeof(bits));
    return (0x7FF0000000000000ULL == (bits & 0x7FF0000000000000ULL)) && (0 != (bits & 0x000FFFFFFFFFFFFFULL));
}

bool NumberConverter::IsNan(float in_value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &in_value, sizeof(bits));
    return (0x7F800000U == (bits & 0x7F800000U)) && (0 != (bits & 0x007FFFFFU));
}

} // namespace Support
} // namespace Talvo
