#include "Support/PlatformAbstraction/DMCharacteristics.h"

#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Tools/TalvoTrace.h"

#include <atomic>
#include <dlfcn.h>

namespace Talvo
{
namespace Support
{
const char* const DDDM_NAME = "DataDirect Driver Manager";
const char* const UNIXODBC_DM_NAME = "unixODBC";
const char* const IODBC_DM_NAME = "iODBC";

namespace
{
    const char* const UNKNOWN_VERSION = "unknown";

    // Each manager is recognised by a symbol that only it exports. Both export the ODBC API, so
    // the API itself cannot tell them apart (and this driver exports it too).
    struct ManagerProbe
    {
        const char* m_name;
        const char* m_library;
        const char* m_symbol;
        bool m_symbolIsVersionText;
    };

    const ManagerProbe s_probes[] = {
        { "unixODBC", "libodbc.so.2", "uodbc_get_stats", false },
        { "iODBC", "libiodbc.so.2", "iodbc_version", true },
    };

    // The symbol's address when the manager is loaded, else null. The default scope covers an
    // application linked against the manager; a manager opened with local scope (a scripting
    // language's extension module, for example) is found by its already-loaded library.
    void* FindProbeSymbol(const ManagerProbe& in_probe)
    {
        void* symbol = dlsym(RTLD_DEFAULT, in_probe.m_symbol);
        if (nullptr != symbol)
        {
            return symbol;
        }
        void* library = dlopen(in_probe.m_library, RTLD_LAZY | RTLD_NOLOAD);
        if (nullptr == library)
        {
            return nullptr;
        }
        symbol = dlsym(library, in_probe.m_symbol);
        // The manager stays loaded: NOLOAD only took another reference to it.
        dlclose(library);
        return symbol;
    }

    CriticalSection& GetSingletonLock()
    {
        static CriticalSection s_lock;
        return s_lock;
    }

    std::atomic<DMCharacteristics*> s_instance(nullptr);
}

DMCharacteristics::DMCharacteristics(const std::string& in_name, const std::string& in_version) :
    m_name(in_name),
    m_version(in_version.empty() ? UNKNOWN_VERSION : in_version),
    m_needsDiagMessageTruncWorkaround(false)
{
    if (m_name == UNIXODBC_DM_NAME)
    {
        m_familyName = "unixODBC";
        m_needsDiagMessageTruncWorkaround = true;
    }
    else if (m_name == IODBC_DM_NAME)
    {
        m_familyName = "iODBC";
    }
    else if (m_name == DDDM_NAME)
    {
        m_familyName = "DataDirect";
    }
    else if (m_name.empty())
    {
        m_familyName = "None";
    }
    else
    {
        m_familyName = "Unknown";
    }
}

DMCharacteristics* DMCharacteristics::Detect()
{
    for (const ManagerProbe& probe : s_probes)
    {
        void* symbol = FindProbeSymbol(probe);
        if (nullptr == symbol)
        {
            continue;
        }
        std::string version;
        if (probe.m_symbolIsVersionText)
        {
            const char* text = *static_cast<const char* const*>(symbol);
            if (nullptr != text)
            {
                version = text;
            }
        }
        TALVO_TRACE(2, "Detected driver manager %s, version %s", probe.m_name,
                    version.empty() ? UNKNOWN_VERSION : version.c_str());
        return new DMCharacteristics(probe.m_name, version);
    }
    TALVO_TRACE(2, "No driver manager detected");
    return new DMCharacteristics(std::string(), std::string());
}

bool DMCharacteristics::IsKnown() const
{
    return (m_name == UNIXODBC_DM_NAME) || (m_name == IODBC_DM_NAME) || (m_name == DDDM_NAME);
}

bool DMCharacteristics::ClosesCursorOnIdleCancel() const
{
    return (m_name == UNIXODBC_DM_NAME) || (m_name == IODBC_DM_NAME);
}

bool DMCharacteristics::KnowsCallsInFlight() const
{
    return m_name == IODBC_DM_NAME;
}

bool DMCharacteristics::ClosesCursorOnCancelBesideCall() const
{
    return m_name == UNIXODBC_DM_NAME;
}

EncodingType DMCharacteristics::GetDefaultSQLWCHAREncoding() const
{
    if (m_name == IODBC_DM_NAME)
    {
        return ENC_UTF32_LE;
    }
    if (m_name == UNIXODBC_DM_NAME)
    {
        return ENC_UTF16_LE;
    }
    if (IsKnown())
    {
        return ENC_UTF8;
    }
    return ENC_UTF32_LE;
}

std::vector<std::string> DMCharacteristics::GetODBCInstLibs() const
{
    if (m_name == IODBC_DM_NAME)
    {
        return { "libiodbcinst.so.2" };
    }
    if (IsKnown())
    {
        return { "libodbcinst.so.2" };
    }
    return {};
}

DMCharacteristics* DMCharacteristicsSingleton::GetInstance()
{
    DMCharacteristics* instance = s_instance.load(std::memory_order_acquire);
    if (nullptr != instance)
    {
        return instance;
    }
    CriticalSectionLock lock(GetSingletonLock());
    instance = s_instance.load(std::memory_order_acquire);
    if (nullptr == instance)
    {
        instance = DMCharacteristics::Detect();
        s_instance.store(instance, std::memory_order_release);
    }
    return instance;
}

void DMCharacteristicsSingleton::DestroyInstance()
{
    SetInstance(nullptr);
}

void DMCharacteristicsSingleton::SetInstance(DMCharacteristics* in_characteristics)
{
    CriticalSectionLock lock(GetSingletonLock());
    delete s_instance.exchange(in_characteristics, std::memory_order_acq_rel);
}
}
}
