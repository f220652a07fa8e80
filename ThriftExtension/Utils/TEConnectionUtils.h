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

namespace ThriftExtension
{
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

        /// The variable's value, or NULL when it is not set.
        static Support::talvo_wstring ReadEnvVar(const Support::talvo_wstring& in_name, Support::ILogger& in_logger);

        TEConnectionUtils() = delete;
    };
}
}
