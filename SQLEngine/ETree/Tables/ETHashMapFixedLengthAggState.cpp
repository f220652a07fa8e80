/*
 * Builds the merger that reads the spilled runs back, giving it the size of the row buffer's
 * reservation to work with.
 */
#include "SQLEngine/ETree/Tables/ETHashMapFixedLengthAggState.h"

#include "SQLEngine/ETree/Tables/ETSortedHashMapMergerFixedLengthAggState.h"
#include "Support/PlatformAbstraction/IFile.h"

namespace Talvo
{
namespace SQLEngine
{
Support::AutoPtr<ETSortedHashMapMerger> ETHashMapFixedLengthAggState::CreateHashmapMerger()
{
    // m_reservedBytes is unchanged by this call, so the full amount can be passed on below.
    ReleaseRowBuffer();
    return Support::AutoPtr<ETSortedHashMapMerger>(new ETSortedHashMapMergerFixedLengthAggState(
        m_rowForm, static_cast<talvo_uint32>(m_rowAlignment),
        static_cast<talvo_uint32>(m_entrySizeEstimate), m_runs, *m_entryMerger, *m_flushFile,
        static_cast<talvo_uint32>(m_reservedBytes), m_allocator, m_context));
}
}  // namespace SQLEngine
}  // namespace Talvo
