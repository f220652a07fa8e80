#include "SQLEngine/Parser/PSParseNodeArena.h"

#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <new>
#include <utility>

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    constexpr size_t ALIGNMENT = alignof(std::max_align_t);

    // Blocks grow from a size that a short statement fills to one that stays below the
    // allocator's threshold for mapping memory of its own.
    constexpr size_t FIRST_BLOCK_SIZE = 4096;
    constexpr size_t LAST_BLOCK_SIZE = 32768;

    // The first block of the last arena the thread released, for its next parse: a block this
    // large makes the heap merge its free chunks at every allocation.
    struct SpareFirstBlock
    {
        ~SpareFirstBlock() { ::operator delete(m_memory); }

        void* m_memory = nullptr;
    };

    thread_local SpareFirstBlock t_spareFirstBlock;
}

PSParseNodeArena::PSParseNodeArena() : m_next(nullptr), m_left(0)
{
}

PSParseNodeArena::PSParseNodeArena(PSParseNodeArena&& io_other) noexcept
    : m_blocks(std::move(io_other.m_blocks)), m_next(io_other.m_next), m_left(io_other.m_left)
{
    io_other.m_blocks.clear();
    io_other.m_next = nullptr;
    io_other.m_left = 0;
}

PSParseNodeArena& PSParseNodeArena::operator=(PSParseNodeArena&& io_other) noexcept
{
    if (this != &io_other)
    {
        Release();
        m_blocks = std::move(io_other.m_blocks);
        m_next = io_other.m_next;
        m_left = io_other.m_left;
        io_other.m_blocks.clear();
        io_other.m_next = nullptr;
        io_other.m_left = 0;
    }
    return *this;
}

PSParseNodeArena::~PSParseNodeArena()
{
    Release();
}

void PSParseNodeArena::Release()
{
    for (const Block& block : m_blocks)
    {
        // Deleted nodes were poisoned; the heap takes the block back whole.
        ASAN_UNPOISON_MEMORY_REGION(block.memory, block.size);
        if ((FIRST_BLOCK_SIZE == block.size) && (nullptr == t_spareFirstBlock.m_memory))
        {
            t_spareFirstBlock.m_memory = block.memory;
            continue;
        }
        ::operator delete(block.memory);
    }
    m_blocks.clear();
    m_next = nullptr;
    m_left = 0;
}

void* PSParseNodeArena::Allocate(size_t in_size)
{
    const size_t size = (in_size + ALIGNMENT - 1) & ~(ALIGNMENT - 1);
    if (size > m_left)
    {
        const size_t grown = std::min(FIRST_BLOCK_SIZE << std::min<size_t>(m_blocks.size(), 3), LAST_BLOCK_SIZE);
        const size_t blockSize = std::max(size, grown);
        // Room for the block's record first, so that a block is never lost.
        if (m_blocks.size() == m_blocks.capacity())
        {
            m_blocks.reserve(2 * m_blocks.size() + 8);
        }
        if ((FIRST_BLOCK_SIZE == blockSize) && (nullptr != t_spareFirstBlock.m_memory))
        {
            m_next = static_cast<char*>(t_spareFirstBlock.m_memory);
            t_spareFirstBlock.m_memory = nullptr;
        }
        else
        {
            m_next = static_cast<char*>(::operator new(blockSize));
        }
        m_blocks.push_back({m_next, blockSize});
        m_left = blockSize;
    }
    void* out = m_next;
    m_next += size;
    m_left -= size;
    return out;
}

void PSParseNodeArena::GiveBack(void* in_memory, size_t in_size)
{
    const size_t size = (in_size + ALIGNMENT - 1) & ~(ALIGNMENT - 1);
    if (static_cast<char*>(in_memory) + size == m_next)
    {
        m_next -= size;
        m_left += size;
    }
}
}
}
