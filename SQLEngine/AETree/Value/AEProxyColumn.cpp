#include "SQLEngine/AETree/Value/AEProxyColumn.h"

#include "SQLEngine/AETree/AENodeVisitor.h"
#include "SQLEngine/AEBuilder/AEQueryScope.h"

namespace Talvo
{
namespace SQLEngine
{
AEProxyColumn::AEProxyColumn(const Support::SharedPtr<AEQueryScope>& in_scope, talvo_uint16 in_position, Support::AutoPtr<Support::SqlTypeMetadata> in_metadata,
                             Support::AutoPtr<DSI::DSIColumnMetadata> in_columnMetadata)
    : m_scope(in_scope), m_position(in_position)
{
    SetColumnMetadata(std::move(in_metadata), std::move(in_columnMetadata));
}

AEProxyColumn::~AEProxyColumn() {}

AEProxyColumn::AEProxyColumn(const AEProxyColumn& in_other) : AETerminalExprT(in_other), m_scope(in_other.m_scope), m_position(in_other.m_position)
{
}

void AEProxyColumn::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitProxyColumn(this);
}

AEProxyColumn* AEProxyColumn::Clone() const
{
    return new AEProxyColumn(*this);
}

Support::talvo_wstring AEProxyColumn::GetLogString() const
{
    return Support::talvo_wstring(L"AEProxyColumn");
}

bool AEProxyColumn::IsEqual(const AENode* in_another) const
{
    if (!AENode::IsEqual(in_another))
    {
        return false;
    }
    const AEProxyColumn* other = static_cast<const AEProxyColumn*>(in_another);
    return (m_scope == other->m_scope) && (m_position == other->m_position);
}
}
}
