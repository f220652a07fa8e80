#pragma once
// A logger that writes lines to the standard error stream.

#include "Support/Logging/DSILogger.h"

#include <cstdio>

namespace Talvo
{
namespace DSI
{
    /// Writes each record as one log line (the file logger's layout) to a stream, by default
    /// the standard error stream. For hosts and tools that have no log folder.
    class DSIStdErrLogger : public DSILogger
    {
    public:
        /// Level and namespace from the driver-wide settings.
        DSIStdErrLogger();

        /// The given level and namespace; in_stream (not owned) replaces stderr when given.
        DSIStdErrLogger(Support::LogLevel in_level, const std::string& in_namespace, FILE* in_stream = nullptr);

        ~DSIStdErrLogger() override;

        void LogLine(Support::LogLevel in_level, const char* in_namespace, const char* in_className,
                     const char* in_functionName, const char* in_format, va_list& in_arguments) override;

    private:
        FILE* m_stream;
    };
}
}
