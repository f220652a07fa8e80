/*
 * Filters records by level and namespace, formats them and writes them to a file that can be
 * exchanged while logging goes on. The public log methods ask IsRecordWanted first and only then
 * format, so an unwanted record costs little. WriteRecord formats the message, lets the
 * overridable FormatLogLine build the line and writes it. The level is atomic and read without the
 * lock, while m_lock guards the namespace, the locale and the file.
 */
#include "Support/Logging/DSILog.h"
#include "Support/PlatformAbstraction/StringUtilities.h"

#include "Support/Exceptions/ErrorException.h"
#include "Support/Logging/DSILogger.h"
#include "Support/Logging/LogLineFormat.h"
#include "Support/PlatformAbstraction/TalvoSettingReader.h"

#include <cstring>
#include <ctime>

namespace Talvo
{
namespace DSI
{
using Support::CriticalSectionLock;
using Support::FromUtf8;
using Support::LogLevel;
using Support::RotatingLogFile;
using Support::talvo_wstring;

DSILog::DSILog(const talvo_wstring& in_fileName)
    : m_logLevel(DSILogger::ConvertStringToLogLevel(FromUtf8(Support::TalvoSettingReader::ReadSetting("LogLevel")))),
      m_logNamespace(Support::TalvoSettingReader::GetLogNamespace()),
      m_locale(Support::TalvoSettingReader::GetDriverLocale()),
      m_file(CreateFile(in_fileName))
{
}

DSILog::~DSILog()
{
}

// A name that starts with '/' is used as it is; any other gets the log path put in front without a
// separator. The caller takes ownership of the new object.
RotatingLogFile* DSILog::CreateFile(const talvo_wstring& in_fileName)
{
    std::string path = in_fileName.GetAsAnsiString(Support::ENC_UTF8);
    if (path.empty() || ('/' != path[0]))
    {
        path = Support::TalvoSettingReader::GetLogPath() + path;
    }
    return new RotatingLogFile(
        path, RotatingLogFile::ReadMaxFileSizeSetting(), RotatingLogFile::ReadMaxFileCountSetting());
}

std::string DSILog::GetLocale()
{
    CriticalSectionLock lock(m_lock);
    return m_locale;
}

LogLevel DSILog::GetLogLevel() const
{
    // Relaxed order is enough because no other data is published through the level; another thread
    // may see a change slightly later.
    return static_cast<LogLevel>(m_logLevel.load(std::memory_order_relaxed));
}

void DSILog::SetLocale(const std::string& in_locale)
{
    CriticalSectionLock lock(m_lock);
    m_locale = in_locale;
}

void DSILog::SetLogLevel(LogLevel in_level)
{
    m_logLevel.store(in_level, std::memory_order_relaxed);
}

void DSILog::SetLogNamespace(const std::string& in_namespace)
{
    CriticalSectionLock lock(m_lock);
    m_logNamespace = in_namespace;
}

void DSILog::SetFilename(const talvo_wstring& in_fileName)
{
    // Built before the lock is taken, so that writers do not wait for it, and if it throws the
    // current file stays in use.
    RotatingLogFile* file = CreateFile(in_fileName);
    CriticalSectionLock lock(m_lock);
    m_file.Attach(file);
}

std::string DSILog::GetFilePath()
{
    CriticalSectionLock lock(m_lock);
    // The path is copied while the lock is held, since SetFilename may replace the file right
    // after.
    return m_file.Get()->GetPath();
}

void DSILog::FormatLogLine(LogLevel in_level, const char* in_namespace, const char* in_className,
                           const char* in_functionName, const char* in_message, std::string& out_line)
{
    struct timespec now = {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // AppendLogLine adds to the string, so old content has to go first.
    out_line.clear();
    Support::AppendLogLine(out_line, now, in_level, Support::GetLogThreadId(), in_namespace, in_className,
                           in_functionName, in_message);
}

// With the log at LOG_OFF nothing passes, as a level is either refused by the first test or lies
// above the log's.
bool DSILog::IsRecordWanted(LogLevel in_level, const char* in_namespace)
{
    if ((in_level <= Support::LOG_OFF) || (in_level > GetLogLevel()))
    {
        return false;
    }
    CriticalSectionLock lock(m_lock);
    // A plain prefix test: a log namespace of Talvo::DSI also takes Talvo::DSIExtra. A null record
    // namespace passes only when the log's is empty.
    return m_logNamespace.empty() ||
           ((nullptr != in_namespace) &&
            (0 == std::strncmp(in_namespace, m_logNamespace.c_str(), m_logNamespace.size())));
}

void DSILog::WriteRecord(LogLevel in_level, const char* in_namespace, const char* in_className,
                         const char* in_functionName, const char* in_format, va_list& in_arguments)
{
    const std::string message = Support::FormatStringV(in_format, in_arguments);
    std::string line;
    // Runs without m_lock, so an override may call locking methods such as GetLocale, but has to
    // cope with several threads calling it at once.
    FormatLogLine(in_level, in_namespace, in_className, in_functionName, message.c_str(), line);
    // Held only for the write, which keeps SetFilename from exchanging the file in the middle of
    // it.
    CriticalSectionLock lock(m_lock);
    m_file.Get()->Write(line);
}

// Turns a plain argument list into the va_list that WriteRecord takes. It does not filter, so
// callers check IsRecordWanted first.
void DSILog::WriteFormatted(LogLevel in_level, const char* in_namespace, const char* in_className,
                            const char* in_functionName, const char* in_format, ...)
{
    va_list arguments;
    va_start(arguments, in_format);
    WriteRecord(in_level, in_namespace, in_className, in_functionName, in_format, arguments);
    va_end(arguments);
}

// A macro because va_start works only inside the variadic function itself. It relies on the
// parameter names used by the methods below, and the arguments are not touched for an unwanted
// record.
#define TALVO_DSILOG_WRITE(level)                                                                 \
    if (IsRecordWanted((level), in_namespace))                                                    \
    {                                                                                             \
        va_list arguments;                                                                        \
        va_start(arguments, in_format);                                                           \
        WriteRecord((level), in_namespace, in_className, in_functionName, in_format, arguments); \
        va_end(arguments);                                                                        \
    }

void DSILog::LogDebug(const char* in_namespace, const char* in_className, const char* in_functionName,
                      const char* in_format, ...)
{
    TALVO_DSILOG_WRITE(Support::LOG_DEBUG)
}

void DSILog::LogError(const char* in_namespace, const char* in_className, const char* in_functionName,
                      const char* in_format, ...)
{
    TALVO_DSILOG_WRITE(Support::LOG_ERROR)
}

void DSILog::LogFatal(const char* in_namespace, const char* in_className, const char* in_functionName,
                      const char* in_format, ...)
{
    TALVO_DSILOG_WRITE(Support::LOG_FATAL)
}

void DSILog::LogInfo(const char* in_namespace, const char* in_className, const char* in_functionName,
                     const char* in_format, ...)
{
    TALVO_DSILOG_WRITE(Support::LOG_INFO)
}

void DSILog::LogTrace(const char* in_namespace, const char* in_className, const char* in_functionName,
                      const char* in_format, ...)
{
    TALVO_DSILOG_WRITE(Support::LOG_TRACE)
}

void DSILog::LogWarning(const char* in_namespace, const char* in_className, const char* in_functionName,
                        const char* in_format, ...)
{
    TALVO_DSILOG_WRITE(Support::LOG_WARNING)
}

#undef TALVO_DSILOG_WRITE

void DSILog::LogError(const char* in_namespace, const char* in_className, const char* in_functionName,
                      const Support::ErrorException& in_error)
{
    // Tested here because WriteFormatted does not filter; what() is then called only for a wanted
    // record.
    if (IsRecordWanted(Support::LOG_ERROR, in_namespace))
    {
        // The error text is passed as an argument, not as the format, so a percent sign in it is
        // printed as it is.
        WriteFormatted(Support::LOG_ERROR, in_namespace, in_className, in_functionName, "%s", in_error.what());
    }
}

void DSILog::LogFunctionEntrance(const char* in_namespace, const char* in_className, const char* in_functionName)
{
    // The entry marker is a trace record, so it appears only when the log's level admits
    // LOG_TRACE.
    if (IsRecordWanted(Support::LOG_TRACE, in_namespace))
    {
        WriteFormatted(Support::LOG_TRACE, in_namespace, in_className, in_functionName, "%s", "+++++ enter +++++");
    }
}
}
}
