#pragma once
// The count encoding of the Plisk image: 0 and 1 as themselves, 2 to 127 as (v << 1) | 1, larger
// values as 7-bit groups, most significant first, each shifted left by one, the last with its
// lowest bit set.

#include "Tools/TalvoTypes.h"

namespace Talvo
{
    /// The most bytes one count takes.
    constexpr talvo_size_t ULEN_MAX_SIZE = 5;

    /// Writes in_value at out_output; returns the end of what was written.
    unsigned char* ulen_save(unsigned char* out_output, talvo_uint32 in_value);

    /// Reads one count from [in_input, in_end); the position after it, or null when the input
    /// runs out or the value does not fit 32 bits.
    const unsigned char* ulen_load(const unsigned char* in_input, const unsigned char* in_end, talvo_uint32* out_value);
}
