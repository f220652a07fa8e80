/*
 * Formats each record into a single line and hands it to a rotating file. The constructors only
 * settle path and limits; level and namespace are kept by the base class.
 */
#include "Support/Logging/DSIFileLogger.h"
#include "Support/PlatformAbstraction/StringUtilities.h"

#include "Support/Logging/LogLineFormat.h"
#include "Support/PlatformAbstraction/TalvoSettingReader.h"

#include <ctime>

namespace Talvo
{
namespace DSI
{
using Support::LogLevel;
using Support::RotatingLogFile;
using Support::talvo_wstring;

// Folder and name are joined as they stand, so the log path has to end with its separator.
DSIFileLogger::DSIFileLogger(const talvo_wstring& in_fileName)
    : DSILogger(),
      m_file(Support::TalvoSettingReader::GetLogPath() + in_fileName.GetAsAnsiString(Support::ENC_UTF8),
             RotatingLogFile::ReadMaxFileSizeSetting(),
             RotatingLogFile::ReadMaxFileCountSetting())
{
}

DSIFileLogger::DSIFileLogger(
    const talvo_wstring& in_fullPath,
    LogLevel in_level,
    const std::string& in_namespace,
    talvo_uint64 in_maxFileSize,
    talvo_uint32 in_maxFileCount)
    : DSILogger(in_level, in_namespace),
      m_file(in_fullPath.GetAsAnsiString(Support::ENC_UTF8), in_maxFileSize, in_maxFileCount)
{
}

DSIFileLogger::~DSIFileLogger()
{
}

void DSIFileLogger::LogLine(LogLevel in_level, const char* in_namespace, const char* in_className,
                            const char* in_functionName, const char* in_format, va_list& in_arguments)
{
    struct timespec now = {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const std::string message = Support::FormatStringV(in_format, in_arguments);
    std::string line;
    // Only a size hint to save reallocations; a longer prefix still fits.
    line.reserve(message.size() + 96);
    Support::AppendLogLine(line, now, in_level, Support::GetLogThreadId(), in_namespace, in_className,
                           in_functionName, message.c_str());
    // The finished line, prefix and message together, goes out in one Write.
    m_file.Write(line);
}
}
}
