/*
 * Adds to AEArithmeticExprT only what is specific to division: the visitor call, the copy and the
 * log text; the constructor passes the handler and both operands straight on to that base.
 */
#include "SQLEngine/AETree/Value/AEDivide.h"

#include "SQLEngine/AETree/AENodeVisitor.h"

namespace Talvo
{
namespace SQLEngine
{
AEDivide::AEDivide(ICoercionHandler* in_handler, Support::SharedPtr<AEValueExpr> in_left, Support::SharedPtr<AEValueExpr> in_right)
    : AEArithmeticExprT(in_handler, std::move(in_left), std::move(in_right))
{
}

AEDivide::AEDivide(const AEDivide& in_other) : AEArithmeticExprT(in_other) {}

void AEDivide::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitDivide(this);
}

AEDivide* AEDivide::Clone() const
{
    return new AEDivide(*this);
}

Support::talvo_wstring AEDivide::GetLogString() const
{
    return Support::talvo_wstring(L"AEDivide");
}
}
}
