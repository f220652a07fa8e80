#pragma once
// The driver's process-wide product information and what derives from it: names, version, log
// file names, user agent, the driver-wide configuration file and its values.

#include "DSI/Core/ConnectionSettingsRequest.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"
#include "Tools/TalvoTypes.h"

#include <string>

namespace Talvo
{
namespace Support
{
    class ILogger;
}

namespace DriverSupport
{
    /// Settings map of the driver-wide configuration.
    typedef DSI::DSIConnSettingRequestMap DSDriverWideSettings;

    /// Static operations only. Built-in product values (fixed when the driver is built) take
    /// precedence over those given to SetProductInfo when they are not empty; this product fixes
    /// none of those, so the given values and derived defaults apply.
    class DSProductHelper
    {
    public:
        /// Stores the driver's names and version; with both postfixes given, also names the
        /// driver-wide configuration file (vendor + in_iniPostfix, lower case) and its
        /// environment variable (vendor without blanks + in_envPostfix, upper case) for the
        /// settings reader, and points the variable at a file beside the library when it is unset.
        static void SetProductInfo(
            const Support::talvo_wstring& in_driverName,
            const Support::talvo_wstring& in_version,
            const std::string& in_productName,
            const wchar_t* in_envPostfix,
            const wchar_t* in_iniPostfix,
            const Support::talvo_wstring& in_defaultVendorName);

        /// Sets the environment variable GetUnixEnvBranding(in_envPostfix) to the configuration
        /// file beside the driver library when the variable is unset or empty and that file opens.
        static void OverrideIniFileLocation(
            const Support::talvo_wstring& in_envPostfix,
            const Support::talvo_wstring& in_iniPostfix);

        static const Support::talvo_wstring& GetVendorName();
        static const Support::talvo_wstring& GetDriverName();
        static const Support::talvo_wstring& GetVersionNumber();

        /// Vendor name + postfix, lower-cased in the US locale.
        static Support::talvo_wstring GetConfigBranding(const Support::talvo_wstring& in_postfix);

        /// Vendor name without blanks + postfix, upper-cased in the default locale.
        static Support::talvo_wstring GetUnixEnvBranding(const Support::talvo_wstring& in_postfix);

        /// "<stem>_connection_<n>.log".
        static Support::talvo_wstring GetStandardizedConnectionLogFileName(talvo_uint64 in_connectionNumber);

        /// "<stem>.log".
        static Support::talvo_wstring GetStandardizedDriverLogFileName();

        /// "<name without blanks>/<major.minor> (GPN:Talvo;<comment>)<suffix>".
        static Support::talvo_wstring GetUserAgentString(
            const Support::talvo_wstring& in_comment,
            const Support::talvo_wstring& in_suffix);

        /// Writes the vendor, driver name, version, access mode and host application at DEBUG.
        static void LogProductInfo(Support::ILogger& in_logger);

        /// The "Driver" section of the driver-wide configuration file, read once per process.
        static const DSDriverWideSettings& GetDriverConfigurations(Support::CaseInsensitiveBehaviour in_behaviour);

        /// One driver-wide value; NULL when absent.
        static Support::talvo_wstring GetDriverConfiguration(
            const Support::talvo_wstring& in_key,
            Support::CaseInsensitiveBehaviour in_behaviour);

        /// The folder of the file the configuration variable names (no final "/"); NULL when
        /// the variable is unset or holds no "/".
        static Support::talvo_wstring GetDriverConfigPath();

        static const Support::talvo_wstring& GetDirectoryPath();

        static bool GetCheckCertRevocationDefaultSetting() { return false; }
        static bool GetUseSystemTrustStoreDefaultSetting() { return false; }

        /// The product's built-in value of a setting; NULL when the product defines none.
        static Support::talvo_wstring GetBuiltInSetting(const Support::talvo_wstring& in_key);

        /// Gives a built-in setting another value in this process (NULL: none), as another
        /// edition of the product would have it; for tests.
        static void ReplaceBuiltInSetting(const Support::talvo_wstring& in_key, const Support::talvo_wstring& in_value);

        /// Undoes every ReplaceBuiltInSetting.
        static void RestoreBuiltInSettings();

        DSProductHelper() = delete;
    };

    /// Where the driver library lies.
    class DSDirectoryUtils
    {
    public:
        /// The library's folder with its final "/"; NULL while it cannot be found.
        static const Support::talvo_wstring& GetDirectoryPath();

        /// False for a relative path or one containing "../".
        static bool IsValidPath(const std::string& in_path);

        DSDirectoryUtils() = delete;
    };
}
}
