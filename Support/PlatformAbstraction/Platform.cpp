/*
 * Keeps one use-counted platform object for the process and hands out the services that hang off
 * it. InitializePlatform and UninitializePlatform pair up under one lock, while the other static
 * methods read the pointer without that lock, so a caller needs a use of its own outstanding while
 * it works with the platform. The ODBC converter and the libcrypto wrapper are made on demand
 * under the platform's own lock and published through atomics. The user, process and application
 * name queries need no platform.
 */
#include "Support/PlatformAbstraction/Platform.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/PlatformAbstraction/IODBCStringConverter.h"
#include "Support/PlatformAbstraction/IWStreamConverterFactory.h"
#include "Support/PlatformAbstraction/IWStringConverter.h"
#include "Support/PlatformAbstraction/ODBCStringConverter.h"
#include "Support/PlatformAbstraction/OpenSslWrapper.h"
#include "Support/PlatformAbstraction/WideStreamConverterFactory.h"
#include "Support/PlatformAbstraction/WideStringConverter.h"
#include "Tools/TalvoTrace.h"

#include <unicode/locid.h>

#include <climits>
#include <cstdio>
#include <pwd.h>
#include <string>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

namespace Talvo
{
namespace Support
{
Platform* Platform::s_platform = nullptr;

namespace
{
    std::atomic<bool> s_isLogToStdErr(false);

    // Guards s_platform and the use count.
    CriticalSection& GetPlatformLock()
    {
        // A function-local static is built on the first call, so the lock also exists for callers
        // that run during static initialisation.
        static CriticalSection s_lock;
        return s_lock;
    }

    // Zero whenever no platform exists; it changes together with s_platform under the lock.
    talvo_uint32 s_useCount = 0;

    talvo_wstring FromNarrow(const std::string& in_text)
    {
        // While no application encoding has been set, the bytes are read as UTF-8.
        const EncodingType encoding = (ENC_INVALID == talvo_wstring::s_appCharEncoding) ?
            ENC_UTF8 : talvo_wstring::s_appCharEncoding;
        return talvo_wstring(in_text.data(), static_cast<talvo_int32>(in_text.size()), encoding);
    }
}

Platform* Platform::InitializePlatform(bool in_announce, DriverType in_driverType)
{
    if (in_announce)
    {
        // Runs before the lock and the existence check, so the line appears on every announcing
        // call, not just the one that creates the platform.
        std::fprintf(stderr, "Initializing platform\n");
        std::fflush(stderr);
    }

    CriticalSectionLock lock(GetPlatformLock());
    if (nullptr != s_platform)
    {
        // One more increment at UINT_MAX would wrap to 0 and lose track of the uses outstanding.
        TALVO_ASSERT(UINT_MAX != s_useCount);
        ++s_useCount;
        return s_platform;
    }
    // A constructor that throws leaves the pointer null and the count 0, so a later call starts
    // afresh.
    s_platform = new Platform(in_driverType);
    s_useCount = 1;
    return s_platform;
}

void Platform::UninitializePlatform()
{
    CriticalSectionLock lock(GetPlatformLock());
    TALVO_FATAL_ASSERT(0 != s_useCount);
    if (0 == --s_useCount)
    {
        // The pointer is cleared first so that GetPlatform cannot hand out an object being
        // destroyed. Deleting under the lock makes a concurrent InitializePlatform wait until the
        // old platform is gone.
        Platform* platform = s_platform;
        s_platform = nullptr;
        delete platform;
    }
}

Platform* Platform::GetPlatform()
{
    return s_platform;
}

Platform::Platform(DriverType in_driverType) :
    m_driverTypes(0),
    m_wstringConverter(new WideStringConverter()),
    m_streamConverterFactory(new WideStreamConverterFactory()),
    m_odbcStringConverter(nullptr),
    m_openSslWrapper(nullptr)
{
    // The set starts at 0, so the first type passes through the same combination checks as later
    // ones.
    AddDriverType(in_driverType);

    // The locale is read once; a later change of ICU's default does not reach this platform.
    const icu::Locale& locale = icu::Locale::getDefault();
    m_localeName = FromNarrow(locale.getName());
    m_localeLanguage = locale.getLanguage();
}

Platform::~Platform()
{
    delete m_odbcStringConverter.load();
    // Gives up only the platform's reference, because cipher objects may still hold theirs.
    OpenSslWrapperDeleter::Free(m_openSslWrapper.load());
}

// The acquire load pairs with the release store below, so a thread that sees the pointer also sees
// the finished wrapper. No reference is added here for the caller.
OpenSslWrapper* Platform::GetOrCreateOpenSSLWrapper(OpenSslWrapperFactory& in_factory)
{
    TALVO_ASSERT(s_platform);
    OpenSslWrapper* wrapper = s_platform->m_openSslWrapper.load(std::memory_order_acquire);
    if (nullptr != wrapper)
    {
        return wrapper;
    }
    CriticalSectionLock lock(s_platform->m_criticalSection);
    wrapper = s_platform->m_openSslWrapper.load(std::memory_order_relaxed);
    if (nullptr == wrapper)
    {
        // The factory runs with the platform's lock held, so it must not wait for a thread that
        // needs AddDriverType or a first converter.
        wrapper = in_factory.Create();
        TALVO_ASSERT(nullptr != wrapper);
        s_platform->m_openSslWrapper.store(wrapper, std::memory_order_release);
    }
    return wrapper;
}

void Platform::AddDriverType(DriverType in_driverType)
{
    CriticalSectionLock lock(m_criticalSection);
    // Reading, checking and storing under one lock keeps two concurrent additions from losing a
    // bit or slipping past the SERVER rule.
    const talvo_uint32 current = m_driverTypes.load();
    const talvo_uint32 added = static_cast<talvo_uint32>(in_driverType);
    if (0 != (current & SERVER))
    {
        TALVO_ASSERT_MSG(SERVER == added, "Platform DriverType is already set to SERVER");
    }
    else if (0 != (added & SERVER))
    {
        // With ODBC_DRIVER (2) already set, adding SERVER (1) fails on current; a first call with
        // 3 fails on added.
        TALVO_ASSERT_MSG((0 == current) && (SERVER == added),
                         "Platform DriverType::SERVER can't be combined with other driver types.");
    }
    m_driverTypes.store(current | added);
}

bool Platform::IsDriverType(DriverType in_driverType) const
{
    const talvo_uint32 wanted = static_cast<talvo_uint32>(in_driverType);
    // With only ODBC_DRIVER set, asking for 2 gives 2 & 2 = 2, true; asking for 3 gives 2, false.
    return wanted == (m_driverTypes.load() & wanted);
}

void Platform::SetLogToStdErr(bool in_isOn)
{
    s_isLogToStdErr.store(in_isOn);
}

bool Platform::IsLogToStdErr()
{
    return s_isLogToStdErr.load();
}

void Platform::LogToStdErr(const std::string& in_text)
{
    if (0 != talvo_trace_level())
    {
        // Passed as an argument, not as the format, so percent signs in the text are printed as
        // they are.
        TALVO_TRACE(1, "%s", in_text.c_str());
    }
    if (s_isLogToStdErr.load())
    {
        std::fprintf(stderr, "%s\n", in_text.c_str());
    }
}

talvo_wstring Platform::GetCurrentUserName()
{
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system states no limit; 16384 is then the starting size.
    std::vector<char> buffer(static_cast<size_t>((size > 0) ? size : 16384));
    struct passwd entry;
    struct passwd* found = nullptr;
    while (true)
    {
        const int result = getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found);
        // ERANGE means the entry did not fit. From 16384 the buffer doubles at most six times, to
        // 1048576; after that the lookup counts as not found.
        if ((ERANGE == result) && (buffer.size() < (1u << 20)))
        {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        break;
    }
    if ((nullptr == found) || (nullptr == found->pw_name))
    {
        return talvo_wstring::Empty();
    }
    // pw_name points into buffer, so the text has to be taken before the buffer goes.
    return FromNarrow(found->pw_name);
}

talvo_wstring Platform::GetDriverProcessId()
{
    return FromNarrow(std::to_string(static_cast<long long>(getpid())));
}

talvo_wstring Platform::GetApplicationName()
{
    char path[PATH_MAX];
    // readlink writes no terminating zero, so the returned length alone marks the end of the path.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0)
    {
        return talvo_wstring(L"Unknown");
    }
    const std::string executable(path, static_cast<size_t>(length));
    const std::string::size_type slash = executable.rfind('/');
    // For "/opt/bin/tool" the last slash is at 8 and the name is "tool".
    const std::string name = (std::string::npos == slash) ? executable : executable.substr(slash + 1);
    return name.empty() ? talvo_wstring(L"Unknown") : FromNarrow(name);
}

IODBCStringConverter* Platform::GetODBCStringConverter()
{
    Platform* platform = s_platform;
    TALVO_ASSERT(s_platform);
    IODBCStringConverter* converter = platform->m_odbcStringConverter.load(std::memory_order_acquire);
    if (nullptr != converter)
    {
        return converter;
    }
    CriticalSectionLock lock(platform->m_criticalSection);
    // Another thread may have made the converter between the first look and the lock; without this
    // second look it would be replaced and leaked.
    converter = platform->m_odbcStringConverter.load(std::memory_order_acquire);
    if (nullptr == converter)
    {
        converter = new ODBCStringConverter(talvo_wstring::s_driverManagerEncoding);
        platform->m_odbcStringConverter.store(converter, std::memory_order_release);
    }
    return converter;
}
}
}
