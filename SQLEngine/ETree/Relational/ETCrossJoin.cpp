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
    // Over the joins nested in this one, in a loop: the product of the counts of the operands
    // below them, when each join is a cross join and each operand tells its count.
    bool known = true;
    talvo_uint64 product = 1;
    Walk([&known](ETNestedLoopJoin* in_join) { known = known && (ET_NT_CROSS_JOIN == in_join->GetNodeType()); },
         [&known, &product](ETRelationalExpr* in_operand) {
             talvo_uint64 count = 0;
             if (!known || !in_operand->GetRowCount(count) ||
                 ((0 != count) && (product > std::numeric_limits<talvo_uint64>::max() / count)))
             {
                 known = false;
                 return;
             }
             product *= count;
         },
         [](ETNestedLoopJoin*) {});
    if (known)
    {
        out_rowCount = product;
    }
    return known;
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
