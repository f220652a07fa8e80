// Feeds arbitrary bytes to the whole translation road: the parser, the algebra-tree builders over
// the generator tests' fixture catalog (t, u, all_types) and the driver's generator FenroSQLizer.
// Input: a flags byte, the statement up to the first NUL byte, then the parameter values.
// Flags: bit 0 sets values (else the text is generated once, as at prepare time); bits 1 and 2
// pick the server (Spark 3.5, 2.4, 1.6 over Hive 1.1, 3.5 with Hive 1.2). Each parameter takes a
// type byte, a length byte and that many bytes (none for a type byte of 0xF0 and up, a NULL; an
// exact number's first eight bytes are an integer); a parameter past the input's end is NULL.
// A statement that builds ends in a text or an ErrorException (engine exceptions included);
// anything else aborts. The text must lex by the server's rules with every literal, name and
// comment closed, hold no marker outside them when values are set, and each character, binary
// and integer value must come back from its literal as its bytes.

#include "Fenro/Utils/FenroUtils.h"
#include "SQLizer/FenroSQLizerTestSupport.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "testserver/dialect/SparkSqlText.h"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

using namespace SQLizerTest;

namespace
{
    [[noreturn]] void Finding(const std::string& in_what, const std::string& in_sql, const std::string& in_text)
    {
        std::fprintf(stderr, "Translation finding: %s\nstatement: %s\ntext: %s\n", in_what.c_str(), in_sql.c_str(),
                     in_text.c_str());
        std::abort();
    }

    /// The types a value byte picks from.
    const talvo_int16 PARAMETER_TYPES[] = {
        SQL_CHAR, SQL_VARCHAR, SQL_LONGVARCHAR, SQL_WCHAR, SQL_WVARCHAR, SQL_BINARY, SQL_VARBINARY,
        SQL_LONGVARBINARY, SQL_INTEGER, SQL_SMALLINT, SQL_TINYINT, SQL_BIGINT, SQL_BIT, SQL_DOUBLE,
        SQL_REAL, SQL_FLOAT, SQL_DECIMAL, SQL_NUMERIC, SQL_TYPE_DATE, SQL_TYPE_TIMESTAMP, SQL_TYPE_TIME,
        SQL_GUID};

    /// A type byte from this one up gives a NULL of its type, without value bytes.
    const unsigned char NULL_TYPE_BYTE = 0xF0;

    bool IsCharacterType(talvo_int16 in_type)
    {
        return (SQL_CHAR == in_type) || (SQL_VARCHAR == in_type) || (SQL_LONGVARCHAR == in_type) ||
               (SQL_WCHAR == in_type) || (SQL_WVARCHAR == in_type);
    }

    bool IsBinaryType(talvo_int16 in_type)
    {
        return (SQL_BINARY == in_type) || (SQL_VARBINARY == in_type) || (SQL_LONGVARBINARY == in_type);
    }

    bool IsIntegerType(talvo_int16 in_type)
    {
        return (SQL_INTEGER == in_type) || (SQL_SMALLINT == in_type) || (SQL_TINYINT == in_type) ||
               (SQL_BIGINT == in_type);
    }

    int HexValue(char in_c)
    {
        if (('0' <= in_c) && (in_c <= '9'))
        {
            return in_c - '0';
        }
        if (('A' <= in_c) && (in_c <= 'F'))
        {
            return in_c - 'A' + 10;
        }
        if (('a' <= in_c) && (in_c <= 'f'))
        {
            return in_c - 'a' + 10;
        }
        return -1;
    }

    /// A text read by the server's rules: the values of its string literals, the bytes of its
    /// X'..' and unhex('..') literals, and the rest with literals, names and comments blanked.
    struct LexedText
    {
        std::vector<std::string> m_strings;
        std::vector<std::string> m_bytes;
        std::string m_bare;
    };

    /// Strings in '...' or "..." with backslash escapes, raw ones (r'...', r"...") without, and
    /// adjacent strings read as one; names in `...` with doubled back quotes, -- and /* */
    /// comments; the error, or "" when every one of them is closed.
    std::string Lex(const std::string& in_text, LexedText& out_lexed)
    {
        const std::size_t size = in_text.size();
        std::size_t i = 0;
        // Where the bare text stood after the last string literal, which a next one that only
        // blanks part from continues.
        std::size_t afterString = std::string::npos;
        while (i < size)
        {
            const char c = in_text[i];
            if (('\'' == c) || ('"' == c))
            {
                // An r or R just before the quote, itself no part of a longer word, makes it raw.
                const bool isRaw = (0 < i) && (('r' == in_text[i - 1]) || ('R' == in_text[i - 1])) &&
                                   ((1 == i) || !(std::isalnum(static_cast<unsigned char>(in_text[i - 2])) ||
                                                  ('_' == in_text[i - 2])));
                if (isRaw)
                {
                    out_lexed.m_bare.pop_back();
                }
                std::size_t j = i + 1;
                while ((j < size) && (c != in_text[j]))
                {
                    j += (!isRaw && ('\\' == in_text[j])) ? 2 : 1;
                }
                if (j >= size)
                {
                    return "a string literal is not closed";
                }
                const std::string body = in_text.substr(i + 1, j - i - 1);
                const std::size_t bare = out_lexed.m_bare.size();
                const std::string before = out_lexed.m_bare.substr((bare < 6) ? 0 : bare - 6);
                const bool isHex = (!before.empty() && ('X' == before.back() || 'x' == before.back())) ||
                                   ("unhex(" == before);
                if (isHex)
                {
                    if (0 != (body.size() % 2))
                    {
                        return "a binary literal has an odd number of digits";
                    }
                    std::string bytes;
                    for (std::size_t k = 0; k < body.size(); k += 2)
                    {
                        const int high = HexValue(body[k]);
                        const int low = HexValue(body[k + 1]);
                        if ((high < 0) || (low < 0))
                        {
                            return "a binary literal holds a character that is no hexadecimal digit";
                        }
                        bytes += static_cast<char>((high << 4) | low);
                    }
                    out_lexed.m_bytes.push_back(bytes);
                }
                else
                {
                    const std::string value = isRaw ? body : Talvo::TestServer::UnescapeSparkString(body);
                    const bool continues =
                        (std::string::npos != afterString) && !out_lexed.m_strings.empty() &&
                        (std::string::npos == out_lexed.m_bare.find_first_not_of(" \t\r\n", afterString));
                    if (continues)
                    {
                        out_lexed.m_strings.back() += value;
                    }
                    else
                    {
                        out_lexed.m_strings.push_back(value);
                    }
                }
                out_lexed.m_bare += ' ';
                afterString = isHex ? std::string::npos : out_lexed.m_bare.size();
                i = j + 1;
            }
            else if ('`' == c)
            {
                std::size_t j = i + 1;
                while ((j < size) && !(('`' == in_text[j]) && ((j + 1 >= size) || ('`' != in_text[j + 1]))))
                {
                    j += ('`' == in_text[j]) ? 2 : 1;
                }
                if (j >= size)
                {
                    return "a back-quoted name is not closed";
                }
                out_lexed.m_bare += ' ';
                i = j + 1;
            }
            else if (('-' == c) && (i + 1 < size) && ('-' == in_text[i + 1]))
            {
                const std::size_t end = in_text.find('\n', i);
                out_lexed.m_bare += ' ';
                i = (std::string::npos == end) ? size : end;
            }
            else if (('/' == c) && (i + 1 < size) && ('*' == in_text[i + 1]))
            {
                const std::size_t end = in_text.find("*/", i + 2);
                if (std::string::npos == end)
                {
                    return "a comment is not closed";
                }
                out_lexed.m_bare += ' ';
                i = end + 2;
            }
            else
            {
                out_lexed.m_bare += c;
                ++i;
            }
        }
        return "";
    }

    /// Whether in_number stands in in_bare as a whole number, not as part of a longer one.
    bool HasNumber(const std::string& in_bare, const std::string& in_number)
    {
        for (std::size_t at = in_bare.find(in_number); std::string::npos != at; at = in_bare.find(in_number, at + 1))
        {
            const std::size_t end = at + in_number.size();
            const bool wordBefore = (0 < at) && (0 != std::isalnum(static_cast<unsigned char>(in_bare[at - 1])));
            const bool wordAfter =
                (end < in_bare.size()) &&
                ((0 != std::isalnum(static_cast<unsigned char>(in_bare[end]))) || ('.' == in_bare[end]));
            if (!wordBefore && !wordAfter)
            {
                return true;
            }
        }
        return false;
    }

    bool Contains(const std::vector<std::string>& in_values, const std::string& in_value)
    {
        for (const std::string& value : in_values)
        {
            if (value == in_value)
            {
                return true;
            }
        }
        return false;
    }

    void SetServer(unsigned in_choice, FenroSettings& io_settings)
    {
        switch (in_choice)
        {
            case 1:
                io_settings.m_serverMajorVersion = 2;
                io_settings.m_serverMinorVersion = 4;
                break;
            case 2:
                io_settings.m_serverMajorVersion = 1;
                io_settings.m_serverMinorVersion = 6;
                io_settings.m_hiveMajorVersion = 1;
                io_settings.m_hiveMinorVersion = 1;
                io_settings.m_hiveTypeLevel = 0;
                break;
            case 3:
                io_settings.m_hiveMajorVersion = 1;
                io_settings.m_hiveMinorVersion = 2;
                break;
            default: io_settings.m_serverMinorVersion = 5; break;
        }
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* in_data, std::size_t in_size)
{
    if ((0 == in_size) || (in_size > 16384))
    {
        return 0;
    }
    const bool setValues = (0 != (in_data[0] & 1));
    const char* rest = reinterpret_cast<const char*>(in_data + 1);
    const std::string input(rest, in_size - 1);
    const std::size_t nul = input.find('\0');
    const std::string sql = input.substr(0, nul);
    const std::string valueBytes = (std::string::npos == nul) ? std::string() : input.substr(nul + 1);

    FenroWorld world;
    SetServer((in_data[0] >> 1) & 3, world.m_settings);
    if (!world.PrepareFenro(sql).empty())
    {
        // The parser's and the builders' refusals are their own fuzz targets' concern.
        return 0;
    }

    // One value per marker, read from the input in marker order.
    std::size_t markers = 0;
    for (AENode* node : NodesOf(world.m_built.Get(), AE_NT_VX_PARAMETER))
    {
        const std::size_t index = static_cast<AEParameter*>(node)->GetIndex();
        markers = (index > markers) ? index : markers;
    }
    std::vector<std::shared_ptr<FixtureParameter>> values;
    std::size_t at = 0;
    for (std::size_t i = 0; i < markers; ++i)
    {
        if (at + 2 > valueBytes.size())
        {
            values.push_back(std::make_shared<FixtureParameter>(SQL_INTEGER, std::string(), true));
            continue;
        }
        const unsigned char typeByte = static_cast<unsigned char>(valueBytes[at]);
        const talvo_int16 type = PARAMETER_TYPES[typeByte % (sizeof(PARAMETER_TYPES) / sizeof(PARAMETER_TYPES[0]))];
        const std::size_t length = static_cast<unsigned char>(valueBytes[at + 1]);
        at += 2;
        if (NULL_TYPE_BYTE <= typeByte)
        {
            values.push_back(std::make_shared<FixtureParameter>(type, std::string(), true));
            continue;
        }
        const std::string bytes = valueBytes.substr(at, length);
        if ((SQL_DECIMAL == type) || (SQL_NUMERIC == type))
        {
            // An exact number arrives as the type layer's value, converted and whole: its bytes
            // here are an integer that becomes one.
            long long number = 0;
            std::memcpy(&number, bytes.data(), (bytes.size() < sizeof(number)) ? bytes.size() : sizeof(number));
            values.push_back(FixtureParameter::Of(type, Talvo::Support::TDWExactNumericType(number)));
        }
        else
        {
            values.push_back(std::make_shared<FixtureParameter>(type, bytes));
        }
        at = (at + length < valueBytes.size()) ? at + length : valueBytes.size();
    }
    if (setValues)
    {
        world.SetValues(values);
    }

    std::string text;
    try
    {
        world.m_fenro->Generate(text);
    }
    catch (const Talvo::Support::ErrorException&)
    {
        return 0;
    }
    catch (const std::exception& e)
    {
        Finding(std::string("an exception that is no ErrorException: ") + e.what(), sql, text);
    }
    catch (...)
    {
        Finding("an exception that is no ErrorException", sql, text);
    }

    LexedText lexed;
    const std::string lexError = Lex(text, lexed);
    if (!lexError.empty())
    {
        Finding(lexError, sql, text);
    }
    if (!setValues || values.empty())
    {
        return 0;
    }
    if (std::string::npos != lexed.m_bare.find('?'))
    {
        Finding("a marker is left in a text with values", sql, text);
    }
    for (std::size_t i = 0; i < values.size(); ++i)
    {
        FixtureParameter& value = *values[i];
        if (value.IsNull())
        {
            continue;
        }
        const talvo_int16 type = value.GetSqlType();
        talvo_uint32 length = 0;
        const char* bytes = reinterpret_cast<const char*>(value.GetInputData(length));
        const std::string written(bytes, length);
        const std::string which = "parameter " + std::to_string(i + 1);
        if (IsCharacterType(type) && !Contains(lexed.m_strings, written))
        {
            Finding(which + ": no string literal gives back its bytes", sql, text);
        }
        if (IsBinaryType(type) && !Contains(lexed.m_bytes, written))
        {
            Finding(which + ": no binary literal gives back its bytes", sql, text);
        }
        if (IsIntegerType(type))
        {
            const std::string number = Talvo::Fenro::FenroUtils::GetParameterValueAsString(value);
            if (!HasNumber(lexed.m_bare, number))
            {
                Finding(which + ": its number " + number + " is not in the text", sql, text);
            }
        }
    }
    return 0;
}
