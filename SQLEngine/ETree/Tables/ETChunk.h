#pragma once
// The cursor of the merge sort over one input run.

#include "SQLEngine/ETree/Tables/ETRowComparator.h"
#include "Tools/TalvoTypes.h"

#include <vector>

namespace Talvo
{
namespace SQLEngine
{
    struct ETChunk
    {
        ETChunk(talvo_uint64 in_curRow, talvo_uint64 in_lastRow)
            : m_curRow(in_curRow), m_lastRow(in_lastRow), m_curBlock(nullptr), m_isSorted(false)
        {
        }

        /// The row the chunk presents: in the first pass its block's rows in sorted order.
        talvo_uint64 GetPresentedRow() const;

        talvo_uint64 m_curRow;
        /// Inclusive.
        talvo_uint64 m_lastRow;
        /// Belongs to the source swap manager.
        DSI::RowBlock* m_curBlock;
        bool m_isSorted;
        std::vector<talvo_uint64> m_sortedRows;
        /// The key cells of the presented row, read when the chunk is positioned: the heap
        /// compares them many times for each row.
        std::vector<ETKeyCell> m_keyCells;
    };
}
}
