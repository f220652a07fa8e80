// LargeInteger: decimal text, digit counts, scaling by powers of ten and two, and export to
// machine integers, SQL_NUMERIC_STRUCT bytes and single-precision bits.

#include "Support/TypedDataWrapper/LargeInteger.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/TypedDataWrapper/LargeIntegerWords.h"

#include <cstring>

namespace Talvo
{
namespace Support
{
using namespace LargeIntegerWords;

namespace
{
    const int WORDS = LargeInteger::WORD_ARRAY_SIZE;
    // The largest power of ten below 2^32 (4294967296), so one word holds nine decimal digits and
    // DivideInPlace can peel off nine of them per pass.
    const talvo_uint32 BILLION = 1000000000U;
    const int DIGITS_PER_GROUP = 9;
    // 15 groups of 9 make 135 digits, which is the length of 2^448 - 1, so the chunk arrays below
    // can hold the widest value.
    const int MAX_GROUPS = 15;

    const talvo_uint32 s_smallPowersOfTen[10] = {
        1U, 10U, 100U, 1000U, 10000U, 100000U, 1000000U, 10000000U, 100000000U, 1000000000U};

    const char* const s_digitPairs = NumberConverterImpl::DIGIT_PAIRS;

    // Entry k: decimal digits of 2^k - 1 (entry 0: 1). 2^k is never a power of ten, so this is
    // floor(k log10 2) + 1; no k up to 448 comes near enough to an integer for rounding to matter.
    constexpr std::array<talvo_uint8, 449> MakeMaxDigits()
    {
        std::array<talvo_uint8, 449> digits{};
        digits[0] = 1;
        for (int k = 1; k <= 448; ++k)
        {
            // For example, k = 10 gives 3.01 + 1, truncated to 4, the length of 1023; k = 448
            // gives 135.
            digits[k] = static_cast<talvo_uint8>(static_cast<int>(k * 0.30102999566398119521) + 1);
        }
        return digits;
    }
    constexpr std::array<talvo_uint8, 449> s_maxDigits = MakeMaxDigits();

    /// 10^0 .. 10^19.
    constexpr std::array<talvo_uint64, 20> MakePowersOfTen64()
    {
        std::array<talvo_uint64, 20> powers{};
        talvo_uint64 power = 1;
        for (size_t i = 0; i < powers.size(); ++i)
        {
            powers[i] = power;
            // 10^19 is the last power of ten that fits in 64 bits, so the product after the final
            // entry is not formed.
            power = (i + 1 < powers.size()) ? power * 10 : power;
        }
        return powers;
    }

    inline int BitLength(talvo_uint32 in_word)
    {
        // __builtin_clz is undefined for zero, hence the separate case.
        return (0 == in_word) ? 0 : 32 - __builtin_clz(in_word);
    }

    // Digits of one word: a lookup by bit length and one comparison.
    inline int CountUInt32Digits(talvo_uint32 in_value)
    {
        const int digits = s_maxDigits[BitLength(in_value)];
        // The table gives the longest number of that bit length, so the true count is that or one
        // less: 999 has 10 bits, the table says 4, and 999 < 1000 brings it to 3. Zero stays at
        // one digit.
        const int count = ((digits > 1) && (in_value < s_smallPowersOfTen[digits - 1])) ? digits - 1 : digits;
        TALVO_ASSERT(count != 0);
        return count;
    }

    // Value of in_length (1..9) digit characters; a non-digit raises the line of its place.
    talvo_uint32 FastStringToInt(const char* in_text, int in_length)
    {
        if ((in_length < 1) || (in_length > DIGITS_PER_GROUP))
        {
            return 0;
        }
        talvo_uint32 value = 0;
        for (int i = 0; i < in_length; ++i)
        {
            // Characters below '0' wrap round to a huge unsigned number, so the single test
            // against 9 rejects bad characters on both sides of the digit range.
            const unsigned digit = static_cast<unsigned char>(in_text[i]) - static_cast<unsigned>('0');
            if (digit > 9)
            {
                // 2534 for the ninth character from the group's end ... 2542 for its last.
                ThrowInvalidArgParam("FromString", 2542 - (in_length - 1 - i));
            }
            value = value * 10 + digit;
        }
        return value;
    }

    // Divides the words by in_divisor (below 2^32) in place; returns the remainder.
    talvo_uint32 DivideInPlace(talvo_uint32* io_words, talvo_uint16& io_count, talvo_uint32 in_divisor)
    {
        // Works from the top word down. The remainder stays below in_divisor, so each partial
        // quotient fits in 32 bits. A count of zero returns 0.
        talvo_uint64 remainder = 0;
        for (int i = io_count - 1; i >= 0; --i)
        {
            const talvo_uint64 partial = (remainder << 32) | io_words[i];
            io_words[i] = static_cast<talvo_uint32>(partial / in_divisor);
            remainder = partial % in_divisor;
        }
        // The top word can become zero, and the count has to follow at once because callers loop
        // on it and test it for zero.
        io_count = CountWords(io_words, io_count);
        return static_cast<talvo_uint32>(remainder);
    }

    // Multiplies the words by in_factor in place; false when the product needs a 15th word.
    bool MultiplyInPlace(talvo_uint32* io_words, talvo_uint16& io_count, talvo_uint32 in_factor)
    {
        // The largest product plus carry still fits in 64 bits. in_factor must not be zero, or the
        // count would go on covering words that are all zero.
        talvo_uint64 carry = 0;
        for (talvo_uint16 i = 0; i < io_count; ++i)
        {
            const talvo_uint64 product = static_cast<talvo_uint64>(io_words[i]) * in_factor + carry;
            io_words[i] = static_cast<talvo_uint32>(product);
            carry = product >> 32;
        }
        if (0 != carry)
        {
            if (WORDS == io_count)
            {
                // The words already hold the low 448 bits of the product at this point, so after
                // false the old value is gone.
                return false;
            }
            io_words[io_count++] = static_cast<talvo_uint32>(carry);
        }
        return true;
    }

    // Nine digits of a chunk, written backwards ending before in_end; returns the first.
    char* WriteChunk(talvo_uint32 in_chunk, char* in_end, int in_digits)
    {
        char* pos = in_end;
        int left = in_digits;
        // The width is fixed by in_digits, not by the number: chunk 7 with nine digits is written
        // as 000000007. That keeps the inner zeros of a long number.
        while (left >= 2)
        {
            const unsigned pair = (in_chunk % 100) * 2;
            in_chunk /= 100;
            *--pos = s_digitPairs[pair + 1];
            *--pos = s_digitPairs[pair];
            left -= 2;
        }
        if (1 == left)
        {
            *--pos = static_cast<char>('0' + in_chunk % 10);
        }
        return pos;
    }
}

void LargeInteger::FromString(const char* in_digits, int in_length)
{
    if (in_length <= 0)
    {
        ThrowInvalidArgParam("FromString", 4426);
    }
    // Rounds up: 20 digits make 3 groups. The first one takes the odd 2 digits, so each later
    // group has exactly nine and the multiplier is the same for all of them.
    const int groupCount = (in_length + DIGITS_PER_GROUP - 1) / DIGITS_PER_GROUP;
    TALVO_ASSERT_MSG(groupCount <= MAX_GROUPS, "Invalid length: %u", static_cast<unsigned>(groupCount));

    // Horner over base-10^9 groups, most significant first. Every running value is at most the
    // final one, so a carry out of word 13 happens exactly when the text is 2^448 or more.
    talvo_uint32 words[WORDS] = {};
    talvo_uint16 count = 0;
    const int leadLength = in_length - (groupCount - 1) * DIGITS_PER_GROUP;
    const char* pos = in_digits;
    for (int g = 0; g < groupCount; ++g)
    {
        const int length = (0 == g) ? leadLength : DIGITS_PER_GROUP;
        const talvo_uint32 group = FastStringToInt(pos, length);
        pos += length;
        // The first group has nothing before it to shift up. Leading zeros are harmless: the count
        // stays 0 and the multiplication does nothing.
        if ((0 != g) && !MultiplyInPlace(words, count, BILLION))
        {
            ThrowOverflow("RadixTwoConversion");
        }
        talvo_uint64 carry = group;
        // The addition stops as soon as the carry dies out, usually after the first word.
        for (talvo_uint16 i = 0; (0 != carry) && (i < WORDS); ++i)
        {
            const talvo_uint64 sum = static_cast<talvo_uint64>(words[i]) + carry;
            words[i] = static_cast<talvo_uint32>(sum);
            carry = sum >> 32;
            // The carry has entered a word that was not yet in use, as when the first non-zero
            // group is added to a count of 0.
            if (i >= count)
            {
                count = static_cast<talvo_uint16>(i + 1);
            }
        }
        if (0 != carry)
        {
            ThrowOverflow("RadixTwoConversion");
        }
    }
    std::memcpy(m_words, words, sizeof(words));
    SetCountFrom(WORDS);
}

int LargeInteger::ToString(char* out_string, int in_fracDigitCount) const
{
    // Zero becomes a plain "0" even when fraction digits are requested. It has to leave here,
    // because the loops below would give no chunk and the lookup of the top chunk would read
    // before the array.
    if (0 == m_wordCount)
    {
        out_string[0] = '0';
        out_string[1] = '\0';
        return 1;
    }

    // Base-10^9 chunks, least significant first.
    talvo_uint32 chunks[MAX_GROUPS];
    int chunkCount = 0;
    talvo_uint32 words[WORDS];
    // The divisions destroy their input, so they run on a copy and the method can stay const.
    std::memcpy(words, m_words, sizeof(words));
    talvo_uint16 count = m_wordCount;
    // Word by word while the value is wider than 64 bits; the rest, the whole of the usual
    // value, divides in one machine word.
    while (count > 2)
    {
        chunks[chunkCount++] = DivideInPlace(words, count, BILLION);
    }
    talvo_uint64 rest = ((2 == count) ? (static_cast<talvo_uint64>(words[1]) << 32) : 0) | ((0 != count) ? words[0] : 0);
    while (0 != rest)
    {
        chunks[chunkCount++] = static_cast<talvo_uint32>(rest % BILLION);
        rest /= BILLION;
    }

    // The loop above ends only when nothing is left, so the last chunk stored is not zero and its
    // own digit count is the number of leading digits.
    const int topDigits = CountUInt32Digits(chunks[chunkCount - 1]);
    const int digitCount = topDigits + (chunkCount - 1) * DIGITS_PER_GROUP;

    // Digits go at the end of the area the caller provides, point included.
    const bool hasPoint = in_fracDigitCount > 0;
    // For value 5 and three fraction digits, digitCount is 1, padZeros is 2 and length is 4, which
    // gives ".005".
    const int padZeros = (hasPoint && (digitCount < in_fracDigitCount)) ? in_fracDigitCount - digitCount : 0;
    const int length = digitCount + padZeros + (hasPoint ? 1 : 0);
    char* const end = out_string + length;
    *end = '\0';

    // Write the digits right-aligned into a scratch area, then place them with the point.
    char digits[MAX_GROUPS * DIGITS_PER_GROUP];
    char* digitsEnd = digits + sizeof(digits);
    char* first = digitsEnd;
    // The lower chunks are written at their full nine digits. Only the top one is cut to
    // topDigits, so no leading zeros appear.
    for (int c = 0; c < chunkCount - 1; ++c)
    {
        first = WriteChunk(chunks[c], first, DIGITS_PER_GROUP);
    }
    first = WriteChunk(chunks[chunkCount - 1], first, topDigits);

    if (!hasPoint)
    {
        std::memcpy(out_string, first, static_cast<size_t>(digitCount));
        return length;
    }
    TALVO_ASSERT(0 < in_fracDigitCount);
    // No digit stands before the point here: 125 with three fraction digits becomes ".125",
    // without a leading zero.
    if (padZeros > 0 || digitCount == in_fracDigitCount)
    {
        out_string[0] = '.';
        std::memset(out_string + 1, '0', static_cast<size_t>(padZeros));
        std::memcpy(out_string + 1 + padZeros, first, static_cast<size_t>(digitCount));
        return length;
    }
    // For 12345 with two fraction digits, wholeDigits is 3 and the text becomes "123.45".
    const int wholeDigits = digitCount - in_fracDigitCount;
    char* decimalPosition = out_string + wholeDigits;
    TALVO_ASSERT(decimalPosition > out_string);
    std::memcpy(out_string, first, static_cast<size_t>(wholeDigits));
    *decimalPosition = '.';
    std::memcpy(decimalPosition + 1, first + wholeDigits, static_cast<size_t>(in_fracDigitCount));
    return length;
}

talvo_uint16 LargeInteger::DigitCount() const
{
    if (0 == m_wordCount)
    {
        return 1;
    }
    // The bit length narrows the answer to two candidates and one comparison with a power of ten
    // decides. 1000 has 10 bits and a table value of 4; it is not below 10^3, so 4 stands.
    const int bits = 32 * (m_wordCount - 1) + BitLength(m_words[m_wordCount - 1]);
    const int digits = s_maxDigits[bits];
    // Values 1 to 7 have one digit, and there is no lower count to choose.
    if (bits < 4)
    {
        return static_cast<talvo_uint16>(digits);
    }
    if (m_wordCount <= 2)
    {
        // Within 64 bits the comparison with 10^(digits - 1) needs no wide arithmetic.
        static constexpr std::array<talvo_uint64, 20> POWERS = MakePowersOfTen64();
        const talvo_uint64 value = ((2 == m_wordCount) ? (static_cast<talvo_uint64>(m_words[1]) << 32) : 0) | m_words[0];
        return static_cast<talvo_uint16>((value < POWERS[digits - 1]) ? digits - 1 : digits);
    }
    // Entry k holds 10^(k+1), so 10^(digits - 1) is at digits - 2. Values this wide have at least
    // 20 digits, and 135 digits lead to the last entry, 133.
    return static_cast<talvo_uint16>((*this < s_powersOfTen[digits - 2]) ? digits - 1 : digits);
}

namespace
{
    // Signed conversion of a one-word value of a width whose magnitude limit is in_limit (2^(N-1)).
    template <typename T>
    T SignedFromWord(const LargeInteger& in_value, talvo_uint32 in_limit, bool in_negative, bool& out_overflow)
    {
        const talvo_uint32 word = in_value.GetWords()[0];
        // The negative range reaches one further than the positive one. With a limit of 128, the
        // magnitude 128 is accepted for a negative number and refused for a positive one, where
        // 127 is the largest.
        out_overflow = (in_value.GetWordCount() > 1) || (word > in_limit) || ((word == in_limit) && !in_negative);
        if (out_overflow)
        {
            return 0;
        }
        // Widened first, because negating 2^31 in 32 bits would overflow.
        const talvo_int64 magnitude = static_cast<talvo_int64>(word);
        return static_cast<T>(in_negative ? -magnitude : magnitude);
    }
}

talvo_int8 LargeInteger::GetInt8(bool in_negative, bool& out_overflow) const
{
    return SignedFromWord<talvo_int8>(*this, 128U, in_negative, out_overflow);
}

talvo_int16 LargeInteger::GetInt16(bool in_negative, bool& out_overflow) const
{
    return SignedFromWord<talvo_int16>(*this, 32768U, in_negative, out_overflow);
}

talvo_int32 LargeInteger::GetInt32(bool in_negative, bool& out_overflow) const
{
    return SignedFromWord<talvo_int32>(*this, 0x80000000U, in_negative, out_overflow);
}

talvo_int64 LargeInteger::GetInt64(bool in_negative, bool& out_overflow) const
{
    // Word 1 can be read even for a one-word value or zero, since words at or above the count are
    // kept at zero.
    const talvo_uint64 value = (static_cast<talvo_uint64>(m_words[1]) << 32) | m_words[0];
    const talvo_uint64 limit = 0x8000000000000000ULL;
    out_overflow = (m_wordCount > 2) || (value > limit) || ((value == limit) && !in_negative);
    if (out_overflow)
    {
        return 0;
    }
    // Negating in the unsigned domain maps 2^63 to the most negative value.
    return static_cast<talvo_int64>(in_negative ? 0ULL - value : value);
}

talvo_uint8 LargeInteger::GetUInt8(bool& out_overflow) const
{
    // The result is cut to the low byte even on overflow: 300 returns 44 with out_overflow set.
    // The signed getters return 0 in that case.
    out_overflow = (m_wordCount > 1) || (m_words[0] > 0xFFU);
    return static_cast<talvo_uint8>(m_words[0]);
}

talvo_uint16 LargeInteger::GetUInt16(bool& out_overflow) const
{
    out_overflow = (m_wordCount > 1) || (m_words[0] > 0xFFFFU);
    return static_cast<talvo_uint16>(m_words[0]);
}

talvo_uint32 LargeInteger::GetUInt32(bool& out_overflow) const
{
    out_overflow = m_wordCount > 1;
    return m_words[0];
}

talvo_uint64 LargeInteger::GetUInt64(bool& out_overflow) const
{
    out_overflow = m_wordCount > 2;
    return (static_cast<talvo_uint64>(m_words[1]) << 32) | m_words[0];
}

void LargeInteger::GetAsSqlStructArr(unsigned char (&out_value)[16], talvo_uint8& out_precision, bool& out_overflow) const
{
    // Five words cannot fit in 16 bytes. out_value and out_precision are left as they were, so the
    // caller must look at out_overflow first.
    if (m_wordCount >= 5)
    {
        out_overflow = true;
        return;
    }
    out_overflow = false;
    std::memset(out_value, 0, sizeof(out_value));
    // The bytes are taken out by shifts, so the order does not depend on the machine: the word
    // 0x01020304 is stored as 04 03 02 01.
    for (talvo_uint16 i = 0; i < m_wordCount; ++i)
    {
        out_value[4 * i] = static_cast<unsigned char>(m_words[i]);
        out_value[4 * i + 1] = static_cast<unsigned char>(m_words[i] >> 8);
        out_value[4 * i + 2] = static_cast<unsigned char>(m_words[i] >> 16);
        out_value[4 * i + 3] = static_cast<unsigned char>(m_words[i] >> 24);
    }
    const talvo_uint16 digits = DigitCount();
    out_precision = static_cast<talvo_uint8>(digits);
    // Four words reach about 3.4 x 10^38, which has 39 digits. The bytes and the precision are
    // already written when this limit is reported.
    if (digits >= 39)
    {
        out_overflow = true;
    }
}

bool LargeInteger::ScaleByPow10(int in_exponent, LargeInteger* io_remainder)
{
    if ((0 == in_exponent) || (0 == m_wordCount))
    {
        return false;
    }

    if (in_exponent > 0)
    {
        int exponent = in_exponent;
        // The factor is applied in steps of at most 10^9, the most MultiplyInPlace takes in one
        // word: an exponent of 20 runs as 9, 9 and 2.
        while (exponent >= DIGITS_PER_GROUP)
        {
            if (!MultiplyInPlace(m_words, m_wordCount, BILLION))
            {
                return true;
            }
            exponent -= DIGITS_PER_GROUP;
        }
        TALVO_ASSERT_MSG((exponent >= 0) && (exponent < DIGITS_PER_GROUP),
                         "Shouldn't be possible to get here, in_exponent=%d", in_exponent);
        if ((0 != exponent) && !MultiplyInPlace(m_words, m_wordCount, s_smallPowersOfTen[exponent]))
        {
            return true;
        }
        return false;
    }

    // Division: each step's remainder, placed at its decimal position, adds to the part removed.
    int count = -in_exponent;
    // Counts the finished 10^9 steps, which gives the place of the next remainder. 12345678901234
    // divided by 10^11 first leaves 12345 and remainder 678901234. Dividing by 100 then leaves 123
    // and 45, and 45 x 10^9 is added, so io_remainder ends as 45678901234.
    int stepsOfNine = 0;
    // Stops early once the value is zero, as further steps could only give zero remainders. It
    // also keeps the index into s_powersOfTen within the table for very large exponents.
    while ((count >= DIGITS_PER_GROUP) && (0 != m_wordCount))
    {
        const talvo_uint32 remainder = DivideInPlace(m_words, m_wordCount, BILLION);
        if ((nullptr != io_remainder) && (0 != remainder))
        {
            LargeInteger part(remainder);
            if (stepsOfNine > 0)
            {
                // 10^(9 x stepsOfNine) sits one entry lower, since the table starts at 10^1.
                part = part * s_powersOfTen[DIGITS_PER_GROUP * stepsOfNine - 1];
            }
            *io_remainder = *io_remainder + part;
        }
        ++stepsOfNine;
        count -= DIGITS_PER_GROUP;
    }
    if (0 == m_wordCount)
    {
        return false;
    }
    TALVO_ASSERT_MSG((0 <= count) && (count < DIGITS_PER_GROUP), "0 == currentExponent");
    if (0 != count)
    {
        const talvo_uint32 remainder = DivideInPlace(m_words, m_wordCount, s_smallPowersOfTen[count]);
        if ((nullptr != io_remainder) && (0 != remainder))
        {
            LargeInteger part(remainder);
            if (stepsOfNine > 0)
            {
                part = part * s_powersOfTen[DIGITS_PER_GROUP * stepsOfNine - 1];
            }
            *io_remainder = *io_remainder + part;
        }
    }
    return false;
}

bool LargeInteger::ScaleByPow10AndRound(int in_exponent)
{
    if (in_exponent >= 0)
    {
        return ScaleByPow10(in_exponent);
    }
    // Removes all but one of the digits to drop, by truncation, so that the division by ten below
    // yields the highest dropped digit. The digits under it cannot change a half-up decision.
    // 12350 by -2 becomes 1235, then 123 with 5 dropped, and ends as 124.
    ScaleByPow10(in_exponent + 1);
    // The highest dropped digit was itself zero, so there is nothing to round.
    if (0 == m_wordCount)
    {
        return false;
    }
    const talvo_uint32 droppedDigit = DivideInPlace(m_words, m_wordCount, 10);
    // The quotient may be zero by now and still round up: 95 by -2 becomes 9, then 0 with 9
    // dropped, and ends as 1.
    if (droppedDigit >= 5)
    {
        // Cannot overflow: the value was just divided by ten.
        Add(m_words, m_wordCount, m_words, m_wordCount, static_cast<talvo_uint32>(1));
    }
    return false;
}

namespace
{
    // Moves the (at most two) low words to words 12 and 13: a factor of 2^384.
    void MoveLowWordsToTop(LargeInteger& io_value)
    {
        // Words above the second are discarded, so the value must have been cut to 19 or 20 digits
        // that fit in 64 bits. When word 1 is zero the result has 13 words rather than 14.
        const talvo_uint32 words[WORDS] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                           io_value.GetWords()[0], io_value.GetWords()[1]};
        io_value = LargeInteger(words, WORDS);
    }

    void ScaleChecked(LargeInteger& io_value, int in_exponent)
    {
        // Callers choose the exponent so that a product stays below 10^134, which is less than
        // 2^448; a division cannot overflow.
        const bool overflow = io_value.ScaleByPow10(in_exponent);
        TALVO_ASSERT(!overflow);
    }
}

void LargeInteger::AdjustLargeIntegerToScale(LargeInteger& io_value, int in_scale, talvo_int16& out_wordExponent)
{
    out_wordExponent = 0;
    if (io_value.IsZero())
    {
        return;
    }
    int scale = in_scale;
    int digits = io_value.DigitCount();
    // 19 digits are below 2^64 and so fit in two words. What is cut off goes into the scale: 25
    // digits with scale -3 become 19 digits with scale 3.
    if (digits >= 20)
    {
        ScaleChecked(io_value, -(digits - 19));
        scale += digits - 19;
        digits = 19;
    }
    // A scale that reaches zero through the cut above leaves 19 digits, which occupy exactly two
    // words, so a word exponent of 0 is right.
    if (0 == scale)
    {
        return;
    }

    int wordExponent = 0;
    if (scale < 0)
    {
        // Multiplying by 2^384 first leaves enough bits to divide by powers of ten without losing
        // the leading digits. The 14 subtracted below is those 12 words plus the two top words.
        // For 1 x 10^-3, 2^384 / 1000 has 12 words and the word exponent becomes -2.
        MoveLowWordsToTop(io_value);
        digits = io_value.DigitCount();
        // The full division would leave fewer than 19 digits. So this pass divides only down to
        // 19, books the words used, carries the rest of the scale over and lifts the value to the
        // top again.
        while (scale + digits < 19)
        {
            ScaleChecked(io_value, -(digits - 19));
            wordExponent += io_value.GetWordCount() - 14;
            scale += digits - 19;
            MoveLowWordsToTop(io_value);
            digits = io_value.DigitCount();
        }
        ScaleChecked(io_value, scale);
        wordExponent += io_value.GetWordCount() - 14;
    }
    else
    {
        // The full product would exceed 134 digits. This pass scales to exactly 134, which fills
        // all 14 words, keeps the top two and books the other 12 in the exponent.
        while (digits + scale > 134)
        {
            ScaleChecked(io_value, 134 - digits);
            wordExponent += io_value.GetWordCount() - 2;
            const talvo_uint16 count = io_value.GetWordCount();
            const talvo_uint32 top[2] = {io_value.GetWords()[count - 2], io_value.GetWords()[count - 1]};
            io_value = LargeInteger(top, 2);
            // Must use the digit count from before the scaling, so digits is refreshed only
            // afterwards.
            scale -= 134 - digits;
            digits = io_value.DigitCount();
        }
        ScaleChecked(io_value, scale);
        wordExponent += io_value.GetWordCount() - 2;
    }
    out_wordExponent = static_cast<talvo_int16>(wordExponent);
}

talvo_uint32 LargeInteger::GetTop24Bits(int in_scale, talvo_int16& out_binaryExponent) const
{
    if (IsZero())
    {
        out_binaryExponent = -127;
        return 0;
    }
    LargeInteger x(*this);
    int wordPosition;
    if (0 == in_scale)
    {
        wordPosition = m_wordCount - 1;
    }
    else
    {
        talvo_int16 wordExponent = 0;
        AdjustLargeIntegerToScale(x, in_scale, wordExponent);
        // The word exponent belongs to the lower of the two top words, so the top word lies one
        // position higher.
        wordPosition = wordExponent + 1;
    }

    const talvo_uint16 count = x.GetWordCount();
    const talvo_uint32 topWord = x.GetWords()[count - 1];
    const bool hasNext = count >= 2;
    const talvo_uint32 nextWord = hasNext ? x.GetWords()[count - 2] : 0;
    // Tells how many bits of the top word lie below the 24 wanted; a negative number is how many
    // must come from the next word. For 1 x 10^-3 the top word has 23 bits at position -1, so
    // shift is -1 and the exponent is -32 - 1 + 23 = -10.
    const int shift = BitLength(topWord) - 24;
    int binaryExponent = 32 * wordPosition + shift + 23;
    // Below -126 the significand is shifted again further down and rounded there. Rounding here as
    // well would round twice.
    const bool inRange = binaryExponent >= -126;

    talvo_uint32 significand;
    if (shift > 0)
    {
        significand = topWord >> shift;
        if (inRange)
        {
            significand += (topWord >> (shift - 1)) & 1U;
        }
    }
    else if (0 == shift)
    {
        significand = topWord;
        if (hasNext && inRange)
        {
            significand += nextWord >> 31;
        }
    }
    else
    {
        significand = topWord << -shift;
        if (hasNext)
        {
            significand |= nextWord >> (32 + shift);
            if (inRange)
            {
                significand += (nextWord >> (31 + shift)) & 1U;
            }
        }
    }

    // Rounding can carry into a 25th bit: 2^25 - 1 gives 0xFFFFFF + 1 = 0x1000000, which is halved
    // to 0x800000 with the exponent raised to 25.
    if (significand >= (1U << 24))
    {
        significand >>= 1;
        ++binaryExponent;
    }

    if (binaryExponent < -126)
    {
        if (binaryExponent >= -157)
        {
            // This shift stops one bit short of the final place; the next line drops that bit and
            // adds it back as half-up rounding. At -127 the shift is 0, at -157 it is 30, still a
            // defined shift for 32 bits.
            significand >>= (-127 - binaryExponent);
            significand = (significand & 1U) + (significand >> 1);
        }
        else
        {
            significand = 0;
        }
        binaryExponent = -127;
    }
    out_binaryExponent = static_cast<talvo_int16>(binaryExponent);
    return significand;
}

talvo_int16 LargeInteger::SetValueScaleByPow2(talvo_uint64 in_mantissa, talvo_int16 in_pow2)
{
    if (0 == in_mantissa)
    {
        // Resetting the count is enough, because the value has to be zero on entry and its words
        // are therefore zero already.
        m_wordCount = 0;
        return 0;
    }
    *this = LargeInteger(in_mantissa);
    if (0 == in_pow2)
    {
        return 0;
    }

    int decimalExponent = 0;
    if (in_pow2 < 0)
    {
        // 2^-i = 5^i x 10^-i.
        int i = -in_pow2;
        // 5^165 has 384 bits, so with a 64-bit value the product just fits in 448. Each pass
        // rounds back to 19 digits, which again fit in 64 bits, before the next multiplication.
        while (i > POWERS_OF_FIVE_COUNT)
        {
            *this = *this * s_powersOfFive[POWERS_OF_FIVE_COUNT - 1];
            const int digits = DigitCount();
            ScaleByPow10AndRound(19 - digits);
            // Adds the digits just removed and takes off the 10^-165 that belongs to the factor
            // 5^165.
            decimalExponent += digits - 19 - POWERS_OF_FIVE_COUNT;
            i -= POWERS_OF_FIVE_COUNT;
        }
        *this = *this * s_powersOfFive[i - 1];
        // For mantissa 3 and in_pow2 -2 the value is 3 x 25 = 75 and the result -2, which is 0.75.
        return static_cast<talvo_int16>(decimalExponent - i);
    }

    int wholeWords = in_pow2 / 32;
    const int bits = in_pow2 % 32;
    // A shift by 383 is 11 words and 31 bits, and a 64-bit mantissa then ends at bit 447. Anything
    // larger is done 12 words at a time, with rounding to 19 digits in between.
    while (wholeWords >= 12)
    {
        MoveLowWordsToTop(*this);
        const int digits = DigitCount();
        ScaleByPow10AndRound(19 - digits);
        decimalExponent += digits - 19;
        wholeWords -= 12;
    }
    if (wholeWords > 0)
    {
        talvo_uint32 words[WORDS] = {};
        // At most two words are in use and wholeWords is at most 11, so the highest index written
        // is 12.
        for (int k = m_wordCount - 1; k >= 0; --k)
        {
            words[k + wholeWords] = m_words[k];
        }
        *this = LargeInteger(words, WORDS);
    }
    // A shift of zero bits must not enter the loop, because it would shift by 32 there, which is
    // undefined. For mantissa 1 and in_pow2 37, the word step moves the 1 to word 1 and the 5
    // remaining bits make it 32.
    if (bits > 0)
    {
        talvo_uint32 words[WORDS] = {};
        for (int k = 0; k < WORDS; ++k)
        {
            words[k] = (m_words[k] << bits) | ((k > 0) ? (m_words[k - 1] >> (32 - bits)) : 0U);
        }
        *this = LargeInteger(words, WORDS);
    }
    return static_cast<talvo_int16>(decimalExponent);
}
}
}
