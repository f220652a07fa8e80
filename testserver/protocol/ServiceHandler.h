#pragma once
// The request handlers: one method per RPC, over the sessions and operations the server holds.

#include "Protocol/TCLIService.h"

#include "testserver/storage/GlobalTempViews.h"
#include "testserver/commands/LoadData.h"
#include "testserver/storage/QuerySpec.h"
#include "testserver/storage/SqliteDatabase.h"
#include "testserver/storage/StaleReads.h"
#include "testserver/protocol/TestServerConfig.h"

#include <atomic>
#include <map>
#include <set>
#include <memory>
#include <mutex>
#include <random>
#include <string>

namespace Talvo
{
namespace TestServer
{
    class FaultInjector;
    class Operation;
    class RequestLog;
    class Session;

    class ServiceHandler : public apache::hive::service::cli::thrift::TCLIServiceIf
    {
    public:
        ServiceHandler(const TestServerConfig& in_config, DatabaseLayout in_layout, FaultInjector& in_faults,
                       RequestLog& in_log);

        ~ServiceHandler() override;

        /// Sessions open now.
        std::size_t GetSessionCount() const;

        /// Operations not yet closed.
        std::size_t GetOperationCount() const;

        /// True for an open operation of a command the server answers itself (SET, SHOW, USE,
        /// ...), by its handle's identifier: a replay of dumped replies leaves its rows alone.
        bool IsCommandOperation(const std::string& in_operationGuid) const;

        /// Forgets every session and operation, as a server restarted by its administrator does.
        /// A call on a session the server does not know gets INVALID_HANDLE_STATUS, or from now on
        /// with in_asErrorStatus an ERROR_STATUS whose message holds "Invalid SessionHandle".
        void ForgetSessions(bool in_asErrorStatus);

        void OpenSession(apache::hive::service::cli::thrift::TOpenSessionResp& out_reply,
                         const apache::hive::service::cli::thrift::TOpenSessionReq& in_request) override;
        void CloseSession(apache::hive::service::cli::thrift::TCloseSessionResp& out_reply,
                          const apache::hive::service::cli::thrift::TCloseSessionReq& in_request) override;
        void GetInfo(apache::hive::service::cli::thrift::TGetInfoResp& out_reply,
                     const apache::hive::service::cli::thrift::TGetInfoReq& in_request) override;
        void Compile(apache::hive::service::cli::thrift::TCompileResp& out_reply,
                     const apache::hive::service::cli::thrift::TCompileReq& in_request) override;
        void ExecuteStatement(apache::hive::service::cli::thrift::TExecuteStatementResp& out_reply,
                              const apache::hive::service::cli::thrift::TExecuteStatementReq& in_request) override;
        void GetTypeInfo(apache::hive::service::cli::thrift::TGetTypeInfoResp& out_reply,
                         const apache::hive::service::cli::thrift::TGetTypeInfoReq& in_request) override;
        void GetCatalogs(apache::hive::service::cli::thrift::TGetCatalogsResp& out_reply,
                         const apache::hive::service::cli::thrift::TGetCatalogsReq& in_request) override;
        void GetSchemas(apache::hive::service::cli::thrift::TGetSchemasResp& out_reply,
                        const apache::hive::service::cli::thrift::TGetSchemasReq& in_request) override;
        void GetTables(apache::hive::service::cli::thrift::TGetTablesResp& out_reply,
                       const apache::hive::service::cli::thrift::TGetTablesReq& in_request) override;
        void GetTableTypes(apache::hive::service::cli::thrift::TGetTableTypesResp& out_reply,
                           const apache::hive::service::cli::thrift::TGetTableTypesReq& in_request) override;
        void GetColumns(apache::hive::service::cli::thrift::TGetColumnsResp& out_reply,
                        const apache::hive::service::cli::thrift::TGetColumnsReq& in_request) override;
        void GetFunctions(apache::hive::service::cli::thrift::TGetFunctionsResp& out_reply,
                          const apache::hive::service::cli::thrift::TGetFunctionsReq& in_request) override;
        void GetPrimaryKeys(apache::hive::service::cli::thrift::TGetPrimaryKeysResp& out_reply,
                            const apache::hive::service::cli::thrift::TGetPrimaryKeysReq& in_request) override;
        void GetCrossReference(apache::hive::service::cli::thrift::TGetCrossReferenceResp& out_reply,
                               const apache::hive::service::cli::thrift::TGetCrossReferenceReq& in_request) override;
        void GetOperationStatus(apache::hive::service::cli::thrift::TGetOperationStatusResp& out_reply,
                                const apache::hive::service::cli::thrift::TGetOperationStatusReq& in_request) override;
        void CancelOperation(apache::hive::service::cli::thrift::TCancelOperationResp& out_reply,
                             const apache::hive::service::cli::thrift::TCancelOperationReq& in_request) override;
        void CloseOperation(apache::hive::service::cli::thrift::TCloseOperationResp& out_reply,
                            const apache::hive::service::cli::thrift::TCloseOperationReq& in_request) override;
        void CloseImpalaOperation(apache::hive::service::cli::thrift::TCloseImpalaOperationResp& out_reply,
                                  const apache::hive::service::cli::thrift::TCloseImpalaOperationReq& in_request) override;
        void GetResultSetMetadata(apache::hive::service::cli::thrift::TGetResultSetMetadataResp& out_reply,
                                  const apache::hive::service::cli::thrift::TGetResultSetMetadataReq& in_request) override;
        void FetchResults(apache::hive::service::cli::thrift::TFetchResultsResp& out_reply,
                          const apache::hive::service::cli::thrift::TFetchResultsReq& in_request) override;
        void GetDelegationToken(apache::hive::service::cli::thrift::TGetDelegationTokenResp& out_reply,
                                const apache::hive::service::cli::thrift::TGetDelegationTokenReq& in_request) override;
        void CancelDelegationToken(apache::hive::service::cli::thrift::TCancelDelegationTokenResp& out_reply,
                                   const apache::hive::service::cli::thrift::TCancelDelegationTokenReq& in_request) override;
        void RenewDelegationToken(apache::hive::service::cli::thrift::TRenewDelegationTokenResp& out_reply,
                                  const apache::hive::service::cli::thrift::TRenewDelegationTokenReq& in_request) override;
        void GetQueryId(apache::hive::service::cli::thrift::TGetQueryIdResp& out_reply,
                        const apache::hive::service::cli::thrift::TGetQueryIdReq& in_request) override;
        void SetClientInfo(apache::hive::service::cli::thrift::TSetClientInfoResp& out_reply,
                           const apache::hive::service::cli::thrift::TSetClientInfoReq& in_request) override;
        void GetLog(apache::hive::service::cli::thrift::TGetLogResp& out_reply,
                    const apache::hive::service::cli::thrift::TGetLogReq& in_request) override;

    private:
        /// in_fields: the request's fields, for the request log.
        template <typename Body>
        void Serve(const char* in_method, const std::string& in_user, const std::string& in_detail,
                   apache::hive::service::cli::thrift::TStatus& io_status, Body&& in_body,
                   std::map<std::string, std::string> in_fields = {},
                   const std::string* in_faultText = nullptr);

        /// in_makeQuery makes the operation's query from the request and whether the session has catalogs.
        template <typename Reply, typename Request, typename MakeQuery>
        void ServeCatalog(const char* in_method, apache::hive::service::cli::thrift::TOperationType::type in_type,
                          const Request& in_request, const std::string& in_detail, const MakeQuery& in_makeQuery,
                          Reply& out_reply);

        /// Runs the query (or none, for a command without a result) as a new operation of the
        /// session and fills the handle and the direct results of the reply. Its rows go in the
        /// form in_arrowForm says.
        void StartOperation(const std::shared_ptr<Session>& in_session,
                            apache::hive::service::cli::thrift::TOperationType::type in_type, const QuerySpec& in_query,
                            bool in_runAsync, const apache::hive::service::cli::thrift::TSparkGetDirectResults* in_direct,
                            apache::hive::service::cli::thrift::TOperationHandle& out_handle,
                            apache::hive::service::cli::thrift::TSparkDirectResults& out_direct, bool& out_hasDirect,
                            const ArrowResultForm& in_arrowForm = ArrowResultForm());

        /// The query's cursor on the session's database; throws SqlError. A statement refused
        /// for a lock beside the reads of the session's open results runs again once they let go.
        std::unique_ptr<SqliteCursor> OpenCursor(const std::shared_ptr<Session>& in_session, const QuerySpec& in_query);

        apache::hive::service::cli::thrift::THandleIdentifier NewIdentifier();

        std::shared_ptr<Session> FindSession(const apache::hive::service::cli::thrift::TSessionHandle& in_handle);

        /// Forgets the session and its operations, as a server that lost it.
        void EraseSession(const std::string& in_key);

        std::shared_ptr<Session> RequireSession(const apache::hive::service::cli::thrift::TSessionHandle& in_handle);

        std::shared_ptr<Operation> RequireOperation(const apache::hive::service::cli::thrift::TOperationHandle& in_handle);

        std::string UserOf(const apache::hive::service::cli::thrift::TSessionHandle& in_handle);

        std::string UserOf(const apache::hive::service::cli::thrift::TOperationHandle& in_handle);

        int64_t FetchLimit(int64_t in_requested) const;

        const TestServerConfig m_config;
        const DatabaseLayout m_layout;
        FaultInjector& m_faults;
        /// The delimited formats of the tables created, for LOAD DATA.
        DelimitedFormats m_formats;
        const std::shared_ptr<GlobalTempViews> m_globalViews = std::make_shared<GlobalTempViews>();
        /// The writes and drops of every table, for the sessions' stale reads.
        const std::shared_ptr<TableVersions> m_tableVersions = std::make_shared<TableVersions>();
        RequestLog& m_log;

        mutable std::mutex m_mutex;
        std::mt19937_64 m_random;
        std::map<std::string, std::shared_ptr<Session>> m_sessions;
        std::map<std::string, std::shared_ptr<Operation>> m_operations;
        /// The operations of the commands the server answers itself, by identifier.
        std::set<std::string> m_commandOperations;
        std::atomic<bool> m_isLostSessionErrorStatus{false};
    };
}
}
