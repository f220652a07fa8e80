#include "ODBC/Connection/ODBCIniReader.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/LocalizableString.h"
#include "Support/Exceptions/ODBCInternalException.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Support/PlatformAbstraction/SharedLibrary.h"
#include "Support/PlatformAbstraction/TalvoSettingReader.h"
#include "Support/PlatformAbstraction/ThreadSafeLazy.h"

#include <climits>
#include <cstring>
#include <vector>

using namespace Talvo::ODBC;
using namespace Talvo::Support;

namespace
{
    typedef int (*GetPrivateProfileStringFn)(const char* in_section, const char* in_entry, const char* in_default,
                                             char* out_buffer, int in_bufferSize, const char* in_fileName);
    typedef void (*ClearIniCacheFn)();

    /// Accepts the first library that exports SQLGetPrivateProfileString.
    class ODBCInstLibPredicate : public SharedLibrary::Predicate
    {
    public:
        bool IsAcceptable(const SharedLibrary& in_library) override
        {
            m_function = in_library.GetSymbol("SQLGetPrivateProfileString", false);
            return nullptr != m_function;
        }

        void* m_function = nullptr;
    };

    std::vector<talvo_wstring> Candidates()
    {
        // The running process first: a driver manager loaded with global symbols has brought
        // its installer functions in already.
        std::vector<talvo_wstring> candidates(1);
        std::vector<std::string> names = TalvoSettingReader::GetODBCInstLibs();
        if (names.empty())
        {
            // No known manager was detected: a host such as pyodbc may have loaded it without
            // global symbols, so both installer libraries are worth trying by name.
            names = {"libodbcinst.so.2", "libiodbcinst.so.2"};
        }
        for (const std::string& name : names)
        {
            candidates.emplace_back(name);
        }
        return candidates;
    }

    class ODBCInstLib
    {
    public:
        ODBCInstLib(const std::vector<talvo_wstring>& in_candidates, ODBCInstLibPredicate& in_predicate)
            : m_library(in_candidates, in_predicate, nullptr),
              m_getPrivateProfileString(reinterpret_cast<GetPrivateProfileStringFn>(in_predicate.m_function)),
              m_clearIniCache(reinterpret_cast<ClearIniCacheFn>(m_library.GetSymbol("__clear_ini_cache", false)))
        {
            TALVO_ASSERT_MSG(nullptr != m_getPrivateProfileString, "GetPrivateProfileStringFn");
            // unixODBC's installer caches what it reads in its own statics, and its builds that
            // do not export the cache clear keep it for good. A driver manager unloads the
            // driver with its last connection; had the installer gone with it, each connect
            // would have lost that cache whole (about 1 KB) and read everything afresh.
            m_library.KeepLoaded();
        }

        ~ODBCInstLib() { ClearIniCache(); }

        /// Where the library lets it (unixODBC builds that export it; iODBC keeps no cache).
        void ClearIniCache()
        {
            if (nullptr != m_clearIniCache)
            {
                m_clearIniCache();
            }
        }

        SharedLibrary m_library;
        GetPrivateProfileStringFn m_getPrivateProfileString;
        ClearIniCacheFn m_clearIniCache;
    };

    class ODBCInstLibSingleton : public ThreadSafeLazy<ODBCInstLib, ODBCInstLibSingleton, AutoPtr_DefaultDeallocator<ODBCInstLib>>
    {
    protected:
        ODBCInstLib* DoCreateInstance() override
        {
            try
            {
                ODBCInstLibPredicate predicate;
                return new ODBCInstLib(Candidates(), predicate);
            }
            catch (...)
            {
                std::vector<LocalizableString> parameters;
                parameters.emplace_back(ErrorException::GetCurrentExceptionLocalizableDiagnostic(ODBC_ERROR));
                TALVO_THROW(ODBCInternalException(
                    LocalizableDiagnostic(ODBC_ERROR, "NoSQLGetPrivateProfileString", std::move(parameters))));
            }
        }
    };

    ODBCInstLibSingleton s_odbcInstLib;

    /// The installer library writes statics of its own while it reads (unixODBC's profile reader
    /// does, unguarded), so connects on several threads could read each other's values: every
    /// call the driver makes into it, and its loading and unloading, go through this one lock.
    CriticalSection& InstallerLock()
    {
        static CriticalSection s_lock;
        return s_lock;
    }

    /// unixODBC keeps a cache entry for every key list it is asked for and never serves it again;
    /// cleared after each section read, those entries cannot pile up with the connects.
    class ClearIniCacheOnExit
    {
    public:
        explicit ClearIniCacheOnExit(ODBCInstLib& in_lib) : m_lib(in_lib) {}
        ~ClearIniCacheOnExit() { m_lib.ClearIniCache(); }

    private:
        ODBCInstLib& m_lib;
    };

    const char* FileName(ODBCIniReader::Source in_source)
    {
        switch (in_source)
        {
            case ODBCIniReader::ODBC_INI:
                return ".odbc.ini";
            case ODBCIniReader::ODBCINST_INI:
                return ".odbcinst.ini";
            default:
                TALVO_ASSERT_MSG(false, "Invalid enum value %lld", static_cast<long long>(in_source));
                return nullptr;
        }
    }

    /// Calls the installer until the text fits the buffer, growing it by doubling; -1 when the
    /// installer fails or the text would pass the largest size.
    int ReadProfileString(ODBCInstLib& in_lib, const char* in_section, const char* in_entry, std::vector<char>& io_buffer,
                          const char* in_fileName, ILogger* in_log)
    {
        for (;;)
        {
            const int size = static_cast<int>(io_buffer.size());
            const int result = in_lib.m_getPrivateProfileString(in_section, in_entry, "", io_buffer.data(), size, in_fileName);
            if ((result < 0) || (result < size - 1))
            {
                return result;
            }
            if (size >= INT_MAX)
            {
                TALVO_LOG_ERROR(in_log, "<ANONYMOUS NAMESPACE>", "ODBCIniReader", "GetKeyValuePairsT",
                                "SQLGetPrivateProfileString result too large.");
                return -1;
            }
            io_buffer.resize((size < (1 << 30)) ? static_cast<size_t>(size) * 2 : static_cast<size_t>(INT_MAX));
        }
    }

    std::vector<talvo_wstring> Parameters(std::initializer_list<std::string> in_texts)
    {
        std::vector<talvo_wstring> parameters;
        for (const std::string& text : in_texts)
        {
            parameters.emplace_back(text);
        }
        return parameters;
    }
}

void ODBCIniReader::GetKeyValuePairs(Source in_source, const talvo_wstring& in_section, SettingsMap& io_settings,
                                     ILogger* in_log)
{
    const char* fileName = FileName(in_source);
    CriticalSectionLock lock(InstallerLock());
    ODBCInstLib& lib = *s_odbcInstLib.GetInstance();
    ClearIniCacheOnExit clearCache(lib);
    const std::string section = in_section.GetAsAnsiString(talvo_wstring::s_appCharEncoding);

    std::vector<char> keys(4096);
    if (ReadProfileString(lib, section.c_str(), nullptr, keys, fileName, in_log) < 0)
    {
        TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, ODBC_ERROR, "SQLGetPrivateProfileStringGetKeysFailed",
                                   Parameters({section, fileName})));
    }
    std::vector<char> value(4096);
    for (const char* key = keys.data(); ('\0' != *key) && (key < keys.data() + keys.size()); key += std::strlen(key) + 1)
    {
        talvo_wstring name(key);
        name.Trim();
        const std::string narrowName = name.GetAsAnsiString(talvo_wstring::s_appCharEncoding);
        const int length = ReadProfileString(lib, section.c_str(), narrowName.c_str(), value, fileName, in_log);
        if (length < 0)
        {
            TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, ODBC_ERROR, "SQLGetPrivateProfileStringGetValueFailed",
                                       Parameters({narrowName, section, fileName})));
        }
        io_settings[name] = Variant(talvo_wstring(value.data(), length));
    }
}

void ODBCIniReader::UnloadODBCInstLib()
{
    CriticalSectionLock lock(InstallerLock());
    if (s_odbcInstLib.HasInstance())
    {
        // Destroying the instance clears the installer's cache and closes the library.
        s_odbcInstLib.TakeInstance();
    }
}
