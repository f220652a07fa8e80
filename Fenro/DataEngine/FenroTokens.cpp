#include "Fenro/DataEngine/FenroTokens.h"

#include "Support/PlatformAbstraction/StringUtilities.h"

#include <cstring>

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
