/*
 * Implements the driver's logger interface with no state of its own: the level and locale are
 * fixed and their setters do nothing. One macro generates the printf-style methods, which format
 * into a local buffer that is then discarded.
 */
#pragma once
// The log of fuzz targets: formats every record and drops it, so that a parser's log lines must
// format without faults.

#include "Support/Logging/ILogger.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace TalvoFuzz
{
    class FormattingLogger : public Talvo::Support::ILogger
    {
    public:
        std::string GetLocale() override { return "en-US"; }
        // Stays at trace whatever SetLogLevel is given, so code that checks for trace before
        // logging still reaches its format call.
        Talvo::Support::LogLevel GetLogLevel() const override { return Talvo::Support::LOG_TRACE; }
        void SetLocale(const std::string&) override {}
        void SetLogLevel(Talvo::Support::LogLevel) override {}
        // Takes an exception instead of a format string, so there is nothing to format.
        void LogError(const char*, const char*, const char*, const Talvo::Support::ErrorException&) override {}
        void LogFunctionEntrance(const char*, const char*, const char*) override {}

// Output beyond 255 characters is cut, but vsnprintf returns the full length and so still walks
// the whole format: a 1000-character "%s" argument is read to its end.
#define GV_FUZZ_LOG(Name)                                                                                              \
    void Name(const char*, const char*, const char*, const char* in_format, ...) override                            \
    {                                                                                                                  \
        va_list args;                                                                                                  \
        va_start(args, in_format);                                                                                     \
        char text[256];                                                                                                \
        std::vsnprintf(text, sizeof(text), in_format, args);                                                           \
        va_end(args);                                                                                                  \
    }
        // LogError here overloads the exception-taking one above.
        GV_FUZZ_LOG(LogDebug)
        GV_FUZZ_LOG(LogError)
        GV_FUZZ_LOG(LogFatal)
        GV_FUZZ_LOG(LogInfo)
        GV_FUZZ_LOG(LogTrace)
        GV_FUZZ_LOG(LogWarning)
#undef GV_FUZZ_LOG
    };
}
