// The SAML sign-in of TETCLIServiceWebBasedAuthClient: a cached cookie put back, or the server's
// redirect to the identity provider opened in the browser, whose token the service posts to the
// loopback server; and the cookie kept after the call that followed a sign-in.

#include "ThriftExtension/thrift/transport/TETCLIServiceWebBasedAuthClient.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/DiagState.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Logging/LogHelpers.h"
#include "ThriftExtension/WebBasedAuth/WebBrowser.h"
#include "ThriftExtension/WebBasedAuth/WebServerSAMLSSO.h"
#include "ThriftExtension/thrift/TESettings.h"
#include "ThriftExtension/thrift/transport/TESamlSsoCookieCache.h"
#include "ThriftExtension/thrift/transport/TETHttpClient.h"

#include <thrift/transport/TTransportException.h>

#include <ctime>

using namespace Talvo::Support;

namespace Talvo
{
namespace ThriftExtension
{
namespace
{
    const char* const WBA_SAML_LOG_NAMESPACE = "Talvo::ThriftExtension";
    const char* const WBA_SAML_LOG_CLASS = "TETCLIServiceWebBasedAuthClient";

    [[noreturn]] void ThrowSamlError(const wchar_t* in_key, const std::string& in_parameter, bool in_hasParameter)
    {
        std::vector<talvo_wstring> parameters;
        if (in_hasParameter)
        {
            parameters.push_back(talvo_wstring(in_parameter));
        }
        TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, THRIFT_EXTENSION_ERROR, talvo_wstring(in_key), parameters));
    }
}

bool TETCLIServiceWebBasedAuthClient::BrowserAuthenticationSAML()
{
    const char* const function = "BrowserAuthenticationSAML";
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, WBA_SAML_LOG_NAMESPACE, WBA_SAML_LOG_CLASS, function);
    TESAMLSettings& saml = m_settings.m_samlSettings;
    if (saml.m_isEnableSamlCookieCaching)
    {
        std::string cookie;
        talvo_uint64 expiry = 0;
        if (m_isSkipCachedAuthCookie)
        {
            m_isSkipCachedAuthCookie = false;
            TALVO_LOG_TRACE(&m_log, WBA_SAML_LOG_NAMESPACE, WBA_SAML_LOG_CLASS, function,
                            "Skipping the cached auth cookie for this API call. Continuing with browser auth.");
        }
        else if (m_samlSsoCookieCache.IsNull() || !m_samlSsoCookieCache->GetValue(cookie, expiry))
        {
            TALVO_LOG_TRACE(&m_log, WBA_SAML_LOG_NAMESPACE, WBA_SAML_LOG_CLASS, function,
                            "Unable to retrieve the cached auth cookie from the cache. Continuing with browser auth.");
        }
        else
        {
            std::map<std::string, TEHTTPCookieAttr>& cookies = m_httpSettings->m_cookies;
            auto entry = cookies.find(saml.m_authCookieName);
            if (cookies.end() == entry)
            {
                entry = cookies
                            .emplace(saml.m_authCookieName,
                                     TEHTTPCookieAttr("", "", "", "", false, TEHTTPCookieAttr::NEVER_EXPIRES))
                            .first;
            }
            if (apache::thrift::transport::TETHttpClient::ParseCookieValue(
                    cookie.c_str(), entry->second, &m_log, m_settings, static_cast<talvo_int64>(std::time(nullptr))))
            {
                entry->second.m_expiry = static_cast<talvo_int64>(expiry);
                return false;
            }
            TALVO_LOG_TRACE(&m_log, WBA_SAML_LOG_NAMESPACE, WBA_SAML_LOG_CLASS, function,
                            "Unable to parse the cached auth cookie. Continuing with browser auth.");
        }
    }
    if (!m_settings.m_isDialogAllowed && !saml.m_isSsoIgnoreDriverNoPrompt)
    {
        ThrowSamlError(L"TEDriverNoPromptForBrowserFlow", std::string(), false);
    }

    const hs2::TOpenSessionReq request;
    hs2::TOpenSessionResp response;
    WebServerSAMLSSO server(m_settings, m_log, saml.m_ssoWebServerTimeout, saml.m_ssoWebServerPort);
    saml.m_ssoTokenResponsePort = std::to_string(server.GetPort());
    saml.m_ssoLocation.clear();
    server.Start();
    try
    {
        // Without a credential the server answers with its redirect, and the reply ends there.
        hs2::TCLIServiceClient::OpenSession(response, request);
    }
    catch (const apache::thrift::transport::TTransportException& e)
    {
        if (apache::thrift::transport::TTransportException::END_OF_FILE != e.getType())
        {
            saml.m_ssoTokenResponsePort.clear();
            throw;
        }
    }
    catch (...)
    {
        saml.m_ssoTokenResponsePort.clear();
        throw;
    }
    if (saml.m_ssoLocation.empty())
    {
        saml.m_ssoTokenResponsePort.clear();
        ThrowSamlError(L"TEWebBrowserFailedToGetURL", server.GetErrorMessage(), true);
    }
    // The page that posts the token is the sign-in page's or, at the end of the sign-in, the
    // server's own.
    const std::string& host = m_settings.m_transportHost;
    const bool isIpv6Literal = (std::string::npos != host.find(':')) && ('[' != host[0]);
    server.SetSignInAddresses({ saml.m_ssoLocation,
                                std::string(m_settings.m_sslSettings.m_isSslEnabled ? "https://" : "http://") +
                                    (isIpv6Literal ? "[" + host + "]" : host) + ":" +
                                    std::to_string(m_settings.m_transportPort) });
    try
    {
        WebBrowser::OpenBrowser(saml.m_ssoLocation, m_log);
    }
    catch (...)
    {
        saml.m_ssoTokenResponsePort.clear();
        throw;
    }
    server.Join();
    saml.m_ssoTokenResponsePort.clear();
    if (nullptr != server.GetErrorException())
    {
        TALVO_THROW(ErrorException(*server.GetErrorException()));
    }
    if ("true" != server.GetStatus())
    {
        ThrowSamlError(L"TESSOFailedGetToken", server.GetErrorMessage(), true);
    }
    m_settings.m_accessToken = server.GetToken();
    if (!m_settings.m_accessToken.empty())
    {
        saml.m_isSamlBrowserSignIn = false;
    }
    if (saml.m_isSsoResetHttpTransportAfterBrowserAuth)
    {
        TALVO_LOG_TRACE(&m_log, WBA_SAML_LOG_NAMESPACE, WBA_SAML_LOG_CLASS, function, "Resetting HTTP transport");
        ResetTransport();
    }
    if (m_settings.m_isLoginTimeoutSet && (0 == m_settings.m_loginTimeout) &&
        !saml.m_isSsoWebServerTimeoutTakesPrecedence)
    {
        saml.m_ssoWebServerTimeout = 0;
    }
    return true;
}

void TETCLIServiceWebBasedAuthClient::PerformActionsAfterApiCall(bool in_isSignedIn)
{
    const char* const function = "PerformActionsAfterApiCall";
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, WBA_SAML_LOG_NAMESPACE, WBA_SAML_LOG_CLASS, function);
    const TESAMLSettings& saml = m_settings.m_samlSettings;
    if (!in_isSignedIn || !saml.m_isEnableSamlCookieCaching)
    {
        return;
    }
    if (m_samlSsoCookieCache.IsNull())
    {
        TALVO_LOG_DEBUG(&m_log, WBA_SAML_LOG_NAMESPACE, WBA_SAML_LOG_CLASS, function,
                        "The SAML SSO cookie cache is not available. Unable to cache auth cookie.");
        return;
    }
    const auto cookie = m_httpSettings->m_cookies.find(saml.m_authCookieName);
    if ((m_httpSettings->m_cookies.end() == cookie) || cookie->second.m_raw.empty())
    {
        TALVO_LOG_DEBUG(&m_log, WBA_SAML_LOG_NAMESPACE, WBA_SAML_LOG_CLASS, function,
                        "The auth cookie, %s, is not available. Nothing to put into SAML SSO cookie cache.",
                        saml.m_authCookieName.c_str());
        return;
    }
    // An expiry within the buffer of 1970 is not cached as one far in the future.
    const talvo_int64 expiry = cookie->second.m_expiry;
    const talvo_uint64 cachedExpiry = (expiry > static_cast<talvo_int64>(m_samlSsoCookieCacheExpiryBuffer))
                                          ? static_cast<talvo_uint64>(expiry) - m_samlSsoCookieCacheExpiryBuffer
                                          : 0;
    if (m_samlSsoCookieCache->SetValue(cookie->second.m_raw, cachedExpiry))
    {
        TALVO_LOG_DEBUG(&m_log, WBA_SAML_LOG_NAMESPACE, WBA_SAML_LOG_CLASS, function,
                        "Successfully cached the auth cookie.");
    }
    else
    {
        TALVO_LOG_DEBUG(&m_log, WBA_SAML_LOG_NAMESPACE, WBA_SAML_LOG_CLASS, function,
                        "Unable to cache the auth cookie.");
    }
}
}
}
