#pragma once
// A vector of 32-bit lengths, saved as fixed-width bit fields above the smallest entry.

#include "Tools/TalvoTypes.h"

#include <cstdio>

namespace Talvo
{
    struct ULENVEC
    {
        /// Entries allocated.
        talvo_uint32 limit;
        /// Entries used.
        talvo_uint32 count;
        talvo_uint32* entries;
    };

    constexpr ULENVEC ULENVEC_INIT = { 0, 0, nullptr };

    /// Room for in_needed entries: the next power of two of at least 8, or exactly in_needed from
    /// 2^29 on; 2^30 entries or more, or no memory, throw std::bad_alloc.
    void ulenvec_fit(ULENVEC* io_vector, talvo_uint64 in_needed);

    /// Appends one entry, growing the vector.
    void ulenvec_push(ULENVEC* io_vector, talvo_uint32 in_value);

    /// Frees the entries and empties the vector.
    void ulenvec_exit(ULENVEC* io_vector);

    /// The count, the smallest entry (ulens), the bit width of the spread (one byte) and the
    /// entries above the smallest in that many bits each, least significant first. A count of 0
    /// ends the vector. Returns the end of what was written.
    unsigned char* ulenvec_save(const ULENVEC* in_vector, unsigned char* out_output);

    /// Bytes ulenvec_save writes at most.
    talvo_uint64 ulenvec_size(const ULENVEC* in_vector);

    /// Reads a saved vector in place of the entries; the end of what was read, or null (with a
    /// trace line) when the input is short or invalid, or needs more than the limit while
    /// in_canGrow is false.
    const unsigned char* ulenvec_load(ULENVEC* io_vector, const unsigned char* in_input, talvo_size_t in_length,
                                      bool in_canGrow);

    /// A readable dump for the debug trace, 16 entries to a line.
    void ulenvec_dump(const ULENVEC* in_vector, FILE* in_file);
}
