#include "Support/PlatformAbstraction/IniFileConfigurationReader.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/LocalizableDiagnostic.h"
#include "Support/Exceptions/ProductException.h"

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
    

    bool IsSpace(char in_char)
    {
        return (' ' == in_char) || ((in_char >= '\t') && (in_char <= '\r'));
    }

    std::string TrimCopy(const std::string& in_text)
    {
        size_t begin = 0;
        size_t end = in_text.size();
        while ((begin < end) && IsSpace(in_text[begin]))
        {
            ++begin;
        }
        while ((end > begin) && IsSpace(in_text[end - 1]))
        {
            --end;
        }
        return in_text.substr(begin, end - begin);
    }

    std::string ToUpperAscii(std::string in_text)
    {
        for (char& c : in_text)
        {
            if ((c >= 'a') && (c <= 'z'))
            {
                c = static_cast<char>(c - 'a' + 'A');
            }
        }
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

    talvo_wstring FromUtf8(const std::string& in_text)
    {
        return talvo_wstring(in_text.data(), static_cast<talvo_int32>(in_text.size()), ENC_UTF8);
    }

    [[noreturn]] void ThrowParseError(const std::string& in_path, size_t in_lineNumber)
    {
        std::vector<LocalizableString> parameters;
        parameters.push_back(LocalizableString(FromUtf8(in_path)));
        parameters.push_back(LocalizableString(FromUtf8(std::to_string(in_lineNumber))));
        TALVO_THROW(ProductException(
            LocalizableDiagnostic(SUPPORT_ERROR, talvo_wstring("IniParseError"), parameters)));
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
            : ToUpperAscii(TrimCopy(in_section->GetAsAnsiString(ENC_UTF8)));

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
    size_t lineNumber = 0;
    size_t lineStart = 0;
    while (lineStart < in_content.size())
    {
        size_t lineEnd = in_content.find('\n', lineStart);
        if (std::string::npos == lineEnd)
        {
            lineEnd = in_content.size();
        }
        std::string line = in_content.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;
        ++lineNumber;

        const size_t commentStart = line.find_first_of(";#");
        if (std::string::npos != commentStart)
        {
            line.erase(commentStart);
        }
        line = TrimCopy(line);
        if (line.empty())
        {
            continue;
        }

        if (('[' == line.front()) && (']' == line.back()))
        {
            currentSection = ToUpperAscii(TrimCopy(line.substr(1, line.size() - 2)));
            continue;
        }

        const size_t equals = line.find('=');
        if ((std::string::npos == equals) || (0 == equals))
        {
            ThrowParseError(in_path, lineNumber);
        }
        std::string key = TrimCopy(line.substr(0, equals));
        std::string value = TrimCopy(line.substr(equals + 1));
        if (key.empty())
        {
            ThrowParseError(in_path, lineNumber);
        }
        if ((value.size() >= 2) && (('"' == value.front()) || ('\'' == value.front())))
        {
            if (value.back() != value.front())
            {
                ThrowParseError(in_path, lineNumber);
            }
            value = value.substr(1, value.size() - 2);
        }

        // Every line is checked, but only the requested section is kept.
        if (currentSection != in_section)
        {
            continue;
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
