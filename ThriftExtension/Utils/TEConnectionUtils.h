#pragma once
// Readers of the transport connection keys into the transport settings.

#include "DriverSupport/Core/DSConnectionUtils.h"
#include "ThriftExtension/thrift/TEHTTPSettings.h"
#include "Tools/TalvoTypes.h"

#include <set>
#include <string>

namespace Talvo
{
namespace Support
{
    class ILogger;
}

namespace DriverSupport
{
    struct DSEncryptionProperties;
}

namespace ThriftExtension
{
    class TEOCISettings;
    class TESettings;

    class TEConnectionUtils
    {
    public:
        /// Adds the codes of a status-range text ("429+500-599") to io_codes; throws
        /// "TEStatusRangesParsingError" for a malformed text (codes added before stay).
        static void ParseHttpStatusRanges(const std::string& in_text, std::set<talvo_uint16>& io_codes,
                                          Support::ILogger& in_logger);

        /// The API-call retry policy: "EnableHttpApiRetry" and, when it is on, the most retries, the
        /// interval, the retriable statuses and the retriable call names (all of in_validNames;
        /// without the key, in_defaultNames less the calls that may run twice, TE_NON_IDEMPOTENT_API_NAMES).
        static void ReadHttpApiRetrySettings(
            const DriverSupport::DSSettingsMap& in_settings,
            TESettings& io_settings,
            const DriverSupport::DSConnectionSettingProperties& in_properties,
            Support::ILogger& in_logger,
            const std::set<std::string>& in_validNames,
            const std::set<std::string>& in_defaultNames);

        /// The Retry-After policy of each of the in_count types, the calls and statuses that may
        /// use the default wait, the default wait itself, and the test-only status emulation.
        static void ReadHTTPRetrySettings(
            const DriverSupport::DSSettingsMap& in_settings,
            DriverSupport::DSResponseMap& io_requests,
            TEHTTPSettings& io_settings,
            Support::ILogger& in_logger,
            const DriverSupport::DSConnectionSettingProperties& in_properties,
            const TEHTTPResponseType* in_types,
            short in_count);

        /// The enabled flag and time-out of one Retry-After type (429 or 503).
        static void ReadHTTPRetrySetting(
            const DriverSupport::DSSettingsMap& in_settings,
            DriverSupport::DSResponseMap& io_requests,
            TEHTTPSettings& io_settings,
            Support::ILogger& in_logger,
            const DriverSupport::DSConnectionSettingProperties& in_properties,
            TEHTTPResponseType in_type);

        /// Reads "EnableHttpApiRetryEmulationTest", "HttpApiRetryEmulationTestSettings" and
        /// "StartHttpApiRetryEmulationAfterConnected"; a contradictory or malformed value throws
        /// "TETestError".
        static void ReadHttpApiRetryEmulationTestSettings(
            const DriverSupport::DSSettingsMap& in_settings,
            TESettings& io_settings,
            const DriverSupport::DSConnectionSettingProperties& in_properties,
            const std::set<std::string>& in_validApiNames,
            const std::set<std::string>& in_allApiNames,
            Support::ILogger& in_logger);

        /// The general transport keys, the HTTP connection-management keys and the multi-socket
        /// fetch keys, in their order; refuses a "Host" with white space or control characters.
        static void ReadConnectionSetting(
            const DriverSupport::DSSettingsMap& in_settings,
            TESettings& io_settings,
            Support::ILogger& in_logger,
            const DriverSupport::DSConnectionSettingProperties& in_properties);

        static void ReadHTTPSettings(
            const DriverSupport::DSSettingsMap& in_settings,
            TESettings& io_settings,
            const DriverSupport::DSConnectionSettingProperties& in_properties,
            Support::ILogger& in_logger);

        static void ReadMultiSocketFetchSettings(
            const DriverSupport::DSSettingsMap& in_settings,
            TESettings& io_settings,
            Support::ILogger& in_logger,
            const DriverSupport::DSConnectionSettingProperties& in_properties);

        /// The "http.header." keys as headers (prefix removed, name's case kept). A name that is
        /// not an HTTP token, a value with CR, LF or NUL, and the framing headers Host,
        /// Content-Length and Transfer-Encoding are refused with an error naming the key.
        static void ExtractCustHTTPHeaders(
            const DriverSupport::DSSettingsMap& in_settings,
            TESettings& io_settings,
            bool in_isDriverConfigTakePrecedence);

        /// Asks, as optional, for the updatable server-side property keys that are absent.
        static void UpdateConnectionSettings(
            const DriverSupport::DSSettingsMap& in_settings,
            DriverSupport::DSResponseMap& io_requests,
            Support::ILogger& in_logger,
            const DriverSupport::DSConnectionSettingProperties& in_properties);

        /// The SAML browser sign-in keys. When "SSOEnableNonIdempotentApiCallRetryOnTokenExpired"
        /// (default in_retryNonIdempotentDefault) is on, in_nonIdempotentNames replace the SAML
        /// settings' names; in_extraSwitchKey, when not empty, names one further boolean key.
        static void ReadSAMLSettings(
            const DriverSupport::DSSettingsMap& in_settings,
            TESettings& io_settings,
            const DriverSupport::DSConnectionSettingProperties& in_properties,
            bool in_retryNonIdempotentDefault,
            const std::set<std::string>& in_nonIdempotentNames,
            Support::ILogger& in_logger,
            const std::string& in_extraSwitchKey);

        /// The server-side properties given as "SSP_" keys (and "BDS_" ones with BDS handling).
        static void ReadSspSettings(
            const DriverSupport::DSSettingsMap& in_settings,
            const DriverSupport::DSConnectionSettingProperties& in_properties,
            Support::ILogger& in_logger,
            TESettings& io_settings);

        /// Composes the User-Agent text into m_httpUserAgent; text already there is kept as the
        /// entry. Control characters (from the executable's name, say) are dropped.
        static void ReadUserAgentSettings(
            const DriverSupport::DSSettingsMap& in_settings,
            TESettings& io_settings,
            Support::ILogger& in_logger,
            const DriverSupport::DSConnectionSettingProperties& in_properties);

        /// The OCI sign-in keys, configuration file, security token and private key; decides
        /// whether the browser sign-in is needed. "TECouldNotExtractOCIRegion" when no region
        /// is given and the host names none.
        static void ReadOCISettings(
            const std::string& in_host,
            const DriverSupport::DSSettingsMap& in_settings,
            TESettings& io_settings,
            const DriverSupport::DSConnectionSettingProperties& in_properties,
            const DriverSupport::DSEncryptionProperties& in_encryption,
            Support::ILogger& in_logger);

        /// Reads the profile from "OCIConfigFile", else ~/.oci/config, else $OCI_CLI_CONFIG_FILE.
        static void ReadSettingsFromOciConfigFile(TEOCISettings& io_oci, Support::ILogger& in_logger);

        /// The security token file's bytes into m_token; problems are only logged.
        static void ReadOCITokenFile(TEOCISettings& io_oci, Support::ILogger& in_logger);

        /// The RSA private key of m_keyFile into m_privateKey; problems are only logged.
        static void ReadOCIPrivateKeyFile(TEOCISettings& io_oci, Support::ILogger& in_logger);

        /// The variable's value, or NULL when it is not set.
        static Support::talvo_wstring ReadEnvVar(const Support::talvo_wstring& in_name, Support::ILogger& in_logger);

        TEConnectionUtils() = delete;
    };
}
}
