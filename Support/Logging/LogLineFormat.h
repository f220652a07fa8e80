#pragma once
// The layout of one log line, shared by every logger that writes lines:
//   "<Mon> <dd> <HH>:<MM>:<SS>.<mmm> <LEVEL> <thread> <namespace>::<class>::<function>: <message>\n"
// with the level name left-justified in five characters.

#include <cstdarg>
#include <ctime>
#include <string>

namespace Talvo
{
namespace Support
{
    /// Name of a log level as written in log lines ("OFF" ... "TRACE"); "UNKNOWN" outside 0..6.
    const char* GetLogLevelName(int in_level);

    /// Id of the calling thread as written in log lines (the kernel's thread id).
    unsigned long GetLogThreadId();

    /// Appends one complete log line for a record taken at in_time (wall clock, shown as local
    /// time with milliseconds). Month names are fixed English abbreviations whatever the
    /// process locale, so log lines read the same on every host.
    void AppendLogLine(
        std::string& io_line,
        const struct timespec& in_time,
        int in_level,
        unsigned long in_threadId,
        const char* in_namespace,
        const char* in_className,
        const char* in_functionName,
        const char* in_message);
}
}
