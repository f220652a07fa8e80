/*
 * Cuts statement text into tokens and gives the rewrites the means to walk them by index. Lex puts
 * every character into exactly one token, so the joined tokens are the source again, and comments
 * are kept as SPACE tokens that NextSolid and PreviousSolid step over. The bracket and word tests
 * look at a token's kind first, so a bracket in a literal or a keyword in back quotes does not
 * count. RefuseDeepNesting belongs before any code that follows the nesting by recursion.
 */
#include "testserver/dialect/SparkTokens.h"

#include "testserver/dialect/SqlError.h"

#include <cctype>

namespace Talvo
{
namespace TestServer
{
namespace SparkTokens
{
namespace
{
    // The cast matters, since isalnum is undefined for a negative char. In the C locale a byte of
    // a UTF-8 letter is no word character, so outside literals, names and comments each such byte
    // becomes an OTHER token.
    bool IsWordChar(char in_c)
    {
        return std::isalnum(static_cast<unsigned char>(in_c)) || ('_' == in_c);
    }

    // Inside a number: its point, or the sign of its exponent ("1.5e-3").
    bool IsNumberPart(const std::string& in_sql, std::size_t in_at)
    {
        // Looks one character back, so in_at must be at least 1; Lex asks only from a number's
        // second character on. A sign needs a digit behind it: "1e-3" is one token, but "1e-x" is
        // "1e", "-" and "x".
        const char c = in_sql[in_at];
        return ('.' == c) || ((('+' == c) || ('-' == c)) && (('e' == in_sql[in_at - 1]) || ('E' == in_sql[in_at - 1])) &&
                              (in_at + 1 < in_sql.size()) && std::isdigit(static_cast<unsigned char>(in_sql[in_at + 1])));
    }

    // The partner of a bracket, and the way to walk to it.
    char Partner(char in_c)
    {
        switch (in_c)
        {
            case '(': return ')';
            case ')': return '(';
            case '[': return ']';
            case ']': return '[';
            default: return '\0';
        }
    }
}

    std::vector<Token> Lex(const std::string& in_sql)
    {
        std::vector<Token> tokens;
        const std::size_t size = in_sql.size();
        std::size_t i = 0;
        while (i < size)
        {
            const char c = in_sql[i];
            // A character no branch below claims stays a token of its own, so "<=" arrives as "<"
            // and "=". Starting one past i also means the loop always moves on.
            std::size_t j = i + 1;
            Kind kind = Kind::OTHER;
            if (std::isspace(static_cast<unsigned char>(c)))
            {
                while ((j < size) && std::isspace(static_cast<unsigned char>(in_sql[j])))
                {
                    ++j;
                }
                kind = Kind::SPACE;
            }
            else if (('-' == c) && (j < size) && ('-' == in_sql[j]))
            {
                // The newline is left out of the comment and starts the next blank token.
                const std::size_t end = in_sql.find('\n', j);
                j = (std::string::npos == end) ? size : end;
                kind = Kind::SPACE;
            }
            else if (('/' == c) && (j < size) && ('*' == in_sql[j]))
            {
                const std::size_t end = in_sql.find("*/", j + 1);
                j = (std::string::npos == end) ? size : end + 2;
                kind = Kind::SPACE;
            }
            else if ((('r' == c) || ('R' == c)) && (j < size) && (('\'' == in_sql[j]) || ('"' == in_sql[j])))
            {
                // A raw literal: its body holds no escape.
                const std::size_t end = in_sql.find(in_sql[j], j + 1);
                j = (std::string::npos == end) ? size : end + 1;
                kind = Kind::STRING;
            }
            else if (('\'' == c) || ('"' == c))
            {
                while ((j < size) && (in_sql[j] != c))
                {
                    // A backslash takes the next character with it, so 'a\'b' is one token. A
                    // doubled quote is not special here: 'it''s' gives two STRING tokens side by
                    // side.
                    j += ('\\' == in_sql[j]) ? 2 : 1;
                }
                // A backslash at the very end can carry j past the text; an open literal then ends
                // at size.
                j = (j < size) ? j + 1 : size;
                kind = Kind::STRING;
            }
            else if ('`' == c)
            {
                while (j < size)
                {
                    if ('`' != in_sql[j])
                    {
                        // Only a single back quote ends the name: `a``b` is one token, and an open
                        // name runs to the end of the text.
                        ++j;
                    }
                    else if ((j + 1 < size) && ('`' == in_sql[j + 1]))
                    {
                        j += 2;
                    }
                    else
                    {
                        ++j;
                        break;
                    }
                }
                kind = Kind::NAME;
            }
            else if (IsWordChar(c))
            {
                // Only a leading digit lets a point in: "1.5" is one token, while "t.id" is three
                // and ".5" is two.
                const bool isNumber = std::isdigit(static_cast<unsigned char>(c));
                while ((j < size) && (IsWordChar(in_sql[j]) || (isNumber && IsNumberPart(in_sql, j))))
                {
                    ++j;
                }
                kind = std::isdigit(static_cast<unsigned char>(c)) ? Kind::OTHER : Kind::WORD;
            }
            tokens.push_back(Token{kind, in_sql.substr(i, j - i)});
            i = j;
        }
        return tokens;
    }

    bool MayStartWithWord(const std::string& in_sql, const char* in_lowerWord)
    {
        const std::size_t start = in_sql.find_first_not_of(" \t\r\n");
        // Empty or blank text also gives true, which only sends the caller on to look at the
        // tokens.
        if ((std::string::npos == start) || !std::isalpha(static_cast<unsigned char>(in_sql[start])))
        {
            return true;
        }
        std::size_t end = start;
        while ((end < in_sql.size()) && (std::isalnum(static_cast<unsigned char>(in_sql[end])) || ('_' == in_sql[end])))
        {
            ++end;
        }
        return LowerCase(in_sql.substr(start, end - start)) == in_lowerWord;
    }

    std::string LowerCase(std::string in_text)
    {
        for (char& c : in_text)
        {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        return in_text;
    }

    // Compares in place without building a string. Only the token's side is lowered, so
    // in_lowerWord must be in lower case already.
    bool IsWord(const Token& in_token, const char* in_lowerWord)
    {
        if (Kind::WORD != in_token.m_kind)
        {
            return false;
        }
        std::size_t i = 0;
        for (; (i < in_token.m_text.size()) && ('\0' != in_lowerWord[i]); ++i)
        {
            if (std::tolower(static_cast<unsigned char>(in_token.m_text[i])) != in_lowerWord[i])
            {
                return false;
            }
        }
        // Both texts must end together, or "in" would match "inner".
        return (i == in_token.m_text.size()) && ('\0' == in_lowerWord[i]);
    }

    bool IsPunct(const std::vector<Token>& in_tokens, std::size_t in_index, char in_c)
    {
        // An index past the end is simply false, so callers may look ahead without a check of
        // their own.
        return (in_index < in_tokens.size()) && (Kind::OTHER == in_tokens[in_index].m_kind) &&
               (1 == in_tokens[in_index].m_text.size()) && (in_tokens[in_index].m_text[0] == in_c);
    }

    std::size_t NextSolid(const std::vector<Token>& in_tokens, std::size_t in_index, std::size_t in_end)
    {
        // in_end must not exceed the token count, as the index is not checked here. An in_index
        // already at or past in_end comes back unchanged.
        while ((in_index < in_end) && (Kind::SPACE == in_tokens[in_index].m_kind))
        {
            ++in_index;
        }
        return in_index;
    }

    std::size_t PreviousSolid(const std::vector<Token>& in_tokens, std::size_t in_index)
    {
        // i runs one above the index so that the unsigned count can stop at 0. An in_index of npos
        // wraps to 0 and gives npos, and indices past the last token are skipped.
        for (std::size_t i = in_index + 1; i > 0; --i)
        {
            if ((i - 1 < in_tokens.size()) && (Kind::SPACE != in_tokens[i - 1].m_kind))
            {
                return i - 1;
            }
        }
        return std::string::npos;
    }

    std::size_t MatchingClose(const std::vector<Token>& in_tokens, std::size_t in_open, std::size_t in_end)
    {
        // Only brackets of the kind at in_open are counted. In "f(a[1], (b))" the walk from token
        // 1 reaches depth 2 at the inner "(", falls to 1 at its ")" and to 0 at token 11, the
        // last. in_open must be the bracket itself, as it brings the depth to 1.
        const char open = IsPunct(in_tokens, in_open, '[') ? '[' : '(';
        std::size_t depth = 0;
        for (std::size_t i = in_open; i < in_end; ++i)
        {
            depth += IsPunct(in_tokens, i, open) ? 1 : 0;
            if (IsPunct(in_tokens, i, Partner(open)) && (0 == --depth))
            {
                return i;
            }
        }
        return std::string::npos;
    }

    std::size_t MatchingOpen(const std::vector<Token>& in_tokens, std::size_t in_close)
    {
        // The mirror of MatchingClose: closing brackets raise the depth and opening ones lower it,
        // walking towards the start, with in_close itself counted first.
        const char close = IsPunct(in_tokens, in_close, ']') ? ']' : ')';
        std::size_t depth = 0;
        for (std::size_t i = in_close + 1; i > 0; --i)
        {
            depth += IsPunct(in_tokens, i - 1, close) ? 1 : 0;
            if (IsPunct(in_tokens, i - 1, Partner(close)) && (0 == --depth))
            {
                return i - 1;
            }
        }
        return std::string::npos;
    }

    std::string NameText(const Token& in_token)
    {
        if (Kind::NAME != in_token.m_kind)
        {
            return in_token.m_text;
        }
        std::string text;
        // An open name has no closing quote to leave out, and a lone back quote is the opening
        // one, which gives an empty name.
        const std::size_t end = in_token.m_text.size() - (('`' == in_token.m_text.back()) && (1 < in_token.m_text.size()) ? 1 : 0);
        for (std::size_t i = 1; i < end; ++i)
        {
            text += in_token.m_text[i];
            // Skips the second of a doubled pair: from `a``b` the loop takes a, one back quote and
            // b.
            i += (('`' == in_token.m_text[i]) && (i + 1 < end)) ? 1 : 0;
        }
        return text;
    }

    std::string BackQuoted(const std::string& in_name)
    {
        std::string quoted = "`";
        for (const char c : in_name)
        {
            quoted += ('`' == c) ? "``" : std::string(1, c);
        }
        return quoted + "`";
    }

    bool IsClauseWord(const Token& in_token)
    {
        // In lower case, as IsWord needs. A back-quoted `select` is a NAME token and so never
        // matches.
        static const char* const WORDS[] = {
            "all", "and", "as", "between", "by", "case", "cluster", "distinct", "distribute", "else", "end",
            "escape", "except", "from", "full", "group", "having", "ilike", "in", "inner", "intersect", "is",
            "join", "lateral", "like", "limit", "minus", "not", "offset", "on", "or", "order", "outer",
            "qualify", "regexp", "rlike", "select", "sort", "then", "union", "using", "values", "when",
            "where", "window", "with"};
        for (const char* word : WORDS)
        {
            if (IsWord(in_token, word))
            {
                return true;
            }
        }
        return false;
    }

    void RefuseDeepNesting(const std::vector<Token>& in_tokens)
    {
        std::size_t depth = 0;
        std::size_t prefixes = 0;
        for (const Token& token : in_tokens)
        {
            // Blanks and comments do not break a run of prefix operators: "- - 1" counts two.
            if (Kind::SPACE == token.m_kind)
            {
                continue;
            }
            const char c = ((Kind::OTHER == token.m_kind) && (1 == token.m_text.size())) ? token.m_text[0] : '\0';
            if (('(' == c) || ('[' == c))
            {
                // A closing bracket without an opening one is ignored below, so the unsigned depth
                // cannot wrap.
                ++depth;
            }
            else if (((')' == c) || (']' == c)) && (0 < depth))
            {
                --depth;
            }
            const bool isPrefix = ('-' == c) || ('+' == c) || ('~' == c) || ('!' == c) || IsWord(token, "not");
            // Any other token ends the run. A binary minus is counted as well, so "a - -1" reaches
            // 2 before the 1 resets it.
            prefixes = isPrefix ? prefixes + 1 : 0;
            // Exactly MAX_NESTING levels still pass; the 201st bracket or prefix in a row is
            // refused.
            if ((MAX_NESTING < depth) || (MAX_NESTING < prefixes))
            {
                throw SqlError("54001", 0,
                               "[FAILED_TO_PARSE_TOO_COMPLEX] The statement, including potential SQL functions and "
                               "referenced views, was too complex to parse. To mitigate this error divide the "
                               "statement into multiple, less complex chunks.");
            }
        }
    }
}
}
}
