#include "SQLEngine/AETree/Relational/AETop.h"

#include "SQLEngine/AETree/AENodeVisitor.h"

namespace Talvo
{
namespace SQLEngine
{
AETop::AETop(Support::AutoPtr<AERelationalExpr> in_operand, Support::SharedPtr<AEValueExpr> in_topValue,
             bool in_isPercent)
    : AEUnaryRelationalExpr(std::move(in_operand)), AERowLimit(this, std::move(in_topValue), in_isPercent)
{
}

AETop::AETop(Support::AutoPtr<AERelationalExpr> in_operand, Support::SharedPtr<AEValueExpr> in_skipValue,
             Support::SharedPtr<AEValueExpr> in_topValue)
    : AEUnaryRelationalExpr(std::move(in_operand)), AERowLimit(this, std::move(in_skipValue), std::move(in_topValue))
{
}

AETop::AETop(const AETop& in_other) : AEUnaryRelationalExpr(in_other), AERowLimit(this, in_other) {}

void AETop::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitTop(this);
}

AETop* AETop::Clone() const
{
    return new AETop(*this);
}

Support::talvo_wstring AETop::GetLogString() const
{
    return Support::talvo_wstring(L"AETop");
}

talvo_uint16 AETop::GetColumnCount() const
{
    TALVO_ASSERT(GetOperand());
    return GetOperand()->GetColumnCount();
}

DSI::IColumn* AETop::GetColumn(talvo_uint16 in_column)
{
    TALVO_ASSERT(GetOperand());
    TALVO_ASSERT(in_column < GetColumnCount());
    return GetOperand()->GetColumn(in_column);
}

bool AETop::IsEqual(const AENode* in_another) const
{
    return AENode::IsEqual(in_another) && IsSameLimit(*static_cast<const AETop*>(in_another));
}
}
}
