// Statement text read by the server's rules before SQLite: literals with backslash escapes in
// either quote, back-quoted identifiers, comments untouched; variables substituted first.

#include "testserver/protocol/Session.h"
#include "testserver/dialect/SparkForms.h"
#include "testserver/dialect/SparkSqlText.h"
#include "testserver/dialect/SqlError.h"
#include "testserver/dialect/VariableSubstitution.h"

#include <gtest/gtest.h>

using Talvo::TestServer::SparkToSqliteText;
using Talvo::TestServer::UnescapeSparkString;

namespace
{
TEST(SparkSqlTextTest, Rewrites)
{
    struct Case
    {
        std::string m_spark;
        std::string m_sqlite;
    };
    const Case cases[] = {
        { "SELECT 1", "SELECT 1" },
        { "SELECT 'a'", "SELECT 'a'" },
        { "SELECT 'it\\'s'", "SELECT 'it''s'" },
        { "SELECT \"x\"", "SELECT 'x'" },
        { "SELECT \"say \\\"hi\\\"\"", "SELECT 'say \"hi\"'" },
        { "SELECT 'a\\\\b'", "SELECT 'a\\b'" },
        { "SELECT 'l1\\nl2'", "SELECT 'l1\nl2'" },
        { "SELECT 'a\\0b'", "SELECT CAST(X'610062' AS TEXT)" },
        { "SELECT 'x' || 'y'", "SELECT 'x' || 'y'" },
        { "SELECT `a``b` FROM `t`", "SELECT `a``b` FROM `t`" },
        { "SELECT `it's` -- don't\n, 'v'", "SELECT `it's` -- don't\n, 'v'" },
        { "SELECT /* it's */ 'v'", "SELECT /* it's */ 'v'" },
        { "SELECT 'a' 'b'", "SELECT 'ab'" },
        { "SELECT 'it''s' FROM t", "SELECT 'its' FROM t" },
        { "SELECT r'a\\n' R\"b\"", "SELECT 'a\\nb'" },
        { "SELECT 1L, 2.5D, 3D, 4BD, 5s, x2d", "SELECT 1, 2.5, 3e0, 4, 5, x2d" },
        { "SELECT '\\u00e9'", "SELECT '\xc3\xa9'" },
        // Exact numbers a double would cut stay text; others and names stay; floating literals
        // are read by a correctly rounding parser.
        { "VALUES (12345678901234567890.12, -1234567890123456.5, 1.25, t1.c2)",
          "VALUES ((CAST('12345678901234567890.12' AS TEXT) COLLATE HS2_DECIMAL), (CAST('-1234567890123456.5' AS TEXT) "
          "COLLATE HS2_DECIMAL), 1.25, t1.c2)" },
        { "SELECT a - 1234567890123456.5, 99999999999999999999, 9223372036854775807, 1e300",
          "SELECT a - (CAST('1234567890123456.5' AS TEXT) COLLATE HS2_DECIMAL), (CAST('99999999999999999999' AS TEXT) "
          "COLLATE HS2_DECIMAL), 9223372036854775807, hs2_cast_double('1e300')" },
        // The sign of a value after a word that starts an operand.
        { "SELECT -1234567890123456.5 WHERE -1234567890123456.5 < x",
          "SELECT (CAST('-1234567890123456.5' AS TEXT) COLLATE HS2_DECIMAL) WHERE (CAST('-1234567890123456.5' AS TEXT) "
          "COLLATE HS2_DECIMAL) < x" },
        { "SELECT -9.2077089343205572E-297, x1e5, 2e, 'e1', `1e1`",
          "SELECT -hs2_cast_double('9.2077089343205572E-297'), x1e5, 2e, 'e1', `1e1`" },
        // A zero stays a literal, whose negation keeps the sign: -0e+000 is a negative zero.
        { "SELECT -0e+000, (- 0.00E5), 0e-3 + 1", "SELECT -0.0, (- 0.0), 0.0 + 1" },
        // A number starts at a point before digits, not after a name or a point; a number's
        // text runs on as written, a sign past its digits and a raw literal after its point too.
        { "SELECT .5e3, x.5e3, 1..5e3", "SELECT hs2_cast_double('.5e3'), x.5e3, 1..5e3" },
        { "SELECT 1x2e+5e3, 1.r'a\\'", "SELECT 1x2e+hs2_cast_double('5e3'), 1.'a\\'" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_spark);
        EXPECT_EQ(c.m_sqlite, SparkToSqliteText(c.m_spark));
    }
}

TEST(SparkSqlTextTest, UnclosedTextIsASyntaxError)
{
    for (const char* sql : {"SELECT 'open", "SELECT \"a\\\"", "SELECT `open", "SELECT 1 /* open", "SELECT r'open"})
    {
        SCOPED_TRACE(sql);
        EXPECT_THROW(SparkToSqliteText(sql), Talvo::TestServer::SqlError);
    }
    // The position is where the literal or the name opens: the line from 1, the column from 0.
    const struct
    {
        const char* m_sql;
        const char* m_message;
    } positions[] = {
        { "SELECT 1,\n  r'open", "[PARSE_SYNTAX_ERROR] Syntax error at or near '''.(line 2, pos 3)" },
        { "SELECT `a`\n, `open", "[PARSE_SYNTAX_ERROR] Syntax error at or near '`'.(line 2, pos 2)" },
    };
    for (const auto& c : positions)
    {
        SCOPED_TRACE(c.m_sql);
        try
        {
            SparkToSqliteText(c.m_sql);
            ADD_FAILURE() << "no error";
        }
        catch (const Talvo::TestServer::SqlError& e)
        {
            EXPECT_EQ(c.m_message, std::string(e.what()));
        }
    }
}

TEST(SparkSqlTextTest, Escapes)
{
    EXPECT_EQ(std::string("'\"\\\n\t\r\b\0z", 9), UnescapeSparkString("\\'\\\"\\\\\\n\\t\\r\\b\\0z"));
    EXPECT_EQ("\n\n8A", UnescapeSparkString("\\012\\0128\\101"));
    EXPECT_EQ("48", UnescapeSparkString("\\48"));
    EXPECT_EQ("\xf0\x9f\x98\x80", UnescapeSparkString("\\uD83D\\uDE00"));
    EXPECT_EQ(std::string("\t\r\b\x1A", 4), UnescapeSparkString("\\t\\r\\b\\Z"));
    EXPECT_EQ("\\%\\_", UnescapeSparkString("\\%\\_"));
    EXPECT_EQ("qu", UnescapeSparkString("\\q\\u"));
    EXPECT_EQ("end\\", UnescapeSparkString("end\\"));
}
}

namespace
{
// As Spark 3.5 and 4.3 substitute (measured), with the stand-ins of the environment and system.
TEST(SparkSqlTextTest, VariablesAreSubstitutedAsSparkDoes)
{
    Talvo::TestServer::Session session(apache::hive::service::cli::thrift::THandleIdentifier(), "u", 0, nullptr);
    session.SetConfigurationValue("x", "five");
    const struct
    {
        const char* statement;
        const char* substituted;
    } cases[] = {
        {"SELECT '${x}', `${hiveconf:x}`, ${hivevar:x}, '${spark:x}'", "SELECT 'five', `five`, five, 'five'"},
        {"SELECT '${y}', '${a$b}'", "SELECT '', ''"},
        {"SELECT '${env:HOME}', '${system:user.name}'", "SELECT 'testserver-env-HOME', 'testserver-system-user.name'"},
        // An unknown prefix, a blank, an empty or unclosed reference stay.
        {"SELECT '${foo:x}', '${ x}', '${x }', '${}', '${x'", "SELECT '${foo:x}', '${ x}', '${x }', '${}', '${x'"},
        {"SELECT '$${x}}', '\\${x}', '$ {x}'", "SELECT '$five}', '\\five', '$ {x}'"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.substituted, Talvo::TestServer::SubstituteVariables(c.statement, session)) << c.statement;
    }
    session.SetConfigurationValue("spark.sql.variable.substitute", "false");
    EXPECT_EQ("SELECT '${x}'", Talvo::TestServer::SubstituteVariables("SELECT '${x}'", session));
}

// A raw literal's backslash escapes nothing: a marker after one ending in a backslash is a marker.
TEST(SparkSqlTextTest, MarkersAfterRawLiterals)
{
    EXPECT_NO_THROW(Talvo::TestServer::RefuseUnboundMarkers("SELECT r'a\\' || '?', r\"?\"", "3.5.0"));
    EXPECT_THROW(Talvo::TestServer::RefuseUnboundMarkers("SELECT r'a\\', ?", "3.5.0"), Talvo::TestServer::SqlError);
}
}
