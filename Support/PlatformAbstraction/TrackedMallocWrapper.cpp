/*
 * Allocates with the C heap and records each block in one list, so that the destructor can free
 * whatever the caller did not. Allocating, resizing and freeing each hold the lock for the whole
 * call, keeping heap and list in step. Resizing and freeing first look the block up in the list.
 */
#include "Support/PlatformAbstraction/TrackedMallocWrapper.h"

#include "Support/Exceptions/AssertHelpers.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <new>

namespace Talvo
{
namespace Support
{
namespace
{
    // Blocks held before the list grows: a scan holds three or four.
    constexpr size_t INITIAL_ROOM = 8;
}

TrackedMallocWrapper::TrackedMallocWrapper()
{
}

TrackedMallocWrapper::~TrackedMallocWrapper()
{
    for (void* block : m_blocks)
    {
        std::free(block);
    }
}

void* TrackedMallocWrapper::Malloc(size_t in_size)
{
    CriticalSectionLock lock(m_lock);
    void* block = std::malloc((0 == in_size) ? 1 : in_size);
    if (nullptr == block)
    {
        TALVO_TRACE(1, "malloc(%zu) failed", in_size);
        TALVO_THROW(std::bad_alloc());
    }
    // Recording may itself need memory. If that fails, the block is freed here, since the
    // destructor would not know of it.
    try
    {
        if (m_blocks.empty())
        {
            m_blocks.reserve(INITIAL_ROOM);
        }
        m_blocks.push_back(block);
    }
    catch (...)
    {
        std::free(block);
        throw;
    }
    return block;
}

void* TrackedMallocWrapper::Realloc(void* in_block, size_t in_size)
{
    if (nullptr == in_block)
    {
        return Malloc(in_size);
    }
    CriticalSectionLock lock(m_lock);
    const std::vector<void*>::iterator found = Find(in_block);
    // A size of 0 is raised to 1 because realloc with 0 may free the block and return null, which
    // would look like a failure.
    void* block = std::realloc(in_block, (0 == in_size) ? 1 : in_size);
    if (nullptr == block)
    {
        TALVO_TRACE(1, "realloc(%zu) failed", in_size);
        TALVO_THROW(std::bad_alloc());
    }
    // The record is rewritten in place, without an allocation that could fail.
    *found = block;
    return block;
}

void TrackedMallocWrapper::Free(void* in_block)
{
    if (nullptr == in_block)
    {
        return;
    }
    CriticalSectionLock lock(m_lock);
    m_blocks.erase(Find(in_block));
    std::free(in_block);
}

std::vector<void*>::iterator TrackedMallocWrapper::Find(void* in_block)
{
    // From the newest: a scanner frees its blocks mostly in the reverse order of their making.
    const std::vector<void*>::reverse_iterator found = std::find(m_blocks.rbegin(), m_blocks.rend(), in_block);
    TALVO_ASSERT_MSG(m_blocks.rend() != found, "Block %p was not allocated by this wrapper", in_block);
    // A reverse iterator's base lies one element further on: with A, B, C held and B found, base()
    // is at C, so one step back gives B.
    return std::prev(found.base());
}

size_t TrackedMallocWrapper::GetBlockCount() const
{
    CriticalSectionLock lock(m_lock);
    return m_blocks.size();
}
}
}
