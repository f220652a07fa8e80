#pragma once
// The OAuth 2.0 settings of a connection: which OAuth keys the chosen flow reads, their loaded
// values, the client credentials, a given access token, the TLS and proxy settings of token
// requests, the claims of a JWT client assertion, and the override map the sign-in flows consult
// first. A value type: copies are deep, except the proxy, which copies share.

#include "DSI/Core/ConnectionSettingsRequest.h"
#include "DriverOAuthSupport/Core/OAuthKeys.h"
#include "DriverOAuthSupport/Core/OAuthRESTSettings.h"
#include "DriverSupport/Core/DSConnectionUtils.h"
#include "DriverSupport/Core/DSCredentialProperties.h"
#include "DriverSupport/Core/DSSSLSettings.h"
#include "DriverSupport/Network/DSUidPwdSettings.h"
#include "Support/Exceptions/SQLState.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <map>
#include <string>
#include <vector>
#include <set>
#include <string>
#include <vector>

namespace Talvo
{
namespace Support
{
    class ILogger;
}

namespace DriverOAuthSupport
{
    class OAuthSettings
    {
    public:
        /// Inline, as the getters below: the transports carry the settings without this library.
        OAuthSettings() = default;

        /// Rebuilds the key lists for in_type and writes its defaults; loaded values stay.
        /// in_driverUidPwd (may be null) names the driver's user and password keys.
        void UpdateRequiredAndOptionalKeys(
            OAuthType in_type,
            const DriverSupport::DSSettingsMap& in_connectionSettings,
            Support::ILogger& in_log,
            const DriverSupport::DSUidPwdProperties* in_driverUidPwd);

        /// Offers the keys of in_type in io_response: required ones that are missing, optional
        /// ones, the credential keys and the "OAuth_" TLS keys.
        void UpdateConnectionSettings(
            OAuthType in_type,
            const DriverSupport::DSSettingsMap& in_connectionSettings,
            DriverSupport::DSResponseMap& io_response,
            Support::ILogger& in_log,
            const DriverSupport::DSEncryptionProperties& in_encryption,
            const DriverSupport::DSUidPwdProperties* in_driverUidPwd,
            const DriverSupport::DSConnectionSettingProperties& in_props);

        /// Reads every listed key, the credentials, TLS and proxy settings. An encrypted JWT key
        /// pass phrase is decrypted with in_encryption into "Auth_JWT_Key_Passphrase". A missing
        /// required key throws "DSIReqSettingNotFound"; keys read before it keep their new values.
        void Load(
            const DriverSupport::DSSettingsMap& in_connectionSettings,
            Support::ILogger& in_log,
            const DriverSupport::DSEncryptionProperties& in_encryption,
            const DriverSupport::DSUidPwdProperties* in_driverUidPwd,
            const DriverSupport::DSConnectionSettingProperties& in_props,
            Support::SQLState in_tokenRefreshSqlState,
            const DriverSupport::DSHttpProxyProperties* in_proxyProperties,
            const DriverSupport::DSSSLProperties& in_sslProperties);

        /// Lists the retry keys and writes their defaults.
        void AddRetryOptions();

        /// "RS256", "RS384" or "RS512"; the old numeric form and unknown names give warnings.
        static std::string RectifySigningAlgorithmName(std::string in_value, Support::ILogger& in_log);

        /// "1" or "true" in any letter case. Absent or empty: true for
        /// "OAuthIgnoreDriverNoPrompt", false otherwise. Inline: the transports, below this
        /// library, read the settings they carry.
        bool GetBooleanSetting(const Support::talvo_wstring& in_key) const
        {
            const auto found = m_settings.find(in_key);
            if ((m_settings.end() == found) || (0 == found->second.GetLength()))
            {
                return in_key == Support::talvo_wstring(CONN_AUTH_IGNORE_DRIVER_NO_PROMPT_KEY);
            }
            return found->second.IsEqual(Support::talvo_wstring(L"1"), false) ||
                   found->second.IsEqual(Support::talvo_wstring(L"true"), false);
        }

        /// The value as an unsigned number; "OAuthWebserverTimeout" is 120 when absent or empty.
        /// Any other absent key, and every non-numeric value, throws the converter's error.
        talvo_uint32 GetInt32Setting(const Support::talvo_wstring& in_key) const;

        /// Set for client credentials sent in an HTTP Basic header instead of the form body.
        bool m_useBasicClientAuth = false;

        /// The SQLSTATE of errors about a token that cannot be obtained or refreshed.
        Support::SQLState m_tokenRefreshSqlState;

        /// TLS of every token request.
        DriverSupport::DSSSLSettings m_sslSettings;

        /// User part the client id, password part the client secret (UTF-8).
        DriverSupport::DSUidPwdSettings m_clientCredentials;

        /// Password part the access token given in the settings.
        DriverSupport::DSUidPwdSettings m_accessTokenCredentials;

        /// The client id of the browser sign-in flow.
        std::string m_browserClientId;

        /// The authorization code of the browser sign-in, which the authorization-code flow
        /// redeems. A credential: never logged.
        std::string m_authorizationCode;

        oauth_rest_settings m_restSettings;

        /// The loaded values, by exact key name. They hold tokens: never log them whole.
        std::map<Support::talvo_wstring, Support::talvo_wstring> m_settings;

        /// Claims and extra header fields of a JWT client assertion.
        std::map<std::string, std::string> m_jwtClaims;
        std::map<std::string, std::string> m_jwtHeader;

        std::vector<Support::talvo_wstring> m_requiredKeys;
        std::vector<Support::talvo_wstring> m_optionalKeys;

        /// Values the flows use before their own reading of a key.
        std::map<std::string, std::string> m_overrideMap;

        /// The client id of the client-credentials and token flows, as the connection derives it.
        std::string m_clientId;

    private:
        /// Without a client secret: the client id from "Auth_Client_ID", or for a JWT assertion
        /// from the driver's user name, into m_clientCredentials; the secret stays as it was.
        void ReadClientIdWithoutSecret(
            const DriverSupport::DSSettingsMap& in_connectionSettings,
            Support::ILogger& in_log,
            const DriverSupport::DSUidPwdProperties* in_driverUidPwd,
            const DriverSupport::DSConnectionSettingProperties& in_props);
    };

    class OAuthUtils
    {
    public:
        /// Client id from "Auth_Client_ID", secret from "Auth_Client_Secret" or, decrypted,
        /// "Auth_Encrypted_Client_Secret", falling back to in_fallback (not owned, may be null).
        /// Built from the arguments at every call.
        static DriverSupport::DSUidPwdProperties GetClientSecretProps(
            const DriverSupport::DSEncryptionProperties& in_encryption,
            const DriverSupport::DSUidPwdProperties* in_fallback,
            bool in_required);

        /// The access token from "Auth_AccessToken" or, decrypted, "Auth_Encrypted_Access_Token".
        static DriverSupport::DSUidPwdProperties GetAccessTokenProps(
            const DriverSupport::DSEncryptionProperties& in_encryption,
            const DriverSupport::DSUidPwdProperties* in_fallback);

        /// The secrets the settings hold (the client secret, the tokens and the key pass phrase
        /// given), which a peer that knows them may echo: masked in what it sends back.
        static std::vector<std::string> GetSettingsSecrets(const OAuthSettings& in_settings);

        /// The SQLSTATEs "OAuthErrorSQLStates" may choose.
        static std::set<Support::SQLState> GetOAuthErrSQLStates();

        /// The TLS keys of token requests: "OAuth_" and the key, else the plain key.
        static const DriverSupport::DSSSLProperties& GetSslProps();

        OAuthUtils() = delete;
    };
}
}
