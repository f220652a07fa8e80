#pragma once
// The HiveServer2 client of one statement or internal task: execute with polling, direct
// results, time-outs, cancel, one reconnect and one lost-session recovery; server information,
// the connection test and fetch heartbeats.

#include "Fenro/Core/FenroSSPropertyManager.h"
#include "Fenro/Core/IFenroHiveClient.h"
#include "Fenro/HiveClient/FenroCatalogColumnDescCaches.h"
#include "Fenro/HiveClient/FenroDataRetrieverTypes.h"
#include "Fenro/HiveClient/FenroPooledHiveCxnWrapper.h"
#include "Fenro/HiveClient/FenroQueryExecutionContext.h"
#include "Fenro/HiveClient/IFenroCatalogClient.h"
#include "Fenro/HiveClient/IFenroResultSetClient.h"
#include "Protocol/TCLIService.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/CriticalSection.h"

#include <atomic>
#include <functional>
#include <vector>

namespace Talvo
{
namespace DriverSupport
{
    class DSHeartbeatHandler;
    class DSHeartbeatManager;
}

namespace DSI
{
    class DSIResultSetColumns;
    class DSIResultSetColumn;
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
    namespace hs2 = apache::hive::service::cli::thrift;

    class FenroHS2AutoQueryExecutionContext;
    template <typename Resp> class FenroHS2AutoQueryExecutionContextForMetadata;
    struct FenroAutoCloseTOperationHandle;
    class FenroHiveCxnPool;
    class FenroSocketWatch;
    class FenroOperationEnding;
    class FenroResultFileDownloadManager;
    class FenroRowSetBuffer;
    struct FenroColumnNames;
    class FenroSessionManager;
    class FenroSettings;
    class RESTAction;

    class FenroTCLIServiceClient : public IFenroHiveClient,
                                   public IFenroServerSidePropertySource,
                                   public IFenroResultSetClient,
                                   public IFenroCatalogClient
    {
    public:
        /// in_ssPropertyManagers (may be null; not owned) run around every execution.
        FenroTCLIServiceClient(Support::ILogger& in_log, FenroSettings& in_settings,
                               Support::IWarningListener& in_warningListener,
                               Support::IWarningListener* in_secondWarningListener, FenroHiveCxnPool& in_pool,
                               FenroSessionManager& in_sessionManager,
                               const std::vector<FenroSSPropertyManager*>* in_ssPropertyManagers = nullptr);

        /// Returns the backend connection to the pool.
        ~FenroTCLIServiceClient() override;

        void AsyncCancelQuery(FenroQueryExecutionContext& io_context) override;
        void AbortCall() override;
        void ClearCallAbort() override;
        FenroTCLIServiceIf* Connect() override;
        FenroQueryExecutionContext* CreateQueryExecutionContext(const std::string& in_statementText,
                                                                const std::atomic<bool>& in_cancelFlag,
                                                                bool in_isUserQuery,
                                                                const FenroStatementLimits* in_statement,
                                                                const std::string* in_fallbackQuery) override;
        void Execute(FenroQueryExecutionContext& io_context) override;
        void Execute(const std::string& in_statement) override;
        std::string GetServerName() override;
        std::string GetServerVersion() override;
        void TestConnection() override;
        void Reconnect(apache::thrift::transport::TTransportException& in_cause, bool in_forceServiceDiscovery) override;

        /// The held connection, borrowed from the pool when there is none. Inside an
        /// RpcDeadlineScope of this thread its socket is bounded by the deadline, and a deadline
        /// already passed throws "FenroQueryExecTimeoutError" (HYT00); once the call was aborted
        /// it throws "FenroQueryCancelled" (HY008).
        FenroTCLIServiceIf* GetBackendCxn();

        /// Where the client's warnings go: the statement's listener, or the connection's for a
        /// client of no statement.
        Support::IWarningListener* GetWarningTarget()
        {
            return (nullptr != m_secondWarningListener) ? m_secondWarningListener : &m_warningListener;
        }

        /// Bounds every RPC the calling thread sends through the client while it lives: each
        /// waits at most until in_timeoutSeconds from now (0: no bound; the deadline of an
        /// enclosing scope still holds when it comes first).
        class RpcDeadlineScope
        {
        public:
            RpcDeadlineScope(FenroTCLIServiceClient& in_client, talvo_uint64 in_timeoutSeconds);
            ~RpcDeadlineScope();
            RpcDeadlineScope(const RpcDeadlineScope&) = delete;
            RpcDeadlineScope& operator=(const RpcDeadlineScope&) = delete;

            /// The operation the deadline ends wherever it passes, once in_handle names one, with
            /// who else may end it (may be null).
            void BindOperation(hs2::TOperationHandle* in_handle, FenroOperationEnding* in_ending);

        private:
            FenroTCLIServiceClient& m_client;
            const FenroTCLIServiceClient* m_outerClient;
            talvo_int64 m_outerDeadline;
            hs2::TOperationHandle* m_outerOperation;
            FenroOperationEnding* m_outerEnding;
        };

        /// One execution with time-out, reconnect and session recovery.
        void ExecuteWithConnRetry(FenroHS2AutoQueryExecutionContext& io_context);

        /// Whether the executed statement's metadata says isStagingOperation and the statement is
        /// a PUT, GET or REMOVE; asks the server for the metadata when the reply carried no direct
        /// results.
        bool IsStagingOperation(FenroHS2AutoQueryExecutionContext& io_context);

        /// The staging step of Execute: moves the file that the server's one-row reply names, when
        /// it is the operation and the local file that the statement names.
        void PerformStagingOperation(FenroHS2AutoQueryExecutionContext& io_context);

        /// The transfers of a staging statement; in_localFile is resolved and allowed.
        void QuarnVolumeGet(std::string in_url, std::string in_localFile, std::vector<std::string>& in_headers);
        void QuarnVolumePut(std::string in_url, std::string in_localFile, std::vector<std::string>& in_headers);
        void QuarnVolumeRemove(std::string in_url, std::vector<std::string>& in_headers);

        /// The local file with every symbolic link resolved, the last component included, when it
        /// lies inside one of the allowed directories (relative paths against the current
        /// directory); else "FenroQuarnVolumeOPerationLocalFilePathNotAllowed", or
        /// "FenroAllowedPathsCheckingError" when the file system cannot answer.
        static std::string ResolveStagingLocalFile(const std::string& in_localFile,
                                                   const std::vector<std::string>& in_allowedPaths);

        std::string GetServerSideProperty(const std::string& in_key) override;

        void GetCatalogs(std::vector<std::string>& out_catalogs) override;
        void GetSchemaNames(const std::string& in_catalog, const std::string& in_currentCatalog,
                            std::vector<std::string>& out_schemas) override;
        void GetTables(std::vector<FenroTableDescription>& out_tables,
                       std::vector<FenroTableDescription>& out_localTempTables,
                       std::vector<FenroTableDescription>& out_globalTempViews, const std::string& in_catalog,
                       const std::string& in_currentCatalog, const std::string& in_schema) override;
        /// One GetTables request for the patterns, every row stored in io_cache, which is then
        /// marked complete; false, with nothing sent, while tables are listed by queries.
        bool GetTables(const Support::talvo_wstring& in_catalog, const Support::talvo_wstring& in_schema,
                       const Support::talvo_wstring& in_table, FenroCatalogMetadataCache& io_cache) override;
        bool GetColumns(DSI::DSIResultSetColumns& out_columns, const Support::talvo_wstring& in_catalog,
                        const Support::talvo_wstring& in_schema, const Support::talvo_wstring& in_table,
                        const Support::talvo_wstring& in_column, FenroColumnRemarksTable* io_remarks) override;
        void GetTableSchema(DSI::DSIResultSetColumns& out_columns, const Support::talvo_wstring& in_catalog,
                            const std::string& in_currentCatalog, const Support::talvo_wstring& in_schema,
                            const Support::talvo_wstring& in_table, FenroColumnRemarksTable* io_remarks) override;
        /// The temporary schema's tables, and every table while columns are read by queries.
        bool IsTableSchemaReadByStatement(const std::string& in_schema) const override;
        FenroQueryExecutionContext* GetPrimaryKeys(const std::vector<Support::Variant>& in_restrictions,
                                                   DSI::IColumns& in_columns) override;
        FenroQueryExecutionContext* GetForeignKeys(const std::vector<Support::Variant>& in_restrictions,
                                                   DSI::IColumns& in_columns) override;
        const std::vector<std::string>* GetFunctions() override;
        void AddSysEnvTableRowTorBuffer(const std::string& in_key, const std::string& in_value,
                                        FenroRowSetBuffer& io_buffer) override;
        void PrepareSysEnvResultBufferForDataRetrieval(FenroRowSetBuffer& io_buffer,
                                                       FenroQueryExecutionContext& io_context) override;

        /// The attributes of the statement this client serves; its query time-out also bounds
        /// the polling of catalog operations.
        void SetStatementLimits(const FenroStatementLimits& in_limits) override;
        /// The first value of "select version()"; "2.4.4" when the query fails.
        std::string GetServerVersionViaVersionQuery();

        /// The info value as text; empty for a failed status or a transport failure.
        std::string GetInfo(hs2::TGetInfoType::type in_type);

        /// Called by the fetch heartbeat at each interval; false ends the heartbeats.
        bool SendFetchHeartbeat(hs2::TOperationHandle& in_handle);

        /// Stops and destroys a fetch heartbeat (may be null); with EnableTestStopHeartbeat it
        /// then throws "FenroHeartbeatSuccessfullyStopped".
        void StopHeartbeat(DriverSupport::DSHeartbeatHandler* in_handler);

        /// How EndOperationNoThrow reaches the server when the held connection is gone or out of
        /// step.
        enum class EndingRoute
        {
            /// A new connection of the pool, made within the cancel time-out.
            NEW_CXN,
            /// Deferred to the pool (FenroHiveCxnPool::Defer): the caller waits for no server,
            /// which may be frozen.
            LATER
        };

        /// Cancels (with in_isCancel), then closes (with in_isClose), an operation the server may
        /// still run: over the held connection, or as in_route says when the held one is gone or
        /// out of step; a new connection and both exchanges end by the steady-clock time
        /// in_deadlineMs (0: the cancel time-out from now). Failures are only logged. False when
        /// the connection was cut under the exchange before the close was answered.
        static bool EndOperationNoThrow(const hs2::TOperationHandle& in_handle, bool in_isCancel, bool in_isClose,
                                        const Support::AutoPtr<FenroPooledHS2Cxn>& in_held, FenroHiveCxnPool& in_pool,
                                        EndingRoute in_route, const FenroSettings& in_settings,
                                        Support::ILogger& in_log, talvo_int64 in_deadlineMs = 0);

        /// Closes an operation; failures are only logged.
        static void CloseOperationNoThrow(const hs2::TOperationHandle& in_handle, hs2::TCLIServiceIf& in_cxn,
                                          Support::ILogger& in_log);

        /// The lost-session test of a reply status.
        static bool IsInvalidSessionHandleError(const hs2::TStatus& in_status, const FenroSettings& in_settings);

        /// The name of an operation state for messages; the number for a value without a name.
        static std::string GetOperationStateName(talvo_int32 in_state);

        // Result columns (FenroTCLIServiceClientSchema.cpp).

        /// The result columns, after execution or before it (prepare time); owned by the context.
        DSI::IColumns* GetResultSetSchema(FenroQueryExecutionContext& io_context) override;

        /// The read position of a user query's result, made from its columns on first need.
        FenroResultSetCurrentRowContext& GetCurrentRowContext(FenroQueryExecutionContext& io_context) override;

        /// The retrievers of a user query's result, made once from its columns.
        const std::vector<IFenroDataRetriever*>& GetDataRetrievers(FenroQueryExecutionContext& io_context) override;

        /// Builds the context's columns from the server's schema, once per execution.
        void GetResultSetSchemaInternal(FenroHS2AutoQueryExecutionContext& io_context);

        /// The context's metadata reply, asked for once; null for a system-table context.
        hs2::TGetResultSetMetadataResp* GetHiveResultSetSchema(FenroHS2AutoQueryExecutionContext& io_context);

        /// Takes the metadata from the direct results (may be null) or sends GetResultSetMetadata;
        /// true for a successful status.
        /// With io_firstRows (may be null), the first FetchResults goes in the same exchange where
        /// the connection can write calls ahead; its reply is kept there as the direct results'
        /// rows (a reconnect asks for the metadata alone).
        bool GetHiveResultSetSchemaWithProtocolShortCut(hs2::TGetResultSetMetadataReq& in_request,
                                                        hs2::TGetResultSetMetadataResp& out_reply,
                                                        hs2::TSparkDirectResults* io_directResults,
                                                        FenroHS2AutoQueryExecutionContext* io_firstRows = nullptr);

        /// A statement still running when ExecuteStatement was answered, whose direct results were
        /// asked for and came without rows: its first rows may come with its metadata, as they
        /// would have with the direct results had it finished sooner.
        static bool IsFirstRowsWithMetadata(const FenroHS2AutoQueryExecutionContext& in_context);

        /// GetResultSetMetadata with the first FetchResults of io_context in one exchange, the
        /// rows' reply kept as its direct results' rows; false when the connection cannot (nothing
        /// sent).
        bool GetResultSetMetadataWithFirstRows(hs2::TGetResultSetMetadataReq& in_request,
                                               hs2::TGetResultSetMetadataResp& out_reply,
                                               FenroHS2AutoQueryExecutionContext& io_context);

        /// Fills io_cache once from the operation's metadata; a failure leaves it empty.
        std::vector<hs2::TColumnDesc>& RetrieveAndCacheResultSetMetadata(hs2::TOperationHandle& in_handle,
                                                                         std::vector<hs2::TColumnDesc>& io_cache,
                                                                         hs2::TSparkDirectResults* io_directResults);

        /// Prepare-time columns from the statement wrapped in a zero-row query; false when the
        /// probe does not apply or fails.
        bool GetResultSetSchemaWithLimitZeroQuery(FenroQueryExecutionContext& io_context);

        /// Writes the schema at DEBUG.
        void LogHiveResultSetSchema(const hs2::TTableSchema& in_schema);

        /// Makes the context's current-row state from its columns; a second call changes nothing.
        void PrepareExecutionContextAfterExection(FenroQueryExecutionContext& io_context);

        /// One data retriever per column, for column-based or row-based row sets.
        void CreateColumnarDataRetrievers(FenroHS2AutoQueryExecutionContext& io_context);
        void CreateRowBasedDataRetrievers(FenroHS2AutoQueryExecutionContext& io_context);

        /// One column preparer per column of the buffer.
        void CreateColumnarResultColumnPreparers(FenroRowSetBuffer& io_buffer,
                                                 FenroHS2AutoQueryExecutionContext& io_context);

        // Row fetching (FenroTCLIServiceClientFetch.cpp).

        /// Fills the buffer with the next block; failures are recorded in the buffer.
        void FetchNext(FenroRowSetBuffer& io_buffer, FenroQueryExecutionContext* io_context) override;

        /// Raises the failure recorded in the buffer, first stopping the context's heartbeat.
        void ThrowOnFetchFailure(FenroRowSetBuffer& in_buffer, FenroQueryExecutionContext* io_context) override;

        /// Closes the operation of a statement that needed polling (the server keeps it open)
        /// once its last rows came in line, so no CloseOperation waits on the application's
        /// close; result files, a cancel and a failed fetch keep the close at the end.
        void EndAfterLastRows(FenroQueryExecutionContext* io_context) override;
        // in_statementToLog: FenroTCLIServiceUtils::ThrowOnNotSuccess's.
        void ThrowOnFetchFailure(FenroRowSetBuffer& in_buffer, const std::string* in_statementToLog);
        void ThrowOnFetchFailure(FenroQueryExecutionContext& io_context) override;

        /// One fill with reconnect, resume and one re-execution.
        void FetchNRowsWithConnRetry(FenroRowSetBuffer& io_buffer, FenroHS2AutoQueryExecutionContext& io_context);

        /// One fill, through result files when the context has links; io_context may be null.
        void FetchNRowsInternal(FenroRowSetBuffer& io_buffer, hs2::TFetchResultsReq& in_request,
                                bool in_throwOnFailure, FenroHS2AutoQueryExecutionContext* io_context,
                                hs2::TSparkDirectResults* io_directResults, bool in_updateOffset);

        /// One block from the direct results or from FetchResults.
        void FetchFromServer(FenroRowSetBuffer& io_buffer, hs2::TFetchResultsReq& in_request, bool in_throwOnFailure,
                             FenroHS2AutoQueryExecutionContext* io_context, hs2::TSparkDirectResults* io_directResults);

        /// Row count, has-rows and more-rows from the buffer's reply.
        void GetRowSetInformation(FenroRowSetBuffer& io_buffer, FenroHS2AutoQueryExecutionContext* io_context,
                                  hs2::TSparkDirectResults* io_directResults);

        /// The default fetch request of catalog calls; the caller sets the handle.
        void InitializeFetchResultsReq(hs2::TFetchResultsReq& out_request);

        /// Repositions the server's cursor on the block holding m_nextRowOffset; false with the
        /// error in the buffer's status when that is impossible.
        bool ContinueFetchAfterReconnectOrAPIRetry(FenroRowSetBuffer& io_buffer,
                                                   FenroHS2AutoQueryExecutionContext& io_context);

        /// Chooses FETCH_FIRST or FETCH_PRIOR; true (with the error in the buffer's status) when
        /// neither may be used.
        bool SetFetchFirstOrFetchPrior(hs2::TFetchResultsReq& io_request, FenroRowSetBuffer& io_buffer,
                                       bool in_beforeFirstBlock);

        bool IsNullCellInfosRequired() const override { return m_isColumnar; }
        bool IsRowParsingRequired() const override { return false; }

        /// Splits the current "key=value" row of a system-environment-table context into its
        /// columns; does nothing for any other context.
        void ParseCurrentRow(FenroQueryExecutionContext& io_context) override;

    protected:
        /// Fills the buffer from the next downloaded result file: false when filled or no rows
        /// remain, true when the links are used up while the server has more rows.
        bool GetNextDownloadedFile(FenroHS2AutoQueryExecutionContext& io_context, FenroRowSetBuffer& io_buffer);

        /// The driver-wide download manager; tests replace it. Without one, result files raise
        /// "FenroResultDownloadUnavailable".
        virtual FenroResultFileDownloadManager* GetResultFileDownloadManager();

        /// Whole seconds of a monotonic clock; tests replace it.
        virtual talvo_int64 GetCurrentTimeSeconds();

        /// Pauses the calling thread; tests replace it.
        virtual void SleepMilliseconds(talvo_uint32 in_milliseconds);

    public:
        /// The pause after status poll in_pollsBefore + 1 of a running operation: 1, 2, 5, 10,
        /// 20, 50, 100 ms and on by the same steps, never longer than in_interval
        /// (AsyncExecPollInterval); none when in_interval is 0 or less.
        static talvo_uint32 GetPollPause(talvo_uint32 in_pollsBefore, talvo_int32 in_interval);

    protected:

        /// The driver-wide manager that runs fetch heartbeats; tests replace it.
        virtual DriverSupport::DSHeartbeatManager* GetHeartbeatManager();

    private:
        /// One staging request through a REST action with the connection's staging, proxy and
        /// TLS settings, following 307 answers; a failure is logged without the URL's secrets.
        void StagingTransfer(const std::string& in_url, const std::vector<std::string>& in_headers,
                             const std::function<void(RESTAction&)>& in_transfer);

        // Catalog operations (FenroTCLIServiceClientMetadata.cpp and the files beside it).
        typedef std::vector<hs2::TColumnDesc> ColumnDescs;

        template <typename Resp>
        void PollAsyncOpStatus(FenroHS2AutoQueryExecutionContextForMetadata<Resp>& io_context,
                               const std::string& in_name);
        /// Takes a reply's direct results into the context (execute and key replies).
        template <typename Resp>
        void CheckDirectResults(FenroHS2AutoQueryExecutionContext& io_context, Resp& in_reply);
        template <typename Resp>
        void InitializeExecutionContextForPrimaryKeysForeignKeys(
            FenroHS2AutoQueryExecutionContextForMetadata<Resp>& io_context, DSI::IColumns& in_columns,
            const std::string& in_name, bool in_isRunAsync);
        /// Sends a key request with one reconnect and one new session, and prepares its context.
        template <typename Req, typename Resp>
        FenroQueryExecutionContext* GetKeys(Req& io_request, void (hs2::TCLIServiceIf::*in_rpc)(Resp&, const Req&),
                                            const char* in_rpcName, const char* in_callerName,
                                            const char* in_directMessage, DSI::IColumns& in_columns);
        /// Polls until the operation leaves the running states, under the catalog time-out.
        void PollOperation(const hs2::TOperationHandle& in_handle, hs2::TGetOperationStatusResp& io_poll,
                           const FenroHS2AutoQueryExecutionContext* in_context);
        /// Runs one catalog call with one reconnect and one new session; in_inner fills the status.
        void RunCatalogCall(const char* in_rpcName, const wchar_t* in_catchAllKey, const std::string* in_parameter,
                            const std::function<void(hs2::TStatus&)>& in_inner);
        void ThrowIfSyntheticCatalog(const std::string& in_catalog, const std::string& in_operation,
                                     const std::string& in_kind);
        void ThrowIfSyntheticCatalogUsedWithApiCall(const std::string& in_catalog, const std::string& in_apiName);
        void ThrowIfMetadataExpectedFromSyntheticCatalogForMetadataQuery(const std::string& in_catalog,
                                                                         const std::string& in_query);
        void ThrowIfNotCurrentCatalogForMetadataQuery(const std::string& in_catalog,
                                                      const std::string& in_currentCatalog);
        void FetchEntireStringColumn(FenroAutoCloseTOperationHandle& in_handle, unsigned in_index,
                                     unsigned in_maxRows, std::vector<std::string>& out_values,
                                     const ColumnDescs* in_columnDescs, FenroHS2AutoQueryExecutionContext* in_context,
                                     hs2::TSparkDirectResults* in_directResults);
        void FetchEntireStringColumns(FenroAutoCloseTOperationHandle& in_handle,
                                      const std::vector<unsigned>& in_indexes, unsigned in_maxRows,
                                      const std::vector<std::vector<std::string>*>& out_values,
                                      const ColumnDescs* in_columnDescs,
                                      FenroHS2AutoQueryExecutionContext* in_context,
                                      hs2::TSparkDirectResults* in_directResults);
        /// One fill of a catalog result through FetchNRowsInternal (the direct row set first);
        /// true when the buffer holds rows. io_hasMoreRows, true at the start, turns false once
        /// the server has said no more rows follow, and then nothing is asked.
        bool FetchCatalogBlock(FenroRowSetBuffer& io_buffer, hs2::TFetchResultsReq& io_request,
                               FenroHS2AutoQueryExecutionContext* io_context,
                               hs2::TSparkDirectResults* io_directResults, bool& io_hasMoreRows);
        /// Stores the rows of the buffer's current page in the cache (either row-set layout).
        void CacheTablesMetadata(const std::string& in_catalog, FenroRowSetBuffer& in_buffer,
                                 FenroCatalogMetadataCache& io_cache);
        /// A plain context over an internal statement, under the statement's limits.
        FenroHS2AutoQueryExecutionContext* CreateInternalContext(const std::string& in_statement);
        /// Whether requests carry getDirectResults.
        bool IsDirectResultsInUse();
        /// The time-out ExecuteWithConnRetry would apply to a statement of this client.
        talvo_uint64 GetEffectiveQueryTimeout() const;

        void GetCatalogsInternal(hs2::TStatus& io_status, std::vector<std::string>& out_catalogs);
        void GetSchemaNamesWithQuery(const std::string& in_catalog, const std::string& in_currentCatalog,
                                     hs2::TStatus& io_status, std::vector<std::string>& out_schemas);
        void GetSchemaNamesWithAPI(const std::string& in_catalog, hs2::TStatus& io_status,
                                   std::vector<std::string>& out_schemas);
        void GetTablesWithQuery(const std::string& in_catalog, const std::string& in_currentCatalog,
                                const std::string& in_schema, hs2::TStatus& io_status,
                                std::vector<FenroTableDescription>& out_tables,
                                std::vector<FenroTableDescription>& out_localTempTables,
                                std::vector<FenroTableDescription>& out_globalTempViews);
        void GetTablesWithGetTablesAPICall(const std::string& in_catalog, const std::string& in_schema,
                                           hs2::TStatus& io_status, std::vector<FenroTableDescription>& out_tables,
                                           std::vector<FenroTableDescription>& out_localTempTables,
                                           std::vector<FenroTableDescription>& out_globalTempViews);
        void FetchShowTablesOrViewsResults(FenroHS2AutoQueryExecutionContext& io_context, unsigned in_maxRows,
                                           std::vector<std::string>& out_permanent,
                                           std::vector<std::string>& out_localTemp,
                                           std::vector<std::string>& out_globalTemp, bool in_isShowTables);
        void GetTableSchemaWithGetColumnsAPICall(const Support::talvo_wstring& in_catalog,
                                                 const Support::talvo_wstring& in_schema,
                                                 const Support::talvo_wstring& in_table,
                                                 const Support::talvo_wstring& in_column,
                                                 DSI::DSIResultSetColumns& out_columns,
                                                 FenroColumnRemarksTable* io_remarks);
        void GetTableSchemaWithDescQuery(const std::string& in_catalog, const std::string& in_currentCatalog,
                                         const std::string& in_schema, const std::string& in_table,
                                         DSI::DSIResultSetColumns& out_columns, FenroColumnRemarksTable* io_remarks);
        void FetchTableSchemaResult(const std::string& in_catalog, hs2::TGetColumnsResp& in_reply,
                                    DSI::DSIResultSetColumns& out_columns, FenroColumnRemarksTable* io_remarks);
        bool IsHiveVersionAtLeast013() const;

        void CreateDataRetrievers(FenroHS2AutoQueryExecutionContext& io_context, FenroHS2TResultType in_layout);
        Support::AutoPtr<DSI::DSIResultSetColumn> MakeResultColumn(const hs2::TColumnDesc& in_desc,
                                                                   const FenroColumnNames& in_names,
                                                                   bool in_isTimestampNtz) const;
        /// Runs the statement once (the system table's failures only logged), nothing after.
        void ExecuteBase(FenroHS2AutoQueryExecutionContext& io_context);
        void ExecuteWithFallback(FenroHS2AutoQueryExecutionContext& io_context, bool in_reuseOperation);
        void ExecuteWithAsync(FenroHS2AutoQueryExecutionContext& io_context, bool in_reuseOperation);
        /// ExecuteStatement over in_cxn. Under a deadline the call runs on a thread of its own: at
        /// the deadline the connection is left to it, and a handle that comes later has its
        /// operation cancelled and closed; the time-out is raised at once.
        void SendExecuteStatement(FenroTCLIServiceIf& in_cxn,
                                  FenroHS2AutoQueryExecutionContext& io_context);
        /// After a finished asynchronous execution: registers its fetch heartbeat, or fills the status.
        void PostRunAsyncProcessing(FenroHS2AutoQueryExecutionContext& io_context,
                                    const hs2::TOperationHandle& in_operation,
                                    const hs2::TGetOperationStatusResp& in_pollReply, hs2::TStatus& io_status,
                                    const char* in_apiName);
        /// Turns a final state other than FINISHED into an error status.
        void PostRunAsyncProcessing(const hs2::TGetOperationStatusResp& in_pollReply, hs2::TStatus& io_status,
                                    const char* in_apiName);
        void RegisterFetchHeartbeat(FenroHS2AutoQueryExecutionContext& io_context,
                                    const hs2::TOperationHandle& in_operation);
        void ReexecAfterReconnect(FenroHS2AutoQueryExecutionContext& io_context);
        /// Refuses to send the statement of a context again when the server may have run it
        /// and it may change data: "FenroStatementOutcomeUnknown" (08S01).
        void ThrowIfUnsafeToResend(const FenroHS2AutoQueryExecutionContext& in_context);
        /// Whether this thread's RPC deadline on this client has passed.
        bool IsRpcDeadlinePassed() const;
        /// Bounds the socket of in_cxn by this thread's RPC deadline, or throws once it passed.
        void ApplyRpcDeadline(FenroTCLIServiceIf& in_cxn);
        /// What is left of this thread's RPC deadline on this client, with a small margin; 0
        /// without one; throws "FenroQueryExecTimeoutError" once it passed.
        talvo_int64 RemainingRpcMilliseconds();
        /// Throws "FenroQueryExecTimeoutError" when this thread's RPC deadline has passed.
        void ThrowIfRpcDeadlinePassed();
        /// Called from a catch block: a transport failure once this thread's RPC deadline passed
        /// (the handshake of a retry's new connection that the deadline cut, say) is the time-out,
        /// thrown as ThrowQueryTimeout does; anything else returns, for the caller to rethrow.
        void ThrowQueryTimeoutIfCut(hs2::TOperationHandle* io_handle, FenroOperationEnding* io_ending);
        /// Gives the held connection its configured socket time-out again.
        void RestoreRpcTimeout();
        /// The query time-out: lets go of a connection left out of step by a cut RPC, ends the
        /// operation when io_handle names one (io_ending: who else may end it, may be null), and
        /// throws "FenroQueryExecTimeoutError".
        [[noreturn]] void ThrowQueryTimeout(hs2::TOperationHandle* io_handle,
                                            FenroOperationEnding* io_ending = nullptr);
        /// The aborted call: ends the operation when io_handle names one, and throws
        /// "FenroQueryCancelled".
        [[noreturn]] void ThrowCallAborted(hs2::TOperationHandle* io_handle, FenroOperationEnding* io_ending);
        /// Throws "FenroQueryCancelled" once the call was aborted, after ending the operation of
        /// this thread's execution as ThrowCallAborted does.
        void ThrowIfCallAborted();
        /// Cancels, then closes, the operation the server may still run, within the cancel
        /// time-out, by in_route when the held connection is out of step; io_handle is cleared,
        /// so the operation is closed only once. What io_ending (may be null) says a cancelling
        /// thread sends is left to it. Failures are only logged.
        void EndOperation(hs2::TOperationHandle& io_handle, EndingRoute in_route, FenroOperationEnding* io_ending);
        /// Sends what the pool deferred over the held connection, which works.
        void SendDeferred();
        /// GetBackendCxn's borrowing and bounds, without its abort checks.
        FenroTCLIServiceIf* BorrowBackendCxn();
        /// Lets go of the held connection when an exchange broke it.
        void DropBrokenBackendCxn();
        /// Stores in_cxn as the held connection (may be null) under the abort lock; the one held
        /// before goes to the caller.
        Support::AutoPtr<FenroPooledHS2Cxn> SwapBackendCxn(Support::AutoPtr<FenroPooledHS2Cxn> in_cxn);
        void CheckCancel(const FenroHS2AutoQueryExecutionContext& in_context, const hs2::TOperationHandle* in_handle);
        bool SendSingleHeartbeat(hs2::TGetOperationStatusReq& in_request, hs2::TGetOperationStatusResp& out_reply);

        Support::ILogger* m_log;
        FenroSettings* m_settings;
        Support::IWarningListener& m_warningListener;
        Support::IWarningListener* m_secondWarningListener;
        FenroHiveCxnPool& m_cxnPool;
        Support::AutoPtr<FenroPooledHS2Cxn> m_backendCxn;
        Support::CriticalSection m_cxnLock;
        /// Set by AbortCall from another thread, cleared by ClearCallAbort.
        std::atomic<bool> m_isCallAborted{ false };
        /// Guards which connection m_backendCxn holds against an abort from another thread; held
        /// only around the change, never during an exchange.
        Support::CriticalSection m_abortLock;
        /// The watch of the new connection this client's call makes, while it makes one; under
        /// m_abortLock.
        FenroSocketWatch* m_establishing = nullptr;
        FenroSessionManager* m_sessionManager;
        const std::vector<FenroSSPropertyManager*>* m_ssPropertyManagers;
        talvo_int32 m_protocolVersion;
        bool m_isColumnar;
        /// Seconds of the client's clock at the last execute; 0 until one. The heartbeat thread
        /// reads it.
        std::atomic<talvo_int64> m_lastExecutionTime;
        talvo_uint64 m_fetchResultIdleTimeout;
        /// The statement's attributes, for internal statements and catalog polling.
        FenroStatementLimits m_statementLimits;
        bool m_hasStatementLimits = false;
        /// Guards the filling of the column-description caches.
        Support::CriticalSection m_lock;
        FenroCatalogColumnDescCaches m_catalogColumnDescs;
        bool m_hasFunctionNames = false;
        /// Column descriptions of the system environment table, filled once.
        std::vector<hs2::TColumnDesc> m_sysEnvTableColumns;
    };
}
}
