#include "Support/Logging/DSILogger.h"

#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/StringUtilities.h"
#include "Support/PlatformAbstraction/TalvoSettingReader.h"

#include <cstring>
#include <strings.h>
#include <limits>

namespace Talvo
{
namespace DSI
{
using Support::CriticalSectionLock;
using Support::FromUtf8;
using Support::LogLevel;
using Support::talvo_wstring;

namespace
{
    const char* const FUNCTION_ENTRANCE_TEXT = "+++++ enter +++++";

    bool EqualsIgnoreCase(const std::string& in_left, const char* in_right)
    {
        return (in_left.size() == std::strlen(in_right)) &&
               (0 == ::strncasecmp(in_left.c_str(), in_right, in_left.size()));
    }

}

DSILogger::DSILogger()
    : m_logLevel(ConvertStringToLogLevel(FromUtf8(Support::TalvoSettingReader::ReadSetting("LogLevel")))),
      m_logNamespace(Support::TalvoSettingReader::GetLogNamespace()),
      m_locale(Support::TalvoSettingReader::GetDriverLocale())
{
}

DSILogger::DSILogger(LogLevel in_level, const std::string& in_namespace)
    : m_logLevel(in_level),
      m_logNamespace(in_namespace),
      m_locale(Support::TalvoSettingReader::GetDriverLocale())
{
}

DSILogger::~DSILogger()
{
}

std::string DSILogger::GetLocale()
{
    CriticalSectionLock lock(m_localeLock);
    return m_locale;
}

LogLevel DSILogger::GetLogLevel() const
{
    return static_cast<LogLevel>(m_logLevel.load(std::memory_order_relaxed));
}

void DSILogger::SetLocale(const std::string& in_locale)
{
    CriticalSectionLock lock(m_localeLock);
    m_locale = in_locale;
}

void DSILogger::SetLogLevel(LogLevel in_level)
{
    m_logLevel.store(in_level, std::memory_order_relaxed);
}

bool DSILogger::IsRecordWanted(LogLevel in_level, const char* in_namespace) const
{
    if ((in_level <= Support::LOG_OFF) || (in_level > GetLogLevel()))
    {
        return false;
    }
    if (m_logNamespace.empty())
    {
        return true;
    }
    return (nullptr != in_namespace) &&
           (0 == std::strncmp(in_namespace, m_logNamespace.c_str(), m_logNamespace.size()));
}

#define TALVO_DSILOGGER_WRITE(level)                                                         \
    if (IsRecordWanted((level), in_namespace))                                               \
    {                                                                                        \
        va_list arguments;                                                                   \
        va_start(arguments, in_format);                                                      \
        LogLine((level), in_namespace, in_className, in_functionName, in_format, arguments); \
        va_end(arguments);                                                                   \
    }

void DSILogger::LogDebug(const char* in_namespace, const char* in_className, const char* in_functionName,
                         const char* in_format, ...)
{
    TALVO_DSILOGGER_WRITE(Support::LOG_DEBUG)
}

void DSILogger::LogError(const char* in_namespace, const char* in_className, const char* in_functionName,
                         const char* in_format, ...)
{
    TALVO_DSILOGGER_WRITE(Support::LOG_ERROR)
}

void DSILogger::LogFatal(const char* in_namespace, const char* in_className, const char* in_functionName,
                         const char* in_format, ...)
{
    TALVO_DSILOGGER_WRITE(Support::LOG_FATAL)
}

void DSILogger::LogInfo(const char* in_namespace, const char* in_className, const char* in_functionName,
                        const char* in_format, ...)
{
    TALVO_DSILOGGER_WRITE(Support::LOG_INFO)
}

void DSILogger::LogTrace(const char* in_namespace, const char* in_className, const char* in_functionName,
                         const char* in_format, ...)
{
    TALVO_DSILOGGER_WRITE(Support::LOG_TRACE)
}

void DSILogger::LogWarning(const char* in_namespace, const char* in_className, const char* in_functionName,
                           const char* in_format, ...)
{
    TALVO_DSILOGGER_WRITE(Support::LOG_WARNING)
}

#undef TALVO_DSILOGGER_WRITE

void DSILogger::LogError(const char* in_namespace, const char* in_className, const char* in_functionName,
                         const Support::ErrorException& in_error)
{
    if (IsRecordWanted(Support::LOG_ERROR, in_namespace))
    {
        WriteRecord(Support::LOG_ERROR, in_namespace, in_className, in_functionName, "%s", in_error.what());
    }
}

void DSILogger::LogFunctionEntrance(const char* in_namespace, const char* in_className,
                                    const char* in_functionName)
{
    if (IsRecordWanted(Support::LOG_TRACE, in_namespace))
    {
        WriteRecord(Support::LOG_TRACE, in_namespace, in_className, in_functionName, "%s",
                    FUNCTION_ENTRANCE_TEXT);
    }
}

void DSILogger::WriteRecord(LogLevel in_level, const char* in_namespace, const char* in_className,
                            const char* in_functionName, const char* in_format, ...)
{
    va_list arguments;
    va_start(arguments, in_format);
    LogLine(in_level, in_namespace, in_className, in_functionName, in_format, arguments);
    va_end(arguments);
}

LogLevel DSILogger::ConvertStringToLogLevel(const talvo_wstring& in_text)
{
    std::string text = in_text.GetAsAnsiString(Support::ENC_UTF8);
    Support::LTrim(Support::RTrim(text));
    if ((text.size() > 4) && (0 == ::strncasecmp(text.c_str(), "LOG_", 4)))
    {
        text.erase(0, 4);
    }
    if (text.empty())
    {
        return Support::LOG_OFF;
    }

    if (text.find_first_not_of("0123456789") == std::string::npos)
    {
        // Any count of digits: large values saturate instead of wrapping.
        talvo_uint64 value = 0;
        for (char digit : text)
        {
            value = value * 10 + static_cast<talvo_uint64>(digit - '0');
            if (value >= Support::LOG_TRACE)
            {
                return Support::LOG_TRACE;
            }
        }
        return static_cast<LogLevel>(value);
    }

    struct Name
    {
        const char* m_name;
        LogLevel m_level;
    };
    static const Name s_names[] = {
        { "OFF", Support::LOG_OFF },         { "FATAL", Support::LOG_FATAL },
        { "ERROR", Support::LOG_ERROR },     { "WARN", Support::LOG_WARNING },
        { "WARNING", Support::LOG_WARNING }, { "INFO", Support::LOG_INFO },
        { "DEBUG", Support::LOG_DEBUG },     { "TRACE", Support::LOG_TRACE } };
    for (const Name& name : s_names)
    {
        if (EqualsIgnoreCase(text, name.m_name))
        {
            return name.m_level;
        }
    }
    return Support::LOG_OFF;
}
}
}
