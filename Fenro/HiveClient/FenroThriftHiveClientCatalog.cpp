// The HiveServer1 client's catalog: the metastore's databases, tables and columns, or from Hive
// 0.9 within 0.x the statements that list them; functions from SHOW FUNCTIONS.

#include "Fenro/HiveClient/FenroThriftHiveClient.h"

#include "DSI/Client/DSIResultSetColumn.h"
#include "DSI/Client/DSIResultSetColumns.h"
#include "Fenro/HiveClient/FenroSysEnvTable.h"
#include "Fenro/HiveClient/FenroThriftHiveClientHelpers.h"
#include "Fenro/SQLizer/FenroHiveResultSetUtilities.h"
#include "Fenro/Utils/FenroSettings.h"
#include "Fenro/Utils/FenroUtils.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/StringUtilities.h"

#include <thrift/transport/TTransportException.h>

#include <algorithm>

using namespace Talvo::Support;
using apache::thrift::transport::TTransportException;
namespace hive = Apache::Hadoop::Hive;

namespace Talvo
{
namespace Fenro
{
using namespace HS1Helpers;

namespace
{
    const char* const FENRO_HQL_SHOW_FUNCTIONS = "SHOW FUNCTIONS";
    // The schema the metadata cache asks for a session's temporary tables, taking the default
    // database's tables from the same answer; HiveServer1 has no temporary tables.
    const char* const TEMP_SCHEMA = "#temp";

    // Database and table names reach the statements as text, so each part goes through here
    // separately. Quoting a joined "db.t" would make it one identifier, whereas
    // GetTableSchemaWithQuery needs `db`.`t`. Back quotes inside the name are escaped, so they do
    // not end the identifier early.
    std::string BackQuoted(const std::string& in_name)
    {
        std::string quoted;
        FenroUtils::EscapeBackQuotesAndSurroundWithBackQuotes(in_name, quoted);
        return quoted;
    }
}

bool FenroThriftHiveClient::IsCatalogByStatement() const
{
    // Both halves matter: 0.8 uses the metastore, 0.9 and 0.14 use statements, and 1.2 uses the
    // metastore again because its major version is not 0.
    return (0 == m_settings->m_hiveMajorVersion) && (m_settings->m_hiveMinorVersion >= 9);
}

// in_call may run twice, so it must reset whatever it fills before it asks the server. It is
// called as an lvalue and not forwarded, which keeps it usable for the second attempt. Only a
// transport failure leads to that attempt; errors the server itself reports go straight to the
// caller's catch block.
template <typename Call>
void FenroThriftHiveClient::CallMetastore(const char* in_function, Call&& in_call)
{
    try
    {
        in_call(*GetBackendCxn());
    }
    catch (TTransportException& e)
    {
        TALVO_LOG_INFO(m_log, LOG_NAMESPACE, LOG_CLASS, in_function, "TTransportException: %s", e.what());
        ReconnectInternal(e);
        // The connection is fetched anew, because the one used above is the one that failed. A
        // second failure is not caught here and reaches the calling method, which turns it into a
        // driver error.
        in_call(*GetBackendCxn());
    }
}

void FenroThriftHiveClient::GetCatalogs(std::vector<std::string>& out_catalogs)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "GetCatalogs");
    // Answered from a constant without contacting the server; the list holds exactly one entry.
    out_catalogs.clear();
    out_catalogs.push_back(FENRO_CATALOG);
}

void FenroThriftHiveClient::GetSchemaNames(const std::string&, const std::string&, std::vector<std::string>& out_schemas)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "GetSchemaNames");
    out_schemas.clear();
    try
    {
        if (IsCatalogByStatement())
        {
            GetSchemasWithQuery(out_schemas);
            return;
        }
        CallMetastore("GetSchemaNames", [&](hive::ThriftHiveIf& in_cxn) {
            // Fresh on each attempt: names read before a lost link are not reported twice.
            out_schemas.clear();
            in_cxn.get_all_databases(out_schemas);
        });
    }
    catch (...)
    {
        // This key is used only for exceptions that are neither driver nor Thrift errors. A lost
        // link still surfaces as a connection failure and a server error keeps its own message, so
        // callers cannot rely on seeing this key for every failure.
        RethrowAsHS1Error(L"FenroGetSchemaNamesError", {});
    }
}

void FenroThriftHiveClient::GetSchemasWithQuery(std::vector<std::string>& out_schemas)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "GetSchemasWithQuery");
    ExecuteQueryAndFetchAllRows("SHOW DATABASES", out_schemas);
}

// Only out_tables is filled; the lists for local temporary tables and global temporary views are
// left as the caller passed them.
void FenroThriftHiveClient::GetTables(std::vector<FenroTableDescription>& out_tables,
                                      std::vector<FenroTableDescription>&, std::vector<FenroTableDescription>&,
                                      const std::string&, const std::string&, const std::string& in_schema)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "GetTables");
    out_tables.clear();
    // The comparison ignores case, so "#temp" and "#TEMP" both list the default database, while
    // "sales" is passed on as it is.
    const std::string database = IsEqualCI(in_schema, std::string(TEMP_SCHEMA)) ? FENRO_DEFAULT_DATABASE : in_schema;
    try
    {
        std::vector<std::string> names;
        if (IsCatalogByStatement())
        {
            GetTablesWithQuery(database, names);
        }
        else
        {
            CallMetastore("GetTableNames", [&](hive::ThriftHiveIf& in_cxn) {
                names.clear();
                in_cxn.get_all_tables(names, database);
            });
        }
        out_tables.reserve(names.size());
        for (const std::string& name : names)
        {
            // Both sources yield bare names, so the remark and the type are fixed values and not
            // something the server reported.
            out_tables.push_back(FenroTableDescription{ name, NO_REMARK_AVAILABLE, "TABLE" });
        }
    }
    catch (...)
    {
        // The error names the schema the caller asked for, not the database it was mapped to.
        RethrowAsHS1Error(L"FenroGetTableNamesError", { Wide(in_schema) });
    }
}

void FenroThriftHiveClient::GetTablesWithQuery(const std::string& in_schema, std::vector<std::string>& out_tables)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "GetTablesWithQuery");
    ExecuteQueryAndFetchAllRows("SHOW TABLES FROM " + BackQuoted(in_schema), out_tables);
}

bool FenroThriftHiveClient::GetTables(const talvo_wstring&, const talvo_wstring&, const talvo_wstring&,
                                      FenroCatalogMetadataCache&)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "GetTables");
    return false;
}

bool FenroThriftHiveClient::GetColumns(DSI::DSIResultSetColumns&, const talvo_wstring&, const talvo_wstring&,
                                       const talvo_wstring&, const talvo_wstring&, FenroColumnRemarksTable*)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "GetColumns");
    return false;
}

// Columns are appended to out_columns, which is not cleared here. The metastore and
// system-environment paths gather field names and types first and share the loop at the end; the
// statement path adds finished columns itself and returns early.
void FenroThriftHiveClient::GetTableSchema(DSI::DSIResultSetColumns& out_columns, const talvo_wstring& in_catalog,
                                           const std::string&, const talvo_wstring& in_schema,
                                           const talvo_wstring& in_table, FenroColumnRemarksTable*)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "GetTableSchema");
    const std::string catalog = in_catalog.GetAsAnsiString(ENC_UTF8);
    const std::string schema = in_schema.GetAsAnsiString(ENC_UTF8);
    const std::string table = in_table.GetAsAnsiString(ENC_UTF8);
    try
    {
        std::vector<hive::FieldSchema> fields;
        // Tested before any server path: this table's two text columns are described locally, so
        // no connection is needed for it.
        if (IsEqualCI(schema, std::string(SYS_ENV_SCHEMA)) && IsEqualCI(table, std::string(SYS_ENV_TABLE)))
        {
            fields.resize(2);
            fields[0].name = SYS_ENV_KEY_COLUMN_NAME;
            fields[1].name = SYS_ENV_VALUE_COLUMN_NAME;
            fields[0].type = fields[1].type = "STRING";
        }
        else if (IsCatalogByStatement())
        {
            GetTableSchemaWithQuery(out_columns, schema, table);
            return;
        }
        else
        {
            CallMetastore("GetTableSchema", [&](hive::ThriftHiveIf& in_cxn) {
                fields.clear();
                in_cxn.get_schema(fields, schema, table);
            });
        }
        FenroColumnNames names;
        names.m_catalog = catalog;
        names.m_schema = schema;
        names.m_table = table;
        for (const hive::FieldSchema& field : fields)
        {
            names.m_name = field.name;
            // Detach gives up the AutoPtr's ownership, so the column now in the set is not deleted
            // when the temporary goes away.
            out_columns.AddColumn(FenroHiveResultSetUtilities::CreateSelectColumn(names, field.type, m_log, *m_settings)
                                      .Detach());
        }
    }
    catch (...)
    {
        RethrowAsHS1Error(L"FenroGetTableSchemaError", { in_schema, in_table });
    }
}

void FenroThriftHiveClient::GetTableSchemaWithQuery(DSI::DSIResultSetColumns& out_columns, const std::string& in_schema,
                                                    const std::string& in_table)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "GetTableSchemaWithQuery");
    // The statement is run for its result schema alone; its rows are not fetched here. The context
    // owns that schema, so it has to outlive the loop that moves the columns out.
    AutoPtr<FenroQueryExecutionContext> context(CreateQueryExecutionContext(
        "SELECT * FROM " + BackQuoted(in_schema) + "." + BackQuoted(in_table), WILL_NOT_CANCEL, false, nullptr, nullptr));
    Execute(*context);
    DSI::DSIResultSetColumns* columns = context->m_resultSetSchema->m_ownedColumns.Get();
    // Without owned columns nothing is appended and no error is raised, so the caller sees an
    // unchanged set.
    if (nullptr == columns)
    {
        return;
    }
    // The count is taken once, because each removal shrinks the source. Re-reading it with three
    // columns would end the loop after two.
    const talvo_uint16 count = columns->GetColumnCount();
    for (talvo_uint16 i = 0; i < count; ++i)
    {
        // Removing index 0 each time keeps the order: a, b, c leave as a, then b, then c. Using i
        // would skip columns as the rest move down. The AutoPtr carries ownership from one set to
        // the other.
        out_columns.AddColumn(AutoPtr<DSI::IColumn>(columns->RemoveColumn(0)));
    }
}

FenroQueryExecutionContext* FenroThriftHiveClient::GetPrimaryKeys(const std::vector<Variant>&, DSI::IColumns&)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "GetPrimaryKeys");
    TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, FENRO_ERROR, talvo_wstring(L"PkFkNotSupportedByHS1")));
}

FenroQueryExecutionContext* FenroThriftHiveClient::GetForeignKeys(const std::vector<Variant>&, DSI::IColumns&)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "GetForeignKeys");
    TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, FENRO_ERROR, talvo_wstring(L"PkFkNotSupportedByHS1")));
}

std::string FenroThriftHiveClient::GetServerSideProperty(const std::string&)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "GetServerSideProperty");
    TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, FENRO_ERROR, talvo_wstring(L"FenroIllegalOperation")));
}

const std::vector<std::string>* FenroThriftHiveClient::GetFunctions()
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "GetFunctions");
    // Once a listing has succeeded, later calls return the same list without asking the server.
    // The pointer refers to a member, so it is valid only as long as this client.
    if (m_hasFunctionNames)
    {
        return &m_functionNames;
    }
    try
    {
        // Read aside first: a listing that fails half-way must not leave a partial list behind.
        std::vector<std::string> names;
        ExecuteQueryAndFetchAllRows(FENRO_HQL_SHOW_FUNCTIONS, names);
        std::sort(names.begin(), names.end());
        m_functionNames.swap(names);
        // Set only after the swap, so a failed listing leaves the flag false and the next call
        // tries again.
        m_hasFunctionNames = true;
        return &m_functionNames;
    }
    catch (...)
    {
        RethrowAsHS1Error(L"FenroGetFunctionNamesError", {});
    }
}

void FenroThriftHiveClient::ExecuteQueryAndFetchAllRows(const std::string& in_query, std::vector<std::string>& out_rows)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "ExecuteQueryAndFetchAllRows");
    // An internal statement: not a user query, with no statement limits and no fallback query. The
    // context must stay alive until the rows are read, because its destructor releases the
    // server's state of the statement.
    AutoPtr<FenroQueryExecutionContext> context(
        CreateQueryExecutionContext(in_query, WILL_NOT_CANCEL, false, nullptr, nullptr));
    ExecuteWithConnRetry(*context);
    // The connection is asked for again after the execution, since a reconnect during it may have
    // replaced the earlier one. fetchAll takes no statement handle: it reads the rows of what was
    // last executed on that connection, so nothing else may be executed in between. A failure here
    // is not retried and goes to the caller.
    GetBackendCxn()->fetchAll(out_rows);
}
}
}
