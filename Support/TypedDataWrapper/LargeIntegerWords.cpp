/*
 * Does the arithmetic for LargeInteger on bare word arrays, least significant word first, each
 * with a count of significant words. Operands must be canonical, meaning that the top counted word
 * is not zero, and destinations must have room for 14 words. Add, Subtract, Multiply, Divide and
 * Modulus build a computed result in a local array and copy it out last, so a destination may be
 * one of the operands and keeps its content when an error is thrown. Divide and Modulus settle the
 * easy cases themselves, then pass one-word divisors to ShortDivide and longer ones to
 * KnuthsDivision.
 */
#include "Support/TypedDataWrapper/LargeIntegerWords.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/LocalizableStringVecBuilder.h"
#include "Support/Exceptions/SupportError.h"
#include "Support/Exceptions/InvalidArgumentException.h"
#include "Support/Exceptions/SupportException.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"
#include "Support/TypedDataWrapper/LargeInteger.h"
#include "Tools/TalvoTrace.h"

#include <cstring>

namespace Talvo
{
namespace Support
{
namespace LargeIntegerWords
{
namespace
{
    const int WORDS = LargeInteger::WORD_ARRAY_SIZE;
    const char* const UNIT_NAME = "TypedDataWrapper/LargeInteger";
    const talvo_uint64 WORD_BASE = 0x100000000ULL;

    // Copies a value of in_count words and clears the destination above it; operands may be
    // short arrays (a single word, a 64-bit value), so nothing past in_count is read.
    inline void CopyWords(Word* out_dest, const Word* in_source, talvo_uint16 in_count)
    {
        // memcpy must not be given overlapping areas, and callers may pass the same array as
        // source and destination.
        if (out_dest != in_source)
        {
            std::memcpy(out_dest, in_source, in_count * sizeof(Word));
        }
        // Words above the count have to be zero, since LargeInteger reads some of them without
        // looking at the count.
        std::memset(out_dest + in_count, 0, (WORDS - in_count) * sizeof(Word));
    }

    inline void ClearWords(Word* out_dest)
    {
        std::memset(out_dest, 0, WORDS * sizeof(Word));
    }

    inline bool IsOne(const Word* in_words, talvo_uint16 in_count)
    {
        return (1 == in_count) && (1 == in_words[0]);
    }

    // Three-way comparison of two canonical arrays with equal counts.
    inline int CompareSameCount(const Word* in_a, const Word* in_b, talvo_uint16 in_count)
    {
        // The highest word that differs decides, so the search runs from the top.
        for (int i = in_count - 1; i >= 0; --i)
        {
            if (in_a[i] != in_b[i])
            {
                return (in_a[i] < in_b[i]) ? -1 : 1;
            }
        }
        return 0;
    }

    [[noreturn]] void ThrowInvalidArg(int in_line)
    {
        std::vector<LocalizableString> parameters = LocalizableStringVecBuilder(2)
            .AddParameter(UNIT_NAME)
            .AddParameter(NumberConverter::ConvertIntNativeToWString(in_line))
            .GetParameters();
        TALVO_THROW(InvalidArgumentException(SupportError(QV_ERR_INVALID_ARG), parameters));
    }

    // Short division by one word from the top down; returns the remainder.
    Word ShortDivide(Word* out_quotient, const Word* in_dividend, int in_length, Word in_divisor)
    {
        // in_divisor must not be zero. A null out_quotient asks for the remainder alone, as
        // Modulus does. The remainder stays below the divisor, so each quotient word fits in 32
        // bits.
        talvo_uint64 remainder = 0;
        for (int i = in_length - 1; i >= 0; --i)
        {
            const talvo_uint64 partial = (remainder << 32) | in_dividend[i];
            if (nullptr != out_quotient)
            {
                out_quotient[i] = static_cast<Word>(partial / in_divisor);
            }
            remainder = partial % in_divisor;
        }
        return static_cast<Word>(remainder);
    }
}

talvo_uint16 CountWords(const Word* in_words, talvo_uint16 in_upperBound)
{
    // Words at or above in_upperBound are not looked at, so the caller must know them to be zero.
    // {5, 0, 0} with a bound of 3 gives 1, and a value of all zeros gives 0.
    while ((in_upperBound > 0) && (0 == in_words[in_upperBound - 1]))
    {
        --in_upperBound;
    }
    return in_upperBound;
}

void ThrowOverflow(const char* in_routine)
{
    // The routine name is the only parameter of the error, so it is what tells the overflows
    // apart.
    std::vector<LocalizableString> parameters = LocalizableStringVecBuilder(1).AddParameter(in_routine).GetParameters();
    TALVO_THROW(SupportException(SupportError(QV_ERR_TDW_NUMERIC_ARITHMETIC), parameters));
}

void ThrowInvalidArgParam(const char* in_operation, int in_line)
{
    std::vector<LocalizableString> parameters = LocalizableStringVecBuilder(3)
        .AddParameter(in_operation)
        .AddParameter(UNIT_NAME)
        .AddParameter(NumberConverter::ConvertIntNativeToWString(in_line))
        .GetParameters();
    TALVO_THROW(InvalidArgumentException(SupportError(QV_ERR_INVALID_ARG_PARAM), parameters));
}

void Add(Word* out_dest, talvo_uint16& out_destCount, const Word* in_a, talvo_uint16 in_aCount,
         const Word* in_b, talvo_uint16 in_bCount)
{
    if (0 == in_bCount)
    {
        CopyWords(out_dest, in_a, in_aCount);
        out_destCount = in_aCount;
        return;
    }
    if (0 == in_aCount)
    {
        CopyWords(out_dest, in_b, in_bCount);
        out_destCount = in_bCount;
        return;
    }

    // Built aside so that an overflow leaves the destination (possibly an operand) untouched.
    Word sum[WORDS] = {};
    const talvo_uint16 n = (in_aCount > in_bCount) ? in_aCount : in_bCount;
    talvo_uint64 carry = 0;
    for (talvo_uint16 i = 0; i < n; ++i)
    {
        // Operands may be shorter than n, so missing words count as zero and are not read. The
        // carry is at most 1.
        const talvo_uint64 s = static_cast<talvo_uint64>((i < in_aCount) ? in_a[i] : 0)
            + ((i < in_bCount) ? in_b[i] : 0) + carry;
        sum[i] = static_cast<Word>(s);
        carry = s >> 32;
    }
    talvo_uint16 count = n;
    if (0 != carry)
    {
        if (WORDS == n)
        {
            ThrowOverflow("Add");
        }
        sum[n] = static_cast<Word>(carry);
        count = static_cast<talvo_uint16>(n + 1);
    }
    // Copies all 14 words, including the zeros above the result, so nothing of a longer old value
    // remains.
    std::memcpy(out_dest, sum, sizeof(sum));
    out_destCount = CountWords(out_dest, count);
}

void Add(Word* out_dest, talvo_uint16& out_destCount, const Word* in_a, talvo_uint16 in_aCount, Word in_w)
{
    const Word addend[1] = {in_w};
    // A zero addend is passed with count 0, because a count of 1 over a zero word would not be
    // canonical.
    Add(out_dest, out_destCount, in_a, in_aCount, addend, (0 == in_w) ? 0 : 1);
}

void Add(Word* out_dest, talvo_uint16& out_destCount, const Word* in_a, talvo_uint16 in_aCount, talvo_uint64 in_w)
{
    const Word addend[2] = {static_cast<Word>(in_w), static_cast<Word>(in_w >> 32)};
    // Trims the high half when it is zero, so 5 is added as one word.
    Add(out_dest, out_destCount, in_a, in_aCount, addend, CountWords(addend, 2));
}

void Subtract(Word* out_dest, talvo_uint16& out_destCount, const Word* in_a, talvo_uint16 in_aCount,
              const Word* in_b, talvo_uint16 in_bCount)
{
    // With canonical counts, fewer words means a smaller value, so the result would be negative.
    if (in_aCount < in_bCount)
    {
        ThrowInvalidArgParam("Subtract", 2177);
    }
    Word difference[WORDS] = {};
    talvo_int64 borrow = 0;
    for (talvo_uint16 i = 0; i < in_aCount; ++i)
    {
        const talvo_int64 d = static_cast<talvo_int64>(in_a[i]) - ((i < in_bCount) ? in_b[i] : 0) - borrow;
        // The cast wraps a negative difference modulo 2^32 and the borrow makes up for it. {0, 1}
        // minus {1} gives 0xFFFFFFFF with borrow 1, then 1 - 0 - 1 = 0, and the count drops to 1.
        difference[i] = static_cast<Word>(d);
        borrow = (d < 0) ? 1 : 0;
    }
    if (0 != borrow)
    {
        // Only possible with equal counts: a canonical longer left operand is always larger.
        ThrowInvalidArgParam("Subtract", 2236);
    }
    std::memcpy(out_dest, difference, sizeof(difference));
    out_destCount = CountWords(out_dest, in_aCount);
}

void Multiply(Word* out_dest, talvo_uint16& out_destCount, const Word* in_a, talvo_uint16 in_aCount, Word in_w)
{
    // A zero product needs count 0, which the general path would not produce for a zero factor.
    if ((0 == in_aCount) || (0 == in_w))
    {
        ClearWords(out_dest);
        out_destCount = 0;
        return;
    }
    if (1 == in_w)
    {
        CopyWords(out_dest, in_a, in_aCount);
        out_destCount = in_aCount;
        return;
    }
    Word product[WORDS] = {};
    talvo_uint64 carry = 0;
    for (talvo_uint16 i = 0; i < in_aCount; ++i)
    {
        const talvo_uint64 p = static_cast<talvo_uint64>(in_a[i]) * in_w + carry;
        product[i] = static_cast<Word>(p);
        carry = p >> 32;
    }
    talvo_uint16 count = in_aCount;
    if (0 != carry)
    {
        if (WORDS == in_aCount)
        {
            ThrowOverflow("Multiply");
        }
        product[in_aCount] = static_cast<Word>(carry);
        ++count;
    }
    std::memcpy(out_dest, product, sizeof(product));
    // No recount is needed: the top word and the factor are both non-zero, so either the last word
    // or the carry word above it is non-zero.
    out_destCount = count;
}

void Multiply(Word* out_dest, talvo_uint16& out_destCount, const Word* in_a, talvo_uint16 in_aCount,
              const Word* in_b, talvo_uint16 in_bCount)
{
    if ((0 == in_aCount) || (0 == in_bCount))
    {
        ClearWords(out_dest);
        out_destCount = 0;
        return;
    }
    if (IsOne(in_a, in_aCount))
    {
        CopyWords(out_dest, in_b, in_bCount);
        out_destCount = in_bCount;
        return;
    }
    if (IsOne(in_b, in_bCount))
    {
        CopyWords(out_dest, in_a, in_aCount);
        out_destCount = in_aCount;
        return;
    }

    talvo_uint16 i0 = 0;
    // Low zero words add nothing to the product. The search ends because a canonical operand with
    // a positive count has a non-zero top word.
    while (0 == in_a[i0])
    {
        ++i0;
    }
    talvo_uint16 j0 = 0;
    while (0 == in_b[j0])
    {
        ++j0;
    }

    Word sum[WORDS] = {};
    talvo_uint16 sumCount = 0;
    // Schoolbook multiplication: each non-zero word of in_a gives one row, already shifted to its
    // column, and the rows are summed.
    for (talvo_uint16 i = i0; i < in_aCount; ++i)
    {
        if (0 == in_a[i])
        {
            continue;
        }
        Word row[WORDS] = {};
        talvo_uint64 carry = 0;
        for (talvo_uint16 j = j0; j < in_bCount; ++j)
        {
            const talvo_uint64 p = static_cast<talvo_uint64>(in_a[i]) * in_b[j] + carry;
            // Columns from 14 upwards do not exist in the result, so anything non-zero landing
            // there means the product is 2^448 or more.
            if (i + j < WORDS)
            {
                row[i + j] = static_cast<Word>(p);
            }
            else if (0 != p)
            {
                ThrowOverflow("Multiply");
            }
            carry = p >> 32;
        }
        talvo_uint16 rowCount = static_cast<talvo_uint16>(i + in_bCount);
        if (0 != carry)
        {
            // The row's last carry belongs in the column just above its top word, and that column
            // must exist too.
            if (i + in_bCount >= WORDS)
            {
                ThrowOverflow("Multiply");
            }
            row[i + in_bCount] = static_cast<Word>(carry);
            ++rowCount;
        }
        if (rowCount > WORDS)
        {
            rowCount = WORDS;
        }
        // The sum of rows that each fit can still pass 448 bits; that overflow is then reported by
        // Add under its own name. The sum is operand and destination at once, which Add allows.
        Add(sum, sumCount, sum, sumCount, row, CountWords(row, rowCount));
    }
    std::memcpy(out_dest, sum, sizeof(sum));
    out_destCount = sumCount;
}

void KnuthsDivision(Word* out_quotient, Word* out_remainder, const Word* in_dividend, const Word* in_divisor,
                    int in_dividendLen, int in_divisorLen)
{
    TALVO_ASSERT_MSG(in_dividendLen <= WORDS, "Invalid dividend length: %i", in_dividendLen);
    TALVO_ASSERT_MSG(in_divisorLen <= WORDS, "Invalid divisor length: %i", in_divisorLen);
    const int m = in_dividendLen;
    const int n = in_divisorLen;
    // The divisor's top word must be non-zero, and the dividend must have at least as many words;
    // Divide and Modulus have dealt with shorter dividends before calling.
    if ((n <= 0) || (m < n) || (0 == in_divisor[n - 1]))
    {
        talvo_trace(1, __func__, __FILE__, __LINE__, "in_dividendLen=%d in_divisorLen=%d in_divisor[%d - 1]=%u",
                    m, n, n, (n > 0) ? in_divisor[n - 1] : 0U);
        ThrowInvalidArg(2694);
    }

    // The general method looks at the two top divisor words, so a single word takes the short
    // path. Only this path accepts a null out_quotient; the other one writes m - n + 1 quotient
    // words without a test.
    if (1 == n)
    {
        const Word remainder = ShortDivide(out_quotient, in_dividend, m, in_divisor[0]);
        if (nullptr != out_remainder)
        {
            out_remainder[0] = remainder;
        }
        return;
    }

    // Normalise so the divisor's top bit is set; then each quotient estimate is off by at most 2.
    int s = 0;
    Word top = in_divisor[n - 1];
    // Counts the leading zero bits by halving the range: a top word of 1 collects 16 + 8 + 4 + 2 +
    // 1 = 31.
    if (0 == (top & 0xFFFF0000U)) { s += 16; top <<= 16; }
    if (0 == (top & 0xFF000000U)) { s += 8; top <<= 8; }
    if (0 == (top & 0xF0000000U)) { s += 4; top <<= 4; }
    if (0 == (top & 0xC0000000U)) { s += 2; top <<= 2; }
    if (0 == (top & 0x80000000U)) { s += 1; }

    Word vn[WORDS];
    Word un[WORDS + 1];
    for (int i = n - 1; i > 0; --i)
    {
        // The 64-bit cast matters when s is 0: a shift by 32 is then defined and yields 0, where a
        // 32-bit shift would be undefined.
        vn[i] = (in_divisor[i] << s) | static_cast<Word>(static_cast<talvo_uint64>(in_divisor[i - 1]) >> (32 - s));
    }
    vn[0] = in_divisor[0] << s;
    // The bits shifted out of the dividend's top word need one extra word, which is why un is one
    // longer than vn.
    un[m] = static_cast<Word>(static_cast<talvo_uint64>(in_dividend[m - 1]) >> (32 - s));
    for (int i = m - 1; i > 0; --i)
    {
        un[i] = (in_dividend[i] << s) | static_cast<Word>(static_cast<talvo_uint64>(in_dividend[i - 1]) >> (32 - s));
    }
    un[0] = in_dividend[0] << s;

    // Each round yields one quotient word, from the highest down, and leaves the remainder so far
    // in un.
    for (int j = m - n; j >= 0; --j)
    {
        const talvo_uint64 t = (static_cast<talvo_uint64>(un[j + n]) << 32) | un[j + n - 1];
        talvo_uint64 qhat = t / vn[n - 1];
        talvo_uint64 rhat = t % vn[n - 1];
        // The estimate from the top divisor word can only be too large. The second word corrects
        // nearly all such cases, leaving it at most one too high. The first test also keeps the
        // product within 64 bits.
        while ((qhat >= WORD_BASE) || (qhat * vn[n - 2] > ((rhat << 32) | un[j + n - 2])))
        {
            --qhat;
            rhat += vn[n - 1];
            // Once rhat needs more than 32 bits the comparison can no longer hold, and shifting
            // rhat left would lose its top bit.
            if (rhat >= WORD_BASE)
            {
                break;
            }
        }

        talvo_int64 borrow = 0;
        talvo_int64 diff = 0;
        for (int i = 0; i < n; ++i)
        {
            const talvo_uint64 p = qhat * vn[i];
            diff = static_cast<talvo_int64>(un[i + j]) - borrow - static_cast<talvo_int64>(p & 0xFFFFFFFFULL);
            un[i + j] = static_cast<Word>(diff);
            // The next borrow is the high half of the product plus one more if this difference
            // went below zero, in which case diff >> 32 is negative.
            borrow = static_cast<talvo_int64>(p >> 32) - (diff >> 32);
        }
        diff = static_cast<talvo_int64>(un[j + n]) - borrow;
        un[j + n] = static_cast<Word>(diff);

        out_quotient[j] = static_cast<Word>(qhat);
        if (diff < 0)
        {
            // The estimate was one too large: add the divisor back.
            --out_quotient[j];
            talvo_uint64 carry = 0;
            for (int i = 0; i < n; ++i)
            {
                const talvo_uint64 sum = static_cast<talvo_uint64>(un[i + j]) + vn[i] + carry;
                un[i + j] = static_cast<Word>(sum);
                carry = sum >> 32;
            }
            // The carry cancels the borrow left in the top word, and whatever goes beyond 32 bits
            // is dropped on purpose.
            un[j + n] = static_cast<Word>(un[j + n] + carry);
        }
    }

    if (nullptr != out_remainder)
    {
        // The remainder was computed with both operands shifted left by s, so it is shifted back.
        // Exactly n words are written; the caller must have cleared any above them.
        for (int i = 0; i < n - 1; ++i)
        {
            out_remainder[i] = (un[i] >> s)
                | static_cast<Word>((0 == s) ? 0 : (static_cast<talvo_uint64>(un[i + 1]) << (32 - s)));
        }
        out_remainder[n - 1] = un[n - 1] >> s;
    }
}

void Divide(Word* out_quotient, talvo_uint16& out_quotientCount, const Word* in_a, talvo_uint16 in_aCount,
            const Word* in_b, talvo_uint16 in_bCount)
{
    if (0 == in_bCount)
    {
        ThrowInvalidArgParam("Divide", 954);
    }
    Word quotient[WORDS] = {};
    if (in_aCount < in_bCount)
    {
        ClearWords(out_quotient);
        out_quotientCount = 0;
        return;
    }
    if (in_aCount == in_bCount)
    {
        const int order = CompareSameCount(in_a, in_b, in_aCount);
        // With equal counts, a dividend that is not larger gives 1 when equal and 0 when smaller,
        // so no division is needed.
        if (order <= 0)
        {
            ClearWords(out_quotient);
            out_quotient[0] = (0 == order) ? 1 : 0;
            out_quotientCount = (0 == order) ? 1 : 0;
            return;
        }
    }
    if (1 == in_bCount)
    {
        if (1 == in_b[0])
        {
            CopyWords(out_quotient, in_a, in_aCount);
            out_quotientCount = in_aCount;
            return;
        }
        ShortDivide(quotient, in_a, in_aCount, in_b[0]);
    }
    else
    {
        // The null remainder skips the final shift back, as only the quotient is wanted.
        KnuthsDivision(quotient, nullptr, in_a, in_b, in_aCount, in_bCount);
    }
    std::memcpy(out_quotient, quotient, sizeof(quotient));
    // The quotient has no more words than the dividend but can have fewer: {0, 1} divided by {2}
    // is {0x80000000}, with count 1.
    out_quotientCount = CountWords(out_quotient, in_aCount);
}

void Modulus(Word* out_remainder, talvo_uint16& out_remainderCount, const Word* in_a, talvo_uint16 in_aCount,
             const Word* in_b, talvo_uint16 in_bCount)
{
    if (0 == in_bCount)
    {
        ThrowInvalidArgParam("Modulus", 1281);
    }
    // A dividend smaller than the divisor is its own remainder; the same holds below for equal
    // counts.
    if (in_aCount < in_bCount)
    {
        CopyWords(out_remainder, in_a, in_aCount);
        out_remainderCount = in_aCount;
        return;
    }
    if (in_aCount == in_bCount)
    {
        const int order = CompareSameCount(in_a, in_b, in_aCount);
        if (order < 0)
        {
            CopyWords(out_remainder, in_a, in_aCount);
            out_remainderCount = in_aCount;
            return;
        }
        if (0 == order)
        {
            ClearWords(out_remainder);
            out_remainderCount = 0;
            return;
        }
    }
    Word remainder[WORDS] = {};
    if (1 == in_bCount)
    {
        remainder[0] = (1 == in_b[0]) ? 0 : ShortDivide(nullptr, in_a, in_aCount, in_b[0]);
    }
    else
    {
        Word quotient[WORDS] = {};
        // The quotient is thrown away, but KnuthsDivision writes it for divisors of two or more
        // words, so it needs an array.
        KnuthsDivision(quotient, remainder, in_a, in_b, in_aCount, in_bCount);
    }
    std::memcpy(out_remainder, remainder, sizeof(remainder));
    // The remainder is below the divisor, so the divisor's count is a sufficient bound for the
    // recount.
    out_remainderCount = CountWords(out_remainder, in_bCount);
}
}
}
}
