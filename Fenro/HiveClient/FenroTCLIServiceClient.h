#pragma once
// The HiveServer2 client of one statement or internal task: execute with polling, direct
// results, time-outs, cancel, one reconnect and one lost-session recovery; server information,
// the connection test and fetch heartbeats.

#include "Fenro/HiveClient/FenroPooledHiveCxnWrapper.h"
#include "Fenro/HiveClient/FenroSSPropertyManager.h"
#include "Fenro/HiveClient/IFenroHiveClient.h"
#include "Protocol/TCLIService.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/CriticalSection.h"

#include <atomic>
#include <vector>

namespace Talvo
{
namespace DriverSupport
{
    class DSHeartbeatHandler;
    class DSHeartbeatManager;
}

namespace Support
{
    class ILogger;
    class IWarningListener;
}

namespace Fenro
{
    namespace hs2 = apache::hive::service::cli::thrift;

    class FenroHS2AutoQueryExecutionContext;
    class FenroHiveCxnPool;
    class FenroSessionManager;
    class FenroSettings;

    class FenroTCLIServiceClient : public IFenroHiveClient, public IFenroServerSidePropertySource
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

        /// The held connection, borrowed from the pool when there is none.
        FenroTCLIServiceIf* GetBackendCxn();

        /// One execution with time-out, reconnect and session recovery.
        void ExecuteWithConnRetry(FenroHS2AutoQueryExecutionContext& io_context);

        /// Reading a property needs the result rows of "SET <key>", which this client does not
        /// fetch yet: throws "FenroServerSidePropertyReadUnavailable".
        std::string GetServerSideProperty(const std::string& in_key) override;

        /// The info value as text; empty for a failed status or a transport failure.
        std::string GetInfo(hs2::TGetInfoType::type in_type);

        /// Called by the fetch heartbeat at each interval; false ends the heartbeats.
        bool SendFetchHeartbeat(hs2::TOperationHandle& in_handle);

        /// Stops a fetch heartbeat (may be null); with EnableTestStopHeartbeat it then throws
        /// "FenroHeartbeatSuccessfullyStopped".
        void StopHeartbeat(DriverSupport::DSHeartbeatHandler* in_handler);

        /// Closes an operation; failures are only logged.
        static void CloseOperationNoThrow(const hs2::TOperationHandle& in_handle, hs2::TCLIServiceIf& in_cxn,
                                          Support::ILogger& in_log);

        /// The lost-session test of a reply status.
        static bool IsInvalidSessionHandleError(const hs2::TStatus& in_status, const FenroSettings& in_settings);

        /// The name of an operation state for messages; the number for a value without a name.
        static std::string GetOperationStateName(talvo_int32 in_state);

    protected:
        /// Whole seconds of a monotonic clock; tests replace it.
        virtual talvo_int64 GetCurrentTimeSeconds();

        /// Pauses the calling thread; tests replace it.
        virtual void SleepMilliseconds(talvo_uint32 in_milliseconds);

        /// The driver-wide manager that runs fetch heartbeats; tests replace it.
        virtual DriverSupport::DSHeartbeatManager* GetHeartbeatManager();

    private:
        void ExecuteWithFallback(FenroHS2AutoQueryExecutionContext& io_context, bool in_reuseOperation);
        void ExecuteWithAsync(FenroHS2AutoQueryExecutionContext& io_context, bool in_reuseOperation);
        void CheckDirectResults(FenroHS2AutoQueryExecutionContext& io_context, hs2::TExecuteStatementResp& in_reply);
        void PostRunAsyncProcessing(FenroHS2AutoQueryExecutionContext& io_context,
                                    const hs2::TOperationHandle& in_operation,
                                    const hs2::TGetOperationStatusResp& in_pollReply, hs2::TStatus& io_status,
                                    const char* in_apiName);
        void RegisterFetchHeartbeat(FenroHS2AutoQueryExecutionContext& io_context,
                                    const hs2::TOperationHandle& in_operation);
        void ReexecAfterReconnect(FenroHS2AutoQueryExecutionContext& io_context);
        void CheckCancel(const FenroHS2AutoQueryExecutionContext& in_context, const hs2::TOperationHandle* in_handle);
        void CancelOperation(const hs2::TOperationHandle& in_handle);
        bool SendSingleHeartbeat(hs2::TGetOperationStatusReq& in_request, hs2::TGetOperationStatusResp& out_reply);

        Support::ILogger* m_log;
        FenroSettings* m_settings;
        Support::IWarningListener& m_warningListener;
        Support::IWarningListener* m_secondWarningListener;
        FenroHiveCxnPool& m_cxnPool;
        Support::AutoPtr<FenroPooledHS2Cxn> m_backendCxn;
        Support::CriticalSection m_cxnLock;
        FenroSessionManager* m_sessionManager;
        const std::vector<FenroSSPropertyManager*>* m_ssPropertyManagers;
        talvo_int32 m_protocolVersion;
        bool m_isColumnar;
        /// Seconds of the client's clock at the last execute; 0 until one. The heartbeat thread
        /// reads it.
        std::atomic<talvo_int64> m_lastExecutionTime;
        talvo_uint64 m_fetchResultIdleTimeout;
    };
}
}
