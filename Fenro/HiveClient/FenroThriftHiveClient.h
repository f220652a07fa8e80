#pragma once
// The HiveServer1 client of one statement or internal task: a statement per execute on a pooled
// HiveServer1 connection, its rows as text split into cells, one reconnect and re-execution for
// statements that cannot change data, and the catalog from the metastore or from statements.

#include "Fenro/Core/IFenroHiveClient.h"
#include "Fenro/HiveClient/FenroPooledHiveCxnWrapper.h"
#include "Fenro/HiveClient/FenroQueryExecutionContext.h"
#include "Fenro/HiveClient/IFenroCatalogClient.h"
#include "Fenro/HiveClient/IFenroResultSetClient.h"
#include "Protocol/ThriftHive.h"
#include "Support/PlatformAbstraction/AutoPtr.h"

#include <atomic>
#include <string>
#include <vector>

namespace Talvo
{
namespace DSI
{
    class DSIResultSetColumns;
    class IColumns;
}

namespace Support
{
    class ILogger;
    class IWarningListener;
    class Variant;
}

namespace Fenro
{
    class FenroHiveCxnPool;
    class FenroRowSetBuffer;
    class FenroSettings;

    /// The state of one HiveServer1 statement.
    class FenroHS1AutoQueryExecutionContext : public FenroQueryExecutionContext
    {
    public:
        FenroHS1AutoQueryExecutionContext(Support::AutoPtr<FenroPooledHS1Cxn>& in_backendCxn, FenroSettings& in_settings,
                                          const std::string& in_statement, const std::atomic<bool>& in_cancelFlag,
                                          const FenroStatementLimits* in_statementLimits, bool in_isUserQuery,
                                          const std::string* in_fallbackQuery);

        /// Releases the server's state of an executed statement (from Hive 0.8, unless switched
        /// off); failures are swallowed.
        ~FenroHS1AutoQueryExecutionContext() override;

        const std::string& GetStatement() const override { return m_statementText; }

        std::string m_statementText;
        /// The result schema from getSchema; null until fetched.
        Support::AutoPtr<Apache::Hadoop::Hive::Schema> m_hiveSchema;
        /// The client's connection: a reconnect made through the client is seen here.
        Support::AutoPtr<FenroPooledHS1Cxn>* m_backendCxn;
        FenroSettings* m_settings;
    };

    class FenroThriftHiveClient : public IFenroHiveClient, public IFenroResultSetClient, public IFenroCatalogClient
    {
    public:
        FenroThriftHiveClient(Support::ILogger& in_log, FenroSettings& in_settings,
                              Support::IWarningListener& in_warningListener,
                              Support::IWarningListener* in_secondWarningListener, FenroHiveCxnPool& in_pool);

        /// Returns the connection to the pool.
        ~FenroThriftHiveClient() override;

        /// Always "AsyncCancelQueryNotSupportedByHS1": HiveServer1 has no cancel.
        void AsyncCancelQuery(FenroQueryExecutionContext& io_context) override;

        /// Takes the connection; a HiveServer1 connection is no HiveServer2 one, so null.
        FenroTCLIServiceIf* Connect() override;

        FenroQueryExecutionContext* CreateQueryExecutionContext(const std::string& in_statementText,
                                                                const std::atomic<bool>& in_cancelFlag,
                                                                bool in_isUserQuery,
                                                                const FenroStatementLimits* in_statement,
                                                                const std::string* in_fallbackQuery) override;
        void Execute(FenroQueryExecutionContext& io_context) override;
        void Execute(const std::string& in_statement) override;
        std::string GetServerName() override { return std::string(); }
        std::string GetServerVersion() override { return std::string(); }
        void TestConnection() override;
        void Reconnect(apache::thrift::transport::TTransportException& in_cause, bool in_forceServiceDiscovery) override;

        void GetCatalogs(std::vector<std::string>& out_catalogs) override;
        void GetSchemaNames(const std::string& in_catalog, const std::string& in_currentCatalog,
                            std::vector<std::string>& out_schemas) override;
        void GetTables(std::vector<FenroTableDescription>& out_tables,
                       std::vector<FenroTableDescription>& out_localTempTables,
                       std::vector<FenroTableDescription>& out_globalTempViews, const std::string& in_catalog,
                       const std::string& in_currentCatalog, const std::string& in_schema) override;
        /// False, having done nothing: tables are listed one schema at a time.
        bool GetTables(const Support::talvo_wstring& in_catalog, const Support::talvo_wstring& in_schema,
                       const Support::talvo_wstring& in_table, FenroCatalogMetadataCache& io_cache) override;
        /// False, having done nothing: columns come from GetTableSchema.
        bool GetColumns(DSI::DSIResultSetColumns& out_columns, const Support::talvo_wstring& in_catalog,
                        const Support::talvo_wstring& in_schema, const Support::talvo_wstring& in_table,
                        const Support::talvo_wstring& in_column, FenroColumnRemarksTable* io_remarks) override;
        void GetTableSchema(DSI::DSIResultSetColumns& out_columns, const Support::talvo_wstring& in_catalog,
                            const std::string& in_currentCatalog, const Support::talvo_wstring& in_schema,
                            const Support::talvo_wstring& in_table, FenroColumnRemarksTable* io_remarks) override;
        /// Always "PkFkNotSupportedByHS1".
        FenroQueryExecutionContext* GetPrimaryKeys(const std::vector<Support::Variant>& in_restrictions,
                                                   DSI::IColumns& in_columns) override;
        FenroQueryExecutionContext* GetForeignKeys(const std::vector<Support::Variant>& in_restrictions,
                                                   DSI::IColumns& in_columns) override;
        const std::vector<std::string>* GetFunctions() override;
        /// Always "FenroIllegalOperation".
        std::string GetServerSideProperty(const std::string& in_key) override;
        void AddSysEnvTableRowTorBuffer(const std::string& in_key, const std::string& in_value,
                                        FenroRowSetBuffer& io_buffer) override;
        void PrepareSysEnvResultBufferForDataRetrieval(FenroRowSetBuffer& io_buffer,
                                                       FenroQueryExecutionContext& io_context) override;

        // Results.
        DSI::IColumns* GetResultSetSchema(FenroQueryExecutionContext& io_context) override;
        FenroResultSetCurrentRowContext& GetCurrentRowContext(FenroQueryExecutionContext& io_context) override;
        const std::vector<IFenroDataRetriever*>& GetDataRetrievers(FenroQueryExecutionContext& io_context) override;
        bool IsRowParsingRequired() const override { return true; }
        bool IsNullCellInfosRequired() const override { return false; }
        /// Splits the current row into its cells: at every TAB, or at the first "=" of a
        /// system-environment row; missing cells are the text NULL.
        void ParseCurrentRow(FenroQueryExecutionContext& io_context) override;

        /// The next block of rows; every failure is recorded in the buffer.
        void FetchNext(FenroRowSetBuffer& io_buffer, FenroQueryExecutionContext* io_context) override;
        void ThrowOnFetchFailure(FenroRowSetBuffer& in_buffer, FenroQueryExecutionContext* io_context) override;
        void ThrowOnFetchFailure(FenroQueryExecutionContext& io_context) override;
        /// Raises the failure the buffer records: generic, then server, then connection error.
        // in_statementToLog: FenroTCLIServiceUtils::ThrowOnNotSuccess's.
        void ThrowOnFetchFailure(FenroRowSetBuffer& in_buffer, const std::string* in_statementToLog = nullptr);

        /// Prepare-time columns from the statement's zero-row form (from Hive 0.14).
        bool GetResultSetSchemaWithLimitZeroQuery(FenroQueryExecutionContext& io_context);

        /// The held connection, borrowed from the pool when there is none.
        Apache::Hadoop::Hive::ThriftHiveIf* GetBackendCxn();

        /// One execution with one reconnect; a statement the server may have run is sent again
        /// only when it cannot change data.
        void ExecuteWithConnRetry(FenroQueryExecutionContext& io_context);
        void ExecuteWithFallback(FenroHS1AutoQueryExecutionContext& io_context);
        void GetResultSetSchemaInternal(FenroHS1AutoQueryExecutionContext& io_context);
        void GetHiveResultSetSchema(FenroHS1AutoQueryExecutionContext& io_context);
        void CreateSelectColumns(FenroHS1AutoQueryExecutionContext& io_context);
        void ReconnectInternal(apache::thrift::transport::TTransportException& in_cause);

        // Catalog statements (Hive 0.9 to 0.x).
        void GetSchemasWithQuery(std::vector<std::string>& out_schemas);
        void GetTablesWithQuery(const std::string& in_schema, std::vector<std::string>& out_tables);
        void GetTableSchemaWithQuery(DSI::DSIResultSetColumns& out_columns, const std::string& in_schema,
                                     const std::string& in_table);
        void ExecuteQueryAndFetchAllRows(const std::string& in_query, std::vector<std::string>& out_rows);

    protected:
        /// Does nothing: HiveServer1 rows need no preparation.
        virtual void PrepareTResultForDataRetrieval(FenroResultSetCurrentRowContext& io_rowContext,
                                                    std::vector<IFenroDataRetriever*>& io_retrievers);

    private:
        /// The column count, types and cells of the current-row state, once.
        void PrepareCurrentRowContext(FenroQueryExecutionContext& io_context);
        void CreateDataRetrievers(FenroQueryExecutionContext& io_context);
        /// Whether a metastore call or a statement answers the catalog: statements from Hive 0.9
        /// within 0.x.
        bool IsCatalogByStatement() const;
        /// One metastore call, retried once after a reconnect when the link fails.
        template <typename Call>
        void CallMetastore(const char* in_function, Call&& in_call);
        /// Whether the held connection failed part-way through an exchange.
        bool IsBackendCxnBroken() const;

        Support::ILogger* m_log;
        FenroSettings* m_settings;
        Support::IWarningListener& m_warningListener;
        Support::IWarningListener* m_secondWarningListener;
        FenroHiveCxnPool& m_cxnPool;
        bool m_hasFunctionNames;
        Support::AutoPtr<FenroPooledHS1Cxn> m_backendCxn;
    };
}
}
