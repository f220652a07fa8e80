#include "Support/PlatformAbstraction/IniFileConfigurationReader.h"

#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/StringUtilities.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace Talvo
{
namespace Support
{
namespace
{
    const char UTF8_BOM[] = "\xEF\xBB\xBF";

    std::string TrimCopy(std::string in_text)
    {
        return LTrim(RTrim(in_text));
    }

    std::string UpperTrimCopy(std::string in_text)
    {
        LTrim(RTrim(in_text));
        StrToUpper(in_text);
        return in_text;
    }

    // Reads the whole file when in_path names a regular file that opens; a directory or other
    // special file of the same name is passed over like a missing file.
    bool ReadRegularFile(const std::string& in_path, std::string& out_content)
    {
        const int fd = ::open(in_path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
        {
            return false;
        }
        struct stat info = {};
        if ((0 != ::fstat(fd, &info)) || !S_ISREG(info.st_mode))
        {
            ::close(fd);
            return false;
        }
        out_content.clear();
        char buffer[4096];
        for (;;)
        {
            const ssize_t count = ::read(fd, buffer, sizeof(buffer));
            if (count > 0)
            {
                out_content.append(buffer, static_cast<size_t>(count));
            }
            else if ((count < 0) && (EINTR == errno))
            {
                continue;
            }
            else
            {
                break;
            }
        }
        ::close(fd);
        return true;
    }

    // Says which line was skipped, never what it holds: the line may carry a password.
    void ReportUnreadableLine(const std::string& in_path, size_t in_lineNumber)
    {
        Impl::LogAndOrTr4ce(
            &ILogger::GetGlobalLogger(), Impl::LAT_WARNING, true, __FILE__, "Talvo::Support",
            "IniFileConfigurationReader", "LoadConfiguration", __LINE__,
            "Line %zu of configuration file \"%s\" is not a section header, comment or key=value pair; "
            "it is skipped.",
            in_lineNumber, in_path.c_str());
    }
}

IniFileConfigurationReader::IniFileConfigurationReader(bool in_keepKeyCase)
    : m_keepKeyCase(in_keepKeyCase)
{
}

bool IniFileConfigurationReader::LoadConfiguration(
    IniSettingsMap& out_settings,
    const talvo_wstring& in_directory,
    const talvo_wstring& in_fileName,
    const talvo_wstring* in_section,
    bool /* in_unused */)
{
    const std::string directory = in_directory.GetAsAnsiString(ENC_UTF8);
    const std::string fileName = in_fileName.GetAsAnsiString(ENC_UTF8);

    std::string path;
    std::string content;
    bool isFound = false;

    // First place: the given directory, unless it names one of the later places.
    int nextPlace = 1;
    if ("$HOME" == directory)
    {
        nextPlace = 2;
    }
    else if ("$ETC" == directory)
    {
        nextPlace = 3;
    }
    else
    {
        path = (directory.empty() ? std::string("./") : directory + "/") + fileName;
        isFound = ReadRegularFile(path, content);
        nextPlace = 2;
    }

    if (!isFound && (2 == nextPlace))
    {
        const char* home = std::getenv("HOME");
        if (nullptr == home)
        {
            throw std::runtime_error(
                "IniFileConfigurationReader::OpenIniFile(): Could not retrieve 'HOME' environment variable!");
        }
        path = std::string(home) + "/." + fileName;
        isFound = ReadRegularFile(path, content);
    }

    if (!isFound)
    {
        path = "/etc/" + fileName;
        isFound = ReadRegularFile(path, content);
    }

    if (!isFound)
    {
        return false;
    }

    const std::string section =
        ((nullptr == in_section) || in_section->IsNull())
            ? std::string()
            : UpperTrimCopy(in_section->GetAsAnsiString(ENC_UTF8));

    IniSettingsMap settings;
    Parse(path, content, section, settings);
    out_settings.swap(settings);
    return true;
}

void IniFileConfigurationReader::Parse(
    const std::string& in_path,
    const std::string& in_content,
    const std::string& in_section,
    IniSettingsMap& out_settings) const
{
    // Lines before the first header belong to the unnamed section "".
    std::string currentSection;
    // After an unreadable header the lines below belong to no known section until the next one.
    bool isSectionKnown = true;
    size_t lineNumber = 0;
    // Editors on other systems save UTF-8 with a byte-order mark; it is not part of the first line.
    size_t lineStart = (0 == in_content.compare(0, sizeof(UTF8_BOM) - 1, UTF8_BOM)) ? sizeof(UTF8_BOM) - 1 : 0;
    while (lineStart < in_content.size())
    {
        size_t lineEnd = in_content.find('\n', lineStart);
        if (std::string::npos == lineEnd)
        {
            lineEnd = in_content.size();
        }
        const std::string line = TrimCopy(in_content.substr(lineStart, lineEnd - lineStart));
        lineStart = lineEnd + 1;
        ++lineNumber;

        // Comments are whole lines, as in the odbc.ini files of the driver managers: a ';' or
        // '#' inside a value (a path, a password) is part of the value.
        if (line.empty() || (';' == line.front()) || ('#' == line.front()))
        {
            continue;
        }

        if ('[' == line.front())
        {
            // A header may carry a comment after its ']', never other text.
            const size_t close = line.find(']');
            const std::string rest = (std::string::npos == close) ? std::string() : TrimCopy(line.substr(close + 1));
            if ((std::string::npos == close) || !(rest.empty() || (';' == rest.front()) || ('#' == rest.front())))
            {
                ReportUnreadableLine(in_path, lineNumber);
                isSectionKnown = false;
                continue;
            }
            currentSection = UpperTrimCopy(line.substr(1, close - 1));
            isSectionKnown = true;
            continue;
        }

        const size_t equals = line.find('=');
        const std::string key = (std::string::npos == equals) ? std::string() : TrimCopy(line.substr(0, equals));
        if (key.empty())
        {
            ReportUnreadableLine(in_path, lineNumber);
            continue;
        }
        if (!isSectionKnown || (currentSection != in_section))
        {
            continue;
        }

        // Only a pair of matching quotes around the whole value is taken off; any other quote
        // is part of the value as written.
        std::string value = TrimCopy(line.substr(equals + 1));
        if ((value.size() >= 2) && (('"' == value.front()) || ('\'' == value.front())) && (value.back() == value.front()))
        {
            value = value.substr(1, value.size() - 2);
        }

        talvo_wstring wideKey = FromUtf8(key);
        if (!m_keepKeyCase)
        {
            wideKey.ToUpper(talvo_wstring::LOCALE_US);
        }
        out_settings[wideKey] = Variant(FromUtf8(value));
    }
}
}
}
