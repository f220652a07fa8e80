/*
 * Turns the SSL keys of a connection's settings into a DSSSLSettings object and, in a separate
 * method, checks which of those keys are given or needed. A switch whose key is absent keeps the
 * default it had before reading, so defaults must be in place first. Both methods build their key
 * names through SslKeys. Proxy and client-key logins are handed to the credential readers of
 * DSConnectionUtils. After a complete read with SSL on, the settings also point to a
 * revocation-list cache and lock shared by the whole process.
 */
#include "DriverSupport/Core/DSSSLSettings.h"

#include "DSI/Core/DSIConnection.h"
#include "DriverSupport/Core/DSConnectionUtils.h"
#include "DriverSupport/Core/DSCredentialProperties.h"
#include "DriverSupport/Core/DSDriverSupportError.h"
#include "DriverSupport/Network/Uri.h"
#include "DriverSupport/Product/DSProductHelper.h"
#include "Support/Logging/LogHelpers.h"

#include <openssl/x509.h>

namespace Talvo
{
namespace DriverSupport
{
using Support::ILogger;
using Support::talvo_wstring;

namespace
{
    const char* const LOG_CLASS = "DSConnectionUtils";

    // The process-wide revocation-list cache and its lock.
    struct CrlCacheState
    {
        // Guards m_crls. Settings objects receive pointers to both, so code that touches the cache
        // through them must take this lock.
        Support::CriticalSection m_lock;
        DSCrlCache m_crls;
    };

    CrlCacheState& CrlCache()
    {
        // Built on the first call, which C++ makes thread-safe for a local static, and kept until
        // the process ends. That lifetime is what allows settings objects to hold plain pointers
        // into it.
        static CrlCacheState state;
        return state;
    }

    // Names one SSL key: prefix + name, with alternate prefix + name as its fall-back.
    class SslKeys
    {
    public:
        // Keeps a reference, not a copy, so the properties must outlive this object.
        explicit SslKeys(const DSSSLProperties& in_properties) : m_properties(in_properties) {}

        // With the prefix "Proxy", for example, the name "SSL" gives the key "ProxySSL".
        talvo_wstring Key(const wchar_t* in_name) const { return m_properties.m_keyPrefix + talvo_wstring(in_name); }

        talvo_wstring Alternate(const wchar_t* in_name) const
        {
            // Without an alternate prefix the result must be a string with no text. Returning the
            // bare name would make an unprefixed key act as a fall-back.
            return (nullptr == m_properties.m_alternatePrefix) ? talvo_wstring() :
                                                                *m_properties.m_alternatePrefix + talvo_wstring(in_name);
        }

    private:
        const DSSSLProperties& m_properties;
    };
}

// Gives up this object's reference to the list; OpenSSL accepts a null pointer here and does
// nothing.
CRL_DATA::~CRL_DATA()
{
    X509_CRL_free(m_crl);
}

// These values hold for switches whose keys are absent. Two of them come from the product helper,
// so they can differ between products. The cache pointers stay null until
// ReadSslConnectionSettings has run to its end with SSL on.
DSSSLSettings::DSSSLSettings() :
    m_minTlsVersion(DS_MIN_TLS_1_2),
    m_logger(nullptr),
    m_enableCrlCache(true),
    m_isSslEnabled(false),
    m_twoWaySsl(false),
    m_allowInvalidCaCert(false),
    m_allowSelfSignedServerCert(false),
    m_isSystemTrustStoreAlwaysAllowSelfSigned(false),
    m_allowHostNameCnMismatch(false),
    m_useSystemTrustStore(DSProductHelper::GetUseSystemTrustStoreDefaultSetting()),
    m_useWincrypt(true),
    m_checkCertRevocation(DSProductHelper::GetCheckCertRevocationDefaultSetting()),
    m_acceptUndeterminedRevocation(false),
    m_allowMissingCrlDistributionPoints(false),
    m_enableErrorMessageStandardization(true),
    m_allowDetailedSslErrorMessages(false),
    m_certVerifyError(0),
    m_allowSslNewErrorMessage(false),
    m_crlLock(nullptr),
    m_crlCache(nullptr)
{
}

// Later steps depend on earlier ones: SSL itself comes first, then the switches that decide which
// further keys are read. If a step throws, the fields read so far stay changed.
void DSConnectionUtils::ReadSslConnectionSettings(
    const DSSettingsMap& in_settings,
    DSSSLSettings& out_settings,
    ILogger& in_logger,
    const DSSSLProperties& in_sslProperties,
    bool in_isSslForced,
    const DSConnectionSettingProperties& in_properties,
    const DSHttpProxyProperties* in_proxyProperties)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&in_logger, DS_LOG_NAMESPACE, LOG_CLASS, "ReadSslConnectionSettings");
    const SslKeys keys(in_sslProperties);
    // Reads one optional switch under its main and alternate key. io_value is both the default and
    // the result, so it must be set before the call.
    auto readSwitch = [&](const wchar_t* in_name, bool& io_value) {
        ReadBooleanSetting(keys.Key(in_name), in_settings, io_value, false, in_logger, in_properties,
                           keys.Alternate(in_name));
    };

    out_settings.m_logger = &in_logger;
    // Set before the SSL test, so the product's default replaces the constructor's false even when
    // SSL turns out to be off.
    out_settings.m_allowDetailedSslErrorMessages = in_sslProperties.m_detailedMessagesDefault;
    if (in_isSslForced)
    {
        out_settings.m_isSslEnabled = true;
    }
    else
    {
        ReadBooleanSetting(keys.Key(L"SSL"), in_settings, out_settings.m_isSslEnabled, false, in_logger, in_properties);
    }
    // With SSL off nothing further is read: required keys such as ClientCert are not asked for,
    // and the proxy and cache pointers keep what they held.
    if (!out_settings.m_isSslEnabled)
    {
        return;
    }

    readSwitch(L"AllowSelfSignedServerCert", out_settings.m_allowSelfSignedServerCert);
    readSwitch(L"AllowHostNameCNMismatch", out_settings.m_allowHostNameCnMismatch);
    readSwitch(L"UseSystemTrustStore", out_settings.m_useSystemTrustStore);
    readSwitch(L"IsSystemTrustStoreAlwaysAllowSelfSigned", out_settings.m_isSystemTrustStoreAlwaysAllowSelfSigned);
    readSwitch(L"AllowInvalidCACert", out_settings.m_allowInvalidCaCert);
    readSwitch(L"CheckCertRevocation", out_settings.m_checkCertRevocation);
    // The tolerance for an undetermined result has a meaning only while revocation is checked;
    // otherwise its key is skipped and the field keeps its value.
    if (out_settings.m_checkCertRevocation)
    {
        readSwitch(L"AcceptUndeterminedRevocation", out_settings.m_acceptUndeterminedRevocation);
    }
    readSwitch(L"AllowMissingCRLDistributionPoints", out_settings.m_allowMissingCrlDistributionPoints);
    readSwitch(L"AllowDetailedSSLErrorMessages", out_settings.m_allowDetailedSslErrorMessages);
    readSwitch(L"AllowSSlNewErrorMessage", out_settings.m_allowSslNewErrorMessage);

    if (nullptr != in_proxyProperties)
    {
        // m_proxy becomes null when the settings turn the proxy off. Errors about its host, port
        // or login leave this method as well.
        out_settings.m_proxy = ReadHttpProxySettings(in_settings, in_logger, *in_proxyProperties, in_properties);
    }

    // The two sources of trusted certificates exclude each other: with the system store on, a
    // TrustedCerts key is not read at all.
    if (out_settings.m_useSystemTrustStore)
    {
        out_settings.m_useWincrypt = in_sslProperties.m_wincryptDefault;
        readSwitch(L"UseWincrypt", out_settings.m_useWincrypt);
        if (!out_settings.m_useWincrypt)
        {
            readSwitch(L"EnableCRLCache", out_settings.m_enableCrlCache);
        }
    }
    else
    {
        ReadUTF8StringSetting(keys.Key(L"TrustedCerts"), in_settings, out_settings.m_trustedCerts, false, in_logger,
                              in_properties, keys.Alternate(L"TrustedCerts"));
        // Covers both an absent key and one given without text. The file name is appended
        // directly, so the directory path has to end with its own separator.
        if (out_settings.m_trustedCerts.empty())
        {
            out_settings.m_trustedCerts = (DSProductHelper::GetDirectoryPath() + "cacerts.pem")
                                              .GetAsAnsiString(talvo_wstring::s_appCharEncoding);
        }
    }
    // The Windows certificate store's switches are accepted, so connection strings written for it
    // still connect, but nothing on this platform acts on them; in particular
    // IsSystemTrustStoreAlwaysAllowSelfSigned does not relax verification.
    std::string ignored;
    // Looks only at whether a key is present, not at its value, so even a switch set to false is
    // listed. The list shows the main key name, also when the alternate key was the one found.
    for (const wchar_t* name : {L"UseWincrypt", L"EnableCRLCache", L"IsSystemTrustStoreAlwaysAllowSelfSigned"})
    {
        talvo_wstring value;
        if (ReadSetting(keys.Key(name), in_settings, value, in_logger, false, in_properties, keys.Alternate(name)))
        {
            ignored += (ignored.empty() ? "" : ", ") + keys.Key(name).GetAsAnsiString(talvo_wstring::s_appCharEncoding);
        }
    }
    if (!ignored.empty())
    {
        TALVO_LOG_WARNING(&in_logger, DS_LOG_NAMESPACE, LOG_CLASS, "ReadSslConnectionSettings",
                          "Not supported on this platform, accepted without effect: %s", ignored.c_str());
    }
    readSwitch(L"EnableErrorMessageStandardization", out_settings.m_enableErrorMessageStandardization);

    // The default has to be set before the key is read, since otherwise it would overwrite the
    // version given in Min_TLS.
    DSCommonSSLUtils::GetDefaultMinTlsFromDID(out_settings.m_minTlsVersion);
    talvo_wstring minTls;
    if (ReadSetting(keys.Key(L"Min_TLS"), in_settings, minTls, in_logger, false, in_properties, keys.Alternate(L"Min_TLS")))
    {
        DSCommonSSLUtils::ParseMinTlsVersion(minTls, out_settings.m_minTlsVersion);
    }

    if (in_sslProperties.m_isTwoWayAllowed)
    {
        readSwitch(L"TwoWaySSL", out_settings.m_twoWaySsl);
        if (out_settings.m_twoWaySsl)
        {
            // The client-key properties are needed only once two-way SSL is switched on, so a
            // caller that allows it without supplying them gets this error only for such
            // connections.
            if (nullptr == in_sslProperties.m_clientKeyProperties)
            {
                DSThrowError(L"DSClientPrivateKeyPropsNeededError");
            }
            ReadUTF8StringSetting(keys.Key(L"ClientCert"), in_settings, out_settings.m_clientCert, true, in_logger,
                                  in_properties, keys.Alternate(L"ClientCert"));
            DSUidPwdSettings clientKey;
            // Borrows the login reader for the client key: the user-name slot carries the private
            // key setting and the password slot its password. The key password thereby gains the
            // encrypted form and the alternate keys of a normal login.
            ReadUidPwdConnectionSettings(in_settings, clientKey, in_logger, *in_sslProperties.m_clientKeyProperties,
                                         in_properties);
            out_settings.m_clientPrivateKey.swap(clientKey.m_uid);
            out_settings.m_clientPrivateKeyPwd.swap(clientKey.m_pwd);
        }
    }
    // The settings only borrow the lock and the cache, and every settings object that gets here
    // shares the same pair. They must not be freed through these pointers.
    CrlCacheState& crls = CrlCache();
    out_settings.m_crlLock = &crls.m_lock;
    out_settings.m_crlCache = &crls.m_crls;
}

// Checks a chosen set of the SSL keys without filling a settings object. The client certificate
// keys are looked at only if two-way SSL is both allowed by the properties and switched on in the
// settings.
void DSConnectionUtils::UpdateSslConnectionSettings(
    const DSSettingsMap& in_settings,
    DSResponseMap& io_responses,
    ILogger& in_logger,
    const DSSSLProperties& in_sslProperties,
    const DSConnectionSettingProperties& in_properties)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&in_logger, DS_LOG_NAMESPACE, LOG_CLASS, "UpdateSslConnectionSettings");
    const SslKeys keys(in_sslProperties);
    for (const wchar_t* name : {L"SSL", L"AllowSelfSignedServerCert", L"AllowHostNameCNMismatch", L"TrustedCerts",
                                L"UseSystemTrustStore", L"CheckCertRevocation"})
    {
        DSI::DSIConnection::VerifyOptionalSetting(keys.Key(name), in_settings, io_responses, true);
    }
    if (!in_sslProperties.m_isTwoWayAllowed)
    {
        return;
    }
    DSI::DSIConnection::VerifyOptionalSetting(keys.Key(L"TwoWaySSL"), in_settings, io_responses, true);
    // An absent key counts as off, matching the constructor's default for m_twoWaySsl.
    bool isTwoWay = false;
    ReadBooleanSetting(keys.Key(L"TwoWaySSL"), in_settings, isTwoWay, false, in_logger, in_properties,
                       keys.Alternate(L"TwoWaySSL"));
    if (isTwoWay)
    {
        VerifyRequiredSetting(keys.Key(L"ClientCert"), in_settings, io_responses, in_logger, in_properties,
                              keys.Alternate(L"ClientCert"));
        // The private key names are fixed here, while ReadSslConnectionSettings takes them from
        // m_clientKeyProperties, so a change of name concerns both places.
        VerifyRequiredSetting(keys.Key(L"ClientPrivateKey"), in_settings, io_responses, in_logger, in_properties,
                              keys.Alternate(L"ClientPrivateKey"));
        // Optional because a private key may be stored without a password.
        DSI::DSIConnection::VerifyOptionalSetting(keys.Key(L"ClientPrivateKeyPWD"), in_settings, io_responses, true);
    }
}
}
}
