/*
 * Builds the text of one log line from values the caller has already collected, and supplies the
 * level name and thread id that such a line shows. AppendLogLine only appends to the caller's
 * string and never clears it, so several lines can gather in one buffer.
 */
#include "Support/Logging/LogLineFormat.h"

#include <cstdio>
#include <sys/syscall.h>
#include <unistd.h>

namespace Talvo
{
namespace Support
{
namespace
{
    // Indexed by the level number, so the order matters: 3 gives "WARN". The range check in
    // GetLogLevelName has to follow the length of this table.
    const char* const s_levelNames[] = { "OFF", "FATAL", "ERROR", "WARN", "INFO", "DEBUG", "TRACE" };

    const char* const s_monthNames[] = {
        "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };

    const char* OrEmpty(const char* in_text)
    {
        return (nullptr == in_text) ? "" : in_text;
    }
}

const char* GetLogLevelName(int in_level)
{
    if ((in_level < 0) || (in_level > 6))
    {
        return "UNKNOWN";
    }
    return s_levelNames[in_level];
}

unsigned long GetLogThreadId()
{
    return static_cast<unsigned long>(::syscall(SYS_gettid));
}

void AppendLogLine(
    std::string& io_line,
    const struct timespec& in_time,
    int in_level,
    unsigned long in_threadId,
    const char* in_namespace,
    const char* in_className,
    const char* in_functionName,
    const char* in_message)
{
    struct tm local = {};
    time_t seconds = in_time.tv_sec;
    localtime_r(&seconds, &local);
    // Keeps the table index within 0..11 whatever localtime_r leaves in the field.
    const int monthIndex = ((local.tm_mon >= 0) && (local.tm_mon < 12)) ? local.tm_mon : 0;

    char head[96];
    int headLength = std::snprintf(
        head,
        sizeof(head),
        "%s %02d %02d:%02d:%02d.%03ld %-5s %lu ",
        s_monthNames[monthIndex],
        local.tm_mday,
        local.tm_hour,
        local.tm_min,
        local.tm_sec,
        static_cast<long>(in_time.tv_nsec / 1000000),
        GetLogLevelName(in_level),
        in_threadId);
    // snprintf returns the length the full text needs, not what fitted: if 120 were needed, the 95
    // characters in the buffer are appended, without the terminating zero.
    if (headLength > 0)
    {
        io_line.append(head, static_cast<size_t>(headLength) < sizeof(head)
                                 ? static_cast<size_t>(headLength)
                                 : sizeof(head) - 1);
    }
    io_line.append(OrEmpty(in_namespace));
    io_line.append("::");
    io_line.append(OrEmpty(in_className));
    io_line.append("::");
    io_line.append(OrEmpty(in_functionName));
    io_line.append(": ");
    io_line.append(OrEmpty(in_message));
    io_line.push_back('\n');
}
}
}
