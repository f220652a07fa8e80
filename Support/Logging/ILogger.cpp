#include "Support/Logging/ILogger.h"
#include "Support/PlatformAbstraction/StringUtilities.h"

#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/CriticalSection.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

namespace Talvo
{
namespace Support
{
namespace
{
    /// The process-wide log: forwards every record to each registered sink under one lock, so
    /// a sink cannot be unregistered (and destroyed) while a record is being written to it. The
    /// lock is recursive and the sinks are walked by index, so a sink that registers or
    /// unregisters sinks while it writes neither blocks itself nor breaks the walk.
    class GlobalLogger : public ILogger
    {
    public:
        std::string GetLocale() override
        {
            CriticalSectionLock lock(m_lock);
            return m_locale;
        }

        LogLevel GetLogLevel() const override
        {
            CriticalSectionLock lock(m_lock);
            LogLevel level = LOG_OFF;
            for (size_t i = 0; i < m_sinks.size(); ++i)
            {
                ILogger* sink = m_sinks[i];
                level = std::max(level, sink->GetLogLevel());
            }
            return level;
        }

        void LogDebug(const char* in_namespace, const char* in_className, const char* in_functionName,
                      const char* in_format, ...) override
        {
            va_list args;
            va_start(args, in_format);
            const std::string message(FormatStringV(in_format, args));
            va_end(args);
            Forward(&ILogger::LogDebug, in_namespace, in_className, in_functionName, message);
        }

        void LogError(const char* in_namespace, const char* in_className, const char* in_functionName,
                      const ErrorException& in_error) override
        {
            CriticalSectionLock lock(m_lock);
            for (size_t i = 0; i < m_sinks.size(); ++i)
            {
                ILogger* sink = m_sinks[i];
                sink->LogError(in_namespace, in_className, in_functionName, in_error);
            }
        }

        void LogError(const char* in_namespace, const char* in_className, const char* in_functionName,
                      const char* in_format, ...) override
        {
            va_list args;
            va_start(args, in_format);
            const std::string message(FormatStringV(in_format, args));
            va_end(args);
            Forward(&ILogger::LogError, in_namespace, in_className, in_functionName, message);
        }

        void LogFatal(const char* in_namespace, const char* in_className, const char* in_functionName,
                      const char* in_format, ...) override
        {
            va_list args;
            va_start(args, in_format);
            const std::string message(FormatStringV(in_format, args));
            va_end(args);
            Forward(&ILogger::LogFatal, in_namespace, in_className, in_functionName, message);
        }

        void LogFunctionEntrance(const char* in_namespace, const char* in_className,
                                 const char* in_functionName) override
        {
            CriticalSectionLock lock(m_lock);
            for (size_t i = 0; i < m_sinks.size(); ++i)
            {
                ILogger* sink = m_sinks[i];
                sink->LogFunctionEntrance(in_namespace, in_className, in_functionName);
            }
        }

        void LogInfo(const char* in_namespace, const char* in_className, const char* in_functionName,
                     const char* in_format, ...) override
        {
            va_list args;
            va_start(args, in_format);
            const std::string message(FormatStringV(in_format, args));
            va_end(args);
            Forward(&ILogger::LogInfo, in_namespace, in_className, in_functionName, message);
        }

        void LogTrace(const char* in_namespace, const char* in_className, const char* in_functionName,
                      const char* in_format, ...) override
        {
            va_list args;
            va_start(args, in_format);
            const std::string message(FormatStringV(in_format, args));
            va_end(args);
            Forward(&ILogger::LogTrace, in_namespace, in_className, in_functionName, message);
        }

        void LogWarning(const char* in_namespace, const char* in_className, const char* in_functionName,
                        const char* in_format, ...) override
        {
            va_list args;
            va_start(args, in_format);
            const std::string message(FormatStringV(in_format, args));
            va_end(args);
            Forward(&ILogger::LogWarning, in_namespace, in_className, in_functionName, message);
        }

        void SetLocale(const std::string& in_locale) override
        {
            CriticalSectionLock lock(m_lock);
            m_locale = in_locale;
        }

        /// Sets the level of every sink: the global log has no level of its own.
        void SetLogLevel(LogLevel in_level) override
        {
            CriticalSectionLock lock(m_lock);
            for (size_t i = 0; i < m_sinks.size(); ++i)
            {
                ILogger* sink = m_sinks[i];
                sink->SetLogLevel(in_level);
            }
        }

        void Register(ILogger& in_sink)
        {
            CriticalSectionLock lock(m_lock);
            if (m_sinks.end() == std::find(m_sinks.begin(), m_sinks.end(), &in_sink))
            {
                m_sinks.push_back(&in_sink);
            }
        }

        void Unregister(ILogger& in_sink)
        {
            CriticalSectionLock lock(m_lock);
            m_sinks.erase(std::remove(m_sinks.begin(), m_sinks.end(), &in_sink), m_sinks.end());
        }

    private:
        typedef void (ILogger::*FormatLogFunction)(const char*, const char*, const char*, const char*, ...);

        void Forward(FormatLogFunction in_function, const char* in_namespace, const char* in_className,
                     const char* in_functionName, const std::string& in_message)
        {
            CriticalSectionLock lock(m_lock);
            for (size_t i = 0; i < m_sinks.size(); ++i)
            {
                ILogger* sink = m_sinks[i];
                (sink->*in_function)(in_namespace, in_className, in_functionName, "%s", in_message.c_str());
            }
        }

        CriticalSection m_lock;
        std::vector<ILogger*> m_sinks;
        std::string m_locale = "en-US";
    };

    GlobalLogger& GetGlobalLoggerInstance()
    {
        // Never destroyed: sinks may log from static destructors of other objects.
        static GlobalLogger* s_globalLogger = new GlobalLogger();
        return *s_globalLogger;
    }
}

    ILogger& ILogger::GetGlobalLogger()
    {
        return GetGlobalLoggerInstance();
    }

    void ILogger::RegisterGlobalLoggerSink(ILogger& in_sink)
    {
        GetGlobalLoggerInstance().Register(in_sink);
    }

    void ILogger::UnregisterGlobalLoggerSink(ILogger& in_sink)
    {
        GetGlobalLoggerInstance().Unregister(in_sink);
    }
}
}
