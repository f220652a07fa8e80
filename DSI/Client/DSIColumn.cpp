/*
 * Describes one result column from two parts it owns, the SQL type and the descriptive attributes.
 * The constructor takes both and refuses attributes without a collation. The getters keep no
 * copies but read the parts on each call, so a change made through the pointer from
 * GetColumnMetadata shows in the next answer.
 */
#include "DSI/Client/DSIColumn.h"

#include "DSI/Client/ICollation.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/InvalidArgumentException.h"
#include "Support/Exceptions/LocalizableStringVecBuilder.h"
#include "Support/Logging/LogHelpers.h"

#include <string>

using namespace Talvo::Support;

namespace Talvo
{
namespace DSI
{
DSIColumn::DSIColumn(AutoPtr<SqlTypeMetadata> in_metadata, AutoPtr<DSIColumnMetadata> in_columnMetadata) :
    m_metadata(std::move(in_metadata)),
    m_dsiColumnMetadata(std::move(in_columnMetadata))
{
    // The other methods dereference both pointers without a check, so null has to be stopped here,
    // before the collation test reads the second one.
    TALVO_ASSERT(!m_metadata.IsNull());
    TALVO_ASSERT(!m_dsiColumnMetadata.IsNull());

    if (m_dsiColumnMetadata->m_collation.IsNull())
    {
        // Both members are already constructed, so the throw destroys them and frees both parts,
        // although the destructor of this class does not run.
        TALVO_THROW(InvalidArgumentException(
            SupportError(QV_ERR_INVALID_ARG),
            LocalizableStringVecBuilder(2).AddParameter(__FILE__).AddParameter(std::to_string(__LINE__)).GetParameters()));
    }
}

DSIColumn::~DSIColumn()
{
}

talvo_int32 DSIColumn::GetSearchable() const
{
    return m_dsiColumnMetadata->m_searchable;
}

void DSIColumn::GetLabel(talvo_wstring& out_label) const
{
    out_label = m_dsiColumnMetadata->m_label;
}

talvo_wstring DSIColumn::GetBaseName() const
{
    // Only NULL falls back to the name; an empty base name is returned as it is. With a NULL base
    // name and the name "Total" the result is "Total".
    return m_dsiColumnMetadata->m_baseColumnName.IsNull() ? m_dsiColumnMetadata->m_name
                                                          : m_dsiColumnMetadata->m_baseColumnName;
}

void DSIColumn::GetName(talvo_wstring& out_name) const
{
    out_name = m_dsiColumnMetadata->m_name;
}

talvo_wstring DSIColumn::GetBaseTableName() const
{
    return m_dsiColumnMetadata->m_baseTableName.IsNull() ? m_dsiColumnMetadata->m_tableName
                                                         : m_dsiColumnMetadata->m_baseTableName;
}

void DSIColumn::GetTableName(talvo_wstring& out_tableName) const
{
    out_tableName = m_dsiColumnMetadata->m_tableName;
}

void DSIColumn::GetCatalogName(talvo_wstring& out_catalogName) const
{
    out_catalogName = m_dsiColumnMetadata->m_catalogName;
}

void DSIColumn::GetSchemaName(talvo_wstring& out_schemaName) const
{
    out_schemaName = m_dsiColumnMetadata->m_schemaName;
}

SqlTypeMetadata* DSIColumn::GetMetadata() const
{
    // The column keeps ownership: the caller must not delete the pointer or use it after the
    // column is gone.
    return m_metadata.Get();
}

DSIColumnMetadata* DSIColumn::GetColumnMetadata() const
{
    return m_dsiColumnMetadata.Get();
}

talvo_int32 DSIColumn::GetUpdatable() const
{
    return m_dsiColumnMetadata->m_updatable;
}

void DSIColumn::LogColumn(ILogger* in_log) const
{
    TALVO_ASSERT(in_log);
    TALVO_LOG_FUNCTION_ENTRANCE(in_log, "Talvo::DSI", "DSIColumn", "LogColumn");

    const std::string name = "\tName: " + m_dsiColumnMetadata->m_name.GetAsAnsiString(ENC_UTF8);
    // The name is an argument of "%s" and not the format itself, so a percent sign in a column
    // name is printed as it stands.
    in_log->LogTrace("Talvo::DSI", "DSIColumn", "LogColumn", "%s", name.c_str());
    const std::string type = "\tType: " + m_metadata->GetTypeName().GetAsAnsiString(ENC_UTF8);
    in_log->LogTrace("Talvo::DSI", "DSIColumn", "LogColumn", "%s", type.c_str());
}

bool DSIColumn::IsAutoUnique() const
{
    return m_dsiColumnMetadata->m_autoUnique;
}

bool DSIColumn::IsCaseSensitive() const
{
    return m_dsiColumnMetadata->m_caseSensitive;
}

DSINullable DSIColumn::IsNullable() const
{
    return m_dsiColumnMetadata->m_nullable;
}

bool DSIColumn::IsUnnamed() const
{
    return m_dsiColumnMetadata->m_unnamed;
}

bool DSIColumn::IsSortable() const
{
    return m_dsiColumnMetadata->m_sortable;
}

talvo_int32 DSIColumn::GetCollatingCoercibility() const
{
    return m_dsiColumnMetadata->m_collatingCoercibility;
}

SharedPtr<ICollation> DSIColumn::GetCollation() const
{
    return m_dsiColumnMetadata->m_collation;
}
}
}
