#include "SQLEngine/AETree/Value/AESubtract.h"

#include "SQLEngine/AETree/AENodeVisitor.h"

namespace Talvo
{
namespace SQLEngine
{
AESubtract::AESubtract(ICoercionHandler* in_handler, Support::SharedPtr<AEValueExpr> in_left, Support::SharedPtr<AEValueExpr> in_right)
    : AEArithmeticExprT(in_handler, std::move(in_left), std::move(in_right))
{
}

AESubtract::AESubtract(const AESubtract& in_other) : AEArithmeticExprT(in_other) {}

void AESubtract::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitSubtract(this);
}

AESubtract* AESubtract::Clone() const
{
    return new AESubtract(*this);
}

Support::talvo_wstring AESubtract::GetLogString() const
{
    return Support::talvo_wstring(L"AESubtract");
}
}
}
