#include "SQLEngine/ETree/Relational/ETJoin.h"

#include "DSI/Client/IColumn.h"

namespace Talvo
{
namespace SQLEngine
{
ETJoin::ETJoin(Support::AutoPtr<ETRelationalExpr> in_left, Support::AutoPtr<ETRelationalExpr> in_right)
    : ETBinaryRelationalExpr(std::move(in_left), std::move(in_right)),
      m_leftColumnCount(m_leftOperand->GetColumnCount())
{
}

DSI::IColumn* ETJoin::GetColumn(talvo_uint16 in_column)
{
    if (in_column < m_leftColumnCount)
    {
        return m_leftOperand->GetColumn(in_column);
    }
    return m_rightOperand->GetColumn(static_cast<talvo_uint16>(in_column - m_leftColumnCount));
}

talvo_uint16 ETJoin::GetColumnCount()
{
    return static_cast<talvo_uint16>(m_leftColumnCount + m_rightOperand->GetColumnCount());
}

bool ETJoin::GetDataNeeded(talvo_uint16 in_column)
{
    // The left operand is asked afresh: its count may have changed since construction.
    const talvo_uint16 leftCount = m_leftOperand->GetColumnCount();
    if (in_column < leftCount)
    {
        return m_leftOperand->GetDataNeeded(in_column);
    }
    if (in_column >= GetColumnCount())
    {
        SE_THROW_INVALID_ARG();
    }
    return m_rightOperand->GetDataNeeded(static_cast<talvo_uint16>(in_column - leftCount));
}

DSI::IColumn* ETJoin::GetColumn(talvo_uint16 in_column) const
{
    return const_cast<ETJoin*>(this)->GetColumn(in_column);
}

talvo_uint16 ETJoin::GetColumnCount() const
{
    return const_cast<ETJoin*>(this)->GetColumnCount();
}

void ETJoin::LogColumns(Support::ILogger* in_log) const
{
    const talvo_uint16 count = GetColumnCount();
    for (talvo_uint16 i = 0; i < count; ++i)
    {
        GetColumn(i)->LogColumn(in_log);
    }
}
}
}
