#pragma once
// The fault-emulation wrapper the pool puts around every backend connection while
// "EnableErrorEmulation" is on: it checks what the driver sends, rewrites some requests, turns
// reply statuses into an emulated SQLSTATE error and throws transport or fetch errors at the
// points the connection's settings choose.

#include "Fenro/HiveClient/FenroTCLIServiceIf.h"

#include <mutex>
#include <set>
#include <string>

namespace Talvo
{
namespace Fenro
{
    class FenroSettings;

    class FenroTCLIServiceTestClient : public virtual FenroTCLIServiceIf
    {
    public:
        /// Owns in_client; in_socket is the wrapped connection's socket slot.
        FenroTCLIServiceTestClient(FenroTCLIServiceIf* in_client, Support::ILogger* in_log, FenroSettings& in_settings,
                                   apache::thrift::transport::TSocket*& in_socket);

        ~FenroTCLIServiceTestClient() override;

        /// The wrapped connection's state: an emulated transport error leaves it in step.
        bool IsBroken() const override;
        void SetRpcTimeout(int in_milliseconds) override;
        void SetRpcDeadline(talvo_int64 in_steadyMilliseconds) override;
        void AbortTransport() override;
        apache::thrift::transport::TSocket* const* GetReplySocketSlot() override;
        void ReceiveLateExecuteStatement(hs2::TExecuteStatementResp& out_reply) override;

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

        /// Operations with a fetch counter, process-wide (operations never closed stay).
        static size_t GetFetchErrEmulationCtxCount();

    private:
        void Enter(const char* in_function) const;

        /// Reads and clears one one-shot switch and the blocking-first-INSERT switch together,
        /// under the connection's emulation lock, so concurrent statements fire it once.
        bool TakeInsertSwitch(bool& io_switch);

        /// GUIDs whose next GetOperationStatus throws a transport exception.
        std::set<std::string> m_markedOperations;
        std::mutex m_markedLock;
        FenroTCLIServiceIf* m_client;
        FenroSettings& m_settings;
    };
}
}
