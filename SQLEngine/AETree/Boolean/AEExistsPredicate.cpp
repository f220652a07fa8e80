/*
 * Passes the subquery to the base, which holds it as the single operand, and supplies the visitor
 * call, the copy and the log name; no metadata is worked out here.
 */
#include "SQLEngine/AETree/Boolean/AEExistsPredicate.h"

#include "SQLEngine/AETree/AENodeVisitor.h"

namespace Talvo
{
namespace SQLEngine
{
AEExistsPredicate::AEExistsPredicate(Support::AutoPtr<AERelationalExpr> in_subquery)
    : AEUnaryExprT(std::move(in_subquery))
{
}

void AEExistsPredicate::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitExistsPredicate(this);
}

AEExistsPredicate* AEExistsPredicate::Clone() const
{
    return new AEExistsPredicate(*this);
}

Support::talvo_wstring AEExistsPredicate::GetLogString() const
{
    return Support::talvo_wstring(L"AEExistsPredicate");
}
}
}
