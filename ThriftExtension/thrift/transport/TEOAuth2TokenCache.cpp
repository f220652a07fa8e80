#include "ThriftExtension/thrift/transport/TEOAuth2TokenCache.h"

#include "DriverSupport/Core/DSDriverSupportError.h"
#include "DriverSupport/GeneralUtils/DSStringCache.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/DiagState.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Logging/LogHelpers.h"
#include "ThriftExtension/thrift/TESettings.h"

using namespace Talvo::Support;

namespace Talvo
{
namespace ThriftExtension
{
namespace
{
    const char* const OAUTH2_TOKEN_CACHE_LOG_NAMESPACE = "Talvo::ThriftExtension";
    const char* const OAUTH2_TOKEN_CACHE_LOG_CLASS = "TEOAuth2TokenCache";
}

const char* const TEOAuth2TokenCache::ACCESS_TOKEN_KEY_SUFFIX = ".acceskey";

TEOAuth2TokenCache::TEOAuth2TokenCache(ILogger& in_logger, const TESettings& in_settings,
                                       const std::string& in_keySuffix) :
    TECredentialCache(in_logger, in_settings)
{
    const char* const function = "TEOAuth2TokenCache";
    TALVO_LOG_FUNCTION_ENTRANCE(&m_logger, OAUTH2_TOKEN_CACHE_LOG_NAMESPACE, OAUTH2_TOKEN_CACHE_LOG_CLASS, function);
    if (m_settings.m_password.empty())
    {
        TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, THRIFT_EXTENSION_ERROR,
                                   talvo_wstring(L"TEEmptyPasswordWithOAuthTokenCacheErr")));
    }
    DriverWideStore& shared = GetDriverWideOAuth2TokenCache(m_logger);
    if (shared.m_store.IsNull())
    {
        return;
    }
    // A token of one OAuth client is never handed to a connection configured for another, nor a
    // refresh token to a token endpoint other than the one that issued it. The file keeps only a
    // keyed hash of them: the endpoint's URL may carry user information and a query.
    const auto endpoint = m_settings.m_oauthSettings.m_settings.find(talvo_wstring(L"AuthorizationUrl"));
    const std::string composite = m_settings.m_transportHost + m_settings.m_oauthSettings.m_browserClientId + "|" +
        ((m_settings.m_oauthSettings.m_settings.end() == endpoint) ? std::string()
                                                                   : DriverSupport::DSToUTF8(endpoint->second)) +
        in_keySuffix;
    m_entryKey = KeyedHash(composite, m_settings.m_password, shared.m_salt);
    if (m_entryKey.empty())
    {
        TALVO_LOG_ERROR(&m_logger, OAUTH2_TOKEN_CACHE_LOG_NAMESPACE, OAUTH2_TOKEN_CACHE_LOG_CLASS, function,
                        "The key of the token cache could not be made; the cache is not used.");
        return;
    }
    m_isLogKey = true;
    UseStore(shared.m_store.Get(), shared.m_salt);
}

TECredentialCache::DriverWideStore& TEOAuth2TokenCache::GetDriverWideOAuth2TokenCache(ILogger& in_logger)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&in_logger, OAUTH2_TOKEN_CACHE_LOG_NAMESPACE, OAUTH2_TOKEN_CACHE_LOG_CLASS,
                                "GetDriverWideOAuth2TokenCache");
    static DriverWideStore* const s_driverWideOAuth2TokenCache = new DriverWideStore();
    return GetOrCreateDriverWideStore(*s_driverWideOAuth2TokenCache, [&in_logger](DriverWideStore& io_store) {
        CreateDriverWideFileStore(in_logger, "OAuth2TokenCache", talvo_wstring(L"OAuth2TokenCacheFilePath"), io_store);
    });
}

TEOAuth2TokenCache::~TEOAuth2TokenCache()
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_logger, OAUTH2_TOKEN_CACHE_LOG_NAMESPACE, OAUTH2_TOKEN_CACHE_LOG_CLASS,
                                "~TEOAuth2TokenCache");
}
}
}
