/*
 * Allocates a block's zero-filled bytes and hands them to the array pointer that owns them.
 */
#include "DSI/Memory/MemoryFileBlock.h"

#include "Support/Exceptions/AssertHelpers.h"

namespace Talvo
{
namespace DSI
{
MemoryFileBlock::MemoryFileBlock(talvo_size_t in_blockSize) : m_buffer(), m_blockSize(in_blockSize)
{
    TALVO_ASSERT(0 < in_blockSize);
    m_buffer.Attach(new talvo_uint8[in_blockSize](), in_blockSize);
}
}
}
