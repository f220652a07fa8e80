/*
 * Filters by pulling: each move advances the operand until the predicate accepts the current row,
 * and cell reads then go directly to the operand. Both children are opened, reset and closed
 * together.
 */
#include "SQLEngine/ETree/Relational/ETSelect.h"

#include "SQLEngine/Core/SEOperationCanceledException.h"
#include "SQLEngine/ETree/ETNodeVisitor.h"

namespace Talvo
{
namespace SQLEngine
{
ETSelect::ETSelect(Support::AutoPtr<ETRelationalExpr> in_operand, Support::AutoPtr<ETBooleanExpr> in_predicate)
    : ETBinaryLeftRelationalExpr(std::move(in_operand), std::move(in_predicate))
{
}

void ETSelect::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TALVO_ASSERT(in_visitor);
    in_visitor->VisitSelect(this);
}

Support::talvo_wstring ETSelect::GetLogString() const
{
    return Support::talvo_wstring(L"ETSelect");
}

void ETSelect::Open(const Context& in_context)
{
    m_rightOperand->Open();
    try
    {
        // Passing the limit on would lose rows: with a limit of 10 and the first 10 rows rejected,
        // the caller would get none.
        m_leftOperand->Open(Context(in_context.GetCursorType()));
    }
    catch (...)
    {
        m_rightOperand->Close();
        throw;
    }
}

void ETSelect::Close()
{
    if (m_leftOperand->IsOpen() && m_rightOperand->IsOpen())
    {
        m_leftOperand->Close();
        m_rightOperand->Close();
    }
}

bool ETSelect::IsOpen()
{
    return m_leftOperand->IsOpen() && m_rightOperand->IsOpen();
}

void ETSelect::Reset()
{
    m_leftOperand->Reset();
    m_rightOperand->Reset();
}

bool ETSelect::DoMove(const ETMoveRequest& in_request)
{
    // Calling Move and not DoMove has the operand's listeners told before the predicate is
    // evaluated on the new row. The same request is repeated after each rejected row.
    while (m_leftOperand->Move(in_request))
    {
        if (ET_TRUE == m_rightOperand->Evaluate())
        {
            return true;
        }
        if (nullptr != m_isCanceled)
        {
            PollCanceled(*m_isCanceled);
        }
    }
    return false;
}
}
}
