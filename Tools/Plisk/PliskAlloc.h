#pragma once
// Allocation of the Plisk coders: a failure throws std::bad_alloc instead of returning null.

#include "Tools/TalvoTypes.h"

namespace Talvo
{
    /// malloc that throws std::bad_alloc (after the trace line "Throwing: %s") when it fails.
    void* MALLOC(talvo_size_t in_size);

    /// realloc that throws std::bad_alloc when it fails; with in_freeOnFailure the old block is
    /// freed first.
    void* REALLOC(void* in_block, talvo_size_t in_size, bool in_freeOnFailure = false);
}
