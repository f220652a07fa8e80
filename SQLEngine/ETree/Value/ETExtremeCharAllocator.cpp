/*
 * Serves a single block out of a byte vector, with a flag telling whether it is handed out.
 * Callers go through Create, then use handle 1, then Free before the next Create.
 */
#include "SQLEngine/ETree/Value/ETExtremeCharAllocator.h"

#include "SQLEngine/Core/SESqlEngineException.h"

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    // Where an empty allocation points.
    talvo_uint8 s_emptyAllocation = 0;
}

void ETExtremeCharAllocator::SetAllocationListener(IAllocationListener&, talvo_uint64)
{
    SE_THROW_INVALID_OPR("SetAllocationListener");
}

talvo_uint64 ETExtremeCharAllocator::Create(talvo_uint64 in_size)
{
    TALVO_ASSERT(!m_handleAllocated);
    // Bytes kept from the previous allocation are not cleared: after one of 8 bytes, Create(4)
    // still shows the first 4 of them.
    m_bytes.resize(in_size);
    m_handleAllocated = true;
    return 1;
}

void ETExtremeCharAllocator::Free(talvo_uint64 in_hndle)
{
    TALVO_FATAL_ASSERT(m_handleAllocated);
    TALVO_FATAL_ASSERT(1 == in_hndle);
    // Only the flag changes; the vector keeps its storage for the next Create.
    m_handleAllocated = false;
}

void ETExtremeCharAllocator::Resize(talvo_uint64 in_hndle, talvo_uint64 in_size)
{
    TALVO_ASSERT(m_handleAllocated);
    TALVO_ASSERT(1 == in_hndle);
    // Growth may move the storage, so pointers from an earlier GetAllocation must be fetched
    // again.
    m_bytes.resize(in_size, 0);
}

void* ETExtremeCharAllocator::GetAllocation(talvo_uint64 in_source)
{
    TALVO_ASSERT(m_handleAllocated);
    TALVO_ASSERT(1 == in_source);
    return m_bytes.empty() ? &s_emptyAllocation : m_bytes.data();
}

talvo_uint64 ETExtremeCharAllocator::GetAllocationSize(talvo_uint64 in_source)
{
    TALVO_ASSERT(m_handleAllocated);
    TALVO_ASSERT(1 == in_source);
    return m_bytes.size();
}
}
}
