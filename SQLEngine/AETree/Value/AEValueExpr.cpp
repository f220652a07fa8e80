#include "SQLEngine/AETree/Value/AEValueExpr.h"

#include "SQLEngine/AETree/AEQTableName.h"
#include "SQLEngine/AETree/AERefusedCast.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "Support/Logging/LogHelpers.h"

#include <string>

namespace Talvo
{
namespace SQLEngine
{
using Support::talvo_wstring;

namespace
{
    // An empty qualifier matches anything; a given one must equal the expression's part.
    bool QualifierMatches(const AEQNamePart& in_part, const talvo_wstring& in_own, bool in_caseSensitive,
                          bool in_quotedCaseSensitive)
    {
        if (in_part.m_name.IsNull() || (0 == in_part.m_name.GetLength()))
        {
            return true;
        }
        return in_part.m_name.IsEqual(in_own, in_part.m_isQuoted ? in_quotedCaseSensitive : in_caseSensitive);
    }
}

AEValueExpr::AEValueExpr()
    : m_colMetadata(new DSI::DSIColumnMetadata()),
      m_hasDynamicParameter(false),
      m_isAlwaysNull(false),
      m_materializedValueExpr(nullptr),
      m_isColumnDeferred(false)
{
}

AEValueExpr::AEValueExpr(DeferredColumn)
    : m_hasDynamicParameter(false), m_isAlwaysNull(false), m_materializedValueExpr(nullptr), m_isColumnDeferred(true)
{
}

AEValueExpr::AEValueExpr(const AEValueExpr& in_other)
    : AENode(in_other),
      DSI::IColumn(),
      Support::UnsafeSharedObject(),
      m_typeMetadata(in_other.m_typeMetadata.IsNull() ? nullptr : in_other.m_typeMetadata->Clone().Detach()),
      m_colMetadata(in_other.m_colMetadata.IsNull() ? nullptr : in_other.m_colMetadata->Clone().Detach()),
      m_hasDynamicParameter(in_other.m_hasDynamicParameter),
      m_isAlwaysNull(in_other.m_isAlwaysNull),
      m_materializedValueExpr(nullptr),
      m_isColumnDeferred(in_other.m_isColumnDeferred)
{
}

void AEValueExpr::SetColumnMetadata(Support::AutoPtr<Support::SqlTypeMetadata> in_metadata,
                                    Support::AutoPtr<DSI::DSIColumnMetadata> in_columnMetadata)
{
    m_typeMetadata = std::move(in_metadata);
    m_colMetadata = in_columnMetadata.IsNull() ? Support::AutoPtr<DSI::DSIColumnMetadata>(new DSI::DSIColumnMetadata())
                                               : std::move(in_columnMetadata);
}

bool AEValueExpr::IsBinaryValueExpr() const
{
    return false;
}

bool AEValueExpr::IsUnaryValueExpr() const
{
    return false;
}

AE_REFUSED_CAST(AEValueExpr, BinaryValueExpr)
AE_REFUSED_CAST(AEValueExpr, UnaryValueExpr)
AE_REFUSED_CAST(AEValueExpr, AggrFunction)
AE_REFUSED_CAST(AEValueExpr, BooleanValueExpr)
AE_REFUSED_CAST(AEValueExpr, Column)
AE_REFUSED_CAST(AEValueExpr, CountStarAggrFunction)
AE_REFUSED_CAST(AEValueExpr, Default)
AE_REFUSED_CAST(AEValueExpr, Literal)
AE_REFUSED_CAST(AEValueExpr, IntervalLiteral)
AE_REFUSED_CAST(AEValueExpr, Parameter)
AE_REFUSED_CAST(AEValueExpr, ProxyColumn)
AE_REFUSED_CAST(AEValueExpr, SearchedCase)
AE_REFUSED_CAST(AEValueExpr, SearchedWhenClause)
AE_REFUSED_CAST(AEValueExpr, SimpleCase)
AE_REFUSED_CAST(AEValueExpr, SimpleWhenClause)
AE_REFUSED_CAST(AEValueExpr, CustomAggregateFn)
AE_REFUSED_CAST(AEValueExpr, CustomScalarFn)
AE_REFUSED_CAST(AEValueExpr, ScalarFn)


Support::SqlTypeMetadata* AEValueExpr::GetMetadata() const
{
    if (m_typeMetadata.IsNull())
    {
        SE_THROW_INVALID_OPR("GetMetadata");
    }
    return m_typeMetadata.Get();
}

void AEValueExpr::InitializeOrUnlink(std::initializer_list<AEValueExpr*> in_operands, const std::function<void()>& in_step)
{
    try
    {
        in_step();
    }
    catch (...)
    {
        for (AEValueExpr* operand : in_operands)
        {
            if ((nullptr != operand) && (this == operand->GetParent()))
            {
                operand->SetParent(nullptr);
            }
        }
        throw;
    }
}

DSI::DSIColumnMetadata* AEValueExpr::GetColumnMetadata() const
{
    MakeDeferredColumn();
    if (m_colMetadata.IsNull())
    {
        SE_THROW_INVALID_OPR("GetColumnMetadata");
    }
    return m_colMetadata.Get();
}

void AEValueExpr::MakeDeferredColumn() const
{
    if (m_colMetadata.IsNull() && m_isColumnDeferred)
    {
        m_colMetadata = ReadColumnMetadata().Clone();
    }
}

const DSI::DSIColumnMetadata& AEValueExpr::ReadColumnMetadata() const
{
    if (m_colMetadata.IsNull() && m_isColumnDeferred)
    {
        static const DSI::DSIColumnMetadata s_deferred = [] {
            DSI::DSIColumnMetadata column;
            column.m_collatingCoercibility = 0;
            return column;
        }();
        return s_deferred;
    }
    return *GetColumnMetadata();
}

talvo_int32 AEValueExpr::GetSearchable() const
{
    return GetColumnMetadata()->m_searchable;
}

void AEValueExpr::GetLabel(talvo_wstring& out_label) const
{
    out_label = GetColumnMetadata()->m_label;
}

talvo_wstring AEValueExpr::GetBaseName() const
{
    const DSI::DSIColumnMetadata* column = GetColumnMetadata();
    return column->m_baseColumnName.IsNull() ? column->m_name : column->m_baseColumnName;
}

void AEValueExpr::GetName(talvo_wstring& out_name) const
{
    out_name = GetColumnMetadata()->m_name;
}

talvo_wstring AEValueExpr::GetBaseTableName() const
{
    const DSI::DSIColumnMetadata* column = GetColumnMetadata();
    return column->m_baseTableName.IsNull() ? column->m_tableName : column->m_baseTableName;
}

void AEValueExpr::GetTableName(talvo_wstring& out_tableName) const
{
    out_tableName = GetColumnMetadata()->m_tableName;
}

void AEValueExpr::GetCatalogName(talvo_wstring& out_catalogName) const
{
    out_catalogName = GetColumnMetadata()->m_catalogName;
}

void AEValueExpr::GetSchemaName(talvo_wstring& out_schemaName) const
{
    out_schemaName = GetColumnMetadata()->m_schemaName;
}

talvo_int32 AEValueExpr::GetUpdatable() const
{
    return GetColumnMetadata()->m_updatable;
}

void AEValueExpr::LogColumn(Support::ILogger* in_log) const
{
    TALVO_ASSERT(in_log);
    TALVO_LOG_FUNCTION_ENTRANCE(in_log, "Talvo::SQLEngine", "AEValueExpr", "LogColumn");
    talvo_wstring name;
    GetName(name);
    // Handed over as "%s" arguments, so a "%" in a name is written as it stands.
    const std::string nameLine = "\tName: " + name.GetAsAnsiString(Support::ENC_UTF8);
    in_log->LogTrace("Talvo::DSI", "DSIColumn", "LogColumn", "%s", nameLine.c_str());
    const std::string typeLine = "\tType: " + GetMetadata()->GetTypeName().GetAsAnsiString(Support::ENC_UTF8);
    in_log->LogTrace("Talvo::DSI", "DSIColumn", "LogColumn", "%s", typeLine.c_str());
}

bool AEValueExpr::IsAutoUnique() const
{
    return GetColumnMetadata()->m_autoUnique;
}

bool AEValueExpr::IsCaseSensitive() const
{
    return GetColumnMetadata()->m_caseSensitive;
}

DSI::DSINullable AEValueExpr::IsNullable() const
{
    return GetColumnMetadata()->m_nullable;
}

bool AEValueExpr::IsUnnamed() const
{
    return GetColumnMetadata()->m_unnamed;
}

bool AEValueExpr::IsSortable() const
{
    return GetColumnMetadata()->m_sortable;
}

talvo_int32 AEValueExpr::GetCollatingCoercibility() const
{
    return GetColumnMetadata()->m_collatingCoercibility;
}

Support::SharedPtr<DSI::ICollation> AEValueExpr::GetCollation() const
{
    return GetColumnMetadata()->m_collation;
}

void AEValueExpr::GetQColName(AEQColumnName& out_qColName) const
{
    GetName(out_qColName.m_column.m_name);
    GetTableName(out_qColName.m_table.m_name);
    GetSchemaName(out_qColName.m_schema.m_name);
    GetCatalogName(out_qColName.m_catalog.m_name);
}

bool AEValueExpr::MatchName(const AEQColumnName& in_qColName, bool in_caseSensitive, bool in_quotedCaseSensitive) const
{
    TALVO_ASSERT(in_qColName.m_column.m_name.GetLength() > 0);
    talvo_wstring name;
    GetName(name);
    if (name.IsNull() || (0 == name.GetLength()))
    {
        return false;
    }
    const AEQNamePart& column = in_qColName.m_column;
    if (!column.m_name.IsEqual(name, column.m_isQuoted ? in_quotedCaseSensitive : in_caseSensitive))
    {
        return false;
    }
    // The qualifiers only once the name matched: most values a name is matched against differ in it.
    talvo_wstring table;
    talvo_wstring schema;
    talvo_wstring catalog;
    GetTableName(table);
    GetSchemaName(schema);
    GetCatalogName(catalog);
    return QualifierMatches(in_qColName.m_table, table, in_caseSensitive, in_quotedCaseSensitive) &&
           QualifierMatches(in_qColName.m_schema, schema, in_caseSensitive, in_quotedCaseSensitive) &&
           QualifierMatches(in_qColName.m_catalog, catalog, in_caseSensitive, in_quotedCaseSensitive);
}

void AEValueExpr::SetName(const talvo_wstring& in_name)
{
    MakeDeferredColumn();
    TALVO_ASSERT(m_colMetadata->m_unnamed);
    m_colMetadata->m_name = in_name;
    m_colMetadata->m_baseColumnName = talvo_wstring();
    m_colMetadata->m_label = in_name;
    m_colMetadata->m_unnamed = false;
}
}
}
