#pragma once
// Orders the merge sort's chunks so that the heap's top holds the row that sorts first.

#include "Support/PlatformAbstraction/AutoPtr.h"

namespace Talvo
{
namespace SQLEngine
{
    class ETRowComparator;
    struct ETChunk;

    class ETChunkComparator
    {
    public:
        /// in_comparator (not owned) is re-pointed at the chunks' blocks on every call.
        explicit ETChunkComparator(ETRowComparator& in_comparator) : m_comparator(&in_comparator) {}

        /// Whether in_chunk2's row sorts before in_chunk1's. Equal rows: the chunk of the earlier
        /// run, so that equal rows leave the merge in their input order.
        bool operator()(const Support::AutoPtr<ETChunk>& in_chunk1, const Support::AutoPtr<ETChunk>& in_chunk2) const;

    private:
        ETRowComparator* m_comparator;
    };
}
}
