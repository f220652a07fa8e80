/*
 * Looks up driver-wide settings by name, first in the environment and then in a section of an ini
 * file that is loaded when first needed. The named getters go through ReadSetting and turn its
 * text into paths, flags, encodings or library lists, supplying a default where one exists. One
 * process-wide ReaderState holds the file name, the variable name, the section and the loaded map,
 * and its lock guards them. The setters that change where settings come from only mark the state
 * as not loaded, so the next ReadSetting that misses the environment loads the file again.
 */
#include "Support/PlatformAbstraction/TalvoSettingReader.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/StartupInitException.h"
#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Support/PlatformAbstraction/DMCharacteristics.h"
#include "Support/PlatformAbstraction/DirectoryUtil.h"
#include "Support/PlatformAbstraction/IniFileConfigurationReader.h"
#include "Support/PlatformAbstraction/StringUtilities.h"
#include "Support/PlatformAbstraction/Variant.h"

#include <cstdlib>
#include <exception>
#include <map>

namespace Talvo
{
namespace Support
{
namespace
{
    // Map ordering chosen at run time. Keys for which neither is less than the other are one key
    // to the map, so this decides both lookup and which spellings collide.
    class KeyLess
    {
    public:
        explicit KeyLess(talvo_int32 in_type) : m_type(in_type) {}

        bool operator()(const talvo_wstring& in_left, const talvo_wstring& in_right) const
        {
            switch (m_type)
            {
                case TalvoSettingReader::KEY_COMPARE_EXACT:
                    return in_left < in_right;
                case TalvoSettingReader::KEY_COMPARE_CASE_INSENSITIVE_TURKIC:
                    return in_left.Compare(in_right, CaseInsensitiveBehaviour::CI_TURKIC) < 0;
                default:
                    return in_left.Compare(in_right, CaseInsensitiveBehaviour::CI_DEFAULT) < 0;
            }
        }

    private:
        talvo_int32 m_type;
    };

    typedef std::map<talvo_wstring, std::string, KeyLess> SettingMap;

    struct ReaderState
    {
        ReaderState()
            : m_iniFile("talvo.ini"),
              m_envVariable("TALVOINI"),
              m_section("Driver"),
              m_hasSection(true),
              m_isLoaded(false),
              m_comparatorType(TalvoSettingReader::KEY_COMPARE_CASE_INSENSITIVE),
              m_settings(KeyLess(TalvoSettingReader::KEY_COMPARE_CASE_INSENSITIVE))
        {
        }

        CriticalSection m_lock;
        std::string m_iniFile;
        std::string m_envVariable;
        std::string m_section;
        // False when InitializeInstance got a null section, which is different from a section with
        // an empty name: LoadSettings then passes no section at all.
        bool m_hasSection;
        // Guards the load in ReadSetting. It means that a load was attempted, not that a file was
        // found.
        bool m_isLoaded;
        // Kept beside the map because LoadSettings builds a fresh map on each load and needs the
        // type again.
        talvo_int32 m_comparatorType;
        SettingMap m_settings;
    };

    // Never destroyed: settings may still be read by other static destructors at exit.
    ReaderState& GetState()
    {
        // The language makes this initialization run once even when several threads arrive
        // together, so the lock inside the state need not exist beforehand.
        static ReaderState* s_state = new ReaderState();
        return *s_state;
    }

    // Loads the ini section into the state; called under the lock.
    void LoadSettings(ReaderState& io_state)
    {
        // Set before the attempt, so that a missing or unreadable file is not tried again on every
        // read. Only a change of configuration or Finalize allows another attempt.
        io_state.m_isLoaded = true;
        // Assigning a whole new map drops settings of an earlier file and brings in the current
        // comparator together with it.
        io_state.m_settings = SettingMap(KeyLess(io_state.m_comparatorType));

        std::string directory = DirectoryUtil::GetDirectoryPath().GetAsAnsiString(ENC_UTF8);
        std::string fileName = io_state.m_iniFile;
        const char* named = io_state.m_envVariable.empty() ? nullptr : std::getenv(io_state.m_envVariable.c_str());
        if ((nullptr != named) && ('\0' != *named))
        {
            const std::string path(named);
            const size_t slash = path.rfind('/');
            // Splits at the last slash: "/etc/my.ini" gives "/etc" and "my.ini", "/my.ini" gives
            // "/" and "my.ini", and a bare "my.ini" gives an empty directory. A value ending in a
            // slash leaves no file name, and the settings stay empty.
            if (std::string::npos == slash)
            {
                directory.clear();
                fileName = path;
            }
            else
            {
                directory = (0 == slash) ? std::string("/") : path.substr(0, slash);
                fileName = path.substr(slash + 1);
            }
        }
        if (fileName.empty())
        {
            return;
        }

        try
        {
            IniSettingsMap loaded;
            const talvo_wstring section = FromUtf8(io_state.m_section);
            IniFileConfigurationReader reader(true);
            if (!reader.LoadConfiguration(
                    loaded, FromUtf8(directory), FromUtf8(fileName),
                    io_state.m_hasSection ? &section : nullptr, false))
            {
                return;
            }
            for (IniSettingsMap::const_iterator it = loaded.begin(); it != loaded.end(); ++it)
            {
                // Insert does not overwrite, so of several keys that the comparator treats as
                // equal, the first one iterated stays.
                io_state.m_settings.insert(std::make_pair(it->first, it->second.GetStringValue()));
            }
        }
        catch (const std::exception& e)
        {
            // Settings are read from everywhere, logging included: a bad file must not make
            // every read fail, so it counts as an empty one.
            TALVO_TRACE(1, "Driver-wide configuration file not used: %s", e.what());
        }
        catch (...)
        {
            TALVO_TRACE(1, "Driver-wide configuration file not used: unknown error");
        }
    }

    // The three names below match in exact case and select the little-endian forms. Any other
    // spelling, "utf-8" included, goes to the converter lookup, which may give ENC_INVALID.
    EncodingType EncodingFromName(const std::string& in_name)
    {
        if ("UTF-8" == in_name)
        {
            return ENC_UTF8;
        }
        if ("UTF-16" == in_name)
        {
            return ENC_UTF16_LE;
        }
        if ("UTF-32" == in_name)
        {
            return ENC_UTF32_LE;
        }
        // Any name or alias the converter library knows for one of our encodings.
        return ICUUtils::FindEncodingType(in_name.c_str());
    }

    [[noreturn]] void ThrowIllegalEncoding(const std::string& in_setting, const std::string& in_value)
    {
        TALVO_THROW(StartupInitException(
            FromUtf8(in_setting + " value \"" + in_value + "\" is not a legal encoding.")));
    }
}

void TalvoSettingReader::InitializeInstance(
    const std::string& in_iniFile,
    const std::string& in_envVariable,
    const char* in_section)
{
    ReaderState& state = GetState();
    CriticalSectionLock lock(state.m_lock);
    state.m_iniFile = in_iniFile;
    state.m_envVariable = in_envVariable;
    state.m_hasSection = (nullptr != in_section);
    state.m_section = state.m_hasSection ? std::string(in_section) : std::string();
    // The next read must use the new names, even if a file was loaded before.
    state.m_isLoaded = false;
    state.m_settings.clear();
}

// The state object itself stays allocated, so a later ReadSetting still works and loads the file
// afresh.
void TalvoSettingReader::Finalize()
{
    try
    {
        ReaderState& state = GetState();
        CriticalSectionLock lock(state.m_lock);
        state.m_settings.clear();
        state.m_isLoaded = false;
    }
    catch (...)
    {
        // Runs during shutdown; nothing may escape.
    }
}

std::string TalvoSettingReader::ReadSetting(const std::string& in_key)
{
    if (in_key.empty())
    {
        return std::string();
    }
    const char* fromEnvironment = std::getenv(in_key.c_str());
    // For "LogPath" this tries LogPath and then LOGPATH. The second lookup is skipped when the key
    // is already in upper case.
    if (nullptr == fromEnvironment)
    {
        std::string upperKey = in_key;
        StrToUpper(upperKey);
        if (upperKey != in_key)
        {
            fromEnvironment = std::getenv(upperKey.c_str());
        }
    }
    // A variable that is set but empty counts as set: its empty text is returned and the ini value
    // is not consulted.
    if (nullptr != fromEnvironment)
    {
        return std::string(fromEnvironment);
    }

    ReaderState& state = GetState();
    // Held over both load and lookup, so no other thread can replace the map in between. The
    // result is copied out before the lock is released.
    CriticalSectionLock lock(state.m_lock);
    if (!state.m_isLoaded)
    {
        LoadSettings(state);
    }
    SettingMap::const_iterator found = state.m_settings.find(FromUtf8(in_key));
    return (state.m_settings.end() == found) ? std::string() : found->second;
}

void TalvoSettingReader::SetConfigurationIniFile(const talvo_wstring& in_iniFile)
{
    ReaderState& state = GetState();
    CriticalSectionLock lock(state.m_lock);
    state.m_iniFile = in_iniFile.GetAsAnsiString(ENC_UTF8);
    state.m_isLoaded = false;
}

talvo_wstring TalvoSettingReader::GetConfigurationIniFile()
{
    ReaderState& state = GetState();
    CriticalSectionLock lock(state.m_lock);
    return FromUtf8(state.m_iniFile);
}

void TalvoSettingReader::SetUnixConfigEnvVariable(const talvo_wstring& in_envVariable)
{
    ReaderState& state = GetState();
    CriticalSectionLock lock(state.m_lock);
    state.m_envVariable = in_envVariable.GetAsAnsiString(ENC_UTF8);
    // The old settings stay in the map until the next load replaces them.
    state.m_isLoaded = false;
}

void TalvoSettingReader::OverrideKeyComparator(talvo_int32 in_type)
{
    TALVO_ASSERT_MSG(
        (KEY_COMPARE_EXACT <= in_type) && (in_type <= KEY_COMPARE_CASE_INSENSITIVE_TURKIC),
        "Invalid key comparator type %d", in_type);
    ReaderState& state = GetState();
    CriticalSectionLock lock(state.m_lock);
    // Ordering cannot be changed in a filled map, so the entries are copied into a new one. Going
    // from exact to case-insensitive, "LogPath" and "logpath" become one key and the first in the
    // old order is kept.
    SettingMap rekeyed(KeyLess{in_type});
    rekeyed.insert(state.m_settings.begin(), state.m_settings.end());
    // Swapping exchanges the comparators along with the entries. The loaded flag is left alone, so
    // this causes no reload.
    state.m_settings.swap(rekeyed);
    state.m_comparatorType = in_type;
}

std::string TalvoSettingReader::GetDriverLocale()
{
    try
    {
        return ReadSetting("DriverLocale");
    }
    catch (const std::exception& e)
    {
        TALVO_TRACE(1, "Failed to read the driver locale: %s", e.what());
    }
    catch (...)
    {
        TALVO_TRACE(1, "Failed to read the driver locale");
    }
    return std::string();
}

EncodingType TalvoSettingReader::GetAppCharEncoding()
{
    // Remembers where the name came from, so that an error message names the variable or the
    // setting at fault.
    std::string source("TALVO_APP_ANSI_ENCODING");
    const char* fromEnvironment = std::getenv(source.c_str());
    std::string name = (nullptr == fromEnvironment) ? std::string() : std::string(fromEnvironment);
    // Unlike in ReadSetting, an empty variable here falls through to the setting.
    if (name.empty())
    {
        source = "ANSIENCODING";
        name = ReadSetting(source);
    }
    if (name.empty())
    {
        return ENC_INVALID;
    }
    const EncodingType encoding = EncodingFromName(name);
    if (ENC_INVALID == encoding)
    {
        ThrowIllegalEncoding(source, name);
    }
    // The test relies on the order of the EncodingType values: whatever lies from ENC_UTF16_LE to
    // ENC_UTF32_BE is refused. "UTF-16" is thus recognised above and still rejected here.
    if ((ENC_UTF16_LE <= encoding) && (encoding <= ENC_UTF32_BE))
    {
        // Narrow text in these is not ended by one zero byte, so every NUL-terminated narrow
        // argument would be misread.
        TALVO_THROW(StartupInitException(FromUtf8(
            source + " value \"" + name + "\" cannot be the application's narrow character encoding: "
            "narrow text must be in a single-byte or multi-byte encoding such as UTF-8.")));
    }
    return encoding;
}

// Converter aliases are not accepted here, so "utf-8" throws where GetAppCharEncoding would look
// it up.
EncodingType TalvoSettingReader::GetDriverManagerEncoding()
{
    const std::string name = ReadSetting("DRIVERMANAGERENCODING");
    if (name.empty())
    {
        return DMCharacteristicsSingleton::GetInstance()->GetDefaultSQLWCHAREncoding();
    }
    if ("UTF-8" == name)
    {
        return ENC_UTF8;
    }
    if ("UTF-16" == name)
    {
        return ENC_UTF16_LE;
    }
    if ("UTF-32" == name)
    {
        return ENC_UTF32_LE;
    }
    // Needs no return after it, because the helper is declared noreturn.
    ThrowIllegalEncoding("DRIVERMANAGERENCODING", name);
}

std::string TalvoSettingReader::GetEncryptSwapFile()
{
    return ReadSetting("EncryptSwapFile");
}

std::string TalvoSettingReader::GetMemoryStrategy()
{
    return ReadSetting("MemoryManagerStrategy");
}

std::string TalvoSettingReader::GetMemoryLimit()
{
    return ReadSetting("MemoryManagerMemoryLimit");
}

std::string TalvoSettingReader::GetMemoryThresholdPercent()
{
    return ReadSetting("MemoryManagerThresholdPercent");
}

std::string TalvoSettingReader::GetSwapDiskLimit()
{
    return ReadSetting("MemoryManagerSwapDiskLimit");
}

std::string TalvoSettingReader::GetSwapFilePath()
{
    std::string path = ReadSetting("SWAPFILEPATH");
    if (path.empty())
    {
        return "/tmp/";
    }
    // back() needs a non-empty string, which the early return guarantees. "/var/tmp" becomes
    // "/var/tmp/", and a path already ending in a slash is unchanged.
    if ('/' != path.back())
    {
        path.push_back('/');
    }
    return path;
}

bool TalvoSettingReader::GetUseLogPrefix()
{
    std::string value = ReadSetting("UseLogPrefix");
    StrToLower(value);
    return ("true" == value) || ("1" == value);
}

bool TalvoSettingReader::GetTraceToStdErr()
{
    // Stricter than GetUseLogPrefix: "true" does not switch this on.
    return "1" == ReadSetting("TRACETOSTDERR");
}

bool TalvoSettingReader::GetEnableODBCHandleValidation()
{
    return Variant::StringToBool(ReadSetting("EnableODBCHandleValidation"));
}

std::vector<std::string> TalvoSettingReader::GetODBCInstLibs()
{
    const std::string setting = ReadSetting("ODBCInstLib");
    if (setting.empty())
    {
        return DMCharacteristicsSingleton::GetInstance()->GetODBCInstLibs();
    }
    std::vector<std::string> libraries;
    size_t start = 0;
    // For "a.so:b.so" the first pass finds the colon at 4, takes "a.so" and moves start to 5; the
    // second finds none, takes the rest and stops. Empty pieces are skipped, so "a.so::b.so" also
    // gives two names, and ":" gives an empty list, not the driver manager's default.
    for (;;)
    {
        const size_t colon = setting.find(':', start);
        const std::string library = setting.substr(start, (std::string::npos == colon) ? std::string::npos : colon - start);
        if (!library.empty())
        {
            libraries.push_back(library);
        }
        if (std::string::npos == colon)
        {
            break;
        }
        // After a trailing colon this equals the length of the text, where substr still gives an
        // empty string and does not throw.
        start = colon + 1;
    }
    return libraries;
}

std::string TalvoSettingReader::GetLogNamespace()
{
    return ReadSetting("LogNamespace");
}

std::string TalvoSettingReader::GetLogPath()
{
    std::string path = ReadSetting("LogPath");
    if (path.empty())
    {
        return "./";
    }
    if ('/' != path.back())
    {
        path.push_back('/');
    }
    return path;
}

bool TalvoSettingReader::GetEnableFIPS()
{
    return Variant::StringToBool(ReadSetting("EnableFIPS"));
}
}
}
