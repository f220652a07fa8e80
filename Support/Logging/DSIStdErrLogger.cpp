#include "Support/Logging/DSIStdErrLogger.h"
#include "Support/PlatformAbstraction/StringUtilities.h"

#include "Support/Logging/LogLineFormat.h"

#include <ctime>

namespace Talvo
{
namespace DSI
{
DSIStdErrLogger::DSIStdErrLogger() : DSILogger(), m_stream(stderr)
{
}

DSIStdErrLogger::DSIStdErrLogger(Support::LogLevel in_level, const std::string& in_namespace, FILE* in_stream)
    : DSILogger(in_level, in_namespace), m_stream((nullptr == in_stream) ? stderr : in_stream)
{
}

DSIStdErrLogger::~DSIStdErrLogger()
{
}

void DSIStdErrLogger::LogLine(Support::LogLevel in_level, const char* in_namespace, const char* in_className,
                              const char* in_functionName, const char* in_format, va_list& in_arguments)
{
    struct timespec now = {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const std::string message = Support::FormatStringV(in_format, in_arguments);
    std::string line;
    Support::AppendLogLine(line, now, in_level, Support::GetLogThreadId(), in_namespace, in_className,
                           in_functionName, message.c_str());
    // One fwrite per line: the stream's own lock keeps lines from different threads whole.
    std::fwrite(line.data(), 1, line.size(), m_stream);
    std::fflush(m_stream);
}
}
}
