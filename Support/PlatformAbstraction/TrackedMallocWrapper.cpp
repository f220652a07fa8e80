#include "Support/PlatformAbstraction/TrackedMallocWrapper.h"

#include "Support/Exceptions/AssertHelpers.h"

#include <cstdlib>
#include <new>
#include <utility>

namespace Talvo
{
namespace Support
{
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
    try
    {
        m_blocks.insert(block);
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
    std::unordered_set<void*>::iterator found = m_blocks.find(in_block);
    TALVO_ASSERT_MSG(m_blocks.end() != found, "Block %p was not allocated by this wrapper", in_block);
    void* block = std::realloc(in_block, (0 == in_size) ? 1 : in_size);
    if (nullptr == block)
    {
        TALVO_TRACE(1, "realloc(%zu) failed", in_size);
        TALVO_THROW(std::bad_alloc());
    }
    if (block != in_block)
    {
        // Moving the node keeps the record without a new allocation that could fail.
        std::unordered_set<void*>::node_type node = m_blocks.extract(found);
        node.value() = block;
        m_blocks.insert(std::move(node));
    }
    return block;
}

void TrackedMallocWrapper::Free(void* in_block)
{
    if (nullptr == in_block)
    {
        return;
    }
    CriticalSectionLock lock(m_lock);
    std::unordered_set<void*>::iterator found = m_blocks.find(in_block);
    TALVO_ASSERT_MSG(m_blocks.end() != found, "Block %p was not allocated by this wrapper", in_block);
    m_blocks.erase(found);
    std::free(in_block);
}

size_t TrackedMallocWrapper::GetBlockCount() const
{
    CriticalSectionLock lock(m_lock);
    return m_blocks.size();
}
}
}
