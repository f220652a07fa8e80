#pragma once
// Base of the loggers that write lines: level and namespace filtering in one place.

#include "Support/Logging/ILogger.h"
#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <atomic>
#include <cstdarg>
#include <string>

namespace Talvo
{
namespace DSI
{
    /// A logger with a level, a namespace and a locale. A record is passed to LogLine only when
    /// the logger's level is at least the record's and the record's namespace begins with the
    /// logger's (an empty logger namespace takes every record).
    class DSILogger : public Support::ILogger
    {
    public:
        /// Level from the driver-wide "LogLevel", namespace from "LogNamespace", locale from
        /// the driver locale.
        DSILogger();

        /// The given level and namespace; the locale from the driver locale.
        DSILogger(Support::LogLevel in_level, const std::string& in_namespace);

        ~DSILogger() override;

        std::string GetLocale() override;

        Support::LogLevel GetLogLevel() const override;

        void LogDebug(const char* in_namespace, const char* in_className, const char* in_functionName,
                      const char* in_format, ...) override;

        void LogError(const char* in_namespace, const char* in_className, const char* in_functionName,
                      const Support::ErrorException& in_error) override;

        void LogError(const char* in_namespace, const char* in_className, const char* in_functionName,
                      const char* in_format, ...) override;

        void LogFatal(const char* in_namespace, const char* in_className, const char* in_functionName,
                      const char* in_format, ...) override;

        void LogFunctionEntrance(const char* in_namespace, const char* in_className,
                                 const char* in_functionName) override;

        void LogInfo(const char* in_namespace, const char* in_className, const char* in_functionName,
                     const char* in_format, ...) override;

        void LogTrace(const char* in_namespace, const char* in_className, const char* in_functionName,
                      const char* in_format, ...) override;

        void LogWarning(const char* in_namespace, const char* in_className, const char* in_functionName,
                        const char* in_format, ...) override;

        void SetLocale(const std::string& in_locale) override;

        void SetLogLevel(Support::LogLevel in_level) override;

        /// Writes one record that passed the filters; in_arguments belong to in_format.
        virtual void LogLine(Support::LogLevel in_level, const char* in_namespace, const char* in_className,
                             const char* in_functionName, const char* in_format, va_list& in_arguments) = 0;

        /// The namespace that records must begin with.
        const std::string& GetLogNamespace() const { return m_logNamespace; }

        /// A level name ("Off", "Fatal", "Error", "Warn" or "Warning", "Info", "Debug",
        /// "Trace"; any case; optionally prefixed "LOG_") or a decimal number (above 6 means 6).
        /// Anything else gives LOG_OFF.
        static Support::LogLevel ConvertStringToLogLevel(const Support::talvo_wstring& in_text);

    protected:
        /// True when a record of in_level in in_namespace passes the level and namespace filters.
        bool IsRecordWanted(Support::LogLevel in_level, const char* in_namespace) const;

    private:
        void WriteRecord(Support::LogLevel in_level, const char* in_namespace, const char* in_className,
                         const char* in_functionName, const char* in_format, ...)
            __attribute__((format(printf, 6, 7)));

        std::atomic<talvo_int32> m_logLevel;
        const std::string m_logNamespace;
        Support::CriticalSection m_localeLock;
        std::string m_locale;
    };
}
}
