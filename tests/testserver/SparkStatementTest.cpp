// A statement read once and rewritten through token edits: what each kind of edit writes, and
// that the kept tokens stay as they were read.

#include "testserver/dialect/SparkStatement.h"

#include <gtest/gtest.h>

using Talvo::TestServer::SparkStatement;
using Talvo::TestServer::SubStatement;
using Talvo::TestServer::TokenEdits;
namespace SparkTokens = Talvo::TestServer::SparkTokens;

namespace
{
// Tokens of "SELECT a, b FROM t": 0 SELECT, 1 ' ', 2 a, 3 ',', 4 ' ', 5 b, 6 ' ', 7 FROM, 8 ' ', 9 t.
TEST(SparkStatementTest, EditsWriteWhereTheyName)
{
    struct Case
    {
        const char* m_name;
        void (*m_edit)(TokenEdits&);
        const char* m_text;
    };
    const Case cases[] = {
        { "none", [](TokenEdits&) {}, "SELECT a, b FROM t" },
        { "before", [](TokenEdits& e) { e.InsertBefore(2, "x."); }, "SELECT x.a, b FROM t" },
        { "after", [](TokenEdits& e) { e.InsertAfter(2, " AS c"); }, "SELECT a AS c, b FROM t" },
        { "past the end", [](TokenEdits& e) { e.InsertAfter(9, " LIMIT 1"); }, "SELECT a, b FROM t LIMIT 1" },
        { "replace", [](TokenEdits& e) { e.Replace(5, 6, "CAST(b AS INT)"); }, "SELECT a, CAST(b AS INT) FROM t" },
        { "remove", [](TokenEdits& e) { e.Remove(3, 6); }, "SELECT a FROM t" },
        { "one place in order", [](TokenEdits& e) { e.InsertBefore(9, "s"); e.InsertBefore(9, "."); },
          "SELECT a, b FROM s.t" },
        { "edits given out of order",
          [](TokenEdits& e) { e.Replace(9, 10, "u"); e.InsertBefore(0, "WITH q AS (SELECT 1) "); },
          "WITH q AS (SELECT 1) SELECT a, b FROM u" },
    };
    for (const Case& c : cases)
    {
        SparkStatement statement("SELECT a, b FROM t");
        TokenEdits edits;
        c.m_edit(edits);
        statement.Rewrite(edits);
        EXPECT_EQ(c.m_text, statement.Text()) << c.m_name;
        // The stream is what a reading of the text gives.
        const std::vector<SparkTokens::Token> read = SparkTokens::Lex(statement.Text());
        ASSERT_EQ(read.size(), statement.Tokens().size()) << c.m_name;
        for (std::size_t i = 0; i < read.size(); ++i)
        {
            EXPECT_EQ(read[i].m_text, statement.Tokens()[i].m_text) << c.m_name << " token " << i;
            EXPECT_EQ(read[i].m_kind, statement.Tokens()[i].m_kind) << c.m_name << " token " << i;
        }
    }
}

TEST(SparkStatementTest, ASubStatementIsItsTokens)
{
    SparkStatement statement("SELECT * FROM (SELECT 'a b' AS `c d`) q");
    // Tokens 7 to 15: the bracketed query without its brackets.
    EXPECT_EQ("SELECT 'a b' AS `c d`", SubStatement(statement.Tokens(), 7, 14).Text());
    EXPECT_EQ("", SubStatement(statement.Tokens(), 40, 50).Text());
}
}
