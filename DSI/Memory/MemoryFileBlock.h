#pragma once
// One block of an in-memory file's data.

#include "Support/PlatformAbstraction/AutoArrayPtr.h"
#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace DSI
{
    /// A zero-filled byte array of a fixed size. Made and destroyed only by the memory manager,
    /// which counts each block at its size plus MEMORY_FILE_BLOCK_OVERHEAD.
    class MemoryFileBlock
    {
    public:
        /// The bytes charged for the block's own record.
        static constexpr talvo_size_t MEMORY_FILE_BLOCK_OVERHEAD = 32;

        /// A size of 0 fails an assertion.
        explicit MemoryFileBlock(talvo_size_t in_blockSize);

        talvo_uint8* GetBuffer() { return m_buffer.Get(); }
        const talvo_uint8* GetBuffer() const { return m_buffer.Get(); }

        talvo_size_t GetBlockSize() const { return m_blockSize; }

    private:
        Support::AutoArrayPtr<talvo_uint8> m_buffer;
        const talvo_size_t m_blockSize;
    };
}
}
