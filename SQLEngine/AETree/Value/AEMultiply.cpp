#include "SQLEngine/AETree/Value/AEMultiply.h"

#include "SQLEngine/AETree/AENodeVisitor.h"

namespace Talvo
{
namespace SQLEngine
{
AEMultiply::AEMultiply(ICoercionHandler* in_handler, Support::SharedPtr<AEValueExpr> in_left, Support::SharedPtr<AEValueExpr> in_right)
    : AEArithmeticExprT(in_handler, std::move(in_left), std::move(in_right))
{
}

AEMultiply::AEMultiply(const AEMultiply& in_other) : AEArithmeticExprT(in_other) {}

void AEMultiply::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitMultiply(this);
}

AEMultiply* AEMultiply::Clone() const
{
    return new AEMultiply(*this);
}

Support::talvo_wstring AEMultiply::GetLogString() const
{
    return Support::talvo_wstring(L"AEMultiply");
}
}
}
