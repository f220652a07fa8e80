#pragma once
// A logger for tests that keeps every record it is given, with its level filter applied. Threads
// may log at once (a prefetch thread, a heartbeat); read the records once they are done.

#include "Support/Exceptions/ErrorException.h"
#include "Support/Logging/ILogger.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace TalvoTest
{
    /// Records "<LEVEL> <ns>::<class>::<fn>: <message>" for each record at or below its level.
    class RecordingLogger : public Talvo::Support::ILogger
    {
    public:
        explicit RecordingLogger(Talvo::Support::LogLevel in_level = Talvo::Support::LOG_TRACE) : m_level(in_level) {}

        std::string GetLocale() override { return m_locale; }
        Talvo::Support::LogLevel GetLogLevel() const override { return m_level; }
        void SetLocale(const std::string& in_locale) override { m_locale = in_locale; }
        void SetLogLevel(Talvo::Support::LogLevel in_level) override { m_level = in_level; }

        void LogDebug(const char* ns, const char* cls, const char* fn, const char* fmt, ...) override
        {
            va_list args;
            va_start(args, fmt);
            Record(Talvo::Support::LOG_DEBUG, "DEBUG", ns, cls, fn, fmt, args);
            va_end(args);
        }

        void LogError(const char* ns, const char* cls, const char* fn,
                      const Talvo::Support::ErrorException& in_error) override
        {
            if (Talvo::Support::LOG_ERROR <= m_level)
            {
                Add(std::string("ERROR ") + ns + "::" + cls + "::" + fn + ": " + in_error.what());
            }
        }

        void LogError(const char* ns, const char* cls, const char* fn, const char* fmt, ...) override
        {
            va_list args;
            va_start(args, fmt);
            Record(Talvo::Support::LOG_ERROR, "ERROR", ns, cls, fn, fmt, args);
            va_end(args);
        }

        void LogFatal(const char* ns, const char* cls, const char* fn, const char* fmt, ...) override
        {
            va_list args;
            va_start(args, fmt);
            Record(Talvo::Support::LOG_FATAL, "FATAL", ns, cls, fn, fmt, args);
            va_end(args);
        }

        void LogFunctionEntrance(const char* ns, const char* cls, const char* fn) override
        {
            if (Talvo::Support::LOG_TRACE <= m_level)
            {
                Add(std::string("TRACE ") + ns + "::" + cls + "::" + fn + ": +++++ enter +++++");
            }
        }

        void LogInfo(const char* ns, const char* cls, const char* fn, const char* fmt, ...) override
        {
            va_list args;
            va_start(args, fmt);
            Record(Talvo::Support::LOG_INFO, "INFO", ns, cls, fn, fmt, args);
            va_end(args);
        }

        void LogTrace(const char* ns, const char* cls, const char* fn, const char* fmt, ...) override
        {
            va_list args;
            va_start(args, fmt);
            Record(Talvo::Support::LOG_TRACE, "TRACE", ns, cls, fn, fmt, args);
            va_end(args);
        }

        void LogWarning(const char* ns, const char* cls, const char* fn, const char* fmt, ...) override
        {
            va_list args;
            va_start(args, fmt);
            Record(Talvo::Support::LOG_WARNING, "WARN", ns, cls, fn, fmt, args);
            va_end(args);
        }

        const std::vector<std::string>& GetRecords() const { return m_records; }

        /// Every record, each followed by a new line.
        std::string GetText() const
        {
            std::string text;
            for (const std::string& record : m_records)
            {
                text += record + "\n";
            }
            return text;
        }
        void ClearRecords()
        {
            std::lock_guard<std::mutex> lock(m_recordsLock);
            m_records.clear();
        }

    private:
        void Record(Talvo::Support::LogLevel in_level, const char* in_name, const char* ns, const char* cls,
                    const char* fn, const char* fmt, va_list args)
        {
            if (in_level > m_level)
            {
                return;
            }
            char buffer[1024];
            std::vsnprintf(buffer, sizeof(buffer), fmt, args);
            Add(std::string(in_name) + " " + ns + "::" + cls + "::" + fn + ": " + buffer);
        }

        void Add(std::string in_record)
        {
            std::lock_guard<std::mutex> lock(m_recordsLock);
            m_records.push_back(std::move(in_record));
        }

        Talvo::Support::LogLevel m_level;
        std::string m_locale = "en-US";
        std::mutex m_recordsLock;
        std::vector<std::string> m_records;
    };

    /// Registers a sink with the global log for the life of the scope.
    class GlobalSinkScope
    {
    public:
        explicit GlobalSinkScope(Talvo::Support::ILogger& in_sink) : m_sink(in_sink)
        {
            Talvo::Support::ILogger::RegisterGlobalLoggerSink(m_sink);
        }
        ~GlobalSinkScope() { Talvo::Support::ILogger::UnregisterGlobalLoggerSink(m_sink); }

        GlobalSinkScope(const GlobalSinkScope&) = delete;
        GlobalSinkScope& operator=(const GlobalSinkScope&) = delete;

    private:
        Talvo::Support::ILogger& m_sink;
    };
}
