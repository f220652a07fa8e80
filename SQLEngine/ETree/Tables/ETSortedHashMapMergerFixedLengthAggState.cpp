/*
 * Supplies plain HeapElement readers over m_file and leaves the whole merge to the base class.
 */
#include "SQLEngine/ETree/Tables/ETSortedHashMapMergerFixedLengthAggState.h"

namespace Talvo
{
namespace SQLEngine
{
ETSortedHashMapMergerFixedLengthAggState::ETSortedHashMapMergerFixedLengthAggState(
    RowForm& in_rowForm, talvo_uint32 in_rowAlignment, talvo_uint32 in_entrySizeEstimate,
    const Runs& in_runs, IHashMapEntryMerge& in_entryMerger, Support::IFile& in_flushFile,
    talvo_uint32 in_memoryBudget, ETAllocator& in_allocator, const DSI::IMemoryContext& in_context)
    : ETSortedHashMapMerger(in_rowForm, in_rowAlignment, in_entrySizeEstimate, in_runs,
                            in_entryMerger, in_flushFile, in_memoryBudget, in_allocator, in_context)
{
    // The factory ignores its argument, the fan-in, because readers of self-contained rows have no
    // variable-length budget to share out.
    Start([this](talvo_uint32) -> HeapElement* { return new HeapElement(m_file, *this); });
}
}  // namespace SQLEngine
}  // namespace Talvo
