/*
 * Implements a wide integer held as a fixed array of 32-bit words, least significant first, with a
 * count of the words in use. Constructors and assignments fill the words and set the count; the
 * arithmetic operators pass both to word-array routines and collect the answer in a fresh object.
 * The comparisons rely on the count leaving out zero words at the top, so code that changes words
 * must bring it up to date. Signs are not stored: assigning a negative number keeps its magnitude.
 */
#include "Support/TypedDataWrapper/LargeInteger.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/SupportError.h"
#include "Support/Exceptions/SupportException.h"
#include "Support/TypedDataWrapper/LargeIntegerWords.h"

#include <cstring>

namespace Talvo
{
namespace Support
{
using namespace LargeIntegerWords;

// Builds the power tables at compile time so they are ready before any other static
// initialiser of the library can use them.
struct LargeIntegerTables
{
    // Entry k holds in_base to the power k + 1, because the running value is multiplied before it
    // is stored. N must be small enough for the last power to fit in WORD_ARRAY_SIZE words.
    template <size_t N>
    static constexpr std::array<LargeInteger, N> MakePowers(talvo_uint32 in_base)
    {
        std::array<LargeInteger, N> powers{};
        talvo_uint32 words[LargeInteger::WORD_ARRAY_SIZE] = {1};
        talvo_uint16 count = 1;
        for (size_t k = 0; k < N; ++k)
        {
            talvo_uint64 carry = 0;
            for (talvo_uint16 i = 0; i < count; ++i)
            {
                // Cannot overflow: the largest product of two 32-bit words plus a 32-bit carry is
                // still below 2^64.
                const talvo_uint64 product = static_cast<talvo_uint64>(words[i]) * in_base + carry;
                words[i] = static_cast<talvo_uint32>(product);
                carry = product >> 32;
            }
            // The power has outgrown its words. For base 10 this first happens at k = 9: 10^10
            // becomes the words 1410065408 and 2.
            if (0 != carry)
            {
                words[count] = static_cast<talvo_uint32>(carry);
                ++count;
            }
            for (talvo_uint16 i = 0; i < LargeInteger::WORD_ARRAY_SIZE; ++i)
            {
                powers[k].m_words[i] = words[i];
            }
            powers[k].m_wordCount = count;
        }
        return powers;
    }
};

// Starts at 10, not 1, so 10^n is at index n - 1 and 10^0 has no entry.
const std::array<LargeInteger, LargeInteger::POWERS_OF_TEN_COUNT> LargeInteger::s_powersOfTen =
    LargeIntegerTables::MakePowers<LargeInteger::POWERS_OF_TEN_COUNT>(10);

const std::array<LargeInteger, LargeInteger::POWERS_OF_FIVE_COUNT> LargeInteger::s_powersOfFive =
    LargeIntegerTables::MakePowers<LargeInteger::POWERS_OF_FIVE_COUNT>(5);

LargeInteger::LargeInteger(const talvo_uint32* in_words, talvo_uint16 in_wordCount) : LargeInteger()
{
    TALVO_ASSERT(in_wordCount <= WORD_ARRAY_SIZE);
    // Skipping the copy lets a count of 0 come with a null in_words, which memcpy does not allow
    // even for zero bytes.
    if (0 != in_wordCount)
    {
        std::memcpy(m_words, in_words, in_wordCount * sizeof(talvo_uint32));
    }
    SetCountFrom(in_wordCount);
}

LargeInteger::LargeInteger(const char* in_digits, int in_length) : LargeInteger()
{
    FromString(in_digits, in_length);
}

// The cast selects the 32-bit constructor; without it the argument would match this one again.
LargeInteger::LargeInteger(talvo_uint8 in_value) : LargeInteger(static_cast<talvo_uint32>(in_value))
{
}

LargeInteger::LargeInteger(talvo_uint16 in_value) : LargeInteger(static_cast<talvo_uint32>(in_value))
{
}

LargeInteger::LargeInteger(talvo_uint32 in_value) : LargeInteger()
{
    m_words[0] = in_value;
    // Zero is held as no words at all, the form Compare expects.
    m_wordCount = (0 == in_value) ? 0 : 1;
}

LargeInteger::LargeInteger(talvo_uint64 in_value) : LargeInteger()
{
    m_words[0] = static_cast<talvo_uint32>(in_value);
    m_words[1] = static_cast<talvo_uint32>(in_value >> 32);
    // Drops the upper word when it is zero: 5 ends with a count of 1, 2^32 with 2.
    SetCountFrom(2);
}

LargeInteger& LargeInteger::operator=(talvo_uint32 in_value)
{
    *this = LargeInteger(in_value);
    return *this;
}

LargeInteger& LargeInteger::operator=(talvo_int32 in_value)
{
    // Negating in the unsigned domain takes -2147483648 to 2^31.
    const talvo_uint32 magnitude = (in_value < 0) ? 0U - static_cast<talvo_uint32>(in_value)
                                                  : static_cast<talvo_uint32>(in_value);
    *this = LargeInteger(magnitude);
    return *this;
}

LargeInteger& LargeInteger::operator=(talvo_int64 in_value)
{
    // Negating as unsigned is defined for the smallest value too, which becomes 2^63; a signed
    // negation would overflow.
    const talvo_uint64 magnitude = (in_value < 0) ? 0ULL - static_cast<talvo_uint64>(in_value)
                                                  : static_cast<talvo_uint64>(in_value);
    *this = LargeInteger(magnitude);
    return *this;
}

void LargeInteger::Clear()
{
    // The words are zeroed as well as the count, since operator> reads the first word even when
    // the count is 0.
    std::memset(m_words, 0, sizeof(m_words));
    m_wordCount = 0;
}

// in_upperBound must reach past the highest nonzero word, as words from there on are not counted.
void LargeInteger::SetCountFrom(talvo_uint16 in_upperBound)
{
    m_wordCount = CountWords(m_words, in_upperBound);
}

LargeInteger LargeInteger::operator+(const LargeInteger& in_other) const
{
    LargeInteger result;
    Add(result.m_words, result.m_wordCount, m_words, m_wordCount, in_other.m_words, in_other.m_wordCount);
    return result;
}

// This value should not be less than in_other: words and a count have no form for a negative
// difference.
LargeInteger LargeInteger::operator-(const LargeInteger& in_other) const
{
    LargeInteger result;
    Subtract(result.m_words, result.m_wordCount, m_words, m_wordCount, in_other.m_words, in_other.m_wordCount);
    return result;
}

LargeInteger LargeInteger::operator*(const LargeInteger& in_other) const
{
    LargeInteger result;
    Multiply(result.m_words, result.m_wordCount, m_words, m_wordCount, in_other.m_words, in_other.m_wordCount);
    return result;
}

LargeInteger LargeInteger::operator*(talvo_uint32 in_factor) const
{
    LargeInteger result;
    Multiply(result.m_words, result.m_wordCount, m_words, m_wordCount, in_factor);
    return result;
}

LargeInteger LargeInteger::operator*(talvo_uint64 in_factor) const
{
    // The factor as an array of its significant words.
    const talvo_uint32 factor[2] = {static_cast<talvo_uint32>(in_factor), static_cast<talvo_uint32>(in_factor >> 32)};
    LargeInteger result;
    // Counting the factor's words passes a small factor as one word: 7 is {7, 0} with a count of
    // 1.
    Multiply(result.m_words, result.m_wordCount, m_words, m_wordCount, factor, CountWords(factor, 2));
    return result;
}

LargeInteger& LargeInteger::operator*=(talvo_uint32 in_factor)
{
    // Built apart and then copied, so that the multiplication does not read words it has already
    // overwritten.
    LargeInteger product;
    Multiply(product.m_words, product.m_wordCount, m_words, m_wordCount, in_factor);
    *this = product;
    return *this;
}

LargeInteger LargeInteger::operator/(const LargeInteger& in_divisor) const
{
    LargeInteger result;
    Divide(result.m_words, result.m_wordCount, m_words, m_wordCount, in_divisor.m_words, in_divisor.m_wordCount);
    return result;
}

// The remainder has its own routine, so a caller that wants the quotient too makes two calls.
LargeInteger LargeInteger::operator%(const LargeInteger& in_divisor) const
{
    LargeInteger result;
    Modulus(result.m_words, result.m_wordCount, m_words, m_wordCount, in_divisor.m_words, in_divisor.m_wordCount);
    return result;
}

// With no zero words at the top, more words means a larger number: 2^32 has two and beats
// 4294967295, which has one. Equal counts are settled by the highest word that differs.
int LargeInteger::Compare(const LargeInteger& in_other) const
{
    if (m_wordCount != in_other.m_wordCount)
    {
        return (m_wordCount < in_other.m_wordCount) ? -1 : 1;
    }
    // The index is signed so that a count of 0 starts at -1 and skips the loop, making two zeros
    // equal.
    for (int i = m_wordCount - 1; i >= 0; --i)
    {
        if (m_words[i] != in_other.m_words[i])
        {
            return (m_words[i] < in_other.m_words[i]) ? -1 : 1;
        }
    }
    return 0;
}

bool LargeInteger::operator>(const talvo_int32& in_value) const
{
    if (in_value < 0)
    {
        return true;
    }
    // Two words mean at least 2^32, more than a 32-bit signed value can hold.
    if (m_wordCount >= 2)
    {
        return true;
    }
    return m_words[0] > static_cast<talvo_uint32>(in_value);
}

// Checks only that the count fits the array, not the words themselves. The operators above do not
// call it.
void LargeInteger::Validate() const
{
    if (m_wordCount > WORD_ARRAY_SIZE)
    {
        TALVO_THROW(SupportException(SupportError(QV_ERR_INVALID_NUMERIC)));
    }
}
}
}
