#pragma once
// The merger of runs whose aggregate states live entirely in the rows.

#include "SQLEngine/ETree/Tables/ETSortedHashMapMerger.h"

namespace Talvo
{
namespace SQLEngine
{
class ETSortedHashMapMergerFixedLengthAggState : public ETSortedHashMapMerger
{
public:
    ETSortedHashMapMergerFixedLengthAggState(RowForm& in_rowForm, talvo_uint32 in_rowAlignment,
                                             talvo_uint32 in_entrySizeEstimate, const Runs& in_runs,
                                             IHashMapEntryMerge& in_entryMerger,
                                             Support::IFile& in_flushFile,
                                             talvo_uint32 in_memoryBudget,
                                             ETAllocator& in_allocator,
                                             const DSI::IMemoryContext& in_context);
};
}  // namespace SQLEngine
}  // namespace Talvo
