#pragma once
// The process-wide reader of driver-wide settings: environment variables and the driver-wide
// ini file.

#include "Support/PlatformAbstraction/EncodingType.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <string>
#include <vector>

namespace Talvo
{
namespace Support
{
    /// Reads driver-wide settings. A setting is taken from the environment variable of the same
    /// name (exact, then upper-cased) when one is set, else from the configured section of the
    /// driver-wide ini file. The ini file is loaded on the first read after start-up or after
    /// its name changes; every read runs under the reader's lock.
    ///
    /// The ini file is the one the configured environment variable names, else the configured
    /// file name in the driver library's folder, then in $HOME (as a dot file) and in /etc.
    class TalvoSettingReader
    {
    public:
        /// Key comparison of the ini settings.
        enum KeyComparatorType
        {
            KEY_COMPARE_EXACT = 0,
            KEY_COMPARE_CASE_INSENSITIVE = 1,
            KEY_COMPARE_CASE_INSENSITIVE_TURKIC = 2
        };

        /// First set-up: the ini file name, the environment variable that may name another ini
        /// file, and the section to read (null: the lines before any section header). Clears
        /// what was loaded before.
        static void InitializeInstance(
            const std::string& in_iniFile,
            const std::string& in_envVariable,
            const char* in_section);

        /// Clears every loaded setting and the configuration; never throws.
        static void Finalize();

        /// The setting's text; "" when it is not set. A configuration file that cannot be read
        /// or parsed is traced and treated as empty.
        static std::string ReadSetting(const std::string& in_key);

        /// Renames the ini file (or its variable); the next read loads from the new place.
        static void SetConfigurationIniFile(const talvo_wstring& in_iniFile);
        static talvo_wstring GetConfigurationIniFile();
        static void SetUnixConfigEnvVariable(const talvo_wstring& in_envVariable);

        /// Switches how ini keys are compared (a KeyComparatorType); another value fails an
        /// assertion. What is loaded is kept and re-keyed.
        static void OverrideKeyComparator(talvo_int32 in_type);

        /// "DriverLocale"; a failure is traced and gives "".
        static std::string GetDriverLocale();

        /// The application's narrow encoding from the environment variable
        /// "TALVO_APP_ANSI_ENCODING", else the setting "ANSIENCODING": "UTF-8", "UTF-16",
        /// "UTF-32" or a converter name; ENC_INVALID when neither is set. A name that is not an
        /// encoding throws StartupInitException.
        static EncodingType GetAppCharEncoding();

        /// The driver manager's SQLWCHAR encoding: "DRIVERMANAGERENCODING" ("UTF-8", "UTF-16"
        /// or "UTF-32", exact case), else the detected driver manager's default. Another
        /// non-empty value throws StartupInitException.
        static EncodingType GetDriverManagerEncoding();

        /// Raw texts of the memory-manager settings ("" when unset).
        static std::string GetEncryptSwapFile();
        static std::string GetMemoryStrategy();
        static std::string GetMemoryLimit();
        static std::string GetMemoryThresholdPercent();
        static std::string GetSwapDiskLimit();

        /// "SWAPFILEPATH" ending in "/", or "/tmp/" when unset.
        static std::string GetSwapFilePath();

        /// True when "UseLogPrefix", lower-cased, is "true" or "1".
        static bool GetUseLogPrefix();

        /// True when "TRACETOSTDERR" is exactly "1".
        static bool GetTraceToStdErr();

        /// "EnableODBCHandleValidation" through Variant::StringToBool; false when unset.
        static bool GetEnableODBCHandleValidation();

        /// "ODBCInstLib" split at ':'; without it the detected driver manager's installer
        /// libraries; empty when the manager is unknown.
        static std::vector<std::string> GetODBCInstLibs();

        /// "LogNamespace"; "" when unset.
        static std::string GetLogNamespace();

        /// "LogPath" ending in "/", or "./" when unset.
        static std::string GetLogPath();

        /// "EnableFIPS" through Variant::StringToBool.
        static bool GetEnableFIPS();

    private:
        TalvoSettingReader() = delete;
    };
}
}
