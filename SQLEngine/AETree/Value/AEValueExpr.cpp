#include "SQLEngine/AETree/Value/AEValueExpr.h"

#include "SQLEngine/Core/SESqlEngineException.h"
#include "Support/Logging/LogHelpers.h"

#include <string>

namespace Talvo
{
namespace SQLEngine
{
using Support::talvo_wstring;

AEValueExpr::AEValueExpr() : m_columnMetadata(new DSI::DSIColumnMetadata()) {}

void AEValueExpr::SetColumnMetadata(Support::AutoPtr<Support::SqlTypeMetadata> in_metadata,
                                    Support::AutoPtr<DSI::DSIColumnMetadata> in_columnMetadata)
{
    m_metadata = std::move(in_metadata);
    m_columnMetadata = in_columnMetadata.IsNull() ? Support::AutoPtr<DSI::DSIColumnMetadata>(new DSI::DSIColumnMetadata())
                                                  : std::move(in_columnMetadata);
}

AEValueExpr::AEValueExpr(const AEValueExpr& in_other)
    : AENode(in_other),
      DSI::IColumn(),
      Support::UnsafeSharedObject(),
      m_metadata(in_other.m_metadata.IsNull() ? nullptr : in_other.m_metadata->Clone().Detach()),
      m_columnMetadata(in_other.m_columnMetadata->Clone())
{
}

AELiteral* AEValueExpr::GetAsLiteral()
{
    SE_THROW_INVALID_OPR("GetAsLiteral");
}

AEColumn* AEValueExpr::GetAsColumn()
{
    SE_THROW_INVALID_OPR("GetAsColumn");
}

AEProxyColumn* AEValueExpr::GetAsProxyColumn()
{
    SE_THROW_INVALID_OPR("GetAsProxyColumn");
}

AERename* AEValueExpr::GetAsRename()
{
    SE_THROW_INVALID_OPR("GetAsRename");
}

talvo_int32 AEValueExpr::GetSearchable() const
{
    return m_columnMetadata->m_searchable;
}

void AEValueExpr::GetLabel(talvo_wstring& out_label) const
{
    out_label = m_columnMetadata->m_label;
}

talvo_wstring AEValueExpr::GetBaseName() const
{
    return m_columnMetadata->m_baseColumnName;
}

void AEValueExpr::GetName(talvo_wstring& out_name) const
{
    out_name = m_columnMetadata->m_name;
}

talvo_wstring AEValueExpr::GetBaseTableName() const
{
    return m_columnMetadata->m_baseTableName;
}

void AEValueExpr::GetTableName(talvo_wstring& out_tableName) const
{
    out_tableName = m_columnMetadata->m_tableName;
}

void AEValueExpr::GetCatalogName(talvo_wstring& out_catalogName) const
{
    out_catalogName = m_columnMetadata->m_catalogName;
}

void AEValueExpr::GetSchemaName(talvo_wstring& out_schemaName) const
{
    out_schemaName = m_columnMetadata->m_schemaName;
}

talvo_int32 AEValueExpr::GetUpdatable() const
{
    return m_columnMetadata->m_updatable;
}

void AEValueExpr::LogColumn(Support::ILogger* in_log) const
{
    TALVO_ASSERT(in_log);
    const std::string line = "\tName: " + m_columnMetadata->m_name.GetAsAnsiString(Support::ENC_UTF8);
    in_log->LogTrace("Talvo::SQLEngine", "AEValueExpr", "LogColumn", "%s", line.c_str());
}

bool AEValueExpr::IsAutoUnique() const
{
    return m_columnMetadata->m_autoUnique;
}

bool AEValueExpr::IsCaseSensitive() const
{
    return m_columnMetadata->m_caseSensitive;
}

DSI::DSINullable AEValueExpr::IsNullable() const
{
    return m_columnMetadata->m_nullable;
}

bool AEValueExpr::IsUnnamed() const
{
    return m_columnMetadata->m_unnamed;
}

bool AEValueExpr::IsSortable() const
{
    return m_columnMetadata->m_sortable;
}

talvo_int32 AEValueExpr::GetCollatingCoercibility() const
{
    return m_columnMetadata->m_collatingCoercibility;
}

Support::SharedPtr<DSI::ICollation> AEValueExpr::GetCollation() const
{
    return m_columnMetadata->m_collation;
}
}
}
