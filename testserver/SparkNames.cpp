#include "testserver/SparkNames.h"

#include "testserver/SparkTokens.h"

#include <cctype>
#include <optional>
#include <vector>

namespace Talvo
{
namespace TestServer
{
using namespace SparkTokens;

namespace
{
    /// Reads one select item's solid tokens as arithmetic of literals and bare names and writes
    /// Spark's name of it; empty optional for anything else.
    class ArithmeticNamer
    {
    public:
        explicit ArithmeticNamer(const std::vector<const Token*>& in_tokens) : m_tokens(in_tokens) {}

        std::optional<std::string> Name()
        {
            std::optional<std::string> name = Sum();
            return (name && (m_at == m_tokens.size())) ? name : std::nullopt;
        }

        bool HasOperator() const { return m_hasOperator; }

    private:
        bool IsOperator(const char* in_operators) const
        {
            if (m_at >= m_tokens.size())
            {
                return false;
            }
            const Token& token = *m_tokens[m_at];
            return (Kind::OTHER == token.m_kind) && (1 == token.m_text.size()) &&
                (std::string::npos != std::string(in_operators).find(token.m_text[0]));
        }

        std::optional<std::string> Binary(const char* in_operators, std::optional<std::string> (ArithmeticNamer::*in_next)())
        {
            std::optional<std::string> left = (this->*in_next)();
            while (left && IsOperator(in_operators))
            {
                const std::string op = m_tokens[m_at++]->m_text;
                const std::optional<std::string> right = (this->*in_next)();
                if (!right)
                {
                    return std::nullopt;
                }
                m_hasOperator = true;
                left = "(" + *left + " " + op + " " + *right + ")";
            }
            return left;
        }

        std::optional<std::string> Sum() { return Binary("+-", &ArithmeticNamer::Product); }

        std::optional<std::string> Product() { return Binary("*/%", &ArithmeticNamer::Operand); }

        std::optional<std::string> Operand()
        {
            if (m_at >= m_tokens.size())
            {
                return std::nullopt;
            }
            const Token& token = *m_tokens[m_at];
            if (IsOperator("("))
            {
                // Deeper brackets keep SQLite's name; the recursion stays short.
                if (MAX_DEPTH < ++m_depth)
                {
                    return std::nullopt;
                }
                ++m_at;
                std::optional<std::string> inner = Sum();
                --m_depth;
                if (!inner || !IsOperator(")"))
                {
                    return std::nullopt;
                }
                ++m_at;
                return inner;
            }
            ++m_at;
            if ((Kind::OTHER == token.m_kind) && (std::string::npos == token.m_text.find_first_not_of("0123456789.")) &&
                std::isdigit(static_cast<unsigned char>(token.m_text[0])))
            {
                return token.m_text;
            }
            if ((Kind::WORD == token.m_kind) && !IsClauseWord(token) && !IsOperator("(."))
            {
                return token.m_text;
            }
            if (Kind::STRING == token.m_kind)
            {
                return LiteralText(token.m_text);
            }
            return std::nullopt;
        }

    public:
        /// A literal's text, when it holds no escapes.
        static std::optional<std::string> LiteralText(const std::string& in_literal)
        {
            if ((in_literal.size() < 2) || ('\'' != in_literal[0]) || ('\'' != in_literal.back()) ||
                (std::string::npos != in_literal.find('\\')))
            {
                return std::nullopt;
            }
            return in_literal.substr(1, in_literal.size() - 2);
        }

    private:

        const std::vector<const Token*>& m_tokens;
        static constexpr int MAX_DEPTH = 32;
        std::size_t m_at = 0;
        int m_depth = 0;
        bool m_hasOperator = false;
    };

    bool EndsSelectList(const Token& in_token)
    {
        static const char* const WORDS[] = {"from", "where", "group", "having", "order", "limit", "union",
                                            "except", "intersect", "window", "sort", "cluster", "distribute"};
        for (const char* word : WORDS)
        {
            if (IsWord(in_token, word))
            {
                return true;
            }
        }
        return (Kind::OTHER == in_token.m_kind) && (";" == in_token.m_text);
    }
}

std::string WithSparkColumnNames(const std::string& in_sql)
{
    const std::vector<Token> tokens = Lex(in_sql);
    std::size_t i = NextSolid(tokens, 0, tokens.size());
    if ((i >= tokens.size()) || !IsWord(tokens[i], "select"))
    {
        return in_sql;
    }
    i = NextSolid(tokens, i + 1, tokens.size());
    if ((i < tokens.size()) && (IsWord(tokens[i], "distinct") || IsWord(tokens[i], "all")))
    {
        ++i;
    }
    // Each item's solid tokens and the index of its last token.
    std::vector<std::pair<std::vector<const Token*>, std::size_t>> items(1);
    int depth = 0;
    for (; (i < tokens.size()) && !((0 == depth) && EndsSelectList(tokens[i])); ++i)
    {
        const Token& token = tokens[i];
        if (Kind::SPACE == token.m_kind)
        {
            continue;
        }
        if (IsPunct(tokens, i, '(') || IsPunct(tokens, i, '['))
        {
            ++depth;
        }
        else if (IsPunct(tokens, i, ')') || IsPunct(tokens, i, ']'))
        {
            --depth;
        }
        else if ((0 == depth) && IsPunct(tokens, i, ','))
        {
            items.emplace_back();
            continue;
        }
        items.back().first.push_back(&token);
        items.back().second = i;
    }
    std::vector<std::pair<std::size_t, std::string>> aliases;
    for (const auto& item : items)
    {
        if (item.first.empty())
        {
            continue;
        }
        // Literals side by side are one: 'it' 's' is its.
        std::optional<std::string> literal = std::string();
        for (const Token* token : item.first)
        {
            const std::optional<std::string> text =
                (Kind::STRING == token->m_kind) ? ArithmeticNamer::LiteralText(token->m_text) : std::nullopt;
            literal = (literal && text) ? std::optional<std::string>(*literal + *text) : std::nullopt;
        }
        ArithmeticNamer namer(item.first);
        const std::optional<std::string> name = literal ? literal : namer.Name();
        if (name && (literal || namer.HasOperator()))
        {
            aliases.emplace_back(item.second, " AS " + BackQuoted(*name));
        }
    }
    std::string out;
    std::size_t next = 0;
    for (std::size_t t = 0; t < tokens.size(); ++t)
    {
        out += tokens[t].m_text;
        if ((next < aliases.size()) && (aliases[next].first == t))
        {
            out += aliases[next++].second;
        }
    }
    return out;
}
}
}
