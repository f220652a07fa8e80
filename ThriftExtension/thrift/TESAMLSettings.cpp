/*
 * Writes the parallel-fetch settings to the debug log, one line per field, while the sign-in
 * settings of the same header, a cookie value among them, are not logged here.
 */
#include "ThriftExtension/thrift/TESAMLSettings.h"

#include "Support/Logging/LogHelpers.h"

namespace Talvo
{
namespace ThriftExtension
{
void TEMultiSocketFetchSettings::LogSettings(Support::ILogger& in_logger) const
{
    const char* const ns = "Talvo::ThriftExtension";
    const char* const cls = "TEMultiSocketFetchSettings";
    // The logging macros are given a pointer, hence the address of the reference.
    Support::ILogger* log = &in_logger;
    TALVO_LOG_FUNCTION_ENTRANCE(log, ns, cls, "LogSettings");
    TALVO_LOG_DEBUG(log, ns, cls, "LogSettings", "m_EnableMultiSocketFetch: %s",
                    m_EnableMultiSocketFetch ? "true" : "false");
    // %u fits the talvo_uint32 fields; a field made wider needs another format, because variable
    // arguments are read as the format says.
    TALVO_LOG_DEBUG(log, ns, cls, "LogSettings", "m_maxNumMultiSocketFetchHandlers: %u", m_maxNumMultiSocketFetchHandlers);
    TALVO_LOG_DEBUG(log, ns, cls, "LogSettings", "m_maxNumMultiSocketFetchRowsetPerOperation: %u",
                    m_maxNumMultiSocketFetchRowsetPerOperation);
    TALVO_LOG_DEBUG(log, ns, cls, "LogSettings", "m_multiSocketFetchRowsetSempaphoreTimeout: %u",
                    m_multiSocketFetchRowsetSempaphoreTimeout);
    TALVO_LOG_DEBUG(log, ns, cls, "LogSettings", "m_multiSocketFetchHandlerIdleTimeout: %u",
                    m_multiSocketFetchHandlerIdleTimeout);
    TALVO_LOG_DEBUG(log, ns, cls, "LogSettings", "m_cleanupSleepInterval: %u", m_cleanupSleepInterval);
    TALVO_LOG_DEBUG(log, ns, cls, "LogSettings", "m_cleanupTimeout: %u", m_cleanupTimeout);
}
}
}
