/*
 * Turns numbers into text and text into numbers, for narrow and wide strings. Integer parsing runs
 * through one template, which takes an optional sign, checks the range and either throws on a bad
 * byte (strict) or keeps the digits read so far. Text to double tries short whole numbers first,
 * then a plain parse, and leaves special words, blanks, '+' and failures to a slower routine.
 * Integer output fills a local buffer from its end using a two-digit table. Floating output is
 * either the shortest text that reads back or a text of given precision, with NaN and the
 * infinities sorted out before the shortest form is built.
 */
#include "Support/PlatformAbstraction/NumberConverter.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/LocalizableDiagnostic.h"
#include "Support/Exceptions/LocalizableStringVecBuilder.h"
#include "Support/Exceptions/NumberCast.h"
#include "Support/Exceptions/ProductException.h"
#include "Support/PlatformAbstraction/EncodingType.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"
#include "Tools/TalvoTrace.h"

#include <fast_float/fast_float.h>

#include <charconv>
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

// These std::string objects are built at run time while the library loads, so code in this unit
// that can run earlier reads the character arrays above instead.
const std::string POS_INF_STR(POS_INF_TEXT);
const std::string NEG_INF_STR(NEG_INF_TEXT);
const std::string NAN_STR(NAN_TEXT);
// Wide literals: the narrow constructor would need the application encoding, which is not yet
// known while the library loads.
const talvo_wstring POS_INF_WSTR(L"INFINITY");
const talvo_wstring NEG_INF_WSTR(L"-INFINITY");
const talvo_wstring NAN_WSTR(L"NaN");

namespace NumberConverterImpl
{
    // The two digits of n, from 0 to 99, stand at offsets 2n and 2n + 1, so 42 is read at 84 and
    // 85. The size is 200 characters plus the closing NUL.
    const char DIGIT_PAIRS[201] =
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

    namespace
    {
        // Entry j holds the digit count of 2^j and, when [2^j, 2^(j+1)) crosses a power of
        // ten p, is (count + 1) * 2^32 - p, so adding x carries into the count exactly at p.
        constexpr std::uint64_t DigitCountEntry(unsigned in_bit)
        {
            // The shifts are made in 64 bits, so for bit 31 the upper bound 2^32 - 1 is still
            // computed without overflow.
            const std::uint64_t low = std::uint64_t(1) << in_bit;
            const std::uint64_t high = (std::uint64_t(1) << (in_bit + 1)) - 1;
            std::uint64_t digits = 1;
            std::uint64_t power = 10;
            // On exit digits is the digit count of low and power is the smallest power of ten
            // above low.
            while (power <= low)
            {
                power *= 10;
                ++digits;
            }
            // For bit 3 the range is 8 to 15 and the entry is 2 * 2^32 - 10: adding 9 leaves 1 in
            // the upper half, adding 10 gives 2. For bit 4, 16 to 31, no power is crossed and the
            // entry is 2 * 2^32, which a 32-bit x cannot carry further. One correction is enough,
            // because a range that doubles holds at most one power of ten.
            return (power <= high) ? ((digits + 1) << 32) - power : digits << 32;
        }
    }

    // Indexed by the position of the highest set bit of a 32-bit value; the count is the upper
    // half of entry plus value. Entry 0 is 1 * 2^32, so it also gives one digit for the value 0,
    // which has no highest bit. The entries are constant expressions, so the table is ready before
    // any static initialiser runs.
    const std::uint64_t DIGIT_COUNTS[32] = {
        DigitCountEntry(0), DigitCountEntry(1), DigitCountEntry(2), DigitCountEntry(3),
        DigitCountEntry(4), DigitCountEntry(5), DigitCountEntry(6), DigitCountEntry(7),
        DigitCountEntry(8), DigitCountEntry(9), DigitCountEntry(10), DigitCountEntry(11),
        DigitCountEntry(12), DigitCountEntry(13), DigitCountEntry(14), DigitCountEntry(15),
        DigitCountEntry(16), DigitCountEntry(17), DigitCountEntry(18), DigitCountEntry(19),
        DigitCountEntry(20), DigitCountEntry(21), DigitCountEntry(22), DigitCountEntry(23),
        DigitCountEntry(24), DigitCountEntry(25), DigitCountEntry(26), DigitCountEntry(27),
        DigitCountEntry(28), DigitCountEntry(29), DigitCountEntry(30), DigitCountEntry(31)};

    // Reports a null output buffer as a failed assertion. The function, file and line passed on
    // are those of this helper, so the report does not tell which caller had the null pointer.
    void ThrowNullBuffer()
    {
        Impl::throw_assertion_exception(__func__, __FILE__, __LINE__, "%s", "io_buffer");
    }

    // Ends a conversion whose number is longer than its field. in_fieldEnd is one past the last
    // character, and the digits are laid down from there towards io_buffer, so the low-order ones
    // survive: 1234 in a three-character field leaves "234" before the exception. A magnitude of 0
    // writes nothing.
    void ThrowNoRoom(unsigned int in_magnitude, bool in_isNegative, char* io_buffer, char* in_fieldEnd)
    {
        // The digits that fit are written before the error, as callers may expect.
        char* pos = in_fieldEnd;
        // For a negative value the first character is the sign's place and is not touched here.
        char* const limit = in_isNegative ? io_buffer + 1 : io_buffer;
        while ((0 != in_magnitude) && (pos > limit))
        {
            *--pos = static_cast<char>('0' + in_magnitude % 10);
            in_magnitude /= 10;
        }
        // This is reached whether or not all digits fitted, so the function does not return
        // normally.
        TALVO_THROW(NumberConversionInvalidDataException(talvo_wstring("NumToStrConvFailed")));
    }
}

namespace
{
    // One entry for each possible byte value, so a lookup needs no range check as long as the
    // index is an unsigned char.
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
        // Where char is signed, a byte from 0x80 up would be a negative index without this cast.
        return 0 != isDigitLookupTable[static_cast<unsigned char>(in_char)];
    }

    const char* const s_digitPairs = NumberConverterImpl::DIGIT_PAIRS;

    // 5^0 .. 5^17: a double times 10^f is its mantissa times 5^f times a power of two.
    const unsigned long long s_powersOf5[18] = {
        1ULL, 5ULL, 25ULL, 125ULL, 625ULL, 3125ULL, 15625ULL, 78125ULL, 390625ULL, 1953125ULL,
        9765625ULL, 48828125ULL, 244140625ULL, 1220703125ULL, 6103515625ULL, 30517578125ULL,
        152587890625ULL, 762939453125ULL};

    // 10^0 to 10^17. FormatFinite indexes it by the precision as well as by the number of fraction
    // places, so the precision must not exceed 17; modp_dtoa3 caps it.
    const unsigned long long s_integerPowers10[18] = {
        1ULL, 10ULL, 100ULL, 1000ULL, 10000ULL, 100000ULL, 1000000ULL, 10000000ULL, 100000000ULL,
        1000000000ULL, 10000000000ULL, 100000000000ULL, 1000000000000ULL, 10000000000000ULL,
        100000000000000ULL, 1000000000000000ULL, 10000000000000000ULL, 100000000000000000ULL};

    const char* const EMPTY_TEXT_MESSAGE = "Cannot convert an empty string to an integer";

    // Longest whole-text integer: 20 digits and a sign.
    const size_t INTEGER_TEXT_BUFFER_SIZE = 24;

    // The formatters' output: the longest double text (24 characters) and its NUL.
    const size_t DOUBLE_TEXT_MIN_BUFFER = 25;
    // Callers here still pass DOUBLE_TEXT_MIN_BUFFER as the length, so the rest is spare room.
    const size_t DOUBLE_TEXT_LOCAL_BUFFER = 40;

    // Builds the one-parameter parse error. A counted text is narrowed to an int length first,
    // so an enormous failing text raises the number-cast error instead.
    template <typename ExceptionT>
    [[noreturn]] void ThrowParseError(const char* in_key, const char* in_text, size_t in_length, bool in_isCounted)
    {
        // An uncounted text is read up to its NUL, so whoever passes in_isCounted false must
        // supply a terminated one; ParseWide adds a NUL to its local copy for this.
        talvo_wstring parameter = in_isCounted
            ? talvo_wstring(in_text, talvo_number_cast<int>(in_length))
            : talvo_wstring(in_text);
        std::vector<LocalizableString> parameters =
            LocalizableStringVecBuilder(1).AddParameter(parameter).GetParameters();
        TALVO_THROW(ExceptionT(LocalizableDiagnostic(SUPPORT_ERROR, talvo_wstring(in_key), parameters)));
    }

    // Used where the offending text would tell the reader nothing, as with an empty one: the
    // message parameter is a fixed sentence instead of the input.
    [[noreturn]] void ThrowFixedParseError(const char* in_key, const char* in_parameter)
    {
        std::vector<LocalizableString> parameters =
            LocalizableStringVecBuilder(1).AddParameter(talvo_wstring(in_parameter)).GetParameters();
        TALVO_THROW(NumberConversionInvalidDataException(
            LocalizableDiagnostic(SUPPORT_ERROR, talvo_wstring(in_key), parameters)));
    }

    [[noreturn]] void ThrowFormatError()
    {
        // The exception holds the message key alone, with no value or length;
        // DoubleToCharArrayHelper therefore traces the length before it calls this.
        TALVO_THROW(NumberConversionInvalidDataException(talvo_wstring("NumToStrConvFailed")));
    }

    // Parses [in_strValue, in_strValue + in_length). With in_isCounted false the text is a
    // NUL-terminated one whose length was measured by the caller: an empty text is then an
    // ordinary "nothing after the sign" case rather than its own error.
    template <typename T>
    T StringToInteger(const char* in_strValue, size_t in_length, bool in_strict, bool in_isCounted)
    {
        TALVO_ASSERT(in_strValue);
        // A counted empty text throws even when in_strict is false. An uncounted one goes on to
        // the check after the sign, where it gives 0 in lenient mode.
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
            // A minus sign is refused for unsigned types in both modes and before any digit is
            // looked at, so even "-0" throws the out-of-range exception.
            if (std::is_unsigned<T>::value)
            {
                ThrowParseError<NumberConversionOutOfRangeException>(
                    "StrToNumConvFailedUnsigned", in_strValue, in_length, in_isCounted);
            }
            isNegative = true;
            ++pos;
        }

        // Reached with nothing but a sign, "+" or "-", or with an empty uncounted text.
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
            // For int, digits10 is 9, so up to nine remaining bytes take this path. The
            // accumulator has to be unsigned for unsigned types: unsigned long long allows 19
            // digits here, and 9999999999999999999 is beyond long long.
            typedef typename std::conditional<std::is_signed<T>::value, long long, unsigned long long>::type Wide;
            Wide value = 0;
            for (; pos < end; ++pos)
            {
                if (!IsDigit(*pos))
                {
                    // In lenient mode the first byte that is no digit ends the number: "12ab"
                    // gives 12 and "ab" gives 0.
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

        // The careful path serves texts long enough to leave the type. Length alone is no error:
        // leading zeros bring "0000000000005" here for an int, and it still gives 5.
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
                // Both tests come before the multiplication is stored, so the accumulator holds a
                // valid T at each step. The first shows that times ten fits, the second that the
                // digit fits as well. For int and "2147483648", the accumulator is 214748364 at
                // the last digit: it passes the first test, but 2147483640 exceeds 2147483647 - 8,
                // so the value overflows. With a final 7 the two sides are equal and it is
                // accepted.
                if ((accumulator > maxOverTen) || (accumulator * 10 > maxValue - digit))
                {
                    overflow = true;
                    continue;
                }
                accumulator = static_cast<T>(accumulator * 10 + digit);
            }
            else
            {
                // Negative values are built downwards, because the minimum has no positive
                // counterpart in T. For signed char, "-128" reaches -12 and then compares -120
                // with -128 + 8, which is equal and accepted; "-129" compares -120 with -119 and
                // overflows.
                if ((accumulator < minOverTen) || (accumulator * 10 < minValue + digit))
                {
                    overflow = true;
                    continue;
                }
                accumulator = static_cast<T>(accumulator * 10 - digit);
            }
        }

        // Overflow throws in lenient mode too; the value is not clamped. In strict mode a bad byte
        // after the overflow has already thrown the invalid-data exception inside the loop, so
        // that one takes precedence.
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

    // For text given by pointer and length, which needs no NUL. Passing true makes empty text an
    // error in both modes.
    template <typename T>
    inline T ParseCounted(const char* in_text, size_t in_length, bool in_strict)
    {
        return StringToInteger<T>(in_text, in_length, in_strict, true);
    }

    // Measures the text first, so parsing ends at the first NUL: a std::string passed through
    // c_str() with a NUL inside is read up to that NUL, even in strict mode.
    template <typename T>
    inline T ParseTerminated(const char* in_text, bool in_strict)
    {
        // Must stay ahead of strlen, which may not be given a null pointer.
        TALVO_ASSERT_MSG(in_text, "in_strValue");
        return StringToInteger<T>(in_text, std::strlen(in_text), in_strict, false);
    }

    // Parses wide text, using a stack copy when it can and a UTF-8 conversion otherwise. Both ways
    // pass on an uncounted text, so an empty wide string gives 0 in lenient mode and throws in
    // strict mode.
    template <typename T>
    inline T ParseWide(const talvo_wstring& in_text, bool in_strict)
    {
        // A short ASCII text without NUL reads as its UTF-8 bytes, with no conversion.
        const size_t SHORT_TEXT = 32;
        const UChar* units = in_text.GetConstBuffer();
        const talvo_int32 length = in_text.GetLength();
        if ((nullptr != units) && (0 < length) && (static_cast<size_t>(length) <= SHORT_TEXT))
        {
            // One byte more than the longest short text, for the NUL.
            char bytes[SHORT_TEXT + 1];
            bool isAscii = true;
            for (talvo_int32 i = 0; isAscii && (i < length); ++i)
            {
                // A zero unit counts as unsuitable, so that such a text takes the long way, where
                // it is cut at the NUL. A unit from 0x80 up would need more than one UTF-8 byte.
                // The byte stored for a refused unit is meaningless, but the loop ends and the
                // copy is dropped.
                isAscii = (0 < units[i]) && (units[i] < 0x80);
                bytes[i] = static_cast<char>(units[i]);
            }
            if (isAscii)
            {
                // Parsing goes by the length, but an error message reads this copy up to its NUL.
                bytes[length] = '\0';
                return StringToInteger<T>(bytes, static_cast<size_t>(length), in_strict, false);
            }
        }
        // Takes empty texts, those over 32 units and those with a NUL or a non-ASCII unit.
        const std::string narrow = in_text.GetAsAnsiString(ENC_UTF8);
        return ParseTerminated<T>(narrow.c_str(), in_strict);
    }

    // Writes the digits of a magnitude backwards ending just before in_end; returns the first.
    inline char* WriteMagnitudeBackwards(unsigned long long in_magnitude, char* in_end)
    {
        // Writes no NUL and checks no room: the caller must have up to 20 characters free before
        // in_end. 12345 is written as the pairs "45" and "23", then "1".
        char* pos = in_end;
        while (in_magnitude >= 100)
        {
            const unsigned pair = static_cast<unsigned>(in_magnitude % 100) * 2;
            in_magnitude /= 100;
            *--pos = s_digitPairs[pair + 1];
            *--pos = s_digitPairs[pair];
        }
        // One or two digits are left. Zero ends up in the single-digit branch, so it is written as
        // "0" and not as an empty text.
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

    // Writes exactly in_count digits of in_value (leading zeros included) backwards, ending just
    // before in_end.
    inline void WriteDigitsBackwards(unsigned long long in_value, char* in_end, unsigned in_count)
    {
        // The count decides the width, not the value: 5 with a count of 3 gives "005", as digits
        // after a decimal point need. Digits of the value above the count are dropped.
        char* pos = in_end;
        for (; in_count >= 2; in_count -= 2)
        {
            const unsigned pair = static_cast<unsigned>(in_value % 100) * 2;
            in_value /= 100;
            *--pos = s_digitPairs[pair + 1];
            *--pos = s_digitPairs[pair];
        }
        // An odd count leaves one digit, the leftmost.
        if (0 != in_count)
        {
            *--pos = static_cast<char>('0' + in_value % 10);
        }
    }

    // Shortest text of an integer into a local buffer; returns the first character, sets the length.
    template <typename T>
    inline const char* IntegerToText(T in_value, char (&io_buffer)[INTEGER_TEXT_BUFFER_SIZE], size_t& out_length)
    {
        // The text is set against the end of the buffer and has no NUL. The returned pointer lies
        // inside io_buffer, so it is good for as long as that buffer is.
        char* const end = io_buffer + INTEGER_TEXT_BUFFER_SIZE;
        char* first;
        // The longest results are 20 characters: 18446744073709551615, and the most negative
        // 64-bit value with its sign, so the 24-byte buffer is enough.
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
        // The length must be handed on, as the text in the buffer is not terminated.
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

    // Digit count by a tree of comparisons; no division, no loop.
    inline std::uint8_t DigitsOfMagnitude(unsigned long long in_value)
    {
        // Returns 1 for 0 and at most 20. Each comparison is against a power of ten, and smaller
        // numbers need no more than a few of them: 12345 is below 10^10 and 10^5, not below 100 or
        // 10^4, and so has 5 digits.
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
        // Equality is tested over the text's length, so a shortened word such as "infin" matches
        // while a longer one does not. An empty text would match any word; the caller here asks
        // for at least three characters.
        if (in_length > std::strlen(in_word))
        {
            return false;
        }
        for (size_t i = 0; i < in_length; ++i)
        {
            char c = in_text[i];
            // Case is folded by hand for a to z, so the result does not depend on the locale.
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

    // talvo_strtod without errno (a thread-local access per call): out_error receives 0, EINVAL
    // or ERANGE.
    inline double ParseDouble(const char* in_begin, const char* in_end, const char*& out_stop, int& out_error)
    {
        // Reads the number at the start of the range and reports where it stopped; whether
        // leftover text is an error is for the caller to decide. On invalid text the stop lies
        // after the skipped blanks and '+', not at in_begin.
        const char* pos = in_begin;
        // Skips space and the codes 9 to 13: tab, line feed, vertical tab, form feed and carriage
        // return. std::from_chars skips no blanks itself.
        while ((pos < in_end) && ((' ' == *pos) || ((*pos >= 9) && (*pos <= 13))))
        {
            ++pos;
        }
        // std::from_chars does not take a leading '+', so it is consumed here.
        if ((pos < in_end) && ('+' == *pos))
        {
            ++pos;
            // Without this test "+-5" would lose its plus sign and be read as -5.
            if ((pos < in_end) && ('-' == *pos))
            {
                out_stop = pos;
                out_error = EINVAL;
                return 0.0;
            }
        }

        double value = 0.0;
        // Reads the same in every locale and needs no NUL at in_end.
        const std::from_chars_result result = std::from_chars(pos, in_end, value);
        out_stop = result.ptr;
        if (std::errc() == result.ec)
        {
            out_error = 0;
            return value;
        }
        if (std::errc::result_out_of_range == result.ec)
        {
            // std::from_chars leaves the value alone here; the same grammar's library gives the
            // infinity or zero of the right sign.
            const fast_float::parse_options options(fast_float::chars_format::general, '.');
            // Only the value is taken from this second parse; the stop position stays the one
            // std::from_chars gave.
            fast_float::from_chars_advanced(pos, in_end, value, options);
            out_error = ERANGE;
            return value;
        }
        out_error = EINVAL;
        return 0.0;
    }

    double ConvertStringToDoubleImpl(const char* in_source, size_t in_length, bool in_strict, bool* out_failed)
    {
        const char* const end = in_source + in_length;
        const char* stop = nullptr;
        int error = 0;
        const double value = ParseDouble(in_source, end, stop, error);
        // A number out of range counts as converted, with the infinity or zero that ParseDouble
        // supplies. The whole text must be used up, so leading blanks are accepted but "12 " fails
        // on its trailing one.
        if (((0 == error) || (ERANGE == error)) && (stop == end))
        {
            return value;
        }

        // The explicit length in the format bounds what is printed, so the source needs no NUL.
        talvo_trace(1, __FUNCTION__, __FILE__, __LINE__, "Failed to convert \"%.*s\"",
                    static_cast<int>(in_length), in_source);
        // Strict mode throws before out_failed is touched, so the flag keeps the false set by
        // ConvertOtherStringToDouble.
        if (in_strict)
        {
            ThrowParseError<NumberConversionInvalidDataException>(
                "StrToNumConvFailed", in_source, in_length, true);
        }
        // In lenient mode the 0.0 returned for bad text looks like a real zero; this flag, when
        // the caller passes one, tells them apart.
        if (nullptr != out_failed)
        {
            *out_failed = true;
        }
        return 0.0;
    }

    // Writes an exponent: 'e', its sign and at least two digits, or three with in_wide.
    inline char* WriteExponent(int in_exponent, bool in_wide, char* out_pos)
    {
        *out_pos++ = 'e';
        *out_pos++ = (in_exponent < 0) ? '-' : '+';
        // The caller must keep the magnitude below 1000, which the exponents of a double do. An
        // exponent of 5 gives "e+05", or "e+005" with in_wide; 100 gives "e+100" either way. No
        // NUL is written.
        unsigned magnitude = static_cast<unsigned>((in_exponent < 0) ? -in_exponent : in_exponent);
        if (in_wide || (magnitude >= 100))
        {
            *out_pos++ = static_cast<char>('0' + magnitude / 100);
            magnitude %= 100;
        }
        *out_pos++ = s_digitPairs[magnitude * 2];
        *out_pos++ = s_digitPairs[magnitude * 2 + 1];
        return out_pos;
    }

    // The whole of [in_begin, in_end) as a number in fast_float's general form; the parser is
    // flattened into this one routine so its common path runs without further calls.
    __attribute__((flatten)) bool ParsePlainNumber(const char* in_begin, const char* in_end, double& out_value)
    {
        // A number with anything after it, such as "12 ", is refused here and left to the long
        // way, which decides between an exception and the failure flag.
        const fast_float::from_chars_result result = fast_float::from_chars(in_begin, in_end, out_value);
        return (std::errc() == result.ec) && (result.ptr == in_end);
    }

    // Text to double for what the inline path does not take whole: the shortened special words,
    // leading blanks and '+', and failures.
    __attribute__((noinline)) double ConvertOtherStringToDouble(
        const char* in_source, size_t in_length, bool in_strict, bool* out_failed)
    {
        // A null source also ends up here, because the inline path steps aside for it.
        TALVO_ASSERT(in_source);
        if (nullptr != out_failed)
        {
            *out_failed = false;
        }
        // The accepted words run from three characters ("INF", "NaN") to nine ("-INFINITY"). The
        // lower bound also makes it valid to look at the second character below.
        if ((in_length >= 3) && (in_length <= 9))
        {
            // A look at the first letter spares ordinary numbers the word comparisons.
            const char lead = ('-' == in_source[0]) ? in_source[1] : in_source[0];
            if (('n' == lead) || ('N' == lead) || ('i' == lead) || ('I' == lead))
            {
                // Any beginning of the word from three letters up is taken, such as "inf" or
                // "Infini".
                if (EqualsPrefixIgnoringCase(in_source, in_length, POS_INF_TEXT))
                {
                    return std::numeric_limits<double>::infinity();
                }
                if ((3 == in_length) && EqualsPrefixIgnoringCase(in_source, in_length, NAN_TEXT))
                {
                    return std::numeric_limits<double>::quiet_NaN();
                }
                // The sign counts as a character, so four are needed for "-inf"; "-in" goes on to
                // the parser.
                if ((in_length >= 4) && EqualsPrefixIgnoringCase(in_source, in_length, NEG_INF_TEXT))
                {
                    return -std::numeric_limits<double>::infinity();
                }
            }
        }
        return ConvertStringToDoubleImpl(in_source, in_length, in_strict, out_failed);
    }

    // "%.*g" of a value whose magnitude is at least 10^precision, or below 1, written at
    // out_buffer (at least 25 bytes) and NUL-terminated; returns its end. std::to_chars gives the
    // correctly rounded digits in scientific form, which needs at most the trailing zeros
    // dropped: its general form would format twice to pick a notation.
    char* FormatScientific(double in_value, unsigned in_precision, bool in_wideExponent, char* out_buffer)
    {
        // A precision of 0 is treated as 1, as printf does for "%g".
        const unsigned significant = (0 == in_precision) ? 1 : in_precision;
        // One digit stands before the point, hence the precision less one. The longest result, 17
        // digits with a sign and a three-digit exponent, has 24 characters; the limit passed holds
        // back the 25th byte for the NUL.
        const std::to_chars_result result = std::to_chars(
            out_buffer, out_buffer + DOUBLE_TEXT_MIN_BUFFER - 1, in_value, std::chars_format::scientific,
            static_cast<int>(significant - 1));
        TALVO_ASSERT(std::errc() == result.ec);
        char* const lead = out_buffer + (('-' == *out_buffer) ? 1 : 0);
        // "[-]d[.ddd]e(+|-)dd[d]", or "inf" and "nan", which callers test for first.
        char* const e = lead + ((significant > 1) ? significant + 1 : 1);
        // The position of the 'e' is computed from the digit count, so another character there, or
        // an end before it, means the text is a word and not a number. It is passed on as it is.
        if ((e >= result.ptr) || ('e' != *e))
        {
            *result.ptr = '\0';
            return result.ptr;
        }

        if ('+' == e[1])
        {
            // Only a value below 1 that rounded up to 1 has the exponent 0 here: "%g" writes "1".
            if (('0' == e[2]) && ('0' == e[3]) && (e + 4 == result.ptr))
            {
                *lead = '1';
                lead[1] = '\0';
                return lead + 1;
            }
        }
        else
        {
            // From 10^-4 up, "%g" writes a value below 1 in fixed notation.
            int exponent = 0;
            for (const char* digit = e + 2; digit < result.ptr; ++digit)
            {
                exponent = exponent * 10 + (*digit - '0');
            }
            // 0.05 with precision 3 arrives as "5.00e-02": the digits 500 shrink to 5, one zero
            // follows the point, and the result is "0.05".
            if (exponent <= 4)
            {
                // The digits are copied out first, because the fixed form is written over the same
                // buffer. They number at most 17, the largest precision.
                char digits[17];
                size_t count = 0;
                digits[count++] = *lead;
                for (const char* digit = lead + 2; digit < e; ++digit)
                {
                    digits[count++] = *digit;
                }
                // The first digit is kept whatever happens; it is not zero, since zero is handled
                // before this function is called.
                while ((count > 1) && ('0' == digits[count - 1]))
                {
                    --count;
                }
                char* pos = lead;
                *pos++ = '0';
                *pos++ = '.';
                for (int zeros = exponent - 1; zeros > 0; --zeros)
                {
                    *pos++ = '0';
                }
                std::memcpy(pos, digits, count);
                pos += count;
                *pos = '\0';
                return pos;
            }
        }

        // Drops trailing zeros of the mantissa: "1.500e+20" ends after the 5. With a single
        // significant digit there is no point and nothing to drop.
        char* mantissaEnd = e;
        while ((mantissaEnd > lead + 2) && ('0' == mantissaEnd[-1]))
        {
            --mantissaEnd;
        }
        // All the decimals were zeros, so the point goes too: "2.000e+20" becomes "2e+20".
        if (mantissaEnd == lead + 2)
        {
            mantissaEnd = lead + 1;  // no digit left after the point
        }
        // A length of 4 from the 'e' means a two-digit exponent, the kind that needs a zero in
        // front.
        const bool widen = in_wideExponent && (4 == result.ptr - e);
        if ((mantissaEnd == e) && !widen)
        {
            *result.ptr = '\0';
            return result.ptr;
        }
        // The sign and exponent digits are saved before anything is written, because the new
        // exponent may overlap the old one: widening "1.5e+20" to "1.5e+020" moves the digits one
        // place to the right.
        const char sign = e[1];
        char exponentDigits[3];
        const size_t exponentLength = static_cast<size_t>(result.ptr - e - 2);
        std::memcpy(exponentDigits, e + 2, exponentLength);
        char* pos = mantissaEnd;
        *pos++ = 'e';
        *pos++ = sign;
        if (widen)
        {
            *pos++ = '0';
        }
        std::memcpy(pos, exponentDigits, exponentLength);
        pos += exponentLength;
        *pos = '\0';
        return pos;
    }

    // The text of a finite value with in_precision (at most 17) significant digits, NUL-terminated;
    // returns its length. Fixed notation from 1 to 2147483647 (fraction places: the precision
    // less the whole part's digits), "%.*g" otherwise, so a value below 1 keeps its significant
    // digits; with in_wideExponent, exponents have at least three digits.
    size_t FormatFinite(double in_value, unsigned in_precision, bool in_wideExponent, char* out_buffer)
    {
        // Expects in_precision to be at most 17, as it indexes the table of powers, and a buffer
        // of at least 25 bytes. Values from 1 up within the limits below are scaled to one
        // integer, rounded once and split into whole part and fraction; the others go to
        // FormatScientific.
        const double magnitude = std::fabs(in_value);
        if (0.0 == magnitude)
        {
            // -0.0 included: a negative zero prints as 0.
            out_buffer[0] = '0';
            out_buffer[1] = '\0';
            return 1;
        }
        // Above the fixed range, "%.*g" still writes a value below 10^precision without exponent,
        // with the same digits as the fixed notation here unless rounding reaches 10^precision.
        const bool isGeneral = !(magnitude <= 2147483647.0);
        // The comparisons are written in the negated form, which is true for a NaN, so a NaN goes
        // to FormatScientific rather than into the integer arithmetic below.
        if ((isGeneral && !(magnitude < static_cast<double>(s_integerPowers10[in_precision]))) ||
            (magnitude < 1.0))
        {
            return static_cast<size_t>(FormatScientific(in_value, in_precision, in_wideExponent, out_buffer) - out_buffer);
        }

        // The cast cannot overflow: the value is at most 2147483647 or below 10^17 here.
        const unsigned long long whole = static_cast<unsigned long long>(magnitude);
        const unsigned wholeDigits = (0 == whole) ? 0 : DigitsOfMagnitude(whole);
        // A whole part longer than the precision is still written in full in the fixed range:
        // 12345.6 with precision 3 gives "12346", with no fraction places.
        unsigned fractionDigits = (wholeDigits >= in_precision) ? 0 : in_precision - wholeDigits;

        // The value times 10^f, rounded to an integer from its exact binary value, so every digit
        // is the correctly rounded one: magnitude = mantissa * 2^exponent exactly (it is normal
        // here), and times 10^f that is mantissa * 5^f * 2^(exponent + f), at most 93 bits.
        std::uint64_t bits;
        std::memcpy(&bits, &magnitude, sizeof(bits));
        // Puts back the leading 1 bit that a normal double does not store.
        const std::uint64_t mantissa = (bits & 0x000FFFFFFFFFFFFFULL) | 0x0010000000000000ULL;
        // 1075 is the exponent bias 1023 plus the 52 fraction bits, which makes the mantissa an
        // integer. For 2.5 with precision 3 there are 2 fraction places, the exponent field is
        // 1024 and the shift is -49; the mantissa 5 * 2^50 times 25, shifted right by 49, gives
        // 250.
        const int shift = static_cast<int>(bits >> 52) - 1075 + static_cast<int>(fractionDigits);
        // The 53-bit mantissa times a power of five does not fit in 64 bits, hence the 128-bit
        // type. Only the factor 5^f is multiplied in; the 2^f is part of the shift.
        const unsigned __int128 product = static_cast<unsigned __int128>(mantissa) * s_powersOf5[fractionDigits];
        unsigned long long scaled;
        if (shift >= 0)
        {
            // The product is already a whole number, so nothing is rounded.
            scaled = static_cast<unsigned long long>(product << shift);
        }
        else
        {
            const int dropped = -shift;
            scaled = static_cast<unsigned long long>(product >> dropped);
            const unsigned __int128 remainder = product - (static_cast<unsigned __int128>(scaled) << dropped);
            // The value lies at least at 1, so dropped is between 1 and 52 and this shift count is
            // not negative. On ties: 1.125 with precision 3 scales to 112.5 and stays at the even
            // 112, giving "1.12", while 2.5 with precision 1 has no fraction places and becomes
            // "3".
            const unsigned __int128 half = static_cast<unsigned __int128>(1) << (dropped - 1);
            // Ties go to even, as printf rounds, except that the fixed notation rounds a half
            // away from zero when it writes a whole number.
            if ((remainder > half) ||
                ((remainder == half) && ((0 != (scaled & 1)) || ((0 == fractionDigits) && !isGeneral))))
            {
                ++scaled;
            }
        }

        char* pos = out_buffer;
        if (in_value < 0)
        {
            *pos++ = '-';
        }
        if (isGeneral && (scaled >= s_integerPowers10[in_precision]))
        {
            // Rounded up to 10^precision: "%.*g" switches to "1e+XX".
            *pos++ = '1';
            pos = WriteExponent(static_cast<int>(wholeDigits), in_wideExponent, pos);
            *pos = '\0';
            return static_cast<size_t>(pos - out_buffer);
        }

        // The whole part is taken from the rounded number and not from the earlier cast, so a
        // carry reaches it: 9.99 with precision 2 scales to 99.9, rounds to 100 and prints "10".
        const unsigned long long wholePart = scaled / s_integerPowers10[fractionDigits];
        unsigned long long fraction = scaled % s_integerPowers10[fractionDigits];
        // The position is moved past the digits first, since they are then written backwards from
        // it.
        pos += DigitsOfMagnitude(wholePart);
        WriteMagnitudeBackwards(wholePart, pos);
        if (0 != fraction)
        {
            // Trailing zeros are removed two at a time and then singly, with the place count kept
            // in step: 2500 in 4 places becomes 25 in 2. The test for a nonzero fraction around
            // this loop is what lets it end.
            while (0 == fraction % 100)
            {
                fraction /= 100;
                fractionDigits -= 2;
            }
            if (0 == fraction % 10)
            {
                fraction /= 10;
                --fractionDigits;
            }
            *pos++ = '.';
            // The fraction is written to its full width, so leading zeros survive: 5 in 2 places
            // prints as "05", as in 1.05.
            pos += fractionDigits;
            WriteDigitsBackwards(fraction, pos, fractionDigits);
        }
        *pos = '\0';
        return static_cast<size_t>(pos - out_buffer);
    }

    // The shortest text that reads back as the finite in_value; see WriteShortestText.
    size_t FormatShortest(double in_value, bool in_isSingle, bool in_exponentForm, char* out_buffer)
    {
        // std::to_chars writes the shortest digits as "[-]d[.ddd]e(+|-)dd[d]". They are read
        // here rather than through ShortestDecimal: every DOUBLE cell fetched as text passes by,
        // and the call and its checks cost half as much again.
        char scientific[32];
        char* const limit = scientific + sizeof(scientific);
        // A float has to go through the float overload. As a double, 0.1f would need many more
        // digits to read back, while as a float it is just 0.1.
        const std::to_chars_result result = in_isSingle
            ? std::to_chars(scientific, limit, static_cast<float>(in_value), std::chars_format::scientific)
            : std::to_chars(scientific, limit, in_value, std::chars_format::scientific);
        TALVO_ASSERT(std::errc() == result.ec);
        const char* pos = scientific;
        char* out = out_buffer;
        if ('-' == *pos)
        {
            ++pos;
            // A negative zero writes "0", as the fixed-precision form does; the exponent form
            // keeps its sign, which a reader of "-0e+000" restores.
            if (in_exponentForm || (0.0 != in_value))
            {
                *out++ = '-';
            }
        }
        // The shortest digits that identify a double number at most 17.
        char digits[17];
        int count = 0;
        // The loop runs until it meets the 'e', so the value must be finite: the text of an
        // infinity or NaN has none. DoubleToCharArrayHelper sorts those out first.
        for (; 'e' != *pos; ++pos)
        {
            if ('.' != *pos)
            {
                digits[count++] = *pos;
            }
        }
        const bool isNegativeExponent = ('-' == pos[1]);
        int exponent = 0;
        // Starts after the 'e' and its sign.
        for (pos += 2; pos < result.ptr; ++pos)
        {
            exponent = exponent * 10 + (*pos - '0');
        }
        exponent = isNegativeExponent ? -exponent : exponent;

        // Whole numbers of up to 15 digits (9 for a float) in full, as an application displays
        // them; larger ones, and those below 10^-4, as "%g" writes them.
        const int fixedLimit = in_isSingle ? 9 : 15;
        // The exponent of the first digit decides: 123456789012345 has 14 and is written out, 1e15
        // becomes "1e+015". At the lower end 0.0001 stays as it is and 0.00001 becomes "1e-005".
        if (in_exponentForm || (exponent < -4) || (exponent >= fixedLimit))
        {
            *out++ = digits[0];
            if (count > 1)
            {
                *out++ = '.';
                std::memcpy(out, digits + 1, static_cast<size_t>(count - 1));
                out += count - 1;
            }
            out = WriteExponent(exponent, true, out);
        }
        else if (exponent < 0)
        {
            *out++ = '0';
            *out++ = '.';
            // 0.0012 has the digits 12 and the exponent -3, so two zeros go between the point and
            // the digits.
            for (int zeros = -exponent - 1; zeros > 0; --zeros)
            {
                *out++ = '0';
            }
            std::memcpy(out, digits, static_cast<size_t>(count));
            out += count;
        }
        else
        {
            // The first digit has the exponent's weight, so the whole part has one digit more than
            // the exponent. 1200 has the digits 12 and a whole part of 4, so two zeros are added;
            // 12.5 has the digits 125 and a whole part of 2, so the point goes after the second.
            const int whole = exponent + 1;
            const int written = (count < whole) ? count : whole;
            std::memcpy(out, digits, static_cast<size_t>(written));
            out += written;
            for (int zeros = whole - written; zeros > 0; --zeros)
            {
                *out++ = '0';
            }
            if (count > whole)
            {
                *out++ = '.';
                std::memcpy(out, digits + whole, static_cast<size_t>(count - whole));
                out += count - whole;
            }
        }
        *out = '\0';
        return static_cast<size_t>(out - out_buffer);
    }

    // The special texts of NaN and the infinities, copied with their NUL; null for a finite value.
    template <typename T>
    const char* SpecialText(T in_value)
    {
        // A NaN compares false with everything, so without this test it would pass both
        // comparisons below and be taken for finite.
        if (NumberConverter::IsNan(in_value))
        {
            return NAN_TEXT;
        }
        if (in_value >= std::numeric_limits<T>::infinity())
        {
            return POS_INF_TEXT;
        }
        if (in_value <= -std::numeric_limits<T>::infinity())
        {
            return NEG_INF_TEXT;
        }
        return nullptr;
    }

    template <typename T>
    size_t DoubleToCharArrayHelper(T in_value, bool in_exponentForm, char* out_buffer, size_t in_bufferLen)
    {
        TALVO_ASSERT(out_buffer);
        // The length is checked before anything is written, and even for values whose text would
        // be shorter, so a short buffer fails for every value alike.
        if (in_bufferLen < DOUBLE_TEXT_MIN_BUFFER)
        {
            talvo_trace(1, __FUNCTION__, __FILE__, __LINE__, "in_bufferLen=%zu", in_bufferLen);
            ThrowFormatError();
        }

        const char* const special = SpecialText(in_value);
        if (nullptr != special)
        {
            const size_t length = std::strlen(special);
            // The extra byte copies the terminating NUL; the returned length leaves it out.
            std::memcpy(out_buffer, special, length + 1);
            return length;
        }

        // Widening a float to double is exact, so FormatShortest gets the same float back when it
        // narrows the value.
        const size_t length = FormatShortest(static_cast<double>(in_value), std::is_same<T, float>::value,
                                             in_exponentForm, out_buffer);
        TALVO_ASSERT(length <= 24);
        return length;
    }

    template <typename T>
    std::string FloatingToStdString(T in_value, bool in_exponentForm)
    {
        char buffer[DOUBLE_TEXT_LOCAL_BUFFER];
        const size_t length = DoubleToCharArrayHelper<T>(in_value, in_exponentForm, buffer, DOUBLE_TEXT_MIN_BUFFER);
        return std::string(buffer, length);
    }
} // namespace

// ---------------------------------------------------------------------------------------------
// Floating point text.

int modp_dtoa3(double in_value, char* out_buffer, unsigned short in_precision)
{
    // The cap keeps the index into the tables of powers within their 18 entries; a larger request
    // is quietly treated as 17. out_buffer needs at least 25 bytes, as no length is passed to
    // check.
    return static_cast<int>(FormatFinite(in_value, (in_precision > 17) ? 17 : in_precision, false, out_buffer));
}

// in_value must be finite and out_buffer must have room for 24 characters and the NUL; neither is
// checked here. With in_isSingle the value is narrowed to float first.
int WriteShortestText(double in_value, bool in_isSingle, bool in_exponentForm, char* out_buffer)
{
    return static_cast<int>(FormatShortest(in_value, in_isSingle, in_exponentForm, out_buffer));
}

double talvo_strtod(const char* in_begin, const char* in_end, const char** out_stop)
{
    if ((nullptr == in_begin) || (nullptr == in_end))
    {
        errno = EINVAL;
        return 0.0;
    }
    const char* stop = nullptr;
    int error = 0;
    const double value = ParseDouble(in_begin, in_end, stop, error);
    if (nullptr != out_stop)
    {
        *out_stop = stop;
    }
    errno = error;
    return value;
}

// ---------------------------------------------------------------------------------------------
// Per-type templates.

template <typename T>
std::string NumberConverter::Int_And_Float_Impl<T>::ConvertToString(T in_value)
{
    return IntegerToStdString<T>(in_value);
}

template <typename T>
talvo_wstring NumberConverter::Int_And_Float_Impl<T>::ConvertToWString(T in_value)
{
    // The branch that does not fit T is discarded at compile time, so the floating-point helpers
    // are not instantiated for the integer types.
    if constexpr (std::is_floating_point<T>::value)
    {
        char buffer[DOUBLE_TEXT_LOCAL_BUFFER];
        const size_t length = DoubleToCharArrayHelper<T>(in_value, false, buffer, DOUBLE_TEXT_MIN_BUFFER);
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
    // The sign is not counted: -128 has 3 digits. Negating in unsigned arithmetic keeps the most
    // negative value of each type correct.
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
    // A plain number, the common case, is parsed inline in a small frame (values beyond the
    // double range give an infinity or zero, as the long way does); the special words, blanks,
    // a leading '+' and failures go the long way.
    if (nullptr != in_source)
    {
        const char* const end = in_source + in_length;
        // Accepts lengths 1 to 15: for length 0 the unsigned subtraction wraps round to a huge
        // number and the test fails.
        if (in_length - 1 < 15)
        {
            // Short whole numbers ("0", "42", "-7"), frequent in data, need no parser: below
            // 10^15 they are exact doubles.
            const bool isNegative = ('-' == *in_source);
            const char* pos = in_source + (isNegative ? 1 : 0);
            unsigned long long whole = 0;
            const char* const digits = pos;
            while ((pos < end) && IsDigit(*pos))
            {
                whole = whole * 10 + static_cast<unsigned>(*pos - '0');
                ++pos;
            }
            // Requires at least one digit and nothing after the last. A lone "-" fails here, and
            // so does "4.2", which the parser below then reads again from its first character.
            if ((pos == end) && (pos > digits))
            {
                if (nullptr != out_failed)
                {
                    *out_failed = false;
                }
                const double value = static_cast<double>(whole);
                // The sign is applied to the double and not to the integer, so "-0" gives a
                // negative zero.
                return static_cast<T>(isNegative ? -value : value);
            }
        }
        double value = 0.0;
        if (ParsePlainNumber(in_source, end, value))
        {
            if (nullptr != out_failed)
            {
                *out_failed = false;
            }
            // The parse is made in double for both result types; for float the value is narrowed
            // here.
            return static_cast<T>(value);
        }
    }
    // The failure flag is not set before this call, because the callee sets it itself. A null
    // source skips the inline path and is met by the assertion there.
    return static_cast<T>(ConvertOtherStringToDouble(in_source, in_length, in_strict, out_failed));
}

// The template bodies stand in this source file, so a type that other units need for one of these
// members has to be in this list of instantiations.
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
    // The pointer-and-length overloads read exactly in_length bytes and throw on empty text even
    // in lenient mode.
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
    // "256" throws as an overflow and "-1" as out of range; neither wraps to another value.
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
    // The std::string overloads go through c_str(), so they stop at an embedded NUL, and in
    // lenient mode an empty string gives 0 where the counted overloads throw.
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
    // The range is checked against unsigned long long; the conversion to the native type follows
    // after that.
    return static_cast<UIntNative>(ParseTerminated<unsigned long long>(in_text.c_str(), in_strict));
}

std::int32_t NumberConverter::ConvertStringToInt32(const char* in_text, bool in_strict)
{
    // A null pointer is met by the assertion in ParseTerminated.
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
    // The wide overloads follow the rules of the uncounted ones, since ParseWide measures and
    // parses the text as a NUL-terminated one.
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
    // The 8-bit value is treated as a number and not as a character: 65 gives "65", not "A".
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
    // The cast picks the 64-bit form of the template, whatever type IntNative stands for.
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
    return Int_And_Float_Impl<unsigned int>::ConvertToString(in_value, in_length, io_buffer, true);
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
    return FloatingToStdString<double>(in_value, false);
}

std::string NumberConverter::ConvertDouble32ToString(float in_value)
{
    // Formatted as a float, so 0.1f gives "0.1" and not the longer digits of its double value.
    return FloatingToStdString<float>(in_value, false);
}

std::string NumberConverter::ConvertDouble64ToExponentString(double in_value)
{
    // The exponent has at least three digits and is written even where it is zero: 1500 gives
    // "1.5e+003" and 1 gives "1e+000".
    return FloatingToStdString<double>(in_value, true);
}

talvo_wstring NumberConverter::ConvertDouble64ToWString(double in_value)
{
    return Int_And_Float_Impl<double>::ConvertToWString(in_value);
}

double NumberConverter::ConvertWStringToDouble(const talvo_wstring& in_text, bool in_strict)
{
    const std::string narrow = in_text.GetAsAnsiString(ENC_UTF8);
    // The size is passed on, so a NUL inside the text makes the conversion fail, whereas the
    // integer conversions stop there. With no failure flag given, a lenient caller gets 0.0 for
    // bad text and no other sign than the trace.
    return Float_only_Impl<double>::ConvertStringToFloatingPoint(narrow.c_str(), narrow.size(), in_strict, nullptr);
}

float NumberConverter::ConvertWStringToSingle(const talvo_wstring& in_text, bool in_strict)
{
    const std::string narrow = in_text.GetAsAnsiString(ENC_UTF8);
    return Float_only_Impl<float>::ConvertStringToFloatingPoint(narrow.c_str(), narrow.size(), in_strict, nullptr);
}

// A NaN has all exponent bits set and a nonzero fraction; an infinity has the same exponent with a
// zero fraction and is not matched. Testing the bits keeps the answer right even under compiler
// options that assume there are no NaNs.
bool NumberConverter::IsNan(double in_value)
{
    std::uint64_t bits;
    std::memcpy(&bits, &in_value, sizeof(bits));
    return (0x7FF0000000000000ULL == (bits & 0x7FF0000000000000ULL)) && (0 != (bits & 0x000FFFFFFFFFFFFFULL));
}

// The same test on the single-precision layout of 8 exponent and 23 fraction bits. Having this
// overload lets SpecialText test a float without widening it.
bool NumberConverter::IsNan(float in_value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &in_value, sizeof(bits));
    return (0x7F800000U == (bits & 0x7F800000U)) && (0 != (bits & 0x007FFFFFU));
}

} // namespace Support
} // namespace Talvo
