// Statement text read by the server's rules before SQLite: literals with backslash escapes in
// either quote, back-quoted identifiers, comments untouched.

#include "testserver/SparkSqlText.h"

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
        { "SELECT 'open", "SELECT 'open'" },
        { "SELECT '\\u00e9'", "SELECT '\xc3\xa9'" },
        // Exact numbers a double would cut stay text; others and names stay; floating literals
        // are read by a correctly rounding parser.
        { "VALUES (12345678901234567890.12, -1234567890123456.5, 1.25, t1.c2)",
          "VALUES ('12345678901234567890.12', '-1234567890123456.5', 1.25, t1.c2)" },
        { "SELECT a - 1234567890123456.5, 99999999999999999999, 9223372036854775807, 1e300",
          "SELECT a - '1234567890123456.5', '99999999999999999999', 9223372036854775807, hs2_cast_double('1e300')" },
        { "SELECT -9.2077089343205572E-297, x1e5, 2e, 'e1', `1e1`",
          "SELECT -hs2_cast_double('9.2077089343205572E-297'), x1e5, 2e, 'e1', `1e1`" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_spark);
        EXPECT_EQ(c.m_sqlite, SparkToSqliteText(c.m_spark));
    }
}

TEST(SparkSqlTextTest, Escapes)
{
    EXPECT_EQ(std::string("\t\r\b\x1A", 4), UnescapeSparkString("\\t\\r\\b\\Z"));
    EXPECT_EQ("\\%\\_", UnescapeSparkString("\\%\\_"));
    EXPECT_EQ("qu", UnescapeSparkString("\\q\\u"));
    EXPECT_EQ("end\\", UnescapeSparkString("end\\"));
}
}
