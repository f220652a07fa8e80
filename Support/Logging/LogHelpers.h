#pragma once
// Sends one message to a log and, when asked, to the debug trace.

#include "Support/Logging/ILogger.h"
#include "Tools/TalvoTrace.h"

namespace Talvo
{
namespace Support
{
namespace Impl
{
    /// Kind of a record of LogAndOrTr4ce.
    enum LogAndTr4ceType : talvo_int32
    {
        LAT_FATAL = 0,
        LAT_ERROR = 1,
        LAT_WARNING = 2,
        LAT_INFO = 3,
        LAT_DEBUG = 4,
        LAT_TRACE = 5,
        /// "+++++ enter +++++"; the format is not used.
        LAT_FUNCTION_ENTRANCE = 6
    };

    /// The thresholds of a function's entrance record, for the log and for the trace.
    constexpr LogLevel FUNCTION_ENTRANCE_LOG_THRESHOLD = LOG_TRACE;
    constexpr int FUNCTION_ENTRANCE_TRACE_THRESHOLD = 4;

    /// Whether a function's entrance record goes anywhere; TALVO_LOG_FUNCTION_ENTRANCE asks
    /// inline, so with logging off an entrance costs a compare or two instead of a call.
    inline bool IsFunctionEntranceOn(const ILogger* in_log)
    {
        return ((nullptr != in_log) && (FUNCTION_ENTRANCE_LOG_THRESHOLD <= in_log->GetLogLevel())) ||
               (FUNCTION_ENTRANCE_TRACE_THRESHOLD <= talvo_trace_level());
    }

    /// By type, in type order: the lowest logger level and the lowest trace level that write a
    /// record of it.
    constexpr LogLevel LOGGER_THRESHOLDS[] = {LOG_FATAL, LOG_ERROR, LOG_WARNING, LOG_INFO, LOG_DEBUG, LOG_TRACE,
                                              FUNCTION_ENTRANCE_LOG_THRESHOLD};
    constexpr int TRACE_THRESHOLDS[] = {1, 1, 2, 3, 3, 4, FUNCTION_ENTRANCE_TRACE_THRESHOLD};

    /// Whether a record of in_type goes anywhere, asked inline by the log macros: with logging off
    /// a record costs a compare or two, and its arguments are not evaluated.
    inline bool IsRecordOn(const ILogger* in_log, LogAndTr4ceType in_type)
    {
        return ((nullptr != in_log) && (LOGGER_THRESHOLDS[in_type] <= in_log->GetLogLevel())) ||
               (TRACE_THRESHOLDS[in_type] <= talvo_trace_level());
    }

    /// Lowest logger level that writes a record of in_type (1, 2, 3, 4, 5, 6, 6).
    LogLevel GetLoggerThreshold(LogAndTr4ceType in_type);

    /// Lowest trace level that writes a record of in_type (1, 1, 2, 3, 3, 4, 4).
    int GetTraceThreshold(LogAndTr4ceType in_type);

    /// Formats the message once; passes it to in_log's operation of in_type when in_log is not
    /// null and its level reaches the type's threshold, and to the debug trace when in_trace is
    /// set and the trace level reaches the type's trace threshold. A null file, namespace,
    /// class, function or format fails an assertion. A failure of the log itself is traced
    /// ("Exception thrown during %s") and dropped.
    void LogAndOrTr4ce(
        ILogger* in_log,
        LogAndTr4ceType in_type,
        bool in_trace,
        const char* in_file,
        const char* in_namespace,
        const char* in_className,
        const char* in_function,
        int in_line,
        const char* in_format,
        ...) __attribute__((format(printf, 9, 10)));

    /// The same for an error: the log gets it through LogError and the trace gets
    /// "Exception: %s" with its text. Does nothing without a log.
    void LogAndOrTr4ce(
        ILogger* in_log,
        LogAndTr4ceType in_type,
        bool in_trace,
        const char* in_file,
        const char* in_namespace,
        const char* in_className,
        const char* in_function,
        int in_line,
        const ErrorException& in_error);

    /// Writes "Exception: %s" with the error's text to the debug trace at level 1.
    void TraceError(const char* in_function, const char* in_file, int in_line, const ErrorException& in_error);

    /// Writes a formatted error line to the debug trace at level 1.
    void TraceError(const char* in_function, const char* in_file, int in_line, const char* in_format, ...)
        __attribute__((format(printf, 4, 5)));
}
}
}

/// Log lines with the caller's file and line; each also goes to the debug trace.
#define TALVO_LOG_RECORD(type, log, ns, cls, fn, ...)                                                             \
    do                                                                                                              \
    {                                                                                                               \
        ::Talvo::Support::ILogger* const talvoRecordLog = (log);                                                    \
        if (::Talvo::Support::Impl::IsRecordOn(talvoRecordLog, (type)))                                             \
        {                                                                                                           \
            ::Talvo::Support::Impl::LogAndOrTr4ce(talvoRecordLog, (type), true, __FILE__, (ns), (cls), (fn),        \
                                                  __LINE__, __VA_ARGS__);                                           \
        }                                                                                                           \
    } while (false)
#define TALVO_LOG_FATAL(log, ns, cls, fn, ...) TALVO_LOG_RECORD(::Talvo::Support::Impl::LAT_FATAL, log, ns, cls, fn, __VA_ARGS__)
#define TALVO_LOG_ERROR(log, ns, cls, fn, ...) TALVO_LOG_RECORD(::Talvo::Support::Impl::LAT_ERROR, log, ns, cls, fn, __VA_ARGS__)
#define TALVO_LOG_WARNING(log, ns, cls, fn, ...) TALVO_LOG_RECORD(::Talvo::Support::Impl::LAT_WARNING, log, ns, cls, fn, __VA_ARGS__)
#define TALVO_LOG_INFO(log, ns, cls, fn, ...) TALVO_LOG_RECORD(::Talvo::Support::Impl::LAT_INFO, log, ns, cls, fn, __VA_ARGS__)
#define TALVO_LOG_DEBUG(log, ns, cls, fn, ...) TALVO_LOG_RECORD(::Talvo::Support::Impl::LAT_DEBUG, log, ns, cls, fn, __VA_ARGS__)
#define TALVO_LOG_TRACE(log, ns, cls, fn, ...) TALVO_LOG_RECORD(::Talvo::Support::Impl::LAT_TRACE, log, ns, cls, fn, __VA_ARGS__)
#define TALVO_LOG_FUNCTION_ENTRANCE(log, ns, cls, fn)                                                              \
    do                                                                                                              \
    {                                                                                                               \
        ::Talvo::Support::ILogger* const talvoEntranceLog = (log);                                                  \
        if (::Talvo::Support::Impl::IsFunctionEntranceOn(talvoEntranceLog))                                         \
        {                                                                                                           \
            ::Talvo::Support::Impl::LogAndOrTr4ce(talvoEntranceLog, ::Talvo::Support::Impl::LAT_FUNCTION_ENTRANCE,  \
                                                  true, __FILE__, (ns), (cls), (fn), __LINE__, "%s", "");           \
        }                                                                                                           \
    } while (false)

/// "Exception: %s" for an error, with the caller's function, file and line.
#define TALVO_TRACE_ERROR(error) ::Talvo::Support::Impl::TraceError(__func__, __FILE__, __LINE__, (error))
