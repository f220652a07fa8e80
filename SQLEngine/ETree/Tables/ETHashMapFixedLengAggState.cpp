/*
 * Hands the spilled runs to a merger, releasing the row buffer first so that its reservation can
 * serve the merge.
 */
#include "SQLEngine/ETree/Tables/ETHashMapFixedLengAggState.h"

#include "SQLEngine/ETree/Tables/ETSortedHashMapMergerFixedLengAggState.h"
#include "Support/PlatformAbstraction/IFile.h"

namespace Talvo
{
namespace SQLEngine
{
Support::AutoPtr<ETSortedHashMapMerger> ETHashMapFixedLengAggState::CreateHashmapMerger()
{
    ReleaseRowBuffer();
    // The map still owns the entry merger and the flush file, so it must outlive this object.
    return Support::AutoPtr<ETSortedHashMapMerger>(new ETSortedHashMapMergerFixedLengAggState(
        m_rowForm, static_cast<talvo_uint32>(m_rowAlignment),
        static_cast<talvo_uint32>(m_entrySizeEstimate), m_runs, *m_entryMerger, *m_flushFile,
        static_cast<talvo_uint32>(m_reservedBytes), m_allocator, m_context));
}
}
}
