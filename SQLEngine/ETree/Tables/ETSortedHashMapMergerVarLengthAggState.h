#pragma once
// The merger of runs whose states hold variable-length data after each row.

#include "SQLEngine/ETree/Tables/ETAggStateAllocator.h"
#include "SQLEngine/ETree/Tables/ETSortedHashMapMerger.h"
#include "SQLEngine/ETree/Tables/IAllocationListener.h"

namespace Talvo
{
namespace SQLEngine
{
/// Each reader re-creates the data of the entries it loads in an allocator of its own.
class ETSortedHashMapMergerVarLengthAggState : public ETSortedHashMapMerger
{
public:
    /// A reader whose buffer load stops once its allocator passes its limit.
    class HeapElementVarLengthAggState : public HeapElement, public IAllocationListener
    {
    public:
        HeapElementVarLengthAggState(Support::IFile& in_file,
                                     ETSortedHashMapMergerVarLengthAggState& in_merger,
                                     talvo_uint32 in_allocationLimit);

        ETAllocator& GetAllocator() override;

        /// Only notes that the limit was reached; the limit stays.
        talvo_uint64 IncreaseAllocationLimit(talvo_uint64 in_requested) override;

    protected:
        void LoadBuffer() override;

    private:
        ETSortedHashMapMergerVarLengthAggState& m_varMerger;
        bool m_isLimitReached;
        talvo_uint32 m_allocationLimit;
        ETAggStateAllocator m_ownAllocator;
    };

    ETSortedHashMapMergerVarLengthAggState(
        RowForm& in_rowForm, talvo_uint32 in_rowAlignment, talvo_uint32 in_entrySizeEstimate,
        const Runs& in_runs, IHashMapEntryMerge& in_entryMerger, Support::IFile& in_flushFile,
        talvo_uint32 in_memoryBudget, talvo_uint32 in_varLengthBudget,
        const std::vector<talvo_uint32>& in_varLengthColumns, ETAllocator& in_allocator,
        const DSI::IMemoryContext& in_context);

    void GetRow(std::vector<val_s>& out_entry, ETAllocator*& out_allocator) override;

protected:
    void WriteMergedEntry() override;

private:
    std::vector<talvo_uint32> m_varLengthColumns;
};
}  // namespace SQLEngine
}  // namespace Talvo
