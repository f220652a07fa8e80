/*
 * Wraps malloc and realloc so that callers need no null check: a failed request is traced, then
 * thrown.
 */
#include "Tools/Plisk/PliskAlloc.h"

#include "Tools/TalvoTrace.h"

#include <cstdlib>
#include <new>

namespace Talvo
{
void* MALLOC(talvo_size_t in_size)
{
    // malloc(0) may return null, which would pass for a failure here, so one byte is asked for.
    void* const block = std::malloc((0 == in_size) ? 1 : in_size);
    if (nullptr == block)
    {
        talvo_trace(1, __func__, __FILE__, __LINE__, "Throwing: %s", "std::bad_alloc");
        throw std::bad_alloc();
    }
    return block;
}

void* REALLOC(void* in_block, talvo_size_t in_size, bool in_freeOnFailure)
{
    void* const block = std::realloc(in_block, (0 == in_size) ? 1 : in_size);
    if (nullptr == block)
    {
        // Without the flag the old block stays valid and remains the caller's to free.
        if (in_freeOnFailure)
        {
            std::free(in_block);
        }
        talvo_trace(1, __func__, __FILE__, __LINE__, "Throwing: %s", "std::bad_alloc");
        throw std::bad_alloc();
    }
    return block;
}
}
