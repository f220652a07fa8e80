#pragma once
// Combines two entries of one group of the hash-aggregation store through the aggregates' state
// managers: column j + 1 holds the state of aggregate j.

#include "SQLEngine/ETree/Tables/IHashMapEntryMerge.h"

namespace Talvo
{
namespace SQLEngine
{
    class ETHashAggrFnWrapper;

    class ETHashMapEntryMerger : public IHashMapEntryMerge
    {
    public:
        /// Neither is owned; both outlive the merger.
        ETHashMapEntryMerger(const std::vector<ETHashAggrFnWrapper*>& in_aggregateFunctions, ETAllocator& in_allocator);

        /// All three entries' data in the merger's allocator.
        void MergeEntries(const std::vector<val_s>& in_left, const std::vector<val_s>& in_right,
                          std::vector<val_s>& out_entry) override;

        void MergeEntries(ETAllocator& in_leftAllocator, const std::vector<val_s>& in_left,
                          ETAllocator& in_rightAllocator, const std::vector<val_s>& in_right,
                          ETAllocator& out_allocator, std::vector<val_s>& out_entry) override;

    private:
        const std::vector<ETHashAggrFnWrapper*>& m_aggregateFunctions;
        ETAllocator& m_allocator;
    };
}
}
