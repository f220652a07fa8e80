#pragma once
// A diagnostic HiveServer2 client of HTTP connections, switched on by connection settings: before
// each call it may wait an idle time, arm an emulated TLS read error, or have an emulated HTTP
// status answer the call (with or without the request being sent), so the retry, reconnect and
// error paths can be exercised against a healthy server. It also checks that expected
// authentication cookies are present when it is made, and that an expected server-side property
// is in every session's configuration.

#include "ThriftExtension/thrift/transport/TETCLIServiceWebBasedAuthClient.h"

#include <functional>

namespace Talvo
{
namespace ThriftExtension
{
    class TETCLIServiceIfTestClient : public TETCLIServiceWebBasedAuthClient
    {
    public:
        /// As the base; then throws "TEMissingExpectedHttpAuthCookieErr" with the first name of
        /// "ExpectedAuthCookiesForTesting" that the HTTP cookie store holds no value for.
        TETCLIServiceIfTestClient(std::shared_ptr<apache::thrift::protocol::TProtocol> in_protocol,
                                  TESettings& in_settings, Support::ILogger& in_log,
                                  TEHTTPSettings* in_httpSettings);

        /// With "DisableSslErrorEmulationAtDestruction", turns the TLS error emulation off while
        /// the connection is established.
        ~TETCLIServiceIfTestClient() override;

        /// Throws "TEMissingExpectedSspErr", sending nothing, when the session configuration lacks
        /// "ExpectedSspForTesting"; then as every other call.
        void OpenSession(hs2::TOpenSessionResp& out_response, const hs2::TOpenSessionReq& in_request) override;
        void CloseSession(hs2::TCloseSessionResp& out_response, const hs2::TCloseSessionReq& in_request) override;
        void GetInfo(hs2::TGetInfoResp& out_response, const hs2::TGetInfoReq& in_request) override;
        void ExecuteStatement(hs2::TExecuteStatementResp& out_response,
                              const hs2::TExecuteStatementReq& in_request) override;
        void GetTypeInfo(hs2::TGetTypeInfoResp& out_response, const hs2::TGetTypeInfoReq& in_request) override;
        void GetCatalogs(hs2::TGetCatalogsResp& out_response, const hs2::TGetCatalogsReq& in_request) override;
        void GetSchemas(hs2::TGetSchemasResp& out_response, const hs2::TGetSchemasReq& in_request) override;
        void GetTables(hs2::TGetTablesResp& out_response, const hs2::TGetTablesReq& in_request) override;
        void GetTableTypes(hs2::TGetTableTypesResp& out_response, const hs2::TGetTableTypesReq& in_request) override;
        void GetColumns(hs2::TGetColumnsResp& out_response, const hs2::TGetColumnsReq& in_request) override;
        void GetFunctions(hs2::TGetFunctionsResp& out_response, const hs2::TGetFunctionsReq& in_request) override;
        void GetPrimaryKeys(hs2::TGetPrimaryKeysResp& out_response, const hs2::TGetPrimaryKeysReq& in_request) override;
        void GetCrossReference(hs2::TGetCrossReferenceResp& out_response,
                               const hs2::TGetCrossReferenceReq& in_request) override;
        void GetOperationStatus(hs2::TGetOperationStatusResp& out_response,
                                const hs2::TGetOperationStatusReq& in_request) override;
        void CancelOperation(hs2::TCancelOperationResp& out_response,
                             const hs2::TCancelOperationReq& in_request) override;
        void CloseOperation(hs2::TCloseOperationResp& out_response, const hs2::TCloseOperationReq& in_request) override;
        void CloseImpalaOperation(hs2::TCloseImpalaOperationResp& out_response,
                                  const hs2::TCloseImpalaOperationReq& in_request) override;
        void GetResultSetMetadata(hs2::TGetResultSetMetadataResp& out_response,
                                  const hs2::TGetResultSetMetadataReq& in_request) override;
        void FetchResults(hs2::TFetchResultsResp& out_response, const hs2::TFetchResultsReq& in_request) override;
        void GetDelegationToken(hs2::TGetDelegationTokenResp& out_response,
                                const hs2::TGetDelegationTokenReq& in_request) override;
        void CancelDelegationToken(hs2::TCancelDelegationTokenResp& out_response,
                                   const hs2::TCancelDelegationTokenReq& in_request) override;
        void RenewDelegationToken(hs2::TRenewDelegationTokenResp& out_response,
                                  const hs2::TRenewDelegationTokenReq& in_request) override;
        void GetLog(hs2::TGetLogResp& out_response, const hs2::TGetLogReq& in_request) override;

        /// Arms the call's HTTP status emulation, when one is set for in_apiName (any letter case)
        /// and may apply now; true when it did. Otherwise clears any status left by an earlier call.
        bool PrepareHttpApiRetryEmulation(const char* in_apiName);

    protected:
        /// The idle emulation's wait.
        virtual void SleepForIdleEmulation(talvo_uint64 in_seconds);

    private:
        /// The faults of one call, then either in_receive alone (a call answered without a
        /// request) or in_call, the base client's call.
        void RunWithFaultEmulation(const char* in_apiName, const std::function<void()>& in_call,
                                   const std::function<void()>& in_receive);
    };
}
}
