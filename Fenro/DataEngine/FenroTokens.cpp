#include "Fenro/DataEngine/FenroTokens.h"

#include "Fenro/Utils/FenroText.h"
#include "Fenro/Utils/FenroUtils.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/StringUtilities.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <strings.h>

using namespace Talvo::Support;

namespace Talvo
{
namespace Fenro
{
namespace
{
    constexpr char IDENTIFIER_QUOTE = '`';

    char ClosingQuoteOf(char in_open)
    {
        return ('[' == in_open) ? ']' : in_open;
    }

    // The name of a quoted token in back quotes: a doubled closing quote inside becomes one, and
    // a back quote inside a name of another quote is doubled, so the name stays whole.
    void AppendBackQuoted(const FenroToken& in_token, std::string& io_output)
    {
        const char open = in_token.m_text[0];
        const char close = ClosingQuoteOf(open);
        size_t end = in_token.m_length;
        if ((2 <= end) && (close == in_token.m_text[end - 1]))
        {
            --end;
        }
        io_output += IDENTIFIER_QUOTE;
        if (IDENTIFIER_QUOTE == open)
        {
            io_output.append(in_token.m_text + 1, end - 1);
            io_output += IDENTIFIER_QUOTE;
            return;
        }
        for (size_t i = 1; i < end; ++i)
        {
            const char c = in_token.m_text[i];
            if ((close == c) && (i + 1 < end) && (close == in_token.m_text[i + 1]))
            {
                ++i;
            }
            else if (IDENTIFIER_QUOTE == c)
            {
                io_output += IDENTIFIER_QUOTE;
            }
            io_output += c;
        }
        io_output += IDENTIFIER_QUOTE;
    }

    bool IsJoinKeyword(const FenroToken& in_token)
    {
        for (const char* keyword : {"LEFT", "RIGHT", "FULL", "CROSS", "INNER", "JOIN"})
        {
            if (in_token.Is(keyword))
            {
                return true;
            }
        }
        return false;
    }

    // A group only wraps another group, or a join between FROM or JOIN and the end of the
    // FROM clause or the next join.
    bool IsGroupParenthesesDropped(const FenroToken& in_open, const FenroToken& in_close)
    {
        const FenroToken* before = in_open.m_previous;
        const FenroToken* after = in_close.m_next;
        if ((nullptr != before) && (TT_OPEN_PAREN == before->m_type) && (nullptr != after) &&
            (TT_CLOSE_PAREN == after->m_type))
        {
            return true;
        }
        return (nullptr != before) && (IsBeginningOfFromClause(in_open) || before->Is("JOIN")) &&
            (IsEndOfFromClause(in_close) || IsJoinKeyword(*after));
    }

    bool IsAsciiNameByte(char in_c)
    {
        return (('a' <= in_c) && (in_c <= 'z')) || (('A' <= in_c) && (in_c <= 'Z')) ||
            (('0' <= in_c) && (in_c <= '9')) || ('_' == in_c);
    }

    // The closing quote of the quoted run at in_from (a doubled one goes on), or npos.
    size_t ClosingQuoteAt(const std::string& in_text, size_t in_from)
    {
        const char close = ClosingQuoteOf(in_text[in_from]);
        for (size_t at = in_from + 1; at < in_text.size(); ++at)
        {
            if (close == in_text[at])
            {
                if ((at + 1 >= in_text.size()) || (close != in_text[at + 1]))
                {
                    return at;
                }
                ++at;
            }
        }
        return std::string::npos;
    }

    // The server reads a hint's content as statement text: only names, numbers, blanks,
    // parentheses, commas and dots read the same as in a comment.
    bool IsPlainHint(const std::string& in_text, size_t in_from, size_t in_to)
    {
        for (size_t at = in_from; at < in_to; ++at)
        {
            const char c = in_text[at];
            if (!IsAsciiNameByte(c) && !IsSpace(c) && ('(' != c) && (')' != c) && (',' != c) && ('.' != c))
            {
                return false;
            }
        }
        return true;
    }

    // A variable reference ${name} at in_from, which the server replaces before it parses the
    // text: its length, or 0 when there is none.
    size_t VariableReferenceLength(const std::string& in_text, size_t in_from)
    {
        if (0 != in_text.compare(in_from, 2, "${"))
        {
            return 0;
        }
        for (size_t at = in_from + 2; at < in_text.size(); ++at)
        {
            const char c = in_text[at];
            if ('}' == c)
            {
                return (at > in_from + 2) ? at + 1 - in_from : 0;
            }
            if (!IsAsciiNameByte(c) && ('.' != c) && (':' != c))
            {
                return 0;
            }
        }
        return 0;
    }

    // The literal from in_from to its closing apostrophe at in_close, its doubled apostrophes
    // read as one, as the server reads the same value (FenroUtils::WriteStringLiteral); false
    // where it has no such literal.
    bool AppendServerLiteral(const std::string& in_text, size_t in_from, size_t in_close, bool in_isEscapedStringLiterals,
                             std::string& io_output)
    {
        if (!in_isEscapedStringLiterals)
        {
            // Written in place: the literal may be most of a long text.
            io_output += '\'';
            for (size_t at = in_from + 1; at < in_close; ++at)
            {
                const char c = in_text[at];
                if (('$' == c) && ('{' == in_text[at + 1]))
                {
                    io_output += "\\u0024";
                    continue;
                }
                if (('\'' == c) || ('\\' == c))
                {
                    io_output += '\\';
                }
                io_output += c;
                at += ('\'' == c) ? 1 : 0;
            }
            io_output += '\'';
            return true;
        }
        std::string value;
        value.reserve(in_close - in_from);
        for (size_t at = in_from + 1; at < in_close; ++at)
        {
            value += in_text[at];
            at += ('\'' == in_text[at]) ? 1 : 0;
        }
        std::string literal;
        try
        {
            FenroUtils::WriteStringLiteral(value, true, literal);
        }
        catch (const ErrorException&)
        {
            return false;
        }
        io_output += literal;
        return true;
    }

    // The word that ends in_text, blanks after it aside (empty when a word does not end it).
    std::string LastWord(const std::string& in_text)
    {
        size_t end = in_text.size();
        while ((0 < end) && IsSpace(in_text[end - 1]))
        {
            --end;
        }
        size_t start = end;
        while ((0 < start) && IsAsciiNameByte(in_text[start - 1]))
        {
            --start;
        }
        return in_text.substr(start, end - start);
    }

    bool IsWordOf(const std::string& in_word, std::initializer_list<const char*> in_words)
    {
        for (const char* word : in_words)
        {
            if (0 == strcasecmp(in_word.c_str(), word))
            {
                return true;
            }
        }
        return false;
    }

    void RemoveTrailingBlanks(std::string& io_text)
    {
        while (!io_text.empty() && (' ' == io_text.back()))
        {
            io_text.pop_back();
        }
    }
}

bool FenroToken::Is(const char* in_keyword) const
{
    const size_t length = std::strlen(in_keyword);
    return (length == m_length) && DoesStringBeginWithCI(m_text, m_length, in_keyword, length);
}

void AddToken(const char* in_text, size_t in_length, FenroTokenTypes in_type, FenroTokenList& io_tokens)
{
    FenroToken* previous = io_tokens.empty() ? nullptr : *(io_tokens.end() - 1);
    FenroToken* token = new FenroToken{in_text, in_length, in_type, previous, nullptr};
    io_tokens.push_back(token);
    if (nullptr != previous)
    {
        previous->m_next = token;
    }
}

void Tokenize(const char* in_first, const char* in_last, FenroTokenList& io_tokens)
{
    if (in_last < in_first)
    {
        return;
    }
    for (const FenroStatementToken& token : TokenizeStatement(in_first, static_cast<size_t>(in_last - in_first) + 1))
    {
        AddToken(in_first + token.m_start, token.m_length, token.m_type, io_tokens);
    }
}

bool AddTokenToQuery(FenroTokenList::iterator& io_token, const char* in_endOfText, std::string& io_output,
                     FenroTokenList::iterator in_end)
{
    const FenroToken& token = **io_token;
    if (TT_QUOTED_IDENTIFIER == token.m_type)
    {
        AppendBackQuoted(token, io_output);
    }
    else
    {
        io_output.append(token.m_text, token.m_length);
    }
    const char* after = token.m_text + token.m_length;
    if ((after < in_endOfText) && IsSpace(*after))
    {
        io_output += ' ';
    }
    ++io_token;
    return io_token != in_end;
}

void GenerateToClosingParen(FenroTokenList::iterator& io_token, FenroTokenList::iterator in_end,
                            const char* in_endOfText, std::string& io_output, std::vector<FenroToken*>& io_stack)
{
    // The texts of the open groups, innermost last; each closed group goes into the one around it.
    const size_t base = io_stack.size();
    std::vector<std::string> groups;
    io_stack.push_back(*io_token);
    groups.emplace_back();
    ++io_token;
    while (io_stack.size() > base)
    {
        std::string text;
        if (io_token == in_end)
        {
            // Unclosed: the group goes out without its parenthesis.
            text = std::move(groups.back());
        }
        else if (TT_OPEN_PAREN == (*io_token)->m_type)
        {
            io_stack.push_back(*io_token);
            groups.emplace_back();
            ++io_token;
            continue;
        }
        else if (TT_CLOSE_PAREN == (*io_token)->m_type)
        {
            std::string& group = groups.back();
            const FenroToken& close = **io_token;
            if (IsGroupParenthesesDropped(*io_stack.back(), close))
            {
                // A blank keeps the group apart from the token after it.
                RemoveTrailingBlanks(group);
                text = (nullptr == close.m_next) ? group : group + " ";
            }
            else
            {
                text = "(" + group + ")";
                if ((close.m_text + 1 < in_endOfText) && IsSpace(close.m_text[1]))
                {
                    text += ' ';
                }
            }
            ++io_token;
        }
        else
        {
            AddTokenToQuery(io_token, in_endOfText, groups.back(), in_end);
            continue;
        }
        io_stack.pop_back();
        groups.pop_back();
        (groups.empty() ? io_output : groups.back()) += text;
    }
}

size_t SkipBlanksAndComments(const std::string& in_text, size_t in_from)
{
    for (;;)
    {
        in_from = SkipLeadingBlanks(in_text, in_from);
        if ((in_from + 1 >= in_text.size()) ||
            !((('-' == in_text[in_from]) && ('-' == in_text[in_from + 1])) ||
              (('/' == in_text[in_from]) && ('*' == in_text[in_from + 1]))))
        {
            return in_from;
        }
        const bool isLine = ('-' == in_text[in_from]);
        const size_t end = isLine ? in_text.find('\n', in_from + 2) : in_text.find("*/", in_from + 2);
        if (std::string::npos == end)
        {
            return in_text.size();
        }
        in_from = end + (isLine ? 1 : 2);
    }
}

size_t QuotedEnd(const std::string& in_text, size_t in_from, bool in_isBackslashEscape)
{
    const char close = ClosingQuoteOf(in_text[in_from]);
    for (size_t at = in_from + 1; at < in_text.size(); ++at)
    {
        if (in_isBackslashEscape && ('\\' == in_text[at]))
        {
            ++at;
        }
        else if (close == in_text[at])
        {
            if ((at + 1 >= in_text.size()) || (close != in_text[at + 1]))
            {
                return at + 1;
            }
            ++at;
        }
    }
    return in_text.size();
}

bool RequoteForServer(const std::string& in_text, std::string& out_text, bool in_isEscapedStringLiterals,
                      std::string* out_nameWithReference)
{
    out_text.clear();
    out_text.reserve(in_text.size() + in_text.size() / 8);
    const size_t size = in_text.size();
    // The server reads a literal as written only where it stands for a value of an expression: a
    // comment, a location and the values of a property list are unescaped whatever the session
    // says. The depth of the parentheses of such a list, 0 outside one.
    size_t propertyDepth = 0;
    size_t at = 0;
    // The end of the last token read, blanks and comments aside.
    size_t lastEnd = 0;
    while (at < size)
    {
        const char c = in_text[at];
        const char next = (at + 1 < size) ? in_text[at + 1] : '\0';
        const bool isComment = (('-' == c) && ('-' == next)) || (('/' == c) && ('*' == next));
        if (('[' == c) && IsSubscriptAfter(in_text.data(), lastEnd))
        {
            // A subscript's brackets go as they stand; what they hold is read as any text.
            out_text += c;
            ++at;
        }
        else if (('\'' == c) || ('"' == c) || ('`' == c) || ('[' == c))
        {
            const size_t close = ClosingQuoteAt(in_text, at);
            if (std::string::npos == close)
            {
                return false;
            }
            if ('\'' == c)
            {
                // After a lone r the server reads a raw literal, whose backslashes stay.
                const bool isRaw = (1 <= at) && (('r' == in_text[at - 1]) || ('R' == in_text[at - 1])) &&
                    ((2 > at) || !IsAsciiNameByte(in_text[at - 2]));
                if (isRaw)
                {
                    return false;
                }
                const bool isUnescaped =
                    (0 < propertyDepth) || IsWordOf(LastWord(out_text), {"COMMENT", "LOCATION"});
                if (!AppendServerLiteral(in_text, at, close, in_isEscapedStringLiterals && !isUnescaped, out_text))
                {
                    return false;
                }
            }
            else
            {
                // The server substitutes ${...} inside any quoting.
                if (in_text.find("${", at) < close)
                {
                    if (nullptr != out_nameWithReference)
                    {
                        // The name between its quotes, a doubled closing quote read as one.
                        const char end = in_text[close];
                        out_nameWithReference->clear();
                        for (size_t in = at + 1; in < close; ++in)
                        {
                            *out_nameWithReference += in_text[in];
                            in += (end == in_text[in]) ? 1 : 0;
                        }
                    }
                    return false;
                }
                // The parser reads "[[" inside brackets as one "[" too: no form is sure.
                if (('[' == c) && (in_text.find('[', at + 1) < close))
                {
                    return false;
                }
                // Back to back, two back-quoted names would read as one with a back quote inside.
                if (!out_text.empty() && ('`' == out_text.back()))
                {
                    out_text += ' ';
                }
                if ('`' == c)
                {
                    out_text.append(in_text, at, close + 1 - at);
                }
                else
                {
                    AppendBackQuoted(
                        FenroToken{in_text.data() + at, close + 1 - at, TT_QUOTED_IDENTIFIER, nullptr, nullptr},
                        out_text);
                }
            }
            at = close + 1;
        }
        else if (('-' == c) && ('-' == next))
        {
            if (0 == in_text.compare(at, 4, "--(*"))
            {
                return false;
            }
            // The server ends a line comment at a carriage return too (one before the line break
            // aside), and goes on past a line break after a backslash: such a comment is left out.
            const size_t end = std::min(size, in_text.find('\n', at));
            const size_t last = ((end < size) && ('\r' == in_text[end - 1])) ? end - 1 : end;
            const bool isSame = (in_text.find('\r', at) >= last) && !((end < size) && ('\\' == in_text[end - 1]));
            if (isSame)
            {
                out_text.append(in_text, at, end - at);
            }
            at = end;
        }
        else if (('/' == c) && ('*' == next))
        {
            const size_t close = in_text.find("*/", at + 2);
            if (std::string::npos == close)
            {
                return false;
            }
            // The server nests comments and reads a hint's content: a comment it would read
            // otherwise becomes a blank.
            const bool isHint = (at + 2 < size) && ('+' == in_text[at + 2]);
            const size_t inner = in_text.find("/*", at + 2);
            const bool isSame = isHint ? IsPlainHint(in_text, at + 3, close) : (inner >= close);
            if (isSame)
            {
                out_text.append(in_text, at, close + 2 - at);
            }
            else
            {
                out_text += ' ';
            }
            at = close + 2;
        }
        else if (('*' == c) && (0 == in_text.compare(at, 4, "*)--")))
        {
            return false;
        }
        else if ('$' == c)
        {
            const size_t length = std::max<size_t>(1, VariableReferenceLength(in_text, at));
            out_text.append(in_text, at, length);
            at += length;
        }
        else if (('{' == c) || ('}' == c))
        {
            return false;
        }
        else
        {
            if ('(' == c)
            {
                const bool isList = (0 < propertyDepth) ||
                    IsWordOf(LastWord(out_text), {"TBLPROPERTIES", "DBPROPERTIES", "SERDEPROPERTIES"});
                propertyDepth += isList ? 1 : 0;
            }
            else if ((')' == c) && (0 < propertyDepth))
            {
                --propertyDepth;
            }
            out_text += c;
            ++at;
        }
        if (!isComment && !IsSpace(c))
        {
            lastEnd = at;
        }
    }
    return true;
}

bool IsBeginningOfFromClause(const FenroToken& in_token)
{
    return (nullptr != in_token.m_previous) && in_token.m_previous->Is("FROM");
}

bool IsEndOfFromClause(const FenroToken& in_token)
{
    const FenroToken* next = in_token.m_next;
    if (nullptr == next)
    {
        return true;
    }
    for (const char* keyword : {"WHERE", "GROUP", "HAVING", "ORDER", "LIMIT"})
    {
        if (next->Is(keyword))
        {
            return true;
        }
    }
    return false;
}
}
}
