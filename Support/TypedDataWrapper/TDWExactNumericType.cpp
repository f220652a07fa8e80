/*
 * Holds a decimal number as sign * magnitude * 10^exponent and converts it from and to integers,
 * floating point, text, raw bytes and sort keys. Text first goes through a fast single-word parse
 * and reaches the full parser only if that declines. The same value can be stored in several ways,
 * 1.5 as 15 with exponent -1 or 150 with exponent -2, so comparison, sort key and hash work on the
 * value and not on the raw members. A zero magnitude may still carry a scale or a negative sign,
 * which is why output and comparison test for zero first.
 */
#include "Support/TypedDataWrapper/TDWExactNumericType.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/EncodingType.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"
#include "Support/PlatformAbstraction/talvo_pow.h"
#include "Support/TypedDataWrapper/DecimalDigitWords.h"
#include "Support/TypedDataWrapper/IntegerSortKeyGetter.h"
#include "Support/TypedDataWrapper/MurmurHashUtility.h"
#include "Support/TypedDataWrapper/ShortestDecimal.h"
#include "Support/TypedDataWrapper/TDWExactNumericErrors.h"

#include <cstring>
#include <type_traits>

namespace Talvo
{
namespace Support
{
// Typed data buffers and the exact numeric hasher rely on this size.
static_assert(sizeof(TDWExactNumericType) == 68, "TDWExactNumericType must stay 68 bytes");

namespace
{
    const talvo_size_t MAX_TEXT_DIGITS = TDWExactNumericType::MAX_NUMERIC_DIGITS;
    // Bounds the number of fraction digits and also the final exponent, in both directions, when
    // text is parsed.
    const talvo_int32 MAX_TEXT_EXPONENT = 32767;
    // Digits a 64-bit word always holds: the one-pass parse reads at most these, a sign and a
    // point.
    const talvo_int64 MAX_SHORT_DIGITS = 19;
    // 19 digits plus one sign and one point.
    const talvo_size_t MAX_SHORT_TEXT_LENGTH = 21;
    // Longest digit text of a magnitude (135 digits), a point, a sign and a NUL, with room.
    const size_t DIGIT_BUFFER_SIZE = 160;
    const size_t EXPONENT_BYTES = 4;
    // A sort key starts with one sign byte and four exponent bytes. Digit pairs follow, then one
    // terminator byte.
    const size_t SORT_KEY_HEADER = 1 + EXPONENT_BYTES;
    const size_t MAX_KEY_DIGITS = 136;
    // Digits kept from a double and a float: enough to tell every value of the type apart.
    const int DOUBLE_SIGNIFICANT_DIGITS = 17;
    // At these counts 0.1 held as a double becomes 0.10000000000000001, and held as a float
    // 0.100000001.
    const int FLOAT_SIGNIFICANT_DIGITS = 9;

    inline bool IsDigitChar(char in_char)
    {
        return (in_char >= '0') && (in_char <= '9');
    }

    inline talvo_int32 Abs(talvo_int32 in_value)
    {
        return (in_value < 0) ? -in_value : in_value;
    }
}

TDWExactNumericType::TDWExactNumericType() : m_exponent(0), m_magnitude(), m_sign(1), m_isInvalid(false)
{
}

// Resets all four members, including the invalid mark. Setters that start here therefore never
// inherit a scale, sign or mark from the previous value.
void TDWExactNumericType::SetToZero()
{
    m_exponent = 0;
    m_magnitude.Clear();
    m_sign = 1;
    m_isInvalid = false;
}

// For a signed char of -128 the cast gives 2^64 - 128, and subtracting that from 0 gives the
// magnitude 128. The sign is kept apart in m_sign.
template <typename T>
void TDWExactNumericType::SetSigned(T in_value)
{
    SetToZero();
    // Negating in the unsigned domain converts the most negative value exactly.
    const talvo_uint64 magnitude = (in_value < 0) ? 0ULL - static_cast<talvo_uint64>(in_value)
                                                  : static_cast<talvo_uint64>(in_value);
    m_magnitude = LargeInteger(magnitude);
    m_sign = (in_value < 0) ? -1 : 1;
}

template <typename T>
void TDWExactNumericType::SetUnsigned(T in_value)
{
    SetToZero();
    m_magnitude = LargeInteger(static_cast<talvo_uint64>(in_value));
}

TDWExactNumericType::TDWExactNumericType(signed char in_value) : TDWExactNumericType() { SetSigned(in_value); }
TDWExactNumericType::TDWExactNumericType(short in_value) : TDWExactNumericType() { SetSigned(in_value); }
TDWExactNumericType::TDWExactNumericType(int in_value) : TDWExactNumericType() { SetSigned(in_value); }
TDWExactNumericType::TDWExactNumericType(long in_value) : TDWExactNumericType() { SetSigned(in_value); }
TDWExactNumericType::TDWExactNumericType(long long in_value) : TDWExactNumericType() { SetSigned(in_value); }
TDWExactNumericType::TDWExactNumericType(unsigned char in_value) : TDWExactNumericType() { SetUnsigned(in_value); }
TDWExactNumericType::TDWExactNumericType(unsigned short in_value) : TDWExactNumericType() { SetUnsigned(in_value); }
TDWExactNumericType::TDWExactNumericType(unsigned int in_value) : TDWExactNumericType() { SetUnsigned(in_value); }
TDWExactNumericType::TDWExactNumericType(unsigned long in_value) : TDWExactNumericType() { SetUnsigned(in_value); }
TDWExactNumericType::TDWExactNumericType(unsigned long long in_value) : TDWExactNumericType() { SetUnsigned(in_value); }

// The scale counts digits after the point, so it is stored negated: 123 with scale 2 gets exponent
// -2 and means 1.23. SetSigned resets the exponent, so the scale has to be stored after it.
TDWExactNumericType::TDWExactNumericType(signed char in_value, int in_scale) : TDWExactNumericType()
{
    SetSigned(in_value);
    m_exponent = -in_scale;
}

TDWExactNumericType::TDWExactNumericType(short in_value, int in_scale) : TDWExactNumericType()
{
    SetSigned(in_value);
    m_exponent = -in_scale;
}

TDWExactNumericType::TDWExactNumericType(unsigned char in_magnitude, int in_scale, short in_sign)
    : TDWExactNumericType(static_cast<unsigned long long>(in_magnitude), in_scale, in_sign)
{
}

TDWExactNumericType::TDWExactNumericType(unsigned short in_magnitude, int in_scale, short in_sign)
    : TDWExactNumericType(static_cast<unsigned long long>(in_magnitude), in_scale, in_sign)
{
}

TDWExactNumericType::TDWExactNumericType(unsigned int in_magnitude, int in_scale, short in_sign)
    : TDWExactNumericType(static_cast<unsigned long long>(in_magnitude), in_scale, in_sign)
{
}

// The magnitude is unsigned and the sign comes separately. Only a negative in_sign makes the value
// negative; 0 counts as positive. The narrower unsigned overloads all end up here.
TDWExactNumericType::TDWExactNumericType(unsigned long long in_magnitude, int in_scale, short in_sign)
    : TDWExactNumericType()
{
    SetUnsigned(in_magnitude);
    m_exponent = -in_scale;
    m_sign = (in_sign < 0) ? -1 : 1;
}

TDWExactNumericType::TDWExactNumericType(float in_value) : TDWExactNumericType()
{
    FromSingle(in_value);
}

TDWExactNumericType::TDWExactNumericType(double in_value) : TDWExactNumericType()
{
    FromDouble(in_value);
}

// The scale is taken from in_scale, not from the struct. A sign field of 1 means positive and any
// other value negative.
TDWExactNumericType::TDWExactNumericType(const SQL_NUMERIC_STRUCT& in_numeric, short in_scale) : TDWExactNumericType()
{
    talvo_uint32 words[4];
    for (int i = 0; i < 4; ++i)
    {
        // The 16 value bytes are stored least significant first. Assembling each word by shifts
        // gives the same result whatever the byte order of the machine.
        words[i] = static_cast<talvo_uint32>(in_numeric.val[4 * i])
            | (static_cast<talvo_uint32>(in_numeric.val[4 * i + 1]) << 8)
            | (static_cast<talvo_uint32>(in_numeric.val[4 * i + 2]) << 16)
            | (static_cast<talvo_uint32>(in_numeric.val[4 * i + 3]) << 24);
    }
    m_magnitude = LargeInteger(words, 4);
    m_sign = (1 == in_numeric.sign) ? 1 : -1;
    m_exponent = -in_scale;
}

TDWExactNumericType::TDWExactNumericType(const char* in_text, talvo_size_t in_length, bool in_throwOnError)
    : TDWExactNumericType()
{
    Set(in_text, in_length, in_throwOnError);
}

TDWExactNumericType::TDWExactNumericType(const talvo_wstring& in_text, bool in_throwOnError) : TDWExactNumericType()
{
    Set(in_text, in_throwOnError);
}

// Reverses GetSortKey. The result equals the value that was encoded but may be stored differently:
// 1200 with exponent 0 comes back as 12 with exponent 2, because the key holds no trailing zeros.
TDWExactNumericType::TDWExactNumericType(const unsigned char* in_sortKey, talvo_size_t in_length, bool /* in_unused */)
    : TDWExactNumericType()
{
    TALVO_ASSERT(in_sortKey);
    TALVO_ASSERT(in_length >= SORT_KEY_HEADER + 1);
    // Digit bytes between the header and the terminator, two digits each; a magnitude has at
    // most 135 digits, padded to 136.
    TALVO_ASSERT((in_length - SORT_KEY_HEADER - 1) * 2 <= MAX_KEY_DIGITS);

    const bool isNegative = (0 == in_sortKey[0]);
    m_sign = (1 == in_sortKey[0]) ? 1 : -1;
    unsigned char exponentBytes[EXPONENT_BYTES];
    for (size_t i = 0; i < EXPONENT_BYTES; ++i)
    {
        // Keys of negative values have every byte after the sign byte complemented, so the
        // complement is undone before decoding. The digit bytes below get the same treatment.
        exponentBytes[i] = isNegative ? static_cast<unsigned char>(~in_sortKey[1 + i]) : in_sortKey[1 + i];
    }
    // A key without digit bytes is the zero key. The delegated constructor has already set the
    // value to zero, so only the exponent bytes are checked.
    if (SORT_KEY_HEADER + 1 == in_length)
    {
        TALVO_ASSERT((0 == exponentBytes[0]) && (0 == exponentBytes[1]) && (0 == exponentBytes[2]) && (0 == exponentBytes[3]));
        return;
    }
    talvo_int32 adjustedExponent = 0;
    IntegerSortKeyGetter::GetTalvoInt32FromSortKey(adjustedExponent, exponentBytes, EXPONENT_BYTES);

    char digits[MAX_KEY_DIGITS];
    size_t digitCount = 0;
    for (size_t i = SORT_KEY_HEADER; i + 1 < in_length; ++i)
    {
        // Each half byte holds digit + 1, so 0x23 yields the digits 1 and 2. A half byte of 0 or
        // above 10 cannot come from a digit.
        const unsigned char byte = isNegative ? static_cast<unsigned char>(~in_sortKey[i]) : in_sortKey[i];
        const int high = (byte >> 4) - 1;
        const int low = (byte & 0x0F) - 1;
        TALVO_ASSERT((high >= 0) && (high <= 9) && (low >= 0) && (low <= 9));
        digits[digitCount++] = static_cast<char>('0' + high);
        digits[digitCount++] = static_cast<char>('0' + low);
    }
    // GetSortKey strips trailing zeros before it pads to an even count, so a last digit of 0 can
    // only be padding, and there is at most one.
    if ('0' == digits[digitCount - 1])
    {
        --digitCount; // the padding digit
    }
    m_magnitude.FromString(digits, static_cast<int>(digitCount));
    // The key stores exponent plus digit count, so the digit count is taken off again. For 12.3
    // the key holds 2, the digits are 123, and the exponent becomes 2 - 3 = -1.
    m_exponent = adjustedExponent - static_cast<talvo_int32>(m_magnitude.DigitCount());
}

TDWExactNumericType::TDWExactNumericType(const TDWExactNumericType& in_other)
    : m_exponent(in_other.m_exponent), m_magnitude(in_other.m_magnitude), m_sign(in_other.m_sign), m_isInvalid(false)
{
}

TDWExactNumericType& TDWExactNumericType::operator=(const TDWExactNumericType& in_other)
{
    m_exponent = in_other.m_exponent;
    m_magnitude = in_other.m_magnitude;
    m_sign = in_other.m_sign;
    m_isInvalid = in_other.m_isInvalid;
    return *this;
}

// The assignments from numbers replace the whole value: the old scale and invalid mark are dropped
// as well.
TDWExactNumericType& TDWExactNumericType::operator=(signed char in_value) { SetSigned(in_value); return *this; }
TDWExactNumericType& TDWExactNumericType::operator=(short in_value) { SetSigned(in_value); return *this; }
TDWExactNumericType& TDWExactNumericType::operator=(int in_value) { SetSigned(in_value); return *this; }
TDWExactNumericType& TDWExactNumericType::operator=(long in_value) { SetSigned(in_value); return *this; }
TDWExactNumericType& TDWExactNumericType::operator=(long long in_value) { SetSigned(in_value); return *this; }
TDWExactNumericType& TDWExactNumericType::operator=(unsigned char in_value) { SetUnsigned(in_value); return *this; }
TDWExactNumericType& TDWExactNumericType::operator=(unsigned short in_value) { SetUnsigned(in_value); return *this; }
TDWExactNumericType& TDWExactNumericType::operator=(unsigned int in_value) { SetUnsigned(in_value); return *this; }
TDWExactNumericType& TDWExactNumericType::operator=(unsigned long in_value) { SetUnsigned(in_value); return *this; }
TDWExactNumericType& TDWExactNumericType::operator=(unsigned long long in_value) { SetUnsigned(in_value); return *this; }
TDWExactNumericType& TDWExactNumericType::operator=(const float& in_value) { FromSingle(in_value); return *this; }
TDWExactNumericType& TDWExactNumericType::operator=(const double& in_value) { FromDouble(in_value); return *this; }

// ---------------------------------------------------------------------------------------------
// Text in.

void TDWExactNumericType::Set(const char* in_text, talvo_size_t in_length, bool in_throwOnError)
{
    // When the short parse declines it has changed nothing, so FromString can start again from the
    // same text.
    if (FromShortString(in_text, in_length))
    {
        return;
    }
    if (in_throwOnError)
    {
        FromString(in_text, in_length);
        return;
    }
    try
    {
        FromString(in_text, in_length);
    }
    catch (...)
    {
        // FromString clears the old value first and stores magnitude and exponent only after its
        // checks. A rejected text therefore leaves a zero magnitude with the mark set, not a
        // half-read number.
        m_isInvalid = true;
    }
}

void TDWExactNumericType::Set(const talvo_wstring& in_text, bool in_throwOnError)
{
    const std::string narrow = in_text.GetAsAnsiString(ENC_UTF8);
    Set(narrow.data(), narrow.size(), in_throwOnError);
}

// Inlined into Set, its one caller: a call per fetched cell is a tenth of the parse.
[[gnu::always_inline]] inline bool TDWExactNumericType::FromShortString(const char* in_text, talvo_size_t in_length)
{
    // Fetched decimals are plain "[-]digits[.digits]" of at most 19 digits: one pass into a
    // machine word, eight digits a step, written over the old value without clearing it first.
    // Anything else (an exponent, a stray character, a lone sign or point, more digits) is left
    // untouched for FromString, which also raises its errors.
    if ((0 == in_length) || (in_length > MAX_SHORT_TEXT_LENGTH))
    {
        return false;
    }
    const char* pos = in_text;
    const char* const end = in_text + in_length;
    const bool isNegative = ('-' == *pos);
    // Takes at most one sign. A second one is met as a non-digit below and makes the parse
    // decline.
    pos += (isNegative || ('+' == *pos)) ? 1 : 0;
    const char* const digitsStart = pos;
    const char* point = nullptr;
    talvo_uint64 value = 0;
    bool isRead = false;
    if (end - pos >= 8)
    {
        // The usual form, at most seven digits, the point, then one to eight digits: a word
        // from the front and one ending the text.
        const talvo_uint64 nonDigits = DecimalDigitWords::NonDigits(DecimalDigitWords::Load(pos));
        // The lowest set bit lies in the byte of the first non-digit, and dividing its position by
        // 8 gives the number of digits before it. For 1234.567 that is byte 4. Zero is tested
        // first because __builtin_ctzll is undefined for it.
        const int wholeDigits = (0 == nonDigits) ? 8 : (__builtin_ctzll(nonDigits) >> 3);
        const talvo_int64 fractionDigits = end - pos - wholeDigits - 1;
        // Testing wholeDigits < 8 first keeps the index inside the eight bytes just loaded. A text
        // that fails any of these tests is read by the general loop below.
        if ((wholeDigits < 8) && ('.' == pos[wholeDigits]) && (fractionDigits >= 1) && (fractionDigits <= 8))
        {
            // Shifts out the bytes before the fraction. For 12345.67 the last eight bytes move
            // down by 48 bits, leaving 6 and 7 in the low bytes and zeros above. The shift is at
            // most 56 bits, since there is at least one fraction digit.
            const talvo_uint64 tail = DecimalDigitWords::Load(end - 8) >> (8 * (8 - fractionDigits));
            const talvo_uint64 tailNonDigits = DecimalDigitWords::NonDigits(tail);
            // The zero bytes shifted in count as non-digits, so the first non-digit must sit
            // exactly at fractionDigits. A stray character inside the fraction shows up earlier
            // and sends the text to the general loop.
            if ((0 == tailNonDigits) || ((__builtin_ctzll(tailNonDigits) >> 3) == fractionDigits))
            {
                const talvo_uint64 whole = (0 != wholeDigits) ? DecimalDigitWords::LeadingValue(DecimalDigitWords::Load(pos), wholeDigits) : 0;
                // For 12345.67 this is 12345 * 100 + 67 = 1234567. The scale follows later from
                // the position of the point. At most 7 + 8 digits meet here, so the word cannot
                // overflow.
                value = whole * POWERS_OF_TEN[fractionDigits] + DecimalDigitWords::LeadingValue(tail, static_cast<int>(fractionDigits));
                point = pos + wholeDigits;
                isRead = true;
            }
        }
    }
    // Up to 21 digits may wrap the word: only 19 are taken below.
    while (!isRead)
    {
        // The run of digits at pos: whole words while eight bytes remain, then the last bytes
        // from the word that ends the text, or one by one when the text is shorter than a word.
        talvo_int64 left = end - pos;
        // The outer loop runs at most twice, once for the digits before the point and once for
        // those after it. Both runs accumulate into the same value.
        while (left > 0)
        {
            talvo_uint64 word;
            if (left >= 8)
            {
                word = DecimalDigitWords::Load(pos);
            }
            else if (in_length >= 8)
            {
                // The bytes already read shift out; zero bytes, non-digits, come in on top.
                word = DecimalDigitWords::Load(end - 8) >> (8 * (8 - left));
            }
            else
            {
                // The subtraction is unsigned, so characters below '0' wrap to large numbers and
                // one comparison rejects both sides of the digit range.
                const unsigned digit = static_cast<unsigned>(static_cast<unsigned char>(*pos)) - '0';
                if (digit > 9)
                {
                    break;
                }
                value = value * 10 + digit;
                ++pos;
                --left;
                continue;
            }
            const talvo_uint64 nonDigits = DecimalDigitWords::NonDigits(word);
            const int count = (0 == nonDigits) ? 8 : (__builtin_ctzll(nonDigits) >> 3);
            if (0 != count)
            {
                value = value * POWERS_OF_TEN[count] + DecimalDigitWords::LeadingValue(word, count);
                pos += count;
                left -= count;
            }
            // Fewer than eight digits means the run stopped, either at a non-digit or at the end
            // of the text. After a full eight, more digits may follow.
            if (8 != count)
            {
                break;
            }
        }
        if (pos == end)
        {
            break;
        }
        // Only one point may be skipped. Any other character, an exponent letter included, is left
        // to FromString.
        if (('.' != *pos) || (nullptr != point))
        {
            return false;
        }
        point = pos++;
    }
    // Counts leading zeros too, so 007 has three digits. A lone sign or point has none and is
    // declined. Up to 19 digits the value stays below 10^19, which fits in 64 bits, so a value
    // that wrapped above is discarded here.
    const talvo_int64 digitCount = (end - digitsStart) - ((nullptr != point) ? 1 : 0);
    if ((0 == digitCount) || (digitCount > MAX_SHORT_DIGITS))
    {
        return false;
    }
    // As FromString: with a point every digit is kept and the scale is the fraction's length;
    // without one trailing zeros go into the exponent.
    talvo_int32 exponent = 0;
    // 1.50 becomes 150 with exponent -2, while 1200 becomes 12 with exponent 2. The test for a
    // nonzero value is needed because the division loop would never end on 0.
    if (nullptr != point)
    {
        exponent = -static_cast<talvo_int32>(end - point - 1);
    }
    else if (0 != value)
    {
        while (0 == value % 10)
        {
            value /= 10;
            ++exponent;
        }
    }
    // Members are written only after every check has passed, which is what lets Set fall back to
    // FromString after a false result.
    m_magnitude = value;
    m_exponent = exponent;
    m_sign = isNegative ? -1 : 1;
    m_isInvalid = false;
    return true;
}

// Parses text of any length: sign, leading zeros, digits with an optional point, then an optional
// exponent. It raises an error on anything else. Magnitude and exponent are stored at the very
// end.
void TDWExactNumericType::FromString(const char* in_text, talvo_size_t in_length)
{
    SetToZero();
    if (0 == in_length)
    {
        ExactNumericErrors::Throw(QV_ERR_TDW_NUMERIC_STRING, in_text, in_length, "ToString");
    }
    TALVO_ASSERT(in_text);

    size_t pos = 0;
    if (('+' == in_text[0]) || ('-' == in_text[0]))
    {
        m_sign = ('-' == in_text[0]) ? -1 : 1;
        // A sign with nothing after it is accepted as zero and raises no error.
        if (++pos == in_length)
        {
            return;
        }
    }

    // Leading zeros of the integer part, and when that is all zeros the zeros after the point:
    // skipped, but those after the point still count as fraction digits.
    bool sawZero = false;
    bool pointSeen = false;
    talvo_int64 fractionChars = 0;
    // Skipped zeros take no room in the digit buffer. For 0.00123 the two zeros after the point
    // raise fractionChars to 2, the digits 123 bring it to 5, and the result is 123 with exponent
    // -5.
    while ((pos < in_length) && ('0' == in_text[pos]))
    {
        ++pos;
        sawZero = true;
    }
    if ((pos < in_length) && ('.' == in_text[pos]))
    {
        pointSeen = true;
        ++pos;
        while ((pos < in_length) && ('0' == in_text[pos]))
        {
            ++pos;
            ++fractionChars;
            sawZero = true;
        }
    }

    char digits[MAX_TEXT_DIGITS];
    talvo_size_t digitCount = 0;
    talvo_size_t countToLastNonZero = 0;
    for (; pos < in_length; ++pos)
    {
        const char c = in_text[pos];
        if (IsDigitChar(c))
        {
            // Digits past the buffer are counted but not stored, and the count is judged only
            // after the loop. A 1 followed by 500 zeros has one significant digit and is accepted,
            // since its zeros go into the exponent.
            if (digitCount < MAX_TEXT_DIGITS)
            {
                digits[digitCount] = c;
            }
            ++digitCount;
            if ('0' != c)
            {
                countToLastNonZero = digitCount;
            }
            if (pointSeen)
            {
                ++fractionChars;
            }
        }
        else if ('.' == c)
        {
            if (pointSeen)
            {
                ExactNumericErrors::Throw(QV_ERR_TDW_NUMERIC_STRING, in_text, in_length, "ToString");
            }
            pointSeen = true;
        }
        else
        {
            break;
        }
    }
    // Checked before fractionChars is narrowed to 32 bits and negated below.
    if (fractionChars > MAX_TEXT_EXPONENT)
    {
        ExactNumericErrors::Throw(QV_ERR_TDW_NUMERIC_STRING, in_text, in_length, "ToString");
    }

    // Without a point trailing zeros go into the exponent; with one every digit is kept.
    const talvo_size_t significant = pointSeen ? digitCount : countToLastNonZero;
    talvo_int32 exponent = pointSeen ? static_cast<talvo_int32>(-fractionChars)
                                     : static_cast<talvo_int32>(digitCount - countToLastNonZero);

    // No digit other than skipped zeros was found. 0.00 keeps its scale as exponent -2, and 000
    // gets exponent 0.
    if (0 == significant)
    {
        if (!sawZero && (0 == digitCount))
        {
            // A lone point, letters or blanks.
            ExactNumericErrors::Throw(QV_ERR_TDW_NUMERIC_STRING, in_text, in_length, "ToString");
        }
        exponent = pointSeen ? static_cast<talvo_int32>(-fractionChars) : 0;
    }
    else if (significant > MAX_TEXT_DIGITS)
    {
        // Marked before the throw, so an existing object stays marked even when its caller catches
        // the exception.
        m_isInvalid = true;
        ExactNumericErrors::Throw(QV_ERR_TDW_NUMERIC_RANGE, in_text, in_length, "ToString");
    }

    if (pos < in_length)
    {
        // The digit loop stopped at a character that is neither digit nor point, and only an
        // exponent may start there.
        if (('e' != in_text[pos]) && ('E' != in_text[pos]))
        {
            ExactNumericErrors::Throw(QV_ERR_TDW_NUMERIC_STRING, in_text, in_length, "ToString");
        }
        talvo_int32 exponentPart = 0;
        // A failed conversion is reported as a malformed number with the whole text, not as an
        // error about the exponent part alone.
        try
        {
            exponentPart = NumberConverter::ConvertStringToInt16(in_text + pos + 1, in_length - pos - 1, true);
        }
        catch (const ErrorException&)
        {
            ExactNumericErrors::Throw(QV_ERR_TDW_NUMERIC_STRING, in_text, in_length, "ToString");
        }
        // In 1.5e3 the digits 15 have exponent -1, and adding 3 gives 2, so the value is 15 *
        // 10^2. The limit applies to this sum and not just to the written exponent.
        const talvo_int32 total = exponent + exponentPart;
        if ((total > MAX_TEXT_EXPONENT) || (total < -MAX_TEXT_EXPONENT))
        {
            ExactNumericErrors::Throw(QV_ERR_TDW_NUMERIC_STRING, in_text, in_length, "ToString");
        }
        // A zero keeps exponent 0 whatever its exponent part says.
        exponent = (0 == significant) ? 0 : total;
    }

    if (0 != significant)
    {
        m_magnitude.FromString(digits, static_cast<int>(significant));
    }
    m_exponent = exponent;
}

// Takes the magnitude as bytes, least significant first, with sign and scale passed separately.
void TDWExactNumericType::Set(const unsigned char* in_bytes, short in_length, bool in_isPositive, short in_scale, bool in_throwOnError)
{
    const short MAX_BYTES = 55;
    if ((in_length < 0) || (in_length > MAX_BYTES))
    {
        if (in_throwOnError)
        {
            ExactNumericErrors::Throw(
                QV_ERR_TDW_NUMERIC_RANGE, (in_length < 0) ? "Negative value length" : "Value length out-of-range", "Set");
        }
        // Only the mark changes here; magnitude, exponent and sign keep their old values.
        m_isInvalid = true;
        return;
    }
    // The words must start as zero because the bytes are ORed in. Byte 5, for instance, lands in
    // word 1 shifted by 8 bits, and unfilled bytes of the last word stay 0.
    talvo_uint32 words[LargeInteger::WORD_ARRAY_SIZE] = {};
    for (short i = 0; i < in_length; ++i)
    {
        words[i / 4] |= static_cast<talvo_uint32>(in_bytes[i]) << (8 * (i % 4));
    }
    // Rounds the word count up, so 5 bytes use 2 words.
    m_magnitude = LargeInteger(words, static_cast<talvo_uint16>((in_length + 3) / 4));
    m_exponent = -in_scale;
    m_sign = in_isPositive ? 1 : -1;
}

void TDWExactNumericType::FromDouble(double in_value)
{
    SetToZero();
    talvo_uint64 bits;
    std::memcpy(&bits, &in_value, sizeof(bits));
    // Masks out the sign bit, so 0.0 and -0.0 both become a plain positive zero.
    if (0 == (bits & 0x7FFFFFFFFFFFFFFFULL))
    {
        return;
    }
    m_sign = (0 != (bits >> 63)) ? -1 : 1;
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    const talvo_uint64 fraction = bits & 0x000FFFFFFFFFFFFFULL;
    // Normal doubles have an implied leading 1 bit that is not stored, so it is added. Subnormals,
    // with a biased exponent of 0, lack it and share the fixed power -1074.
    const talvo_uint64 mantissa = (0 == biased) ? fraction : (fraction | (1ULL << 52));
    // 1075 is the bias 1023 plus the 52 fraction bits, which makes the mantissa a whole number.
    // For 0.5 the biased exponent is 1022, so the value is 2^52 * 2^-53.
    const int pow2 = (0 == biased) ? -1074 : biased - 1075;
    m_exponent = m_magnitude.SetValueScaleByPow2(mantissa, static_cast<talvo_int16>(pow2));
    KeepSignificantDigits(DOUBLE_SIGNIFICANT_DIGITS);
}

void TDWExactNumericType::FromSingle(float in_value)
{
    SetToZero();
    talvo_uint32 bits;
    std::memcpy(&bits, &in_value, sizeof(bits));
    if (0 == (bits & 0x7FFFFFFFU))
    {
        return;
    }
    m_sign = (0 != (bits >> 31)) ? -1 : 1;
    const int biased = static_cast<int>((bits >> 23) & 0xFF);
    const talvo_uint32 fraction = bits & 0x007FFFFFU;
    const talvo_uint64 mantissa = (0 == biased) ? fraction : (fraction | (1U << 23));
    // 150 is the bias 127 plus 23 fraction bits. For 1.5 the mantissa is 12582912 and the power
    // -23, and 12582912 / 8388608 = 1.5.
    const int pow2 = (0 == biased) ? -149 : biased - 150;
    m_exponent = m_magnitude.SetValueScaleByPow2(mantissa, static_cast<talvo_int16>(pow2));
    KeepSignificantDigits(FLOAT_SIGNIFICANT_DIGITS);
}

namespace
{
    // The constructor negates the scale it is given, so the exponent is passed negated and arrives
    // unchanged. A zero is always made positive.
    TDWExactNumericType ExactOf(const ShortestDecimal& in_decimal)
    {
        return TDWExactNumericType(static_cast<unsigned long long>(in_decimal.GetDigits()), -in_decimal.GetExponent(),
                                   (in_decimal.m_isNegative && (0 != in_decimal.m_count)) ? -1 : 1);
    }
}

// Takes whatever digits ShortestDecimal delivers, whereas FromDouble rounds to a fixed 17.
void TDWExactNumericType::SetShortest(double in_value)
{
    *this = ExactOf(ShortestDecimal::Of(in_value));
}

void TDWExactNumericType::SetShortest(float in_value)
{
    *this = ExactOf(ShortestDecimal::Of(in_value));
}

void TDWExactNumericType::KeepSignificantDigits(int in_digits)
{
    const int digits = m_magnitude.DigitCount();
    if (digits <= in_digits)
    {
        return;
    }
    // Shortens the magnitude and raises the exponent by the same number of places. Keeping 3
    // digits of 99961 scales by 10^-2 and rounds to 1000 with exponent 2; the step below turns
    // that into 100 with exponent 3.
    m_magnitude.ScaleByPow10AndRound(in_digits - digits);
    m_exponent += digits - in_digits;
    // Rounding 99...95 up gives 10^in_digits, one digit too many: drop its (exact) last zero.
    if (m_magnitude.DigitCount() > in_digits)
    {
        m_magnitude.ScaleByPow10(-1);
        ++m_exponent;
    }
}

// ---------------------------------------------------------------------------------------------
// Text out.

talvo_size_t TDWExactNumericType::GetCharArraySize(bool /* in_keepLeadingZero */) const
{
    if (IsZero())
    {
        // "0." and one zero per scale digit, or "0"; both with the NUL.
        return (m_exponent < 0) ? static_cast<talvo_size_t>(3 - m_exponent) : 2;
    }
    // An upper bound, not the exact length. The 4 covers a sign, a leading zero, the point and the
    // NUL, so the result holds with or without the leading zero.
    return static_cast<talvo_size_t>(Abs(m_exponent)) + m_magnitude.DigitCount() + 4;
}

// Writes plain notation without an exponent and returns the length without the NUL. The sign of a
// zero is never written, but its scale is: exponent -2 gives 0.00.
talvo_size_t TDWExactNumericType::ToCharArray(talvo_thirdparty_zrk::span<char> out_buffer, bool in_keepLeadingZero) const
{
    TALVO_ASSERT(out_buffer.data());
    TALVO_ASSERT(out_buffer.size() >= GetCharArraySize(in_keepLeadingZero));
    char* const start = out_buffer.data();
    char* pos = start;
    if (IsZero())
    {
        *pos++ = '0';
        if (m_exponent < 0)
        {
            *pos++ = '.';
            std::memset(pos, '0', static_cast<size_t>(-m_exponent));
            pos += -m_exponent;
        }
        *pos = '\0';
        return static_cast<talvo_size_t>(pos - start);
    }

    if (m_sign < 0)
    {
        *pos++ = '-';
    }
    if (m_exponent < 0)
    {
        // No digit stands before the point when the scale reaches the digit count. 123 with
        // exponent -3 needs the zero to read 0.123, while 1234 with exponent -3 already reads
        // 1.234.
        if (in_keepLeadingZero && (-m_exponent >= static_cast<talvo_int32>(m_magnitude.DigitCount())))
        {
            *pos++ = '0';
        }
        pos += m_magnitude.ToString(pos, -m_exponent);
    }
    else
    {
        pos += m_magnitude.ToString(pos, 0);
        // A positive exponent is written out as zeros, so 12 with exponent 2 reads 1200.
        std::memset(pos, '0', static_cast<size_t>(m_exponent));
        pos += m_exponent;
        *pos = '\0';
    }
    return static_cast<talvo_size_t>(pos - start);
}

std::string TDWExactNumericType::ToString(bool in_keepLeadingZero) const
{
    std::string text(GetCharArraySize(in_keepLeadingZero), '\0');
    const talvo_size_t length = ToCharArray(talvo_thirdparty_zrk::span<char>(&text[0], text.size()), in_keepLeadingZero);
    // Cuts the NUL and the spare bytes of the size estimate.
    text.resize(length);
    return text;
}

// Writes the magnitude as a whole number followed by its exponent, with no point: -1.5 reads
// -15e-1. The exponent is left out when it is 0, and a zero loses its scale. The buffer size is
// not passed, so the caller must provide enough room.
talvo_size_t TDWExactNumericType::ToCharArrayInScientific(char* out_buffer) const
{
    TALVO_ASSERT(out_buffer);
    char* pos = out_buffer;
    if (IsZero())
    {
        *pos++ = '0';
        *pos = '\0';
        return 1;
    }
    if (m_sign < 0)
    {
        *pos++ = '-';
    }
    pos += m_magnitude.ToString(pos, 0);
    if (0 != m_exponent)
    {
        *pos++ = 'e';
        const std::string exponent = NumberConverter::ConvertInt32ToString(m_exponent);
        std::memcpy(pos, exponent.data(), exponent.size());
        pos += exponent.size();
    }
    *pos = '\0';
    return static_cast<talvo_size_t>(pos - out_buffer);
}

// ---------------------------------------------------------------------------------------------
// Comparison.

int TDWExactNumericType::Compare(const TDWExactNumericType& in_other) const
{
    // Zeros are settled first because their stored sign and exponent say nothing about order: 0.00
    // equals 0.
    const bool isZero = IsZero();
    const bool otherIsZero = in_other.IsZero();
    if (isZero && otherIsZero)
    {
        return 0;
    }
    if (isZero)
    {
        return (in_other.m_sign > 0) ? -1 : 1;
    }
    if (otherIsZero)
    {
        return (m_sign > 0) ? 1 : -1;
    }
    if (m_sign != in_other.m_sign)
    {
        return (m_sign < in_other.m_sign) ? -1 : 1;
    }

    int order;
    // Values of different decimal size order by it; only the same size needs aligning.
    const talvo_int64 size = static_cast<talvo_int64>(m_exponent) + m_magnitude.DigitCount();
    const talvo_int64 otherSize = static_cast<talvo_int64>(in_other.m_exponent) + in_other.m_magnitude.DigitCount();
    if (size != otherSize)
    {
        order = (size < otherSize) ? -1 : 1;
    }
    else if (m_exponent == in_other.m_exponent)
    {
        order = m_magnitude.Compare(in_other.m_magnitude);
    }
    else if (m_exponent > in_other.m_exponent)
    {
        // Scales a copy of the side with the larger exponent down to the smaller one. 1.5 against
        // 1.50 compares 15 * 10 with 150 and finds them equal. A true result from the scaling
        // counts as that side being larger.
        LargeInteger aligned = m_magnitude;
        order = aligned.ScaleByPow10(m_exponent - in_other.m_exponent) ? 1 : aligned.Compare(in_other.m_magnitude);
    }
    else
    {
        LargeInteger aligned = in_other.m_magnitude;
        order = aligned.ScaleByPow10(in_other.m_exponent - m_exponent) ? -1 : m_magnitude.Compare(aligned);
    }
    // The order so far is that of the magnitudes, and a negative sign reverses it: 5 is above 3,
    // but -5 is below -3.
    return order * m_sign;
}

bool TDWExactNumericType::operator==(int in_value) const
{
    // The integer becomes an exact value first, so the scale plays no part and 5.00 equals 5. The
    // other int comparisons work the same way.
    return 0 == Compare(TDWExactNumericType(in_value));
}

bool TDWExactNumericType::operator<(int in_value) const
{
    return Compare(TDWExactNumericType(in_value)) < 0;
}

bool TDWExactNumericType::operator>(int in_value) const
{
    return Compare(TDWExactNumericType(in_value)) > 0;
}

bool TDWExactNumericType::operator>=(int in_value) const
{
    return Compare(TDWExactNumericType(in_value)) >= 0;
}

// ---------------------------------------------------------------------------------------------
// Keys.

talvo_size_t TDWExactNumericType::GetSortKey(unsigned char* out_buffer, talvo_size_t in_bufferLength) const
{
    TALVO_ASSERT(out_buffer);
    TALVO_ASSERT(in_bufferLength >= SORT_KEY_BUFFER_SIZE);
    if (IsZero())
    {
        // Sign byte 1 places zero above every negative key, and the zero bytes after it place it
        // below every positive one.
        const unsigned char zeroKey[SORT_KEY_HEADER + 1] = {1, 0, 0, 0, 0, 0};
        std::memcpy(out_buffer, zeroKey, sizeof(zeroKey));
        return sizeof(zeroKey);
    }

    char digits[DIGIT_BUFFER_SIZE];
    int digitCount = m_magnitude.ToString(digits, 0);
    // Computed before trailing zeros are stripped, so 1200 and 12 with exponent 2 both give 4.
    // With equal digits left as well, equal values get the same key.
    const talvo_int32 adjustedExponent = m_exponent + digitCount;
    // Stops at a nonzero digit, which must exist because zero was handled above.
    while ('0' == digits[digitCount - 1])
    {
        --digitCount;
    }
    if (0 != (digitCount % 2))
    {
        digits[digitCount++] = '0';
    }

    const bool isNegative = m_sign < 0;
    out_buffer[0] = isNegative ? 0 : 1;
    IntegerSortKeyGetter::GetSortKeyFromTalvoInt32(adjustedExponent, out_buffer + 1, EXPONENT_BYTES);
    size_t length = SORT_KEY_HEADER;
    // Digits stored as digit + 1, so a half byte of 0 never occurs and the terminator sorts first.
    for (int i = 0; i < digitCount; i += 2)
    {
        // 12.3 has the padded digits 1230 and is stored as 0x23, 0x41, after an exponent of 2.
        out_buffer[length++] = static_cast<unsigned char>(((digits[i] - '0' + 1) << 4) | (digits[i + 1] - '0' + 1));
    }
    out_buffer[length++] = 0;
    if (isNegative)
    {
        // Complementing reverses the byte order, so larger magnitudes sort lower among negatives.
        // The terminator is included and becomes 0xFF. The sign byte is skipped, so the decoder
        // can read it directly.
        for (size_t i = 1; i < length; ++i)
        {
            out_buffer[i] = static_cast<unsigned char>(~out_buffer[i]);
        }
    }
    return length;
}

// Writes a text in which different scales of a number coincide: 1.50 and 1.5 both give 1.5, and
// every zero gives 0.
talvo_size_t TDWExactNumericType::ToCharKey(char* out_buffer) const
{
    TALVO_ASSERT(out_buffer);
    char* pos = out_buffer;
    if (IsZero())
    {
        *pos++ = '0';
        *pos = '\0';
        return 1;
    }
    const talvo_int64 width = static_cast<talvo_int64>(Abs(m_exponent)) + m_magnitude.DigitCount() + 2;
    // Values too wide for plain notation all share the key X, so equal keys do not prove equal
    // values.
    if (width > MAX_NUMERIC_DIGITS)
    {
        *pos++ = 'X';
        *pos = '\0';
        return 1;
    }
    if (m_sign < 0)
    {
        *pos++ = '-';
    }
    if (m_exponent < 0)
    {
        pos += m_magnitude.ToString(pos, -m_exponent);
        // Stops at the point at the latest, so zeros of the whole part survive. 1000 with exponent
        // -2 goes from 10.00 to 10. and then to 10.
        while ('0' == pos[-1])
        {
            --pos;
        }
        if ('.' == pos[-1])
        {
            --pos;
        }
    }
    else
    {
        pos += m_magnitude.ToString(pos, 0);
        std::memset(pos, '0', static_cast<size_t>(m_exponent));
        pos += m_exponent;
    }
    *pos = '\0';
    return static_cast<talvo_size_t>(pos - out_buffer);
}

talvo_uint64 TDWExactNumericType::Hash(unsigned int in_seed) const
{
    char key[CHAR_KEY_BUFFER_SIZE + 2];
    // Hashes the text key and not the members, since 1.5 and 1.50 are equal but stored
    // differently. The length excludes the NUL.
    const talvo_size_t length = ToCharKey(key);
    return MurmurHashUtility::Hash(reinterpret_cast<const unsigned char*>(key), static_cast<unsigned int>(length), in_seed);
}

// Checks a raw buffer that is to be read as a value of this type, so its length must match the
// type exactly.
void TDWExactNumericType::Validate(const void* /* in_context */, const void* in_data, unsigned int in_length)
{
    TALVO_ASSERT(in_data);
    TALVO_ASSERT(in_length == sizeof(TDWExactNumericType));
    const TDWExactNumericType* value = static_cast<const TDWExactNumericType*>(in_data);
    value->m_magnitude.Validate();
    // Compare multiplies by the sign, so any value other than 1 or -1 would distort its result.
    if ((1 != value->m_sign) && (-1 != value->m_sign))
    {
        ExactNumericErrors::Throw(QV_ERR_INVALID_NUMERIC);
    }
}
}
}
