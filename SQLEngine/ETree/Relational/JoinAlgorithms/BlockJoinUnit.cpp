/*
 * Walks the rows of one loaded block and reads cells of the current one. MoveToBlock must come
 * before MoveToNextRow, which must succeed before RetrieveData. Close and Reset only forget the
 * block; the table stays open.
 */
#include "SQLEngine/ETree/Relational/JoinAlgorithms/BlockJoinUnit.h"

#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/ETree/Tables/IBlockTable.h"
#include "Support/TypedDataWrapper/DataRequest.h"

namespace Talvo
{
namespace SQLEngine
{
BlockJoinUnit::BlockJoinUnit(IBlockTable& in_table)
    : m_table(in_table), m_rows(-1), m_isPositioned(false), m_currentRow(0)
{
}

void BlockJoinUnit::OpenRelation()
{
    m_table.Open();
}

void BlockJoinUnit::Reset()
{
    m_rows = -1;
    m_isPositioned = false;
}

bool BlockJoinUnit::MoveToBlock(talvo_uint64 in_block)
{
    m_rows = static_cast<talvo_int32>(m_table.MoveToBlock(in_block));
    m_isPositioned = false;
    return m_rows > 0;
}

bool BlockJoinUnit::MoveToNextRow()
{
    if (m_rows < 0)
    {
        SE_THROW_INVALID_OPR("MoveToNextRow");
    }
    talvo_uint32 next = 0;
    if (!m_isPositioned)
    {
        if (0 == m_rows)
        {
            // Position 0 of 0 rows counts as past the end, so later calls return false as well.
            m_currentRow = 0;
            m_isPositioned = true;
            return false;
        }
    }
    else
    {
        // In a block of 3 rows the calls give rows 0, 1 and 2, then false with the position parked
        // at 3, where RetrieveData throws and further calls stay false.
        next = m_currentRow + 1;
        if (next >= static_cast<talvo_uint32>(m_rows))
        {
            m_currentRow = static_cast<talvo_uint32>(m_rows);
            return false;
        }
    }
    m_table.MoveToRowOfBlock(next);
    m_currentRow = next;
    m_isPositioned = true;
    return true;
}

bool BlockJoinUnit::RetrieveData(talvo_uint16 in_column, Support::DataRequest& io_request)
{
    if (m_rows < 0)
    {
        SE_THROW_INVALID_OPR("RetrieveData");
    }
    if (!m_isPositioned || (m_currentRow >= static_cast<talvo_uint32>(m_rows)))
    {
        SE_THROW_INVALID_OPR("RetrieveData");
    }
    return m_table.RetrieveData(in_column, io_request.GetSqlData(), io_request.GetOffset(), io_request.GetMaxSize());
}
}
}
