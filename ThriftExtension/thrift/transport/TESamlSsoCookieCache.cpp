#include "ThriftExtension/thrift/transport/TESamlSsoCookieCache.h"

#include "DriverSupport/Core/DSDriverSupportError.h"
#include "DriverSupport/Core/DSODBCSemantics.h"
#include "DriverSupport/GeneralUtils/DSStringCache.h"
#include "DriverSupport/Logging/DSLogger.h"
#include "DriverSupport/Product/DSProductHelper.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/DiagState.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/Platform.h"
#include "ThriftExtension/thrift/TESettings.h"

#include <openssl/rand.h>

using namespace Talvo::Support;

namespace Talvo
{
namespace ThriftExtension
{
namespace
{
    const char* const SAML_COOKIE_CACHE_LOG_NAMESPACE = "Talvo::ThriftExtension";
    const char* const SAML_COOKIE_CACHE_LOG_CLASS = "TESamlSsoCookieCache";
    const size_t SAML_COOKIE_CACHE_SALT_BYTES = 8;

    ErrorException SamlCookieCacheError(const wchar_t* in_key)
    {
        return ErrorException(DIAG_GENERAL_ERROR, THRIFT_EXTENSION_ERROR, talvo_wstring(in_key));
    }
}

TESamlSsoCookieCache::TESamlSsoCookieCache(ILogger& in_logger, const TESettings& in_settings) :
    TECredentialCache(in_logger, in_settings)
{
    const char* const function = "TESamlSsoCookieCache";
    TALVO_LOG_FUNCTION_ENTRANCE(&m_logger, SAML_COOKIE_CACHE_LOG_NAMESPACE, SAML_COOKIE_CACHE_LOG_CLASS, function);
    if (m_settings.m_userName.empty())
    {
        TALVO_THROW(SamlCookieCacheError(L"TEEmptyUserNameWithSamlSsoCookieCacheErr"));
    }
    if (m_settings.m_password.empty())
    {
        TALVO_THROW(SamlCookieCacheError(L"TEEmptyPasswordWithSamlSsoCookieCacheErr"));
    }

    // The key's hash takes a while: the store's lock is not held over it.
    DriverWideStore& shared = GetDriverWideSamlSsoCookieCache(m_logger);
    if (shared.m_store.IsNull())
    {
        return;
    }
    const std::string composite = m_settings.m_userName + m_settings.m_password + m_settings.m_dsn +
        m_settings.m_transportHost + std::to_string(m_settings.m_transportPort) + m_settings.m_httpPath +
        DriverSupport::DSToUTF8(Platform::GetApplicationName()) + GetCurrentUserNameUTF8();
    m_entryKey = KeyedHash(composite, m_settings.m_password, shared.m_salt);
    if (m_entryKey.empty())
    {
        TALVO_LOG_ERROR(&m_logger, SAML_COOKIE_CACHE_LOG_NAMESPACE, SAML_COOKIE_CACHE_LOG_CLASS, function,
                        "The key of the cookie cache could not be made; the cache is not used.");
        return;
    }
    m_isLogKey = true;
    TALVO_LOG_TRACE(&m_logger, SAML_COOKIE_CACHE_LOG_NAMESPACE, SAML_COOKIE_CACHE_LOG_CLASS, function,
                    "Generated encrypted key for the cookie cache: %s", m_entryKey.c_str());
    UseStore(shared.m_store.Get(), shared.m_salt);
}

TECredentialCache::DriverWideStore& TESamlSsoCookieCache::GetDriverWideSamlSsoCookieCache(ILogger& in_logger)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&in_logger, SAML_COOKIE_CACHE_LOG_NAMESPACE, SAML_COOKIE_CACHE_LOG_CLASS,
                                "GetDriverWideSamlSsoCookieCache");
    static DriverWideStore* const s_driverWideSamlSsoCookieCache = new DriverWideStore();
    return GetOrCreateDriverWideStore(*s_driverWideSamlSsoCookieCache, [&in_logger](DriverWideStore& io_store) {
        const talvo_wstring memoryOnly = DriverSupport::DSProductHelper::GetDriverConfiguration(
            talvo_wstring(L"UseSamlCookieMemoryCache"), DriverSupport::DSODBCSemantics::GetCaseInsensitiveBehaviourForDriver());
        if (memoryOnly.IsNull() || (DriverSupport::DSToUTF8(memoryOnly) != "1"))
        {
            CreateDriverWideFileStore(in_logger, "SamlCookieCache", talvo_wstring(L"SamlCookieCacheFilePath"), io_store);
            return;
        }
        io_store.m_logger.Attach(DriverSupport::DSLoggerFactory::CreateLogger(DriverSupport::DSFromUTF8(
            "SamlCookieCache_" + DriverSupport::DSToUTF8(DriverSupport::DSProductHelper::GetStandardizedDriverLogFileName()))));
        // The memory store's values are enciphered like the file's, with a salt of this process.
        unsigned char salt[SAML_COOKIE_CACHE_SALT_BYTES];
        if (1 == RAND_bytes(salt, sizeof(salt)))
        {
            io_store.m_salt.assign(reinterpret_cast<const char*>(salt), sizeof(salt));
            io_store.m_store.Attach(new DriverSupport::DSStringMemoryCache(*io_store.m_logger, true, true, false));
        }
    });
}

TESamlSsoCookieCache::~TESamlSsoCookieCache()
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_logger, SAML_COOKIE_CACHE_LOG_NAMESPACE, SAML_COOKIE_CACHE_LOG_CLASS,
                                "~TESamlSsoCookieCache");
}
}
}
