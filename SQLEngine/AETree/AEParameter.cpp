/*
 * Builds, copies and visits the parameter node; the constructor passes type metadata on as column
 * metadata, and a copy keeps the default flag.
 */
#include "SQLEngine/AETree/AEParameter.h"

#include "SQLEngine/AETree/AENodeVisitor.h"

namespace Talvo
{
namespace SQLEngine
{
AEParameter::AEParameter(bool in_useDefaultValue, Support::AutoPtr<Support::SqlTypeMetadata> in_metadata)
    : m_useDefaultValue(in_useDefaultValue)
{
    // The second argument is an empty pointer: only the type is supplied here.
    SetColumnMetadata(std::move(in_metadata), Support::AutoPtr<DSI::DSIColumnMetadata>());
}

AEParameter::AEParameter(const AEParameter& in_other)
    : AETerminalExprT(in_other), m_useDefaultValue(in_other.m_useDefaultValue)
{
}

void AEParameter::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitParameter(this);
}

AEParameter* AEParameter::Clone() const
{
    return new AEParameter(*this);
}

Support::talvo_wstring AEParameter::GetLogString() const
{
    return Support::talvo_wstring(L"AEParameter");
}
}
}
