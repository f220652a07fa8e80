/*
 * Implements the IS NULL node, which sends visitors to VisitNullPredicate and reads its type from
 * its operand on each call instead of storing one.
 */
#include "SQLEngine/AETree/Boolean/AENullPredicate.h"

#include "SQLEngine/AETree/AENodeVisitor.h"

namespace Talvo
{
namespace SQLEngine
{
AENullPredicate::AENullPredicate(Support::AutoPtr<AEValueList> in_operand) : AEUnaryExprT(std::move(in_operand)) {}

void AENullPredicate::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitNullPredicate(this);
}

AENullPredicate* AENullPredicate::Clone() const
{
    return new AENullPredicate(*this);
}

Support::talvo_wstring AENullPredicate::GetLogString() const
{
    return Support::talvo_wstring(L"AENullPredicate");
}

Support::SqlTypeMetadata* AENullPredicate::GetMetadata() const
{
    const AEValueList* values = GetOperand();
    // The count is tested before GetChild(0) is reached; for a list such as (a, b) the type of a
    // is returned.
    if ((nullptr == values) || (0 == values->GetChildCount()))
    {
        return nullptr;
    }
    return values->GetChild(0)->GetAsValueExpr()->GetMetadata();
}
}
}
