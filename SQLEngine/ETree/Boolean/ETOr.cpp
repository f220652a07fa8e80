/*
 * Hands both operands to the binary base and gives the OR node its visitor callback and log name;
 * no evaluation is defined here.
 */
#include "SQLEngine/ETree/Boolean/ETOr.h"

#include "SQLEngine/ETree/ETNodeVisitor.h"

namespace Talvo
{
namespace SQLEngine
{
ETOr::ETOr(Support::AutoPtr<ETBooleanExpr> in_left, Support::AutoPtr<ETBooleanExpr> in_right)
    : ETBinaryBooleanExpr(std::move(in_left), std::move(in_right))
{
}

void ETOr::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TALVO_ASSERT(in_visitor);
    in_visitor->VisitOr(this);
}

Support::talvo_wstring ETOr::GetLogString() const
{
    return Support::talvo_wstring(L"ETOr");
}
}
}
