#pragma once
// The backend client through which the driver objects, the data engine and result fetching
// reach the server. One per statement or internal task.

#include "Fenro/Core/FenroTableDescription.h"
#include "Fenro/Utils/FenroUtils.h"

#include <atomic>
#include <string>
#include <vector>

namespace apache
{
namespace thrift
{
namespace transport
{
    class TTransportException;
}
}
}

namespace Talvo
{
namespace DSI
{
    class DSIResultSetColumns;
    class IColumns;
}

namespace Support
{
    class Variant;
}

namespace Fenro
{
    class FenroQueryExecutionContext;
    class FenroRowSetBuffer;
    class FenroTCLIServiceIf;
    struct FenroStatementLimits;

    class IFenroHiveClient
    {
    public:
        virtual ~IFenroHiveClient() {}

        /// Cancels the context's running statement from another thread.
        virtual void AsyncCancelQuery(FenroQueryExecutionContext& io_context) = 0;

        /// The backend connection, borrowed from the pool on first need.
        virtual FenroTCLIServiceIf* Connect() = 0;

        /// A new context owned by the caller. in_statement and in_fallbackQuery may be null.
        virtual FenroQueryExecutionContext* CreateQueryExecutionContext(
            const std::string& in_statementText, const std::atomic<bool>& in_cancelFlag, bool in_isUserQuery,
            const FenroStatementLimits* in_statement, const std::string* in_fallbackQuery) = 0;

        /// Runs the context's statement until it finishes on the server.
        virtual void Execute(FenroQueryExecutionContext& io_context) = 0;

        /// Runs one internal statement and closes it.
        virtual void Execute(const std::string& in_statement) = 0;

        virtual std::string GetServerName() = 0;

        virtual std::string GetServerVersion() = 0;

        /// Opens the server session, and with it the backend connection.
        virtual void TestConnection() = 0;

        /// Replaces the backend connection after in_cause broke it.
        virtual void Reconnect(apache::thrift::transport::TTransportException& in_cause,
                               bool in_forceServiceDiscovery) = 0;

        // Catalog operations.

        /// Appends the catalog names (UTF-8); "SPARK" alone when the server has no catalogs.
        virtual void GetCatalogs(std::vector<std::string>& out_catalogs) = 0;

        /// Appends the schema names of one catalog.
        virtual void GetSchemaNames(const std::string& in_catalog, const std::string& in_currentCatalog,
                                    std::vector<std::string>& out_schemas) = 0;

        /// The tables and views of one schema, sorted into permanent ones, the session's
        /// temporary ones and the global temporary views.
        virtual void GetTables(std::vector<FenroTableDescription>& out_tables,
                               std::vector<FenroTableDescription>& out_localTempTables,
                               std::vector<FenroTableDescription>& out_globalTempViews, const std::string& in_catalog,
                               const std::string& in_currentCatalog, const std::string& in_schema) = 0;

        /// The columns matching the four patterns (NULL: any); false, having done nothing, when
        /// the columns are to be read with DESC instead.
        virtual bool GetColumns(DSI::DSIResultSetColumns& out_columns, const Support::talvo_wstring& in_catalog,
                                const Support::talvo_wstring& in_schema, const Support::talvo_wstring& in_table,
                                const Support::talvo_wstring& in_column, FenroColumnRemarksTable* io_remarks) = 0;

        /// The columns of one named table, in order; remarks go to io_remarks (may be null).
        virtual void GetTableSchema(DSI::DSIResultSetColumns& out_columns, const Support::talvo_wstring& in_catalog,
                                    const std::string& in_currentCatalog, const Support::talvo_wstring& in_schema,
                                    const Support::talvo_wstring& in_table, FenroColumnRemarksTable* io_remarks) = 0;

        /// Whether GetTableSchema reads a table of in_schema (UTF-8) with a statement (DESC),
        /// which the server refuses when the table does not exist; the GetColumns request answers
        /// such a table with no rows, so its errors are the server's own.
        virtual bool IsTableSchemaReadByStatement(const std::string& in_schema) const
        {
            (void)in_schema;
            return false;
        }

        /// An executed context over the primary keys of restrictions 0 to 2 (catalog, schema,
        /// table; a NULL string is absent), owned by the caller, whose result columns are in_columns.
        virtual FenroQueryExecutionContext* GetPrimaryKeys(const std::vector<Support::Variant>& in_restrictions,
                                                           DSI::IColumns& in_columns) = 0;

        /// The same for the foreign keys between the parent table (0 to 2) and the foreign one (3 to 5).
        virtual FenroQueryExecutionContext* GetForeignKeys(const std::vector<Support::Variant>& in_restrictions,
                                                           DSI::IColumns& in_columns) = 0;

        /// The server's function names in ascending byte order, fetched once per client.
        virtual const std::vector<std::string>* GetFunctions() = 0;

        /// The first row's first cell of "SET <key>"; empty when there is no row.
        virtual std::string GetServerSideProperty(const std::string& in_key) = 0;

        /// Appends one row of the system environment table to a locally filled buffer.
        virtual void AddSysEnvTableRowTorBuffer(const std::string& in_key, const std::string& in_value,
                                                FenroRowSetBuffer& io_buffer) = 0;

        /// Makes every row of such a buffer hold two cells for the data retrievers.
        virtual void PrepareSysEnvResultBufferForDataRetrieval(FenroRowSetBuffer& io_buffer,
                                                               FenroQueryExecutionContext& io_context) = 0;

        /// The attributes of the statement the client serves; its query time-out also bounds the
        /// polling of catalog operations. A client without catalog polling ignores them.
        virtual void SetStatementLimits(const FenroStatementLimits& in_limits) { (void)in_limits; }

        /// From any thread: ends the call the statement is in. An exchange under way has its
        /// connection shut down (the next call takes a new one), no further request of the call
        /// goes out but the cancel and close of its operation, and the call ends with
        /// "FenroQueryCancelled" (HY008). Holds until ClearCallAbort.
        virtual void AbortCall() {}

        /// Lets the statement's next call run.
        virtual void ClearCallAbort() {}

    protected:
        /// The function names GetFunctions fetched.
        std::vector<std::string> m_functionNames;
    };
}
}
