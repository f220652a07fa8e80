/*
 * Drives two fault emulations: a TLS error armed after a number of calls to one API, and made-up
 * HTTP status lines handed out per API. For the second, AddEmulationSetting fills a table,
 * GetEmulationSetting finds an entry, and ApplyEmulationSettings writes that entry's next status
 * into the record of the current call. The TLS counter takes m_emulationLock itself; the HTTP
 * methods take no lock, so their caller must hold it when calls run in parallel. Bad configuration
 * ends in ThrowTestError.
 */
#include "ThriftExtension/thrift/TETestClientSettings.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/StringUtilities.h"

#include <strings.h>

using namespace Talvo::Support;

namespace Talvo
{
namespace ThriftExtension
{
namespace
{
    const char* const LOG_NAMESPACE = "Talvo::ThriftExtension";

    const char* BoolText(bool in_value)
    {
        return in_value ? "true" : "false";
    }
}

// Has to throw on every path, since it is declared [[noreturn]] and callers carry on without a
// return after it. The one-element vector carries the message parameter.
void ThrowTestError(const std::string& in_detail)
{
    TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, THRIFT_EXTENSION_ERROR, talvo_wstring(L"TETestError"),
                               std::vector<talvo_wstring>(1, talvo_wstring(in_detail.c_str()))));
}

// The members first get their defaults and a new lock, then the assignment fills in everything
// except the lock.
TETCLIServiceIfTestClientSettings::TETCLIServiceIfTestClientSettings(
    const TETCLIServiceIfTestClientSettings& in_other)
{
    *this = in_other;
}

TETCLIServiceIfTestClientSettings& TETCLIServiceIfTestClientSettings::operator=(
    const TETCLIServiceIfTestClientSettings& in_other)
{
    if (this != &in_other)
    {
        // Locks the source alone, so that its counter and armed flag are read as one state. The
        // target must not be in use by another thread. With a single lock held, two opposite
        // assignments cannot deadlock.
        CriticalSectionLock lock(in_other.m_emulationLock);
        m_thriftApiForSslErrorEmulation = in_other.m_thriftApiForSslErrorEmulation;
        m_numThriftApiCallsToSkipBeforeSslErrorEmulation = in_other.m_numThriftApiCallsToSkipBeforeSslErrorEmulation;
        m_callCounter = in_other.m_callCounter;
        m_isEnableSslErrorEmulation = in_other.m_isEnableSslErrorEmulation;
        m_isEmulateSslError = in_other.m_isEmulateSslError;
        m_isDisableSslErrorEmulationAtDestruction = in_other.m_isDisableSslErrorEmulationAtDestruction;
    }
    return *this;
}

// With 2 calls to skip, the first two matching calls raise the counter to 1 and 2, the third arms
// the error and resets it to 0, and the sixth arms it again.
void TETCLIServiceIfTestClientSettings::CountApiCallForSslErrorEmulation(const std::string& in_apiName)
{
    CriticalSectionLock lock(m_emulationLock);
    if (!m_isEnableSslErrorEmulation || !IsEqualCI(in_apiName, m_thriftApiForSslErrorEmulation))
    {
        return;
    }
    // Compared before counting, so with 0 calls to skip each matching call arms the error.
    if (m_callCounter < m_numThriftApiCallsToSkipBeforeSslErrorEmulation)
    {
        ++m_callCounter;
        return;
    }
    m_isEmulateSslError = true;
    m_callCounter = 0;
}

void TETCLIServiceIfTestClientSettings::LogSettings(ILogger& in_logger) const
{
    const char* const cls = "TETCLIServiceIfTestClientSettings";
    TALVO_LOG_FUNCTION_ENTRANCE(&in_logger, LOG_NAMESPACE, cls, "LogSettings");
    TALVO_LOG_DEBUG(&in_logger, LOG_NAMESPACE, cls, "LogSettings", "m_thriftApiForSslErrorEmulation: %s",
                    m_thriftApiForSslErrorEmulation.c_str());
    TALVO_LOG_DEBUG(&in_logger, LOG_NAMESPACE, cls, "LogSettings",
                    "m_numThriftApiCallsToSkipBeforeSslErrorEmulation: %d",
                    static_cast<int>(m_numThriftApiCallsToSkipBeforeSslErrorEmulation));
    TALVO_LOG_DEBUG(&in_logger, LOG_NAMESPACE, cls, "LogSettings", "m_isEnableSslErrorEmulation: %s",
                    BoolText(m_isEnableSslErrorEmulation));
    TALVO_LOG_DEBUG(&in_logger, LOG_NAMESPACE, cls, "LogSettings", "m_isDisableSslErrorEmulationAtDestruction: %s",
                    BoolText(m_isDisableSslErrorEmulationAtDestruction));
    TALVO_LOG_DEBUG(&in_logger, LOG_NAMESPACE, cls, "LogSettings", "m_isEmulateSslError: %s",
                    BoolText(m_isEmulateSslError));
}

// The set arrives sorted and without duplicates, so statuses are handed out in ascending order:
// 503 and 429 are used as 429, then 503.
TEHttpApiRetryEmulationTestSetting::TEHttpApiRetryEmulationTestSetting(
    const std::set<talvo_uint16>& in_statuses,
    size_t in_count,
    ILogger& in_logger,
    bool in_isSendToServer) :
    m_statuses(in_statuses.begin(), in_statuses.end()),
    m_next(0),
    m_logger(&in_logger),
    m_count(in_count),
    m_numEmulationRmaining(in_count),
    m_isSendToServer(in_isSendToServer)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_logger, LOG_NAMESPACE, "TEHttpApiRetryEmulationTestSetting",
                                "TEHttpApiRetryEmulationTestSetting");
    // ApplyEmulationSettings reads m_statuses[m_next] and takes a remainder by the size, both
    // undefined for an empty list.
    if (m_statuses.empty())
    {
        ThrowTestError("The TEHttpStatusRanges passed in to the TEHttpApiRetryEmulationTestSetting function cannot be "
                       "empty. Please check the HttpApiRetryEmulationTestSettings configuration.");
    }
}

// With statuses 429 and 503 and a count of 3, calls get 429, 503, 429, then one passes through,
// then 503, 429, 503: the pause refills the count but leaves m_next where it was. A count of 0
// lets every call through.
void TEHttpApiRetryEmulationTestSetting::ApplyEmulationSettings(TETHttpTestClientSettings& io_settings)
{
    const char* const cls = "TEHttpApiRetryEmulationTestSetting";
    TALVO_LOG_FUNCTION_ENTRANCE(m_logger, LOG_NAMESPACE, cls, "ApplyEmulationSettings");
    if (0 == m_numEmulationRmaining)
    {
        io_settings.m_isEmulate = false;
        io_settings.m_statusLine.clear();
        m_numEmulationRmaining = m_count;
        TALVO_LOG_TRACE(m_logger, LOG_NAMESPACE, cls, "ApplyEmulationSettings",
                        "The max number of emulation had already been reached.Emulation is not being applied and "
                        "m_numEmulationRmaining is being reset to %s.",
                        std::to_string(m_count).c_str());
        return;
    }
    io_settings.m_isSendToServer = m_isSendToServer;
    io_settings.m_isEmulate = true;
    const talvo_uint16 status = m_statuses[m_next];
    m_next = (m_next + 1) % m_statuses.size();
    io_settings.m_statusLine = "HTTP/1.1 " + std::to_string(status) + " TEST";
    // Cannot wrap below zero, as the zero case has returned above.
    --m_numEmulationRmaining;
    TALVO_LOG_TRACE(m_logger, LOG_NAMESPACE, cls, "ApplyEmulationSettings", "Applying emulated HTTP status line: %s",
                    io_settings.m_statusLine.c_str());
}

// Names that differ only in case compare as neither less nor greater, so the map treats them as
// one key.
bool TEApiNameLess::operator()(const std::string& in_left, const std::string& in_right) const
{
    return ::strcasecmp(in_left.c_str(), in_right.c_str()) < 0;
}

void TEHttpApiRetryEmulationTestSettings::AddEmulationSetting(
    const std::string& in_name,
    const TEHttpApiRetryEmulationTestSetting& in_setting,
    const std::set<std::string>& in_validApiNames,
    const std::set<std::string>& in_allApiNames)
{
    if (IsEqualCI(in_name, "ALL"))
    {
        // "ALL" is refused once anything is stored; in the other order, the repeat check below
        // refuses a name that "ALL" has already stored.
        if (!m_settings.empty())
        {
            ThrowTestError("If emulation test settings is specified for all API calls then that has to be the only "
                           "configuration specified in the value of HttpApiRetryEmulationTestSettings. There are "
                           "currently more than one emulation configurations specified in the  value of "
                           "HttpApiRetryEmulationTestSettings, which is not valid. Please check your test "
                           "configurations.");
        }
        for (const std::string& name : in_allApiNames)
        {
            // Each name gets its own copy, so every API counts and rotates through the statuses
            // separately.
            m_settings.emplace(name, in_setting);
        }
        return;
    }
    if (m_settings.end() != m_settings.find(in_name))
    {
        ThrowTestError("There are more than one emulation configurations defined for the API call \"" + in_name +
                       "\" in the value of HttpApiRetryEmulationTestSettings. There can be at most one emulation "
                       "configuration specified for an API call in the value of HttpApiRetryEmulationTestSettings. "
                       "Please check your configuration.");
    }
    // This set uses the default string order, so the spelling must match exactly here, although
    // later lookups ignore case.
    if (0 == in_validApiNames.count(in_name))
    {
        std::string names;
        for (const std::string& name : in_validApiNames)
        {
            names += (names.empty() ? "" : ", ") + name;
        }
        ThrowTestError("The API call name \"" + in_name + "\" passed in is not valid. The valid API call names are (" +
                       names + ").  Please check your configuration.");
    }
    m_settings.emplace(in_name, in_setting);
}

// The pointer leads into the map, so progress made by ApplyEmulationSettings is kept for the next
// call; work on it and not on a copy. Later insertions leave it valid, but erasing the entry or
// destroying the table does not.
TEHttpApiRetryEmulationTestSetting* TEHttpApiRetryEmulationTestSettings::GetEmulationSetting(const std::string& in_name)
{
    const auto found = m_settings.find(in_name);
    return (m_settings.end() != found) ? &found->second : nullptr;
}
}
}
