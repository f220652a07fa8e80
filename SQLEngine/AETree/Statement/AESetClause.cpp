/*
 * Pairs a column (left operand) with its value (right operand) and fits a literal value to the
 * column when the pair is built. A DEFAULT passes through untouched here; the SET list types it
 * later.
 */
#include "SQLEngine/AETree/Statement/AESetClause.h"

#include "SQLEngine/AETree/AENodeVisitor.h"
#include "SQLEngine/AETree/Statement/AETargetTypes.h"

namespace Talvo
{
namespace SQLEngine
{
AESetClause::AESetClause(Support::SharedPtr<AEColumn> in_column, Support::SharedPtr<AEValueExpr> in_value)
    : UnsafeSharedObjectT(std::move(in_column), std::move(in_value))
{
    // A throw here destroys the half-built clause, while the shared operands can live on; without
    // the reset their parent pointers would dangle.
    try
    {
        AERetypeLiteralForTarget(*GetRightOperand(), *GetLeftOperand()->GetMetadata());
    }
    catch (...)
    {
        // The caller may still hold them.
        GetLeftOperand()->SetParent(nullptr);
        GetRightOperand()->SetParent(nullptr);
        throw;
    }
}

AESetClause::AESetClause(const AESetClause& in_other) : UnsafeSharedObjectT(in_other) {}

void AESetClause::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitSetClause(this);
}

AESetClause* AESetClause::Clone() const
{
    return new AESetClause(*this);
}

Support::talvo_wstring AESetClause::GetLogString() const
{
    return Support::talvo_wstring(L"AESetClause");
}
}
}
