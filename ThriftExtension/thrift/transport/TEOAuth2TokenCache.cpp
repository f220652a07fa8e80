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

    /// The text with "%", the file's delimiter, blanks and control characters percent-encoded:
    /// a key holding a delimiter or a line break would not be stored.
    std::string EscapeKeyPart(const std::string& in_text)
    {
        std::string escaped;
        for (const char c : in_text)
        {
            const unsigned char byte = static_cast<unsigned char>(c);
            if ((byte <= 0x20) || (0x7F <= byte) || ('%' == c) || (',' == c))
            {
                escaped += '%';
                escaped += "0123456789ABCDEF"[byte >> 4];
                escaped += "0123456789ABCDEF"[byte & 0x0F];
            }
            else
            {
                escaped += c;
            }
        }
        return escaped;
    }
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
    // A token of one OAuth client is never handed to a connection configured for another, nor a
    // refresh token to a token endpoint other than the one that issued it.
    const auto endpoint = m_settings.m_oauthSettings.m_settings.find(talvo_wstring(L"AuthorizationUrl"));
    m_entryKey = m_settings.m_transportHost + m_settings.m_oauthSettings.m_browserClientId + "|" +
        EscapeKeyPart((m_settings.m_oauthSettings.m_settings.end() == endpoint) ? std::string()
                                                                                 : DriverSupport::DSToUTF8(endpoint->second)) +
        in_keySuffix;
    DriverWideStore& shared = GetDriverWideOAuth2TokenCache(m_logger);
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
