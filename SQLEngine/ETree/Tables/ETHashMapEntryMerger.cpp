/*
 * Combines two entries of a group by passing each aggregate's two states and the destination state
 * to that aggregate's state manager. Column 0, the key, is left alone, and out_entry must already
 * point at writable states, because its descriptors are not changed.
 */
#include "SQLEngine/ETree/Tables/ETHashMapEntryMerger.h"

#include "SQLEngine/ETree/Value/ETHashAggrFnWrapper.h"
#include "Support/Exceptions/AssertHelpers.h"

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    // val_s exposes a read-only pointer, while MergeState is given plain ones.
    void* StateOf(const val_s& in_column)
    {
        return const_cast<void*>(in_column.ptr);
    }
}

ETHashMapEntryMerger::ETHashMapEntryMerger(const std::vector<ETHashAggrFnWrapper*>& in_aggregateFunctions,
                                           ETAllocator& in_allocator) :
    m_aggregateFunctions(in_aggregateFunctions),
    m_allocator(in_allocator)
{
}

void ETHashMapEntryMerger::MergeEntries(const std::vector<val_s>& in_left, const std::vector<val_s>& in_right,
                                        std::vector<val_s>& out_entry)
{
    MergeEntries(m_allocator, in_left, m_allocator, in_right, m_allocator, out_entry);
}

void ETHashMapEntryMerger::MergeEntries(ETAllocator& in_leftAllocator, const std::vector<val_s>& in_left,
                                        ETAllocator& in_rightAllocator, const std::vector<val_s>& in_right,
                                        ETAllocator& out_allocator, std::vector<val_s>& out_entry)
{
    TALVO_ASSERT(in_left.size() == in_right.size());
    TALVO_ASSERT(in_left.size() == out_entry.size());
    // Strictly less, because the key takes a column too: three aggregates need at least four
    // columns.
    TALVO_ASSERT(m_aggregateFunctions.size() < in_left.size());
    for (size_t j = 0; j < m_aggregateFunctions.size(); ++j)
    {
        // ETHashMap::Insert passes the same entry as left and output, so a state manager must cope
        // with that overlap.
        m_aggregateFunctions[j]->GetStateManager().MergeState(in_leftAllocator, StateOf(in_left[j + 1]),
                                                              in_rightAllocator, StateOf(in_right[j + 1]),
                                                              out_allocator, StateOf(out_entry[j + 1]));
    }
}
}
}
