/*
 * Repacks variable-length sort keys into bytes that are never zero, and restores them. Both
 * directions stream through the key in groups, seven plain bytes to eight encoded ones, carrying
 * the bits that do not fit yet in a residue. A caller sizes its buffer with the matching length
 * helper first, then encodes or decodes; both return the bytes written. No state outlives a call,
 * and the bit-string helpers serve only the trace output.
 */
#include "Support/TypedDataWrapper/ISortKeyGetter.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/DiagState.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"
#include "Tools/TalvoTrace.h"

namespace Talvo
{
namespace Support
{
namespace
{
// Returned by value so that several calls can stand in one trace statement: each temporary keeps
// its own text until the full expression ends.
struct Bits
{
    char text[9];
};

// Shows the low eight bits, highest first: 0xC0 gives "11000000".
Bits ToBits(unsigned int in_byte)
{
    Bits bits;
    for (int i = 0; i < 8; ++i)
    {
        bits.text[i] = ((in_byte >> (7 - i)) & 1) ? '1' : '0';
    }
    bits.text[8] = '\0';
    return bits;
}
}  // namespace

// Adding 6 before dividing rounds up. Eight plain bytes need (64 + 6) / 7 = 10 encoded ones: eight
// for the first seven, two for the last. The pointer is only asserted, not read.
size_t ISortKeyGetter::GetEncodeNullsBufferLength(const unsigned char* in_variableSortKeyBuffer,
                                                  size_t in_length)
{
    TALVO_ASSERT(in_variableSortKeyBuffer);
    return (8 * in_length + 6) / 7;
}

// Each output byte is the marker bit, then the bits left from the previous input byte, then the
// top bits of the next one. The single byte 0xFF becomes 0xFF 0xC0, and 0x00 becomes 0x80 0x80.
size_t ISortKeyGetter::EncodeNulls(const unsigned char* in_variableSortKeyBuffer, size_t in_length,
                                   unsigned char* out_nonNullSortKeyBuffer,
                                   size_t in_nonNullSortKeyBufferLength)
{
    TALVO_ASSERT(in_variableSortKeyBuffer);
    TALVO_ASSERT(out_nonNullSortKeyBuffer);
    // The loop body runs before its test, so an empty key would write one byte where the length
    // helper answers 0.
    TALVO_ASSERT(in_length != 0 && in_nonNullSortKeyBufferLength != 0);
    TALVO_ASSERT(in_nonNullSortKeyBufferLength >=
                 ISortKeyGetter::GetEncodeNullsBufferLength(in_variableSortKeyBuffer, in_length));

    const bool trace = talvo_trace_level() >= 4;
    size_t read = 0;
    size_t written = 0;
    unsigned int residueLength = 0;
    unsigned int residue = 0;
    do
    {
        // The residue is kept at the top of its byte; moving it down one place clears the position
        // of the marker bit.
        residue >>= 1;
        unsigned int nonNull = 0;
        unsigned int current = 0;
        // A byte is written from the residue alone when the input is used up or when seven
        // left-over bits already fill it. Clearing the length then starts a new group, or ends the
        // loop after the last byte.
        if ((read == in_length) || (7 == residueLength))
        {
            nonNull = residue | 0x80;
            residue = 0;
            residueLength = 0;
        }
        else
        {
            current = in_variableSortKeyBuffer[read++];
            nonNull = residue | (current >> (residueLength + 1)) | 0x80;
            // The low residueLength + 1 bits of this byte did not fit; they move to the top, with
            // zeros below them. Those zeros become the padding that DecodeNulls checks.
            residue = (current << (7 - residueLength)) & 0xFF;
            ++residueLength;
        }
        out_nonNullSortKeyBuffer[written++] = static_cast<unsigned char>(nonNull);
        if (trace)
        {
            talvo_trace(4, __func__, __FILE__, __LINE__,
                        "Curr Byte [%s], Residue [%s], ResidueLength[%d], NonNullByte[%s]",
                        ToBits(current).text, ToBits(residue).text, static_cast<int>(residueLength),
                        ToBits(nonNull).text);
        }
    } while ((read < in_length) || (0 != residueLength));
    return written;
}

size_t ISortKeyGetter::GetDecodeNullsBufferLength(const unsigned char* in_nonNullSortKeyBuffer,
                                                  size_t in_length)
{
    TALVO_ASSERT(in_nonNullSortKeyBuffer);
    // Rounds down because the last bits of an incomplete group are padding: 10 encoded bytes give
    // 70 / 8 = 8 plain ones.
    return (7 * in_length) / 8;
}

size_t ISortKeyGetter::DecodeNulls(const unsigned char* in_nonNullSortKeyBuffer,
                                   size_t in_nonNullSortKeyBufferLength,
                                   unsigned char* out_variableSortKeyBuffer, size_t in_length)
{
    TALVO_ASSERT(in_nonNullSortKeyBuffer);
    TALVO_ASSERT(out_variableSortKeyBuffer);
    TALVO_ASSERT(in_length >= ISortKeyGetter::GetDecodeNullsBufferLength(
                                  in_nonNullSortKeyBuffer, in_nonNullSortKeyBufferLength));

    const bool trace = talvo_trace_level() >= 3;
    const unsigned char* currNonNullBuff = in_nonNullSortKeyBuffer;
    const unsigned char* endNonNullBuff = in_nonNullSortKeyBuffer + in_nonNullSortKeyBufferLength;
    size_t written = 0;
    // One pass for each group; empty input writes nothing and returns 0.
    while (currNonNullBuff != endNonNullBuff)
    {
        // Every group of 8 encoded bytes carries 7 whole bytes; a group starts with two encoded
        // bytes for its first byte, so a lone byte there cannot come from the encoder.
        const unsigned int first = *currNonNullBuff++ & 0x7F;
        TALVO_ASSERT(currNonNullBuff != endNonNullBuff);
        unsigned int residue = first;
        unsigned int residueLength = 7;
        // Stops after the eighth byte of a group, when no bits are left over, or at the end of the
        // input.
        while ((currNonNullBuff != endNonNullBuff) && (0 != residueLength))
        {
            const unsigned int second = *currNonNullBuff++ & 0x7F;
            const unsigned int decoded =
                ((residue << (8 - residueLength)) | (second >> (residueLength - 1))) & 0xFF;
            out_variableSortKeyBuffer[written++] = static_cast<unsigned char>(decoded);
            if (trace)
            {
                talvo_trace(3, __func__, __FILE__, __LINE__,
                            "Curr NonNullByte1 [%s], currNonNUllByte2[%s], Residue [%s], "
                            "ResidueLength[%d], Byte[%s]",
                            ToBits(residue).text, ToBits(second).text, ToBits(second).text,
                            static_cast<int>(residueLength - 1), ToBits(decoded).text);
            }
            // Keeps the bits of this byte not used yet, one fewer each time. At residueLength 1
            // the mask is 0, so a full group leaves nothing behind.
            residue = second & ((1u << (residueLength - 1)) - 1);
            --residueLength;
        }
        if (0 != residueLength)
        {
            // The input ended inside a group: the bits left over are padding and must be zero.
            if (0 != residue)
            {
                if (trace)
                {
                    talvo_trace(3, __func__, __FILE__, __LINE__,
                                "Ignored Residue [%s], ResidueLength[%d]", ToBits(residue).text,
                                static_cast<int>(residueLength));
                }
                // For example 0x80 0x81 decodes one byte and leaves a set bit in the padding. The
                // bytes decoded so far are already in the output buffer when this throws.
                TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, SUPPORT_ERROR,
                                           talvo_wstring("InvalidArgument")));
            }
            if (trace)
            {
                talvo_trace(3, __func__, __FILE__, __LINE__, "Zero Residue!");
            }
        }
    }
    return written;
}
}  // namespace Support
}  // namespace Talvo
