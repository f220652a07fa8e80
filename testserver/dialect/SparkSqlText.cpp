/*
 * Rewrites a Spark SQL statement as text that SQLite reads with the same meaning: string literals,
 * numbers and marked greatest or least calls change, the rest is copied. SparkToSqliteText walks
 * the tokens, checks each with IsClosed before writing it, and throws SqlError 42601 for one left
 * open. AppendNumber also looks back into the output written so far, so tokens must be written in
 * order. Where tokens hide the bounds of a number, the output is dropped and ScannedSqliteText
 * reads the whole text again. The result calls hs2_ functions and the collation HS2_DECIMAL, which
 * the SQLite connection must have registered.
 */
#include "testserver/dialect/SparkSqlText.h"

#include "testserver/dialect/SparkOperands.h"
#include "testserver/dialect/SparkStatement.h"
#include "testserver/dialect/SqlError.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace Talvo
{
namespace TestServer
{
namespace
{
    // Appends the code point in_code as one to four UTF-8 bytes: the first byte tells the length
    // and each later one carries six bits. 0xE9 becomes C3 A9, and 0x20AC becomes E2 82 AC. Four
    // bytes are enough for UnescapeSparkString, whose largest surrogate pair gives 0x10FFFF.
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
        else if (in_code < 0x10000)
        {
            io_text += static_cast<char>(0xE0 | (in_code >> 12));
            io_text += static_cast<char>(0x80 | ((in_code >> 6) & 0x3F));
            io_text += static_cast<char>(0x80 | (in_code & 0x3F));
        }
        else
        {
            io_text += static_cast<char>(0xF0 | (in_code >> 18));
            io_text += static_cast<char>(0x80 | ((in_code >> 12) & 0x3F));
            io_text += static_cast<char>(0x80 | ((in_code >> 6) & 0x3F));
            io_text += static_cast<char>(0x80 | (in_code & 0x3F));
        }
    }

    bool IsHex(char in_c)
    {
        return ((in_c >= '0') && (in_c <= '9')) || ((in_c >= 'a') && (in_c <= 'f')) || ((in_c >= 'A') && (in_c <= 'F'));
    }

    // A run that would pass the end of the text is no run, so callers may ask without checking the
    // length first.
    bool IsHexRun(const std::string& in_text, size_t in_at, size_t in_count)
    {
        for (size_t i = in_at; i < in_at + in_count; ++i)
        {
            if ((i >= in_text.size()) || !IsHex(in_text[i]))
            {
                return false;
            }
        }
        return true;
    }

    bool IsOctal(char in_c)
    {
        return (in_c >= '0') && (in_c <= '7');
    }

    bool IsWordChar(char in_c)
    {
        // The cast matters: std::isalnum is undefined for a negative char, which a UTF-8 byte
        // above 0x7F can be.
        return std::isalnum(static_cast<unsigned char>(in_c)) || ('_' == in_c);
    }

    // The error of a text that stops inside a literal, a quoted name or a comment, at the offset
    // where it opened; lines count from 1, positions within a line from 0.
    [[noreturn]] void ThrowUnclosed(const std::string& in_sql, size_t in_at, bool in_isComment)
    {
        if (in_isComment)
        {
            throw SqlError("42601", 0,
                           "[UNCLOSED_BRACKETED_COMMENT] Found an unclosed bracketed comment. Please, append */ at the end of the comment.");
        }
        size_t line = 1;
        size_t lineStart = 0;
        for (size_t i = 0; i < in_at; ++i)
        {
            if ('\n' == in_sql[i])
            {
                ++line;
                lineStart = i + 1;
            }
        }
        throw SqlError("42601", 0,
                       "[PARSE_SYNTAX_ERROR] Syntax error at or near '" + std::string(1, in_sql[in_at]) + "'.(line " +
                           std::to_string(line) + ", pos " + std::to_string(in_at - lineStart) + ")");
    }

    // Past the literal whose quote is at in_at (a raw literal's body holds no escapes); throws
    // when it is not closed.
    size_t LiteralEnd(const std::string& in_sql, size_t in_at, bool in_isRaw)
    {
        const char quote = in_sql[in_at];
        size_t j = in_at + 1;
        while ((j < in_sql.size()) && (in_sql[j] != quote))
        {
            // An escape is stepped over as two bytes, so that \' does not end the literal. When
            // the backslash is the last byte, j lands one past the size, which is why the check
            // below uses >= and not ==.
            j += (!in_isRaw && ('\\' == in_sql[j])) ? 2 : 1;
        }
        if (j >= in_sql.size())
        {
            ThrowUnclosed(in_sql, in_at, false);
        }
        return j + 1;
    }

    // True when a raw literal (r'...' or R"...") starts at in_at.
    bool IsRawLiteral(const std::string& in_sql, size_t in_at)
    {
        // The character before must not belong to a word: in bar'x' the r ends a name and the
        // literal is an ordinary one.
        return (('r' == in_sql[in_at]) || ('R' == in_sql[in_at])) && (in_at + 1 < in_sql.size()) &&
               (('\'' == in_sql[in_at + 1]) || ('"' == in_sql[in_at + 1])) && ((0 == in_at) || !IsWordChar(in_sql[in_at - 1]));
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
            end = digitsFrom(end + 1);
        }
        if ((end < in_sql.size()) && ('e' == in_sql[end] || 'E' == in_sql[end]))
        {
            size_t exponent = end + 1;
            exponent += ((exponent < in_sql.size()) && ('+' == in_sql[exponent] || '-' == in_sql[exponent])) ? 1 : 0;
            const size_t after = digitsFrom(exponent);
            // An e with no digits after it is not an exponent and stays outside the number: "1.5e"
            // ends after "1.5", and so does "1.5e+".
            end = (after > exponent) ? after : end;
        }
        return end;
    }

    // The length of a type suffix at in_at that ends a number (L, S, Y, D, F or BD), or 0.
    size_t NumberSuffix(const std::string& in_sql, size_t in_at)
    {
        const auto isUpper = [&](size_t in_i, char in_c) {
            return (in_i < in_sql.size()) && (std::toupper(static_cast<unsigned char>(in_sql[in_i])) == in_c);
        };
        // A suffix counts only when the word stops there, so the D of "1D" is one and the D of
        // "1Day" is not.
        const auto endsWord = [&](size_t in_i) {
            return (in_i >= in_sql.size()) || !(std::isalnum(static_cast<unsigned char>(in_sql[in_i])) || ('_' == in_sql[in_i]));
        };
        if (isUpper(in_at, 'B') && isUpper(in_at + 1, 'D') && endsWord(in_at + 2))
        {
            return 2;
        }
        for (const char c : {'L', 'S', 'Y', 'D', 'F'})
        {
            if (isUpper(in_at, c) && endsWord(in_at + 1))
            {
                return 1;
            }
        }
        return 0;
    }

}

    // Tells whether a token has its closing mark. The index 0 of a literal or a quoted name is its
    // opening mark, so both searches start at 1. Kinds without a closing mark always pass.
    bool IsClosed(const SparkTokens::Token& in_token)
    {
        const std::string& text = in_token.m_text;
        switch (in_token.m_kind)
        {
            case SparkTokens::Kind::STRING:
                if (('r' == text[0]) || ('R' == text[0]))
                {
                    // The length must be 3 or more, since in r' alone the last character is the
                    // opening quote itself.
                    return (text.size() >= 3) && (text.back() == text[1]);
                }
                for (size_t j = 1; j < text.size(); j += ('\\' == text[j]) ? 2 : 1)
                {
                    if (text[j] == text[0])
                    {
                        return true;
                    }
                }
                return false;
            case SparkTokens::Kind::NAME:
                for (size_t j = 1; j < text.size(); ++j)
                {
                    if ('`' == text[j])
                    {
                        // A doubled back quote is part of the name, so both characters are
                        // skipped: `a`` is still open, while `a``b` is closed.
                        if ((j + 1 < text.size()) && ('`' == text[j + 1]))
                        {
                            ++j;
                            continue;
                        }
                        return true;
                    }
                }
                return false;
            case SparkTokens::Kind::SPACE:
                return (0 != text.rfind("/*", 0)) || ((text.size() >= 4) && (0 == text.compare(text.size() - 2, 2, "*/")));
            default:
                return true;
        }
    }

    // True for a number without an exponent that SQLite would not keep exactly as an integer or a
    // double, so that AppendNumber writes it as decimal text. Leading zeros do not count but
    // trailing ones do: 0.1234567890123456 has 16 significant digits and is beyond, 0.00012 has 2
    // and is not.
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
        const size_t first = digits.find_first_not_of('0');
        const size_t significant = (std::string::npos == first) ? 0 : digits.size() - first;
        if (std::string::npos != point)
        {
            return significant > 15;
        }
        // Two texts of 19 digits compare as their values do, so no conversion that could overflow
        // is needed: 9223372036854775807 still fits SQLite's 64-bit integer, 9223372036854775808
        // does not.
        return (significant > 19) || ((19 == significant) && (digits.substr(first) > "9223372036854775807"));
    }

namespace
{

    // A SQLite literal of in_value: quotes doubled; a value holding NUL bytes as a blob cast to
    // text, since SQL text cannot carry them.
    std::string SqliteLiteral(const std::string& in_value)
    {
        if (std::string::npos != in_value.find('\0'))
        {
            static const char DIGITS[] = "0123456789ABCDEF";
            std::string hex = "CAST(X'";
            // The bytes are read as unsigned, as a negative char shifted right would index before
            // the start of DIGITS.
            for (const unsigned char c : in_value)
            {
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

std::string UnescapeSparkString(const std::string& in_body)
{
    std::string value;
    const size_t size = in_body.size();
    for (size_t i = 0; i < size; ++i)
    {
        const char c = in_body[i];
        // A backslash that ends the body has nothing to escape and stands for itself.
        if (('\\' != c) || (i + 1 == size))
        {
            value += c;
            continue;
        }
        const char next = in_body[i + 1];
        if (('u' == next) && IsHexRun(in_body, i + 2, 4))
        {
            unsigned long code = std::strtoul(in_body.substr(i + 2, 4).c_str(), nullptr, 16);
            // Leaves i on the last hex digit, as the loop's own step moves past it. The check for
            // a second escape below counts from there, with its backslash at i + 1 and its last
            // digit at i + 6.
            i += 5;
            // A pair of surrogates written as two escapes is one character.
            if ((0xD800 <= code) && (code < 0xDC00) && (i + 6 < size) && ('\\' == in_body[i + 1]) &&
                ('u' == in_body[i + 2]) && IsHexRun(in_body, i + 3, 4))
            {
                const unsigned long low = std::strtoul(in_body.substr(i + 3, 4).c_str(), nullptr, 16);
                if ((0xDC00 <= low) && (low < 0xE000))
                {
                    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                    i += 6;
                }
            }
            AppendUtf8(code, value);
            continue;
        }
        // Only a first digit up to 3 is taken, which keeps the code within 255: \101 is 1 * 64 + 0
        // * 8 + 1 = 65, an "A". \400 is not octal here and gives "400". The code is a character,
        // not a byte, so \351 becomes the two bytes C3 A9.
        if ((next >= '0') && (next <= '3') && (i + 3 < size) && IsOctal(in_body[i + 2]) && IsOctal(in_body[i + 3]))
        {
            AppendUtf8(static_cast<unsigned long>(((next - '0') << 6) | ((in_body[i + 2] - '0') << 3) | (in_body[i + 3] - '0')),
                       value);
            i += 3;
            continue;
        }
        ++i;
        switch (next)
        {
            // Reached when two more octal digits do not follow, since \012 has been read as octal
            // above.
            case '0': value += '\0'; break;
            case 'b': value += '\b'; break;
            case 'n': value += '\n'; break;
            case 'r': value += '\r'; break;
            case 't': value += '\t'; break;
            case 'Z': value += '\x1A'; break;
            // The backslash stays in front of % and _, so that a LIKE pattern can still tell an
            // escaped wildcard from a real one.
            case '%':
            case '_':
                value += '\\';
                value += next;
                break;
            default:
                value += next;
                break;
        }
    }
    return value;
}

namespace
{
    // Writes the number that starts at in_at (its type suffix read) in SQLite's terms, and
    // returns the index past it.
    size_t AppendNumber(const std::string& in_text, size_t in_at, std::string& io_out)
    {
        const size_t end = NumberEnd(in_text, in_at);
        const std::string number = in_text.substr(in_at, end - in_at);
        const size_t suffix = NumberSuffix(in_text, end);
        if (0 != suffix)
        {
            // 1L, 2S, 3Y, 4BD keep their digits; 1D and 1F are floating, as "1e0" is here.
            const char type = static_cast<char>(std::toupper(static_cast<unsigned char>(in_text[end])));
            // An integer literal is an integer to SQLite, so 1D becomes 1e0 to be floating. 1.5D
            // already has a point and only loses its suffix. The length of 1 tells the suffix D
            // from BD.
            const bool isFloating = (('D' == type) || ('F' == type)) && (1 == suffix);
            io_out += number + ((isFloating && (std::string::npos == number.find_first_of(".eE"))) ? "e0" : "");
            return end + suffix;
        }
        // From here on the number has no suffix. The sign before it is already in io_out, because
        // the tokens are written from left to right.
        if (IsBeyondDouble(number))
        {
            // A sign that cannot be a subtraction ("(-", ", -", "= -") belongs to the value.
            const size_t sign = io_out.find_last_not_of(" \t\r\n");
            const size_t before = (std::string::npos == sign || 0 == sign) ? std::string::npos
                                                                           : io_out.find_last_not_of(" \t\r\n", sign - 1);
            // After a word, the sign is a value's when the word starts an operand (SELECT -1...).
            std::size_t wordStart = (std::string::npos == before) ? 0 : before + 1;
            // Walks back over the letters before the sign to find the whole word. In "SELECT -"
            // the word is "select", so a value follows; in "a -" it is "a", so the minus
            // subtracts.
            while ((std::string::npos != before) && (0 < wordStart) &&
                   std::isalpha(static_cast<unsigned char>(io_out[wordStart - 1])))
            {
                --wordStart;
            }
            std::string word = (std::string::npos == before) ? std::string() : io_out.substr(wordStart, before + 1 - wordStart);
            for (char& c : word)
            {
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            }
            static const char* const OPERAND_WORDS[] = {"select", "where", "and", "or", "not", "when", "then",
                                                        "else", "by", "having", "on", "between", "all", "distinct"};
            const bool isAfterWord = std::any_of(std::begin(OPERAND_WORDS), std::end(OPERAND_WORDS),
                                                 [&](const char* in_word) { return word == in_word; });
            const bool isNegative = (std::string::npos != sign) && ('-' == io_out[sign]) &&
                ((std::string::npos == before) || (std::string::npos != std::string("(,=<>").find(io_out[before])) ||
                 isAfterWord);
            if (isNegative)
            {
                // The minus moves into the text, and blanks after it go too: "(-
                // 12345678901234567890" becomes "((CAST('-12345678901234567890' AS TEXT) COLLATE
                // HS2_DECIMAL)". Left outside, it would negate a text, which SQLite first turns
                // into a number, losing digits.
                io_out.erase(sign);
            }
            // A DECIMAL's text, with text affinity and the collation of DECIMAL columns, so it
            // orders and compares by value.
            io_out += "(CAST(" + SqliteLiteral((isNegative ? "-" : "") + number) + " AS TEXT) COLLATE HS2_DECIMAL)";
        }
        else if (std::string::npos != number.find_first_of("eE"))
        {
            // SQLite's own reading rounds some floating literals to a neighbouring double. A
            // zero it reads exactly, and only its negation of a literal keeps the sign of -0e0.
            const std::string mantissa = number.substr(0, number.find_first_of("eE"));
            // Only the digits before the exponent decide: 0.0e5 is zero and is written 0.0, while
            // 1e0 goes through hs2_cast_double.
            const bool isZero = std::string::npos == mantissa.find_first_of("123456789");
            io_out += isZero ? std::string("0.0") : "hs2_cast_double('" + number + "')";
        }
        else
        {
            io_out += number;
        }
        return end;
    }
}

namespace
{
    // The same reading, character by character, of a text whose numbers run into other text in
    // a way the tokens do not show ("1.r'x'", "1x2e+5").
    std::string ScannedSqliteText(const std::string& in_sql, bool in_isQuoteDoubled)
    {
    std::string out;
    out.reserve(in_sql.size());
    size_t i = 0;
    const size_t size = in_sql.size();
    while (i < size)
    {
        const char c = in_sql[i];
        if (('\'' == c) || ('"' == c) || IsRawLiteral(in_sql, i))
        {
            // Literals side by side are one, as Spark reads them: 'it' 's' is "its", and so is
            // 'it''s' before Spark 4, which reads a doubled quote as the quote.
            std::string value;
            size_t next = i;
            bool isFirst = true;
            bool wasRaw = false;
            do
            {
                const bool isRaw = IsRawLiteral(in_sql, next);
                const size_t open = next + (isRaw ? 1 : 0);
                // With next equal to i, no blank lies between the two literals, so in_sql[i - 1]
                // is the closing quote of the one before. In 'it''s' both quotes match and one is
                // added; in 'it' 's' next is past i and nothing is.
                if (in_isQuoteDoubled && !isFirst && !isRaw && !wasRaw && (next == i) && (in_sql[i - 1] == in_sql[open]))
                {
                    value += in_sql[open];
                }
                isFirst = false;
                wasRaw = isRaw;
                const size_t end = LiteralEnd(in_sql, open, isRaw);
                const std::string body = in_sql.substr(open + 1, end - open - 2);
                value += isRaw ? body : UnescapeSparkString(body);
                i = end;
                // Only blanks are passed over, so a comment between two literals keeps them apart.
                // i stays at the end of the last literal, and the blanks after it are copied by
                // the outer loop.
                next = in_sql.find_first_not_of(" \t\r\n", end);
            } while ((std::string::npos != next) &&
                     (('\'' == in_sql[next]) || ('"' == in_sql[next]) || IsRawLiteral(in_sql, next)));
            out += SqliteLiteral(value);
        }
        else if ('`' == c)
        {
            // Same rules in both: a doubled back quote stands for one.
            size_t j = i + 1;
            bool isClosed = false;
            while ((j < size) && !isClosed)
            {
                if ('`' == in_sql[j])
                {
                    if ((j + 1 < size) && ('`' == in_sql[j + 1]))
                    {
                        j += 2;
                        continue;
                    }
                    isClosed = true;
                }
                ++j;
            }
            if (!isClosed)
            {
                ThrowUnclosed(in_sql, i, false);
            }
            out.append(in_sql, i, j - i);
            i = j;
        }
        else if (('-' == c) && (i + 1 < size) && ('-' == in_sql[i + 1]))
        {
            const size_t end = in_sql.find('\n', i);
            const size_t stop = (std::string::npos == end) ? size : end;
            out.append(in_sql, i, stop - i);
            i = stop;
        }
        else if (('/' == c) && (i + 1 < size) && ('*' == in_sql[i + 1]))
        {
            const size_t end = in_sql.find("*/", i + 2);
            if (std::string::npos == end)
            {
                ThrowUnclosed(in_sql, i, true);
            }
            const size_t stop = end + 2;
            out.append(in_sql, i, stop - i);
            i = stop;
        }
        else if ((std::isdigit(static_cast<unsigned char>(c)) ||
                  (('.' == c) && (i + 1 < size) && std::isdigit(static_cast<unsigned char>(in_sql[i + 1])))) &&
                 ((0 == i) || !(std::isalnum(static_cast<unsigned char>(in_sql[i - 1])) || '_' == in_sql[i - 1] ||
                                '.' == in_sql[i - 1])))
        {
            // A digit after a letter, a digit, an underscore or a point belongs to a name, as in
            // t1 or a.5, and is copied as it stands. In "1x2e+5" this leaves the 2 alone, while
            // the 5 after the plus is a number again.
            i = AppendNumber(in_sql, i, out);
        }
        else
        {
            out += c;
            ++i;
        }
    }
    return out;
}
}

namespace
{
    // in_value of the literal at in_index as compared with a CHAR(n) column, when the typing marked
    // it so (SparkOperands::CHAR_LITERAL): padded with spaces to n characters, or its spaces past
    // n dropped, so that it compares with the column's padded values as Spark's padded literal does.
    // True for greatest or least at in_index that the typing marked as over DECIMAL values
    // (SparkOperands::DECIMAL_ORDER).
    bool IsDecimalOrdered(const std::vector<SparkTokens::Token>& in_tokens, size_t in_index)
    {
        if ((SparkTokens::Kind::WORD != in_tokens[in_index].m_kind) ||
            (!SparkTokens::IsWord(in_tokens[in_index], "greatest") && !SparkTokens::IsWord(in_tokens[in_index], "least")))
        {
            return false;
        }
        // Looks back through the space tokens directly before the word, and stops at the first
        // token of another kind, so a marker further off does not count.
        for (size_t i = in_index; (0 < i) && (SparkTokens::Kind::SPACE == in_tokens[i - 1].m_kind); --i)
        {
            if (SparkOperands::DECIMAL_ORDER == in_tokens[i - 1].m_text)
            {
                return true;
            }
        }
        return false;
    }

    // With a marker for 5 characters, 'ab' gets three spaces, 'abcde  ' is cut to 'abcde', and
    // 'abcdefg' stays whole, since more than spaces would be lost. A literal without a marker
    // comes back unchanged.
    std::string PaddedToChar(const std::vector<SparkTokens::Token>& in_tokens, size_t in_index, std::string in_value)
    {
        const std::string marker = SparkOperands::CHAR_LITERAL;
        size_t length = 0;
        for (size_t i = in_index; (0 < i) && (SparkTokens::Kind::SPACE == in_tokens[i - 1].m_kind); --i)
        {
            const std::string& text = in_tokens[i - 1].m_text;
            if (0 == text.rfind(marker, 0))
            {
                length = static_cast<size_t>(std::strtoul(text.c_str() + marker.size(), nullptr, 10));
            }
        }
        if (0 == length)
        {
            return in_value;
        }
        size_t characters = 0;
        size_t cut = 0;
        for (size_t i = 0; i < in_value.size(); ++i)
        {
            // Counts characters and not bytes: a UTF-8 continuation byte (10xxxxxx) starts none.
            // cut keeps the byte offset where character length + 1 starts, so the erase below
            // never splits a character.
            const bool isStart = 0x80 != (static_cast<unsigned char>(in_value[i]) & 0xC0);
            characters += isStart ? 1 : 0;
            cut = (isStart && (characters == length + 1)) ? i : cut;
        }
        if (characters < length)
        {
            in_value.append(length - characters, ' ');
        }
        else if ((characters > length) && (std::string::npos == in_value.find_first_not_of(' ', cut)))
        {
            in_value.erase(cut);
        }
        return in_value;
    }
}

std::string SparkToSqliteText(const SparkStatement& in_statement, bool in_isQuoteDoubled)
{
    using SparkTokens::Kind;
    using SparkTokens::Token;
    const std::vector<Token>& tokens = in_statement.Tokens();
    // The point counts as part of a word here, so that the 5 of a.5 is copied and not rewritten as
    // a number.
    const auto isWordChar = [](char in_c) { return IsWordChar(in_c) || ('.' == in_c); };
    // The error of a token left open, at the offset where it opened (in_extra past its start).
    const auto throwUnclosed = [&](size_t in_index, size_t in_extra, bool in_isComment) {
        std::string head;
        // Joins the tokens up to the open one again, so that ThrowUnclosed can count lines and
        // positions from the start of the statement.
        for (size_t k = 0; k < in_index; ++k)
        {
            head += tokens[k].m_text;
        }
        head += tokens[in_index].m_text;
        ThrowUnclosed(head, head.size() - tokens[in_index].m_text.size() + in_extra, in_isComment);
    };
    std::string out;
    size_t k = 0;
    while (k < tokens.size())
    {
        const Token& token = tokens[k];
        const std::string& text = token.m_text;
        const char before = (0 == k) ? ' ' : tokens[k - 1].m_text.back();
        if (Kind::STRING == token.m_kind)
        {
            // Literals side by side are one, as Spark reads them: 'it' 's' is "its", and so is
            // 'it''s' before Spark 4, which reads a doubled quote as the quote.
            std::string value;
            size_t at = k;
            bool wasRaw = false;
            while (true)
            {
                const std::string& literal = tokens[at].m_text;
                const bool isRaw = ('r' == literal[0]) || ('R' == literal[0]);
                const char quote = literal[isRaw ? 1 : 0];
                // Two string tokens with no space token between them touch, so the quotes that
                // meet are a doubled quote. 'it''s' gives "it's" when in_isQuoteDoubled is set and
                // "its" when it is not. Raw literals never take part, as a doubled quote means
                // nothing in them.
                if (in_isQuoteDoubled && (at != k) && !isRaw && !wasRaw && (Kind::STRING == tokens[at - 1].m_kind) &&
                    (tokens[at - 1].m_text.back() == quote))
                {
                    value += quote;
                }
                // Checked before the body is cut out, because the cut drops the last character as
                // the closing quote.
                if (!IsClosed(tokens[at]))
                {
                    throwUnclosed(at, isRaw ? 1 : 0, false);
                }
                wasRaw = isRaw;
                const std::string body = literal.substr(isRaw ? 2 : 1, literal.size() - (isRaw ? 3 : 2));
                value += isRaw ? body : UnescapeSparkString(body);
                size_t next = at + 1;
                if ((next < tokens.size()) && (Kind::SPACE == tokens[next].m_kind) &&
                    (std::string::npos == tokens[next].m_text.find_first_not_of(" \t\r\n")))
                {
                    ++next;
                }
                if ((next >= tokens.size()) || (Kind::STRING != tokens[next].m_kind))
                {
                    break;
                }
                at = next;
            }
            // The joined value is padded once, by the marker before its first literal, and
            // SqliteLiteral quotes it last so that added spaces and quotes are all inside.
            out += SqliteLiteral(PaddedToChar(tokens, k, value));
            k = at + 1;
            continue;
        }
        if (!IsClosed(token))
        {
            throwUnclosed(k, 0, Kind::SPACE == token.m_kind);
        }
        const bool isNumber = (Kind::OTHER == token.m_kind) && std::isdigit(static_cast<unsigned char>(text[0]));
        // The tokens split .5 into a point and a 5. They are joined again here, so that
        // AppendNumber sees the whole number, and k then moves on by two.
        const bool isPointNumber = ("." == text) && (k + 1 < tokens.size()) && (Kind::OTHER == tokens[k + 1].m_kind) &&
                                   std::isdigit(static_cast<unsigned char>(tokens[k + 1].m_text[0]));
        if ((isNumber || isPointNumber) && !isWordChar(before))
        {
            const std::string number = isPointNumber ? "." + tokens[k + 1].m_text : text;
            const size_t end = AppendNumber(number, 0, out);
            const std::string rest = number.substr(end);
            // A sign left in the rest means that the token ran over more than one number: in
            // "1x2e+5" AppendNumber takes the 1 and leaves "x2e+5", where the 5 must be read by
            // itself. What is in out is given up and the statement is read from its start.
            if (std::string::npos != rest.find_first_of("+-"))
            {
                return ScannedSqliteText(in_statement.Text(), in_isQuoteDoubled);
            }
            out += rest;
            k += isPointNumber ? 2 : 1;
        }
        else
        {
            if (isNumber && (std::string::npos != text.find_first_of("+-")))
            {
                return ScannedSqliteText(in_statement.Text(), in_isQuoteDoubled);
            }
            // A marked greatest becomes hs2_greatest_decimal, and least becomes hs2_least_decimal.
            // The name is put in lower case only then; an unmarked word keeps its own.
            out += IsDecimalOrdered(tokens, k) ? "hs2_" + SparkTokens::LowerCase(text) + "_decimal" : text;
            ++k;
        }
        // A number ending in ".r" before a literal: the text reads a raw literal there.
        const std::string& last = tokens[k - 1].m_text;
        // In "1.r'x'" the r was taken into the number token, so the literal would be unescaped as
        // an ordinary one. The scan ends the number at the point and finds r'x' whole.
        if ((Kind::OTHER == tokens[k - 1].m_kind) && std::isdigit(static_cast<unsigned char>(last[0])) && (k < tokens.size()) &&
            (Kind::STRING == tokens[k].m_kind) && (last.size() >= 2) && ('.' == last[last.size() - 2]) &&
            (('r' == last.back()) || ('R' == last.back())))
        {
            return ScannedSqliteText(in_statement.Text(), in_isQuoteDoubled);
        }
    }
    return out;
}

std::string SparkToSqliteText(const std::string& in_sql, bool in_isQuoteDoubled)
{
    return SparkToSqliteText(SparkStatement(in_sql), in_isQuoteDoubled);
}
}
}
