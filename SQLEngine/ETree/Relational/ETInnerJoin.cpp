/*
 * Gives the nested loop its inner-join rule: a right row that satisfies the condition completes a
 * result row, any other asks for the next right row, and the end of the right rows asks for the
 * next left row.
 */
#include "SQLEngine/ETree/Relational/ETInnerJoin.h"

#include "SQLEngine/ETree/ETNodeVisitor.h"

namespace Talvo
{
namespace SQLEngine
{
ETInnerJoin::ETInnerJoin(Support::AutoPtr<ETRelationalExpr> in_left, Support::AutoPtr<ETRelationalExpr> in_right,
                         Support::AutoPtr<ETBooleanExpr> in_condition)
    : ETNestedLoopJoin(std::move(in_left), std::move(in_right), std::move(in_condition), false)
{
}

void ETInnerJoin::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TALVO_ASSERT(in_visitor);
    in_visitor->VisitInnerJoin(this);
}

Support::talvo_wstring ETInnerJoin::GetLogString() const
{
    return Support::talvo_wstring(L"ETInnerJoin");
}

ETNestedLoopJoin::Step ETInnerJoin::RightMoved(bool in_moved)
{
    if (in_moved)
    {
        return ConditionHolds() ? Step::ROW : Step::NEED_RIGHT;
    }
    // Kept in the member as well as returned, so that a later move also resumes with the left
    // operand until StartLeftRow clears it.
    m_needsLeftRow = true;
    return Step::NEED_LEFT;
}
}
}
