/*
 * Implements the OR node: both conditions move into the binary boolean base, visitors are sent to
 * VisitOr, and Clone goes through the copy constructor.
 */
#include "SQLEngine/AETree/Boolean/AEOr.h"

#include "SQLEngine/AETree/AENodeVisitor.h"

namespace Talvo
{
namespace SQLEngine
{
AEOr::AEOr(Support::AutoPtr<AEBooleanExpr> in_left, Support::AutoPtr<AEBooleanExpr> in_right)
    : AEBinaryBooleanExpr(std::move(in_left), std::move(in_right))
{
}

void AEOr::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitOr(this);
}

AEOr* AEOr::Clone() const
{
    return new AEOr(*this);
}

Support::talvo_wstring AEOr::GetLogString() const
{
    return Support::talvo_wstring(L"AEOr");
}
}
}
