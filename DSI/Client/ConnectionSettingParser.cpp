#include "DSI/Client/ConnectionSettingParser.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/SupportError.h"
#include "Support/Exceptions/SupportException.h"
#include "Support/PlatformAbstraction/EncodingType.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/PlatformAbstraction/StringUtilities.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace Talvo
{
namespace Support
{
    const talvo_wstring DRIVER_STR(L"DRIVER");
    const talvo_wstring DSN_STR(L"DSN");
    const talvo_wstring KEYVALUE_SEPARATOR_STR(L"=");
    const talvo_wstring KEYVALUE_TERMINATOR_STR(L";");
}

namespace DSI
{
    using Support::FromUtf8;
    using Support::IsSpace;
    using Support::talvo_wstring;
    using Support::Variant;

namespace
{
    // The syntax is defined over bytes: white space is 0x09..0x0D and 0x20 only (IsSpace).
    // Delimiters are ASCII, so they never match a byte inside a multi-byte UTF-8 character.
    void SkipSpace(const std::string& in_text, size_t& io_pos)
    {
        while ((io_pos < in_text.size()) && IsSpace(in_text[io_pos]))
        {
            ++io_pos;
        }
    }

    // The 1-based character position of a byte (UTF-8 continuation bytes are not counted).
    talvo_wstring CharacterAt(const std::string& in_text, size_t in_pos)
    {
        talvo_uint64 character = 1;
        for (size_t i = 0; i < in_pos; ++i)
        {
            if (0x80 != (static_cast<unsigned char>(in_text[i]) & 0xC0))
            {
                ++character;
            }
        }
        return Support::NumberConverter::ConvertUInt64ToWString(character);
    }

    // The message names the fault and where it stands, never the text around it: the string may
    // hold a password.
    [[noreturn]] void ThrowParseError(const talvo_wstring& in_fault)
    {
        TALVO_THROW(Support::SupportException(Support::SupportError(Support::QV_ERR_PARSE_CONN_STR),
                                              std::vector<Support::LocalizableString>{in_fault}));
    }

    std::string ToUtf8(const talvo_wstring& in_text)
    {
        return in_text.GetAsAnsiString(Support::ENC_UTF8);
    }

    void AppendBraced(const std::string& in_value, std::string& io_out)
    {
        io_out += '{';
        for (const char byte : in_value)
        {
            io_out += byte;
            if ('}' == byte)
            {
                io_out += '}';
            }
        }
        io_out += '}';
    }

    bool HasEdgeSpace(const std::string& in_value)
    {
        return !in_value.empty() && (IsSpace(in_value.front()) || IsSpace(in_value.back()));
    }

    bool IsDelimiter(char in_byte)
    {
        return (';' == in_byte) || ('{' == in_byte) || ('}' == in_byte) || ('=' == in_byte);
    }

    // Whether the parser reads "key=" back as this very key: not empty, no delimiter, and no
    // edge white space, by the same byte set the parser trims.
    bool IsWritableKey(const std::string& in_key)
    {
        return !in_key.empty() && !HasEdgeSpace(in_key) && std::none_of(in_key.begin(), in_key.end(), IsDelimiter);
    }

    // Writes a value so that parsing "key=" followed by it gives the value back: the parser
    // ends a plain value at ";", drops its leading white space and only unescapes "}}" inside
    // braces.
    void AppendValue(const std::string& in_value, std::string& io_out)
    {
        if (HasEdgeSpace(in_value) || (std::string::npos != in_value.find_first_of(";{}")))
        {
            AppendBraced(in_value, io_out);
        }
        else
        {
            io_out += in_value;
        }
    }

    // A key that would not read back is left out with its value: written as it is, it would
    // break the string or add pairs of its own ("PWD=x;UID" as a key).
    void AppendPair(const talvo_wstring& in_key, const Variant& in_value, std::string& io_out)
    {
        const std::string key = ToUtf8(in_key);
        if (!IsWritableKey(key))
        {
            return;
        }
        io_out += key;
        io_out += '=';
        AppendValue(ToUtf8(in_value.GetWStringValue()), io_out);
        io_out += ';';
    }

    void AppendSetting(const talvo_wstring& in_key, const ConnectionSetting& in_setting, std::string& io_out)
    {
        const std::string key = ToUtf8(in_key);
        if (!IsWritableKey(key))
        {
            return;
        }
        if (in_setting.IsOptional())
        {
            io_out += '*';
        }
        io_out += key;

        talvo_wstring label;
        in_setting.GetLabel(label);
        if (label.GetLength() > 0)
        {
            io_out += ':';
            io_out += ToUtf8(label);
        }
        io_out += '=';

        const std::vector<Variant>& values = in_setting.GetValues();
        if (1 == values.size())
        {
            AppendValue(ToUtf8(values.front().GetWStringValue()), io_out);
        }
        else
        {
            // The list is one braced value; only "}" inside it needs escaping to keep it closed.
            io_out += '{';
            for (size_t i = 0; i < values.size(); ++i)
            {
                if (0 != i)
                {
                    io_out += ',';
                }
                for (const char byte : ToUtf8(values[i].GetWStringValue()))
                {
                    io_out += byte;
                    if ('}' == byte)
                    {
                        io_out += '}';
                    }
                }
            }
            io_out += '}';
        }
        io_out += ';';
    }
}

    bool ConnectionSettingParser::ParseConnectionString(const talvo_wstring& in_connectionString,
                                                        ConnSettingMap& io_settings,
                                                        ConnSettingMap& io_rawValues)
    {
        if (in_connectionString.IsNull())
        {
            ThrowParseError(talvo_wstring("it is NULL"));
        }

        const std::string text = ToUtf8(in_connectionString);
        const size_t end = text.size();
        bool isDriver = false;
        bool isDriverOrDsnSeen = false;
        size_t pos = 0;

        while (pos < end)
        {
            const size_t keyStart = pos;
            SkipSpace(text, pos);
            if ((pos < end) && (';' == text[pos]))
            {
                ++pos;
                continue;
            }

            // A key runs to the first "="; white space up to the end after a lone ";" is a key
            // without "=".
            const size_t equals = text.find('=', pos);
            if ((pos >= end) || (std::string::npos == equals))
            {
                ThrowParseError(talvo_wstring("the key at character ") + CharacterAt(text, keyStart) +
                                talvo_wstring(" has no \"=\""));
            }
            if (equals == pos)
            {
                ThrowParseError(talvo_wstring("the \"=\" at character ") + CharacterAt(text, pos) +
                                talvo_wstring(" has no key before it"));
            }
            // No ODBC keyword holds ";", "{" or "}", and driver managers split "A;B=1" apart
            // (unixODBC reads the key "A;B", iODBC the key "B"), so such a key is refused rather
            // than read one way or the other.
            for (size_t i = pos; i < equals; ++i)
            {
                if (IsDelimiter(text[i]))
                {
                    ThrowParseError(talvo_wstring("a key holds \"") + talvo_wstring(std::string(1, text[i])) +
                                    talvo_wstring("\" at character ") + CharacterAt(text, i));
                }
            }
            // Trimmed by the same byte set as everywhere else, so the builder can tell which keys
            // read back; the key is not empty, since its first byte is no white space.
            size_t keyEnd = equals;
            while (IsSpace(text[keyEnd - 1]))
            {
                --keyEnd;
            }
            talvo_wstring key = FromUtf8(text.substr(pos, keyEnd - pos));

            pos = equals + 1;
            SkipSpace(text, pos);

            if (!isDriverOrDsnSeen)
            {
                if (key.IsEqual(Support::DRIVER_STR, false))
                {
                    isDriver = true;
                    isDriverOrDsnSeen = true;
                }
                else if (key.IsEqual(Support::DSN_STR, false))
                {
                    isDriverOrDsnSeen = true;
                }
            }

            std::string value;
            const size_t valueStart = pos;
            if ((pos < end) && ('{' == text[pos]))
            {
                size_t scan = pos + 1;
                for (;;)
                {
                    const size_t close = text.find('}', scan);
                    if (std::string::npos == close)
                    {
                        ThrowParseError(talvo_wstring("the \"{\" at character ") + CharacterAt(text, pos) +
                                        talvo_wstring(" has no closing \"}\""));
                    }
                    value.append(text, scan, close + 1 - scan);
                    if (((close + 1) < end) && ('}' == text[close + 1]))
                    {
                        scan = close + 2;
                        continue;
                    }
                    value.pop_back();
                    pos = close + 1;
                    break;
                }
            }
            else
            {
                const size_t terminator = text.find(';', pos);
                pos = (std::string::npos == terminator) ? end : terminator;
                value.assign(text, valueStart, pos - valueStart);
            }

            if (io_settings.end() == io_settings.find(key))
            {
                io_rawValues.emplace(key, Variant(FromUtf8(text.substr(valueStart, pos - valueStart))));
                io_settings.emplace(std::move(key), Variant(FromUtf8(value)));
            }

            SkipSpace(text, pos);
            if ((pos < end) && (';' == text[pos]))
            {
                ++pos;
            }
            SkipSpace(text, pos);
        }
        return isDriver;
    }

    talvo_wstring ConnectionSettingParser::BuildConnectionString(const ConnSettingMap& in_settings, bool in_driverFirst)
    {
        const talvo_wstring& frontKey = in_driverFirst ? Support::DRIVER_STR : Support::DSN_STR;
        ConnSettingMap::const_iterator front = in_settings.end();
        for (ConnSettingMap::const_iterator it = in_settings.begin(); it != in_settings.end(); ++it)
        {
            if (it->first.IsEqual(frontKey, false))
            {
                front = it;
                break;
            }
        }

        std::string out;
        if (in_settings.end() != front)
        {
            AppendPair(front->first, front->second, out);
        }
        for (ConnSettingMap::const_iterator it = in_settings.begin(); it != in_settings.end(); ++it)
        {
            if (it != front)
            {
                AppendPair(it->first, it->second, out);
            }
        }
        return FromUtf8(out);
    }

    talvo_wstring ConnectionSettingParser::BuildConnectionString(const ConnectionSettingMap& in_settings)
    {
        std::string out;
        for (ConnectionSettingMap::const_iterator it = in_settings.begin(); it != in_settings.end(); ++it)
        {
            AppendSetting(it->first, it->second, out);
        }
        return FromUtf8(out);
    }

    talvo_wstring ConnectionSettingParser::FormatAttrValue(const talvo_wstring& in_value)
    {
        const std::string value = ToUtf8(in_value);
        std::string out;
        // Edge white space is braced as well: the parser drops a plain value's leading white space.
        if (HasEdgeSpace(value) || (std::string::npos != value.find_first_of("!()*,;=?@[]{}")))
        {
            AppendBraced(value, out);
        }
        else
        {
            out = value;
        }
        return FromUtf8(out);
    }
}
}
