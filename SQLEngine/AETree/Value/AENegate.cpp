#include "SQLEngine/AETree/Value/AENegate.h"

#include "SQLEngine/AETree/AENodeVisitor.h"

namespace Talvo
{
namespace SQLEngine
{
AENegate::AENegate(Support::SharedPtr<AEValueExpr> in_operand) : AEUnaryValueExpr(std::move(in_operand))
{
    m_hasDynamicParameter = GetOperand()->HasDynamicParameter();
}

AENegate::AENegate(const AENegate& in_other) : AEUnaryValueExpr(in_other) {}

void AENegate::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitNegate(this);
}

AENegate* AENegate::Clone() const
{
    return new AENegate(*this);
}

Support::talvo_wstring AENegate::GetLogString() const
{
    return Support::talvo_wstring(L"AENegate");
}

void AENegate::GetLabel(Support::talvo_wstring& out_label) const
{
    out_label = m_colMetadata->m_label;
}

Support::talvo_wstring AENegate::GetBaseName() const
{
    return m_colMetadata->m_baseColumnName.IsNull() ? m_colMetadata->m_name : m_colMetadata->m_baseColumnName;
}

void AENegate::GetName(Support::talvo_wstring& out_name) const
{
    out_name = m_colMetadata->m_name;
}

Support::talvo_wstring AENegate::GetBaseTableName() const
{
    return m_colMetadata->m_baseTableName.IsNull() ? m_colMetadata->m_tableName : m_colMetadata->m_baseTableName;
}

void AENegate::GetTableName(Support::talvo_wstring& out_tableName) const
{
    out_tableName = m_colMetadata->m_tableName;
}

void AENegate::GetCatalogName(Support::talvo_wstring& out_catalogName) const
{
    out_catalogName = m_colMetadata->m_catalogName;
}

void AENegate::GetSchemaName(Support::talvo_wstring& out_schemaName) const
{
    out_schemaName = m_colMetadata->m_schemaName;
}

talvo_int32 AENegate::GetUpdatable() const
{
    return m_colMetadata->m_updatable;
}

bool AENegate::IsUnnamed() const
{
    return m_colMetadata->m_unnamed;
}

bool AENegate::IsSortable() const
{
    return m_colMetadata->m_sortable;
}
}
}
