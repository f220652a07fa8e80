#pragma once
// The driver log and the per-connection logs: a logger whose file writer can be swapped while
// other threads keep logging.

#include "DSI/Core/ConnectionSettingsRequest.h"
#include "Support/Logging/DSIFileLogger.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/CriticalSection.h"

namespace Talvo
{
namespace Support
{
    class ErrorException;
}

namespace DriverSupport
{
    /// The file writer behind a DSLogger.
    class DSFileLogger : public DSI::DSIFileLogger
    {
    public:
        using DSI::DSIFileLogger::DSIFileLogger;
        ~DSFileLogger() override;
    };

    /// Hands every record to its file logger under a lock; UpdateLoggingConfigs replaces the
    /// file logger with one built from a connection's settings.
    class DSLogger : public DSI::DSILogger
    {
    public:
        /// Level, namespace and folder from the driver-wide settings; the file is the driver's
        /// log prefix followed by in_fileName.
        explicit DSLogger(const Support::talvo_wstring& in_fileName);

        ~DSLogger() override;

        /// Applies "LogLevel", "UseLogPrefix", "LogPath", "LogFileCount" and "LogFileSize";
        /// without "LogLevel" nothing changes.
        void UpdateLoggingConfigs(const DSI::DSIConnSettingRequestMap& in_settings);

        void LogLine(Support::LogLevel in_level, const char* in_namespace, const char* in_className,
                     const char* in_functionName, const char* in_format, va_list& in_arguments) override;

        /// The path of the file now written.
        std::string GetFilePath() const;

    private:
        Support::talvo_wstring m_logName;
        Support::talvo_wstring m_logPrefix;
        Support::AutoPtr<DSFileLogger> m_fileLogger;
        Support::CriticalSection m_loggerLock;
    };

    class DSLoggerFactory
    {
    public:
        /// A new DSLogger; the caller owns it.
        static DSLogger* CreateLogger(const Support::talvo_wstring& in_fileName);

        /// The error's text in "en-US" from the driver's message source; NULL without a driver.
        static Support::talvo_wstring GetErrorMessageEnUS(const Support::ErrorException& in_error);

        /// Accepted and ignored.
        static void SetActivityId(const Support::talvo_wstring& in_activityId, DSLogger& in_logger);

        DSLoggerFactory() = delete;
    };
}
}
