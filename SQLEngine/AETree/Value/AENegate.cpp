#include "SQLEngine/AETree/Value/AENegate.h"

#include "SQLEngine/AETree/AENodeVisitor.h"

namespace Talvo
{
namespace SQLEngine
{
AENegate::AENegate(Support::SharedPtr<AEValueExpr> in_operand) : AEUnaryValueExpr(std::move(in_operand))
{
    m_hasDynamicParameter = GetOperand()->HasDynamicParameter();
}

AENegate::AENegate(const AENegate& in_other) : AEUnaryValueExpr(in_other) {}

void AENegate::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitNegate(this);
}

AENegate* AENegate::Clone() const
{
    return new AENegate(*this);
}

Support::talvo_wstring AENegate::GetLogString() const
{
    return Support::talvo_wstring(L"AENegate");
}
}
}
