#include "SQLEngine/AETree/Value/AEColumn.h"

#include "SQLEngine/AETree/AENodeVisitor.h"
#include "SQLEngine/AEBuilder/AEQueryScope.h"
#include "SQLEngine/AETree/Relational/AENamedRelationalExpr.h"

namespace Talvo
{
namespace SQLEngine
{
AEColumn::AEColumn(AENamedRelationalExpr* in_relation, talvo_uint16 in_columnNum,
                   const Support::SharedPtr<AEQueryScope>& in_scope, Support::AutoPtr<Support::SqlTypeMetadata> in_metadata, Support::AutoPtr<DSI::DSIColumnMetadata> in_columnMetadata)
    : m_relation(in_relation), m_hasNamedRelation(false), m_columnNum(in_columnNum), m_scope(in_scope)
{
    SetColumnMetadata(std::move(in_metadata), std::move(in_columnMetadata));
    Register();
}

AEColumn::~AEColumn()
{
    if (m_hasNamedRelation)
    {
        m_relation->RemoveReferencedColumn(this);
    }
}

// A copy registers with the source's relation; the clone validator moves it to the copied one.
AEColumn::AEColumn(const AEColumn& in_other)
    : AETerminalExprT(in_other),
      m_relation(in_other.m_relation),
      m_hasNamedRelation(false),
      m_columnNum(in_other.m_columnNum),
      m_scope(in_other.m_scope)
{
    if (in_other.m_hasNamedRelation)
    {
        Register();
    }
}

void AEColumn::Register()
{
    if (nullptr != m_relation)
    {
        m_relation->AddReferencedColumn(this);
        m_hasNamedRelation = true;
    }
}

void AEColumn::NotifyNamedRelationDestroyed(AERelationalExpr* in_relation)
{
    // A column registered twice is told twice; the second notice finds nothing to clear.
    if (m_hasNamedRelation && (static_cast<AERelationalExpr*>(m_relation) == in_relation))
    {
        m_hasNamedRelation = false;
    }
}

void AEColumn::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitColumn(this);
}

AEColumn* AEColumn::Clone() const
{
    return new AEColumn(*this);
}

Support::talvo_wstring AEColumn::GetLogString() const
{
    return Support::talvo_wstring(L"AEColumn");
}

bool AEColumn::IsEqual(const AENode* in_another) const
{
    if (!AENode::IsEqual(in_another))
    {
        return false;
    }
    const AEColumn* other = static_cast<const AEColumn*>(in_another);
    return (m_relation == other->m_relation) && (m_columnNum == other->m_columnNum);
}
}
}
