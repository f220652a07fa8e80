#pragma once
// The logger interface every layer writes its log lines through.

#include "Tools/TalvoTypes.h"

#include <string>

namespace Talvo
{
namespace Support
{
    class ErrorException;

    /// Log levels; a logger writes a record when its level is at least the record's.
    enum LogLevel : talvo_int32
    {
        LOG_OFF = 0,
        LOG_FATAL = 1,
        LOG_ERROR = 2,
        LOG_WARNING = 3,
        LOG_INFO = 4,
        LOG_DEBUG = 5,
        LOG_TRACE = 6
    };

    /// A log. Every record names its namespace, class and function; the message is a printf
    /// format with its arguments. The operations keep this order: implementations elsewhere
    /// rely on it.
    class ILogger
    {
    public:
        virtual ~ILogger() {}

        virtual std::string GetLocale() = 0;

        virtual LogLevel GetLogLevel() const = 0;

        virtual void LogDebug(const char* in_namespace, const char* in_className, const char* in_functionName,
                              const char* in_format, ...) __attribute__((format(printf, 5, 6))) = 0;

        /// Writes an error's text at ERROR level.
        virtual void LogError(const char* in_namespace, const char* in_className, const char* in_functionName,
                              const ErrorException& in_error) = 0;

        virtual void LogError(const char* in_namespace, const char* in_className, const char* in_functionName,
                              const char* in_format, ...) __attribute__((format(printf, 5, 6))) = 0;

        virtual void LogFatal(const char* in_namespace, const char* in_className, const char* in_functionName,
                              const char* in_format, ...) __attribute__((format(printf, 5, 6))) = 0;

        /// Writes "+++++ enter +++++" at TRACE level.
        virtual void LogFunctionEntrance(const char* in_namespace, const char* in_className,
                                         const char* in_functionName) = 0;

        virtual void LogInfo(const char* in_namespace, const char* in_className, const char* in_functionName,
                             const char* in_format, ...) __attribute__((format(printf, 5, 6))) = 0;

        virtual void LogTrace(const char* in_namespace, const char* in_className, const char* in_functionName,
                              const char* in_format, ...) __attribute__((format(printf, 5, 6))) = 0;

        virtual void LogWarning(const char* in_namespace, const char* in_className, const char* in_functionName,
                                const char* in_format, ...) __attribute__((format(printf, 5, 6))) = 0;

        virtual void SetLocale(const std::string& in_locale) = 0;

        virtual void SetLogLevel(LogLevel in_level) = 0;

        /// The process-wide log: forwards every record to each registered sink. Its level is the
        /// highest level of its sinks (LOG_OFF without sinks).
        static ILogger& GetGlobalLogger();

        /// Adds a sink to the global log; adding one twice has no further effect.
        static void RegisterGlobalLoggerSink(ILogger& in_sink);

        /// Removes a sink; the caller keeps ownership. Unknown sinks are ignored.
        static void UnregisterGlobalLoggerSink(ILogger& in_sink);
    };
}
}
