#pragma once
// Canonical Huffman coding of byte strings, for the data of Plisk byte-string columns.
//
// A block: a 32-bit little-endian mask naming which bytes of a 32-byte symbol map follow, those
// bytes (bit b of byte j: symbol 8j + b occurs), one code length (1 to 17) per occurring
// symbol in ascending order, then the codes, packed from each byte's least significant bit on,
// each code from its most significant bit. A single distinct byte value is the mask 0 and that
// byte.

#include "Tools/TalvoTypes.h"

namespace Talvo
{
    /// The longest code the coder uses.
    constexpr talvo_uint32 HUFF_MAX_CODE_LENGTH = 17;

    /// Codes in_length bytes (at least 1) into out_output, which has room for the larger of
    /// in_length and 5 bytes. in_huffiness is the percentage of in_length that the coded form
    /// must beat. Returns the end of the coded block, or out_output + in_length when coding does
    /// not pay and the caller keeps the bytes plain.
    unsigned char* enhuff(unsigned char* out_output, const unsigned char* in_input, talvo_size_t in_length,
                          talvo_uint32 in_huffiness);

    /// Decodes exactly in_outLength bytes from a block at in_input; returns the position right
    /// after the byte holding the block's last code bit, or null (with a trace line) when the
    /// block is damaged or short.
    const unsigned char* dehuff(unsigned char* out_output, const unsigned char* in_input, talvo_size_t in_inputLength,
                                talvo_size_t in_outLength);

    /// The canonical codes of in_lengths[in_first .. in_last] (0: symbol absent), each stored
    /// bit-reversed in out_codes, ready to emit least significant bit first. False when the
    /// lengths claim more codes than their bits can hold.
    bool canonic(const unsigned char* in_lengths, talvo_uint32* out_codes, talvo_uint32 in_first, talvo_uint32 in_last);
}
