/*
 * Adds one flag to the nested loop: whether the current left row has met a right row that
 * satisfies the condition. StartLeftRow clears it and a match sets it. When the right rows run
 * out, it decides between moving on and giving the left row with NULLs, and IsNullSide reads it to
 * turn the right columns into NULL.
 */
#include "SQLEngine/ETree/Relational/ETLeftOuterJoin.h"

#include "SQLEngine/ETree/ETNodeVisitor.h"

namespace Talvo
{
namespace SQLEngine
{
ETLeftOuterJoin::ETLeftOuterJoin(Support::AutoPtr<ETRelationalExpr> in_left, Support::AutoPtr<ETRelationalExpr> in_right,
                                 Support::AutoPtr<ETBooleanExpr> in_condition)
    : ETNestedLoopJoin(std::move(in_left), std::move(in_right), std::move(in_condition), false), m_leftRowMatched(false)
{
}

void ETLeftOuterJoin::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TALVO_ASSERT(in_visitor);
    in_visitor->VisitLeftOuterJoin(this);
}

Support::talvo_wstring ETLeftOuterJoin::GetLogString() const
{
    return Support::talvo_wstring(L"ETLeftOuterJoin");
}

void ETLeftOuterJoin::BookmarkReached()
{
    // A bookmark holds only the operands' positions, so the flag has to be worked out again from
    // the condition.
    m_leftRowMatched = ConditionHolds();
}

ETNestedLoopJoin::Step ETLeftOuterJoin::RightMoved(bool in_moved)
{
    if (in_moved)
    {
        if (!ConditionHolds())
        {
            return Step::NEED_RIGHT;
        }
        m_leftRowMatched = true;
        return Step::ROW;
    }
    // For an unmatched row m_leftRowMatched stays false while that row is current, because
    // IsNullSide depends on it; the next left row starts afresh.
    m_needsLeftRow = true;
    // A left row without a match is given once, extended with NULLs.
    return m_leftRowMatched ? Step::NEED_LEFT : Step::ROW;
}

void ETLeftOuterJoin::StartLeftRow()
{
    ETNestedLoopJoin::StartLeftRow();
    m_leftRowMatched = false;
}

void ETLeftOuterJoin::ClearState()
{
    ETNestedLoopJoin::ClearState();
    m_leftRowMatched = false;
}
}
}
