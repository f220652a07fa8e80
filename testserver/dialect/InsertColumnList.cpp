/*
 * Walks an INSERT's tokens by hand, without parsing the whole statement, to settle two things:
 * whether the given Spark version accepts the column list after the table name, and which table an
 * INSERT OVERWRITE replaces. Both functions step from token to token with NextSolid, collect the
 * dotted name as it is written, and raise a refusal as SqlError. The first asks the caller's
 * counter about the table where a rule depends on it; the second works from the names alone.
 */
#include "testserver/dialect/InsertColumnList.h"

#include "testserver/dialect/SparkTokens.h"
#include "testserver/dialect/SqlError.h"
#include "testserver/dialect/VersionFunction.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace Talvo
{
namespace TestServer
{
namespace
{
    // The first column named twice in the list from in_first to in_close, in any letter case (in
    // lower case); empty when there is none.
    std::string RepeatedColumn(const std::vector<SparkTokens::Token>& in_tokens, std::size_t in_first, std::size_t in_close)
    {
        std::vector<std::string> names;
        for (std::size_t k = in_first; k < in_close; ++k)
        {
            const SparkTokens::Kind kind = in_tokens[k].m_kind;
            if ((SparkTokens::Kind::WORD != kind) && (SparkTokens::Kind::NAME != kind))
            {
                continue;
            }
            // Names are compared unquoted and in lower case, so (a, b, A) repeats "a" at its third
            // name.
            const std::string name = SparkTokens::LowerCase(SparkTokens::NameText(in_tokens[k]));
            if (names.end() != std::find(names.begin(), names.end(), name))
            {
                return name;
            }
            names.push_back(name);
        }
        return std::string();
    }
}

// Each early return lets the statement pass; a refusal is thrown. The rules are tried in this
// order: any list at all (before 3.1), a repeated name (from 3.4), then the list's length (3.1 to
// 3.3, without PARTITION).
void RefuseInsertColumnList(const SparkStatement& in_statement, const std::string& in_version,
                            const TableColumnCounter& in_countColumns, SparkRelease in_release)
{
    // Inside the function: a unity build puts other files' own Token beside this one.
    using namespace SparkTokens;
    const std::vector<Token>& tokens = in_statement.Tokens();
    const std::size_t end = tokens.size();
    std::size_t i = NextSolid(tokens, 0, end);
    if ((i >= end) || !IsWord(tokens[i], "insert"))
    {
        return;
    }
    i = NextSolid(tokens, i + 1, end);
    if ((i >= end) || !(IsWord(tokens[i], "into") || IsWord(tokens[i], "overwrite")))
    {
        return;
    }
    i = NextSolid(tokens, i + 1, end);
    if ((i < end) && IsWord(tokens[i], "table"))
    {
        i = NextSolid(tokens, i + 1, end);
    }
    // The name: parts joined by dots.
    std::string table;
    // The parts keep their written text because in_countColumns expects the name as the statement
    // writes it: INSERT INTO s.t (a) gives "s.t". The loop leaves i on the first token after the
    // name.
    while ((i < end) && ((Kind::WORD == tokens[i].m_kind) || (Kind::NAME == tokens[i].m_kind)))
    {
        table += tokens[i].m_text;
        i = NextSolid(tokens, i + 1, end);
        if (!IsPunct(tokens, i, '.'))
        {
            break;
        }
        table += ".";
        i = NextSolid(tokens, i + 1, end);
    }
    // Static partition values stand for columns of their own: the length is not compared then.
    const bool hasPartition =
        (i < end) && IsWord(tokens[i], "partition") && IsPunct(tokens, NextSolid(tokens, i + 1, end), '(');
    if (hasPartition)
    {
        const std::size_t close = MatchingClose(tokens, NextSolid(tokens, i + 1, end), end);
        // An unclosed PARTITION moves i to the end, past any column list.
        i = (std::string::npos == close) ? end : NextSolid(tokens, close + 1, end);
    }
    if (table.empty() || !IsPunct(tokens, i, '('))
    {
        return;
    }
    // An empty pair of brackets gives first >= close and passes, just as a query in brackets does.
    const std::size_t close = MatchingClose(tokens, i, end);
    const std::size_t first = NextSolid(tokens, i + 1, end);
    if ((std::string::npos == close) || (first >= close) || IsWord(tokens[first], "select") ||
        IsWord(tokens[first], "with") || IsWord(tokens[first], "from") || IsWord(tokens[first], "values") ||
        IsPunct(tokens, first, '('))
    {
        // A parenthesized query, not a column list.
        return;
    }
    // Major and minor make one number, so 3.1 compares as 301 and 3.4 as 304.
    const int version = VersionNumber(in_version);
    if (version < 301)
    {
        throw SqlError("42601", 0, "[PARSE_SYNTAX_ERROR] Syntax error at or near '('");
    }
    // A column listed twice is refused once the table is found (a missing one is 42P01 first).
    const std::string repeated = (version >= 304) ? RepeatedColumn(tokens, first, close) : std::string();
    // The table is looked up only when a name is repeated; a negative count, no such table, raises
    // nothing here.
    if (!repeated.empty() && (0 <= in_countColumns(table)))
    {
        // in_version decides which rules apply, in_release only how this message is worded.
        const bool isSpark4 = SparkRelease::SPARK_3_5 != in_release;
        throw SqlError("42711", 0,
                       "[COLUMN_ALREADY_EXISTS] The column " + SparkTokens::BackQuoted(repeated) + " already exists. " +
                           (isSpark4 ? "Choose another name or rename the existing column. SQLSTATE: 42711"
                                     : "Consider to choose another name or rename the existing column."));
    }
    if ((version >= 304) || hasPartition)
    {
        return;
    }
    // There is one name more than there are commas: (a, b, c) has two commas and counts 3.
    int listed = 1;
    for (std::size_t k = first; k < close; ++k)
    {
        listed += IsPunct(tokens, k, ',') ? 1 : 0;
    }
    const int columns = in_countColumns(table);
    // On 3.3, (a, b) for a table of 3 columns is refused with size(2) against size(3). An unknown
    // table passes.
    if ((0 <= columns) && (listed != columns))
    {
        throw SqlError("42000", 0,
                       "Cannot write to table due to mismatched user specified column size(" + std::to_string(listed) +
                           ") and data column size(" + std::to_string(columns) + ")");
    }
}

std::string OverwrittenTable(const SparkStatement& in_statement, bool in_isSpark4, const std::string& in_catalog,
                             const std::string& in_schema)
{
    using namespace SparkTokens;
    const std::vector<Token>& tokens = in_statement.Tokens();
    const std::size_t end = tokens.size();
    std::size_t i = NextSolid(tokens, 0, end);
    if ((i >= end) || !IsWord(tokens[i], "insert"))
    {
        return std::string();
    }
    i = NextSolid(tokens, i + 1, end);
    if ((i >= end) || !IsWord(tokens[i], "overwrite"))
    {
        return std::string();
    }
    i = NextSolid(tokens, i + 1, end);
    if ((i < end) && IsWord(tokens[i], "table"))
    {
        i = NextSolid(tokens, i + 1, end);
    }
    // parts holds the bare names, for the comparison and the message; table holds the written text
    // that is returned.
    std::vector<std::string> parts;
    std::string table;
    while ((i < end) && ((Kind::WORD == tokens[i].m_kind) || (Kind::NAME == tokens[i].m_kind)))
    {
        parts.push_back(NameText(tokens[i]));
        table += tokens[i].m_text;
        i = NextSolid(tokens, i + 1, end);
        if ((i >= end) || !IsPunct(tokens, i, '.'))
        {
            break;
        }
        table += ".";
        i = NextSolid(tokens, i + 1, end);
    }
    // Without Spark 4 the rest of the statement is not looked at. The empty test also protects
    // parts.back() below.
    if (!in_isSpark4 || parts.empty())
    {
        return table;
    }
    // A FROM or JOIN of the same table (by its last name part) after it.
    const auto lower = [](std::string in_text) {
        // The cast matters: std::tolower is undefined for a negative char.
        for (char& c : in_text)
        {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        return in_text;
    };
    // True while the walk is inside the name that follows FROM or JOIN. For FROM s.t it is set by
    // FROM, survives "s" and the dot, and is still set at "t", the last part, which is the one
    // compared.
    bool isAfterFrom = false;
    for (std::size_t k = i; k < end; k = NextSolid(tokens, k + 1, end))
    {
        const bool isName = (Kind::WORD == tokens[k].m_kind) || (Kind::NAME == tokens[k].m_kind);
        const std::size_t next = NextSolid(tokens, k + 1, end);
        const bool isLastPart = (next >= end) || !IsPunct(tokens, next, '.');
        if (isAfterFrom && isName && isLastPart && (lower(NameText(tokens[k])) == lower(parts.back())))
        {
            std::vector<std::string> name = parts;
            if (name.size() < 3)
            {
                name.insert(name.begin(), in_schema);
            }
            if (name.size() < 3)
            {
                name.insert(name.begin(), in_catalog);
            }
            std::string quoted;
            for (const std::string& part : name)
            {
                quoted += (quoted.empty() ? "`" : ".`") + lower(part) + "`";
            }
            throw SqlError("42902", 0,
                           "[UNSUPPORTED_OVERWRITE.TABLE] Can't overwrite the target that is also being read from. The "
                           "target table is " + quoted + ". SQLSTATE: 42902");
        }
        // Updated after the comparison, since the flag describes the tokens before the current
        // one. A last name part clears it, so an alias or a column with the table's name is not
        // taken for the table.
        isAfterFrom = IsWord(tokens[k], "from") || IsWord(tokens[k], "join") ||
                      (isAfterFrom && ((isName && !isLastPart) || IsPunct(tokens, k, '.')));
    }
    return table;
}
}
}
