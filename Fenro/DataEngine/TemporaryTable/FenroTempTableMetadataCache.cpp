#include "Fenro/DataEngine/TemporaryTable/FenroTempTableMetadataCache.h"

#include "DSI/Client/DSIResultSetColumns.h"
#include "Fenro/Core/IFenroHiveClient.h"
#include "Fenro/DataEngine/FenroMissingTable.h"
#include "Fenro/DataEngine/TemporaryTable/FenroHiveTemporaryTable.h"
#include "Fenro/DataEngine/TemporaryTable/FenroTemporaryTableManager.h"
#include "Fenro/Utils/FenroUtils.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/StringUtilities.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

using namespace Talvo::Support;

namespace Talvo
{
namespace Fenro
{
namespace
{
    constexpr const char* LOG_NAMESPACE = "Talvo::Gravlin";
    constexpr const char* LOG_CLASS = "GVTempTableMetadataCache";

    std::string ToUtf8(const talvo_wstring& in_text)
    {
        return in_text.IsNull() ? std::string() : in_text.GetAsAnsiString(ENC_UTF8);
    }

    // The backend name of the table, read under the slot's lock.
    std::string BackendName(FenroTemporaryTableManager& in_manager, const std::string& in_schema,
                            const std::string& in_odbcName)
    {
        AutoPtr<FenroLockedHiveTemporaryTable> found(in_manager.GetLockedBackendTemporaryTable(in_schema, in_odbcName));
        return found->GetTable().GetBackendTableName();
    }
}

FenroTempTableMetadataCache::FenroTempTableMetadataCache(IFenroHiveClient& in_client,
                                                         FenroTemporaryTableManager& in_manager,
                                                         FenroSettings& in_settings, ILogger& in_log,
                                                         const std::string& in_currentCatalog,
                                                         IWarningListener* in_warningListener) :
    FenroMetadataCache(in_client, in_settings, in_log, in_currentCatalog, in_warningListener),
    m_manager(in_manager)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "GVTempTableMetadataCache");
}

void FenroTempTableMetadataCache::ConverToBackendTableName(const std::string& in_schema, const std::string& in_name,
                                                           std::string& out_backendName)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "ConverToBackendTableName");
    out_backendName =
        FenroTemporaryTableManager::IsOdbcTempTableName(in_name) ? BackendName(m_manager, in_schema, in_name) : in_name;
}

void FenroTempTableMetadataCache::GetTables(const std::string& in_catalog, const std::string& in_schema,
                                            FenroTableDescriptionSet& out_tables)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "GetTables");
    FenroMetadataCache::GetTables(in_catalog, in_schema, out_tables);
    m_manager.AppendTempTablesOdbcNames(in_schema, out_tables);
}

void FenroTempTableMetadataCache::PrefetchTablesMetadata(const talvo_wstring& in_catalog,
                                                         const talvo_wstring& in_schema,
                                                         const talvo_wstring& in_table, bool in_fetch)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "PrefetchTablesMetadata");
    FenroMetadataCache::PrefetchTablesMetadata(in_catalog, in_schema, in_table, in_fetch);
    for (auto& schemas : m_catalogCache.m_schemasCaches)
    {
        for (auto& tables : schemas.second.m_tablesCaches)
        {
            m_manager.FilterTempTables(tables.first, tables.second.m_tables);
        }
    }
}

void FenroTempTableMetadataCache::PrefetchColumnsMetadata(const talvo_wstring& in_catalog,
                                                          const talvo_wstring& in_schema,
                                                          const talvo_wstring& in_table,
                                                          const talvo_wstring& in_column, bool in_fetch)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "PrefetchColumnsMetadata");
    FenroMetadataCache::PrefetchColumnsMetadata(in_catalog, in_schema, in_table, in_column, in_fetch);
    for (auto& schemas : m_catalogCache.m_schemasCaches)
    {
        for (auto& tables : schemas.second.m_tablesCaches)
        {
            m_manager.FilterTempTables(tables.first, tables.second.m_tables);
        }
    }
    if (!in_fetch)
    {
        return;
    }
    // The server knows the "#" tables only by their backend names, so its reply never holds their
    // schemas; the listing finds them there and filters them by name as it filters the others. A
    // server without catalogs has its tables under the driver's catalog.
    const std::string catalog = m_settings.m_isServerSupportsCatalogs ? m_currentCatalog : std::string(FENRO_CATALOG);
    for (const std::string& schema : m_manager.GetSchemasWithTempTables())
    {
        m_catalogCache.m_catalogs.insert(catalog);
        FenroSchemasMetadataCache& schemas = GetSchemasMetaCache(catalog);
        schemas.m_schemas.insert(schema);
        GetTablesMetaCache(schemas, schema).m_isTablesFetched = true;
    }
}

void FenroTempTableMetadataCache::AddTable(const std::string& in_catalog, const std::string& in_schema,
                                           const std::string& in_tableName)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "AddTable");
    if (FenroTemporaryTableManager::IsOdbcTempTableName(in_tableName))
    {
        return;
    }
    FenroMetadataCache::AddTable(in_catalog, in_schema,
                                 FenroTableDescription{ in_tableName, talvo_wstring(), DEFAULT_TABLE_TYPE_STRING });
}

void FenroTempTableMetadataCache::GetColumnsMetadataFromBackend(const talvo_wstring& in_catalog,
                                                                const talvo_wstring& in_schema,
                                                                const talvo_wstring& in_table,
                                                                DSI::DSIResultSetColumns& io_columns,
                                                                FenroColumnRemarksTable* io_remarks)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "GetColumnsMetadataFromBackend");
    if (!FenroTemporaryTableManager::IsOdbcTempTableName(in_table))
    {
        FenroMetadataCache::GetColumnsMetadataFromBackend(in_catalog, in_schema, in_table, io_columns, io_remarks);
        return;
    }
    const std::string schema = ToUtf8(in_schema);
    const std::string odbcName = ToUtf8(in_table);
    const std::string backendName = BackendName(m_manager, schema, odbcName);
    try
    {
        FenroMetadataCache::GetColumnsMetadataFromBackend(in_catalog, in_schema, FromUtf8(backendName),
                                                          io_columns, io_remarks);
    }
    catch (const ErrorException& e)
    {
        // Read by a statement, a missing table is a statement error rather than no column.
        if (!m_client.IsTableSchemaReadByStatement(schema) || !IsMissingTableStatementError(e))
        {
            throw;
        }
    }
    if (0 != io_columns.GetColumnCount())
    {
        return;
    }
    // The server session no longer has the backend table (a new session, or dropped there).
    m_manager.ForgetTable(schema, odbcName);
    TALVO_THROW(ErrorException(DIAG_BASE_TABLE_OR_VIEW_NOT_FOUND, FENRO_ERROR,
                               talvo_wstring(L"FenroTempTableNoLongerExistError"),
                               { FromUtf8(ToUtf8(in_catalog) + "." + schema + "." + odbcName) }));
}

void FenroTempTableMetadataCache::GetTablesFromBackend(const std::string& in_catalog, const std::string& in_schema,
                                                       FenroTableDescriptionSet& io_tables,
                                                       FenroTableDescriptionSet& io_tempTables,
                                                       FenroTableDescriptionSet& io_globalTempTables)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "GetTablesFromBackend");
    FenroMetadataCache::GetTablesFromBackend(in_catalog, in_schema, io_tables, io_tempTables, io_globalTempTables);
    // Servers may list session tables among the temporaries as well as in their schema.
    for (FenroTableDescriptionSet* tables : { &io_tables, &io_tempTables, &io_globalTempTables })
    {
        m_manager.FilterTempTables(in_schema, *tables);
    }
}
}
}
