// Every keyword in every name position, unquoted and in the three quotings, with the
// connection's reserved-word list empty and holding the non-reserved keywords: which positions
// take which words as names follows the grammar's name families.

#include "SQLEngine/Parser/PSKeywordTable.h"

#include "SQLEngine/Parser/PSParser.h"
#include "SQLEngine/Parser/PSRootParseNode.h"
#include "SQLEngine/Parser/ParseTreePrinter.h"
#include "SQLEngine/Parser/ParserTestConnection.h"
#include "SQLEngine/Parser/ParserTestOutcome.h"
#include "SQLEngine/Parser/ParserTestText.h"
#include "Support/PlatformAbstraction/AutoPtr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

using namespace Talvo::SQLEngine;

namespace
{
// The keywords that may also stand as names.
const std::set<std::string> NON_RESERVED = {
    "AVG",       "BREADTH",      "CHECK",        "COLUMNS",
    "COUNT",     "CURRENT_DATE", "CURRENT_TIME", "CURRENT_TIMESTAMP",
    "CYCLE",     "DATE",         "DAY",          "DAYOFWEEK",
    "DEPTH",     "END",          "EXCLUDE",      "EXTRACT",
    "FIRST",     "FORMAT",       "HOUR",         "INCLUDE",
    "LIMIT",     "MAX",          "MIN",          "MINUTE",
    "MONTH",     "NATIVE",       "NULLS",        "PASSING",
    "PERCENT",   "PIVOT",        "POSITION",     "QUARTER",
    "RECURSIVE", "RETURN",       "RETURNING",    "SEARCH",
    "SECOND",    "SUM",          "TIME",         "TIMESTAMP",
    "UNPIVOT",   "UPSERT",       "USER",         "WEEK",
    "YEAR"};

const std::set<std::string> NILADIC = {"USER", "CURRENT_DATE", "CURRENT_TIME", "CURRENT_TIMESTAMP"};

struct Position
{
    const char* m_name;
    const char* m_before;  // the statement around the name
    const char* m_after;
    // The non-reserved keywords this position does not take as names.
    std::set<std::string> m_excluded;
    // Whether the position checks unquoted names against the connection's reserved words.
    bool m_checked;
    // How the name shows in the tree: an identifier, or a function name.
    const char* m_node;
};

const Position POSITIONS[] = {
    {"column", "SELECT ", " FROM t", NILADIC, true, "ID"},
    {"alias", "SELECT a AS ", " FROM t", {"LIMIT"}, true, "ID"},
    {"correlation name", "SELECT a FROM t AS ", "", {"PIVOT", "UNPIVOT", "LIMIT"}, true, "ID"},
    {"table name", "SELECT a FROM ", "", {}, true, "ID"},
    {"insert column", "INSERT INTO t (", ") VALUES (1)", {}, true, "ID"},
    {"common table expression", "WITH ", " AS (SELECT 1) SELECT 1", {"RECURSIVE"}, false, "ID"},
    {"PASSING name", "SELECT {NATIVE 'f(?)' PASSING (1 AS ", ") RETURNING INTEGER}", NILADIC, true,
     "ID"},
    // EXTRACT( and POSITION( begin their own forms; USER and CURRENT_DATE, _TIME and _TIMESTAMP
    // are the niladic functions (and the reserved LEFT, RIGHT, INSERT and NULL have function
    // forms of their own).
    {"function name",
     "SELECT {fn ",
     "(1)}",
     {"EXTRACT", "POSITION", "USER", "CURRENT_DATE", "CURRENT_TIME", "CURRENT_TIMESTAMP"},
     false,
     "FN"},
};

std::string Lower(std::string in_text)
{
    std::transform(in_text.begin(), in_text.end(), in_text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return in_text;
}

class PSKeywordSweepTest : public ::testing::Test
{
protected:
    // "name" when the statement parses with an identifier node of the word, "reserved" for the
    // connection's reserved-word error, else "other" (a syntax error, or the word read otherwise).
    std::string Outcome(const std::string& in_sql, const std::string& in_word, bool in_quoted,
                        const std::string& in_node)
    {
        try
        {
            Talvo::Support::AutoPtr<PSRootParseNode> root(
                PSParser::Parse(&m_connection, TalvoTest::ParserWide(in_sql), false));
            const std::string tree = TalvoTest::PrintParseTree(root->GetRootNode());
            // A function name keeps no quoting.
            const std::string name = in_node + " " + TalvoTest::QuoteParseText(in_word) +
                                     ((in_quoted && ("ID" == in_node)) ? " quoted\n" : "\n");
            return (std::string::npos != tree.find(name)) ? "name" : "other";
        }
        catch (const Talvo::Support::ErrorException& e)
        {
            return (0 == TalvoTest::DescribeError(e).find("ReservedKeywordUsed ")) ? "reserved"
                                                                                   : "other";
        }
    }

    void Sweep(bool in_listSet)
    {
        if (in_listSet)
        {
            std::string list;
            for (const std::string& word : NON_RESERVED)
            {
                list += (list.empty() ? "" : ",") + word;
            }
            m_connection.Set("DSI_CONN_KEYWORDS", list);
        }
        for (size_t k = 0; k < PSGetKeywordCount(); ++k)
        {
            const std::string keyword = PSGetKeywords()[k].m_text;
            const std::string word = Lower(keyword);
            const bool reserved = (0 == NON_RESERVED.count(keyword));
            for (const Position& position : POSITIONS)
            {
                SCOPED_TRACE(keyword + " as " + position.m_name);
                const bool isName = !reserved && (0 == position.m_excluded.count(keyword));
                const std::string unquoted =
                    !isName ? "other" : ((in_listSet && position.m_checked) ? "reserved" : "name");
                EXPECT_EQ(unquoted, Outcome(position.m_before + word + position.m_after, word,
                                            false, position.m_node));
                for (const std::string& quoted :
                     {"\"" + word + "\"", "`" + word + "`", "[" + word + "]"})
                {
                    EXPECT_EQ("name", Outcome(position.m_before + quoted + position.m_after, word,
                                              true, position.m_node))
                        << quoted;
                }
            }
        }
    }

    TalvoTest::ParserTestConnection m_connection;
};
}  // namespace

TEST_F(PSKeywordSweepTest, TheNonReservedKeywordsAreTheTablesOwn)
{
    size_t nonReserved = 0;
    for (size_t k = 0; k < PSGetKeywordCount(); ++k)
    {
        const PSKeyword& keyword = PSGetKeywords()[k];
        EXPECT_EQ(!keyword.m_isReserved, 0 != NON_RESERVED.count(keyword.m_text)) << keyword.m_text;
        nonReserved += keyword.m_isReserved ? 0 : 1;
    }
    EXPECT_EQ(140u, PSGetKeywordCount());
    EXPECT_EQ(45u, nonReserved);
}

TEST_F(PSKeywordSweepTest, WithoutReservedWords)
{
    Sweep(false);
}

TEST_F(PSKeywordSweepTest, WithTheNonReservedKeywordsAsReservedWords)
{
    Sweep(true);
}
