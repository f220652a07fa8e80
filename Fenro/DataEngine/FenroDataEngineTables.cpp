// The SQL engine's callbacks of the driver's data engine: tables, procedures and the behaviour
// provider.

#include "Fenro/DataEngine/FenroDataEngine.h"

#include "Fenro/Core/FenroStatement.h"
#include "Fenro/Core/IFenroHiveClient.h"
#include "Fenro/DataEngine/FenroCustomBehaviorProvider.h"
#include "Fenro/DataEngine/FenroMetadataCache.h"
#include "Fenro/DataEngine/FenroMetadataHelper.h"
#include "Fenro/DataEngine/FenroMissingTable.h"
#include "Fenro/DataEngine/FenroQueryExecutor.h"
#include "Fenro/DataEngine/FenroTable.h"
#include "Fenro/DataEngine/TemporaryTable/FenroTemporaryTable.h"
#include "Fenro/DataEngine/TemporaryTable/FenroTemporaryTableManager.h"
#include "Fenro/Utils/FenroSettings.h"
#include "Fenro/Utils/FenroUtils.h"
#include "SQLEngine/DSIExt/TableSpecification.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/StringUtilities.h"

using namespace Talvo::Support;

namespace Talvo
{
namespace Fenro
{
namespace
{
    constexpr const char* ENGINE_TABLES_LOG_NAMESPACE = "Talvo::Gravlin";
    constexpr const char* ENGINE_TABLES_LOG_CLASS = "GVDataEngine";
    constexpr const char* ENGINE_TABLES_TEMP_SCHEMA = "#temp";

    std::string LowerNameUtf8(const talvo_wstring& in_name)
    {
        talvo_wstring lower(in_name);
        if (lower.IsNull())
        {
            return std::string();
        }
        lower.ToLower();
        return lower.GetAsAnsiString(ENC_UTF8);
    }

    // Errors that mean the table is not there (any more): the engine reports its own
    // table-not-found error instead. The server refuses a statement over a missing table
    // (in_isReadByStatement) with a syntax or semantic error, or from Spark 3.4 with its own error
    // naming the missing table, while the GetColumns request answers
    // it with no rows: an error of that request is the server's own, and reaches the application.
    bool IsMissingTableError(const ErrorException& in_error, bool in_isReadByStatement)
    {
        const talvo_wstring& key = in_error.GetMessageKeyOrText();
        return (in_isReadByStatement && IsMissingTableStatementError(in_error)) ||
            key.IsEqual(talvo_wstring(L"FenroTableNoLongerExistError"), false);
    }
}

std::string FenroDataEngine::ServerSchemaName(const talvo_wstring& in_schema) const
{
    const std::string schema = LowerNameUtf8(in_schema);
    return schema.empty() ? m_currentDatabase : schema;
}

SharedPtr<SQLEngine::DSIExtResultSet> FenroDataEngine::OpenTable(const talvo_wstring& in_catalog,
                                                                 const talvo_wstring& in_schema,
                                                                 const talvo_wstring& in_table,
                                                                 SQLEngine::DSIExtTableOpenType in_openType)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, ENGINE_TABLES_LOG_NAMESPACE, ENGINE_TABLES_LOG_CLASS, "OpenTable");
    const talvo_wstring synthetic(FENRO_CATALOG);
    const bool isSynthetic = !in_catalog.IsNull() && in_catalog.IsEqual(synthetic, false);
    const bool hasCatalogs = m_settings.m_isServerSupportsCatalogs;
    if (!hasCatalogs && !isSynthetic)
    {
        return SharedPtr<SQLEngine::DSIExtResultSet>();
    }
    std::string catalog = in_catalog.IsNull() ? std::string() : in_catalog.GetAsAnsiString(ENC_UTF8);
    const std::string schema = ServerSchemaName(in_schema);
    const std::string table = LowerNameUtf8(in_table);

    bool isSysEnvCandidate = true;
    if (hasCatalogs)
    {
        if (!m_prepareCalled)
        {
            // A catalog source of SQLColumns opens the tables it lists.
            if (m_metadataRequested && isSynthetic)
            {
                catalog = FENRO_CATALOG;
            }
            isSysEnvCandidate = isSynthetic;
        }
        else if (isSynthetic)
        {
            const bool isSysEnvName = IsEqualCI(schema, SYS_ENV_SCHEMA) && IsEqualCI(table, SYS_ENV_TABLE);
            if (!m_settings.m_isConvertSyntheticCatalogToCurrentCatalogForQuery || isSysEnvName)
            {
                catalog = FENRO_CATALOG;
            }
            else
            {
                catalog = LowerNameUtf8(FenroFromUtf8(m_currentCatalog));
            }
        }
        else
        {
            catalog = LowerNameUtf8(in_catalog);
            isSysEnvCandidate = false;
        }
    }

    SharedPtr<SQLEngine::DSIExtResultSet> opened;
    if (isSysEnvCandidate && IsEqualCI(schema, SYS_ENV_SCHEMA) && !in_table.IsNull() &&
        in_table.IsEqual(talvo_wstring(SYS_ENV_TABLE), false))
    {
        return SharedPtr<SQLEngine::DSIExtResultSet>(new FenroSysEnvTable(
            m_statement, m_settings, m_metadataCache.Get(), catalog, m_currentCatalog, schema, table));
    }
    TALVO_LOG_TRACE(m_log, ENGINE_TABLES_LOG_NAMESPACE, ENGINE_TABLES_LOG_CLASS, "OpenTable", "IsTempTable");
    AutoPtr<FenroTable> serverTable;
    const bool isDriverTempTable =
        m_settings.m_enableTempTable && FenroTemporaryTableManager::IsOdbcTempTableName(table);
    if (isDriverTempTable)
    {
        FenroTemporaryTableManager& manager = GetTemporaryTableManager();
        if (!manager.HasTempTable(schema, table))
        {
            return SharedPtr<SQLEngine::DSIExtResultSet>();
        }
        serverTable.Attach(new FenroTemporaryTable(m_statement, m_settings, *m_metadataCache, manager, catalog,
                                                   m_currentCatalog, schema, table, in_openType));
    }
    else
    {
        serverTable.Attach(new FenroTable(m_statement, m_settings, m_metadataCache.Get(), catalog, m_currentCatalog,
                                          schema, table, true));
    }
    // Named without a schema, a temporary view of the session comes before the current database's
    // table, as the server resolves the name; it is then written without a schema.
    const bool isUnqualified = (in_schema.IsNull() || (0 == in_schema.GetLength())) && !isDriverTempTable;
    std::string columnsCatalog;
    if (isUnqualified)
    {
        FenroUtils::RectifyCatalogName(FenroFromUtf8(catalog), m_currentCatalog, columnsCatalog, m_settings, *m_log);
    }
    if (m_isExecutionCheck)
    {
        serverTable->ForgetCachedTable();
        if (isUnqualified)
        {
            m_metadataCache->ForgetTable(columnsCatalog, ENGINE_TABLES_TEMP_SCHEMA, table);
        }
    }
    try
    {
        if (isUnqualified)
        {
            // Asked while the statement is prepared, as the table's columns are: within its query
            // time-out.
            m_statement.GetClient().SetStatementLimits(ReadStatementLimits(m_statement));
        }
        if (isUnqualified && m_metadataCache->IsTemporaryView(columnsCatalog, schema, table))
        {
            serverTable.Attach(new FenroTable(m_statement, m_settings, m_metadataCache.Get(), catalog,
                                              m_currentCatalog, ENGINE_TABLES_TEMP_SCHEMA, table, true));
        }
        serverTable->GetSelectColumns();
    }
    catch (const ErrorException& e)
    {
        if (!IsMissingTableError(e, m_statement.GetClient().IsTableSchemaReadByStatement(schema)))
        {
            throw;
        }
        return SharedPtr<SQLEngine::DSIExtResultSet>();
    }
    return SharedPtr<SQLEngine::DSIExtResultSet>(serverTable.Detach());
}

SharedPtr<SQLEngine::DSIExtProcedure> FenroDataEngine::OpenProcedure(const talvo_wstring& in_catalog,
                                                                     const talvo_wstring& in_schema,
                                                                     const talvo_wstring& in_procedure)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, ENGINE_TABLES_LOG_NAMESPACE, ENGINE_TABLES_LOG_CLASS, "OpenProcedure");
    const bool isCurrentCatalog = !in_catalog.IsNull() && in_catalog.IsEqual(FenroFromUtf8(m_currentCatalog), false);
    const bool hasNoSchema = in_schema.IsNull() || (0 == in_schema.GetLength());
    if (isCurrentCatalog && hasNoSchema && !in_procedure.IsNull() &&
        m_metadataCache->HasProcedure(in_procedure.GetAsAnsiString(ENC_UTF8)))
    {
        return SharedPtr<SQLEngine::DSIExtProcedure>(new FenroEmptyProcedure(in_catalog, in_schema, in_procedure));
    }
    return SharedPtr<SQLEngine::DSIExtProcedure>();
}

AutoPtr<SQLEngine::DSIExtCustomBehaviorProvider> FenroDataEngine::CreateCustomBehaviorProvider()
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, ENGINE_TABLES_LOG_NAMESPACE, ENGINE_TABLES_LOG_CLASS,
                                "CreateCustomBehaviorProvider");
    return AutoPtr<SQLEngine::DSIExtCustomBehaviorProvider>(new FenroCustomBehaviorProvider());
}

bool FenroDataEngine::DoesTableExist(const talvo_wstring& in_catalog, const talvo_wstring& in_schema,
                                     const talvo_wstring& in_table)
{
    // The statement's cache keeps what it learnt, a missing table included: an execution asks
    // again, for the table may have been made or dropped since the prepare (by an earlier
    // execution or another connection).
    const FlagWhile checking(m_isExecutionCheck, !m_isEnginePreparing);
    return SQLEngine::DSIExtSqlDataEngine::DoesTableExist(in_catalog, in_schema, in_table);
}

void FenroDataEngine::CreateTable(SharedPtr<SQLEngine::TableSpecification> in_specification)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, ENGINE_TABLES_LOG_NAMESPACE, ENGINE_TABLES_LOG_CLASS, "CreateTable");
    TALVO_ASSERT(!in_specification.IsNull() && (nullptr != in_specification->GetColumns()));
    const std::string schema = ServerSchemaName(in_specification->GetSchema());
    const std::string table = LowerNameUtf8(in_specification->GetName());
    if (m_settings.m_enableTempTable && FenroTemporaryTableManager::IsOdbcTempTableName(table))
    {
        // "#temp." reads as the temporary schema everywhere, so such a table could never be named.
        if ("#temp" == table)
        {
            talvo_wstring parameter(L"SQL String is: ");
            parameter += m_sqlStatement;
            TALVO_THROW(ErrorException(DIAG_INVALID_SCHEMA_NAME, FENRO_ERROR,
                                       talvo_wstring(L"InvalidSparkTempTableOperation"),
                                       std::vector<talvo_wstring>{ parameter }));
        }
        GetTemporaryTableManager().CreateTable(schema, table, *in_specification->GetColumns(), *m_metadataCache,
                                               m_statement.GetClient());
        ForgetTableOfConnection(in_specification->GetCatalog(), schema, table);
        return;
    }
    FenroTable::CreateTable(in_specification->GetCatalog(), m_currentCatalog, schema, table,
                            *in_specification->GetColumns(), m_settings, m_statement.GetClient(), *m_metadataCache,
                            *m_log, false, nullptr);
}

void FenroDataEngine::DropTable(const talvo_wstring& in_catalog, const talvo_wstring& in_schema,
                                const talvo_wstring& in_table, SQLEngine::DSIExtTableDropOption /*in_option*/)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, ENGINE_TABLES_LOG_NAMESPACE, ENGINE_TABLES_LOG_CLASS, "DropTable");
    const std::string schema = ServerSchemaName(in_schema);
    const std::string table = LowerNameUtf8(in_table);
    if (m_settings.m_enableTempTable && FenroTemporaryTableManager::IsOdbcTempTableName(table))
    {
        GetTemporaryTableManager().DropTable(schema, table, m_statement.GetClient());
    }
    else
    {
        FenroTable::DropTable(in_catalog, m_currentCatalog, schema, table, m_statement.GetClient(), m_settings,
                              *m_log);
    }
    ForgetTableOfConnection(in_catalog, schema, table);
}

void FenroDataEngine::ForgetTableOfConnection(const talvo_wstring& in_catalog, const std::string& in_schema,
                                              const std::string& in_table)
{
    // The connection's statements must not find the columns of a table dropped or made again
    // under its name: the statement that opens it asks the server.
    std::string catalog;
    FenroUtils::RectifyCatalogName(in_catalog, m_currentCatalog, catalog, m_settings, *m_log);
    m_metadataCache->ForgetTable(catalog, in_schema, in_table);
}

FenroTemporaryTableManager& FenroDataEngine::GetTemporaryTableManager()
{
    // The connection's manager is the one the engine services made.
    return dynamic_cast<FenroTemporaryTableManager&>(m_statement.GetTemporaryTableManager());
}
}
}
