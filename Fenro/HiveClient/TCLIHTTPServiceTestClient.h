#pragma once
// The RPC client of an HTTP connection under error emulation: at the RPC numbers the connection's
// HTTPRetryRespEmulationInfo names, it answers in the server's place as the HTTP layer would on a
// Retry-After, time-out, unknown-status or server-error response, without sending anything.

#include "Fenro/Utils/FenroErrorEmulationSettings.h"
#include "ThriftExtension/thrift/transport/TETCLIServiceWebBasedAuthClient.h"

#include <memory>

namespace Talvo
{
namespace Support
{
    class ILogger;
}

namespace ThriftExtension
{
    class TESettings;
    struct TERetryAfterSettings;
}

namespace Fenro
{
    namespace hs2 = apache::hive::service::cli::thrift;

    /// in_log must not be null. A call that is not emulated goes out through the plain protocol client, without the
    /// sign-in and retry of the client it derives from.
    class TCLIHTTPServiceTestClient : public virtual ThriftExtension::TETCLIServiceWebBasedAuthClient
    {
    public:
        TCLIHTTPServiceTestClient(std::shared_ptr<apache::thrift::protocol::TProtocol> in_protocol,
                                  Support::ILogger* in_log, FenroErrorEmulationSettings& in_emulationSettings,
                                  ThriftExtension::TESettings& in_settings,
                                  ThriftExtension::TEHTTPSettings* in_httpSettings = nullptr);

        /// Takes the next RPC number (counted over every HTTP connection of the connection) and
        /// emulates its response when the table has a row for it: true when nothing is to be sent.
        bool CheckHTTPEmulation();

        /// Throws what the HTTP layer would for in_info, or returns for a plain emulated answer.
        void EmulateHTTPResponse(FenroHTTPRespEmulationInfo in_info);

        /// Stores the emulated Retry-After state and throws.
        [[noreturn]] void SetRetryResponseSettings(ThriftExtension::TERetryAfterSettings& io_state,
                                                   talvo_uint16 in_retryAfter, bool in_isWithRetryAfter);

        [[noreturn]] void EmulateTimeout(ThriftExtension::TERetryAfterSettings& io_state);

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

    private:
        template <typename Call>
        void Send(const char* in_api, Call&& in_call);

        FenroErrorEmulationSettings& m_emulationSettings;
    };
}
}
