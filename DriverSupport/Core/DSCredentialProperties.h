#pragma once
// How the keys of a login, of a value that may be stored encrypted, and of an HTTP proxy are
// named for one reader.

#include "DriverSupport/GeneralUtils/DSEncryptionProperties.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <string>

namespace Talvo
{
namespace DriverSupport
{
    /// A user-name/password pair: each key is the prefix followed by the name.
    class DSUidPwdProperties
    {
    public:
        /// Both required flags set to in_isRequired.
        DSUidPwdProperties(
            const DSEncryptionProperties& in_encryption,
            const Support::talvo_wstring& in_uidName,
            const Support::talvo_wstring& in_pwdName,
            const Support::talvo_wstring& in_encryptedPwdName,
            bool in_isRequired,
            const Support::talvo_wstring& in_prefix = Support::talvo_wstring::Empty(),
            const DSUidPwdProperties* in_alternate = nullptr) :
            DSUidPwdProperties(in_encryption, in_isRequired, in_isRequired, in_uidName, in_pwdName,
                               in_encryptedPwdName, in_prefix, in_alternate)
        {
        }

        DSUidPwdProperties(
            const DSEncryptionProperties& in_encryption,
            bool in_isUidRequired,
            bool in_isPwdRequired,
            const Support::talvo_wstring& in_uidName,
            const Support::talvo_wstring& in_pwdName,
            const Support::talvo_wstring& in_encryptedPwdName,
            const Support::talvo_wstring& in_prefix = Support::talvo_wstring::Empty(),
            const DSUidPwdProperties* in_alternate = nullptr) :
            m_encryption(in_encryption),
            m_uidName(in_uidName),
            m_pwdName(in_pwdName),
            m_encryptedPwdName(in_encryptedPwdName),
            m_prefix(in_prefix),
            m_alternate(in_alternate),
            m_isUidRequired(in_isUidRequired),
            m_isPwdRequired(in_isPwdRequired)
        {
        }

        Support::talvo_wstring UidKey() const { return m_prefix + m_uidName; }
        Support::talvo_wstring PwdKey() const { return m_prefix + m_pwdName; }
        Support::talvo_wstring EncryptedPwdKey() const { return m_prefix + m_encryptedPwdName; }

        /// The alternate properties' key of the same role, or NULL without them.
        Support::talvo_wstring AlternateUidKey() const { return m_alternate ? m_alternate->UidKey() : Support::talvo_wstring(); }
        Support::talvo_wstring AlternatePwdKey() const { return m_alternate ? m_alternate->PwdKey() : Support::talvo_wstring(); }
        Support::talvo_wstring AlternateEncryptedPwdKey() const
        {
            return m_alternate ? m_alternate->EncryptedPwdKey() : Support::talvo_wstring();
        }

        DSEncryptionProperties m_encryption;
        Support::talvo_wstring m_uidName;
        Support::talvo_wstring m_pwdName;
        Support::talvo_wstring m_encryptedPwdName;
        Support::talvo_wstring m_prefix;
        /// Not owned; tried when this naming gives nothing.
        const DSUidPwdProperties* m_alternate;
        bool m_isUidRequired;
        bool m_isPwdRequired;
    };

    /// One value that may be given plainly or encrypted; the reader stores the result in m_value.
    class DSEncryptedConfigProperties
    {
    public:
        DSEncryptedConfigProperties(
            const DSEncryptionProperties& in_encryption,
            const Support::talvo_wstring& in_plainKey,
            const Support::talvo_wstring& in_encryptedKey,
            bool in_isRequired,
            const Support::talvo_wstring& in_furtherKey = Support::talvo_wstring()) :
            m_encryption(in_encryption),
            m_plainKey(in_plainKey),
            m_furtherKey(in_furtherKey),
            m_encryptedKey(in_encryptedKey),
            m_isRequired(in_isRequired)
        {
        }

        DSEncryptionProperties m_encryption;
        Support::talvo_wstring m_plainKey;
        /// Kept for callers; the reader does not consult it.
        Support::talvo_wstring m_furtherKey;
        Support::talvo_wstring m_encryptedKey;
        /// UTF-8.
        std::string m_value;
        bool m_isRequired;
    };

    /// The keys of an HTTP proxy and its login.
    class DSHttpProxyProperties
    {
    public:
        DSHttpProxyProperties(
            const DSEncryptionProperties& in_encryption,
            const Support::talvo_wstring& in_useProxyKey,
            const Support::talvo_wstring& in_hostKey,
            const Support::talvo_wstring& in_portKey,
            const Support::talvo_wstring& in_uidName,
            const Support::talvo_wstring& in_pwdName,
            const Support::talvo_wstring& in_encryptedPwdName,
            bool in_areCredentialsRequired,
            bool in_useProxyDefault,
            bool in_furtherFlag,
            const Support::talvo_wstring& in_ignoreListKey,
            bool /*in_unused*/ = false) :
            m_credentials(in_encryption, in_areCredentialsRequired, in_areCredentialsRequired, in_uidName, in_pwdName,
                          in_encryptedPwdName),
            m_useProxyKey(in_useProxyKey),
            m_hostKey(in_hostKey),
            m_portKey(in_portKey),
            m_ignoreListKey(in_ignoreListKey),
            m_useProxyDefault(in_useProxyDefault),
            m_furtherFlag(in_furtherFlag)
        {
        }

        DSUidPwdProperties m_credentials;
        Support::talvo_wstring m_useProxyKey;
        Support::talvo_wstring m_hostKey;
        Support::talvo_wstring m_portKey;
        Support::talvo_wstring m_ignoreListKey;
        /// The switch's value when the use-proxy key is absent (reading only).
        bool m_useProxyDefault;
        /// Kept for callers; not read here.
        bool m_furtherFlag;
    };
}
}
