/*
 * Implements the NOT node: its constructor hands the condition to the unary base, visitors are
 * sent to VisitNot, and Clone goes through the copy constructor.
 */
#include "SQLEngine/AETree/Boolean/AENot.h"

#include "SQLEngine/AETree/AENodeVisitor.h"

namespace Talvo
{
namespace SQLEngine
{
AENot::AENot(Support::AutoPtr<AEBooleanExpr> in_operand) : AEUnaryExprT(std::move(in_operand)) {}

void AENot::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitNot(this);
}

AENot* AENot::Clone() const
{
    return new AENot(*this);
}

Support::talvo_wstring AENot::GetLogString() const
{
    return Support::talvo_wstring(L"AENot");
}
}
}
