#include "testserver/dialect/SparkNames.h"

#include "testserver/dialect/SparkExpressionNamer.h"
#include "testserver/dialect/SparkTokens.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

namespace Talvo
{
namespace TestServer
{
using namespace SparkTokens;

namespace
{
    /// The FROM of "x IS [NOT] DISTINCT FROM y", which ends no select list.
    bool IsDistinctFrom(const std::vector<Token>& in_tokens, std::size_t in_index)
    {
        const std::size_t before = (0 == in_index) ? std::string::npos : PreviousSolid(in_tokens, in_index - 1);
        return IsWord(in_tokens[in_index], "from") && (std::string::npos != before) && IsWord(in_tokens[before], "distinct");
    }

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

namespace
{
    // Aliases for the select list of the SELECT at in_select, whose query ends at in_end: the
    // token each alias follows, and the alias.
    void NameSelectList(const std::vector<Token>& in_tokens, std::size_t in_select, std::size_t in_end,
                        bool in_isQuoteDoubled, std::vector<std::pair<std::size_t, std::string>>& io_aliases)
    {
        std::size_t i = NextSolid(in_tokens, in_select + 1, in_end);
        if ((i < in_end) && (IsWord(in_tokens[i], "distinct") || IsWord(in_tokens[i], "all")))
        {
            ++i;
        }
        // Each item's solid tokens and the index of its last token.
        std::vector<std::pair<std::vector<const Token*>, std::size_t>> items(1);
        int depth = 0;
        for (; (i < in_end) && !((0 == depth) && EndsSelectList(in_tokens[i]) && !IsDistinctFrom(in_tokens, i)); ++i)
        {
            const Token& token = in_tokens[i];
            if (Kind::SPACE == token.m_kind)
            {
                continue;
            }
            if (IsPunct(in_tokens, i, '(') || IsPunct(in_tokens, i, '['))
            {
                ++depth;
            }
            else if (IsPunct(in_tokens, i, ')') || IsPunct(in_tokens, i, ']'))
            {
                --depth;
            }
            else if ((0 == depth) && IsPunct(in_tokens, i, ','))
            {
                items.emplace_back();
                continue;
            }
            items.back().first.push_back(&token);
            items.back().second = i;
        }
        // An alias must not hide a column that GROUP BY or ORDER BY names: SQLite reads a select
        // alias there before a column, Spark a column first.
        std::set<std::string> elsewhere;
        bool isOrdering = false;
        for (std::size_t t = i; t < in_end; ++t)
        {
            isOrdering = isOrdering || IsWord(in_tokens[t], "group") || IsWord(in_tokens[t], "order");
            if (isOrdering && ((Kind::WORD == in_tokens[t].m_kind) || (Kind::NAME == in_tokens[t].m_kind)))
            {
                elsewhere.insert(LowerCase(NameText(in_tokens[t])));
            }
        }
        for (const auto& item : items)
        {
            if (item.first.empty())
            {
                continue;
            }
            SparkExpressionNamer namer(item.first, in_isQuoteDoubled);
            const std::optional<std::string> name = namer.Name();
            // SQLite's names hold no control characters.
            const bool isPlain = name && std::none_of(name->begin(), name->end(), [](unsigned char c) { return c < 0x20; });
            // A column is named as the query writes it, where SQLite names it as its table does;
            // written bare, its own name can hide nothing.
            // A back-quoted name left open is a syntax error found later, at its place.
            const bool isClosed = std::none_of(item.first.begin(), item.first.end(), [](const Token* in_token) {
                const std::string& text = in_token->m_text;
                return ('`' == text.front()) && ((1 == text.size()) || ('`' != text.back()));
            });
            const bool isBareColumn = namer.IsColumn() && (1 == item.first.size());
            if (isPlain && isClosed && (isBareColumn || !elsewhere.count(LowerCase(*name))))
            {
                io_aliases.emplace_back(item.second, " AS " + BackQuoted(*name));
            }
        }
    }
}

namespace
{
    /// A derived table's column list, "(query) [AS] d (k, l)": where the list stands, and its names
    /// as written, "k, l", and as those tokens.
    struct ColumnList
    {
        std::size_t m_open = std::string::npos;
        std::size_t m_close = std::string::npos;
        std::string m_names;
        std::vector<Token> m_nameTokens;
    };

    // The column list after the query in brackets that ends at in_close; m_open npos when none.
    ColumnList ColumnListAfter(const std::vector<Token>& in_tokens, std::size_t in_close)
    {
        ColumnList list;
        const AliasColumnList alias = ReadAliasColumnList(in_tokens, NextSolid(in_tokens, in_close + 1, in_tokens.size()));
        const std::size_t open = alias.m_open;
        const std::size_t close = alias.m_close;
        if (std::string::npos == close)
        {
            return list;
        }
        for (std::size_t i = NextSolid(in_tokens, open + 1, close); i < close; i = NextSolid(in_tokens, i + 1, close))
        {
            const bool isName = (Kind::NAME == in_tokens[i].m_kind) || (Kind::WORD == in_tokens[i].m_kind);
            if (!isName && !IsPunct(in_tokens, i, ','))
            {
                return list;
            }
            list.m_names += in_tokens[i].m_text + (IsPunct(in_tokens, i, ',') ? " " : "");
            const bool isAfterName = !list.m_nameTokens.empty() && (Kind::SPACE != list.m_nameTokens.back().m_kind);
            if (isAfterName)
            {
                AppendAfterGap(list.m_nameTokens, in_tokens[i]);
            }
            else
            {
                list.m_nameTokens.push_back(in_tokens[i]);
            }
            if (IsPunct(in_tokens, i, ','))
            {
                list.m_nameTokens.push_back(Token{Kind::SPACE, " "});
            }
        }
        list.m_open = open;
        list.m_close = close;
        return list;
    }
}

void WithSparkColumnNames(SparkStatement& io_statement, bool in_isQuoteDoubled)
{
    const std::vector<Token>& tokens = io_statement.Tokens();
    // The brackets below are matched one by one: text nested too deep is refused first.
    RefuseDeepNesting(tokens);
    const std::size_t end = tokens.size();
    // Text to write after a token, and before one (with the column list whose names it holds,
    // npos for none).
    std::vector<std::pair<std::size_t, std::string>> aliases;
    std::vector<std::tuple<std::size_t, std::string, std::size_t>> before;
    std::vector<ColumnList> lists;
    // The statement's own query (after WITH, or the query of a CREATE VIEW or INSERT), and every
    // query in brackets: a derived table's, a WITH query's or a subquery's columns are named as
    // Spark names them too, so a "*" over them shows Spark's names.
    int depth = 0;
    bool isNamed = false;
    for (std::size_t i = 0; i < end; ++i)
    {
        if (IsPunct(tokens, i, '(') || IsPunct(tokens, i, '['))
        {
            const std::size_t first = NextSolid(tokens, i + 1, end);
            const bool isOpening = (first < end) && (IsWord(tokens[first], "select") || IsWord(tokens[first], "with"));
            const std::size_t close = isOpening ? MatchingClose(tokens, i, end) : std::string::npos;
            const bool isQuery = std::string::npos != close;
            if (isQuery && IsWord(tokens[first], "select"))
            {
                NameSelectList(tokens, first, close, in_isQuoteDoubled, aliases);
            }
            const ColumnList list = (isQuery && (IsWord(tokens[first], "select") || IsWord(tokens[first], "with")))
                                        ? ColumnListAfter(tokens, close)
                                        : ColumnList();
            if (std::string::npos != list.m_open)
            {
                // SQLite takes no column list after a derived table's alias, but does after a
                // WITH query's name.
                before.emplace_back(first, "WITH hs2_columns (" + list.m_names + ") AS (", lists.size());
                before.emplace_back(close, ") SELECT * FROM hs2_columns", std::string::npos);
                lists.push_back(list);
            }
            ++depth;
        }
        else if (IsPunct(tokens, i, ')') || IsPunct(tokens, i, ']'))
        {
            --depth;
        }
        else if ((0 == depth) && !isNamed && IsWord(tokens[i], "select"))
        {
            NameSelectList(tokens, i, end, in_isQuoteDoubled, aliases);
            isNamed = true;
        }
    }
    if (aliases.empty() && lists.empty())
    {
        return;
    }
    std::sort(aliases.begin(), aliases.end());
    std::sort(before.begin(), before.end());
    std::vector<Token> out;
    // Set where a column list was left out: the next token must not run into the one before it.
    bool isGap = false;
    const auto append = [&out, &isGap](const Token& in_token) {
        if (isGap)
        {
            AppendAfterGap(out, in_token);
            isGap = false;
            return;
        }
        out.push_back(in_token);
    };
    const auto appendText = [&append](const std::string& in_text) {
        for (const Token& token : Lex(in_text))
        {
            append(token);
        }
    };
    std::size_t next = 0;
    std::size_t nextBefore = 0;
    for (std::size_t t = 0; t < end; ++t)
    {
        for (; (nextBefore < before.size()) && (std::get<0>(before[nextBefore]) == t); ++nextBefore)
        {
            const std::size_t listed = std::get<2>(before[nextBefore]);
            if (std::string::npos == listed)
            {
                appendText(std::get<1>(before[nextBefore]));
                continue;
            }
            appendText("WITH hs2_columns (");
            for (const Token& name : lists[listed].m_nameTokens)
            {
                append(name);
            }
            appendText(") AS (");
        }
        const bool isListed = std::any_of(lists.begin(), lists.end(),
                                          [t](const ColumnList& in_list) { return (in_list.m_open <= t) && (t <= in_list.m_close); });
        if (isListed)
        {
            isGap = true;
        }
        else
        {
            append(tokens[t]);
        }
        for (; (next < aliases.size()) && (aliases[next].first == t); ++next)
        {
            appendText(aliases[next].second);
        }
    }
    io_statement.Assign(std::move(out));
}

AliasColumnList ReadAliasColumnList(const std::vector<Token>& in_tokens, std::size_t in_at)
{
    const std::size_t end = in_tokens.size();
    AliasColumnList list;
    std::size_t at = in_at;
    if ((at < end) && IsWord(in_tokens[at], "as"))
    {
        at = NextSolid(in_tokens, at + 1, end);
    }
    if ((at >= end) || !((Kind::NAME == in_tokens[at].m_kind) || ((Kind::WORD == in_tokens[at].m_kind) && !IsClauseWord(in_tokens[at]))))
    {
        return list;
    }
    list.m_alias = at;
    const std::size_t open = NextSolid(in_tokens, at + 1, end);
    if (IsPunct(in_tokens, open, '('))
    {
        list.m_close = MatchingClose(in_tokens, open, end);
        list.m_open = (std::string::npos == list.m_close) ? std::string::npos : open;
    }
    return list;
}

void AppendText(std::vector<Token>& io_tokens, const std::string& in_text)
{
    for (Token& token : Lex(in_text))
    {
        io_tokens.push_back(std::move(token));
    }
}

void AppendAfterGap(std::vector<Token>& io_tokens, const Token& in_token)
{
    if (io_tokens.empty())
    {
        io_tokens.push_back(in_token);
        return;
    }
    Token& before = io_tokens.back();
    const std::vector<Token> joined = Lex(before.m_text + in_token.m_text);
    if ((2 == joined.size()) && (joined[0].m_text == before.m_text))
    {
        io_tokens.push_back(in_token);
    }
    else if ((1 == joined.size()) && (Kind::SPACE == before.m_kind) && (Kind::SPACE == in_token.m_kind))
    {
        before.m_text += in_token.m_text;
    }
    else
    {
        // Two words, a word and a number, "-" and "-": a blank keeps them apart.
        io_tokens.push_back(Token{Kind::SPACE, " "});
        io_tokens.push_back(in_token);
    }
}
}
}
