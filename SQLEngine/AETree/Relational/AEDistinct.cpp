/*
 * Implements duplicate removal as a node that adds no columns and forwards column questions to its
 * operand through PresentOperand.
 */
#include "SQLEngine/AETree/Relational/AEDistinct.h"

#include "SQLEngine/AETree/AENodeVisitor.h"

namespace Talvo
{
namespace SQLEngine
{
AEDistinct::AEDistinct(Support::AutoPtr<AERelationalExpr> in_operand) : AEUnaryRelationalExpr(std::move(in_operand)) {}

void AEDistinct::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitDistinct(this);
}

AEDistinct* AEDistinct::Clone() const
{
    return new AEDistinct(*this);
}

Support::talvo_wstring AEDistinct::GetLogString() const
{
    return Support::talvo_wstring(L"AEDistinct");
}

talvo_uint16 AEDistinct::GetColumnCount() const
{
    return PresentOperand().GetColumnCount();
}

DSI::IColumn* AEDistinct::GetColumn(talvo_uint16 in_column)
{
    // The pointer is the one the operand returns, not a copy, and the range check is left to the
    // operand.
    return PresentOperand().GetColumn(in_column);
}
}
}
