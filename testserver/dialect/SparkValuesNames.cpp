/*
 * Wraps inline VALUES rows in a SELECT that renames SQLite's column1, column2, ... to Spark's
 * names, then puts the changed tokens back into the statement. WithSparkValuesNames scans the
 * tokens, works out the names of each table and collects replacements, leaving the statement alone
 * until the scan is over. For a table read by a FROM it also calls RefuseSqliteValuesNames, which
 * throws when the surrounding query still uses column1 and the like. That check reports a position
 * in the statement's text, so it has to run before the new tokens are assigned.
 */
#include "testserver/dialect/SparkValuesNames.h"

#include "testserver/dialect/SparkNames.h"
#include "testserver/dialect/SparkRefusals.h"
#include "testserver/dialect/SparkTokens.h"
#include "testserver/dialect/SqlError.h"

#include <algorithm>
#include <vector>

namespace Talvo
{
namespace TestServer
{
using namespace SparkTokens;

namespace
{
    /// True for SQLite's name of a VALUES column: column1, column2, ...
    bool IsSqliteValuesName(const Token& in_token)
    {
        // The lower-cased name makes COLUMN1 match as well. At least one digit must follow
        // "column": column12 passes, while column and column1a do not.
        const std::string name = LowerCase(NameText(in_token));
        return (6 < name.size()) && (0 == name.compare(0, 6, "column")) &&
            (std::string::npos == name.find_first_not_of("0123456789", 6));
    }

    /// Throws Spark's 42703 for SQLite's name of a VALUES column (column1, ...) in the query that
    /// reads the VALUES, FROM at in_from, as its one source (ending at in_sourceEnd). Only a query
    /// that sees no outer columns is read: the statement itself or a derived table. in_tokens are
    /// in_statement's.
    void RefuseSqliteValuesNames(const SparkStatement& in_statement, const std::vector<Token>& in_tokens,
                                 std::size_t in_from, std::size_t in_sourceEnd, const std::string& in_alias,
                                 const std::vector<std::string>& in_names)
    {
        const std::size_t size = in_tokens.size();
        if (in_sourceEnd >= size)
        {
            return;
        }
        // A comma or a join word after the source means the query reads more sources, and a
        // column1 there could belong to one of them.
        const std::size_t after = NextSolid(in_tokens, in_sourceEnd + 1, size);
        static const char* const JOINS[] = {"join", "inner", "left", "right", "full", "cross", "natural", "lateral"};
        if (IsPunct(in_tokens, after, ',') ||
            std::any_of(std::begin(JOINS), std::end(JOINS), [&](const char* in_word) { return (after < size) && IsWord(in_tokens[after], in_word); }))
        {
            return;
        }
        // The query's SELECT, and the bracket that holds the query, if any.
        std::size_t select = std::string::npos;
        std::size_t open = std::string::npos;
        // Walks back from FROM. In this direction a ")" enters a nested bracket and its "(" leaves
        // it, so an unmatched "(" is the one around this query and ends the walk. A select at
        // depth zero is overwritten by one further left, so the leftmost stays.
        for (std::size_t t = in_from, depth = 0; t-- > 0;)
        {
            if (IsPunct(in_tokens, t, ')'))
            {
                ++depth;
            }
            else if (IsPunct(in_tokens, t, '(') && (0 == depth))
            {
                open = t;
                break;
            }
            else if (IsPunct(in_tokens, t, '('))
            {
                --depth;
            }
            else if ((0 == depth) && IsWord(in_tokens[t], "select"))
            {
                select = t;
            }
        }
        // A bracket counts as a derived table when FROM or JOIN stands before it. After IN or
        // EXISTS the query could see outer columns, where column1 may be a real name, so nothing
        // is refused.
        const std::size_t outside = (std::string::npos == open) ? std::string::npos : PreviousSolid(in_tokens, open - 1);
        if ((std::string::npos == select) ||
            ((std::string::npos != open) && !((std::string::npos != outside) &&
                                              (IsWord(in_tokens[outside], "from") || IsWord(in_tokens[outside], "join")))))
        {
            return;
        }
        const std::size_t end = (std::string::npos == open) ? size : MatchingClose(in_tokens, open, size);
        std::size_t offset = 0;
        // offset is the position of token t in the statement's text, the sum of the token lengths
        // before it. Each skip below must add the lengths it passes, or the reported position
        // drifts.
        for (std::size_t t = 0; t < select; ++t)
        {
            offset += in_tokens[t].m_text.size();
        }
        for (std::size_t t = select; (t < end) && (std::string::npos != end); offset += in_tokens[t].m_text.size(), ++t)
        {
            if (t == in_from)
            {
                // The source itself.
                for (; t < in_sourceEnd; ++t)
                {
                    offset += in_tokens[t].m_text.size();
                }
                // t now stands on the last token of the source; the loop's own step adds that
                // token's length and moves past it.
                continue;
            }
            const std::size_t next = NextSolid(in_tokens, t + 1, size);
            if (IsPunct(in_tokens, t, '(') && (next < size) && (IsWord(in_tokens[next], "select") || IsWord(in_tokens[next], "with")))
            {
                // A subquery reads its own sources.
                for (const std::size_t close = MatchingClose(in_tokens, t, size); (t < close) && (close < size); ++t)
                {
                    offset += in_tokens[t].m_text.size();
                }
                continue;
            }
            // For v.column1 previous is the dot and qualifier is v. A reference qualified by
            // something other than this source's alias belongs elsewhere, and so does a qualified
            // one when the source has no alias.
            const std::size_t previous = (0 == t) ? std::string::npos : PreviousSolid(in_tokens, t - 1);
            const bool isQualified = (std::string::npos != previous) && IsPunct(in_tokens, previous, '.');
            const std::size_t qualifier = isQualified ? PreviousSolid(in_tokens, previous - 1) : std::string::npos;
            const bool isOurs = !isQualified ||
                ((std::string::npos != qualifier) && !in_alias.empty() && (LowerCase(NameText(in_tokens[qualifier])) == LowerCase(in_alias)));
            // Passes over names that are no reference to the column: a function call column1(...),
            // a qualifier as in column1.x, and an alias being given as in AS column1.
            if (!IsSqliteValuesName(in_tokens[t]) || IsPunct(in_tokens, next, '(') || IsPunct(in_tokens, next, '.') || !isOurs ||
                ((std::string::npos != previous) && IsWord(in_tokens[previous], "as")))
            {
                continue;
            }
            // Spark offers the first five columns, qualified as the reference is.
            const std::string prefix = isQualified ? BackQuoted(in_alias) + "." : std::string();
            std::string suggestions;
            for (std::size_t c = 0; (c < in_names.size()) && (c < 5); ++c)
            {
                suggestions += (c ? ", " : "") + prefix + BackQuoted(in_names[c]);
            }
            // Moves back to the start of a qualified reference: for v.column1 the lengths of v and
            // the dot, 2 characters, are taken off, so the error points at v.
            std::size_t at = offset;
            for (std::size_t q = isQualified ? qualifier : t; q < t; ++q)
            {
                at -= in_tokens[q].m_text.size();
            }
            const std::string where = LineAndPos(in_statement.Text(), at);
            throw SqlError("42703", 0,
                           "[UNRESOLVED_COLUMN.WITH_SUGGESTION] A column or function parameter with name " + prefix +
                               BackQuoted(NameText(in_tokens[t])) + " cannot be resolved. Did you mean one of the following? [" +
                               suggestions + "].; " + where.substr(0, where.find(',')) + where.substr(where.find(',') + 1));
        }
    }
}

void WithSparkValuesNames(SparkStatement& io_statement)
{
    const std::vector<Token>& tokens = io_statement.Tokens();
    const std::size_t size = tokens.size();
    // Token ranges [first, last], kept or left out, and the text written before and after them.
    struct Replacement
    {
        std::size_t m_first;
        std::size_t m_last;
        bool m_isKept;
        std::string m_before;
        std::string m_after;
    };
    std::vector<Replacement> replacements;
    for (std::size_t i = 0; i < size; ++i)
    {
        if (!IsWord(tokens[i], "values"))
        {
            continue;
        }
        const std::size_t before = (0 == i) ? std::string::npos : PreviousSolid(tokens, i - 1);
        const bool isBracketed = (std::string::npos != before) && IsPunct(tokens, before, '(');
        const bool isTable = (std::string::npos != before) && IsWord(tokens[before], "from");
        // Takes a VALUES that opens the statement, follows "(" or follows FROM. In INSERT INTO t
        // VALUES (1) the word before it is t, so those rows are left as they are.
        if ((std::string::npos != before) && !isBracketed && !isTable)
        {
            continue;
        }
        // The rows, each in brackets; the first gives the number of columns.
        std::size_t open = NextSolid(tokens, i + 1, size);
        if (!IsPunct(tokens, open, '('))
        {
            continue;
        }
        std::size_t close = MatchingClose(tokens, open, size);
        if ((std::string::npos == close) || (NextSolid(tokens, open + 1, size) == close))
        {
            continue;
        }
        std::size_t columns = 1;
        // Counts commas outside nested brackets: (1, f(2, 3)) has one such comma, so two columns.
        // Later rows are not counted.
        for (std::size_t t = open + 1, depth = 0; t < close; ++t)
        {
            depth += IsPunct(tokens, t, '(') ? 1 : 0;
            depth -= IsPunct(tokens, t, ')') ? 1 : 0;
            columns += ((0 == depth) && IsPunct(tokens, t, ',')) ? 1 : 0;
        }
        std::size_t last = close;
        for (;;)
        {
            const std::size_t comma = NextSolid(tokens, last + 1, size);
            const std::size_t next = NextSolid(tokens, comma + 1, size);
            const std::size_t end = IsPunct(tokens, comma, ',') && IsPunct(tokens, next, '(')
                                        ? MatchingClose(tokens, next, size)
                                        : std::string::npos;
            if (std::string::npos == end)
            {
                break;
            }
            last = end;
        }
        // Column names after the alias, "(VALUES ...) AS v (a, b)" or "FROM VALUES ... AS v (a, b)",
        // name the columns in place of col1, col2, ...
        std::vector<std::string> names;
        for (std::size_t c = 1; c <= columns; ++c)
        {
            names.push_back("col" + std::to_string(c));
        }
        std::size_t at = NextSolid(tokens, last + 1, size);
        // The alias of a bracketed table stands after the outer ")". When something else follows
        // the rows inside the bracket, at is set to the end and no alias is read.
        if (isBracketed && IsPunct(tokens, at, ')'))
        {
            at = NextSolid(tokens, at + 1, size);
        }
        else if (isBracketed)
        {
            at = size;
        }
        const AliasColumnList alias = ReadAliasColumnList(tokens, at);
        const bool hasAlias = std::string::npos != alias.m_alias;
        at = hasAlias ? alias.m_alias : at;
        const std::size_t listOpen = alias.m_open;
        const std::size_t listClose = alias.m_close;
        std::vector<std::string> listed;
        // Without a list listClose is npos and the loop does not run. A token other than a name or
        // a comma empties listed, so such a list is not used.
        for (std::size_t t = listOpen + 1; (std::string::npos != listClose) && (t < listClose); ++t)
        {
            if ((Kind::WORD == tokens[t].m_kind) || (Kind::NAME == tokens[t].m_kind))
            {
                listed.push_back(NameText(tokens[t]));
            }
            else if ((Kind::SPACE != tokens[t].m_kind) && !IsPunct(tokens, t, ','))
            {
                listed.clear();
                break;
            }
        }
        // A list whose length differs from the column count is not applied: the names stay col1,
        // col2, ... and the list stays in the text.
        if (listed.size() == columns)
        {
            names = listed;
        }
        // A statement of its own has no query to refuse the names in.
        const std::size_t from = isTable ? before : ((isBracketed && (0 < before)) ? PreviousSolid(tokens, before - 1) : std::string::npos);
        if ((std::string::npos != from) && IsWord(tokens[from], "from"))
        {
            const std::size_t sourceEnd = (std::string::npos != listClose)
                                              ? listClose
                                              : (hasAlias ? at : (isTable ? last : MatchingClose(tokens, before, size)));
            RefuseSqliteValuesNames(io_statement, tokens, from, sourceEnd, hasAlias ? NameText(tokens[at]) : std::string(),
                                    names);
        }
        std::string select = "SELECT ";
        for (std::size_t c = 0; c < columns; ++c)
        {
            const std::string& name = names[c];
            select += (c ? ", " : "") + std::string("column") + std::to_string(c + 1) + " AS " + BackQuoted(name);
        }
        // The rows are the source of that select.
        const std::string text = select + " FROM (";
        // FROM VALUES (1, 2) AS v becomes FROM (SELECT column1 AS `col1`, column2 AS `col2` FROM
        // (VALUES (1, 2))) AS v. A bracketed VALUES already has its outer pair and a bare
        // statement needs none, so both get the inner pair alone.
        replacements.push_back({i, last, true, isTable ? "(" + text : text, isTable ? "))" : ")"});
        if (listed.size() == columns)
        {
            // The names are now in the SELECT, and SQLite takes no column list after a table
            // alias, so the list is dropped.
            replacements.push_back({listOpen, listClose, false, std::string(), std::string()});
        }
        i = last;
    }
    if (replacements.empty())
    {
        return;
    }
    // The pass below compares the token index with one pending replacement at a time, so they must
    // come in ascending order of their first token.
    std::sort(replacements.begin(), replacements.end(),
              [](const Replacement& in_a, const Replacement& in_b) { return in_a.m_first < in_b.m_first; });
    std::vector<Token> out;
    std::size_t next = 0;
    bool isGap = false;
    for (std::size_t t = 0; t < size; ++t)
    {
        if ((next < replacements.size()) && (replacements[next].m_first == t))
        {
            const Replacement& replacement = replacements[next++];
            AppendText(out, replacement.m_before);
            for (; replacement.m_isKept && (t <= replacement.m_last); ++t)
            {
                out.push_back(tokens[t]);
            }
            AppendText(out, replacement.m_after);
            t = replacement.m_last;
            isGap = !replacement.m_isKept;
            continue;
        }
        if (isGap)
        {
            AppendAfterGap(out, tokens[t]);
            isGap = false;
            continue;
        }
        out.push_back(tokens[t]);
    }
    // tokens refers to the statement's own list, so out is built apart and nothing may read tokens
    // after this.
    io_statement.Assign(std::move(out));
}
}
}
