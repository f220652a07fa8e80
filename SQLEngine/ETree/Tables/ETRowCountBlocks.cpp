/*
 * Pulls rows from the source when a block is first asked for, then answers for that block from the
 * kept count without moving the source again.
 */
#include "SQLEngine/ETree/Tables/ETRowCountBlocks.h"

#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/ETree/Relational/ETRelationalExpr.h"
#include "Support/Exceptions/AssertHelpers.h"

#include <algorithm>

namespace Talvo
{
namespace SQLEngine
{
// With zero rows per block the counting loop would never run and any source would look empty,
// hence the minimum of one.
ETRowCountBlocks::ETRowCountBlocks(ETRelationalExpr& in_source, talvo_uint64 in_rowsPerBlock)
    : m_source(in_source),
      m_rowsPerBlock(std::max<talvo_uint64>(1, in_rowsPerBlock)),
      m_isExhausted(false),
      m_isOpen(false)
{
}

void ETRowCountBlocks::Open()
{
    TALVO_ASSERT_MSG(!m_isOpen, "!m_isOpen");
    m_source.Open(ETRelationalExpr::Context());
    m_isOpen = true;
}

void ETRowCountBlocks::Close()
{
    if (!m_isOpen)
    {
        return;
    }
    // A reopened source is counted afresh.
    m_blockRows.clear();
    m_isExhausted = false;
    m_source.Close();
    m_isOpen = false;
}

// New blocks must be asked for in sequence; skipping one is a logic error. With 5 rows and 2 per
// block, blocks 0 to 2 give 2, 2 and 1, and block 3 gives -1.
talvo_int64 ETRowCountBlocks::MoveToBlock(talvo_uint64 in_block)
{
    TALVO_ASSERT_MSG(m_isOpen, "m_isOpen");
    if (in_block > m_blockRows.size())
    {
        SE_THROW_LOGIC_ERROR();
    }
    if (in_block == m_blockRows.size())
    {
        talvo_uint64 rows = 0;
        const ETMoveRequest next;
        while (!m_isExhausted && (rows < m_rowsPerBlock))
        {
            m_isExhausted = !m_source.Move(next);
            rows += m_isExhausted ? 0 : 1;
        }
        if (0 == rows)
        {
            return -1;
        }
        m_blockRows.push_back(rows);
    }
    return static_cast<talvo_int64>(m_blockRows[in_block]);
}

bool ETRowCountBlocks::RetrieveData(talvo_uint16, Support::SqlData*, talvo_int64, talvo_int64)
{
    SE_THROW_INVALID_OPR("RetrieveData");
}
}
}
