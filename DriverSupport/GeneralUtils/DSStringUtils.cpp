#include "DriverSupport/GeneralUtils/DSStringUtils.h"

#include "DriverSupport/Core/DSDriverSupportError.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/PlatformAbstraction/StringUtilities.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace Talvo
{
namespace DriverSupport
{
namespace
{
    const char* const LOG_CLASS = "DSStringUtils";

    // 2 to the power 64: the first double no unsigned 64-bit value reaches.
    constexpr double TWO_TO_THE_64 = 18446744073709551616.0;
}

const DSMultiplierMap DS_DEFAULT_MULTIPLIER_MAP = {
    {'B', 1}, {'G', 1073741824}, {'K', 1024}, {'M', 1048576},
    {'b', 1}, {'g', 1073741824}, {'k', 1024}, {'m', 1048576},
};

void DSStringUtils::Split(const char* in_text, char in_delimiter, std::vector<std::string>& io_pieces, bool in_keepEmpty)
{
    const char* start = in_text;
    for (const char* at = in_text;; ++at)
    {
        if ((*at == in_delimiter) || ('\0' == *at))
        {
            if ((at != start) || in_keepEmpty)
            {
                io_pieces.emplace_back(start, at);
            }
            if ('\0' == *at)
            {
                return;
            }
            start = at + 1;
        }
    }
}

std::vector<std::string> DSStringUtils::SplitAndTrim(const std::string& in_text, char in_delimiter, bool in_keepEmpty)
{
    std::vector<std::string> pieces;
    Split(in_text.c_str(), in_delimiter, pieces, true);
    std::vector<std::string> trimmed;
    for (std::string& piece : pieces)
    {
        Support::LTrim(Support::RTrim(piece));
        if (in_keepEmpty || !piece.empty())
        {
            trimmed.push_back(std::move(piece));
        }
    }
    return trimmed;
}

bool DSStringUtils::ParseNumericValueStrWithMiltiplier(
    const std::string& in_text,
    talvo_uint64 in_defaultMultiplier,
    talvo_uint64& out_value,
    const DSMultiplierMap* in_map,
    Support::ILogger* in_logger)
{
    const char* fn = "ParseNumericValueStrWithMiltiplier";
    TALVO_LOG_FUNCTION_ENTRANCE(in_logger, DS_LOG_NAMESPACE, LOG_CLASS, fn);
    if (in_text.empty())
    {
        TALVO_LOG_WARNING(in_logger, DS_LOG_NAMESPACE, LOG_CLASS, fn, "Empty value string.");
        return false;
    }
    std::string text(in_text);
    Support::LTrim(text);
    size_t digits = 0;
    while ((digits < text.size()) && ('0' <= text[digits]) && (text[digits] <= '9'))
    {
        ++digits;
    }
    if (0 == digits)
    {
        TALVO_LOG_WARNING(in_logger, DS_LOG_NAMESPACE, LOG_CLASS, fn, "Malformed value string: %s", text.c_str());
        return false;
    }
    talvo_uint64 number;
    try
    {
        number = Support::NumberConverter::ConvertStringToUInt64(text.substr(0, digits), true);
    }
    catch (const Support::ErrorException&)
    {
        TALVO_LOG_WARNING(in_logger, DS_LOG_NAMESPACE, LOG_CLASS, fn, "Malformed value string: %s", text.c_str());
        return false;
    }

    const DSMultiplierMap& map = (nullptr == in_map) ? DS_DEFAULT_MULTIPLIER_MAP : *in_map;
    talvo_uint64 multiplier = in_defaultMultiplier;
    size_t at = digits;
    while ((at < text.size()) && (nullptr != std::strchr(" \t\n\v\f\r", text[at])))
    {
        ++at;
    }
    if (at < text.size())
    {
        const auto found = map.find(text[at]);
        if (map.end() != found)
        {
            multiplier = found->second;
        }
        else
        {
            TALVO_LOG_WARNING(in_logger, DS_LOG_NAMESPACE, LOG_CLASS, fn,
                              "No matching multiplier found for %s, using default multiplier %llu.", text.c_str(),
                              static_cast<unsigned long long>(in_defaultMultiplier));
        }
    }
    if ((0 != multiplier) && (number > std::numeric_limits<talvo_uint64>::max() / multiplier))
    {
        TALVO_LOG_WARNING(in_logger, DS_LOG_NAMESPACE, LOG_CLASS, fn, "Value too large: %s", text.c_str());
        return false;
    }
    out_value = number * multiplier;
    return true;
}

talvo_uint64 DSStringUtils::ConvertStringToMaxFileSize(const std::string& in_text, talvo_uint64 in_default)
{
    try
    {
        std::string text(in_text);
        Support::RTrim(text);
        if (!text.empty() && (('b' == text.back()) || ('B' == text.back())))
        {
            text.pop_back();
        }
        if (text.empty())
        {
            return in_default;
        }
        double unit = 1.0;
        switch (text.back())
        {
            case 'K': case 'k': unit = 1024.0; break;
            case 'M': case 'm': unit = 1048576.0; break;
            case 'G': case 'g': unit = 1073741824.0; break;
            default: break;
        }
        if (1.0 != unit)
        {
            text.pop_back();
        }
        Support::RTrim(text);
        if (text.empty())
        {
            return in_default;
        }
        const double number = Support::NumberConverter::ConvertWStringToDouble(DSFromUTF8(text), true);
        if (std::isnan(number) || (number < 0.0))
        {
            return in_default;
        }
        const double size = number * unit;
        if (size >= TWO_TO_THE_64)
        {
            return std::numeric_limits<talvo_uint64>::max();
        }
        return static_cast<talvo_uint64>(size);
    }
    catch (...)
    {
        return in_default;
    }
}

namespace
{
    /// The code point of the bidirectional control whose UTF-8 form starts at in_at and ends
    /// before in_end (U+061C, U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069), else 0: each
    /// reorders the text around it, so a line can show other text than it holds.
    unsigned int BidiControlAt(const std::string& in_text, size_t in_at, size_t in_end)
    {
        const auto byte = [&](size_t in_offset) { return static_cast<unsigned char>(in_text[in_at + in_offset]); };
        if ((0xD8 == byte(0)) && (in_at + 1 < in_end) && (0x9C == byte(1)))
        {
            return 0x061C;
        }
        if ((0xE2 != byte(0)) || (in_end <= in_at + 2) || (0x80 != (byte(1) & 0xC0)) || (0x80 != (byte(2) & 0xC0)))
        {
            return 0;
        }
        const unsigned int codePoint = 0x2000u | ((byte(1) & 0x3Fu) << 6) | (byte(2) & 0x3Fu);
        const bool isBidi = (0x200E == codePoint) || (0x200F == codePoint) ||
                            ((0x202A <= codePoint) && (codePoint <= 0x202E)) ||
                            ((0x2066 <= codePoint) && (codePoint <= 0x2069));
        return isBidi ? codePoint : 0;
    }
}

std::string DSStringUtils::CutAndEscape(const std::string& in_text, size_t in_maxBytes)
{
    size_t end = in_text.size();
    bool cut = false;
    if (end > in_maxBytes)
    {
        end = in_maxBytes;
        while ((0 < end) && (0x80 == (static_cast<unsigned char>(in_text[end]) & 0xC0)))
        {
            --end;
        }
        cut = true;
    }
    std::string result;
    result.reserve(end + 16);
    for (size_t i = 0; i < end; ++i)
    {
        const unsigned char c = static_cast<unsigned char>(in_text[i]);
        const unsigned int bidi = BidiControlAt(in_text, i, end);
        if (0 != bidi)
        {
            char escaped[8];
            std::snprintf(escaped, sizeof(escaped), "\\u%04X", bidi);
            result += escaped;
            i += (0x061C == bidi) ? 1 : 2;
            continue;
        }
        switch (c)
        {
            case '\n': result += "\\n"; break;
            case '\r': result += "\\r"; break;
            case '\t': result += "\\t"; break;
            default:
                if ((c < 0x20) || (0x7F == c))
                {
                    char escaped[8];
                    std::snprintf(escaped, sizeof(escaped), "\\x%02X", c);
                    result += escaped;
                }
                else
                {
                    result += static_cast<char>(c);
                }
                break;
        }
    }
    if (cut)
    {
        result += "...";
    }
    return result;
}
}
}
