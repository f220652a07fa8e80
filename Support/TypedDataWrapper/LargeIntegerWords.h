#pragma once
// Word-array routines behind LargeInteger (internal to TypedDataWrapper).
// Arrays hold LargeInteger::WORD_ARRAY_SIZE 32-bit words, least significant first. Every
// routine writes the whole destination (zeros above the result) and its significant-word count,
// so the destination's content on entry does not matter; only Add accepts a destination that is
// also an operand. Errors are exceptions.

#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace Support
{
namespace LargeIntegerWords
{
    typedef talvo_uint32 Word;

    /// dest = a + b; throws TDWNumericArithmeticError ("Add") at 2^448.
    void Add(Word* out_dest, talvo_uint16& out_destCount, const Word* in_a, talvo_uint16 in_aCount,
             const Word* in_b, talvo_uint16 in_bCount);

    /// dest = a + w.
    void Add(Word* out_dest, talvo_uint16& out_destCount, const Word* in_a, talvo_uint16 in_aCount, Word in_w);

    /// dest = a + w.
    void Add(Word* out_dest, talvo_uint16& out_destCount, const Word* in_a, talvo_uint16 in_aCount, talvo_uint64 in_w);

    /// dest = a - b for a >= b; otherwise InvalidArgumentParam ("Subtract").
    void Subtract(Word* out_dest, talvo_uint16& out_destCount, const Word* in_a, talvo_uint16 in_aCount,
                  const Word* in_b, talvo_uint16 in_bCount);

    /// dest = a x b, row by row; a row past the capacity throws "Multiply", a sum of rows "Add".
    void Multiply(Word* out_dest, talvo_uint16& out_destCount, const Word* in_a, talvo_uint16 in_aCount,
                  const Word* in_b, talvo_uint16 in_bCount);

    /// dest = a x w; throws "Multiply" past the capacity.
    void Multiply(Word* out_dest, talvo_uint16& out_destCount, const Word* in_a, talvo_uint16 in_aCount, Word in_w);

    /// quotient = a / b (truncating); InvalidArgumentParam ("Divide") for b = 0.
    void Divide(Word* out_quotient, talvo_uint16& out_quotientCount, const Word* in_a, talvo_uint16 in_aCount,
                const Word* in_b, talvo_uint16 in_bCount);

    /// remainder = a mod b; InvalidArgumentParam ("Modulus") for b = 0.
    void Modulus(Word* out_remainder, talvo_uint16& out_remainderCount, const Word* in_a, talvo_uint16 in_aCount,
                 const Word* in_b, talvo_uint16 in_bCount);

    /// Knuth's Algorithm D: quotient words 0 .. m-n and, when out_remainder is given, n
    /// remainder words. Needs m >= n and a divisor whose top word is non-zero.
    void KnuthsDivision(Word* out_quotient, Word* out_remainder, const Word* in_dividend, const Word* in_divisor,
                        int in_dividendLen, int in_divisorLen);

    /// Count of a word array: index of the highest non-zero word below in_upperBound plus one.
    talvo_uint16 CountWords(const Word* in_words, talvo_uint16 in_upperBound);

    /// TDWNumericArithmeticError with the routine's name.
    [[noreturn]] void ThrowOverflow(const char* in_routine);

    /// InvalidArgumentParam naming the operation, this unit and a fixed line number.
    [[noreturn]] void ThrowInvalidArgParam(const char* in_operation, int in_line);
}
}
}
