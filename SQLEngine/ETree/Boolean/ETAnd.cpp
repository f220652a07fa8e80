/*
 * Supplies the AND node's visitor dispatch and log name; evaluation is inherited from
 * ETBinaryBooleanExpr, which tells AND from OR by the node type.
 */
#include "SQLEngine/ETree/Boolean/ETAnd.h"

#include "SQLEngine/ETree/ETNodeVisitor.h"

namespace Talvo
{
namespace SQLEngine
{
ETAnd::ETAnd(Support::AutoPtr<ETBooleanExpr> in_left, Support::AutoPtr<ETBooleanExpr> in_right)
    : ETBinaryBooleanExpr(std::move(in_left), std::move(in_right))
{
}

void ETAnd::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TALVO_ASSERT(in_visitor);
    in_visitor->VisitAnd(this);
}

Support::talvo_wstring ETAnd::GetLogString() const
{
    return Support::talvo_wstring(L"ETAnd");
}
}
}
