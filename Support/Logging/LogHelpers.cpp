#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/StringUtilities.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorException.h"
#include "Tools/TalvoTrace.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace Talvo
{
namespace Support
{
namespace Impl
{
namespace
{
    struct LogAndTr4ceRow
    {
        LogAndTr4ceType m_type;
        LogLevel m_loggerThreshold;
        int m_traceThreshold;
    };

    // One row per type, in type order.
    constexpr LogAndTr4ceRow LOG_AND_TR4CE_TABLE[] = {
        {LAT_FATAL, LOG_FATAL, 1},
        {LAT_ERROR, LOG_ERROR, 1},
        {LAT_WARNING, LOG_WARNING, 2},
        {LAT_INFO, LOG_INFO, 3},
        {LAT_DEBUG, LOG_DEBUG, 3},
        {LAT_TRACE, LOG_TRACE, 4},
        {LAT_FUNCTION_ENTRANCE, FUNCTION_ENTRANCE_LOG_THRESHOLD, FUNCTION_ENTRANCE_TRACE_THRESHOLD},
    };

    constexpr talvo_int32 LOG_AND_TR4CE_TYPE_COUNT = 7;
    static_assert(sizeof(LOG_AND_TR4CE_TABLE) / sizeof(LOG_AND_TR4CE_TABLE[0]) == LOG_AND_TR4CE_TYPE_COUNT,
                  "one row per record type");

    constexpr bool IsTableInOrder()
    {
        for (talvo_int32 i = 0; i < LOG_AND_TR4CE_TYPE_COUNT; ++i)
        {
            if (LOG_AND_TR4CE_TABLE[i].m_type != i)
            {
                return false;
            }
        }
        return true;
    }
    static_assert(IsTableInOrder(), "record type rows are in type order");

    constexpr bool IsTableAsTheMacrosAsk()
    {
        for (talvo_int32 i = 0; i < LOG_AND_TR4CE_TYPE_COUNT; ++i)
        {
            if ((LOG_AND_TR4CE_TABLE[i].m_loggerThreshold != LOGGER_THRESHOLDS[i]) ||
                (LOG_AND_TR4CE_TABLE[i].m_traceThreshold != TRACE_THRESHOLDS[i]))
            {
                return false;
            }
        }
        return true;
    }
    static_assert(IsTableAsTheMacrosAsk(), "the inline check reads the same thresholds");

    const LogAndTr4ceRow& GetRow(LogAndTr4ceType in_type)
    {
        TALVO_ASSERT_MSG((0 <= in_type) && (in_type < LOG_AND_TR4CE_TYPE_COUNT),
                         "Index %d not in valid range [0, %d)",
                         static_cast<int>(in_type), static_cast<int>(LOG_AND_TR4CE_TYPE_COUNT));
        return LOG_AND_TR4CE_TABLE[in_type];
    }

    const char* const FUNCTION_ENTRANCE_TEXT = "+++++ enter +++++";

    void WriteToLog(ILogger& in_log, LogAndTr4ceType in_type, const char* in_namespace, const char* in_className,
                    const char* in_function, const char* in_message)
    {
        switch (in_type)
        {
            case LAT_FATAL:
                in_log.LogFatal(in_namespace, in_className, in_function, "%s", in_message);
                break;
            case LAT_ERROR:
                in_log.LogError(in_namespace, in_className, in_function, "%s", in_message);
                break;
            case LAT_WARNING:
                in_log.LogWarning(in_namespace, in_className, in_function, "%s", in_message);
                break;
            case LAT_INFO:
                in_log.LogInfo(in_namespace, in_className, in_function, "%s", in_message);
                break;
            case LAT_DEBUG:
                in_log.LogDebug(in_namespace, in_className, in_function, "%s", in_message);
                break;
            case LAT_TRACE:
                in_log.LogTrace(in_namespace, in_className, in_function, "%s", in_message);
                break;
            case LAT_FUNCTION_ENTRANCE:
                in_log.LogFunctionEntrance(in_namespace, in_className, in_function);
                break;
        }
    }
}

    LogLevel GetLoggerThreshold(LogAndTr4ceType in_type)
    {
        return GetRow(in_type).m_loggerThreshold;
    }

    int GetTraceThreshold(LogAndTr4ceType in_type)
    {
        return GetRow(in_type).m_traceThreshold;
    }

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
        ...)
    {
        TALVO_ASSERT(nullptr != in_file);
        TALVO_ASSERT(nullptr != in_namespace);
        TALVO_ASSERT(nullptr != in_className);
        TALVO_ASSERT(nullptr != in_function);
        TALVO_ASSERT(nullptr != in_format);
        const LogAndTr4ceRow& row = GetRow(in_type);

        const bool toLog = (nullptr != in_log) && (row.m_loggerThreshold <= in_log->GetLogLevel());
        const bool toTrace = in_trace && (row.m_traceThreshold <= talvo_trace_level());
        if (!toLog && !toTrace)
        {
            return;
        }

        try
        {
            std::string message;
            if (LAT_FUNCTION_ENTRANCE == in_type)
            {
                message = FUNCTION_ENTRANCE_TEXT;
            }
            else
            {
                va_list args;
                va_start(args, in_format);
                message = FormatStringV(in_format, args);
                va_end(args);
            }

            if (toTrace)
            {
                talvo_trace(row.m_traceThreshold, in_function, in_file, in_line, "%s::%s::%s: %s",
                            in_namespace, in_className, in_function, message.c_str());
            }
            if (toLog)
            {
                WriteToLog(*in_log, in_type, in_namespace, in_className, in_function, message.c_str());
            }
        }
        catch (...)
        {
            // Logging must never turn a working call into a failed one.
            talvo_trace(1, in_function, in_file, in_line, "Exception thrown during %s", "LogAndOrTr4ce");
        }
    }

    void LogAndOrTr4ce(
        ILogger* in_log,
        LogAndTr4ceType in_type,
        bool in_trace,
        const char* in_file,
        const char* in_namespace,
        const char* in_className,
        const char* in_function,
        int in_line,
        const ErrorException& in_error)
    {
        TALVO_ASSERT(nullptr != in_file);
        TALVO_ASSERT(nullptr != in_namespace);
        TALVO_ASSERT(nullptr != in_className);
        TALVO_ASSERT(nullptr != in_function);
        const LogAndTr4ceRow& row = GetRow(in_type);
        if (nullptr == in_log)
        {
            return;
        }

        try
        {
            if (in_trace && (row.m_traceThreshold <= talvo_trace_level()))
            {
                talvo_trace(row.m_traceThreshold, in_function, in_file, in_line, "Exception: %s", in_error.what());
            }
            if (row.m_loggerThreshold <= in_log->GetLogLevel())
            {
                in_log->LogError(in_namespace, in_className, in_function, in_error);
            }
        }
        catch (...)
        {
            talvo_trace(1, in_function, in_file, in_line, "Exception thrown during %s", "LogAndOrTr4ce");
        }
    }

    void TraceError(const char* in_function, const char* in_file, int in_line, const ErrorException& in_error)
    {
        if (0 < talvo_trace_level())
        {
            talvo_trace(1, in_function, in_file, in_line, "Exception: %s", in_error.what());
        }
    }

    void TraceError(const char* in_function, const char* in_file, int in_line, const char* in_format, ...)
    {
        if ((0 >= talvo_trace_level()) || (nullptr == in_format))
        {
            return;
        }
        va_list args;
        va_start(args, in_format);
        const std::string message(FormatStringV(in_format, args));
        va_end(args);
        talvo_trace(1, in_function, in_file, in_line, "%s", message.c_str());
    }
}
}
}
