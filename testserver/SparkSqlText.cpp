/*
 * Rewrites Spark SQL text into text that SQLite reads with the same values, in one pass from left
 * to right. SparkToSqliteText takes strings, back-quoted names, comments and numbers as whole
 * units, so that a quote or digit inside one is not mistaken for the start of another. Strings are
 * unescaped and quoted again, and numbers a double cannot hold become text literals. Whatever is
 * left is copied byte by byte.
 */
#include "testserver/SparkSqlText.h"

#include <cctype>
#include <cstdlib>

namespace Talvo
{
namespace TestServer
{
namespace
{
    // Writes one to three bytes, which covers codes up to 0xFFFF, the most that four hex digits
    // can give. For example 0xE9 becomes 0xC3 0xA9.
    void AppendUtf8(unsigned long in_code, std::string& io_text)
    {
        if (in_code < 0x80)
        {
            io_text += static_cast<char>(in_code);
        }
        else if (in_code < 0x800)
        {
            io_text += static_cast<char>(0xC0 | (in_code >> 6));
            io_text += static_cast<char>(0x80 | (in_code & 0x3F));
        }
        else
        {
            io_text += static_cast<char>(0xE0 | (in_code >> 12));
            io_text += static_cast<char>(0x80 | ((in_code >> 6) & 0x3F));
            io_text += static_cast<char>(0x80 | (in_code & 0x3F));
        }
    }

    bool IsHex(char in_c)
    {
        return ((in_c >= '0') && (in_c <= '9')) || ((in_c >= 'a') && (in_c <= 'f')) || ((in_c >= 'A') && (in_c <= 'F'));
    }

    // Past the number that starts at in_at: digits, a fraction, an exponent.
    size_t NumberEnd(const std::string& in_sql, size_t in_at)
    {
        auto digitsFrom = [&](size_t in_from) {
            while ((in_from < in_sql.size()) && std::isdigit(static_cast<unsigned char>(in_sql[in_from])))
            {
                ++in_from;
            }
            return in_from;
        };
        size_t end = digitsFrom(in_at);
        if ((end < in_sql.size()) && ('.' == in_sql[end]))
        {
            // The point belongs to the number even with no digit after it, so "1." ends behind the
            // point.
            end = digitsFrom(end + 1);
        }
        if ((end < in_sql.size()) && ('e' == in_sql[end] || 'E' == in_sql[end]))
        {
            size_t exponent = end + 1;
            exponent += ((exponent < in_sql.size()) && ('+' == in_sql[exponent] || '-' == in_sql[exponent])) ? 1 : 0;
            const size_t after = digitsFrom(exponent);
            // An exponent counts only with at least one digit: "2e+3" is taken whole, while "2e"
            // ends before the "e".
            end = (after > exponent) ? after : end;
        }
        return end;
    }

    // An exact number SQLite would read as a double and cut: a decimal of more than 15
    // significant digits, or an integer beyond 64 bits. The server keeps such a literal exact, so
    // it reaches SQLite as text (an exponent makes it a floating-point literal, left as it is).
    bool IsBeyondDouble(const std::string& in_number)
    {
        if (std::string::npos != in_number.find_first_of("eE"))
        {
            return false;
        }
        const size_t point = in_number.find('.');
        std::string digits = in_number;
        if (std::string::npos != point)
        {
            digits.erase(point, 1);
        }
        // Leading zeros are not significant: 0.00123 gives the digits 000123, of which 3 count. A
        // number of zeros only has none.
        const size_t first = digits.find_first_not_of('0');
        const size_t significant = (std::string::npos == first) ? 0 : digits.size() - first;
        if (std::string::npos != point)
        {
            return significant > 15;
        }
        // With 19 digits on both sides, comparing as text gives the numeric order, so
        // 9223372036854775808 is the first integer beyond the limit.
        return (significant > 19) || ((19 == significant) && (digits.substr(first) > "9223372036854775807"));
    }

    // A SQLite literal of in_value: quotes doubled; a value holding NUL bytes as a blob cast to
    // text, since SQL text cannot carry them.
    std::string SqliteLiteral(const std::string& in_value)
    {
        if (std::string::npos != in_value.find('\0'))
        {
            static const char DIGITS[] = "0123456789ABCDEF";
            std::string hex = "CAST(X'";
            for (const unsigned char c : in_value)
            {
                // The loop variable is unsigned, since a negative char would index outside DIGITS.
                hex += DIGITS[c >> 4];
                hex += DIGITS[c & 15];
            }
            return hex + "' AS TEXT)";
        }
        std::string literal = "'";
        for (const char c : in_value)
        {
            literal += c;
            if ('\'' == c)
            {
                literal += c;
            }
        }
        return literal + "'";
    }
}

// Takes the text between the quotes and returns the value it stands for. A backslash before a
// character without a rule of its own is dropped, so \' gives a plain quote.
std::string UnescapeSparkString(const std::string& in_body)
{
    std::string value;
    for (size_t i = 0; i < in_body.size(); ++i)
    {
        const char c = in_body[i];
        // A backslash at the very end has nothing to escape and is kept.
        if (('\\' != c) || (i + 1 == in_body.size()))
        {
            value += c;
            continue;
        }
        const char next = in_body[++i];
        switch (next)
        {
            case 'n': value += '\n'; break;
            case 't': value += '\t'; break;
            case 'r': value += '\r'; break;
            case 'b': value += '\b'; break;
            case '0': value += '\0'; break;
            case 'Z': value += '\x1A'; break;
            case '%':
            case '_':
                // The backslash stays here, so that a LIKE pattern still shows the wildcard as
                // escaped.
                value += '\\';
                value += next;
                break;
            case 'u':
                if ((i + 4 < in_body.size()) && IsHex(in_body[i + 1]) && IsHex(in_body[i + 2]) &&
                    IsHex(in_body[i + 3]) && IsHex(in_body[i + 4]))
                {
                    AppendUtf8(std::strtoul(in_body.substr(i + 1, 4).c_str(), nullptr, 16), value);
                    i += 4;
                    break;
                }
                value += next;
                break;
            default:
                value += next;
                break;
        }
    }
    return value;
}

std::string SparkToSqliteText(const std::string& in_sql)
{
    std::string out;
    out.reserve(in_sql.size());
    size_t i = 0;
    const size_t size = in_sql.size();
    while (i < size)
    {
        const char c = in_sql[i];
        // Spark reads double quotes as a string too, whereas SQLite would look for a column of
        // that name first, so both kinds come out in single quotes.
        if (('\'' == c) || ('"' == c))
        {
            // The body runs to the next unescaped quote of the same kind.
            size_t j = i + 1;
            while ((j < size) && (in_sql[j] != c))
            {
                // A step of 2 jumps over an escaped quote. It can carry j past the end of the
                // text, which is why end and i are clamped to size below.
                j += ('\\' == in_sql[j]) ? 2 : 1;
            }
            const size_t end = (j < size) ? j : size;
            out += SqliteLiteral(UnescapeSparkString(in_sql.substr(i + 1, end - i - 1)));
            i = (j < size) ? j + 1 : size;
        }
        else if ('`' == c)
        {
            // Same rules in both: a doubled back quote stands for one.
            size_t j = i + 1;
            while (j < size)
            {
                if ('`' == in_sql[j])
                {
                    if ((j + 1 < size) && ('`' == in_sql[j + 1]))
                    {
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                ++j;
            }
            out.append(in_sql, i, j - i);
            i = j;
        }
        else if (('-' == c) && (i + 1 < size) && ('-' == in_sql[i + 1]))
        {
            const size_t end = in_sql.find('\n', i);
            const size_t stop = (std::string::npos == end) ? size : end;
            // The newline is left for the next round, which copies it and so keeps the comment
            // closed in the output.
            out.append(in_sql, i, stop - i);
            i = stop;
        }
        else if (('/' == c) && (i + 1 < size) && ('*' == in_sql[i + 1]))
        {
            const size_t end = in_sql.find("*/", i + 2);
            const size_t stop = (std::string::npos == end) ? size : end + 2;
            out.append(in_sql, i, stop - i);
            i = stop;
        }
        else if ((std::isdigit(static_cast<unsigned char>(c)) ||
                  (('.' == c) && (i + 1 < size) && std::isdigit(static_cast<unsigned char>(in_sql[i + 1])))) &&
                 ((0 == i) || !(std::isalnum(static_cast<unsigned char>(in_sql[i - 1])) || '_' == in_sql[i - 1] ||
                                '.' == in_sql[i - 1])))
        {
            // The condition above keeps digits inside a word or after a point, as in "t1", from
            // being read as a number.
            const size_t end = NumberEnd(in_sql, i);
            const std::string number = in_sql.substr(i, end - i);
            if (IsBeyondDouble(number))
            {
                // A sign that cannot be a subtraction ("(-", ", -", "= -") belongs to the value.
                const size_t sign = out.find_last_not_of(" \t\r\n");
                // These are the last two non-blank characters already written. In "a -
                // 12345678901234567.5" the one before the minus is "a", so the minus remains an
                // operator; in "(-12345678901234567.5" it is a bracket, and the minus moves inside
                // the quotes.
                const size_t before = (std::string::npos == sign || 0 == sign) ? std::string::npos
                                                                               : out.find_last_not_of(" \t\r\n", sign - 1);
                const bool isNegative = (std::string::npos != sign) && ('-' == out[sign]) &&
                    ((std::string::npos == before) || (std::string::npos != std::string("(,=<>").find(out[before])));
                if (isNegative)
                {
                    // This also drops blanks written between the sign and the number.
                    out.erase(sign);
                }
                out += SqliteLiteral((isNegative ? "-" : "") + number);
            }
            else if (std::string::npos != number.find_first_of("eE"))
            {
                // SQLite's own reading rounds some floating literals to a neighbouring double.
                out += "hs2_cast_double('" + number + "')";
            }
            else
            {
                out += number;
            }
            i = end;
        }
        else
        {
            // Names, operators and blanks go through unchanged, as do the bytes of multi-byte
            // characters.
            out += c;
            ++i;
        }
    }
    return out;
}
}
}
