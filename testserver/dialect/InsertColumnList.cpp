#include "testserver/dialect/InsertColumnList.h"

#include "testserver/dialect/SparkTokens.h"
#include "testserver/dialect/SqlError.h"
#include "testserver/dialect/VersionFunction.h"

#include <cstdio>
#include <vector>

namespace Talvo
{
namespace TestServer
{
void RefuseInsertColumnList(const SparkStatement& in_statement, const std::string& in_version,
                            const TableColumnCounter& in_countColumns)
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
        i = (std::string::npos == close) ? end : NextSolid(tokens, close + 1, end);
    }
    if (table.empty() || !IsPunct(tokens, i, '('))
    {
        return;
    }
    const std::size_t close = MatchingClose(tokens, i, end);
    const std::size_t first = NextSolid(tokens, i + 1, end);
    if ((std::string::npos == close) || (first >= close) || IsWord(tokens[first], "select") ||
        IsWord(tokens[first], "with") || IsWord(tokens[first], "from") || IsWord(tokens[first], "values") ||
        IsPunct(tokens, first, '('))
    {
        // A parenthesized query, not a column list.
        return;
    }
    const int version = VersionNumber(in_version);
    if (version < 301)
    {
        throw SqlError("42601", 0, "[PARSE_SYNTAX_ERROR] Syntax error at or near '('");
    }
    if ((version >= 304) || hasPartition)
    {
        return;
    }
    int listed = 1;
    for (std::size_t k = first; k < close; ++k)
    {
        listed += IsPunct(tokens, k, ',') ? 1 : 0;
    }
    const int columns = in_countColumns(table);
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
    if (!in_isSpark4 || parts.empty())
    {
        return table;
    }
    // A FROM or JOIN of the same table (by its last name part) after it.
    const auto lower = [](std::string in_text) {
        for (char& c : in_text)
        {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        return in_text;
    };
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
        isAfterFrom = IsWord(tokens[k], "from") || IsWord(tokens[k], "join") ||
                      (isAfterFrom && ((isName && !isLastPart) || IsPunct(tokens, k, '.')));
    }
    return table;
}
}
}
