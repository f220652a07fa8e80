/*
 * Turns the OAuth part of a connection's settings into the values, credentials, TLS options and
 * proxy that token requests use. The chosen OAuth type first decides which keys are required or
 * optional and writes that type's defaults into m_settings. Those key lists then drive both the
 * offering of keys in a connection response and the loading of values over the defaults. Loading
 * fills m_settings before anything else, because the later credential, pass phrase and signing
 * algorithm steps decide from what it holds. The utility functions supply the credential and TLS
 * key descriptions for these steps and collect the loaded secrets for masking.
 */
#include "DriverOAuthSupport/Core/OAuthSettings.h"

#include "DSI/Core/DSIConnection.h"
#include "DriverSupport/Core/DSDriverSupportError.h"
#include "DriverSupport/Network/Uri.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/NumberConverter.h"

#include <algorithm>
#include <cwchar>

namespace Talvo
{
namespace DriverOAuthSupport
{
using DriverSupport::DSConnectionUtils;
using DriverSupport::DSFromUTF8;
using DriverSupport::DSToUTF8;
using Support::ILogger;
using Support::talvo_wstring;

namespace
{
    const char* const SETTINGS_LOG_NAMESPACE = "Talvo::DriverOAuthSupport";
    const char* const SETTINGS_LOG_CLASS = "OAuthSettings";

    // GetSettingsSecrets spells these two names out again as literals. A change made only here
    // would leave the values stored in m_settings under the new names out of the list of secrets
    // to mask.
    const wchar_t* const SETTINGS_CLIENT_SECRET_KEY = L"Auth_Client_Secret";
    const wchar_t* const SETTINGS_ACCESS_TOKEN_KEY = L"Auth_AccessToken";

    /// The keys of each credential, by OAuthCredentials: the readers, the response map and the
    /// credential properties all go by these.
    const std::vector<talvo_wstring>& CredentialKeys(OAuthCredentials in_kind)
    {
        // Built on the first call and returned by reference, so callers may keep the reference.
        // The order within a list has no effect, since the callers only ask whether a key is in it
        // or whether one of its keys has a value.
        static const std::vector<talvo_wstring> s_accessToken = { talvo_wstring(SETTINGS_ACCESS_TOKEN_KEY),
                                                                  talvo_wstring(CONN_AUTH_ENCRYPTED_ACCESS_TOKEN_KEY) };
        static const std::vector<talvo_wstring> s_clientSecret = { talvo_wstring(CONN_AUTH_ENCRYPTED_CLIENT_SECRET_KEY),
                                                                   talvo_wstring(SETTINGS_CLIENT_SECRET_KEY) };
        // There is no error case: a kind other than the access token gets the client secret keys.
        // A new enumerator needs its own list and its own test here.
        return (OAUTH_CREDENTIAL_ACCESS_TOKEN == in_kind) ? s_accessToken : s_clientSecret;
    }

    struct SettingDefault
    {
        const wchar_t* m_key;
        const wchar_t* m_value;
    };

    /// Defaults of the browser sign-in, written after its retry options.
    constexpr SettingDefault BROWSER_DEFAULTS[] = {
        { CONN_AUTH_REQUEST_MAX_RETRY_TIMES_KEY, L"3" },
        { CONN_AUTH_REQUEST_RETRY_DELAY_KEY, L"3" },
        { CONN_AUTH_WEB_SERVER_TIMEOUT_KEY, L"120" },
        { CONN_AUTH_IGNORE_DRIVER_NO_PROMPT_KEY, L"1" },
        { CONN_AUTH_WEB_SERVER_TIMEOUT_TAKES_PRECEDENCE_KEY, L"0" },
        { CONN_AUTH_ENABLE_TOKEN_CACHE_KEY, L"1" },
    };

    // Looks a default up by key text, not by pointer, so a key from another array with the same
    // characters still matches. A key missing from the table yields empty text, which
    // GetInt32Setting would hand on to the number converter.
    const wchar_t* BrowserDefault(const wchar_t* in_key)
    {
        for (const SettingDefault& entry : BROWSER_DEFAULTS)
        {
            if (0 == std::wcscmp(entry.m_key, in_key))
            {
                return entry.m_value;
            }
        }
        return L"";
    }

    bool IsListed(const std::vector<talvo_wstring>& in_keys, const talvo_wstring& in_key)
    {
        return in_keys.end() != std::find(in_keys.begin(), in_keys.end(), in_key);
    }

    // Looks at the loaded values, not at the raw connection settings, so a credential key counts
    // only once it has reached m_settings, normally because the flow lists it.
    bool IsAnyKeySet(const std::map<talvo_wstring, talvo_wstring>& in_settings, OAuthCredentials in_kind)
    {
        for (const talvo_wstring& key : CredentialKeys(in_kind))
        {
            const auto found = in_settings.find(key);
            // Presence alone is not enough: Load creates an entry for each optional key, with
            // empty text where there is neither a default nor a given value. Without the length
            // test, listing a credential key would look the same as being given a credential.
            if ((in_settings.end() != found) && (0 != found->second.GetLength()))
            {
                return true;
            }
        }
        return false;
    }
}

// Call this before Load, never between Load and the use of the values: the defaults are assigned
// unconditionally and overwrite loaded values under the same keys. A loaded retry delay of 10, for
// example, goes back to 3 when a type with retry options is set again.
void OAuthSettings::UpdateRequiredAndOptionalKeys(
    OAuthType in_type,
    const DriverSupport::DSSettingsMap& in_connectionSettings,
    ILogger& in_log,
    const DriverSupport::DSUidPwdProperties* in_driverUidPwd)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&in_log, SETTINGS_LOG_NAMESPACE, SETTINGS_LOG_CLASS, "UpdateRequiredAndOptionalKeys");
    // Only the lists start afresh, so repeated calls do not pile up keys. m_settings is not
    // cleared and can still hold values of an earlier type.
    m_requiredKeys.clear();
    m_optionalKeys.clear();
    const auto optional = [this](std::initializer_list<const wchar_t*> in_keys) {
        for (const wchar_t* key : in_keys)
        {
            m_optionalKeys.emplace_back(key);
        }
    };
    // Common to every type, including those that end in the default case of the switch.
    optional({ L"Host", CONN_AUTH_IDENTITY_FEDERATION_CLIENT_ID_KEY, CONN_AUTH_RETURN_ORIGINAL_TOKEN_KEY,
               CONN_AUTH_FALLBACK_TO_ORIGINAL_TOKEN_KEY });
    switch (in_type)
    {
        case OAUTH_SERVICE_JWT:
            AddRetryOptions();
            break;
        // This type gets no retry options, so neither the keys nor their defaults are written for
        // it.
        case OAUTH_ACCESS_TOKEN:
            optional({ SETTINGS_ACCESS_TOKEN_KEY, CONN_AUTH_ENCRYPTED_ACCESS_TOKEN_KEY });
            break;
        case OAUTH_CLIENT_CREDENTIALS:
        {
            // A user name given under the driver's own key stands in for the client id.
            const bool hasUid = (nullptr != in_driverUidPwd) &&
                                (0 != in_connectionSettings.count(in_driverUidPwd->UidKey()));
            (hasUid ? m_optionalKeys : m_requiredKeys).emplace_back(L"Auth_Client_ID");
            // The secret is optional because this flow also accepts a JWT assertion signed with a
            // key file. The encrypted pass phrase key in this list is also what makes Load run its
            // decryption step.
            optional({ L"Auth_Scope", SETTINGS_CLIENT_SECRET_KEY, CONN_AUTH_ENCRYPTED_CLIENT_SECRET_KEY,
                       CONN_JWT_AUTH_KID_KEY, CONN_AUTH_JWT_ALG_KEY, CONN_AUTH_JWT_KEY_FILE_PATH_KEY,
                       CONN_AUTH_JWT_KEY_FILE_PASSPHRASE_KEY, CONN_ENCRYPTED_AUTH_JWT_KEY_FILE_PASSPHRASE_KEY });
            AddRetryOptions();
            break;
        }
        case OAUTH_BROWSER_PKCE:
            optional({ CONN_AUTH_WEB_SERVER_TIMEOUT_KEY, CONN_AUTH_WEB_SERVER_TIMEOUT_TAKES_PRECEDENCE_KEY,
                       CONN_AUTH_IGNORE_DRIVER_NO_PROMPT_KEY, CONN_AUTH_INTERNAL_TRACE,
                       CONN_AUTH_REQUEST_MAX_RETRY_TIMES_KEY, CONN_AUTH_REQUEST_RETRY_DELAY_KEY,
                       CONN_AUTH_ENABLE_TOKEN_CACHE_KEY });
            // Must come before the loop below. Both write the retry delay, and the table's value
            // is the one meant to remain; today both are 3. The delay key is also listed twice for
            // this type, so Load reads it twice, the second time starting from the first result.
            AddRetryOptions();
            for (const SettingDefault& entry : BROWSER_DEFAULTS)
            {
                m_settings[talvo_wstring(entry.m_key)] = talvo_wstring(entry.m_value);
            }
            break;
        case OAUTH_TOKEN_EXCHANGE:
            optional({ CONN_AUTH_TOKEN_RENEW_LIMIT_KEY, SETTINGS_ACCESS_TOKEN_KEY, CONN_AUTH_ENCRYPTED_ACCESS_TOKEN_KEY,
                       L"Auth_Scope", L"Auth_Client_ID", L"Auth_RefreshToken", SETTINGS_CLIENT_SECRET_KEY });
            m_settings[talvo_wstring(CONN_AUTH_TOKEN_RENEW_LIMIT_KEY)] = talvo_wstring(L"0");
            AddRetryOptions();
            break;
        default:
            // Managed identity and the types without a flow read only the common keys.
            break;
    }
}

// Appends without looking for duplicates, and assigns the defaults over whatever m_settings holds:
// the default status codes, a delay of 3 and a time limit of 120. It therefore belongs after the
// lists are cleared and before Load.
void OAuthSettings::AddRetryOptions()
{
    m_optionalKeys.emplace_back(CONN_AUTH_RETIABLE_RESPONSE_CODES_KEY);
    m_optionalKeys.emplace_back(CONN_AUTH_REQUEST_TIMEOUT_KEY);
    m_optionalKeys.emplace_back(CONN_AUTH_REQUEST_RETRY_DELAY_KEY);
    m_settings[talvo_wstring(CONN_AUTH_RETIABLE_RESPONSE_CODES_KEY)] = talvo_wstring(OAUTH_DEFAULT_RETRIABLE_RESPONSE_CODES);
    m_settings[talvo_wstring(CONN_AUTH_REQUEST_RETRY_DELAY_KEY)] = talvo_wstring(L"3");
    m_settings[talvo_wstring(CONN_AUTH_REQUEST_TIMEOUT_KEY)] = talvo_wstring(L"120");
}

void OAuthSettings::UpdateConnectionSettings(
    OAuthType in_type,
    const DriverSupport::DSSettingsMap& in_connectionSettings,
    DriverSupport::DSResponseMap& io_response,
    ILogger& in_log,
    const DriverSupport::DSEncryptionProperties& in_encryption,
    const DriverSupport::DSUidPwdProperties* in_driverUidPwd,
    const DriverSupport::DSConnectionSettingProperties& in_props)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&in_log, SETTINGS_LOG_NAMESPACE, SETTINGS_LOG_CLASS, "UpdateConnectionSettings");
    // The lists are rebuilt on each call because they depend on the settings given so far: with
    // client credentials, a driver user name moves the client id from the required to the optional
    // keys.
    UpdateRequiredAndOptionalKeys(in_type, in_connectionSettings, in_log, in_driverUidPwd);
    for (const talvo_wstring& key : m_requiredKeys)
    {
        DSConnectionUtils::VerifyRequiredSetting(key, in_connectionSettings, io_response, in_log, in_props);
    }
    // Credential keys are only noted in the loop and offered afterwards as a pair with their user
    // key. The flags make that happen once per credential, even when both the plain and the
    // encrypted key are listed.
    bool hasClientSecretKey = false;
    bool hasAccessTokenKey = false;
    for (const talvo_wstring& key : m_optionalKeys)
    {
        if (IsListed(CredentialKeys(OAUTH_CREDENTIAL_CLIENT_SECRET), key))
        {
            hasClientSecretKey = true;
        }
        else if (IsListed(CredentialKeys(OAUTH_CREDENTIAL_ACCESS_TOKEN), key))
        {
            hasAccessTokenKey = true;
        }
        else
        {
            DSI::DSIConnection::VerifyOptionalSetting(key, in_connectionSettings, io_response, true);
        }
    }
    if (nullptr != in_driverUidPwd)
    {
        if (hasClientSecretKey)
        {
            // Passes false for in_required, where Load passes true: at this stage the user may
            // still choose to connect without a secret.
            DSConnectionUtils::UpdateUidPwdConnectionSettings(
                in_connectionSettings, io_response, OAuthUtils::GetClientSecretProps(in_encryption, in_driverUidPwd, false),
                in_log, in_props);
        }
        if (hasAccessTokenKey)
        {
            DSConnectionUtils::UpdateUidPwdConnectionSettings(
                in_connectionSettings, io_response, OAuthUtils::GetAccessTokenProps(in_encryption, in_driverUidPwd),
                in_log, in_props);
        }
    }
    // Offered for every type, whatever the key lists contain.
    DSConnectionUtils::UpdateSslConnectionSettings(in_connectionSettings, io_response, in_log, OAuthUtils::GetSslProps(),
                                                   in_props);
}

// Relies on the key lists made by UpdateRequiredAndOptionalKeys, called directly or through
// UpdateConnectionSettings; it does not build them itself. The two loops must stay ahead of the
// remaining steps, which look in m_settings to see which credentials were given.
void OAuthSettings::Load(
    const DriverSupport::DSSettingsMap& in_connectionSettings,
    ILogger& in_log,
    const DriverSupport::DSEncryptionProperties& in_encryption,
    const DriverSupport::DSUidPwdProperties* in_driverUidPwd,
    const DriverSupport::DSConnectionSettingProperties& in_props,
    Support::SQLState in_tokenRefreshSqlState,
    const DriverSupport::DSHttpProxyProperties* in_proxyProperties,
    const DriverSupport::DSSSLProperties& in_sslProperties)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&in_log, SETTINGS_LOG_NAMESPACE, SETTINGS_LOG_CLASS, "Load");
    for (const talvo_wstring& key : m_requiredKeys)
    {
        std::string value;
        DSConnectionUtils::ReadUTF8StringSetting(key, in_connectionSettings, value, true, in_log, in_props);
        m_settings[key] = DSFromUTF8(value);
    }
    for (const talvo_wstring& key : m_optionalKeys)
    {
        // The read starts from the default already in the entry, so a given value replaces it: a
        // delay of 10 takes the place of 3. Using operator[] also creates the entry when there is
        // no default, so after this loop every optional key exists in m_settings, possibly empty.
        // The getters and IsAnyKeySet treat empty like absent for that reason.
        talvo_wstring& entry = m_settings[key];
        std::string value = DSToUTF8(entry);
        DSConnectionUtils::ReadUTF8StringSetting(key, in_connectionSettings, value, false, in_log, in_props);
        entry = DSFromUTF8(value);
    }
    if (IsAnyKeySet(m_settings, OAUTH_CREDENTIAL_CLIENT_SECRET))
    {
        // Reached only when a secret was given, plain or encrypted, so the properties can be built
        // as required. The other branch handles clients that have an id but no secret.
        DSConnectionUtils::ReadUidPwdConnectionSettings(
            in_connectionSettings, m_clientCredentials, in_log,
            OAuthUtils::GetClientSecretProps(in_encryption, in_driverUidPwd, true), in_props);
    }
    else
    {
        ReadClientIdWithoutSecret(in_connectionSettings, in_log, in_driverUidPwd, in_props);
    }
    if (IsAnyKeySet(m_settings, OAUTH_CREDENTIAL_ACCESS_TOKEN))
    {
        DSConnectionUtils::ReadUidPwdConnectionSettings(in_connectionSettings, m_accessTokenCredentials, in_log,
                                                        OAuthUtils::GetAccessTokenProps(in_encryption, in_driverUidPwd),
                                                        in_props);
    }
    if (IsListed(m_optionalKeys, talvo_wstring(CONN_ENCRYPTED_AUTH_JWT_KEY_FILE_PASSPHRASE_KEY)))
    {
        // The flows read one pass phrase; an encrypted one is decrypted like the client secret.
        DriverSupport::DSEncryptedConfigProperties passPhrase(
            in_encryption, talvo_wstring(CONN_AUTH_JWT_KEY_FILE_PASSPHRASE_KEY),
            talvo_wstring(CONN_ENCRYPTED_AUTH_JWT_KEY_FILE_PASSPHRASE_KEY), false);
        // Has to follow the optional loop, which would otherwise overwrite the decrypted text with
        // the plain key's value. When both forms are given and the read succeeds, the encrypted
        // one wins.
        if (DSConnectionUtils::ReadEncryptedConfigSetting(in_connectionSettings, passPhrase, in_log, in_props))
        {
            m_settings[talvo_wstring(CONN_AUTH_JWT_KEY_FILE_PASSPHRASE_KEY)] = DSFromUTF8(passPhrase.m_value);
        }
    }
    DSConnectionUtils::ReadSslConnectionSettings(in_connectionSettings, m_sslSettings, in_log, in_sslProperties, true,
                                                 in_props, in_proxyProperties);
    // Without proxy properties, m_proxy keeps its earlier value.
    if (nullptr != in_proxyProperties)
    {
        m_restSettings.m_proxy =
            DSConnectionUtils::ReadHttpProxySettings(in_connectionSettings, in_log, *in_proxyProperties, in_props);
    }
    const auto algorithm = m_settings.find(talvo_wstring(CONN_AUTH_JWT_ALG_KEY));
    // The entry exists whenever the flow lists the key, even if the connection gave no value,
    // because the optional loop created it. After this step it holds one of the supported names,
    // so the flows need not deal with the numeric form.
    if (m_settings.end() != algorithm)
    {
        algorithm->second = DSFromUTF8(RectifySigningAlgorithmName(DSToUTF8(algorithm->second), in_log));
    }
    m_tokenRefreshSqlState = in_tokenRefreshSqlState;
}

void OAuthSettings::ReadClientIdWithoutSecret(
    const DriverSupport::DSSettingsMap& in_connectionSettings,
    ILogger& in_log,
    const DriverSupport::DSUidPwdProperties* in_driverUidPwd,
    const DriverSupport::DSConnectionSettingProperties& in_props)
{
    // A client without a secret still has an id: the issuer and subject of its JWT assertion,
    // the client_id of a public client's refresh grant.
    const auto loaded = [this](const wchar_t* in_key) {
        // Uses find so that asking for a key does not add an empty entry to m_settings.
        const auto found = m_settings.find(talvo_wstring(in_key));
        return (m_settings.end() == found) ? std::string() : DSToUTF8(found->second);
    };
    std::string clientId = loaded(L"Auth_Client_ID");
    // The user name is consulted only when a key file path is set, meaning an assertion will be
    // signed, and only while "Auth_Client_ID" is empty. An explicit client id thus takes
    // precedence.
    if (clientId.empty() && !loaded(CONN_AUTH_JWT_KEY_FILE_PATH_KEY).empty() && (nullptr != in_driverUidPwd))
    {
        // The assertion flow lists the driver's user name as the stand-in for the client id.
        DSConnectionUtils::ReadUTF8StringSetting(in_driverUidPwd->UidKey(), in_connectionSettings, clientId, false,
                                                 in_log, in_props);
    }
    // An empty result leaves the earlier user part in place instead of erasing it.
    if (!clientId.empty())
    {
        m_clientCredentials.m_uid = clientId;
    }
}

// Tries the value as a number first, then as an exact, case-sensitive name. "1" gives RS384 and
// "RS512" is returned unchanged, while "7" and "rs512" both give RS256 with a warning. It does not
// fail on bad input, and its results map to themselves, so a second pass changes nothing.
std::string OAuthSettings::RectifySigningAlgorithmName(std::string in_value, ILogger& in_log)
{
    const char* const function = "RectifySigningAlgorithmName";
    TALVO_LOG_FUNCTION_ENTRANCE(&in_log, SETTINGS_LOG_NAMESPACE, SETTINGS_LOG_CLASS, function);
    std::int32_t number = 0;
    bool isNumber = true;
    try
    {
        // A conversion error is the normal path for names such as "RS256"; the handler turns it
        // into the name lookup instead of letting it end the load.
        number = Support::NumberConverter::ConvertStringToInt32(in_value, true);
    }
    catch (...)
    {
        isNumber = false;
    }
    if (isNumber)
    {
        TALVO_LOG_WARNING(&in_log, SETTINGS_LOG_NAMESPACE, SETTINGS_LOG_CLASS, function,
                          "The integer value of Auth_JWT_Alg is depracated, please use the string version of JWT "
                          "signning algorithm, e.g. Auth_JWT_Alg=RS512.");
        // The unsigned cast lets one comparison reject both ends: -1 becomes 4294967295, which is
        // above 2. This keeps the array index below within 0 to 2, so the limit must change along
        // with the name table.
        if (static_cast<std::uint32_t>(number) > 2)
        {
            TALVO_LOG_WARNING(&in_log, SETTINGS_LOG_NAMESPACE, SETTINGS_LOG_CLASS, function,
                              "The signing algorithm: %d is not supported. The supprted algorithms are: 0 - RS256, "
                              "1 - RS384, 2 - RS512. Using the default RS256. ",
                              static_cast<int>(number));
            number = 0;
        }
        const char* const name = OAUTH_JWT_SIGNING_ALGORITHM_NAMES[number];
        TALVO_LOG_DEBUG(&in_log, SETTINGS_LOG_NAMESPACE, SETTINGS_LOG_CLASS, function, "The signing algorithm is: %s", name);
        return name;
    }
    for (const char* name : OAUTH_JWT_SIGNING_ALGORITHM_NAMES)
    {
        if (in_value == name)
        {
            TALVO_LOG_DEBUG(&in_log, SETTINGS_LOG_NAMESPACE, SETTINGS_LOG_CLASS, function, "The signing algorithm is: %s", name);
            return in_value;
        }
    }
    TALVO_LOG_WARNING(&in_log, SETTINGS_LOG_NAMESPACE, SETTINGS_LOG_CLASS, function,
                      "The signing algorithm: %s is not supported. The supprted algorithms are: RS256, RS384, RS512. "
                      "Using the default RS256. ",
                      in_value.c_str());
    const char* const fallback = OAUTH_JWT_SIGNING_ALGORITHM_NAMES[0];
    TALVO_LOG_DEBUG(&in_log, SETTINGS_LOG_NAMESPACE, SETTINGS_LOG_CLASS, function, "The signing algorithm is: %s", fallback);
    return fallback;
}

// The result is unsigned despite the method's name. Load can leave an empty entry behind, so
// absent and empty are tested together; for the web server time-out either one yields the 120 of
// the browser defaults table, while other keys go on to the converter.
talvo_uint32 OAuthSettings::GetInt32Setting(const talvo_wstring& in_key) const
{
    const auto found = m_settings.find(in_key);
    const bool isEmpty = (m_settings.end() == found) || (0 == found->second.GetLength());
    if (isEmpty && (in_key == talvo_wstring(CONN_AUTH_WEB_SERVER_TIMEOUT_KEY)))
    {
        return Support::NumberConverter::ConvertWStringToUInt32(
            talvo_wstring(BrowserDefault(CONN_AUTH_WEB_SERVER_TIMEOUT_KEY)), true);
    }
    // An absent key converts the empty text, which raises the converter's error.
    return Support::NumberConverter::ConvertWStringToUInt32((m_settings.end() == found) ? talvo_wstring() : found->second,
                                                            true);
}

// The user and password keys belong together: the client id is the user part, and the secret or
// its encrypted form is the password part. in_required lets one description serve both the
// offering of keys (false) and the loading (true).
DriverSupport::DSUidPwdProperties OAuthUtils::GetClientSecretProps(
    const DriverSupport::DSEncryptionProperties& in_encryption,
    const DriverSupport::DSUidPwdProperties* in_fallback,
    bool in_required)
{
    return DriverSupport::DSUidPwdProperties(in_encryption, in_required, false, talvo_wstring(L"Auth_Client_ID"),
                                             talvo_wstring(SETTINGS_CLIENT_SECRET_KEY),
                                             talvo_wstring(CONN_AUTH_ENCRYPTED_CLIENT_SECRET_KEY),
                                             talvo_wstring::Empty(), in_fallback);
}

// Unlike the client secret, the required flag is fixed at false, so offering and loading use the
// same description.
DriverSupport::DSUidPwdProperties OAuthUtils::GetAccessTokenProps(
    const DriverSupport::DSEncryptionProperties& in_encryption,
    const DriverSupport::DSUidPwdProperties* in_fallback)
{
    return DriverSupport::DSUidPwdProperties(in_encryption, false, true, talvo_wstring(L"UID"),
                                             talvo_wstring(SETTINGS_ACCESS_TOKEN_KEY),
                                             talvo_wstring(CONN_AUTH_ENCRYPTED_ACCESS_TOKEN_KEY),
                                             talvo_wstring::Empty(), in_fallback);
}

// Load stores a decrypted pass phrase under the plain key, so reading that key covers both forms.
// A secret given in plain form can appear twice, once from the credentials and once from
// m_settings, and entries can be empty; users of the list must cope with both.
std::vector<std::string> OAuthUtils::GetSettingsSecrets(const OAuthSettings& in_settings)
{
    std::vector<std::string> secrets = { in_settings.m_clientCredentials.m_pwd, in_settings.m_accessTokenCredentials.m_pwd,
                                         in_settings.m_authorizationCode };
    for (const wchar_t* key : { L"Auth_Client_Secret", L"Auth_AccessToken", L"Auth_RefreshToken", L"Auth_Token_Secret",
                                CONN_AUTH_JWT_KEY_FILE_PASSPHRASE_KEY })
    {
        const auto found = in_settings.m_settings.find(talvo_wstring(key));
        if (in_settings.m_settings.end() != found)
        {
            secrets.push_back(DriverSupport::DSToUTF8(found->second));
        }
    }
    return secrets;
}

std::set<Support::SQLState> OAuthUtils::GetOAuthErrSQLStates()
{
    return { Support::SQLState("28000"), Support::SQLState(SQLSTATE_CONN_FAILURE) };
}

// Both objects are built on the first call and live until the program ends. s_fallback must be
// declared first because s_props is given its address; in this order it is also destroyed after
// s_props.
const DriverSupport::DSSSLProperties& OAuthUtils::GetSslProps()
{
    static const talvo_wstring s_fallback(SSL_FALLBACK);
    static const DriverSupport::DSSSLProperties s_props(nullptr, talvo_wstring(OATUH_SSL_KEY_PREFIX), &s_fallback,
                                                        false, false, false);
    return s_props;
}
}
}
