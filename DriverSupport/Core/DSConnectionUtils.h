#pragma once
// Every connection setting is read here: resolution between the connection settings, the
// driver-wide configuration and product values, aliases, typed reading, prompting marks, masked
// logging, and the credential, port, proxy, SSL and user-agent readers built on them.

#include "DSI/Core/ConnectionSettingsRequest.h"
#include "DriverSupport/Core/DSConnectionSettingProperties.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Talvo
{
namespace Support
{
    class ILogger;
}

namespace DriverSupport
{
    class DSEncryptedConfigProperties;
    class DSHttpProxyProperties;
    class DSSSLProperties;
    class DSSSLSettings;
    class DSUidPwdProperties;
    class Proxy;
    struct DSUidPwdSettings;

    typedef DSI::DSIConnSettingRequestMap DSSettingsMap;
    typedef DSI::DSIConnSettingResponseMap DSResponseMap;

    class DSConnectionUtils
    {
    public:
        // ---- Resolution ----

        /// Resolves in_key (and, on a miss, the alternate key when not NULL). When required and
        /// nothing is found, the error names in_key.
        static bool ReadSetting(
            const Support::talvo_wstring& in_key,
            const DSSettingsMap& in_settings,
            Support::talvo_wstring& out_value,
            Support::ILogger& in_logger,
            bool in_isRequired,
            const DSConnectionSettingProperties& in_properties,
            Support::talvo_wstring in_alternateKey = Support::talvo_wstring());

        /// One key from the product default, the connection settings and the driver-wide
        /// configuration in the order the properties say; the required-setting error when
        /// required and absent everywhere.
        static bool ReadSettingInternal(
            const Support::talvo_wstring& in_key,
            const DSSettingsMap& in_settings,
            Support::talvo_wstring& out_value,
            Support::ILogger& in_logger,
            bool in_isRequired,
            const DSConnectionSettingProperties& in_properties);

        /// The key itself in the settings map.
        static bool ReadConnectionSetting(
            const Support::talvo_wstring& in_key,
            const DSSettingsMap& in_settings,
            Support::talvo_wstring& out_value,
            Support::ILogger& in_logger);

        /// The key, then its aliases in order, in the settings map.
        static bool ReadConnectionSetting(
            const Support::talvo_wstring& in_key,
            const DSSettingsMap& in_settings,
            Support::talvo_wstring& out_value,
            const DSKeyAliasMap& in_aliases,
            Support::ILogger& in_logger);

        /// The key, then its aliases in order, in the driver-wide configuration.
        static bool ReadDriverWideSetting(
            const Support::talvo_wstring& in_key,
            Support::talvo_wstring& out_value,
            const DSKeyAliasMap& in_aliases,
            Support::ILogger& in_logger);

        /// True only when "DriverConfigTakePrecedence" (connection first, then driver-wide) is
        /// exactly "1".
        static bool IsDriverConfigTakePrecedence(
            const DSSettingsMap& in_settings,
            Support::ILogger& in_logger,
            const DSKeyAliasMap& in_aliases);

        // ---- Typed readers: false (out value unchanged) when nothing is found or it does not
        // convert; see the properties for conversion errors. ----

        static bool ReadBooleanSetting(const Support::talvo_wstring& in_key, const DSSettingsMap& in_settings,
                                       bool& out_value, bool in_isRequired, Support::ILogger& in_logger,
                                       const DSConnectionSettingProperties& in_properties,
                                       Support::talvo_wstring in_alternateKey = Support::talvo_wstring());
        static bool ReadInt32Setting(const Support::talvo_wstring& in_key, const DSSettingsMap& in_settings,
                                     talvo_int32& out_value, bool in_isRequired, Support::ILogger& in_logger,
                                     const DSConnectionSettingProperties& in_properties,
                                     Support::talvo_wstring in_alternateKey = Support::talvo_wstring());
        static bool ReadUInt16Setting(const Support::talvo_wstring& in_key, const DSSettingsMap& in_settings,
                                      talvo_uint16& out_value, bool in_isRequired, Support::ILogger& in_logger,
                                      const DSConnectionSettingProperties& in_properties,
                                      Support::talvo_wstring in_alternateKey = Support::talvo_wstring());
        static bool ReadUInt32Setting(const Support::talvo_wstring& in_key, const DSSettingsMap& in_settings,
                                      talvo_uint32& out_value, bool in_isRequired, Support::ILogger& in_logger,
                                      const DSConnectionSettingProperties& in_properties,
                                      Support::talvo_wstring in_alternateKey = Support::talvo_wstring());
        static bool ReadUInt64Setting(const Support::talvo_wstring& in_key, const DSSettingsMap& in_settings,
                                      talvo_uint64& out_value, bool in_isRequired, Support::ILogger& in_logger,
                                      const DSConnectionSettingProperties& in_properties,
                                      Support::talvo_wstring in_alternateKey = Support::talvo_wstring());
        static bool ReadDouble64Setting(const Support::talvo_wstring& in_key, const DSSettingsMap& in_settings,
                                        double& out_value, bool in_isRequired, Support::ILogger& in_logger,
                                        const DSConnectionSettingProperties& in_properties,
                                        Support::talvo_wstring in_alternateKey = Support::talvo_wstring());
        /// Never passes a conversion error on.
        static bool ReadUnsignedNativeSetting(const Support::talvo_wstring& in_key, const DSSettingsMap& in_settings,
                                              unsigned long& out_value, bool in_isRequired,
                                              Support::ILogger& in_logger,
                                              const DSConnectionSettingProperties& in_properties,
                                              Support::talvo_wstring in_alternateKey = Support::talvo_wstring());
        static bool ReadUTF8StringSetting(const Support::talvo_wstring& in_key, const DSSettingsMap& in_settings,
                                          std::string& out_value, bool in_isRequired, Support::ILogger& in_logger,
                                          const DSConnectionSettingProperties& in_properties,
                                          Support::talvo_wstring in_alternateKey = Support::talvo_wstring());

        // ---- Prompting, logging, custom properties ----

        /// Marks the key optional when a driver-wide value, an alias or the alternate key
        /// supplies it; required otherwise (nothing is added when the settings hold the key).
        static void VerifyRequiredSetting(
            const Support::talvo_wstring& in_key,
            const DSSettingsMap& in_settings,
            DSResponseMap& io_responses,
            Support::ILogger& in_logger,
            const DSConnectionSettingProperties& in_properties,
            Support::talvo_wstring in_alternateKey = Support::talvo_wstring());

        /// Writes "<name>: <value>" for every setting at DEBUG, with "*****" for the default
        /// sensitive names (when asked), in_furtherNames, and every name that carries a secret,
        /// then the OpenSSL version.
        static void LogConnectionSettings(
            Support::ILogger& in_logger,
            const DSSettingsMap& in_settings,
            const std::vector<std::string>* in_furtherNames,
            Support::CaseInsensitiveBehaviour in_behaviour,
            bool in_includeDefaultNames);

        /// "PWD", "PASSWORD", "ProxyPWD", "ClientPrivateKeyPWD", "KerberosPassword".
        static std::vector<std::string> GetSettingsToBlur();

        /// Collects settings whose names begin with in_prefix from the connection settings and
        /// the driver-wide configuration (which wins when in_driverWideWins).
        static void ExtractCustProps(
            const DSSettingsMap& in_settings,
            const Support::talvo_wstring& in_prefix,
            std::map<std::string, std::string>& io_properties,
            bool in_driverWideWins,
            bool in_toLower,
            bool in_toUpper,
            bool in_stripPrefix);

        static void ExtractCustProperty(
            const Support::talvo_wstring& in_prefix,
            const Support::talvo_wstring& in_key,
            const Support::talvo_wstring& in_value,
            std::map<std::string, std::string>& io_properties,
            bool in_toLower,
            bool in_toUpper,
            bool in_stripPrefix);

        /// "DelegationUID", cased by "DelegationUserIDCase" and "DelegationUserIDLocale"; NULL
        /// when not set.
        static Support::talvo_wstring GetDelegationUID(
            Support::ILogger& in_logger,
            const DSSettingsMap& in_settings,
            const DSConnectionSettingProperties& in_properties,
            Support::CaseInsensitiveBehaviour in_behaviour);

        static void AddDelegationUIDAliasKey(DSKeyAliasMap& io_aliases);

        // ---- Credentials, ports and proxy ----

        /// The plain key wins over the encrypted one; the encrypted one is decrypted.
        static bool ReadEncryptedConfigSetting(
            const DSSettingsMap& in_settings,
            DSEncryptedConfigProperties& io_properties,
            Support::ILogger& in_logger,
            const DSConnectionSettingProperties& in_properties);

        static void ReadUidPwdConnectionSettings(
            const DSSettingsMap& in_settings,
            DSUidPwdSettings& out_settings,
            Support::ILogger& in_logger,
            const DSUidPwdProperties& in_uidPwdProperties,
            const DSConnectionSettingProperties& in_properties);

        static void UpdateUidPwdConnectionSettings(
            const DSSettingsMap& in_settings,
            DSResponseMap& io_responses,
            const DSUidPwdProperties& in_uidPwdProperties,
            Support::ILogger& in_logger,
            const DSConnectionSettingProperties& in_properties);

        /// 0 to 65535; an invalid value throws "DSInvalidPortError" unless "ThrowIfInvalidPort"
        /// is off, when the port keeps its value and the result is false.
        static bool ReadPort(
            const DSSettingsMap& in_settings,
            talvo_uint16& io_port,
            bool in_isRequired,
            Support::ILogger& in_logger,
            const DSConnectionSettingProperties& in_properties,
            Support::talvo_wstring in_portKey);

        /// Empty when the proxy is off.
        static std::shared_ptr<Proxy> ReadHttpProxySettings(
            const DSSettingsMap& in_settings,
            Support::ILogger& in_logger,
            const DSHttpProxyProperties& in_proxyProperties,
            const DSConnectionSettingProperties& in_properties);

        static void UpdateHttpProxyConnectionSettings(
            const DSSettingsMap& in_settings,
            DSResponseMap& io_responses,
            Support::ILogger& in_logger,
            const DSHttpProxyProperties& in_proxyProperties,
            const DSConnectionSettingProperties& in_properties);

        // ---- SSL ----

        static void ReadSslConnectionSettings(
            const DSSettingsMap& in_settings,
            DSSSLSettings& out_settings,
            Support::ILogger& in_logger,
            const DSSSLProperties& in_sslProperties,
            bool in_isSslForced,
            const DSConnectionSettingProperties& in_properties,
            const DSHttpProxyProperties* in_proxyProperties);

        static void UpdateSslConnectionSettings(
            const DSSettingsMap& in_settings,
            DSResponseMap& io_responses,
            Support::ILogger& in_logger,
            const DSSSLProperties& in_sslProperties,
            const DSConnectionSettingProperties& in_properties);

        // ---- User agent ----

        /// Reads, trims and checks "UserAgentEntry".
        static bool ReadUserAgentSettings(
            const DSSettingsMap& in_settings,
            std::string& out_entry,
            bool in_isRequired,
            Support::ILogger& in_logger,
            const DSConnectionSettingProperties& in_properties);

        /// Throws unless the entry is an HTTP product token with optional version and comments.
        static void ValidateUserAgentEntry(const std::string& in_entry);

        DSConnectionUtils() = delete;
    };
}
}
