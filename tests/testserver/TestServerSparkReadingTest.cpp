// Statements reach the server as Spark reads them, not as SQLite would: "/" is fractional and
// "div" whole, "%" and pmod keep Spark's signs and types, LIKE has "\" as its escape character
// and is case-sensitive, literals unescape as Spark's do (octal, surrogate pairs, literals side
// by side joined) and a literal left open is a syntax error, and the types of computed columns
// are Spark's. Each case sends the Spark text and checks the value and the type that
// GetResultSetMetadata reports.

#include "testserver/TestServerClient.h"

#include "Protocol/TCLIService_constants.h"

namespace TestServerSparkReadingTestScope
{
    using namespace TalvoTest;

    // Each TEST_F gets a new fixture object, so SetUp starts the server and rebuilds table n for
    // every test. Expect runs a list of statements through Answer, which folds value, type and
    // failure into one string, so a wrong type fails a case just as a wrong value does.
    class TestServerSparkReadingTest : public TestServerFixture
    {
    protected:
        void SetUp() override
        {
            StartServer();
            m_connection = Connect();
            m_session = m_connection->OpenSession();
            // The declared types feed the expected ones: in decimal arithmetic p counts as 10
            // digits with 2 after the point and the INT i as DECIMAL(10,0). Changing a type here
            // changes answers in several tests.
            m_connection->Run(m_session, "CREATE TABLE n (i INT, b BIGINT, s SMALLINT, p DECIMAL(10,2), d DATE, "
                                         "ts TIMESTAMP, str STRING, f DOUBLE)");
            // One row only, because Answer accepts no more. i, b and s all hold 7, so their
            // answers differ by type alone; 7 is odd, so "/" and "div" by 2 give different
            // results.
            m_connection->Run(m_session, "INSERT INTO n VALUES (7, 7, 7, 10.50, DATE '2020-02-29', "
                                         "TIMESTAMP '2020-02-29 10:20:30.25', 'x', 2.5)");
        }

        // "value TYPE" of a statement's one row and column ("DECIMAL(14,6)" with its qualifiers),
        // "no row TYPE" when it has none, or "error SQLSTATE message"; in_isNamed: "name: value TYPE".
        std::string Answer(const std::string& in_sql, bool in_isNamed = false)
        {
            const hs2::TExecuteStatementResp reply = m_connection->Execute(m_session, in_sql);
            if (hs2::TStatusCode::SUCCESS_STATUS != reply.status.statusCode)
            {
                return "error " + reply.status.sqlState + " " + SparkErrorText(reply.status.errorMessage);
            }
            // The type comes from the operation's metadata and not from a fetched value, so a
            // result without rows still has one: "no row INT".
            const hs2::TTableSchema schema = m_connection->Metadata(reply.operationHandle);
            const std::vector<std::string> rows = FetchAllRows(*m_connection, reply.operationHandle);
            // No rows is a valid answer, but a second row or a column count other than one is not:
            // the code below reads only rows[0] and columns[0] and would hide the rest.
            if ((1 < rows.size()) || (1 != schema.columns.size()))
            {
                return std::to_string(rows.size()) + " rows of " + std::to_string(schema.columns.size()) + " columns";
            }
            const hs2::TPrimitiveTypeEntry& entry = schema.columns[0].typeDesc.types.at(0).primitiveEntry;
            // Thrift's generated map turns the type id into the name the cases use, such as
            // INT_TYPE into "INT"; at() throws for an id the map lacks.
            std::string type = hs2::g_TCLIService_constants.TYPE_NAMES.at(entry.type);
            if (hs2::TTypeId::DECIMAL_TYPE == entry.type)
            {
                // The qualifiers sit in a map keyed by name, so at() throws if the server leaves
                // one out, and a case cannot pass with a bare "DECIMAL".
                const auto& qualifiers = entry.typeQualifiers.qualifiers;
                type += "(" + std::to_string(qualifiers.at("precision").i32Value) + "," +
                        std::to_string(qualifiers.at("scale").i32Value) + ")";
            }
            // A NULL and an absent row stay apart: a row holding NULL arrives as the text "NULL",
            // while an empty result gives "no row" without touching rows[0].
            return (in_isNamed ? schema.columns[0].columnName + ": " : std::string()) +
                   (rows.empty() ? std::string("no row") : rows[0]) + " " + type;
        }

        // The pairs hold std::string, which lets an expected answer contain a NUL byte, as one in
        // LiteralsUnescapeAsSpark does. A failed case does not stop those after it.
        void Expect(const std::vector<std::pair<std::string, std::string>>& in_cases, bool in_isNamed = false)
        {
            for (const auto& c : in_cases)
            {
                // All cases share the one EXPECT_EQ below, so without the trace a failure would
                // not tell which statement it belongs to.
                SCOPED_TRACE(c.first);
                EXPECT_EQ(c.second, Answer(c.first, in_isNamed));
            }
        }

        std::unique_ptr<Hs2Connection> m_connection;
        hs2::TSessionHandle m_session;
    };

    // Whole operands of "/" are divided as doubles, so 7 / 2 is 3.5. A zero divisor gives NULL,
    // not an error, and the type stays. "div" gives BIGINT, for decimals too, and cuts toward
    // zero: -7 div 2 is -3, not -4.
    TEST_F(TestServerSparkReadingTest, DivisionIsFractionalAndDivWhole)
    {
        // A decimal quotient has scale max(6, s1 + p2 + 1) and precision p1 - s1 + s2 + scale. For
        // p / 4 the operands are (10,2) and (1,0): scale max(6, 4) = 6, precision 8 + 0 + 6 = 14.
        // For p / i, with i as (10,0), they are 13 and 21. DECIMAL(38,10) / 3 would need (40,12);
        // its 28 whole digits are kept and the scale is cut to 10 to fit 38.
        Expect({
            {"SELECT 7 / 2", "3.5 DOUBLE"},
            {"SELECT i / 2 FROM n", "3.5 DOUBLE"},
            {"SELECT b / s FROM n", "1 DOUBLE"},
            {"SELECT 7 / 0", "NULL DOUBLE"},
            {"SELECT 2 * 7 / 4", "3.5 DOUBLE"},
            {"SELECT 7 / 2 / 2", "1.75 DOUBLE"},
            {"SELECT -7 / 2", "-3.5 DOUBLE"},
            {"SELECT f / 2 FROM n", "1.25 DOUBLE"},
            {"SELECT str / 2 FROM n", "NULL DOUBLE"},
            // Decimals: Spark's precision and scale; an integer literal counts its own digits.
            {"SELECT 1 / 2.0", "0.500000 DECIMAL(8,6)"},
            {"SELECT p / 4 FROM n", "2.625000 DECIMAL(14,6)"},
            {"SELECT p / i FROM n", "1.5000000000000 DECIMAL(21,13)"},
            {"SELECT CAST(1 AS DECIMAL(38,10)) / 3", "0.3333333333 DECIMAL(38,10)"},
            {"SELECT 7 / 2L", "3.5 DOUBLE"},
            {"SELECT 7L div 2S", "3 BIGINT"},
            {"SELECT p / 2.5D FROM n", "4.2 DOUBLE"},
            {"SELECT 10Y % 4Y", "2 TINYINT"},
            {"SELECT p / 2.5D FROM n", "4.2 DOUBLE"},
            {"SELECT 7 div 2", "3 BIGINT"},
            {"SELECT -7 div 2", "-3 BIGINT"},
            {"SELECT i div 2 FROM n", "3 BIGINT"},
            {"SELECT 7.5 div 2", "3 BIGINT"},
            {"SELECT 7 div 0", "NULL BIGINT"},
            // Precedence: "/" binds as "*" does, below a sign and above "+" and "||".
            {"SELECT 1 + 7 / 2 * 2", "8 DOUBLE"},
            {"SELECT 'x' || 9 / 2", "x4.5 STRING"},
            {"SELECT (1 + 2) / (4 - 2)", "1.5 DOUBLE"},
            {"SELECT abs(-9) / 2", "4.5 DOUBLE"},
        });
    }

    // "%" takes the sign of its left operand, so -7 % 3 is -1 and 7 % -3 is 1. pmod adds the
    // divisor to a negative remainder: -1 + 3 = 2, and for -7.5 and 2, -1.5 + 2 = 0.5.
    TEST_F(TestServerSparkReadingTest, RemainderAndPmodAsSpark)
    {
        // The result has the wider operand type: s % s stays SMALLINT, but the literal in s % 4 is
        // an INT and widens it. Decimals keep the larger scale and the smaller count of whole
        // digits: p % 3 has scale 2 and min(8, 1) whole digits, so DECIMAL(3,2).
        Expect({
            {"SELECT -7 % 3", "-1 INT"},
            {"SELECT 7 % -3", "1 INT"},
            {"SELECT pmod(-7, 3)", "2 INT"},
            {"SELECT pmod(7, 3)", "1 INT"},
            {"SELECT 7 % 0", "NULL INT"},
            {"SELECT b % s FROM n", "0 BIGINT"},
            {"SELECT s % 4 FROM n", "3 INT"},
            {"SELECT s % s FROM n", "0 SMALLINT"},
            {"SELECT f % 2 FROM n", "0.5 DOUBLE"},
            {"SELECT 7.5 % 2", "1.5 DECIMAL(2,1)"},
            {"SELECT pmod(-7.5, 2)", "0.5 DECIMAL(2,1)"},
            {"SELECT p % 3 FROM n", "1.50 DECIMAL(3,2)"},
            {"SELECT i % 4 + 1 FROM n", "4 INT"},
        });
    }

    // A pattern is unescaped twice, first as a string literal and then by LIKE. Without an ESCAPE
    // clause, the backslash that the literal leaves must stand before "_", "%" or another
    // backslash; before anything else, or at the end, it is an error.
    TEST_F(TestServerSparkReadingTest, LikeEscapesWithBackslashAndKeepsCase)
    {
        Expect({
            {"SELECT 'a_c' LIKE 'a\\\\_c'", "true BOOLEAN"},
            {"SELECT 'abc' LIKE 'a\\\\_c'", "false BOOLEAN"},
            {"SELECT 'a%c' LIKE 'a\\\\%c'", "true BOOLEAN"},
            {"SELECT 'a\\\\c' LIKE 'a\\\\\\\\c'", "true BOOLEAN"},
            {"SELECT 'abc' LIKE 'a_c'", "true BOOLEAN"},
            {"SELECT 'ABC' LIKE 'abc'", "false BOOLEAN"},
            {"SELECT 'a\\nc' LIKE 'a_c'", "true BOOLEAN"},
            {"SELECT '\\u00e9t\\u00e9' LIKE '_t_'", "true BOOLEAN"},
            {"SELECT 'abc' NOT LIKE 'a%'", "false BOOLEAN"},
            {"SELECT 'a%c' LIKE 'a!%c' ESCAPE '!'", "true BOOLEAN"},
            {"SELECT 'abc' LIKE 'a!%c' ESCAPE '!'", "false BOOLEAN"},
            {"SELECT 'a\\\\c' LIKE 'a\\\\c' ESCAPE '!'", "true BOOLEAN"},
            {"SELECT str LIKE 'x' FROM n", "true BOOLEAN"},
            {"SELECT 'ab' LIKE 'a\\\\b'",
             "error 42000 the pattern 'a\\b' is invalid, the escape character is not allowed to precede 'b'"},
            {"SELECT 'ab' LIKE 'ab\\\\'",
             "error 42000 the pattern 'ab\\' is invalid, it is not allowed to end with the escape character"},
        });
    }

    // An octal escape needs three digits, the first from 0 to 3: \101 is 65, "A", and \377 is
    // character 255, leaving the 2 after it as text. \400 is out of that range, so only its
    // backslash goes, as with \q. \08 is a NUL and then an 8.
    TEST_F(TestServerSparkReadingTest, LiteralsUnescapeAsSpark)
    {
        // Two expected strings are built with care for C++: "\xbf" must end before the 2, or the
        // hex escape would swallow it, and the answer with a NUL needs its length, 1 + 8 = 9
        // bytes, or it would end at the NUL. 'it''s' is two literals side by side, so the quote is
        // lost. In the syntax errors lines count from 1 and positions from 0.
        Expect({
            {"SELECT 'a\\012b'", "a\nb STRING"},
            {"SELECT '\\101\\3772'", "A\xc3\xbf" "2 STRING"},
            {"SELECT '\\400'", "400 STRING"},
            {"SELECT '\\08'", std::string("\0" "8 STRING", 9)},
            {"SELECT 'it\\'s'", "it's STRING"},
            {"SELECT \"say \\\"hi\\\"\"", "say \"hi\" STRING"},
            {"SELECT 'a\\\\b\\tc'", "a\\b\tc STRING"},
            {"SELECT 'a\\qb'", "aqb STRING"},
            {"SELECT '\\u00e9\\uD83D\\uDE00'", "\xc3\xa9\xf0\x9f\x98\x80 STRING"},
            {"SELECT 'a' 'b' \"c\"", "abc STRING"},
            {"SELECT 'it''s'", "its STRING"},
            {"SELECT r'a\\nb'", "a\\nb STRING"},
            {"SELECT 'open", "error 42601 [PARSE_SYNTAX_ERROR] Syntax error at or near '''.(line 1, pos 7)"},
            {"SELECT 1,\n  \"open", "error 42601 [PARSE_SYNTAX_ERROR] Syntax error at or near '\"'.(line 2, pos 2)"},
            {"SELECT `open", "error 42601 [PARSE_SYNTAX_ERROR] Syntax error at or near '`'.(line 1, pos 7)"},
            {"SELECT 1 /* open",
             "error 42601 [UNCLOSED_BRACKETED_COMMENT] Found an unclosed bracketed comment. Please, append */ at the "
             "end of the comment."},
        });
    }

    // The expression fixes the type, not the value found: NULLIF has its first argument's type
    // even when it yields NULL, and COALESCE and CASE have the type common to their branches, so
    // COALESCE(s, b) returns the SMALLINT's 7 as BIGINT.
    TEST_F(TestServerSparkReadingTest, ComputedColumnsHaveSparkTypes)
    {
        // Here a literal 1 or 2 counts as a full INT, DECIMAL(10,0), unlike in division.
        // COALESCE(p, 1) joins (10,2) and (10,0): max(8, 10) whole digits and scale 2 make
        // DECIMAL(12,2). From 1 January to 29 February are 31 + 28 = 59 days, which makes it day
        // 60 of the year. dayofweek counts from Sunday as 1, so Saturday is 7.
        Expect({
            {"SELECT NULLIF(i, 0) FROM n", "7 INT"},
            {"SELECT NULLIF(i, 7) FROM n", "NULL INT"},
            {"SELECT NULLIF(p, 0) FROM n", "10.50 DECIMAL(10,2)"},
            {"SELECT NULLIF(x.i, 7) FROM (SELECT i FROM n) x", "NULL INT"},
            {"SELECT COALESCE(NULL, i) FROM n", "7 INT"},
            {"SELECT COALESCE(s, b) FROM n", "7 BIGINT"},
            {"SELECT COALESCE(p, 1) FROM n", "10.50 DECIMAL(12,2)"},
            {"SELECT COALESCE(NULL, 1.5, 2)", "1.5 DECIMAL(11,1)"},
            {"SELECT COALESCE(str, 1) FROM n", "x STRING"},
            {"SELECT CASE WHEN i > 5 THEN 1 ELSE 2.5 END FROM n", "1.0 DECIMAL(11,1)"},
            {"SELECT CASE WHEN i > 50 THEN 1 END FROM n", "NULL INT"},
            {"SELECT CASE i WHEN 7 THEN 'seven' END FROM n", "seven STRING"},
            {"SELECT CASE WHEN i > 5 THEN f ELSE i END FROM n", "2.5 DOUBLE"},
            {"SELECT EXTRACT(SECOND FROM ts) FROM n", "30.250000 DECIMAL(8,6)"},
            {"SELECT EXTRACT(YEAR FROM d) FROM n", "2020 INT"},
            {"SELECT EXTRACT(MINUTE FROM ts) FROM n", "20 INT"},
            {"SELECT date_add(d, 1) FROM n", "2020-03-01 DATE"},
            {"SELECT add_months(d, 12) FROM n", "2021-02-28 DATE"},
            {"SELECT datediff(d, DATE '2020-01-01') FROM n", "59 INT"},
            {"SELECT year(d) FROM n", "2020 INT"},
            {"SELECT month(ts) FROM n", "2 INT"},
            {"SELECT quarter(d) FROM n", "1 INT"},
            {"SELECT dayofmonth(d) FROM n", "29 INT"},
            {"SELECT dayofyear(d) FROM n", "60 INT"},
            {"SELECT dayofweek(d) FROM n", "7 INT"},
            {"SELECT hour(ts) FROM n", "10 INT"},
            {"SELECT minute(ts) FROM n", "20 INT"},
            {"SELECT second(ts) FROM n", "30 INT"},
            {"SELECT weekofyear(d) FROM n", "9 INT"},
            {"SELECT months_between(DATE '2020-03-31', DATE '2020-02-29')", "1 DOUBLE"},
            {"SELECT unix_timestamp(TIMESTAMP '1970-01-02 00:00:00')", "86400 BIGINT"},
            {"SELECT from_unixtime(0)", "1970-01-01 00:00:00 STRING"},
            {"SELECT i = 7 FROM n", "true BOOLEAN"},
            {"SELECT i IS NULL OR i BETWEEN 1 AND 5 FROM n", "false BOOLEAN"},
            // Stored columns and other expressions keep their types.
            {"SELECT i FROM n", "7 INT"},
            {"SELECT d AS `day` FROM n", "2020-02-29 DATE"},
        });
    }

    // Every expression is typed as Spark types it, whatever SQLite's values: arithmetic keeps its
    // operands' integer type (and wraps as Spark does without ANSI mode), literals, casts,
    // aggregates and functions have Spark's result types, also for a result without rows, a NULL
    // first row or a derived table's computed column; a set operation has its operands' wider
    // type. The expected answers are Spark 3.5's.
    TEST_F(TestServerSparkReadingTest, EveryExpressionHasSparkTypes)
    {
        // Overflow wraps: 9e18 + 9e18 is 1.8e19, and less 2^64 that is -446744073709551616. A
        // decimal sum has one digit for the carry, so p + 1 has 8 + 2 + 1 = 11; a product adds the
        // precisions and one, so i * 1.5 has 10 + 2 + 1 = 13. round goes half away from zero, -2.5
        // to -3. In the set operations the second branch adds no row, but its type still counts.
        Expect({
            {"SELECT 1 + 2", "3 INT"},
            {"SELECT i * 3 - 1 FROM n", "20 INT"},
            {"SELECT 2147483647 + 1", "-2147483648 INT"},
            {"SELECT -2147483648", "-2147483648 INT"},
            {"SELECT 2147483648", "2147483648 BIGINT"},
            {"SELECT 9000000000000000000 + 9000000000000000000", "-446744073709551616 BIGINT"},
            {"SELECT 9223372036854775807 + 1", "-9223372036854775808 BIGINT"},
            {"SELECT -s FROM n", "-7 SMALLINT"},
            {"SELECT s + 1 FROM n", "8 INT"},
            {"SELECT b * 2 FROM n", "14 BIGINT"},
            {"SELECT i + 1 FROM n WHERE i > 100", "no row INT"},
            {"SELECT CAST(NULL AS INTEGER) * 3", "NULL INT"},
            {"SELECT CAST(NULL AS INT) + i FROM n", "NULL INT"},
            {"SELECT 1.5 * 2", "3.0 DECIMAL(4,1)"},
            {"SELECT i * 1.5 FROM n", "10.5 DECIMAL(13,1)"},
            {"SELECT p + 1 FROM n", "11.50 DECIMAL(11,2)"},
            {"SELECT 2 * COALESCE(-71, 4 / 66)", "-142 DOUBLE"},
            {"SELECT f + i FROM n", "9.5 DOUBLE"},
            {"SELECT true", "true BOOLEAN"},
            {"SELECT DATE '2020-01-01'", "2020-01-01 DATE"},
            {"SELECT CAST('a' AS VARCHAR(12))", "a STRING"},
            {"SELECT CAST(i AS SMALLINT) FROM n", "7 SMALLINT"},
            {"SELECT COUNT(*) FROM n", "1 BIGINT"},
            {"SELECT COUNT(*) FROM n WHERE i > 100", "0 BIGINT"},
            {"SELECT SUM(i) FROM n", "7 BIGINT"},
            {"SELECT SUM(i) FROM n WHERE i > 100", "NULL BIGINT"},
            {"SELECT AVG(i) FROM n", "7 DOUBLE"},
            {"SELECT SUM(p) FROM n", "10.50 DECIMAL(20,2)"},
            {"SELECT AVG(p) FROM n", "10.500000 DECIMAL(14,6)"},
            {"SELECT MIN(s) FROM n", "7 SMALLINT"},
            {"SELECT MAX(str) FROM n", "x STRING"},
            {"SELECT length(str) FROM n", "1 INT"},
            {"SELECT upper(str) FROM n", "X STRING"},
            {"SELECT abs(-i) FROM n", "7 INT"},
            {"SELECT round(125, -1)", "130 INT"},
            {"SELECT round(-125, -1)", "-130 INT"},
            {"SELECT round(1234.5, -2)", "1200 DECIMAL(5,0)"},
            {"SELECT round(-2.5)", "-3 DECIMAL(2,0)"},
            {"SELECT round(f) FROM n", "3 DOUBLE"},
            {"SELECT round(CAST(0.125 AS DOUBLE), 2)", "0.13 DOUBLE"},
            {"SELECT ceiling(-f) FROM n", "-2 BIGINT"},
            {"SELECT floor(-f) FROM n", "-3 BIGINT"},
            {"SELECT floor(p) FROM n", "10 DECIMAL(9,0)"},
            {"SELECT x.k + 1 FROM (SELECT i * 2 AS k FROM n) x", "15 INT"},
            {"SELECT k FROM (SELECT x.k * 2 AS k FROM (SELECT s + 1 AS k FROM n) x) y", "16 INT"},
            {"SELECT i FROM n UNION ALL SELECT f FROM n WHERE f > 100", "7 DOUBLE"},
            {"SELECT str FROM n UNION SELECT 'y' FROM n WHERE i > 100", "x STRING"},
            {"SELECT str FROM n UNION ALL SELECT CAST('abc' AS VARCHAR(12)) FROM n WHERE i > 100", "x STRING"},
            {"SELECT (SELECT MAX(i) FROM n) + 1", "8 INT"},
            {"SELECT (SELECT COUNT(*) FROM n WHERE i > 100)", "0 BIGINT"},
            {"SELECT (SELECT MIN(p) FROM n WHERE i > 100)", "NULL DECIMAL(10,2)"},
            {"SELECT CASE WHEN EXISTS (SELECT 1 FROM n) THEN -3 END", "-3 INT"},
            {"SELECT mod(i, 4) FROM n", "3 INT"},
            {"SELECT mod(f, 0) FROM n", "NULL DOUBLE"},
            {"SELECT ascii(str) FROM n", "120 INT"},
        });
    }

    // A cast to STRING writes a DOUBLE or FLOAT as Java does, a BOOLEAN as true or false and a
    // DECIMAL with its scale, where SQLite wrote its own forms; a text with an exponent is no
    // integer; "<=>" is the equality that holds for two NULLs. The values are Spark 3.5.10's.
    TEST_F(TestServerSparkReadingTest, CastsToTextAsSpark)
    {
        // Java's form takes an exponent below 1e-3 and from 1e7 up, so 2.5E-5 has one and 2.5 has
        // not. 12345678.9 as a FLOAT is 12345679, hence 1.2345679E7. A text cast to INT is trimmed
        // and its fraction cut, so ' 12.9 ' is 12.
        Expect({
            {"SELECT CAST(f * 4e9 AS STRING) FROM n", "1.0E10 STRING"},
            {"SELECT CAST(f / 1e5 AS STRING) FROM n", "2.5E-5 STRING"},
            {"SELECT CAST(f AS STRING) FROM n", "2.5 STRING"},
            {"SELECT CAST(CAST(12345678.9 AS FLOAT) AS STRING)", "1.2345679E7 STRING"},
            {"SELECT CAST(p AS STRING) FROM n", "10.50 STRING"},
            {"SELECT CAST(p * 2 AS VARCHAR(10)) FROM n", "21.00 STRING"},
            {"SELECT CAST(i > 3 AS STRING) FROM n", "true STRING"},
            {"SELECT CAST(i AS STRING) FROM n", "7 STRING"},
            {"SELECT CAST('1e3' AS INT)", "NULL INT"},
            {"SELECT CAST(' 12.9 ' AS INT)", "12 INT"},
            {"SELECT CAST('1e3' AS BIGINT)", "NULL BIGINT"},
            {"SELECT NULL <=> NULL", "true BOOLEAN"},
            {"SELECT i <=> NULL FROM n", "false BOOLEAN"},
            {"SELECT COUNT(*) FROM n WHERE i <=> 7", "1 BIGINT"},
        });
    }

    // if, nvl and nvl2 run (SQLite knows none of them), with Spark's types; the branch not taken
    // is not read. The values are Spark 3.5.10's.
    TEST_F(TestServerSparkReadingTest, ConditionalFunctionsAsSpark)
    {
        // nvl2 asks whether its first argument is NULL, not whether it is true, so 0 selects the
        // second argument. A NULL condition in if selects the last one. The type covers both
        // branches, taken or not: 1 / 0 is a DOUBLE, so the 3 comes back as one.
        Expect({
            {"SELECT nvl(NULL, 2)", "2 INT"},
            {"SELECT nvl(str, 'y') FROM n", "x STRING"},
            {"SELECT nvl2(NULL, 1, 2)", "2 INT"},
            {"SELECT nvl2(0, 1, 2)", "1 INT"},
            {"SELECT if(i > 1, 'a', 'b') FROM n", "a STRING"},
            {"SELECT if(NULL, 1, 2)", "2 INT"},
            {"SELECT if(false, 1 / 0, 3)", "3 DOUBLE"},
        });
    }

    // A window function has Spark's type (the ranks INT, an aggregate its own), also as an operand
    // of arithmetic, where SQLite typed it by its value and read "OVER (...)" as the operand.
    TEST_F(TestServerSparkReadingTest, WindowFunctionsAsSpark)
    {
        // On one row the ranks are 1, cume_dist is 1 / 1 and lag finds no earlier row, so it is
        // NULL but still INT. Arithmetic must take the call with its OVER or FILTER clause as one
        // operand: row_number() OVER (...) + 1 is 2, and in "OVER w + 1" the operand ends at the
        // window's name.
        Expect({
            {"SELECT row_number() OVER (ORDER BY i) FROM n", "1 INT"},
            {"SELECT rank() OVER (PARTITION BY s ORDER BY i) FROM n", "1 INT"},
            {"SELECT dense_rank() OVER (ORDER BY i) FROM n", "1 INT"},
            {"SELECT ntile(2) OVER (ORDER BY i) FROM n", "1 INT"},
            {"SELECT cume_dist() OVER (ORDER BY i) FROM n", "1 DOUBLE"},
            {"SELECT sum(p) OVER () FROM n", "10.50 DECIMAL(20,2)"},
            {"SELECT avg(p) OVER () FROM n", "10.500000 DECIMAL(14,6)"},
            {"SELECT min(s) OVER () FROM n", "7 SMALLINT"},
            {"SELECT lag(i) OVER (ORDER BY i) FROM n", "NULL INT"},
            {"SELECT first_value(p) OVER (ORDER BY i) FROM n", "10.50 DECIMAL(10,2)"},
            {"SELECT row_number() OVER (PARTITION BY s ORDER BY i) + 1 FROM n", "2 INT"},
            {"SELECT 2 * rank() OVER (ORDER BY i) FROM n", "2 INT"},
            {"SELECT -rank() OVER (ORDER BY i) FROM n", "-1 INT"},
            {"SELECT rank() OVER w + 1 FROM n WINDOW w AS (ORDER BY i)", "2 INT"},
            {"SELECT count(*) FILTER (WHERE i > 3) + 1 FROM n", "2 BIGINT"},
        });
    }

    // A date plus or minus a whole number of days is Spark's date_add or date_sub, named, typed and
    // computed as that call, in a select list, a condition (an IN or EXISTS subquery too), an
    // INSERT's query and a CREATE ... AS; what Spark refuses of date and timestamp arithmetic is
    // refused with its SQLSTATE and error class; a text holding a date is a number (NULL) there.
    // The expected answers are Spark 3.5.10's; only a date minus a date (an interval, which Spark
    // answers) is refused here.
    TEST_F(TestServerSparkReadingTest, DateArithmeticAsSpark)
    {
        // These tables must stand before the cases run. n2 is filled by an INSERT's query and n3
        // by CREATE ... AS, and both have to hold 2020-03-01.
        m_connection->Run(m_session, "CREATE TABLE n2 (d DATE)");
        m_connection->Run(m_session, "INSERT INTO n2 SELECT d + 1 FROM n");
        m_connection->Run(m_session, "CREATE TABLE n3 AS SELECT d + 1 AS e FROM n");
        // A STRING column holding date text, to set against a real DATE: t + 1 has to be NULL as a
        // DOUBLE, not 2020-03-01.
        m_connection->Run(m_session, "CREATE TABLE dated (t STRING)");
        m_connection->Run(m_session, "INSERT INTO dated VALUES ('2020-02-29')");
        // Left open after the dot, since a case adds its subclass and "]": UNEXPECTED_INPUT_TYPE
        // for one operand of a wrong type, BINARY_OP_DIFF_TYPES for two that do not go together.
        const std::string mismatch = "error 42K09 [DATATYPE_MISMATCH.";
        const std::string days = " due to data type mismatch: Parameter 2 requires the (\"INT\" or \"SMALLINT\" or \"TINYINT\") "
                                 "type, however ";
        // Ends at the open bracket; a case adds both types in the order written, so ts + 1 names
        // TIMESTAMP and INT, and 1 + ts the reverse.
        const std::string operands = " due to data type mismatch: the left and right operands of the binary operator have "
                                     "incompatible types (";
        const std::string sign = " due to data type mismatch: Parameter 1 requires the (\"NUMERIC\" or \"INTERVAL DAY TO "
                                   "SECOND\" or \"INTERVAL YEAR TO MONTH\" or \"INTERVAL\") type, however ";
        // The true at the end turns on column names, which show the rewrite: 1 + d is named
        // date_add(d, 1), with the date moved first. Chained sums nest from the left, so i + d + 1
        // adds 7 and then 1 to 29 February and gives 8 March. Refused statements show no name,
        // because Answer returns before it reads the metadata.
        Expect(
            {
                {"SELECT d FROM n2", "d: 2020-03-01 DATE"},
                {"SELECT DATE '2024-02-29' + 1", "date_add(DATE '2024-02-29', 1): 2024-03-01 DATE"},
                {"SELECT d + 1 FROM n", "date_add(d, 1): 2020-03-01 DATE"},
                {"SELECT d - 1 FROM n", "date_sub(d, 1): 2020-02-28 DATE"},
                {"SELECT 1 + d FROM n", "date_add(d, 1): 2020-03-01 DATE"},
                {"SELECT d + s FROM n", "date_add(d, s): 2020-03-07 DATE"},
                {"SELECT d + i * 2 FROM n", "date_add(d, (i * 2)): 2020-03-14 DATE"},
                {"SELECT i + d + 1 FROM n", "date_add(date_add(d, i), 1): 2020-03-08 DATE"},
                {"SELECT d + 1 - 1 FROM n", "date_sub(date_add(d, 1), 1): 2020-02-29 DATE"},
                {"SELECT d + -1 FROM n", "date_add(d, -1): 2020-02-28 DATE"},
                {"SELECT d + NULL FROM n", "date_add(d, NULL): NULL DATE"},
                {"SELECT x FROM (SELECT d + 1 AS x FROM n) q", "x: 2020-03-01 DATE"},
                {"SELECT COALESCE(d + 1, d) FROM n", "coalesce(date_add(d, 1), d): 2020-03-01 DATE"},
                {"SELECT (d + 1) = DATE '2020-03-01' FROM n", "(date_add(d, 1) = DATE '2020-03-01'): true BOOLEAN"},
                {"SELECT COUNT(*) FROM n WHERE d + 1 = DATE '2020-03-01'", "count(1): 1 BIGINT"},
                {"SELECT d - 1 FROM n ORDER BY d - 1", "date_sub(d, 1): 2020-02-28 DATE"},
                {"SELECT COUNT(*) FROM n a JOIN n b ON a.d + 1 = DATE '2020-03-01'", "count(1): 1 BIGINT"},
                // A text is cast to a double, never read as a date.
                {"SELECT '2024-02-29' + 1", "(2024-02-29 + 1): NULL DOUBLE"},
                {"SELECT TIMESTAMP '2024-01-01 10:00:00' + 1",
                 mismatch + "BINARY_OP_DIFF_TYPES] Cannot resolve \"(TIMESTAMP '2024-01-01 10:00:00' + 1)\"" + operands +
                     "\"TIMESTAMP\" and \"INT\")."},
                {"SELECT ts + 1 FROM n",
                 mismatch + "BINARY_OP_DIFF_TYPES] Cannot resolve \"(ts + 1)\"" + operands + "\"TIMESTAMP\" and \"INT\")."},
                {"SELECT 1 + ts FROM n",
                 mismatch + "BINARY_OP_DIFF_TYPES] Cannot resolve \"(1 + ts)\"" + operands + "\"INT\" and \"TIMESTAMP\")."},
                {"SELECT ts - 1 FROM n",
                 mismatch + "UNEXPECTED_INPUT_TYPE] Cannot resolve \"(ts - 1)\" due to data type mismatch: Parameter 2 "
                            "requires the \"(TIMESTAMP OR TIMESTAMP WITHOUT TIME ZONE)\" type, however \"1\" has the type \"INT\"."},
                {"SELECT d + b FROM n",
                 mismatch + "UNEXPECTED_INPUT_TYPE] Cannot resolve \"date_add(d, b)\"" + days + "\"b\" has the type \"BIGINT\"."},
                {"SELECT d - b FROM n",
                 mismatch + "UNEXPECTED_INPUT_TYPE] Cannot resolve \"date_sub(d, b)\"" + days + "\"b\" has the type \"BIGINT\"."},
                {"SELECT d + p FROM n", mismatch + "UNEXPECTED_INPUT_TYPE] Cannot resolve \"date_add(d, p)\"" + days +
                                            "\"p\" has the type \"DECIMAL(10,2)\"."},
                {"SELECT d + f FROM n",
                 mismatch + "UNEXPECTED_INPUT_TYPE] Cannot resolve \"date_add(d, f)\"" + days + "\"f\" has the type \"DOUBLE\"."},
                {"SELECT d + 1.5 FROM n", mismatch + "UNEXPECTED_INPUT_TYPE] Cannot resolve \"date_add(d, 1.5)\"" + days +
                                              "\"1.5\" has the type \"DECIMAL(2,1)\"."},
                {"SELECT d + '1' FROM n",
                 mismatch + "UNEXPECTED_INPUT_TYPE] Cannot resolve \"date_add(d, 1)\"" + days + "\"1\" has the type \"DOUBLE\"."},
                {"SELECT date_add(d, b) FROM n",
                 mismatch + "UNEXPECTED_INPUT_TYPE] Cannot resolve \"date_add(d, b)\"" + days + "\"b\" has the type \"BIGINT\"."},
                {"SELECT 1 - d FROM n",
                 mismatch + "UNEXPECTED_INPUT_TYPE] Cannot resolve \"(1 - d)\" due to data type mismatch: Parameter 1 requires "
                            "the \"DATE\" type, however \"1\" has the type \"INT\"."},
                {"SELECT d * 2 FROM n",
                 mismatch + "BINARY_OP_DIFF_TYPES] Cannot resolve \"(d * 2)\"" + operands + "\"DATE\" and \"INT\")."},
                {"SELECT i FROM n WHERE d + b > DATE '2020-01-01'",
                 mismatch + "UNEXPECTED_INPUT_TYPE] Cannot resolve \"date_add(d, b)\"" + days + "\"b\" has the type \"BIGINT\"."},
                {"SELECT i FROM n WHERE ts + 1 > 0",
                 mismatch + "BINARY_OP_DIFF_TYPES] Cannot resolve \"(ts + 1)\"" + operands + "\"TIMESTAMP\" and \"INT\")."},
                {"SELECT d - d FROM n", "error 0A000 The test server does not read intervals, such as \"(d - d)\"."},
                {"SELECT i FROM n WHERE i IN (SELECT i FROM n WHERE d + 1 = DATE '2020-03-01')", "i: 7 INT"},
                {"SELECT i FROM n WHERE EXISTS (SELECT 1 FROM n z WHERE z.d - 1 = DATE '2020-02-28')", "i: 7 INT"},
                {"SELECT COUNT(*) FROM n3 WHERE e = DATE '2020-03-01'", "count(1): 1 BIGINT"},
                {"SELECT -d FROM n", mismatch + "UNEXPECTED_INPUT_TYPE] Cannot resolve \"(- d)\"" + sign + "\"d\" has the type \"DATE\"."},
                {"SELECT i FROM n WHERE -ts IS NULL",
                 mismatch + "UNEXPECTED_INPUT_TYPE] Cannot resolve \"(- ts)\"" + sign + "\"ts\" has the type \"TIMESTAMP\"."},
                {"SELECT +d FROM n", mismatch + "UNEXPECTED_INPUT_TYPE] Cannot resolve \"(+ d)\"" + sign + "\"d\" has the type \"DATE\"."},
                // A text is cast to a number, also where it holds a date.
                {"SELECT t + 1 FROM dated", "(t + 1): NULL DOUBLE"},
                {"SELECT -t FROM dated", "(- t): NULL DOUBLE"},
                {"SELECT 2 * t FROM dated", "(2 * t): NULL DOUBLE"},
                {"SELECT CAST(d AS STRING) - 1 FROM n", "(CAST(d AS STRING) - 1): NULL DOUBLE"},
                {"SELECT COUNT(*) FROM dated WHERE t + 1 IS NULL", "count(1): 1 BIGINT"},
            },
            true);
    }
}
