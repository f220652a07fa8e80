#pragma once
// The RPCs of one HiveServer2 connection in HTTP mode, between the thread-safe wrapper and the
// HTTP stack the connection factory builds. It builds the stack when there is none and drops it
// after a failure that is not retried; it sends a call again after a Retry-After wait (429, 503),
// once after an expired token that the transport renewed, and when the sign-in client grants an
// HTTP API retry.
//
// Each stack keeps its per-exchange HTTP state (the Retry-After table's answers, the per-call
// flags, the transport's switches) in HTTP settings of its own. What the backend connections of
// one ODBC connection share (the settings, the cookies, each response type's accumulated
// Retry-After wait and limit) is guarded by the factory's HTTP state lock: an RPC holds it from
// its first attempt to its end, and lets it go while it sleeps and while its stack waits on the
// network, so the other connections' calls run meanwhile.

#include "Fenro/HiveClient/FenroTCLIServiceIf.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "ThriftExtension/thrift/TEHTTPSettings.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>

namespace apache
{
namespace thrift
{
    class TException;
}
}

namespace Talvo
{
namespace Support
{
    class CriticalSection;
}

namespace ThriftExtension
{
    class TEOAuthTokenExpiredException;
    class TETCLIServiceWebBasedAuthClient;
}

namespace Fenro
{
    class FenroHiveCxnFactory;
    class FenroSettings;

    class FenroTCLIServiceHTTPClient : public virtual FenroTCLIServiceIf
    {
    public:
        /// Builds nothing: the HTTP stack comes with the first RPC.
        FenroTCLIServiceHTTPClient(FenroSettings& in_settings, FenroHiveCxnFactory& in_factory, Support::ILogger& in_log);

        ~FenroTCLIServiceHTTPClient() override;

        /// Drops the HTTP stack; the next RPC builds a new one.
        virtual void ResetTransport();

        /// Bounds the current socket's sends and receives, and those of every stack built later.
        void SetRpcTimeout(int in_milliseconds) override;

        /// From any thread: shuts the current stack's socket down and ends a wait between two
        /// attempts; no later wait begins.
        void AbortTransport() override;

        void ReceiveLateExecuteStatement(hs2::TExecuteStatementResp& out_reply) override;

        /// First resets the cookies, the stack's and the connection's, to the configured names.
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
        /// Throws FenroRetryOccuredException, with the reply filled in, when a Retry-After wait
        /// came before it.
        void FetchResults(hs2::TFetchResultsResp& out_reply, const hs2::TFetchResultsReq& in_request) override;
        void GetDelegationToken(hs2::TGetDelegationTokenResp& out_reply,
                                const hs2::TGetDelegationTokenReq& in_request) override;
        void CancelDelegationToken(hs2::TCancelDelegationTokenResp& out_reply,
                                   const hs2::TCancelDelegationTokenReq& in_request) override;
        void RenewDelegationToken(hs2::TRenewDelegationTokenResp& out_reply,
                                  const hs2::TRenewDelegationTokenReq& in_request) override;
        void GetQueryId(hs2::TGetQueryIdResp& out_reply, const hs2::TGetQueryIdReq& in_request) override;
        void SetClientInfo(hs2::TSetClientInfoResp& out_reply, const hs2::TSetClientInfoReq& in_request) override;

        /// Readies the HTTP state for a new call.
        void ResetHTTPSettings();

        /// The Retry-After wait that in_exception calls for, done; the response type waited for.
        /// Throws when the type timed out, has no Retry-After value, or none is pending.
        ThriftExtension::TEHTTPResponseType HandleRetryAfterResponse(apache::thrift::TException& in_exception);

        /// One Retry-After wait of io_entry, added to its accumulated wait.
        void HandleRetryAfterValues(ThriftExtension::TERetryAfterSettings& io_entry);

        /// Sets the accumulated wait of in_type to 0.
        void ResetRetryAfterCounters(ThriftExtension::TEHTTPResponseType in_type);

        /// True when the call may go once more with the renewed token; else throws in_exception.
        bool CheckTokenExpiration(ThriftExtension::TEOAuthTokenExpiredException& in_exception);

    protected:
        /// Every wait of a call (Retry-After and HTTP API retries) that ends before the call's
        /// deadline; an abort ends it early.
        virtual void SleepSeconds(talvo_uint64 in_seconds);

    private:
        /// Steps of every RPC; in_call sends it on the inner client.
        template <typename Call>
        void Run(const char* in_api, Call&& in_call);

        /// One attempt: the per-call flags around the inner call, the stack built first if needed.
        template <typename Call>
        void Attempt(const char* in_api, Call& in_call);

        /// Builds the stack when there is none, over a fresh copy of the connection's HTTP settings.
        void EnsureClient();

        /// Takes into the stack's HTTP settings what the connections share: the cookies and each
        /// response type's limit and accumulated wait.
        void PullSharedState();

        /// Hands the cookies this stack's exchanges changed back to the connection.
        void PushSharedState();

        /// The connection's Retry-After entry of in_type; null when there is none.
        ThriftExtension::TERetryAfterSettings* SharedRetryAfterEntry(ThriftExtension::TEHTTPResponseType in_type);

        /// Whether a failed call of a browser sign-in (OAuth without a token, or SAML asking to
        /// sign in again) may be retried by the inner client.
        bool IsSignInRetryCase() const;

        /// Sleeps with the HTTP state lock let go, at most until the call's deadline, which then
        /// fails the call as a receive cut there would (TIMED_OUT); an abort fails it at once
        /// (INTERRUPTED).
        void WaitUnlocked(talvo_uint64 in_seconds);

        /// Waits in_milliseconds or until an abort; true once aborted.
        bool WaitAbortable(talvo_int64 in_milliseconds);

        FenroSettings* m_settings;
        FenroHiveCxnFactory* m_factory;
        const Support::CriticalSection& m_stateLock;
        /// The stack's own HTTP settings; the stack works on them, and the caller holds m_stateLock.
        ThriftExtension::TEHTTPSettings m_http;
        /// The cookies as the last PullSharedState found them.
        std::map<std::string, ThriftExtension::TEHTTPCookieAttr> m_pulledCookies;
        Support::AutoPtr<ThriftExtension::TETCLIServiceWebBasedAuthClient> m_client;
        /// Guards the socket slot and the stack's deletion against an abort from another thread.
        std::mutex m_socketLock;
        /// The last bound given by SetRpcTimeout; -1 for none.
        int m_rpcTimeoutMs;
        /// Guards m_isWaitAborted, which AbortTransport sets and m_waitWake announces.
        std::mutex m_waitLock;
        std::condition_variable m_waitWake;
        bool m_isWaitAborted = false;
    };
}
}
