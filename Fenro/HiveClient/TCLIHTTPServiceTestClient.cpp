/*
 * Each RPC override passes through Send, which asks CheckHTTPEmulation whether the call's number
 * has a row in the shared emulation settings. Without a row the real call is made; with one,
 * EmulateHTTPResponse takes over and either throws or returns with nothing sent. When the status
 * code has an entry in the Retry-After settings, that entry is updated before the throw, so
 * whoever catches the exception can read the outcome from it. The request counter and the table
 * are read under the settings' lock.
 */
#include "Fenro/HiveClient/TCLIHTTPServiceTestClient.h"

#include "Fenro/HiveClient/FenroRetryException.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/CriticalSection.h"
#include "ThriftExtension/thrift/TESettings.h"

#include <thrift/transport/TTransportException.h>

using apache::thrift::TApplicationException;
using apache::thrift::transport::TTransportException;
using Talvo::ThriftExtension::TERetryAfterSettings;
using namespace Talvo::Support;

namespace Talvo
{
namespace Fenro
{
namespace
{
    const char* const LOG_NAMESPACE = "Talvo::Gravlin";
    const char* const LOG_CLASS = "TCLIHTTPServiceTestClient";
    // Shared by the time-out, Retry-After and missing-header paths when m_isThrowGenericException
    // is off, so the text does not tell them apart; the fields of the Retry-After state do.
    const char* const THRIFT_EXCEPTION_MESSAGE = "Emulating a server returned thrift exception.";
}

// The emulation settings are kept by reference and must outlive the client. Because the base is
// virtual, a class derived from this one has to construct TETCLIServiceWebBasedAuthClient itself;
// the initializer here is then ignored.
TCLIHTTPServiceTestClient::TCLIHTTPServiceTestClient(std::shared_ptr<apache::thrift::protocol::TProtocol> in_protocol,
                                                     ILogger* in_log, FenroErrorEmulationSettings& in_emulationSettings,
                                                     ThriftExtension::TESettings& in_settings,
                                                     ThriftExtension::TEHTTPSettings* in_httpSettings) :
    ThriftExtension::TETCLIServiceWebBasedAuthClient(std::move(in_protocol), in_settings, *in_log, in_httpSettings),
    m_emulationSettings(in_emulationSettings)
{
}

bool TCLIHTTPServiceTestClient::CheckHTTPEmulation()
{
    // Filled with a copy of the row, so that the lock is released before EmulateHTTPResponse logs
    // or throws.
    FenroHTTPRespEmulationInfo info;
    {
        CriticalSectionLock lock(*m_emulationSettings.m_errorEmulationLock);
        // The connection's own queries during connect are not counted.
        if (m_emulationSettings.m_isErrorEmulationSuspended)
        {
            // Returns before the counter moves, so suspended calls do not shift the numbers of
            // later ones.
            return false;
        }
        // The value before the increment is the call's number: with the counter at 5, row 5 is
        // looked up and the next call gets 6, whether or not a row was found.
        const talvo_uint64 number = m_emulationSettings.m_httpRequestCounter++;
        TALVO_LOG_DEBUG(&m_log, LOG_NAMESPACE, LOG_CLASS, "CheckHTTPEmulation", "Current HTTP API Count: %d",
                        static_cast<int>(number));
        const auto row = m_emulationSettings.m_httpRespEmulationInfo.find(number);
        if (row == m_emulationSettings.m_httpRespEmulationInfo.end())
        {
            return false;
        }
        info = row->second;
    }
    EmulateHTTPResponse(info);
    return true;
}

// A status with a Retry-After entry never gets past SetRetryResponseSettings, so m_isFailRequest
// matters only for codes without one. With neither, the method returns normally.
void TCLIHTTPServiceTestClient::EmulateHTTPResponse(FenroHTTPRespEmulationInfo in_info)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "EmulateHTTPResponse");
    auto& retryAfter = m_httpSettings->m_retryAfterSettings;
    const auto state = retryAfter.find(in_info.m_statusCode);
    if (state != retryAfter.end())
    {
        SetRetryResponseSettings(state->second, in_info.m_retryAfter, in_info.m_isWithRetryAfterHeader);
    }
    if (in_info.m_isFailRequest)
    {
        throw TTransportException(TTransportException::UNKNOWN,
                                  "Emulating server " + std::to_string(in_info.m_statusCode) + " with TEST_ERR_MSG");
    }
    TALVO_LOG_TRACE(&m_log, LOG_NAMESPACE, LOG_CLASS, "EmulateHTTPResponse", "+++++ exit +++++: ");
}

// The checks run in order: disabled state, header present (time-out first), then header missing. A
// disabled state is left unchanged.
void TCLIHTTPServiceTestClient::SetRetryResponseSettings(TERetryAfterSettings& io_state, talvo_uint16 in_retryAfter,
                                                         bool in_isWithRetryAfter)
{
    const std::string typeName = io_state.GetRetryTypeName();
    if (!io_state.m_isEnabled)
    {
        throw TTransportException(TTransportException::UNKNOWN, "Emulating unknown status code for " + typeName);
    }
    if (in_isWithRetryAfter)
    {
        // A m_timeout of 0 switches this check off. With a m_timeout of 120, a m_waitedTime of 119
        // still gets the Retry-After answer, while 120 counts as timed out.
        if ((0 != io_state.m_timeout) && (io_state.m_waitedTime >= io_state.m_timeout))
        {
            io_state.m_isResponseReceived = true;
            // Does not return, so the row's own Retry-After value is not stored on this path.
            EmulateTimeout(io_state);
        }
        io_state.m_retryAfterValue = in_retryAfter;
        io_state.m_isResponseReceived = false;
        if (io_state.m_isThrowGenericException)
        {
            throw FenroRetryException("Emulating a " + typeName + " HTTP response with a retry-after value of " +
                                      std::to_string(in_retryAfter));
        }
        throw TApplicationException(TApplicationException::UNKNOWN, THRIFT_EXCEPTION_MESSAGE);
    }
    // No header came with the response: m_retryAfterValue keeps its earlier value, and only
    // m_isResponseReceived is changed.
    if (io_state.m_isThrowGenericException)
    {
        io_state.m_isResponseReceived = false;
        TALVO_THROW(ErrorException(DIAG_COMM_LINK_FAILURE, FENRO_ERROR, talvo_wstring(L"FenroMissingRetryAfterError"),
                                   std::vector<talvo_wstring>{
                                       talvo_wstring(std::to_string(io_state.m_responseType).c_str()),
                                       talvo_wstring(L"Emulating missing retry-after header") }));
    }
    io_state.m_isResponseReceived = true;
    throw TApplicationException(TApplicationException::UNKNOWN, THRIFT_EXCEPTION_MESSAGE);
}

// The state is written before either throw, since the handler can see it only afterwards.
void TCLIHTTPServiceTestClient::EmulateTimeout(TERetryAfterSettings& io_state)
{
    const std::string typeName = io_state.GetRetryTypeName();
    TALVO_LOG_DEBUG(&m_log, LOG_NAMESPACE, LOG_CLASS, "EmulateTimeout",
                    "Emulating retry timeout for %s retry-timeout settings.", typeName.c_str());
    io_state.m_isTimedOut = true;
    io_state.m_retryAfterValue = 30;
    if (io_state.m_isThrowGenericException)
    {
        throw FenroRetryTimeoutException("Emulating a " + typeName + " HTTP response");
    }
    throw TApplicationException(TApplicationException::UNKNOWN, THRIFT_EXCEPTION_MESSAGE);
}

// When the call is emulated without an exception, in_call is skipped and the caller's reply object
// stays as it was passed in.
template <typename Call>
void TCLIHTTPServiceTestClient::Send(const char* in_api, Call&& in_call)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, in_api);
    if (!CheckHTTPEmulation())
    {
        in_call();
    }
}

// Each RPC goes out unless its number is emulated.
#define TE_HTTP_TEST_RPC(Name)                                                                                        \
    void TCLIHTTPServiceTestClient::Name(hs2::T##Name##Resp& out_reply, const hs2::T##Name##Req& in_request)         \
    {                                                                                                                  \
        Send(#Name, [&]() { hs2::TCLIServiceClient::Name(out_reply, in_request); });                                \
    }

// The name must match the Thrift method and its request and reply types, as in OpenSession with
// TOpenSessionReq and TOpenSessionResp. The qualified call in the macro avoids virtual dispatch,
// which would lead back into the same override without end.
TE_HTTP_TEST_RPC(OpenSession)
TE_HTTP_TEST_RPC(CloseSession)
TE_HTTP_TEST_RPC(GetInfo)
TE_HTTP_TEST_RPC(Compile)
TE_HTTP_TEST_RPC(ExecuteStatement)
TE_HTTP_TEST_RPC(GetTypeInfo)
TE_HTTP_TEST_RPC(GetCatalogs)
TE_HTTP_TEST_RPC(GetSchemas)
TE_HTTP_TEST_RPC(GetTables)
TE_HTTP_TEST_RPC(GetTableTypes)
TE_HTTP_TEST_RPC(GetColumns)
TE_HTTP_TEST_RPC(GetFunctions)
TE_HTTP_TEST_RPC(GetPrimaryKeys)
TE_HTTP_TEST_RPC(GetCrossReference)
TE_HTTP_TEST_RPC(GetOperationStatus)
TE_HTTP_TEST_RPC(CancelOperation)
TE_HTTP_TEST_RPC(CloseOperation)
TE_HTTP_TEST_RPC(GetResultSetMetadata)
TE_HTTP_TEST_RPC(FetchResults)
TE_HTTP_TEST_RPC(GetDelegationToken)
TE_HTTP_TEST_RPC(CancelDelegationToken)
TE_HTTP_TEST_RPC(RenewDelegationToken)

#undef TE_HTTP_TEST_RPC
}
}
