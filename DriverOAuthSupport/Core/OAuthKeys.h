#pragma once
// Names of the OAuth connection keys and the constants the OAuth sources share.

namespace Talvo
{
namespace DriverOAuthSupport
{
    constexpr const wchar_t* CONN_AUTH_ENCRYPTED_CLIENT_SECRET_KEY = L"Auth_Encrypted_Client_Secret";
    constexpr const wchar_t* CONN_AUTH_ENCRYPTED_ACCESS_TOKEN_KEY = L"Auth_Encrypted_Access_Token";
    constexpr const wchar_t* CONN_AUTH_REQUEST_MAX_RETRY_TIMES_KEY = L"OAuthRequestRetryMaxTimes";
    constexpr const wchar_t* CONN_AUTH_REQUEST_TIMEOUT_KEY = L"OAuthRequestRetryTimeout";
    constexpr const wchar_t* CONN_AUTH_REQUEST_RETRY_DELAY_KEY = L"OAuthRequestRetryDelay";
    constexpr const wchar_t* CONN_AUTH_IGNORE_DRIVER_NO_PROMPT_KEY = L"OAuthIgnoreDriverNoPrompt";
    constexpr const wchar_t* CONN_AUTH_WEB_SERVER_TIMEOUT_KEY = L"OAuthWebserverTimeout";
    constexpr const wchar_t* CONN_AUTH_INTERNAL_TRACE = L"OAuthTrace4InternalDebugging";
    constexpr const wchar_t* CONN_AUTH_WEB_SERVER_TIMEOUT_TAKES_PRECEDENCE_KEY = L"OAuthWebServerTimeoutTakesPrecedence";
    constexpr const wchar_t* CONN_AUTH_REDIRECT_URL_PORT = L"OAuth2RedirectUrlPort";
    constexpr const wchar_t* CONN_AUTH_CODE_CHALLENGE_METHOD_KEY = L"OAuth2CodeChallengeMethod";
    constexpr const wchar_t* CONN_AUTH_AUTHORIZE_ENDPOINT_KEY = L"OAuth2AuthorizationEndPoint";
    constexpr const wchar_t* CONN_AUTH_ENABLE_EMPTY_REFRESH_TOKEN_TEST_KEY = L"OAuth2EnableEmptyRefreshTokenTest";
    constexpr const wchar_t* CONN_AUTH_TOKEN_ENDPOINT_KEY = L"OAuth2TokenEndPoint";
    constexpr const wchar_t* CONN_AUTH_JWT_ALG_KEY = L"Auth_JWT_Alg";
    constexpr const wchar_t* CONN_JWT_AUTH_KID_KEY = L"Auth_KID";
    constexpr const wchar_t* CONN_AUTH_JWT_KEY_FILE_PATH_KEY = L"Auth_JWT_Key_File";
    constexpr const wchar_t* CONN_AUTH_JWT_KEY_FILE_PASSPHRASE_KEY = L"Auth_JWT_Key_Passphrase";
    constexpr const wchar_t* CONN_AUTH_IDENTITY_FEDERATION_CLIENT_ID_KEY = L"Identity_Federation_Client_Id";
    constexpr const wchar_t* CONN_AUTH_RETURN_ORIGINAL_TOKEN_KEY = L"Return_Original_Token";
    constexpr const wchar_t* CONN_AUTH_FALLBACK_TO_ORIGINAL_TOKEN_KEY = L"Fallback_To_Original_Token";
    constexpr const wchar_t* CONN_ENCRYPTED_AUTH_JWT_KEY_FILE_PASSPHRASE_KEY = L"Encrypted_Auth_JWT_Key_Passphrase";
    constexpr const wchar_t* CONN_AUTH_AZURE_MANAGEMENT_ENDPOINT_KEY = L"OAuthAzureManagementEndpoint";
    constexpr const wchar_t* CONN_AUTH_AZURE_WORKSPACE_RESOURCE_ID_KEY = L"azure_workspace_resource_id";
    constexpr const wchar_t* AZURE_SP_MANAGEMENT_TOKEN_KEY = L"AzureSPManagementToken";
    constexpr const wchar_t* CONN_AUTH_ENABLE_TOKEN_CACHE_KEY = L"EnableTokenCache";
    constexpr const wchar_t* CONN_AUTH_TOKENCACHE_PASSPHRASE_KEY = L"TokenCachePassPhrase";
    constexpr const wchar_t* CONN_AUTH_RETIABLE_RESPONSE_CODES_KEY = L"RetriableResponseCodes";
    constexpr const wchar_t* CONN_AUTH_TOKEN_RENEW_LIMIT_KEY = L"TokenRenewLimit";

    constexpr const wchar_t* OAUTH_DEFAULT_RETRIABLE_RESPONSE_CODES = L"408, 429, 502, 503, 504";

    /// The SQLSTATE of token errors unless "OAuthErrorSQLStates" chooses another.
    constexpr const char* SQLSTATE_CONN_FAILURE = "08006";

    /// By the old numeric form of "Auth_JWT_Alg".
    constexpr const char* OAUTH_JWT_SIGNING_ALGORITHM_NAMES[] = { "RS256", "RS384", "RS512" };

    /// TLS keys of token requests are these followed by the plain TLS key name.
    constexpr const wchar_t* OATUH_SSL_KEY_PREFIX = L"OAuth_";
    constexpr const wchar_t* SSL_FALLBACK = L"";

    /// The OAuth flows; 1, 3 and 4 have none.
    enum OAuthType : int
    {
        OAUTH_SERVICE_JWT = 0,
        OAUTH_ACCESS_TOKEN = 2,
        OAUTH_CLIENT_CREDENTIALS = 5,
        OAUTH_BROWSER_PKCE = 6,
        OAUTH_MANAGED_IDENTITY = 7,
        OAUTH_TOKEN_EXCHANGE = 8
    };

    enum OAuthCredentials : int
    {
        OAUTH_CREDENTIAL_ACCESS_TOKEN = 0,
        OAUTH_CREDENTIAL_CLIENT_SECRET = 1
    };
}
}
