#pragma once
// Raw memory blocks that are released together with their owner.

#include "Support/PlatformAbstraction/CriticalSection.h"

#include <cstddef>
#include <vector>

namespace Talvo
{
namespace Support
{
    /// Hands out malloc blocks and remembers them; whatever is still held when the wrapper is
    /// destroyed is freed then. Safe for use from several threads. Made for the few blocks a
    /// generated scanner or parser holds at once: a block is looked up among those held.
    class TrackedMallocWrapper
    {
    public:
        TrackedMallocWrapper();

        /// Frees every block still held.
        ~TrackedMallocWrapper();

        /// A new block of in_size bytes (at least one byte is reserved, so 0 gives a distinct
        /// block). Failure traces "malloc(%zu) failed" and throws std::bad_alloc.
        void* Malloc(size_t in_size);

        /// Resizes a block of this wrapper; null behaves as Malloc. On failure the old block is
        /// kept, "realloc(%zu) failed" is traced and std::bad_alloc thrown. A block this wrapper
        /// did not hand out fails an assertion.
        void* Realloc(void* in_block, size_t in_size);

        /// Frees a block of this wrapper; null is ignored. A block this wrapper did not hand
        /// out fails an assertion.
        void Free(void* in_block);

        /// Count of blocks held.
        size_t GetBlockCount() const;

        TrackedMallocWrapper(const TrackedMallocWrapper&) = delete;
        TrackedMallocWrapper& operator=(const TrackedMallocWrapper&) = delete;

    private:
        /// Where in_block is among m_blocks; a block this wrapper did not hand out fails an
        /// assertion.
        std::vector<void*>::iterator Find(void* in_block);

        CriticalSection m_lock;
        // Held blocks in the order they were handed out; room for several is made at the
        // first, so a scan's blocks cost one allocation between them.
        std::vector<void*> m_blocks;
    };
}
}
