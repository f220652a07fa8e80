/*
 * Compares the rows that two chunks currently present, with the operands swapped: a true answer
 * ranks in_chunk1 below in_chunk2, as a max-heap needs to bring the first row to its top.
 */
#include "SQLEngine/TemporaryTable/ETChunkComparator.h"

#include "SQLEngine/TemporaryTable/ETChunk.h"
#include "SQLEngine/TemporaryTable/ETRowComparator.h"
#include "Support/Exceptions/AssertHelpers.h"

namespace Talvo
{
namespace SQLEngine
{
bool ETChunkComparator::operator()(const Support::AutoPtr<ETChunk>& in_chunk1, const Support::AutoPtr<ETChunk>& in_chunk2) const
{
    TALVO_ASSERT(!in_chunk1.IsNull() && !in_chunk2.IsNull());
    // The second chunk is the left side here, so row2 must also come first in both comparisons
    // below.
    m_comparator->SetData(in_chunk2->m_curBlock, in_chunk1->m_curBlock);
    const talvo_uint64 row2 = in_chunk2->GetPresentedRow();
    const talvo_uint64 row1 = in_chunk1->GetPresentedRow();
    if ((*m_comparator)(row2, row1))
    {
        return true;
    }
    // Runs are consecutive row ranges, so the lower position belongs to the earlier run.
    return (in_chunk2->m_curRow < in_chunk1->m_curRow) && m_comparator->AreEqual(row2, row1);
}
}
}
