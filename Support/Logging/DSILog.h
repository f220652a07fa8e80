#pragma once
// A plain file log whose line layout subclasses may change (the engine's tree dumps use it).

#include "Support/Logging/ILogger.h"
#include "Support/Logging/RotatingLogFile.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <atomic>
#include <cstdarg>
#include <string>

namespace Talvo
{
namespace DSI
{
    /// Writes records to one file, each line built by the overridable FormatLogLine. A record
    /// is written when the log's level is at least the record's and the record's namespace
    /// begins with the log's namespace (an empty one takes every record). The file is placed,
    /// limited and rotated as the file logger's: a relative name lies in the driver-wide
    /// "LogPath" folder, and "LogFileSize" and "LogFileCount" apply.
    class DSILog : public Support::ILogger
    {
    public:
        /// Level from the driver-wide "LogLevel", namespace from "LogNamespace".
        explicit DSILog(const Support::talvo_wstring& in_fileName);

        ~DSILog() override;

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

        /// The namespace that records must begin with.
        virtual void SetLogNamespace(const std::string& in_namespace);

        /// Writes from now on to another file (placed like the constructor's).
        virtual void SetFilename(const Support::talvo_wstring& in_fileName);

        /// Builds the line of one record into out_line (replacing its content). By default the
        /// common layout: time, level, thread, namespace::class::function, ": ", message, newline.
        virtual void FormatLogLine(Support::LogLevel in_level, const char* in_namespace, const char* in_className,
                                   const char* in_functionName, const char* in_message, std::string& out_line);

        /// The path of the file written.
        std::string GetFilePath();

    private:
        bool IsRecordWanted(Support::LogLevel in_level, const char* in_namespace);

        void WriteRecord(Support::LogLevel in_level, const char* in_namespace, const char* in_className,
                         const char* in_functionName, const char* in_format, va_list& in_arguments);

        void WriteFormatted(Support::LogLevel in_level, const char* in_namespace, const char* in_className,
                            const char* in_functionName, const char* in_format, ...)
            __attribute__((format(printf, 6, 7)));

        static Support::RotatingLogFile* CreateFile(const Support::talvo_wstring& in_fileName);

        std::atomic<talvo_int32> m_logLevel;
        Support::CriticalSection m_lock;
        std::string m_logNamespace;
        std::string m_locale;
        Support::AutoPtr<Support::RotatingLogFile> m_file;
    };
}
}
