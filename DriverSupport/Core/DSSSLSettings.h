#pragma once
// The SSL settings of one TLS user, and how its keys are named.

#include "DriverSupport/SSL/DSCommonSSLUtils.h"
#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <atomic>
#include <map>
#include <memory>
#include <string>

typedef struct X509_crl_st X509_CRL;

namespace Talvo
{
namespace Support
{
    class ILogger;
}

namespace DriverSupport
{
    class DSUidPwdProperties;
    class Proxy;

    /// A value that TLS callback threads write and other threads read; the settings that hold
    /// it copy as a whole, so a copy takes the current value.
    template <typename T>
    class DSSharedValue
    {
    public:
        DSSharedValue(T in_value = T()) noexcept : m_value(in_value) {}
        DSSharedValue(const DSSharedValue& in_other) noexcept : m_value(in_other.m_value.load()) {}

        DSSharedValue& operator=(const DSSharedValue& in_other) noexcept
        {
            m_value.store(in_other.m_value.load());
            return *this;
        }

        DSSharedValue& operator=(T in_value) noexcept
        {
            m_value.store(in_value);
            return *this;
        }

        operator T() const noexcept { return m_value.load(); }

    private:
        std::atomic<T> m_value;
    };

    /// One cached certificate revocation list; freed with its entry.
    struct CRL_DATA
    {
        explicit CRL_DATA(X509_CRL* in_crl = nullptr) : m_crl(in_crl) {}
        CRL_DATA(CRL_DATA&& io_other) noexcept : m_crl(io_other.m_crl) { io_other.m_crl = nullptr; }
        CRL_DATA(const CRL_DATA&) = delete;
        CRL_DATA& operator=(const CRL_DATA&) = delete;
        ~CRL_DATA();

        X509_CRL* m_crl;
    };

    /// Revocation lists by source, shared by every connection of the process.
    typedef std::map<std::string, CRL_DATA> DSCrlCache;

    /// Key prefix + name is every key; with an alternate prefix each key but "SSL" falls back to
    /// alternate prefix + name.
    class DSSSLProperties
    {
    public:
        DSSSLProperties(
            const DSUidPwdProperties* in_clientKeyProperties,
            const Support::talvo_wstring& in_keyPrefix,
            const Support::talvo_wstring* in_alternatePrefix,
            bool in_isTwoWayAllowed,
            bool in_detailedMessagesDefault,
            bool in_wincryptDefault) :
            m_clientKeyProperties(in_clientKeyProperties),
            m_keyPrefix(in_keyPrefix),
            m_alternatePrefix(in_alternatePrefix),
            m_isTwoWayAllowed(in_isTwoWayAllowed),
            m_detailedMessagesDefault(in_detailedMessagesDefault),
            m_wincryptDefault(in_wincryptDefault)
        {
        }

        /// Not owned; needed when two-way SSL is on.
        const DSUidPwdProperties* m_clientKeyProperties;
        Support::talvo_wstring m_keyPrefix;
        /// Not owned; may be null.
        const Support::talvo_wstring* m_alternatePrefix;
        bool m_isTwoWayAllowed;
        bool m_detailedMessagesDefault;
        bool m_wincryptDefault;
    };

    /// Copyable; copies share the logger, the proxy and the revocation-list cache.
    class DSSSLSettings
    {
    public:
        DSSSLSettings();

        std::string m_trustedCerts;
        std::string m_clientCert;
        std::string m_clientPrivateKey;
        std::string m_clientPrivateKeyPwd;
        DSMinTLSVersion m_minTlsVersion;
        std::shared_ptr<Proxy> m_proxy;
        Support::ILogger* m_logger;
        bool m_enableCrlCache;
        bool m_isSslEnabled;
        bool m_twoWaySsl;
        bool m_allowInvalidCaCert;
        bool m_allowSelfSignedServerCert;
        bool m_isSystemTrustStoreAlwaysAllowSelfSigned;
        bool m_allowHostNameCnMismatch;
        bool m_useSystemTrustStore;
        bool m_useWincrypt;
        bool m_checkCertRevocation;
        bool m_acceptUndeterminedRevocation;
        bool m_allowMissingCrlDistributionPoints;
        bool m_enableErrorMessageStandardization;
        bool m_allowDetailedSslErrorMessages;
        /// The last certificate-verification result OpenSSL reported (0: none failed); written
        /// by the verification callback on the handshake's thread.
        DSSharedValue<talvo_int64> m_certVerifyError;
        bool m_allowSslNewErrorMessage;
        /// Guards *m_crlCache; whoever reads or changes the cache holds it.
        Support::CriticalSection* m_crlLock;
        DSCrlCache* m_crlCache;
    };
}
}
