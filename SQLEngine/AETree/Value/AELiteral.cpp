#include "SQLEngine/AETree/Value/AELiteral.h"

#include "SQLEngine/AETree/AENodeVisitor.h"

namespace Talvo
{
namespace SQLEngine
{
AELiteral::AELiteral(PSLiteralType in_literalType, const Support::talvo_wstring& in_value, Support::AutoPtr<Support::SqlTypeMetadata> in_metadata,
                     Support::AutoPtr<DSI::DSIColumnMetadata> in_columnMetadata)
    : m_literalType(in_literalType), m_value(in_value)
{
    SetColumnMetadata(std::move(in_metadata), std::move(in_columnMetadata));
}

AELiteral::AELiteral(const AELiteral& in_other) : AETerminalExprT(in_other), m_literalType(in_other.m_literalType), m_value(in_other.m_value)
{
}

void AELiteral::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitLiteral(this);
}

AELiteral* AELiteral::Clone() const
{
    return new AELiteral(*this);
}

Support::talvo_wstring AELiteral::GetLogString() const
{
    return Support::talvo_wstring(L"AELiteral");
}

bool AELiteral::IsEqual(const AENode* in_another) const
{
    if (!AENode::IsEqual(in_another))
    {
        return false;
    }
    const AELiteral* other = static_cast<const AELiteral*>(in_another);
    return (m_literalType == other->m_literalType) && (m_value == other->m_value);
}
}
}
