#pragma once
// The outermost object of every HiveServer2 backend connection: one lock per connection, so
// that statement, prefetch and heartbeat threads never interleave two exchanges on one socket,
// and the request records of the connection log.

#include "Fenro/HiveClient/FenroTCLIServiceIf.h"
#include "Support/PlatformAbstraction/CriticalSection.h"

#include <string>
#include <vector>

namespace Talvo
{
namespace Protocol
{
    class TCLIServiceGuardedClient;
}

namespace Fenro
{
    class FenroSettings;

    class FenroTCLIServiceThreadSafeClient : public virtual FenroTCLIServiceIf
    {
    public:
        /// Owns in_client; in_socket (may be null) is stored in the socket slot once.
        FenroTCLIServiceThreadSafeClient(hs2::TCLIServiceIf* in_client, FenroSettings& in_settings,
                                         Support::ILogger* in_log, apache::thrift::transport::TSocket* in_socket);

        ~FenroTCLIServiceThreadSafeClient() override;

        /// Waits for an RPC of another thread to end before the socket's bounds change; a wrapped
        /// connection that keeps its own socket (HTTP) gets the bounds too.
        void SetRpcTimeout(int in_milliseconds) override;
        /// Without the RPC lock, for a wrapped connection that keeps its own waits (HTTP).
        void SetRpcDeadline(talvo_int64 in_steadyMilliseconds) override;

        /// Reaches the socket of a wrapped connection that keeps its own (HTTP) too.
        void AbortTransport() override;

        /// A wrapped connection's own (HTTP) when it keeps one.
        apache::thrift::transport::TSocket* const* GetReplySocketSlot() override;

        void ReceiveLateExecuteStatement(hs2::TExecuteStatementResp& out_reply) override;

        /// Over the binary protocol: the close goes out with the next call, written ahead of an
        /// ExecuteStatement in the same exchange, or sent before any other call.
        bool CloseOperationLater(const hs2::TOperationHandle& in_handle) override;

        /// Over the binary protocol only.
        bool GetResultSetMetadataThenFetchResults(hs2::TGetResultSetMetadataResp& out_metadata,
                                                  const hs2::TGetResultSetMetadataReq& in_metadataRequest,
                                                  hs2::TFetchResultsResp& out_rows,
                                                  const hs2::TFetchResultsReq& in_rowsRequest,
                                                  bool& out_isFetched) override;

        void OpenSession(hs2::TOpenSessionResp& out_reply, const hs2::TOpenSessionReq& in_request) override;
        void CloseSession(hs2::TCloseSessionResp& out_reply, const hs2::TCloseSessionReq& in_request) override;
        void GetInfo(hs2::TGetInfoResp& out_reply, const hs2::TGetInfoReq& in_request) override;
        void Compile(hs2::TCompileResp& out_reply, const hs2::TCompileReq& in_request) override;
        void ExecuteStatement(hs2::TExecuteStatementResp& out_reply, const hs2::TExecuteStatementReq& in_request) override;
        void GetTypeInfo(hs2::TGetTypeInfoResp& out_reply, const hs2::TGetTypeInfoReq& in_request) override;
        void GetCatalogs(hs2::TGetCatalogsResp& out_reply, const hs2::TGetCatalogsReq& in_request) override;
        void GetSchemas(hs2::TGetSchemasResp& out_reply, const hs2::TGetSchemasReq& in_request) override;
        void GetTables(hs2::TGetTablesResp& out_reply, const hs2::TGetTablesReq& in_request) override;
        void GetTableTypes(hs2::TGetTableTypesResp& out_reply, const hs2::TGetTableTypesReq& in_request) override;
        void GetColumns(hs2::TGetColumnsResp& out_reply, const hs2::TGetColumnsReq& in_request) override;
        void GetFunctions(hs2::TGetFunctionsResp& out_reply, const hs2::TGetFunctionsReq& in_request) override;
        void GetPrimaryKeys(hs2::TGetPrimaryKeysResp& out_reply, const hs2::TGetPrimaryKeysReq& in_request) override;
        void GetCrossReference(hs2::TGetCrossReferenceResp& out_reply,
                               const hs2::TGetCrossReferenceReq& in_request) override;
        void GetOperationStatus(hs2::TGetOperationStatusResp& out_reply,
                                const hs2::TGetOperationStatusReq& in_request) override;
        void CancelOperation(hs2::TCancelOperationResp& out_reply, const hs2::TCancelOperationReq& in_request) override;
        void CloseOperation(hs2::TCloseOperationResp& out_reply, const hs2::TCloseOperationReq& in_request) override;
        void GetResultSetMetadata(hs2::TGetResultSetMetadataResp& out_reply,
                                  const hs2::TGetResultSetMetadataReq& in_request) override;
        void FetchResults(hs2::TFetchResultsResp& out_reply, const hs2::TFetchResultsReq& in_request) override;
        void GetDelegationToken(hs2::TGetDelegationTokenResp& out_reply,
                                const hs2::TGetDelegationTokenReq& in_request) override;
        void CancelDelegationToken(hs2::TCancelDelegationTokenResp& out_reply,
                                   const hs2::TCancelDelegationTokenReq& in_request) override;
        void RenewDelegationToken(hs2::TRenewDelegationTokenResp& out_reply,
                                  const hs2::TRenewDelegationTokenReq& in_request) override;
        void GetQueryId(hs2::TGetQueryIdResp& out_reply, const hs2::TGetQueryIdReq& in_request) override;
        void SetClientInfo(hs2::TSetClientInfoResp& out_reply, const hs2::TSetClientInfoReq& in_request) override;

        /// The request record of ExecuteStatement, as written to the log; in_statementToLog (may be
        /// null) stands for the request's statement.
        static std::string FormatExecuteStatementRequest(const hs2::TExecuteStatementReq& in_request,
                                                         bool in_logParameterValues,
                                                         const std::string* in_statementToLog = nullptr);

    private:
        /// Steps common to every RPC: profile records around the inner call under the lock; the
        /// closes taken for later go first (unless in_isTakingCloses: the call sends them).
        template <typename Call>
        void Forward(const char* in_api, Call&& in_call, bool in_isTakingCloses = false);

        /// The closes taken for later, now the caller's to send.
        std::vector<hs2::TOperationHandle> TakeLaterCloses();

        bool IsRecording() const;

        hs2::TCLIServiceIf* m_client;
        /// m_client when it is a backend connection of its own (the HTTP client); else null.
        FenroTCLIServiceIf* m_innerCxn;
        Support::CriticalSection m_rpcLock;
        /// m_client when it speaks the binary protocol itself, which can write calls ahead.
        Protocol::TCLIServiceGuardedClient* m_guarded;
        /// Guards m_laterCloses, which a statement's thread adds to while another thread's RPC
        /// holds m_rpcLock.
        Support::CriticalSection m_closesLock;
        std::vector<hs2::TOperationHandle> m_laterCloses;
        FenroSettings* m_settings;
        Support::ILogger* m_logger;
    };

    /// While one lives on a thread, the ExecuteStatement records that thread writes show its text
    /// (when not null) in place of the request's statement: a statement whose parameter values
    /// are written into it is logged without them.
    class FenroStatementLogScope
    {
    public:
        explicit FenroStatementLogScope(const std::string* in_text);
        ~FenroStatementLogScope();

        FenroStatementLogScope(const FenroStatementLogScope&) = delete;
        FenroStatementLogScope& operator=(const FenroStatementLogScope&) = delete;

        /// The text of the innermost scope of this thread; null outside any.
        static const std::string* Current();

    private:
        const std::string* m_outer;
    };
}

namespace ThriftExtension
{
    /// The identifying fields of an operation handle, at DEBUG.
    void LogTOperationHandle(const apache::hive::service::cli::thrift::TOperationHandle& in_handle,
                             Support::ILogger& in_log);
}
}
