/*
 * Keeps heap blocks in a map from handle to pointer and size, with m_inUse as the running sum of
 * the requested sizes. Create and Resize both take memory from AllocateMemory, which consults the
 * listener and adds to m_inUse; whoever frees a block subtracts its stored size. Lookups go
 * through ValidateHandle, except in Free, which tolerates an unknown handle.
 */
#include "SQLEngine/ETree/Tables/ETAggStateAllocator.h"

#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/ETree/Tables/IAllocationListener.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Tools/TalvoTrace.h"

#include <cstdlib>
#include <limits>

namespace Talvo
{
namespace SQLEngine
{
ETAggStateAllocator::ETAggStateAllocator() : m_handleCounter(0), m_listener(nullptr), m_limit(0), m_inUse(0) {}

ETAggStateAllocator::~ETAggStateAllocator()
{
    FreeAll();
}

void ETAggStateAllocator::SetAllocationListener(IAllocationListener& in_listener, talvo_uint64 in_limit)
{
    m_listener = &in_listener;
    m_limit = in_limit;
    // Handles issued before this call are unknown from here on.
    FreeAll();
}

// Returns a block that no handle owns yet, already counted in m_inUse; the caller must store it or
// undo both. Size 0 still allocates one byte, because malloc(0) may return null and would look
// like a failure, but it counts as 0. A size beyond size_t fails instead of being truncated.
void* ETAggStateAllocator::AllocateMemory(talvo_uint64 in_size)
{
    if ((nullptr != m_listener) && (m_inUse + in_size > m_limit))
    {
        // Asks for the shortfall only: with a limit of 100, 90 in use and 30 requested, that is
        // 20. The answer becomes the new limit.
        m_limit = m_listener->IncreaseAllocationLimit(m_inUse + in_size - m_limit);
    }
    // A failed malloc reaches the application as a diagnostic, like every other engine error.
    void* const data = (in_size > std::numeric_limits<size_t>::max()) ? nullptr
                                                                       : std::malloc(static_cast<size_t>((0 == in_size) ? 1 : in_size));
    if (nullptr == data)
    {
        TALVO_THROW(SESqlEngineException(Support::DIAG_MEM_ALLOC_ERR, L"MemAllocErr", std::vector<Support::talvo_wstring>()));
    }
    m_inUse += in_size;
    return data;
}

talvo_uint64 ETAggStateAllocator::Create(talvo_uint64 in_size)
{
    void* const data = AllocateMemory(in_size);
    try
    {
        // The counter advances only after the insert succeeds. It starts at 0, so the first handle
        // is 1.
        const talvo_uint64 handle = m_handleCounter + 1;
        m_allocations.emplace(handle, Allocation{data, in_size});
        m_handleCounter = handle;
        return handle;
    }
    catch (...)
    {
        // The insert can throw, and at that point the block belongs to no entry, so it is released
        // and uncounted here.
        std::free(data);
        m_inUse -= in_size;
        throw;
    }
}

ETAggStateAllocator::Allocation& ETAggStateAllocator::ValidateHandle(talvo_uint64 in_handle)
{
    const auto found = m_allocations.find(in_handle);
    if (m_allocations.end() == found)
    {
        TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_INVALID_ALLOCATION_HANDLE),
                                        {Support::NumberConverter::ConvertUInt64ToWString(in_handle)}));
    }
    return found->second;
}

void* ETAggStateAllocator::GetAllocation(talvo_uint64 in_handle)
{
    return ValidateHandle(in_handle).m_data;
}

talvo_uint64 ETAggStateAllocator::GetAllocationSize(talvo_uint64 in_handle)
{
    return ValidateHandle(in_handle).m_size;
}

void ETAggStateAllocator::Resize(talvo_uint64 in_handle, talvo_uint64 in_size)
{
    Allocation& allocation = ValidateHandle(in_handle);
    if (allocation.m_size == in_size)
    {
        return;
    }
    // The new block is obtained before the old one is freed, so a failed allocation leaves the
    // entry intact. Both count meanwhile: growing 40 to 50 with 100 in use is checked against the
    // limit as 150, though it ends at 110.
    void* const data = AllocateMemory(in_size);
    std::free(allocation.m_data);
    m_inUse -= allocation.m_size;
    allocation = Allocation{data, in_size};
}

void ETAggStateAllocator::Free(talvo_uint64 in_handle)
{
    try
    {
        const auto found = m_allocations.find(in_handle);
        if (m_allocations.end() == found)
        {
            // A stale handle is a fault of the caller, not a reason to end the process.
            TALVO_TRACE(1, "Free of unknown allocation handle %llu ignored.", static_cast<unsigned long long>(in_handle));
            return;
        }
        std::free(found->second.m_data);
        m_inUse -= found->second.m_size;
        m_allocations.erase(found);
    }
    catch (...)
    {
        TALVO_ABORT_ON_UNEXPECTED_EXCEPTION();
    }
}

// Leaves m_handleCounter alone, so a handle dropped here is not issued again to a later
// allocation.
void ETAggStateAllocator::FreeAll()
{
    for (const auto& entry : m_allocations)
    {
        std::free(entry.second.m_data);
    }
    m_allocations.clear();
    m_inUse = 0;
}
}
}
