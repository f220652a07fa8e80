// Credential, port and proxy readers of DSConnectionUtils.

#include "DSI/Core/DSIConnection.h"
#include "DriverSupport/Core/DSConnectionUtils.h"
#include "DriverSupport/Core/DSCredentialProperties.h"
#include "DriverSupport/Core/DSDriverSupportError.h"
#include "DriverSupport/GeneralUtils/DSEncryptionUtils.h"
#include "DriverSupport/Logging/DSLogger.h"
#include "DriverSupport/Network/Uri.h"
#include "Support/Exceptions/DSIException.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/NumberConverter.h"

namespace Talvo
{
namespace DriverSupport
{
using Support::ILogger;
using Support::talvo_wstring;

namespace
{
    const char* const LOG_CLASS = "DSConnectionUtils";
    // Unsigned and 64 bits wide, like the cast port that ReadPort compares with it, so the
    // comparison mixes no signed and unsigned values.
    constexpr talvo_uint64 MAX_PORT = 65535;
}

// Fills m_value and tells whether the plain or the encrypted key was given. The encrypted key is
// looked up first, but with both present the plain text wins and nothing is decrypted.
// m_isRequired counts only when the encrypted key is absent, because an encrypted value alone
// already meets the requirement.
bool DSConnectionUtils::ReadEncryptedConfigSetting(
    const DSSettingsMap& in_settings,
    DSEncryptedConfigProperties& io_properties,
    ILogger& in_logger,
    const DSConnectionSettingProperties& in_properties)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&in_logger, DS_LOG_NAMESPACE, LOG_CLASS, "ReadEncryptedConfigSetting");
    std::string encrypted;
    if (ReadUTF8StringSetting(io_properties.m_encryptedKey, in_settings, encrypted, false, in_logger, in_properties))
    {
        if (!ReadUTF8StringSetting(io_properties.m_plainKey, in_settings, io_properties.m_value, false, in_logger,
                                   in_properties))
        {
            // Reached only when the encrypted key stands alone. The hex text is decrypted into
            // m_value with the encryption settings carried by the same object.
            DSEncryptionUtils::DecryptFromHex(encrypted, io_properties.m_value, io_properties.m_encryption);
        }
        return true;
    }
    return ReadUTF8StringSetting(io_properties.m_plainKey, in_settings, io_properties.m_value, io_properties.m_isRequired,
                                 in_logger, in_properties);
}

// Reads the user name with its alternate key in one call, but the password in up to two rounds of
// ReadEncryptedConfigSetting, main keys first. Only one level of alternates is tried: the
// alternate's own m_alternate is not followed.
void DSConnectionUtils::ReadUidPwdConnectionSettings(
    const DSSettingsMap& in_settings,
    DSUidPwdSettings& out_settings,
    ILogger& in_logger,
    const DSUidPwdProperties& in_uidPwdProperties,
    const DSConnectionSettingProperties& in_properties)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&in_logger, DS_LOG_NAMESPACE, LOG_CLASS, "ReadUidPwdConnectionSettings");
    ReadUTF8StringSetting(in_uidPwdProperties.UidKey(), in_settings, out_settings.m_uid,
                          in_uidPwdProperties.m_isUidRequired, in_logger, in_properties,
                          in_uidPwdProperties.AlternateUidKey());

    // Passed as not required even when the password is: a throw for the main key would come before
    // the alternate keys had their turn. The required flag is applied at the end instead.
    DSEncryptedConfigProperties password(in_uidPwdProperties.m_encryption, in_uidPwdProperties.PwdKey(),
                                         in_uidPwdProperties.EncryptedPwdKey(), false);
    bool hasPassword = ReadEncryptedConfigSetting(in_settings, password, in_logger, in_properties);
    // A main password in either form beats an alternate one, so an encrypted main password wins
    // over a plain alternate.
    if (!hasPassword && (nullptr != in_uidPwdProperties.m_alternate))
    {
        // The first record's encryption applies to the alternate keys too.
        DSEncryptedConfigProperties alternate(in_uidPwdProperties.m_encryption, in_uidPwdProperties.AlternatePwdKey(),
                                              in_uidPwdProperties.AlternateEncryptedPwdKey(), false);
        hasPassword = ReadEncryptedConfigSetting(in_settings, alternate, in_logger, in_properties);
        // Puts the alternate result where the code below takes it from. If the alternate keys gave
        // nothing either, hasPassword is false and the swapped text goes unused.
        password.m_value.swap(alternate.m_value);
    }
    // A password that is neither given nor required leaves out_settings.m_pwd as the caller passed
    // it in.
    if (hasPassword)
    {
        out_settings.m_pwd.swap(password.m_value);
    }
    else if (in_uidPwdProperties.m_isPwdRequired)
    {
        // Names the main plain key, even when encrypted and alternate keys were tried as well.
        DSI::DSIExceptionUtilities::DSIThrowRequiredSettingNotFoundException(in_uidPwdProperties.PwdKey());
    }
}

// Sends the login keys to the required or the optional check, following the same flags as
// ReadUidPwdConnectionSettings, with io_responses handed to each check. No login value is passed
// back to the caller.
void DSConnectionUtils::UpdateUidPwdConnectionSettings(
    const DSSettingsMap& in_settings,
    DSResponseMap& io_responses,
    const DSUidPwdProperties& in_uidPwdProperties,
    ILogger& in_logger,
    const DSConnectionSettingProperties& in_properties)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&in_logger, DS_LOG_NAMESPACE, LOG_CLASS, "UpdateUidPwdConnectionSettings");
    if (in_uidPwdProperties.m_isUidRequired)
    {
        VerifyRequiredSetting(in_uidPwdProperties.UidKey(), in_settings, io_responses, in_logger, in_properties,
                              in_uidPwdProperties.AlternateUidKey());
    }
    else
    {
        DSI::DSIConnection::VerifyOptionalSetting(in_uidPwdProperties.UidKey(), in_settings, io_responses, true);
    }
    if (in_uidPwdProperties.m_isPwdRequired)
    {
        talvo_wstring encrypted;
        // Only the presence of the encrypted password matters here; its text is dropped. Given
        // under the main or the alternate key, it meets the need, so the plain key becomes
        // optional. Without this test a login with just an encrypted password would be asked for a
        // plain one that reading does not need.
        if (ReadSetting(in_uidPwdProperties.EncryptedPwdKey(), in_settings, encrypted, in_logger, false, in_properties,
                        in_uidPwdProperties.AlternateEncryptedPwdKey()))
        {
            DSI::DSIConnection::VerifyOptionalSetting(in_uidPwdProperties.PwdKey(), in_settings, io_responses, true);
        }
        else
        {
            VerifyRequiredSetting(in_uidPwdProperties.PwdKey(), in_settings, io_responses, in_logger, in_properties,
                                  in_uidPwdProperties.AlternatePwdKey());
        }
    }
    else
    {
        DSI::DSIConnection::VerifyOptionalSetting(in_uidPwdProperties.PwdKey(), in_settings, io_responses, true);
    }
}

// Stores the port and returns true only for a number from 0 to 65535. On false io_port is
// untouched, so callers set their default before the call. in_isRequired concerns only the lookup
// of the key; what happens to a bad value depends on the ThrowIfInvalidPort setting.
bool DSConnectionUtils::ReadPort(
    const DSSettingsMap& in_settings,
    talvo_uint16& io_port,
    bool in_isRequired,
    ILogger& in_logger,
    const DSConnectionSettingProperties& in_properties,
    talvo_wstring in_portKey)
{
    const char* fn = "ReadPort";
    TALVO_LOG_FUNCTION_ENTRANCE(&in_logger, DS_LOG_NAMESPACE, LOG_CLASS, fn);
    talvo_wstring text;
    if (!ReadSetting(in_portKey, in_settings, text, in_logger, in_isRequired, in_properties))
    {
        return false;
    }
    const std::string key = DSToUTF8(in_portKey);
    const std::string value = DSToUTF8(text);
    TALVO_LOG_DEBUG(&in_logger, DS_LOG_NAMESPACE, LOG_CLASS, fn, "Port key name: %s. String value read: %s.", key.c_str(),
                    value.c_str());
    // A bad port is an error unless the settings switch this off, since an absent key leaves the
    // value at true.
    bool throwIfInvalid = true;
    ReadBooleanSetting(L"ThrowIfInvalidPort", in_settings, throwIfInvalid, false, in_logger, in_properties);
    TALVO_LOG_DEBUG(&in_logger, DS_LOG_NAMESPACE, LOG_CLASS, fn, "ThrowIfInvalidPort: %s", throwIfInvalid ? "true" : "false");
    try
    {
        const talvo_int64 port = Support::NumberConverter::ConvertWStringToInt64(text, true);
        // The cast lets one comparison check both ends of the range: 70000 is above MAX_PORT as it
        // stands, and -1 turns into 18446744073709551615, which is above it too. Such values leave
        // the try block without an exception and are then treated like text that could not be
        // converted.
        if (static_cast<talvo_uint64>(port) <= MAX_PORT)
        {
            io_port = static_cast<talvo_uint16>(port);
            return true;
        }
    }
    catch (const Support::ErrorException& e)
    {
        TALVO_LOG_DEBUG(&in_logger, DS_LOG_NAMESPACE, LOG_CLASS, fn,
                        "Error occurred while trying to convert %s to int64. Error detail: %s", value.c_str(),
                        DSToUTF8(DSLoggerFactory::GetErrorMessageEnUS(e)).c_str());
    }
    catch (...)
    {
        TALVO_LOG_DEBUG(&in_logger, DS_LOG_NAMESPACE, LOG_CLASS, fn, "Unknown error occurred while trying to convert %s to int64.",
                        value.c_str());
    }
    // Has to stay outside the try block: thrown inside it, the port error would be caught by the
    // handlers above and merely logged.
    if (throwIfInvalid)
    {
        DSThrowError(L"DSInvalidPortError", {in_portKey});
    }
    TALVO_LOG_DEBUG(&in_logger, DS_LOG_NAMESPACE, LOG_CLASS, fn, "Invalid value specified for %s. Using default value instead.",
                    key.c_str());
    return false;
}

// Returns a null pointer when the proxy is off, so callers must test the result. In that case no
// other proxy key is read, and a missing host or a bad port goes unnoticed.
std::shared_ptr<Proxy> DSConnectionUtils::ReadHttpProxySettings(
    const DSSettingsMap& in_settings,
    ILogger& in_logger,
    const DSHttpProxyProperties& in_proxyProperties,
    const DSConnectionSettingProperties& in_properties)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&in_logger, DS_LOG_NAMESPACE, LOG_CLASS, "ReadHttpProxySettings");
    bool useProxy = in_proxyProperties.m_useProxyDefault;
    ReadBooleanSetting(in_proxyProperties.m_useProxyKey, in_settings, useProxy, false, in_logger, in_properties);
    if (!useProxy)
    {
        return std::shared_ptr<Proxy>();
    }
    std::string host;
    ReadUTF8StringSetting(in_proxyProperties.m_hostKey, in_settings, host, true, in_logger, in_properties);
    // The host reaches the CONNECT request and the logs: a line break there would start lines of
    // its own. The message names the key only; the characters are not echoed.
    for (const unsigned char c : host)
    {
        // The bytes are unsigned so that UTF-8 text passes: 0xC3 is 195 here, but as a signed char
        // it would be -61 and count as below 0x20. Tab (0x09) and line feed (0x0A) are refused, a
        // blank (0x20) is not.
        if ((c < 0x20) || (0x7F == c))
        {
            DSThrowError(L"DSInvalidProxyHostError", {in_proxyProperties.m_hostKey});
        }
    }
    // An invalid port read with "ThrowIfInvalidPort" off leaves 0: no port in the proxy URI.
    talvo_uint16 port = 0;
    ReadPort(in_settings, port, true, in_logger, in_properties, in_proxyProperties.m_portKey);
    DSUidPwdSettings login;
    // Whether a missing login is an error depends on the required flags inside m_credentials, not
    // on the proxy being on.
    ReadUidPwdConnectionSettings(in_settings, login, in_logger, in_proxyProperties.m_credentials, in_properties);
    std::string ignoreList;
    ReadUTF8StringSetting(in_proxyProperties.m_ignoreListKey, in_settings, ignoreList, false, in_logger, in_properties);
    // login is moved into the proxy here and ignoreList in the next step, so neither may be used
    // afterwards.
    std::shared_ptr<Proxy> proxy = std::make_shared<Proxy>(host, static_cast<talvo_uint32>(port), std::move(login));
    proxy->SetIgnoreList(std::move(ignoreList));
    return proxy;
}

// Checks the keys that ReadHttpProxySettings reads, without building a proxy. Host and port become
// required only once the switch is on.
void DSConnectionUtils::UpdateHttpProxyConnectionSettings(
    const DSSettingsMap& in_settings,
    DSResponseMap& io_responses,
    ILogger& in_logger,
    const DSHttpProxyProperties& in_proxyProperties,
    const DSConnectionSettingProperties& in_properties)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&in_logger, DS_LOG_NAMESPACE, LOG_CLASS, "UpdateHttpProxyConnectionSettings");
    DSI::DSIConnection::VerifyOptionalSetting(in_proxyProperties.m_useProxyKey, in_settings, io_responses, true);
    // Starts from false and not from m_useProxyDefault: while the key is absent, neither host,
    // port nor login is checked.
    bool useProxy = false;
    ReadBooleanSetting(in_proxyProperties.m_useProxyKey, in_settings, useProxy, false, in_logger, in_properties);
    if (!useProxy)
    {
        return;
    }
    VerifyRequiredSetting(in_proxyProperties.m_hostKey, in_settings, io_responses, in_logger, in_properties);
    VerifyRequiredSetting(in_proxyProperties.m_portKey, in_settings, io_responses, in_logger, in_properties);
    UpdateUidPwdConnectionSettings(in_settings, io_responses, in_proxyProperties.m_credentials, in_logger,
                                   DSConnectionSettingProperties());
}
}
}
