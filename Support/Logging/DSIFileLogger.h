#pragma once
// A logger that writes lines to a size-limited, rotating set of files.

#include "Support/Logging/DSILogger.h"
#include "Support/Logging/RotatingLogFile.h"

#include <string>

namespace Talvo
{
namespace DSI
{
    /// Writes each record as one log line to a RotatingLogFile (rotation, owner-only files and
    /// the standard error fallback are described there).
    class DSIFileLogger : public DSILogger
    {
    public:
        /// The file in_fileName in the driver-wide "LogPath" folder, with the driver-wide
        /// "LogFileSize" and "LogFileCount" (defaults for missing, unreadable or zero values),
        /// level and namespace.
        explicit DSIFileLogger(const Support::talvo_wstring& in_fileName);

        /// The file at in_fullPath with the given level, namespace and limits (0 takes the
        /// default).
        DSIFileLogger(
            const Support::talvo_wstring& in_fullPath,
            Support::LogLevel in_level,
            const std::string& in_namespace,
            talvo_uint64 in_maxFileSize,
            talvo_uint32 in_maxFileCount);

        ~DSIFileLogger() override;

        void LogLine(Support::LogLevel in_level, const char* in_namespace, const char* in_className,
                     const char* in_functionName, const char* in_format, va_list& in_arguments) override;

        /// The path of the active file.
        const std::string& GetFilePath() const { return m_file.GetPath(); }

    private:
        Support::RotatingLogFile m_file;
    };
}
}
