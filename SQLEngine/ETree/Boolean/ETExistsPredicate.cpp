/*
 * Decides EXISTS by trying to step onto the subquery's first row; no column is read, so a row made
 * up of NULLs counts too.
 */
#include "SQLEngine/ETree/Boolean/ETExistsPredicate.h"

#include "SQLEngine/ETree/ETNodeVisitor.h"

namespace Talvo
{
namespace SQLEngine
{
ETExistsPredicate::ETExistsPredicate(Support::AutoPtr<ETRelationalExpr> in_subquery)
    : ETUnaryExprT(std::move(in_subquery))
{
}

void ETExistsPredicate::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TALVO_ASSERT(in_visitor);
    in_visitor->VisitExistsPredicate(this);
}

Support::talvo_wstring ETExistsPredicate::GetLogString() const
{
    return Support::talvo_wstring(L"ETExistsPredicate");
}

void ETExistsPredicate::Open()
{
    m_operand->Open(ETRelationalExpr::Context(DSI::DSI_FORWARD_ONLY, 1));
}

bool ETExistsPredicate::IsOpen()
{
    return m_operand->IsOpen();
}

void ETExistsPredicate::Close()
{
    m_operand->Close();
}

void ETExistsPredicate::Reset()
{
    m_operand->Reset();
}

ETBoolean ETExistsPredicate::Evaluate()
{
    // The last evaluation may have left the subquery on its first row. Without going back, a
    // second evaluation over a one-row subquery would look for row two and answer FALSE.
    m_operand->Reset();
    return m_operand->Move(ETMoveRequest(DSI::DSI_DIR_NEXT, 1)) ? ET_TRUE : ET_FALSE;
}
}
}
