#pragma once
// The hash-aggregation store of aggregates whose states hold variable-length data.

#include "SQLEngine/ETree/Tables/ETHashMap.h"
#include "SQLEngine/ETree/Tables/IAllocationListener.h"

namespace Talvo
{
namespace SQLEngine
{
/// A variable-length state holds a handle into the allocator and the data's length. When the
/// allocator's limit cannot grow, the store flushes at the next TriggerFlush.
class ETHashMapVarLengthAggState : public ETHashMap, public IAllocationListener
{
public:
    /// Also reserves the allocator's first limit, waiting as the row buffer does; a refusal
    /// raises "HashAggInsufficientMemory".
    ETHashMapVarLengthAggState(
        RowForm& in_rowForm, talvo_uint32 in_rowAlignment,
        const std::vector<talvo_uint32>& in_varLengthColumns,
        Support::AutoPtr<IHashMapEntryMerge> in_entryMerger, ETAllocator& in_allocator,
        const DSI::IMemoryContext& in_context,
        DSI::MemoryManager& in_memoryManager = DSI::MemoryManager::GetInstance());

    ~ETHashMapVarLengthAggState() override;

    /// Called after each input row was folded in: flushes when the allocator ran short.
    void TriggerFlush();

    void GetRow(std::vector<val_s>& out_entry, ETAllocator*& out_allocator) override;

    talvo_uint64 IncreaseAllocationLimit(talvo_uint64 in_requested) override;

    void Reset() override;

protected:
    void Flush() override;

    Support::AutoPtr<ETSortedHashMapMerger> CreateHashmapMerger() override;

private:
    std::vector<talvo_uint32> m_varLengthColumns;
    bool m_isFlushNeeded;
    DSI::MemoryTokenGuard m_allocationToken;
    talvo_uint64 m_allocationLimit;
};
}  // namespace SQLEngine
}  // namespace Talvo
