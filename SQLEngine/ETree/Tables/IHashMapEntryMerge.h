#pragma once
// Combines two entries of one group of a hash-aggregation store.

#include "Tools/TalvoVal.h"

#include <vector>

namespace Talvo
{
namespace SQLEngine
{
    class ETAllocator;

    /// Entries are row-form columns: 0 the key, then the aggregate states. Out may be left, and
    /// then the merge happens in place.
    class IHashMapEntryMerge
    {
    public:
        virtual ~IHashMapEntryMerge() {}

        virtual void MergeEntries(const std::vector<val_s>& in_left, const std::vector<val_s>& in_right,
                                  std::vector<val_s>& out_entry) = 0;

        /// Each entry's variable-length data lives in its own allocator.
        virtual void MergeEntries(ETAllocator& in_leftAllocator, const std::vector<val_s>& in_left,
                                  ETAllocator& in_rightAllocator, const std::vector<val_s>& in_right,
                                  ETAllocator& out_allocator, std::vector<val_s>& out_entry) = 0;
    };
}
}
