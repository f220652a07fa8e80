#include "Support/PlatformAbstraction/StringUtilities.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>

namespace Talvo
{
namespace Support
{
    namespace
    {
        char AsciiToLower(char in_char)
        {
            return ((in_char >= 'A') && (in_char <= 'Z')) ? static_cast<char>(in_char + ('a' - 'A'))
                                                          : in_char;
        }

        char AsciiToUpper(char in_char)
        {
            return ((in_char >= 'a') && (in_char <= 'z')) ? static_cast<char>(in_char - ('a' - 'A'))
                                                          : in_char;
        }

        bool EqualCI(const char* in_left, const char* in_right, size_t in_length)
        {
            for (size_t i = 0; i < in_length; ++i)
            {
                if (AsciiToLower(in_left[i]) != AsciiToLower(in_right[i]))
                {
                    return false;
                }
            }
            return true;
        }
    }

    bool IsSpace(char in_char)
    {
        const unsigned char c = static_cast<unsigned char>(in_char);
        return (' ' == c) || ((c >= 9) && (c <= 13));
    }

    talvo_wstring FromUtf8(const std::string& in_text)
    {
        TALVO_ASSERT(in_text.size() <= static_cast<size_t>(INT32_MAX));
        return talvo_wstring(in_text.data(), static_cast<talvo_int32>(in_text.size()), ENC_UTF8);
    }

    std::string FormatStringV(const char* in_format, va_list in_args)
    {
        if (nullptr == in_format)
        {
            return std::string();
        }
        va_list copy;
        va_copy(copy, in_args);
        const int needed = std::vsnprintf(nullptr, 0, in_format, copy);
        va_end(copy);
        if (needed <= 0)
        {
            return std::string();
        }
        std::string text(static_cast<size_t>(needed) + 1, '\0');
        std::vsnprintf(&text[0], text.size(), in_format, in_args);
        text.resize(static_cast<size_t>(needed));
        return text;
    }

    std::string FormatString(const char* in_format, ...)
    {
        va_list args;
        va_start(args, in_format);
        std::string text = FormatStringV(in_format, args);
        va_end(args);
        return text;
    }

    void Split(const std::string& in_text, char in_delimiter, std::vector<std::string>& out_pieces)
    {
        if (in_text.empty())
        {
            return;
        }
        size_t start = 0;
        for (;;)
        {
            const size_t end = in_text.find(in_delimiter, start);
            if (std::string::npos == end)
            {
                out_pieces.push_back(in_text.substr(start));
                return;
            }
            out_pieces.push_back(in_text.substr(start, end - start));
            start = end + 1;
        }
    }

    std::string& LTrim(std::string& io_text)
    {
        size_t start = 0;
        while ((start < io_text.size()) && IsSpace(io_text[start]))
        {
            ++start;
        }
        io_text.erase(0, start);
        return io_text;
    }

    std::string& RTrim(std::string& io_text)
    {
        size_t end = io_text.size();
        while ((end > 0) && IsSpace(io_text[end - 1]))
        {
            --end;
        }
        io_text.erase(end);
        return io_text;
    }

    bool IsEqualCI(const std::string& in_left, const std::string& in_right)
    {
        return (in_left.size() == in_right.size()) &&
               EqualCI(in_left.data(), in_right.data(), in_left.size());
    }

    bool DoesStringBeginWithCI(const std::string& in_text, const std::string& in_prefix)
    {
        return DoesStringBeginWithCI(in_text.data(), in_text.size(), in_prefix.data(),
                                     in_prefix.size());
    }

    bool DoesStringBeginWithCI(const char* in_text, size_t in_length, const char* in_prefix,
                               size_t in_prefixLength)
    {
        if (in_prefixLength > in_length)
        {
            return false;
        }
        return (0 == in_prefixLength) || EqualCI(in_text, in_prefix, in_prefixLength);
    }

    void StrToLower(std::string& io_text)
    {
        for (char& c : io_text)
        {
            c = AsciiToLower(c);
        }
    }

    void StrToUpper(std::string& io_text)
    {
        for (char& c : io_text)
        {
            c = AsciiToUpper(c);
        }
    }

    void ReplaceAll(std::string& io_text, const char* in_what, size_t in_whatLength,
                    const char* in_with, size_t in_withLength)
    {
        if ((0 == in_whatLength) || (nullptr == in_what) || (io_text.size() < in_whatLength))
        {
            return;
        }
        if (nullptr == in_with)
        {
            in_withLength = 0;
        }
        // Build the result in one pass so each byte is scanned once and inserted text is never
        // searched again.
        std::string result;
        size_t start = 0;
        size_t found = io_text.find(in_what, 0, in_whatLength);
        if (std::string::npos == found)
        {
            return;
        }
        result.reserve(io_text.size());
        while (std::string::npos != found)
        {
            result.append(io_text, start, found - start);
            if (0 != in_withLength)
            {
                result.append(in_with, in_withLength);
            }
            start = found + in_whatLength;
            found = io_text.find(in_what, start, in_whatLength);
        }
        result.append(io_text, start, std::string::npos);
        io_text.swap(result);
    }

    void ReplaceAll(std::string& io_text, const std::string& in_what, const std::string& in_with)
    {
        ReplaceAll(io_text, in_what.data(), in_what.size(), in_with.data(), in_with.size());
    }
}
}
