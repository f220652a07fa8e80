#pragma once
// The records that switch on and steer the transports' fault emulations. All are inert unless
// their connection keys switch them on.

#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"
#include "Tools/TalvoTypes.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace Talvo
{
namespace Support
{
    class ILogger;
}

namespace ThriftExtension
{
    /// SSL-error emulation of the test TCLIService client.
    class TETCLIServiceIfTestClientSettings
    {
    public:
        TETCLIServiceIfTestClientSettings() {}

        /// Copies the settings and the emulation state; the copy has a lock of its own.
        TETCLIServiceIfTestClientSettings(const TETCLIServiceIfTestClientSettings& in_other);

        /// The same members; the target keeps its lock.
        TETCLIServiceIfTestClientSettings& operator=(const TETCLIServiceIfTestClientSettings& in_other);

        virtual ~TETCLIServiceIfTestClientSettings() {}

        void LogSettings(Support::ILogger& in_logger) const;

        /// Counts a call of in_apiName (any ASCII case) towards the named API; after the calls
        /// to skip, arms the error for the next TLS read and starts counting again.
        void CountApiCallForSslErrorEmulation(const std::string& in_apiName);

        std::string m_thriftApiForSslErrorEmulation;
        talvo_uint32 m_numThriftApiCallsToSkipBeforeSslErrorEmulation = 0;
        /// Calls counted since the last arming.
        talvo_uint32 m_callCounter = 0;
        bool m_isEnableSslErrorEmulation = false;
        /// Armed: the next TLS read fails.
        bool m_isEmulateSslError = false;
        bool m_isDisableSslErrorEmulationAtDestruction = false;
        /// Guards the counter, the armed flag and the HTTP status emulation state of the
        /// connection: its backend connections run their calls at the same time.
        Support::CriticalSection m_emulationLock;
    };

    /// The emulated status line of the current HTTP call.
    struct TETHttpTestClientSettings
    {
        std::string m_statusLine;
        bool m_isEmulate = false;
        bool m_isSendToServer = false;
    };

    /// The statuses one API call is answered with, in turn, by the HTTP API retry emulation.
    class TEHttpApiRetryEmulationTestSetting
    {
    public:
        /// Throws "TETestError" when in_statuses is empty. in_logger is borrowed.
        TEHttpApiRetryEmulationTestSetting(
            const std::set<talvo_uint16>& in_statuses,
            size_t in_count,
            Support::ILogger& in_logger,
            bool in_isSendToServer);

        /// Arms the next emulated status in io_settings, or, once count calls in a row were
        /// emulated, lets one call through and starts the next cycle.
        void ApplyEmulationSettings(TETHttpTestClientSettings& io_settings);

        bool IsSendToServer() const { return m_isSendToServer; }

    private:
        std::vector<talvo_uint16> m_statuses;
        size_t m_next;
        Support::ILogger* m_logger;
        size_t m_count;
        size_t m_numEmulationRmaining;
        bool m_isSendToServer;
    };

    /// ASCII case-insensitive order of API names.
    struct TEApiNameLess
    {
        bool operator()(const std::string& in_left, const std::string& in_right) const;
    };

    class TEHttpApiRetryEmulationTestSettings
    {
    public:
        /// Stores in_setting under in_name ("ALL": under every name of in_allApiNames, into an
        /// empty table only); throws "TETestError" for a repeated or unknown name.
        void AddEmulationSetting(
            const std::string& in_name,
            const TEHttpApiRetryEmulationTestSetting& in_setting,
            const std::set<std::string>& in_validApiNames,
            const std::set<std::string>& in_allApiNames);

        /// The setting of in_name (any ASCII case), or null.
        TEHttpApiRetryEmulationTestSetting* GetEmulationSetting(const std::string& in_name);

        bool m_isStartAfterConnected = false;
        std::map<std::string, TEHttpApiRetryEmulationTestSetting, TEApiNameLess> m_settings;
    };

    /// Throws the driver error "TETestError" with in_detail as its parameter.
    [[noreturn]] void ThrowTestError(const std::string& in_detail);
}
}
