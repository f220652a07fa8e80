#include "ThriftExtension/thrift/transport/TETCLIServiceIfTestClient.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/DiagState.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Logging/LogHelpers.h"
#include "ThriftExtension/thrift/TESettings.h"

#include <thread>

using namespace Talvo::Support;

namespace Talvo
{
namespace ThriftExtension
{
namespace
{
    const char* const TEST_CLIENT_LOG_NAMESPACE = "Talvo::ThriftExtension";
    const char* const TEST_CLIENT_LOG_CLASS = "TETCLIServiceIfTestClient";

    [[noreturn]] void ThrowTestClientError(const wchar_t* in_key, const std::string& in_parameter)
    {
        TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, THRIFT_EXTENSION_ERROR, talvo_wstring(in_key),
                                   std::vector<talvo_wstring>(1, talvo_wstring(in_parameter.c_str()))));
    }
}

TETCLIServiceIfTestClient::TETCLIServiceIfTestClient(std::shared_ptr<apache::thrift::protocol::TProtocol> in_protocol,
                                                     TESettings& in_settings, ILogger& in_log,
                                                     TEHTTPSettings* in_httpSettings) :
    TETCLIServiceWebBasedAuthClient(std::move(in_protocol), in_settings, in_log, in_httpSettings)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, TEST_CLIENT_LOG_NAMESPACE, TEST_CLIENT_LOG_CLASS, "TETCLIServiceIfTestClient");
    for (const std::string& name : m_httpSettings->m_expectedAuthCookiesForTesting)
    {
        // The transport registers every configured cookie name without a value: only a value
        // received from the server makes the cookie present.
        const auto cookie = m_httpSettings->m_cookies.find(name);
        if ((m_httpSettings->m_cookies.end() == cookie) || cookie->second.m_value.empty())
        {
            ThrowTestClientError(L"TEMissingExpectedHttpAuthCookieErr", name);
        }
    }
}

TETCLIServiceIfTestClient::~TETCLIServiceIfTestClient()
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, TEST_CLIENT_LOG_NAMESPACE, TEST_CLIENT_LOG_CLASS, "~TETCLIServiceIfTestClient");
    TETCLIServiceIfTestClientSettings& emulation = m_settings.m_testClientSettings;
    if (m_settings.m_isConnectionEstablished && emulation.m_isDisableSslErrorEmulationAtDestruction)
    {
        CriticalSectionLock lock(emulation.m_emulationLock);
        emulation.m_isEnableSslErrorEmulation = false;
    }
}

void TETCLIServiceIfTestClient::SleepForIdleEmulation(talvo_uint64 in_seconds)
{
    std::this_thread::sleep_for(std::chrono::seconds(in_seconds));
}

bool TETCLIServiceIfTestClient::PrepareHttpApiRetryEmulation(const char* in_apiName)
{
    const char* const settingClass = "TEHttpApiRetryEmulationTestSetting";
    const char* const settingFunction = "ApplyEmulationSettings";
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, TEST_CLIENT_LOG_NAMESPACE, TEST_CLIENT_LOG_CLASS,
                                "PrepareHttpApiRetryEmulation");
    TEHTTPSettings& http = *m_httpSettings;
    CriticalSectionLock lock(m_settings.m_testClientSettings.m_emulationLock);
    if (http.m_enableHttpApiRetryEmulationTest &&
        (!http.m_httpApiRetryEmulationTestSettings.m_isStartAfterConnected || m_settings.m_isConnectionEstablished))
    {
        TEHttpApiRetryEmulationTestSetting* setting =
            http.m_httpApiRetryEmulationTestSettings.GetEmulationSetting(in_apiName);
        if (nullptr != setting)
        {
            TALVO_LOG_TRACE(&m_log, TEST_CLIENT_LOG_NAMESPACE, settingClass, settingFunction,
                            "Attempting to apply HTTP API retry emulation setting for API call: %s", in_apiName);
            setting->ApplyEmulationSettings(http.m_httpTestClientSettings);
            return true;
        }
    }
    TALVO_LOG_TRACE(&m_log, TEST_CLIENT_LOG_NAMESPACE, settingClass, settingFunction,
                    "HTTP API retry emulation setting is not being applied for API call: %s", in_apiName);
    http.m_httpTestClientSettings.m_isEmulate = false;
    http.m_httpTestClientSettings.m_statusLine.clear();
    return false;
}

void TETCLIServiceIfTestClient::RunWithFaultEmulation(const char* in_apiName, const std::function<void()>& in_call,
                                                      const std::function<void()>& in_receive)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, TEST_CLIENT_LOG_NAMESPACE, TEST_CLIENT_LOG_CLASS, in_apiName);
    TEHTTPSettings& http = *m_httpSettings;
    if (m_settings.m_isConnectionEstablished)
    {
        m_settings.m_testClientSettings.CountApiCallForSslErrorEmulation(in_apiName);
        if (http.m_enableHttpApiIdleEmulationTest && (0 != http.m_httpEmulatedApiIdleTime))
        {
            TALVO_LOG_TRACE(&m_log, TEST_CLIENT_LOG_NAMESPACE, TEST_CLIENT_LOG_CLASS, in_apiName,
                            "Emulate idle, wait %s seconds before sending the api call",
                            std::to_string(http.m_httpEmulatedApiIdleTime).c_str());
            SleepForIdleEmulation(http.m_httpEmulatedApiIdleTime);
        }
    }
    PrepareHttpApiRetryEmulation(in_apiName);
    bool isAnsweredWithoutRequest = false;
    {
        CriticalSectionLock lock(m_settings.m_testClientSettings.m_emulationLock);
        isAnsweredWithoutRequest = http.m_enableHttpApiRetryEmulationTest && http.m_httpTestClientSettings.m_isEmulate &&
            !http.m_httpTestClientSettings.m_isSendToServer;
    }
    if (!isAnsweredWithoutRequest)
    {
        in_call();
        return;
    }
    TALVO_LOG_TRACE(&m_log, TEST_CLIENT_LOG_NAMESPACE, TEST_CLIENT_LOG_CLASS, in_apiName,
                    "Emulate http request, not sends to the server");
    // Nothing was written for this call: the test transport sends nothing and reads the emulated
    // status as the whole response.
    getOutputProtocol()->getTransport()->flush();
    in_receive();
}

void TETCLIServiceIfTestClient::OpenSession(hs2::TOpenSessionResp& out_response, const hs2::TOpenSessionReq& in_request)
{
    const std::string& expected = m_httpSettings->m_expectedSspForTesting;
    if (!expected.empty() && (0 == in_request.configuration.count(expected)))
    {
        ThrowTestClientError(L"TEMissingExpectedSspErr", expected);
    }
    RunWithFaultEmulation(
        "OpenSession", [&]() { TETCLIServiceWebBasedAuthClient::OpenSession(out_response, in_request); },
        [&]() { recv_OpenSession(out_response); });
}

void TETCLIServiceIfTestClient::CloseSession(hs2::TCloseSessionResp& out_response,
                                             const hs2::TCloseSessionReq& in_request)
{
    RunWithFaultEmulation(
        "CloseSession", [&]() { TETCLIServiceWebBasedAuthClient::CloseSession(out_response, in_request); },
        [&]() { recv_CloseSession(out_response); });
}

void TETCLIServiceIfTestClient::GetInfo(hs2::TGetInfoResp& out_response, const hs2::TGetInfoReq& in_request)
{
    RunWithFaultEmulation(
        "GetInfo", [&]() { TETCLIServiceWebBasedAuthClient::GetInfo(out_response, in_request); },
        [&]() { recv_GetInfo(out_response); });
}

void TETCLIServiceIfTestClient::ExecuteStatement(hs2::TExecuteStatementResp& out_response,
                                                 const hs2::TExecuteStatementReq& in_request)
{
    RunWithFaultEmulation(
        "ExecuteStatement", [&]() { TETCLIServiceWebBasedAuthClient::ExecuteStatement(out_response, in_request); },
        [&]() { recv_ExecuteStatement(out_response); });
}

void TETCLIServiceIfTestClient::GetTypeInfo(hs2::TGetTypeInfoResp& out_response, const hs2::TGetTypeInfoReq& in_request)
{
    RunWithFaultEmulation(
        "GetTypeInfo", [&]() { TETCLIServiceWebBasedAuthClient::GetTypeInfo(out_response, in_request); },
        [&]() { recv_GetTypeInfo(out_response); });
}

void TETCLIServiceIfTestClient::GetCatalogs(hs2::TGetCatalogsResp& out_response, const hs2::TGetCatalogsReq& in_request)
{
    RunWithFaultEmulation(
        "GetCatalogs", [&]() { TETCLIServiceWebBasedAuthClient::GetCatalogs(out_response, in_request); },
        [&]() { recv_GetCatalogs(out_response); });
}

void TETCLIServiceIfTestClient::GetSchemas(hs2::TGetSchemasResp& out_response, const hs2::TGetSchemasReq& in_request)
{
    RunWithFaultEmulation(
        "GetSchemas", [&]() { TETCLIServiceWebBasedAuthClient::GetSchemas(out_response, in_request); },
        [&]() { recv_GetSchemas(out_response); });
}

void TETCLIServiceIfTestClient::GetTables(hs2::TGetTablesResp& out_response, const hs2::TGetTablesReq& in_request)
{
    RunWithFaultEmulation(
        "GetTables", [&]() { TETCLIServiceWebBasedAuthClient::GetTables(out_response, in_request); },
        [&]() { recv_GetTables(out_response); });
}

void TETCLIServiceIfTestClient::GetTableTypes(hs2::TGetTableTypesResp& out_response,
                                              const hs2::TGetTableTypesReq& in_request)
{
    RunWithFaultEmulation(
        "GetTableTypes", [&]() { TETCLIServiceWebBasedAuthClient::GetTableTypes(out_response, in_request); },
        [&]() { recv_GetTableTypes(out_response); });
}

void TETCLIServiceIfTestClient::GetColumns(hs2::TGetColumnsResp& out_response, const hs2::TGetColumnsReq& in_request)
{
    RunWithFaultEmulation(
        "GetColumns", [&]() { TETCLIServiceWebBasedAuthClient::GetColumns(out_response, in_request); },
        [&]() { recv_GetColumns(out_response); });
}

void TETCLIServiceIfTestClient::GetFunctions(hs2::TGetFunctionsResp& out_response,
                                             const hs2::TGetFunctionsReq& in_request)
{
    RunWithFaultEmulation(
        "GetFunctions", [&]() { TETCLIServiceWebBasedAuthClient::GetFunctions(out_response, in_request); },
        [&]() { recv_GetFunctions(out_response); });
}

void TETCLIServiceIfTestClient::GetPrimaryKeys(hs2::TGetPrimaryKeysResp& out_response,
                                               const hs2::TGetPrimaryKeysReq& in_request)
{
    RunWithFaultEmulation(
        "GetPrimaryKeys", [&]() { TETCLIServiceWebBasedAuthClient::GetPrimaryKeys(out_response, in_request); },
        [&]() { recv_GetPrimaryKeys(out_response); });
}

void TETCLIServiceIfTestClient::GetCrossReference(hs2::TGetCrossReferenceResp& out_response,
                                                  const hs2::TGetCrossReferenceReq& in_request)
{
    RunWithFaultEmulation(
        "GetCrossReference", [&]() { TETCLIServiceWebBasedAuthClient::GetCrossReference(out_response, in_request); },
        [&]() { recv_GetCrossReference(out_response); });
}

void TETCLIServiceIfTestClient::GetOperationStatus(hs2::TGetOperationStatusResp& out_response,
                                                   const hs2::TGetOperationStatusReq& in_request)
{
    RunWithFaultEmulation(
        "GetOperationStatus",
        [&]() { TETCLIServiceWebBasedAuthClient::GetOperationStatus(out_response, in_request); },
        [&]() { recv_GetOperationStatus(out_response); });
}

void TETCLIServiceIfTestClient::CancelOperation(hs2::TCancelOperationResp& out_response,
                                                const hs2::TCancelOperationReq& in_request)
{
    RunWithFaultEmulation(
        "CancelOperation", [&]() { TETCLIServiceWebBasedAuthClient::CancelOperation(out_response, in_request); },
        [&]() { recv_CancelOperation(out_response); });
}

void TETCLIServiceIfTestClient::CloseOperation(hs2::TCloseOperationResp& out_response,
                                               const hs2::TCloseOperationReq& in_request)
{
    RunWithFaultEmulation(
        "CloseOperation", [&]() { TETCLIServiceWebBasedAuthClient::CloseOperation(out_response, in_request); },
        [&]() { recv_CloseOperation(out_response); });
}

void TETCLIServiceIfTestClient::CloseImpalaOperation(hs2::TCloseImpalaOperationResp& out_response,
                                                     const hs2::TCloseImpalaOperationReq& in_request)
{
    RunWithFaultEmulation(
        "CloseImpalaOperation",
        [&]() { TETCLIServiceWebBasedAuthClient::CloseImpalaOperation(out_response, in_request); },
        [&]() { recv_CloseImpalaOperation(out_response); });
}

void TETCLIServiceIfTestClient::GetResultSetMetadata(hs2::TGetResultSetMetadataResp& out_response,
                                                     const hs2::TGetResultSetMetadataReq& in_request)
{
    RunWithFaultEmulation(
        "GetResultSetMetadata",
        [&]() { TETCLIServiceWebBasedAuthClient::GetResultSetMetadata(out_response, in_request); },
        [&]() { recv_GetResultSetMetadata(out_response); });
}

void TETCLIServiceIfTestClient::FetchResults(hs2::TFetchResultsResp& out_response,
                                             const hs2::TFetchResultsReq& in_request)
{
    RunWithFaultEmulation(
        "FetchResults", [&]() { TETCLIServiceWebBasedAuthClient::FetchResults(out_response, in_request); },
        [&]() { recv_FetchResults(out_response); });
}

void TETCLIServiceIfTestClient::GetDelegationToken(hs2::TGetDelegationTokenResp& out_response,
                                                   const hs2::TGetDelegationTokenReq& in_request)
{
    RunWithFaultEmulation(
        "GetDelegationToken",
        [&]() { TETCLIServiceWebBasedAuthClient::GetDelegationToken(out_response, in_request); },
        [&]() { recv_GetDelegationToken(out_response); });
}

void TETCLIServiceIfTestClient::CancelDelegationToken(hs2::TCancelDelegationTokenResp& out_response,
                                                      const hs2::TCancelDelegationTokenReq& in_request)
{
    RunWithFaultEmulation(
        "CancelDelegationToken",
        [&]() { TETCLIServiceWebBasedAuthClient::CancelDelegationToken(out_response, in_request); },
        [&]() { recv_CancelDelegationToken(out_response); });
}

void TETCLIServiceIfTestClient::RenewDelegationToken(hs2::TRenewDelegationTokenResp& out_response,
                                                     const hs2::TRenewDelegationTokenReq& in_request)
{
    RunWithFaultEmulation(
        "RenewDelegationToken",
        [&]() { TETCLIServiceWebBasedAuthClient::RenewDelegationToken(out_response, in_request); },
        [&]() { recv_RenewDelegationToken(out_response); });
}

void TETCLIServiceIfTestClient::GetLog(hs2::TGetLogResp& out_response, const hs2::TGetLogReq& in_request)
{
    RunWithFaultEmulation(
        "GetLog", [&]() { TETCLIServiceWebBasedAuthClient::GetLog(out_response, in_request); },
        [&]() { recv_GetLog(out_response); });
}
}
}
