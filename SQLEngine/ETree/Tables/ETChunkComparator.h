#pragma once
// Orders the merge sort's chunks so that the heap's top holds the row that sorts first.

#include "SQLEngine/ETree/Tables/ETChunk.h"
#include "SQLEngine/ETree/Tables/ETRowComparator.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/PlatformAbstraction/AutoPtr.h"

namespace Talvo
{
namespace SQLEngine
{
    class ETChunkComparator
    {
    public:
        /// in_comparator (not owned) compares the key cells the chunks have read.
        explicit ETChunkComparator(ETRowComparator& in_comparator) : m_comparator(&in_comparator) {}

        /// Whether in_chunk2's row sorts before in_chunk1's. Equal rows: the chunk of the earlier
        /// run, so that equal rows leave the merge in their input order. Inline: the heap calls it
        /// for every step.
        bool operator()(const Support::AutoPtr<ETChunk>& in_chunk1, const Support::AutoPtr<ETChunk>& in_chunk2) const
        {
            TALVO_ASSERT(!in_chunk1.IsNull() && !in_chunk2.IsNull());
            const int order = m_comparator->CompareKeyCells(in_chunk2->m_keyCells.data(), in_chunk1->m_keyCells.data());
            // Runs are consecutive row ranges, so the lower position belongs to the earlier run.
            return (order < 0) | ((0 == order) & (in_chunk2->m_curRow < in_chunk1->m_curRow));
        }

    private:
        ETRowComparator* m_comparator;
    };
}
}
