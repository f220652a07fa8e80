/*
 * Lets tree code visit, copy and log the constant true condition, which has no operands and no
 * state of its own.
 */
#include "SQLEngine/AETree/Boolean/AEBooleanTrue.h"

#include "SQLEngine/AETree/AENodeVisitor.h"

namespace Talvo
{
namespace SQLEngine
{
void AEBooleanTrue::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitBooleanTrue(this);
}

AEBooleanTrue* AEBooleanTrue::Clone() const
{
    return new AEBooleanTrue(*this);
}

Support::talvo_wstring AEBooleanTrue::GetLogString() const
{
    return Support::talvo_wstring(L"AEBooleanTrue");
}
}
}
