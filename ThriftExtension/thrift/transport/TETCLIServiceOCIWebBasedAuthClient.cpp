#include "ThriftExtension/thrift/transport/TETCLIServiceOCIWebBasedAuthClient.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Logging/LogHelpers.h"
#include "ThriftExtension/WebBasedAuth/OCISignIn.h"
#include "ThriftExtension/WebBasedAuth/WebBrowser.h"
#include "ThriftExtension/WebBasedAuth/WebConnection.h"
#include "ThriftExtension/WebBasedAuth/WebServerOCI.h"
#include "ThriftExtension/thrift/TESettings.h"

using namespace Talvo::Support;

namespace Talvo
{
namespace ThriftExtension
{
namespace
{
    const char* const OCI_CLIENT_LOG_NAMESPACE = "Talvo::ThriftExtension";
    const char* const OCI_CLIENT_LOG_CLASS = "TETCLIServiceOCIWebBasedAuthClient";
}

TETCLIServiceOCIWebBasedAuthClient::TETCLIServiceOCIWebBasedAuthClient(
    std::shared_ptr<apache::thrift::protocol::TProtocol> in_protocol, TESettings& in_settings, ILogger& in_log,
    TEHTTPSettings* in_httpSettings) :
    TETCLIServiceWebBasedAuthClient(std::move(in_protocol), in_settings, in_log, in_httpSettings),
    m_isStartTimeSet(false)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, OCI_CLIENT_LOG_NAMESPACE, OCI_CLIENT_LOG_CLASS,
                                "TETCLIServiceOCIWebBasedAuthClient");
}

TETCLIServiceOCIWebBasedAuthClient::~TETCLIServiceOCIWebBasedAuthClient()
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, OCI_CLIENT_LOG_NAMESPACE, OCI_CLIENT_LOG_CLASS,
                                "~TETCLIServiceOCIWebBasedAuthClient");
}

void TETCLIServiceOCIWebBasedAuthClient::GenerateKeyPair()
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, OCI_CLIENT_LOG_NAMESPACE, OCI_CLIENT_LOG_CLASS, "GenerateKeyPair");
    OCISignIn::GenerateKeyPair(m_settings.m_ociSettings);
}

void TETCLIServiceOCIWebBasedAuthClient::BuildURI()
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, OCI_CLIENT_LOG_NAMESPACE, OCI_CLIENT_LOG_CLASS, "BuildURI");
    GenerateKeyPair();
    m_loginNonce = OCISignIn::GenerateNonce();
    OCISignIn::BuildLoginQuery(m_settings.m_ociSettings, m_loginNonce);
}

bool TETCLIServiceOCIWebBasedAuthClient::BrowserAuthenticationIfNeeded()
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, OCI_CLIENT_LOG_NAMESPACE, OCI_CLIENT_LOG_CLASS,
                                "BrowserAuthenticationIfNeeded");
    if (!m_isStartTimeSet)
    {
        m_startTime = GetMonotonicTime();
        m_isStartTimeSet = true;
    }
    TEOCISettings& oci = m_settings.m_ociSettings;
    const auto isSignInDue = [&oci]() {
        CriticalSectionLock lock(oci.m_tokenLock);
        return oci.m_isBrowserSignInRequired && !oci.m_isBrowserSignInDone;
    };
    if ((TE_HTTP_OCI_SIGNATURE != m_settings.m_httpAuthType) || !isSignInDue())
    {
        return false;
    }
    // Every backend connection would bind the one loopback port: one signs in, and the others
    // find the sign-in done once they get the lock.
    CriticalSectionLock signInLock(oci.m_signInLock);
    if (!isSignInDue())
    {
        return false;
    }
    if (!m_settings.m_isDialogAllowed && !oci.m_ociIgnoreDriverNoPrompt)
    {
        TALVO_THROW(WebAuthError(L"TEDriverNoPromptForOCIBrowserFlow"));
    }
    SignInThroughBrowser();
    return true;
}

void TETCLIServiceOCIWebBasedAuthClient::SignInThroughBrowser()
{
    TEOCISettings& oci = m_settings.m_ociSettings;
    talvo_int32 timeout = 0;
    {
        CriticalSectionLock lock(oci.m_tokenLock);
        timeout = oci.m_ociWebServerTimeout;
    }
    WebServerOCI server(m_settings, m_log, timeout, oci.m_signInRedirectPort);
    // The login query carries the nonce that the connections check: it is built, and handed to
    // the server, before the server's thread starts.
    BuildURI();
    server.SetNonce(m_loginNonce);
    server.Start();
    WebBrowser::OpenBrowser(oci.m_authorizeUrl + oci.m_signInQuery, m_log);
    server.Join();
    const ErrorException* error = server.GetErrorException();
    if (nullptr != error)
    {
        TALVO_THROW(ErrorException(*error));
    }
    const std::string token = server.GetToken();
    if (token.empty())
    {
        // A wait can end without a token and without an error of its own.
        TALVO_THROW(WebAuthError(L"TESSOFailedGetToken", { talvo_wstring() }));
    }
    const talvo_int64 expiry = server.GetTokenExpiry();
    CriticalSectionLock lock(oci.m_tokenLock);
    oci.m_token = token;
    oci.m_tokenExpiry = static_cast<std::time_t>(expiry);
    oci.m_isBrowserSignInDone = true;
}

void TETCLIServiceOCIWebBasedAuthClient::HandleErrorException(ErrorException& in_error)
{
    const char* const function = "HandleErrorException";
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, OCI_CLIENT_LOG_NAMESPACE, OCI_CLIENT_LOG_CLASS, function);
    TEOCISettings& oci = m_settings.m_ociSettings;
    CriticalSectionLock lock(oci.m_tokenLock);
    if (!oci.m_profile.empty() || oci.m_isBrowserSignInRequired)
    {
        TALVO_THROW(ErrorException(in_error));
    }
    oci.m_token.clear();
    oci.m_isBrowserSignInRequired = true;
    oci.m_isBrowserSignInDone = false;
    if (!m_settings.m_isLoginTimeoutSet || oci.m_ociWebServerTimeoutTakesPrecedence)
    {
        return;
    }
    if (0 == m_settings.m_loginTimeout)
    {
        oci.m_ociWebServerTimeout = 0;
        return;
    }
    const talvo_int64 elapsed = m_isStartTimeSet
        ? std::chrono::duration_cast<std::chrono::seconds>(GetMonotonicTime() - m_startTime).count()
        : 0;
    TALVO_LOG_INFO(&m_log, OCI_CLIENT_LOG_NAMESPACE, OCI_CLIENT_LOG_CLASS, function,
                   "Time used before falling back to token-based authentication: %d", static_cast<int>(elapsed));
    const talvo_int64 remaining = static_cast<talvo_int64>(m_settings.m_loginTimeout) - elapsed;
    if (remaining < 1)
    {
        TALVO_THROW(WebAuthError(L"TEOCILoginTimeout",
                                 { talvo_wstring(std::to_string(m_settings.m_loginTimeout).c_str()) }));
    }
    oci.m_ociWebServerTimeout = static_cast<talvo_int32>(remaining);
}
}
}
