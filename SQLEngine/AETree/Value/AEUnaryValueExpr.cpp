#include "SQLEngine/AETree/Value/AEUnaryValueExpr.h"

#include "SQLEngine/AETree/AERefusedCast.h"

namespace Talvo
{
namespace SQLEngine
{
AEUnaryValueExpr::AEUnaryValueExpr(Support::SharedPtr<AEValueExpr> in_operand) : AEUnaryExprT(std::move(in_operand)) {}

AEUnaryValueExpr::AEUnaryValueExpr(const AEUnaryValueExpr& in_other) : AEUnaryExprT(in_other) {}

AE_REFUSED_CAST(AEUnaryValueExpr, Rename)

const AEValueExpr& AEUnaryValueExpr::ColumnSource(const char* in_query) const
{
    // A negation forwards every query and nothing else does the same, so -(-(...(x))) answers
    // from x without a call per level.
    const AEValueExpr* source = GetOperand();
    while ((nullptr != source) && (AE_NT_VX_NEGATE == source->GetNodeType()))
    {
        source = static_cast<const AEUnaryValueExpr*>(source)->GetOperand();
    }
    if (nullptr == source)
    {
        SE_THROW_INVALID_OPR(in_query);
    }
    return *source;
}

talvo_int32 AEUnaryValueExpr::GetSearchable() const
{
    return ColumnSource("GetSearchable").GetSearchable();
}

bool AEUnaryValueExpr::IsAutoUnique() const
{
    return ColumnSource("IsAutoUnique").IsAutoUnique();
}

bool AEUnaryValueExpr::IsCaseSensitive() const
{
    return ColumnSource("IsCaseSensitive").IsCaseSensitive();
}

DSI::DSINullable AEUnaryValueExpr::IsNullable() const
{
    return ColumnSource("IsNullable").IsNullable();
}

talvo_int32 AEUnaryValueExpr::GetCollatingCoercibility() const
{
    return ColumnSource("GetCollatingCoercibility").GetCollatingCoercibility();
}

Support::SharedPtr<DSI::ICollation> AEUnaryValueExpr::GetCollation() const
{
    return ColumnSource("GetCollation").GetCollation();
}

Support::SqlTypeMetadata* AEUnaryValueExpr::GetMetadata() const
{
    return ColumnSource("GetMetadata").GetMetadata();
}

DSI::DSIColumnMetadata* AEUnaryValueExpr::GetColumnMetadata() const
{
    return ColumnSource("GetColumnMetadata").GetColumnMetadata();
}

const DSI::DSIColumnMetadata& AEUnaryValueExpr::OwnColumnMetadata() const
{
    return *AEValueExpr::GetColumnMetadata();
}

void AEUnaryValueExpr::GetLabel(Support::talvo_wstring& out_label) const
{
    out_label = OwnColumnMetadata().m_label;
}

Support::talvo_wstring AEUnaryValueExpr::GetBaseName() const
{
    const DSI::DSIColumnMetadata& column = OwnColumnMetadata();
    return column.m_baseColumnName.IsNull() ? column.m_name : column.m_baseColumnName;
}

void AEUnaryValueExpr::GetName(Support::talvo_wstring& out_name) const
{
    out_name = OwnColumnMetadata().m_name;
}

Support::talvo_wstring AEUnaryValueExpr::GetBaseTableName() const
{
    const DSI::DSIColumnMetadata& column = OwnColumnMetadata();
    return column.m_baseTableName.IsNull() ? column.m_tableName : column.m_baseTableName;
}

void AEUnaryValueExpr::GetTableName(Support::talvo_wstring& out_tableName) const
{
    out_tableName = OwnColumnMetadata().m_tableName;
}

void AEUnaryValueExpr::GetCatalogName(Support::talvo_wstring& out_catalogName) const
{
    out_catalogName = OwnColumnMetadata().m_catalogName;
}

void AEUnaryValueExpr::GetSchemaName(Support::talvo_wstring& out_schemaName) const
{
    out_schemaName = OwnColumnMetadata().m_schemaName;
}

talvo_int32 AEUnaryValueExpr::GetUpdatable() const
{
    return OwnColumnMetadata().m_updatable;
}

bool AEUnaryValueExpr::IsUnnamed() const
{
    return OwnColumnMetadata().m_unnamed;
}

bool AEUnaryValueExpr::IsSortable() const
{
    return OwnColumnMetadata().m_sortable;
}
}
}
