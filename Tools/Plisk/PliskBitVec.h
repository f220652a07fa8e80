#pragma once
// The NULL map of a Plisk column: bit i is bit (i mod 8), least significant first, of byte i / 8.

#include "Tools/TalvoTypes.h"

namespace Talvo
{
    struct BITVEC
    {
        /// Bytes allocated.
        talvo_uint32 size;
        unsigned char* bytes;
    };

    constexpr BITVEC BITVEC_INIT = { 0, nullptr };

    /// Grows to the next power of two of at least 8 bytes that holds in_have bytes, zeroing the
    /// new bytes; std::bad_alloc when memory runs out.
    void bitvec_fit_(BITVEC* io_vector, talvo_uint32 in_have);

    /// Frees the bytes and empties the vector.
    void bitvec_exit(BITVEC* io_vector);

    /// Sets bit in_bit, growing the vector.
    void bitvec_set(BITVEC* io_vector, talvo_uint32 in_bit);

    /// Bit in_bit; 0 beyond the allocated bytes.
    bool bitvec_get(const BITVEC* in_vector, talvo_uint32 in_bit);

    /// The set bits among the first ceil(in_bits / 8) bytes.
    talvo_uint32 bitvec_count(const BITVEC* in_vector, talvo_uint32 in_bits);

    /// Writes the first in_bits bits without their trailing zero bytes: the byte count as a
    /// ulen, then the bytes. Returns the end of what was written.
    unsigned char* bitvec_save(const BITVEC* in_vector, unsigned char* out_output, talvo_uint32 in_bits);

    /// Reads a saved vector of in_bits bits, expanding it to ceil(in_bits / 8) bytes; the end of
    /// what was read, or null when the input is short or names more bytes than the bits need.
    const unsigned char* bitvec_load(BITVEC* io_vector, const unsigned char* in_input, talvo_size_t in_length,
                                     talvo_uint32 in_bits);
}
