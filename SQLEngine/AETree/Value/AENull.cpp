#include "SQLEngine/AETree/Value/AENull.h"

#include "SQLEngine/AETree/AENodeVisitor.h"

namespace Talvo
{
namespace SQLEngine
{
AENull::AENull(Support::AutoPtr<Support::SqlTypeMetadata> in_metadata)
{
    SetColumnMetadata(std::move(in_metadata), Support::AutoPtr<DSI::DSIColumnMetadata>());
}

AENull::AENull(const AENull& in_other) : AETerminalExprT(in_other)
{
}

void AENull::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitNull(this);
}

AENull* AENull::Clone() const
{
    return new AENull(*this);
}

Support::talvo_wstring AENull::GetLogString() const
{
    return Support::talvo_wstring(L"AENull");
}
}
}
