/*
 * Keeps the driver's names, version and configuration file location in one process-wide state
 * object and derives log names, the user agent and the driver-wide settings from them.
 * SetProductInfo is meant to run first: getters hand out references to strings it assigns, and the
 * configuration lookup builds its variable name from the postfix it stores.
 * GetDriverConfigurations then finds the folder through that environment variable and loads the
 * file on first use. Locks nest from the driver-wide lock to the product lock, and from the
 * product lock to the path lock; new code must keep that order.
 */
#include "DriverSupport/Product/DSProductHelper.h"

#include "DriverSupport/Core/DSDriverSupportError.h"
#include "DriverSupport/Core/DSODBCSemantics.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Support/PlatformAbstraction/DirectoryUtil.h"
#include "Support/PlatformAbstraction/IniFileConfigurationReader.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/PlatformAbstraction/Platform.h"
#include "Support/PlatformAbstraction/TalvoSettingReader.h"

#include <cstdio>
#include <map>
#include <cstdlib>
#include <cstring>

namespace Talvo
{
namespace DriverSupport
{
using Support::CaseInsensitiveBehaviour;
using Support::CriticalSectionLock;
using Support::talvo_wstring;

namespace
{
    const char* const LOG_CLASS = "DSProductHelper";

    const talvo_wstring VERSION_DELIMITER(L".");
    const talvo_wstring DRIVER_SECTION(L"Driver");
    // Both slashes are in the list, so a driver name cannot add a folder level to a derived log
    // name. The dot is not, so it stays in the stem.
    const char DS_ILLEGAL_FILE_NAME_CHARACTERS[] = "#%&{}\\<>*?/$!'\":@+`|=";
    const char DS_WHITE_SPACE_CHARACTERS[] = " \v\n\t\r\f";

    // Built-in product values; this product fixes none when it is built, so every one is empty
    // and the values given at start-up apply.
    const talvo_wstring BUILT_IN_VENDOR_NAME(L"");
    const talvo_wstring BUILT_IN_DRIVER_NAME(L"");
    const talvo_wstring BUILT_IN_VERSION(L"");
    const talvo_wstring BUILT_IN_CONNECTION_LOG_PREFIX(L"");
    const talvo_wstring BUILT_IN_DRIVER_LOG_PREFIX(L"");
    const std::string BUILT_IN_ACCESS_MODE;

    // Function-local statics, so other start-up code may call in before this file's statics
    // would otherwise be built.
    struct ProductState
    {
        // Guards the names, the version, the variable postfix and the built-in setting
        // replacements. GetVendorName reads without taking it, because SetProductInfo and
        // GetDriverConfigPath reach that method while they already hold it.
        Support::CriticalSection m_productInfoLock;
        Support::CriticalSection m_driverWideLock;
        // Separate from the product lock because SetProductInfo looks up the library folder while
        // it holds that one.
        Support::CriticalSection m_driverPathLock;
        talvo_wstring m_driverName;
        talvo_wstring m_driverVersion;
        std::string m_productName;
        talvo_wstring m_defaultVendorName{L"Talvo"};
        talvo_wstring m_unixConfigEnvVarPostfix{L"TALVOINI"};
        DSDriverWideSettings m_driverWideSettings;
        // Holds the same entries as the map above under Turkic key comparison. A map's comparator
        // is fixed when it is built, so a second map is needed to serve both behaviours.
        DSDriverWideSettings m_driverWideSettingsTurkishI{
            talvo_wstring::CaseInsensitiveComparator(CaseInsensitiveBehaviour::CI_TURKIC)};
        bool m_isLoadedDriverWideSettings = false;
        // NULL means not found yet, which is what makes DSDirectoryUtils::GetDirectoryPath look
        // again.
        talvo_wstring m_driverDirectoryPath;
        talvo_wstring m_driverLibFileName;
    };

    ProductState& State()
    {
        // The language builds this once, even when several threads make the first call together.
        static ProductState state;
        return state;
    }

    // Lower-cases the driver name and drops the listed characters, so "Talvo ODBC Driver" gives
    // "talvoodbcdriver". The filter works on UTF-8 bytes; bytes of non-ASCII characters are above
    // the ASCII range of both lists and pass through whole.
    std::string GetFileNameStem()
    {
        talvo_wstring name(DSProductHelper::GetDriverName());
        name.ToLower(talvo_wstring::LOCALE_US);
        std::string stem = DSToUTF8(name);
        std::string kept;
        kept.reserve(stem.size());
        for (char c : stem)
        {
            // strchr also matches the terminating zero of the list, so a zero byte inside the name
            // is dropped too.
            if ((nullptr == std::strchr(DS_ILLEGAL_FILE_NAME_CHARACTERS, c)) &&
                (nullptr == std::strchr(DS_WHITE_SPACE_CHARACTERS, c)))
            {
                kept.push_back(c);
            }
        }
        return kept;
    }

    // Works on a copy and looks for the space character alone; a tab would stay in the result.
    talvo_wstring WithoutBlanks(const talvo_wstring& in_text)
    {
        talvo_wstring text(in_text);
        text.Replace(talvo_wstring(L" "), talvo_wstring::Empty());
        return text;
    }
}

void DSProductHelper::SetProductInfo(
    const talvo_wstring& in_driverName,
    const talvo_wstring& in_version,
    const std::string& in_productName,
    const wchar_t* in_envPostfix,
    const wchar_t* in_iniPostfix,
    const talvo_wstring& in_defaultVendorName)
{
    ProductState& state = State();
    CriticalSectionLock lock(state.m_productInfoLock);
    if (CaseInsensitiveBehaviour::CI_TURKIC == DSODBCSemantics::GetCaseInsensitiveBehaviourForDriver())
    {
        Support::TalvoSettingReader::OverrideKeyComparator(
            Support::TalvoSettingReader::KEY_COMPARE_CASE_INSENSITIVE_TURKIC);
    }
    // The vendor name has to be stored before OverrideIniFileLocation runs below, because the file
    // and variable names built there come from GetVendorName.
    state.m_driverName = in_driverName;
    state.m_driverVersion = in_version;
    state.m_productName = in_productName;
    state.m_defaultVendorName = in_defaultVendorName;

    // With either postfix null, the settings reader's file and variable names and the stored
    // postfix all stay as they were.
    if ((nullptr != in_envPostfix) && (nullptr != in_iniPostfix))
    {
        const talvo_wstring vendor = BUILT_IN_VENDOR_NAME.GetLength() > 0 ? BUILT_IN_VENDOR_NAME : in_defaultVendorName;
        const talvo_wstring envPostfix(in_envPostfix);
        const talvo_wstring iniPostfix(in_iniPostfix);
        OverrideIniFileLocation(envPostfix, iniPostfix);

        // The file name keeps blanks and the variable name loses them. Vendor "Talvo Data" with
        // postfixes ".ini" and "INI" gives the file "talvo data.ini" and the variable
        // "TALVODATAINI".
        talvo_wstring iniFile = vendor + iniPostfix;
        Support::TalvoSettingReader::SetConfigurationIniFile(iniFile.ToLower(talvo_wstring::LOCALE_US));
        talvo_wstring envVariable = WithoutBlanks(vendor) + envPostfix;
        Support::TalvoSettingReader::SetUnixConfigEnvVariable(envVariable.ToUpper(talvo_wstring::LOCALE_US));
        // GetDriverConfigPath rebuilds the variable name from this postfix, so it must match the
        // one handed to the reader above.
        state.m_unixConfigEnvVarPostfix = envPostfix;
    }
}

void DSProductHelper::OverrideIniFileLocation(const talvo_wstring& in_envPostfix, const talvo_wstring& in_iniPostfix)
{
    const std::string variable = GetUnixEnvBranding(in_envPostfix).GetAsAnsiString(talvo_wstring::s_appCharEncoding);
    const char* value = std::getenv(variable.c_str());
    // A value set by the user wins over the file beside the library. An empty value counts as
    // unset.
    if ((nullptr != value) && ('\0' != value[0]))
    {
        return;
    }
    // The library folder already ends in "/"; the second one is part of the value as written.
    const talvo_wstring path = DSDirectoryUtils::GetDirectoryPath() + "/" + GetConfigBranding(in_iniPostfix);
    const std::string nativePath = path.GetAsAnsiString(talvo_wstring::s_appCharEncoding);
    // Opening the file is only a test that it exists and can be read; nothing is read from it
    // here.
    FILE* file = std::fopen(nativePath.c_str(), "r");
    if (nullptr != file)
    {
        // The last argument asks for overwriting. Without it a variable that exists but is empty
        // would keep its empty value.
        setenv(variable.c_str(), nativePath.c_str(), 1);
        std::fclose(file);
    }
}

const talvo_wstring& DSProductHelper::GetVendorName()
{
    // Both branches name long-lived objects, so the returned reference does not point at a
    // temporary.
    return (BUILT_IN_VENDOR_NAME.GetLength() > 0) ? BUILT_IN_VENDOR_NAME : State().m_defaultVendorName;
}

const talvo_wstring& DSProductHelper::GetDriverName()
{
    if (BUILT_IN_DRIVER_NAME.GetLength() > 0)
    {
        return BUILT_IN_DRIVER_NAME;
    }
    ProductState& state = State();
    // Taking the lock makes a value stored by another thread visible complete.
    state.m_productInfoLock.Enter();
    state.m_productInfoLock.Leave();
    return state.m_driverName;
}

const talvo_wstring& DSProductHelper::GetVersionNumber()
{
    if (BUILT_IN_VERSION.GetLength() > 0)
    {
        return BUILT_IN_VERSION;
    }
    ProductState& state = State();
    state.m_productInfoLock.Enter();
    state.m_productInfoLock.Leave();
    return state.m_driverVersion;
}

// Lower-cases vendor and postfix together, blanks included, so the result matches the file name
// SetProductInfo gives to the settings reader.
talvo_wstring DSProductHelper::GetConfigBranding(const talvo_wstring& in_postfix)
{
    talvo_wstring text = GetVendorName() + in_postfix;
    return text.ToLower(talvo_wstring::LOCALE_US);
}

talvo_wstring DSProductHelper::GetUnixEnvBranding(const talvo_wstring& in_postfix)
{
    talvo_wstring text = WithoutBlanks(GetVendorName()) + in_postfix;
    return text.ToUpper(talvo_wstring::LOCALE_DEFAULT);
}

talvo_wstring DSProductHelper::GetStandardizedConnectionLogFileName(talvo_uint64 in_connectionNumber)
{
    // A built-in prefix is used as it stands, without "_connection_" being added. Otherwise stem
    // "talvoodbcdriver" and connection 7 give "talvoodbcdriver_connection_7.log".
    std::string name = (BUILT_IN_CONNECTION_LOG_PREFIX.GetLength() > 0) ? DSToUTF8(BUILT_IN_CONNECTION_LOG_PREFIX) :
                                                                          GetFileNameStem() + "_connection_";
    name += Support::NumberConverter::ConvertUInt64ToString(in_connectionNumber);
    name += ".log";
    return DSFromUTF8(name);
}

talvo_wstring DSProductHelper::GetStandardizedDriverLogFileName()
{
    const std::string stem = (BUILT_IN_DRIVER_LOG_PREFIX.GetLength() > 0) ? DSToUTF8(BUILT_IN_DRIVER_LOG_PREFIX) :
                                                                            GetFileNameStem();
    return DSFromUTF8(stem + ".log");
}

talvo_wstring DSProductHelper::GetUserAgentString(const talvo_wstring& in_comment, const talvo_wstring& in_suffix)
{
    const talvo_wstring& version = GetVersionNumber();
    talvo_wstring majorMinor(version);
    // Cuts the version at its second dot. For "2.6.1.1001" the dots are found at 1 and 3, and
    // Substr(0, 3) leaves "2.6"; a version with fewer than two dots is used whole.
    const talvo_int32 first = version.Find(VERSION_DELIMITER);
    if (first >= 0)
    {
        const talvo_int32 second = version.Find(VERSION_DELIMITER, first + 1);
        if (second >= 0)
        {
            majorMinor = version.Substr(0, second);
        }
    }
    talvo_wstring agent = WithoutBlanks(GetDriverName());
    agent += "/";
    agent += majorMinor;
    // The semicolon and the closing bracket are written even when there is no comment. Name "Talvo
    // ODBC Driver", version "2.6.1.1001" and no comment or suffix give "TalvoODBCDriver/2.6
    // (GPN:Talvo;)".
    agent += " (GPN:Talvo;";
    if (in_comment.GetLength() > 0)
    {
        agent += in_comment;
    }
    agent += ")";
    if (in_suffix.GetLength() > 0)
    {
        agent += in_suffix;
    }
    return agent;
}

void DSProductHelper::LogProductInfo(Support::ILogger& in_logger)
{
    const char* fn = "LogProductInfo";
    TALVO_LOG_DEBUG(&in_logger, DS_LOG_NAMESPACE, LOG_CLASS, fn, "Vendor name: %s", DSToUTF8(GetVendorName()).c_str());
    TALVO_LOG_DEBUG(&in_logger, DS_LOG_NAMESPACE, LOG_CLASS, fn, "Driver name: %s", DSToUTF8(GetDriverName()).c_str());
    TALVO_LOG_DEBUG(&in_logger, DS_LOG_NAMESPACE, LOG_CLASS, fn, "Driver version: %s",
                    DSToUTF8(GetVersionNumber()).c_str());
    // Only the exact text "rw" is reported as read-write; any other value is logged as read-only.
    TALVO_LOG_DEBUG(&in_logger, DS_LOG_NAMESPACE, LOG_CLASS, fn, "Driver is %s",
                    ("rw" == BUILT_IN_ACCESS_MODE) ? "read-write" : "read-only");
    const std::string application = DSToUTF8(Support::Platform::GetApplicationName()) + " loaded this 64-bit driver";
    TALVO_LOG_DEBUG(&in_logger, DS_LOG_NAMESPACE, LOG_CLASS, fn, "%s", application.c_str());
}

const DSDriverWideSettings& DSProductHelper::GetDriverConfigurations(CaseInsensitiveBehaviour in_behaviour)
{
    ProductState& state = State();
    {
        // Held for the whole load, so a second thread waits here until both maps are filled.
        // GetDriverConfigPath takes the product lock inside it, so nothing that holds the product
        // lock may call this method.
        CriticalSectionLock lock(state.m_driverWideLock);
        if (!state.m_isLoadedDriverWideSettings)
        {
            // Marked loaded whatever the outcome: the file is read at most once per process.
            state.m_isLoadedDriverWideSettings = true;
            Support::IniFileConfigurationReader reader(true);
            try
            {
                reader.LoadConfiguration(state.m_driverWideSettings, GetDriverConfigPath(),
                                         Support::TalvoSettingReader::GetConfigurationIniFile(), &DRIVER_SECTION, true);
            }
            catch (const std::exception& e)
            {
                TALVO_LOG_WARNING(nullptr, DS_LOG_NAMESPACE, LOG_CLASS, "GetDriverConfigurations",
                                  "Unable to read the driver-wide configuration: %s", e.what());
                // Drops entries read before the failure, so callers see an empty configuration and
                // not half of one.
                state.m_driverWideSettings.clear();
            }
            // Runs after a failed load too, when it copies nothing and both maps stay empty.
            state.m_driverWideSettingsTurkishI.insert(state.m_driverWideSettings.begin(),
                                                      state.m_driverWideSettings.end());
        }
    }
    // The reference is used after the lock is released. That works because nothing here changes
    // the maps once the first load is done, and later code must keep it so.
    return (CaseInsensitiveBehaviour::CI_TURKIC == in_behaviour) ? state.m_driverWideSettingsTurkishI :
                                                                   state.m_driverWideSettings;
}

talvo_wstring DSProductHelper::GetDriverConfiguration(const talvo_wstring& in_key, CaseInsensitiveBehaviour in_behaviour)
{
    const DSDriverWideSettings& settings = GetDriverConfigurations(in_behaviour);
    const auto found = settings.find(in_key);
    return (settings.end() == found) ? talvo_wstring() : found->second.GetWStringValue();
}

talvo_wstring DSProductHelper::GetDriverConfigPath()
{
    ProductState& state = State();
    CriticalSectionLock lock(state.m_productInfoLock);
    const std::string variable = DSToUTF8(GetUnixEnvBranding(state.m_unixConfigEnvVarPostfix));
    const char* value = std::getenv(variable.c_str());
    if (nullptr == value)
    {
        return talvo_wstring();
    }
    // Only the text after the last slash is cut off. "/etc/talvo/talvo.ini" gives "/etc/talvo",
    // while the "//" written by OverrideIniFileLocation leaves one slash at the end of the folder.
    const std::string path(value);
    const size_t slash = path.rfind('/');
    if (std::string::npos == slash)
    {
        return talvo_wstring();
    }
    return talvo_wstring(path.substr(0, slash));
}

const talvo_wstring& DSProductHelper::GetDirectoryPath()
{
    return DSDirectoryUtils::GetDirectoryPath();
}

namespace
{
    struct BuiltInSettingRow
    {
        const char* m_key;
        const wchar_t* m_value;
    };

    // The product's fixed values, by exact key.
    const BuiltInSettingRow BUILT_IN_SETTINGS[] = {
        { "AllowSamlSsoCookieCachingForNonWindows", L"1" },
    };

    // Entries here hide the constant table. Callers must hold the product lock, as this function
    // takes none itself.
    std::map<std::string, talvo_wstring>& BuiltInSettingReplacements()
    {
        static std::map<std::string, talvo_wstring> replacements;
        return replacements;
    }
}

talvo_wstring DSProductHelper::GetBuiltInSetting(const talvo_wstring& in_key)
{
    const std::string key = in_key.GetAsAnsiString(Support::ENC_UTF8);
    {
        ProductState& state = State();
        CriticalSectionLock lock(state.m_productInfoLock);
        const auto replaced = BuiltInSettingReplacements().find(key);
        if (BuiltInSettingReplacements().end() != replaced)
        {
            // A NULL replacement is returned as it is, which lets a test make a built-in setting
            // look undefined. The copy for the caller is made before the lock is released.
            return replaced->second;
        }
    }
    // The table is constant, so it is searched without the lock. The comparison is byte for byte,
    // so a key in another letter case does not match.
    for (const BuiltInSettingRow& row : BUILT_IN_SETTINGS)
    {
        if (key == row.m_key)
        {
            return talvo_wstring(row.m_value);
        }
    }
    return talvo_wstring();
}

void DSProductHelper::ReplaceBuiltInSetting(const talvo_wstring& in_key, const talvo_wstring& in_value)
{
    ProductState& state = State();
    CriticalSectionLock lock(state.m_productInfoLock);
    BuiltInSettingReplacements()[in_key.GetAsAnsiString(Support::ENC_UTF8)] = in_value;
}

void DSProductHelper::RestoreBuiltInSettings()
{
    ProductState& state = State();
    CriticalSectionLock lock(state.m_productInfoLock);
    BuiltInSettingReplacements().clear();
}

const talvo_wstring& DSDirectoryUtils::GetDirectoryPath()
{
    ProductState& state = State();
    CriticalSectionLock lock(state.m_driverPathLock);
    if (state.m_driverDirectoryPath.IsNull())
    {
        // For "/opt/talvo/lib/libtalvo.so" the last slash is at 14: the folder becomes
        // "/opt/talvo/lib/" and the file name "libtalvo.so". A path without a slash leaves both
        // unset, and the next call tries again.
        const std::string path = Support::DirectoryUtil::GetBinaryPath().GetAsAnsiString(talvo_wstring::s_appCharEncoding);
        const size_t slash = path.rfind('/');
        if (std::string::npos != slash)
        {
            state.m_driverDirectoryPath = talvo_wstring(path.substr(0, slash + 1));
            state.m_driverLibFileName = talvo_wstring(path.substr(slash + 1));
        }
    }
    return state.m_driverDirectoryPath;
}

bool DSDirectoryUtils::IsValidPath(const std::string& in_path)
{
    // The second test looks at the text alone and resolves nothing, so "/opt/a../b" is refused as
    // well, because it contains "../".
    return !Support::DirectoryUtil::IsPathRelative(in_path) && (std::string::npos == in_path.find("../"));
}
}
}
