#include "SQLEngine/ETree/Relational/ETCrossJoin.h"

#include "SQLEngine/ETree/ETNodeVisitor.h"

#include <limits>

namespace Talvo
{
namespace SQLEngine
{
ETCrossJoin::ETCrossJoin(Support::AutoPtr<ETRelationalExpr> in_left, Support::AutoPtr<ETRelationalExpr> in_right)
    : ETNestedLoopJoin(std::move(in_left), std::move(in_right), Support::AutoPtr<ETBooleanExpr>(), true)
{
}

void ETCrossJoin::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TALVO_ASSERT(in_visitor);
    in_visitor->VisitCrossJoin(this);
}

Support::talvo_wstring ETCrossJoin::GetLogString() const
{
    return Support::talvo_wstring(L"ETCrossJoin");
}

bool ETCrossJoin::GetRowCount(talvo_uint64& out_rowCount)
{
    // Down a chain of cross joins in a loop: the product of every right operand's count and
    // the innermost left one's.
    talvo_uint64 product = 1;
    ETCrossJoin* join = this;
    while (true)
    {
        talvo_uint64 count = 0;
        if (!join->m_rightOperand->GetRowCount(count) ||
            ((0 != count) && (product > std::numeric_limits<talvo_uint64>::max() / count)))
        {
            return false;
        }
        product *= count;
        if (ET_NT_CROSS_JOIN != join->m_leftOperand->GetNodeType())
        {
            break;
        }
        join = static_cast<ETCrossJoin*>(join->m_leftOperand.Get());
    }
    talvo_uint64 count = 0;
    if (!join->m_leftOperand->GetRowCount(count) || ((0 != count) && (product > std::numeric_limits<talvo_uint64>::max() / count)))
    {
        return false;
    }
    out_rowCount = product * count;
    return true;
}

ETNestedLoopJoin::Step ETCrossJoin::RightMoved(bool in_moved)
{
    if (in_moved)
    {
        return Step::ROW;
    }
    m_needsLeftRow = true;
    return Step::NEED_LEFT;
}
}
}
