#include "DriverOAuthSupport/ManagedIdentityAuth/ManagedIdentityAuth.h"

#include "DriverOAuthSupport/Core/OAuthForm.h"
#include "DriverOAuthSupport/Core/OAuthSettings.h"
#include "DriverSupport/Core/DSDriverSupportError.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Logging/LogHelpers.h"

namespace Talvo
{
namespace DriverOAuthSupport
{
using Support::talvo_wstring;

namespace
{
    const char* const MANAGED_IDENTITY_LOG_NAMESPACE = "Talvo::DriverOAuthSupport";
    const char* const MANAGED_IDENTITY_LOG_CLASS = "ManagedIdentityAuth";

    const std::string AZURE_MI_API_VERSION = "api-version=2018-02-01";
    const std::string AZURE_MI_RESOURCE = "resource";
}

ManagedIdentityAuth::ManagedIdentityAuth(OAuthSettings& in_settings, Support::ILogger* in_log) :
    OAuthProvider(in_settings, NO_REFRESH, in_log)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, MANAGED_IDENTITY_LOG_NAMESPACE, MANAGED_IDENTITY_LOG_CLASS,
                                "ManagedIdentityAuth");
    m_oauthType = OAUTH_MANAGED_IDENTITY;
    m_tokenEndpoint = GetLoadedValue(CONN_AUTH_TOKEN_ENDPOINT_KEY);
    m_scope = GetLoadedValue(L"Auth_Scope");
    m_clientId = m_settings.m_clientCredentials.m_uid;
    const std::string workspace = GetLoadedValue(CONN_AUTH_AZURE_WORKSPACE_RESOURCE_ID_KEY);
    const std::string management = GetLoadedValue(CONN_AUTH_AZURE_MANAGEMENT_ENDPOINT_KEY);
    if (!workspace.empty() && !management.empty())
    {
        m_azureManagementEndpoint = DriverSupport::DSFromUTF8(management);
    }
}

ManagedIdentityAuth::~ManagedIdentityAuth()
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, MANAGED_IDENTITY_LOG_NAMESPACE, MANAGED_IDENTITY_LOG_CLASS,
                                "~ManagedIdentityAuth");
}

void ManagedIdentityAuth::DoAuth(std::map<talvo_uint16, std::string>&)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, MANAGED_IDENTITY_LOG_NAMESPACE, MANAGED_IDENTITY_LOG_CLASS, "DoAuth");
    // Each sign-in starts from a cleared expiry: an expiry already past would otherwise be kept
    // as the earlier one, and every later check would fetch again. A failed sign-in keeps the
    // old token with its old expiry.
    const talvo_uint64 previousExpiry = m_expireTime;
    m_expireTime = 0;
    try
    {
        if (0 != m_azureManagementEndpoint.GetLength())
        {
            const std::string managementToken = GetAADToken(DriverSupport::DSToUTF8(m_azureManagementEndpoint));
            m_settings.m_settings[talvo_wstring(AZURE_SP_MANAGEMENT_TOKEN_KEY)] =
                DriverSupport::DSFromUTF8(managementToken);
        }
        m_accessToken = GetAADToken(m_scope);
    }
    catch (...)
    {
        m_expireTime = previousExpiry;
        throw;
    }
    ExchangeTokenIfNeeded(GetLoadedValue(L"Host"));
}

const std::string& ManagedIdentityAuth::GetAccessToken()
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, MANAGED_IDENTITY_LOG_NAMESPACE, MANAGED_IDENTITY_LOG_CLASS, "GetAccessToken");
    return m_accessToken;
}

void ManagedIdentityAuth::SetMandatoryTokenExchangeHeader()
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, MANAGED_IDENTITY_LOG_NAMESPACE, MANAGED_IDENTITY_LOG_CLASS,
                                "SetMandatoryTokenExchangeHeader");
    const std::string workspace = GetLoadedValue(CONN_AUTH_AZURE_WORKSPACE_RESOURCE_ID_KEY);
    if (workspace.empty())
    {
        return;
    }
    const std::string managementToken =
        DriverSupport::DSToUTF8(m_settings.m_settings[talvo_wstring(AZURE_SP_MANAGEMENT_TOKEN_KEY)]);
    m_restAction.SetHeader({ "X-Velmora-Azure-SP-Management-Token: " + managementToken,
                             "X-Velmora-Azure-Workspace-Resource-Id: " + workspace });
}

std::string ManagedIdentityAuth::GetAADToken(const std::string& in_resource)
{
    const char* const function = "GetAADToken";
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, MANAGED_IDENTITY_LOG_NAMESPACE, MANAGED_IDENTITY_LOG_CLASS, function);
    OAuthFormBody query;
    query.Add(AZURE_MI_RESOURCE, in_resource);
    if (!m_clientId.empty())
    {
        query.Add(CLIENT_ID, m_clientId);
    }
    m_restAction.SetHeader({ "Metadata: true" });
    std::string response;
    try
    {
        response = SendTokenRequest(OAUTH_GET, m_tokenEndpoint, AZURE_MI_API_VERSION + "&" + query.GetText());
    }
    catch (const Support::ErrorException& e)
    {
        const std::string key = DriverSupport::DSToUTF8(e.GetMessageKeyOrText());
        TALVO_LOG_ERROR(m_log, MANAGED_IDENTITY_LOG_NAMESPACE, MANAGED_IDENTITY_LOG_CLASS, function,
                        "Failed to get the token: %s", key.c_str());
        ThrowAuthError(L"OAuthErrorGetTokenRESTError", key);
    }

    rapidjson::Document document;
    ParseTokenResponse(response, m_restAction.m_responseCode, document);
    if (200 != m_restAction.m_responseCode)
    {
        std::string text = ExtractError(document);
        if (text.empty())
        {
            text = "response code: " + std::to_string(m_restAction.m_responseCode);
        }
        ThrowAuthError(L"OAuthErrorGetTokenErrorInResponse", text);
    }
    const std::string token = ExtractAccessToken(document);
    if (token.empty())
    {
        ThrowAuthError(L"OAuthErrorGetTokenErrorInResponse", "The access token is empty");
    }
    const talvo_uint32 interval = ExtractRefreshInterval(document);
    // Within one sign-in the token that expires first sets the expiry.
    if ((0 == m_expireTime) || (GetExpireTime() > interval))
    {
        SetExpireTime(interval);
    }
    return token;
}
}
}
