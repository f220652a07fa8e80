/*
 * The AND node of the algebra tree, which leaves its two conditions to the binary base class,
 * sends visitors to VisitAnd and clones itself through its copy constructor.
 */
#include "SQLEngine/AETree/Boolean/AEAnd.h"

#include "SQLEngine/AETree/AENodeVisitor.h"

namespace Talvo
{
namespace SQLEngine
{
AEAnd::AEAnd(Support::AutoPtr<AEBooleanExpr> in_left, Support::AutoPtr<AEBooleanExpr> in_right)
    : AEBinaryBooleanExpr(std::move(in_left), std::move(in_right))
{
}

void AEAnd::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitAnd(this);
}

AEAnd* AEAnd::Clone() const
{
    return new AEAnd(*this);
}

Support::talvo_wstring AEAnd::GetLogString() const
{
    return Support::talvo_wstring(L"AEAnd");
}
}
}
