#pragma once
// OCI request-signing and OCI browser sign-in settings of one connection.

#include "DriverSupport/Network/DSUidPwdSettings.h"
#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Support/PlatformAbstraction/SharedPtr.h"
#include "ThriftExtension/thrift/TEAutoEVPPKey.h"

#include <ctime>
#include <string>

namespace Talvo
{
namespace ThriftExtension
{
    class TEOCISettings
    {
    public:
        TEOCISettings();

        /// Copies everything but the sign-in query (empty in the copy) and the token lock (a new
        /// one); the private key is shared.
        TEOCISettings(const TEOCISettings& in_other);

        /// The same members; the target keeps its sign-in query.
        TEOCISettings& operator=(const TEOCISettings& in_other);

        Support::SharedPtr<TEAutoEVPPKey> m_privateKey;
        std::string m_keyFile;
        /// Only the password half is used: the key file's pass phrase.
        DriverSupport::DSUidPwdSettings m_keyFilePassPhrase;
        std::string m_securityTokenFile;
        std::string m_authorizeUrl;
        /// State of one browser sign-in.
        std::string m_signInQuery;
        std::string m_configFile;
        std::string m_profile;
        std::string m_fingerprint;
        std::string m_region;
        std::string m_signInPublicKey;
        std::string m_tenancy;
        std::string m_tokenRefreshUrl;
        std::string m_user;
        std::time_t m_tokenExpiry;
        talvo_uint64 m_ociTokenRefreshBuffer;
        talvo_uint64 m_ociMaxTokenSize;
        talvo_int32 m_ociWebServerTimeout;
        talvo_uint16 m_signInRedirectPort;
        bool m_isBrowserSignInRequired;
        bool m_isBrowserSignInDone;
        bool m_ociIgnoreDriverNoPrompt;
        bool m_ociWebServerTimeoutTakesPrecedence;
        /// Read and written only under m_tokenLock, as are the token expiry and the two sign-in
        /// flags.
        std::string m_token;
        Support::CriticalSection m_tokenLock;
        /// Serialises the browser sign-ins of the backend connections: all would bind one port.
        /// Never held by the transport; a copy has a lock of its own.
        Support::CriticalSection m_signInLock;

    private:
        void CopySettings(const TEOCISettings& in_other);
    };
}
}
