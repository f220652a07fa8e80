/*
 * Gives the computed items of a SELECT an explicit alias, so that SQLite reports the column names
 * Spark would. The statement is lexed once, its outer select list is split into items at the
 * commas outside brackets, and SparkExpressionNamer reads each item that has tokens. The text is
 * then rebuilt from the same tokens with the aliases put in, so everything else keeps its
 * spelling. A statement whose first solid token is not SELECT comes back unchanged.
 */
#include "testserver/SparkNames.h"

#include "testserver/SparkExpressionNamer.h"
#include "testserver/SparkTokens.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <set>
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
        // Index 0 has no predecessor, and in_index - 1 would wrap around to a huge unsigned value.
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
    // Clause words count only at depth 0: the FROM in "EXTRACT(YEAR FROM d)" is met at depth 1 and
    // stays part of its item.
    for (; (i < tokens.size()) && !((0 == depth) && EndsSelectList(tokens[i]) && !IsDistinctFrom(tokens, i)); ++i)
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
        // The pointers refer into tokens, which must therefore stay unmodified while items is in
        // use.
        items.back().first.push_back(&token);
        items.back().second = i;
    }
    // An alias must not hide a column that GROUP BY or ORDER BY names: SQLite reads a select
    // alias there before a column, Spark a column first.
    std::set<std::string> elsewhere;
    bool isOrdering = false;
    for (std::size_t t = i; t < tokens.size(); ++t)
    {
        // From the first GROUP or ORDER on, all words are gathered, keywords too. A surplus entry
        // costs no more than an alias that is not added.
        isOrdering = isOrdering || IsWord(tokens[t], "group") || IsWord(tokens[t], "order");
        if (isOrdering && ((Kind::WORD == tokens[t].m_kind) || (Kind::NAME == tokens[t].m_kind)))
        {
            elsewhere.insert(LowerCase(NameText(tokens[t])));
        }
    }
    std::vector<std::pair<std::size_t, std::string>> aliases;
    for (const auto& item : items)
    {
        if (item.first.empty())
        {
            continue;
        }
        SparkExpressionNamer namer(item.first);
        const std::optional<std::string> name = namer.Name();
        // SQLite's names hold no control characters.
        const bool isPlain = name && std::none_of(name->begin(), name->end(), [](unsigned char c) { return c < 0x20; });
        if (isPlain && !namer.IsColumn() && !elsewhere.count(LowerCase(*name)))
        {
            aliases.emplace_back(item.second, " AS " + BackQuoted(*name));
        }
    }
    // Items were collected from left to right, so aliases is sorted by token index and a single
    // cursor, next, is enough to merge it in.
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
