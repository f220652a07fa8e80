// Feeds arbitrary bytes to the reader of OpenID Connect discovery documents, which come from the
// discovery endpoint. Beyond crashes and sanitizer reports (deep nesting included) it checks that
// a document read as valid gave both endpoints as they stand in it.

#include "Fenro/Core/FenroOIDCDiscoveryDocument.h"
#include "Support/Logging/ILogger.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
    /// Formats every record and drops it: the parser's log lines must format without faults.
    class FormattingLogger : public Talvo::Support::ILogger
    {
    public:
        std::string GetLocale() override { return "en-US"; }
        Talvo::Support::LogLevel GetLogLevel() const override { return Talvo::Support::LOG_TRACE; }
        void SetLocale(const std::string&) override {}
        void SetLogLevel(Talvo::Support::LogLevel) override {}
        void LogError(const char*, const char*, const char*, const Talvo::Support::ErrorException&) override {}
        void LogFunctionEntrance(const char*, const char*, const char*) override {}

#define GV_FUZZ_LOG(Name)                                                                                              \
    void Name(const char*, const char*, const char*, const char* in_format, ...) override                            \
    {                                                                                                                  \
        va_list args;                                                                                                  \
        va_start(args, in_format);                                                                                     \
        char text[256];                                                                                                \
        std::vsnprintf(text, sizeof(text), in_format, args);                                                           \
        va_end(args);                                                                                                  \
    }
        GV_FUZZ_LOG(LogDebug)
        GV_FUZZ_LOG(LogError)
        GV_FUZZ_LOG(LogFatal)
        GV_FUZZ_LOG(LogInfo)
        GV_FUZZ_LOG(LogTrace)
        GV_FUZZ_LOG(LogWarning)
#undef GV_FUZZ_LOG
    };
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* in_data, size_t in_size)
{
    const std::string document(reinterpret_cast<const char*>(in_data), in_size);
    FormattingLogger log;
    std::string authorization;
    std::string token;
    if (Talvo::Fenro::ParseOIDCDiscoveryDocument(document, log, authorization, token))
    {
        // Each endpoint's text stands in the document; an escape anywhere in the document may
        // have made it, so only documents without a backslash are checked.
        const bool isWithoutEscapes = (std::string::npos == document.find('\\'));
        for (const std::string* endpoint : { &authorization, &token })
        {
            if (isWithoutEscapes && !endpoint->empty() &&
                (std::string::npos == document.find(*endpoint)))
            {
                std::fprintf(stderr, "An endpoint that is not in the document\n");
                std::abort();
            }
        }
    }
    return 0;
}
