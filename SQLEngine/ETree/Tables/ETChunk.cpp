/*
 * Maps a chunk's position to a row number; a sorted chunk needs m_curBlock set, because
 * m_sortedRows is indexed from that block's first row.
 */
#include "SQLEngine/ETree/Tables/ETChunk.h"

#include "DSI/TemporaryTable/RowBlock.h"

namespace Talvo
{
namespace SQLEngine
{
talvo_uint64 ETChunk::GetPresentedRow() const
{
    return m_isSorted ? m_sortedRows[m_curRow - m_curBlock->GetStartRowNum()] : m_curRow;
}
}
}
