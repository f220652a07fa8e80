// What a translating client sends reaches the server as a Spark server reads it: a marker without
// parameters is a syntax error, the SQLizer's forms (INSERT INTO TABLE, typed literals, casts,
// "%", back-quoted names) and functions keep Spark's meaning over SQLite, the version the server
// reports is the configured one wherever the client reads it, and the request log holds every
// statement text as received.

#include "testserver/dialect/InsertColumnList.h"
#include "testserver/protocol/RequestLog.h"
#include "testserver/dialect/SparkForms.h"
#include "testserver/TestServerClient.h"

#include <sstream>

using namespace TalvoTest;

namespace TestServerTranslationFormsTestScope
{
    using Talvo::TestServer::SparkRelease;
    using TestServerReleaseReadingTest = TestServerReleaseFixture;

    using Talvo::TestServer::FindParameterMarker;
    using Talvo::TestServer::SparkFormsToSqlite;

    // FindParameterMarker takes the statement text and returns the zero-based byte offset of the
    // first "?" that stands as a marker, or npos when the text has none. The cases go through the
    // places where a "?" is plain text: single and double quotes, back quotes, line comments and
    // block comments. A scanner that loses track of one of them shows up here as a wrong offset.
    TEST(SparkFormsTest, MarkersOutsideLiteralsNamesAndComments)
    {
        struct Case
        {
            const char* m_sql;
            // Offset into m_sql counted from 0, so the expected number can be checked by counting
            // the characters before the marker. "SELECT " is 7 characters long, which gives 7 for
            // "SELECT ?".
            std::size_t m_at;
        };
        // npos is the value FindParameterMarker gives for a text without a marker. It cannot be
        // mistaken for an offset, while 0 could.
        const std::size_t none = std::string::npos;
        // With two markers the first one is reported: in "SELECT a FROM t WHERE b = ? AND c = ?"
        // 26 characters precede it. The backslash cases come in a pair. In 'it\'s ?' the escaped
        // quote keeps the literal open, so the "?" is text. In 'a\\' the escaped backslash leaves
        // the next quote free to close the literal, so the "?" after "||" counts, at 7 + 5 + 4 =
        // 16. The doubled back quote likewise keeps its name open.
        const Case cases[] = {
            {"SELECT ?", 7},
            {"SELECT a FROM t WHERE b = ? AND c = ?", 26},
            {"SELECT '?'", none},
            {"SELECT \"?\"", none},
            {"SELECT 'it\\'s ?'", none},
            {"SELECT `a?``b`", none},
            {"SELECT 1 -- ?\n", none},
            {"SELECT /* ? */ 1", none},
            {"SELECT /* ? */ ?", 15},
            {"SELECT 'a\\\\' || ?", 16},
        };
        for (const Case& c : cases)
        {
            // The statement text is attached to a failure of this pass, since the expectation
            // itself reports just two numbers and the loop runs it from one source line.
            SCOPED_TRACE(c.m_sql);
            EXPECT_EQ(c.m_at, FindParameterMarker(c.m_sql));
        }
    }

    // Pieces written one after another make the tokens their joined text reads as, where a piece
    // runs on from the one before it (a word, a number, a comment, an open literal) or not.
    TEST(SparkFormsTest, TokenWriterReadsAsItsText)
    {
        using Talvo::TestServer::SparkTokens::Lex;
        using Talvo::TestServer::SparkTokens::Token;
        const std::pair<const char*, const char*> cases[] = {
            {"a", "(b)"},   {"a", "b"},         {"1", ".5"},     {"1e", "+5"},   {"1", "e5"},
            {"x -", "-1"},  {"x /", "*c*/ 1"},  {"r", "'a\\'"},  {"f(a --c", ", 32)\n, b"},
            {"'open", ")"}, {"`a` ", " \tb"},   {"/* c */", " "}, {"'a'", "'b'"}, {"x", "\n"},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(std::string(c.first) + "|" + c.second);
            // The writer is fed in both of its ways: the first half as finished tokens through
            // Add, the second half as raw text through Write. It is the Write call that has to
            // notice that its text continues the token added last, because Lex saw the first half
            // without knowing what follows.
            Talvo::TestServer::TokenWriter writer;
            for (const Token& token : Lex(c.first))
            {
                writer.Add(token);
            }
            writer.Write(c.second);
            // The expected tokens are not written out by hand. They come from lexing the joined
            // text in one go, so the test states an equivalence: writing in pieces must give what
            // reading the whole gives. A new pair needs no expected value beside it.
            const std::vector<Token> read = Lex(std::string(c.first) + c.second);
            // Take hands over the tokens collected so far, so it comes after both halves have been
            // written.
            const std::vector<Token> written = writer.Take();
            // The sizes are asserted and not just expected because the loop below uses one index
            // for both vectors. With fewer written tokens than read ones it would run past the end
            // of the shorter vector.
            ASSERT_EQ(read.size(), written.size());
            for (std::size_t i = 0; i < read.size(); ++i)
            {
                // Kind and text are compared separately: two tokens can hold the same characters
                // and still be of different kinds, and the text alone would not tell them apart.
                EXPECT_EQ(read[i].m_kind, written[i].m_kind);
                EXPECT_EQ(read[i].m_text, written[i].m_text);
            }
        }
    }

    // The translation is text in, text out, called here without a schema resolver, so no server or
    // database takes part. The comparison is exact, which also pins the blanks and comments that
    // must survive: "right (a, 1)" keeps its space as "hs2_right (a, 1)". Forms the translation
    // does not know, such as a cast to MAP, come out as they went in.
    TEST(SparkFormsTest, FormsBecomeSqliteForms)
    {
        struct Case
        {
            // The statement as a Spark client sends it, and below it the exact text expected for
            // SQLite.
            const char* m_spark;
            const char* m_sqlite;
        };
        // The helper calls carry what was known about the operands. hs2_number names the type a
        // text is cast to, BIGINT beside a whole number or a column, DOUBLE beside a fraction or
        // under a sign, and adds 'text' when the operand is a quoted literal: '1' * 1.5 gives
        // hs2_number('1','DOUBLE','text'). hs2_compare_number takes the width of the number
        // compared with: 32 for 1, 64 for 3000000000, which is past 2147483647, and 0 for 2.5.
        // hs2_add_interval takes 1 or -1 for the sign, then the interval's fields.
        const Case cases[] = {
            {"INSERT INTO TABLE `s`.`t` VALUES (1)", "INSERT INTO `s`.`t` VALUES (1)"},
            {"insert into table t (`a`, `b`) SELECT 1, 2", "insert into t (`a`, `b`) SELECT 1, 2"},
            {"SELECT `table` FROM `into` WHERE x = 'INSERT INTO TABLE'",
             "SELECT `table` FROM `into` WHERE x = 'INSERT INTO TABLE'"},
            {"SELECT DATE '2020-01-31', TIMESTAMP '2020-01-31 10:20:30'",
             "SELECT hs2_date_literal('2020-01-31'), hs2_timestamp_literal('2020-01-31 10:20:30')"},
            {"SELECT X'00FF'", "SELECT X'00FF'"},
            {"SELECT CAST(a AS STRING), CAST(a AS VARCHAR(10)), CAST(a AS BINARY)",
             "SELECT CAST(a AS TEXT), CAST(a AS TEXT), CAST(a AS BLOB)"},
            {"SELECT CAST(a AS INT), CAST(a AS BIGINT), CAST(a AS TINYINT), CAST(a AS SMALLINT)",
             "SELECT hs2_cast_integer(a, 32), hs2_cast_integer(a, 64), hs2_cast_integer(a, 8), hs2_cast_integer(a, 16)"},
            {"SELECT CAST(a AS DECIMAL(10,2)), CAST(a AS DECIMAL), CAST(a AS DOUBLE), CAST(a AS FLOAT)",
             "SELECT (CAST(hs2_cast_decimal(a, 10, 2) AS TEXT) COLLATE HS2_DECIMAL), (CAST(hs2_cast_decimal(a, 10, 0) AS TEXT) "
             "COLLATE HS2_DECIMAL), hs2_cast_double(a), hs2_cast_double(a, 'FLOAT')"},
            {"SELECT CAST(a AS DATE), CAST(a AS TIMESTAMP), CAST(a AS BOOLEAN)",
             "SELECT hs2_cast_date(a), hs2_cast_timestamp(a), hs2_cast_boolean(a)"},
            {"SELECT CAST(CAST(f(a, b) AS INT) AS STRING)", "SELECT CAST(hs2_cast_integer(f(a, b), 32) AS TEXT)"},
            {"SELECT CAST(a AS MAP<INT,INT>)", "SELECT CAST(a AS MAP<INT,INT>)"},
            {"SELECT ((a) % (b)), ((a) % (2)) + 1", "SELECT (hs2_mod((a), (b))), (hs2_mod((a), (2))) + 1"},
            {"SELECT ((f(x)) % (3)) % (2)", "SELECT hs2_mod((hs2_mod((f(x)), (3))), (2))"},
            {"SELECT a % b, 'x % (y)'", "SELECT hs2_mod(a, b), 'x % (y)'"},
            // "/", "div" and "%" group to the left over "*", below a sign, above "+" and "||".
            {"SELECT a / b, a div b, -a.x % 2", "SELECT hs2_divide(a, b), hs2_div(a, b), hs2_mod(-hs2_number(a.x,'DOUBLE'), 2)"},
            {"SELECT a * b / c * d",
             "SELECT hs2_divide(hs2_number(a,'BIGINT') * hs2_number(b,'BIGINT'), hs2_number(c,'BIGINT')) * hs2_number(d,'BIGINT')"},
            {"SELECT a / b / c, x - y / z",
             "SELECT hs2_divide(hs2_divide(a, b), c), hs2_number(x,'BIGINT') - hs2_divide(hs2_number(y,'BIGINT'), z)"},
            {"SELECT f(a) / g(b), `t`.`c` / 1.5e-3, s || 9 / .5", "SELECT hs2_divide(f(a), g(b)), hs2_divide(`t`.`c`, 1.5e-3), s || hs2_divide(9, .5)"},
            {"SELECT CASE WHEN a THEN 1 END / -x[0], DATE '2020-01-01' div 2",
             "SELECT hs2_divide(CASE WHEN a THEN 1 END, -hs2_number(x[0],'DOUBLE')), hs2_div(hs2_date_literal('2020-01-01'), 2)"},
            {"SELECT CAST(a AS INT) / 2 FROM t WHERE (a) / 2 > 1",
             "SELECT hs2_divide(hs2_cast_integer(a, 32), 2) FROM t WHERE hs2_divide((a), 2) > 1"},
            {"SELECT 'a/b', a /* / */ FROM t -- x / y", "SELECT 'a/b', a /* / */ FROM t -- x / y"},
            {"SELECT LEFT(a,2), right (a, 1) FROM t LEFT OUTER JOIN u RIGHT JOIN (SELECT 1) x",
             "SELECT hs2_left(a,2), hs2_right (a, 1) FROM t LEFT OUTER JOIN u RIGHT JOIN (SELECT 1) x"},
            {"SELECT EXTRACT(YEAR FROM CAST(d AS DATE)), EXTRACT(x)", "SELECT hs2_extract('YEAR', hs2_cast_date(d)), EXTRACT(x)"},
            // A parenthesized operand of a set operation, with its own LIMIT, becomes a derived table.
            {"(SELECT a FROM t LIMIT 1) UNION ALL (SELECT b FROM u ORDER BY b LIMIT 2)",
             "SELECT * FROM (SELECT a FROM t LIMIT 1) UNION ALL SELECT * FROM (SELECT b FROM u ORDER BY b LIMIT 2)"},
            {"SELECT a FROM t EXCEPT ( (SELECT b FROM u) INTERSECT SELECT c FROM v)",
             "SELECT a FROM t EXCEPT SELECT * FROM ( SELECT * FROM (SELECT b FROM u) INTERSECT SELECT c FROM v)"},
            {"SELECT a FROM t union distinct (SELECT b FROM u)",
             "SELECT a FROM t union distinct SELECT * FROM (SELECT b FROM u)"},
            {"SELECT a FROM (SELECT a FROM t) x WHERE a IN (SELECT b FROM u)",
             "SELECT a FROM (SELECT a FROM t) x WHERE a IN (SELECT b FROM u)"},
            {"(SELECT 1)", "(SELECT 1)"},
            // Operands of + - * and of a sign that may hold text are read as Spark casts them;
            // numbers, NULL, typed literals, bracketed groups and date or interval arithmetic stay.
            {"SELECT '1' + 1, - '2', + v, 2 * '3.5', '1' * 1.5",
             "SELECT hs2_number('1','BIGINT','text') + 1, - hs2_number('2','DOUBLE','text'), + hs2_number(v,'DOUBLE'), "
             "2 * hs2_number('3.5','BIGINT','text'), hs2_number('1','DOUBLE','text') * 1.5"},
            {"SELECT -1 + .5, NULL + 1, (a + 1) * 2, f(a) - t.b",
             "SELECT -1 + .5, NULL + 1, (hs2_number(a,'BIGINT') + 1) * 2, hs2_number(f(a),'BIGINT') - hs2_number(t.b,'BIGINT')"},
            {"SELECT DATE '2020-01-01' + 1, x'00' + 1, ts - INTERVAL '1' DAY, ts + INTERVAL '1' HOUR",
             "SELECT hs2_date_literal('2020-01-01') + 1, x'00' + 1, hs2_add_interval(ts,-1,0, 0, 0, 1,0,0,0), "
             "ts + INTERVAL '1' HOUR"},
            // A date or timestamp plus or minus make_interval(...): its seven fields, the missing
            // ones 0; the left operand runs over the operators before it.
            {"SELECT ts + make_interval(0, 0, 0, 5), CAST(d AS TIMESTAMP) - make_interval(1)",
             "SELECT hs2_add_interval(ts,1,0, 0, 0, 5,0,0,0), hs2_add_interval(hs2_cast_timestamp(d),-1,1,0,0,0,0,0,0)"},
            {"SELECT make_interval(0, 2) + d, a + b - make_interval(0, 0, 0, 0, 0, 0, 1.5) = c",
             "SELECT hs2_add_interval(d,1,0, 2,0,0,0,0,0), hs2_add_interval(hs2_number(a,'BIGINT') + hs2_number(b,'BIGINT'),-1,0, 0, 0, 0, 0, 0, 1.5) = c"},
            {"SELECT make_interval(0, 0, 0, 1), ts * make_interval(1)",
             "SELECT make_interval(0, 0, 0, 1), ts * make_interval(1)"},
            // A text or a column compared with a number literal, each side a single operand.
            {"SELECT 'a' = 1, 2.5 <= t.v, v <> 3000000000, v = 'x', a + 1 = 2, v = b, v <=> 1 FROM t WHERE `v` != -1",
             "SELECT hs2_compare_number('a',32) = 1, 2.5 <= hs2_compare_number(t.v,0), hs2_compare_number(v,64) <> 3000000000, "
             "v = 'x', hs2_number(a,'BIGINT') + 1 = 2, v = b, v IS 1 FROM t WHERE hs2_compare_number(`v`,32) != -1"},
            {"UPDATE t SET a = 3, v = (SELECT 1 WHERE b = 2) WHERE v = 1", "UPDATE t SET a = 3, v = (SELECT 1 WHERE b = 2) WHERE hs2_compare_number(v,32) = 1"},
            {"CREATE TABLE t (a INT) TBLPROPERTIES ('k' = 1)", "CREATE TABLE t (a INT) TBLPROPERTIES ('k' = 1)"},
            // NULL [NOT] IN (subquery), the NULL a literal starting the comparison.
            {"SELECT NULL IN (SELECT 1), CAST(NULL AS INT) NOT IN (SELECT a FROM t) FROM u WHERE NULL IN (WITH w AS (SELECT 1) SELECT * FROM w)",
             "SELECT hs2_null_in_subquery(NULL IN (SELECT 1)), hs2_null_in_subquery(hs2_cast_integer(NULL, 32) NOT IN (SELECT a FROM t)) FROM u WHERE hs2_null_in_subquery(NULL IN (WITH w AS (SELECT 1) SELECT * FROM w))"},
            {"SELECT a IS NULL IN (SELECT 1), NULL IN (1, 2), 1 + NULL IN (SELECT 1)",
             "SELECT a IS NULL IN (SELECT 1), NULL IN (1, 2), 1 + NULL IN (SELECT 1)"},
            // Written text that reads as one token with its neighbour: IS between bare operands,
            // the rest of a cast after a line comment that ends its value.
            {"SELECT a<=>b FROM t", "SELECT a IS b FROM t"},
            {"SELECT CAST(x --c\n AS INT) FROM t", "SELECT hs2_cast_integer(x --c, 32) FROM t"},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_spark);
            // The left side is a C string and the right side a std::string, so the comparison is
            // by characters and not by address.
            EXPECT_EQ(c.m_sqlite, SparkFormsToSqlite(c.m_spark));
        }
    }

    TEST(SparkFormsTest, QualifiedNamesNameSqliteSchemas)
    {
        // The session's table `default`.`s` lies elsewhere, as a session table does.
        const Talvo::TestServer::SchemaResolver resolve = [](const std::string& in_catalog, const std::string& in_schema,
                                                             const std::string& in_table, std::string& out_schema,
                                                             std::string& out_table) {
            // The resolver knows one schema, "default". For another it returns false and leaves
            // both output strings untouched, and the name must then stay as written: `s`.`t`.`c`
            // and s.t come out unchanged.
            if ("default" != in_schema)
            {
                return false;
            }
            // A name without a catalog lies in SQLite's main schema, one with a catalog in a
            // schema whose single name joins the two with a dot. `other`.`default`.`t` thus
            // becomes `other.default`.`t`, three parts turned into the two SQLite takes.
            out_schema = in_catalog.empty() ? "main" : in_catalog + ".default";
            // This runs after the general answer and replaces it whatever the catalog is, so
            // `cat`.`default`.`s` also ends up as `temp`.`kept$s`. out_table is assigned in this
            // branch alone. In the other cases the table part keeps its written form, as `x``y`
            // does with its doubled back quote and u with no quotes at all.
            if ("s" == in_table)
            {
                out_schema = "temp";
                out_table = "kept$s";
            }
            // True tells the translation to use out_schema, and out_table where it was filled.
            return true;
        };
        struct Case
        {
            const char* m_spark;
            const char* m_sqlite;
        };
        // The schema is replaced in front of a table in FROM and INSERT and also where it
        // qualifies a column: `default`.`t`.a inside a CAST follows its table. If the column's
        // qualifier kept the old name, SQLite could not match it to the renamed table. A call such
        // as default.f(1) is no table name and stays, and an alias like C_1 is untouched,
        // including the two blanks before it.
        const Case cases[] = {
            {"SELECT C_1.`a` FROM `default`.`t`  C_1", "SELECT C_1.`a` FROM `main`.`t`  C_1"},
            {"SELECT * FROM `other`.`default`.`t` JOIN default.u", "SELECT * FROM `other.default`.`t` JOIN `main`.u"},
            {"SELECT default.f(1), `s`.`t`.`c` FROM s.t", "SELECT default.f(1), `s`.`t`.`c` FROM s.t"},
            {"INSERT INTO TABLE `default`.`x``y` SELECT CAST(`default`.`t`.a AS INT)",
             "INSERT INTO `main`.`x``y` SELECT hs2_cast_integer(`main`.`t`.a, 32)"},
            {"SELECT `default`.`s`.`a`, t.b FROM `cat`.`default`.`s` JOIN default.t",
             "SELECT `temp`.`kept$s`.`a`, t.b FROM `temp`.`kept$s` JOIN `main`.t"},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_spark);
            // The same entry point as in the test above, now with the resolver as its second
            // argument.
            EXPECT_EQ(c.m_sqlite, SparkFormsToSqlite(c.m_spark, resolve));
        }
    }

    // WriteRecords writes one line per entry with tabs between the fields, so a statement may not
    // bring raw tabs or line breaks of its own into the line. They are written as two characters,
    // a backslash and a letter, and the backslash itself is doubled so that the escaped text can
    // be turned back without ambiguity.
    TEST(RequestLogTest, EveryStatementOneRecordAsReceived)
    {
        Talvo::TestServer::RequestLog log(10);
        log.Add({"OpenSession", "alice", "", 0, {}});
        // This entry holds each character that needs an escape in a multi-line statement: a tab, a
        // line feed and a backslash. It also carries one session setting, which appears in the
        // record as "true". The field after it, for which nothing was passed, is written as
        // <unset>.
        log.Add({"ExecuteStatement", "alice", "SELECT 'a\tb'\nFROM t -- c:\\d", 0, {{"canReadArrowResult", "true"}}});
        // A carriage return alone also breaks a line for many readers, so it gets its own escape.
        // The entry has an empty user, which still leaves its empty field between two tabs, so the
        // later fields keep their places.
        log.Add({"execute", "", "SELECT\r1", 0, {}});
        std::ostringstream out;
        log.WriteRecords(out);
        // In the expected text "\t" is a real tab between fields, while "\\t" is the escaped tab
        // from inside the statement. An entry without a statement, like OpenSession, ends after
        // the user with no trailing tab, and an entry without settings has no fields for them.
        EXPECT_EQ("OpenSession\t0\talice\n"
                  "ExecuteStatement\t0\talice\ttrue\t<unset>\tSELECT 'a\\tb'\\nFROM t -- c:\\\\d\n"
                  "execute\t0\t\tSELECT\\r1\n",
                  out.str());
    }

    // Gives each test a running server, one connection and one open session. The server is built
    // from m_config when it starts, so a test that needs another version or protocol calls
    // TearDown, changes m_config and calls SetUp again. Tables, sessions and the request log
    // belong to the server that was stopped and must be made anew after that.
    class TestServerTranslationFormsTest : public TestServerFixture
    {
    protected:
        // The order is fixed: a connection needs the listening server and a session needs the
        // connection. Tests also call this by hand after TearDown, and the assignments then
        // replace the connection and the handle left from the previous server.
        void SetUp() override
        {
            StartServer();
            m_connection = Connect();
            m_session = m_connection->OpenSession();
        }

        // The one row of a statement, or the error it raised as "error SQLSTATE message".
        std::string Answer(const std::string& in_sql)
        {
            // Execute hands back the reply with its status, so a refused statement can be
            // inspected here. Statements a test expects to succeed go through Run, which gives the
            // operation handle directly.
            const hs2::TExecuteStatementResp reply = m_connection->Execute(m_session, in_sql);
            if (hs2::TStatusCode::SUCCESS_STATUS != reply.status.statusCode)
            {
                // The state and the text are joined with single blanks, so an error without a
                // SQLSTATE shows as two blanks after "error", as in "error  integer overflow".
                // SparkErrorText reduces the server's message to Spark's own part. Tests that
                // check the wrapping around it read errorMessage from Execute.
                return "error " + reply.status.sqlState + " " + SparkErrorText(reply.status.errorMessage);
            }
            // The rows come back as one string each, with "|" between the columns and NULL spelled
            // out.
            const std::vector<std::string> rows = FetchAllRows(*m_connection, reply.operationHandle);
            // A single row is returned as it is, which keeps the expectations short. Any other
            // number of rows is answered as a count, so an empty result reads "0 rows". A test
            // that cares about the contents of several rows has to call FetchAllRows itself.
            return (1 == rows.size()) ? rows[0] : std::to_string(rows.size()) + " rows";
        }

        // Owned by the fixture and replaced on each SetUp. Operation handles used with it are good
        // for the server it is connected to.
        std::unique_ptr<Hs2Connection> m_connection;
        // Issued by the server of the latest SetUp. A request that was built before a restart
        // still holds the old handle and has to be given this one again.
        hs2::TSessionHandle m_session;
    };

    TEST_F(TestServerTranslationFormsTest, MarkerWithoutParametersIsRefusedAsUnbound)
    {
        // Two positions are at work. The parameter's name is "_" and its offset in the whole text,
        // the position at the end is counted within its line. On a one-line statement both are 15,
        // the length of "SELECT 1 AS a, ".
        EXPECT_EQ("error 42P02 [UNBOUND_SQL_PARAMETER] Found the unbound parameter: _15. Please, fix `args` and"
                  " provide a mapping of the parameter to a SQL literal.; line 1 pos 15",
                  Answer("SELECT 1 AS a, ? AS b"));
        EXPECT_EQ("error 42P02 [UNBOUND_SQL_PARAMETER] Found the unbound parameter: _19. Please, fix `args` and"
                  " provide a mapping of the parameter to a SQL literal.; line 2 pos 10",
                  Answer("SELECT 1\nWHERE 1 = ?"));
        // Three question marks and no marker: one is a literal, one stands between back quotes
        // that are themselves inside a literal, and one is in a comment. The statement runs and
        // returns the two texts unchanged.
        EXPECT_EQ("?|`?`", Answer("SELECT '?' AS q, '`?`' AS r /* ? */"));
    }

    // Spark before 3.5 has no markers: its parser refuses the "?".
    TEST_F(TestServerTranslationFormsTest, MarkerIsASyntaxErrorBeforeSpark35)
    {
        // SetUp has already started a server with the default version by the time the test body
        // runs. It has to go before the changed configuration can take effect.
        TearDown();
        // The version is set between TearDown and SetUp, because the server takes it from m_config
        // at its start.
        m_config.m_dbmsVersion = "3.4.1";
        SetUp();
        // The same two statements as in the test for 3.5, at the same places in the text. The
        // error class and state change to the parser's 42601, the position is written in
        // parentheses, and no parameter name is given.
        EXPECT_EQ("error 42601 [PARSE_SYNTAX_ERROR] Syntax error at or near '?'.(line 1, pos 15)",
                  Answer("SELECT 1 AS a, ? AS b"));
        EXPECT_EQ("error 42601 [PARSE_SYNTAX_ERROR] Syntax error at or near '?'.(line 2, pos 10)",
                  Answer("SELECT 1\nWHERE 1 = ?"));
    }

    // Parameters are bound from the protocol that brought them; below it, as on Spark's own
    // server, the request's field is unknown and the marker stays unbound.
    TEST_F(TestServerTranslationFormsTest, ParametersBindFromTheirProtocolOn)
    {
        TearDown();
        // A newly built TestServerConfig supplies the default protocol version. The expectation
        // further down shows that at this version the parameters sent with the request are not
        // used.
        m_config.m_protocolVersion = Talvo::TestServer::TestServerConfig().m_protocolVersion;
        SetUp();
        // The request is built by hand because it has to carry parameters, which Answer does not
        // send. It is kept for the whole test and changed step by step, so what one step leaves in
        // it is still there in the next.
        hs2::TExecuteStatementReq request;
        request.sessionHandle = m_session;
        request.statement = "SELECT ? AS b";
        hs2::TSparkParameter parameter;
        // Optional Thrift fields are filled through their __set_ methods, since these also raise
        // the flag that says the field is present. A plain assignment would store the value and
        // still leave the field out of the message.
        parameter.__set_ordinal(1);
        parameter.__set_type("INTEGER");
        hs2::TSparkParameterValue value;
        // The value travels as text whatever the type is. The type name set on the parameter says
        // how the text is to be read, here "5" as an INTEGER.
        value.__set_stringValue("5");
        parameter.__set_value(value);
        // Each setter copies its argument: the value into the parameter, the parameter into the
        // request. A later change to the value therefore reaches the request only after both
        // copies have been made again.
        request.__set_parameters({parameter});
        hs2::TExecuteStatementResp reply;
        (*m_connection)->ExecuteStatement(reply, request);
        EXPECT_EQ("42P02", reply.status.sqlState) << reply.status.errorMessage;

        TearDown();
        // From this protocol version on the server binds the parameters of a request, as the rest
        // of the test shows with the request left over from above.
        m_config.m_protocolVersion = hs2::TProtocolVersion::SPARK_CLI_SERVICE_PROTOCOL_V7;
        SetUp();
        // The newer protocol alone does not bind anything. A statement that arrives without
        // parameters still has an unbound marker and gives the same error as before. It is also
        // the first statement this server receives, which the check of the request log at the end
        // relies on.
        EXPECT_EQ("error 42P02 [UNBOUND_SQL_PARAMETER] Found the unbound parameter: _15. Please, fix `args` and"
                  " provide a mapping of the parameter to a SQL literal.; line 1 pos 15",
                  Answer("SELECT 1 AS a, ? AS b"));
        // The statement and its parameter stay in the request, but the session handle belongs to
        // the server that was stopped. Without the new handle the call would name a session this
        // server has not opened.
        request.sessionHandle = m_session;
        (*m_connection)->ExecuteStatement(reply, request);
        // Asserted, because the fetch below needs an operation handle that exists only after
        // success. The server's message is printed if it fails.
        ASSERT_EQ(hs2::TStatusCode::SUCCESS_STATUS, reply.status.statusCode) << reply.status.errorMessage;
        EXPECT_EQ(std::vector<std::string>{"5"}, FetchAllRows(*m_connection, reply.operationHandle));
        // A parameter's text goes into a CHAR(4) column padded, as any value does.
        m_connection->Run(m_session, "CREATE TABLE pc (c CHAR(4))");
        request.statement = "INSERT INTO pc VALUES (?)";
        parameter.__set_type("STRING");
        value.__set_stringValue("x");
        // The changed value is copied into the parameter again, and the parameter into the request
        // on the next line. Leaving out either step would send the old "5" instead of "x".
        parameter.__set_value(value);
        request.__set_parameters({parameter});
        (*m_connection)->ExecuteStatement(reply, request);
        ASSERT_EQ(hs2::TStatusCode::SUCCESS_STATUS, reply.status.statusCode) << reply.status.errorMessage;
        // The "#" behind the column makes the padding visible: "x" filled up to four characters
        // gives "x", three blanks and then "#".
        EXPECT_EQ("x   #", Answer("SELECT c || '#' FROM pc"));

        // The refused text is logged as received.
        const std::vector<Talvo::TestServer::RequestLogEntry> entries = m_server->GetRequestLog().Entries("ExecuteStatement");
        // At least two entries, since several statements have run by now. The assertion guards the
        // access to entries[0]. The log started empty with the server of the second restart, so
        // its first entry is the refused "SELECT 1 AS a, ? AS b".
        ASSERT_LE(2u, entries.size());
        EXPECT_EQ("SELECT 1 AS a, ? AS b", entries[0].m_detail);
        // A refused statement is logged together with its failed status, not dropped. The enum is
        // cast because the entry stores the status as a plain int.
        EXPECT_EQ(static_cast<int>(hs2::TStatusCode::ERROR_STATUS), entries[0].m_statusCode);
    }

    // Result columns named as Spark 3.5 names them (each name as Spark 3.5.10 answered it, and
    // 4.3.0 alike for a column written otherwise than its table writes it).
    TEST_F(TestServerTranslationFormsTest, ColumnsAreNamedAsSparkNamesThem)
    {
        // This table serves the second list of expressions. The first list reads from
        // generate_rows(1) and does not touch it.
        m_connection->Run(m_session, "CREATE TABLE t (a INT, b STRING, x DOUBLE)");
        m_connection->Run(m_session, "INSERT INTO t VALUES (2, 'ab', 1.5)");
        // Each pair is a select item and the name Spark gives its column. The name is made from
        // the parsed expression and not from the text: parentheses show the grouping, as in (1 +
        // (2 * 3)), and quotes are gone. Literals appear by their value, so 007 is 7 and 1e2 is
        // 100.0. A sign directly before a number is part of it, giving -1, while -(1) keeps its
        // operator as (- 1). Arguments that were left out are filled in, as in round(1.25, 0).
        const std::pair<const char*, const char*> CASES[] = {
            // Literals and arithmetic.
            {"1/0", "(1 / 0)"},
            {"'its'", "its"},
            {"'it''s'", "its"},
            {"'x\\'y'", "x'y"},
            {"\"dq\"", "dq"},
            {"1 + 2 * 3", "(1 + (2 * 3))"},
            {"(1 + 2) * 3", "((1 + 2) * 3)"},
            {"10 % 3 - 1", "((10 % 3) - 1)"},
            {"1.5 * 2", "(1.5 * 2)"},
            {"2 AS two", "two"},
            {"id", "id"},
            {"id * 2", "(id * 2)"},
            {"1.50", "1.50"},
            {"007", "7"},
            {"1.", "1"},
            {".5", "0.5"},
            {"1e2", "100.0"},
            {"1e-17", "1.0E-17"},
            {"1e308", "1.0E308"},
            {"NULL", "NULL"},
            {"FALSE", "false"},
            {"- 1", "-1"},
            {"- 007", "-7"},
            {"-0", "0"},
            {"-(1)", "(- 1)"},
            {"-id * 2", "((- id) * 2)"},
            {"-(-id)", "(- (- id))"},
            {"1 - - 1", "(1 - -1)"},
            {"DATE '2024-02-28' + 1", "date_add(DATE '2024-02-28', 1)"},
            {"2 + DATE '2024-12-31'", "date_add(DATE '2024-12-31', 2)"},
            {"DATE '2024-03-01' - 1", "date_sub(DATE '2024-03-01', 1)"},
            {"DATE '2024-02-28' + INTERVAL '2' DAY", "date_add(DATE '2024-02-28', extractansiintervaldays(INTERVAL '2' DAY))"},
            {"DATE '2024-03-01' - INTERVAL 1 DAYS",
             "date_add(DATE '2024-03-01', (- extractansiintervaldays(INTERVAL '1' DAY)))"},
            // Comparisons, logic and predicates.
            {"id <> 1", "(NOT (id = 1))"},
            {"id == 1", "(id = 1)"},
            {"id > 1 = true", "((id > 1) = true)"},
            {"NOT id > 1 AND id < 2", "((NOT (id > 1)) AND (id < 2))"},
            {"id > 1 AND id < 2 OR id = 3", "(((id > 1) AND (id < 2)) OR (id = 3))"},
            {"id IS NOT NULL", "(id IS NOT NULL)"},
            {"id IS NOT TRUE", "(NOT (id <=> true))"},
            {"id IS DISTINCT FROM 1", "(NOT (id <=> 1))"},
            {"id NOT IN (1,2)", "(NOT (id IN (1, 2)))"},
            {"id + 1 BETWEEN 0 AND 2", "(((id + 1) >= 0) AND ((id + 1) <= 2))"},
            {"'ab' NOT LIKE 'a%'", "(NOT ab LIKE a%)"},
            {"'a' || id || 'x'", "concat(concat(a, id), x)"},
            // Casts, CASE and functions.
            {"CAST(id AS INT)", "id"},
            {"CAST(id + 1 AS INT)", "CAST((id + 1) AS INT)"},
            {"CAST('1' AS DECIMAL(10,2))", "CAST(1 AS DECIMAL(10,2))"},
            {"CAST(id AS VARCHAR(10)) || 'x'", "concat(CAST(id AS STRING), x)"},
            {"CAST(NULL AS INT)", "CAST(NULL AS INT)"},
            {"CASE id WHEN 1 THEN 'x' WHEN 2 THEN 'y' END", "CASE WHEN (id = 1) THEN x WHEN (id = 2) THEN y END"},
            {"CASE WHEN id > 1 THEN 1 ELSE 0 END", "CASE WHEN (id > 1) THEN 1 ELSE 0 END"},
            {"abs(id+1)", "abs((id + 1))"},
            {"UPPER('a')", "upper(a)"},
            {"ROUND(1.25)", "round(1.25, 0)"},
            {"SQRT(4)", "SQRT(4)"},
            // RLIKE, REGEXP and rlike() are RLIKE(...), cbrt is in capitals, bround gets its scale.
            {"'abc' RLIKE '^a.c$'", "RLIKE(abc, ^a.c$)"},
            {"'abc' NOT RLIKE 'z'", "(NOT RLIKE(abc, z))"},
            {"'abc' REGEXP 'a'", "RLIKE(abc, a)"},
            {"rlike('abc', 'a')", "RLIKE(abc, a)"},
            {"regexp_like('abc', 'A')", "REGEXP_LIKE(abc, A)"},
            {"cbrt(27)", "CBRT(27)"},
            {"bround(2.5)", "bround(2.5, 0)"},
            {"initcap('a b')", "initcap(a b)"},
            {"format_string('%d-%s', 7, 'x')", "format_string(%d-%s, 7, x)"},
            {"printf('%d', 3)", "printf(%d, 3)"},
            {"concat_ws('/', 'a', NULL)", "concat_ws(/, a, NULL)"},
            {"width_bucket(5.3, 0.2, 10.6, 5)", "width_bucket(5.3, 0.2, 10.6, 5)"},
            {"substr('abc', 2)", "substr(abc, 2, 2147483647)"},
            {"substr(CASE WHEN id IN (5) THEN 'a' END, 4, 0)", "substr(CASE WHEN (id IN (5)) THEN a END, 4, 0)"},
            {"COALESCE(NULL, id)", "coalesce(NULL, id)"},
        };
        for (const auto& c : CASES)
        {
            SCOPED_TRACE(c.first);
            // The one-row source offers the column id that many of the expressions use. The
            // expression is the single select item, so its name is the single name in the
            // metadata.
            const hs2::TOperationHandle operation =
                m_connection->Run(m_session, std::string("SELECT ") + c.first + " FROM generate_rows(1)");
            // The names are read from the operation's metadata. The rows are not fetched, which is
            // why an expression's value plays no part in this test.
            const hs2::TTableSchema schema = m_connection->Metadata(operation);
            // Guards the access to columns[0]. Without it an empty schema would be read out of
            // range instead of failing the case.
            ASSERT_EQ(1u, schema.columns.size());
            EXPECT_EQ(c.second, schema.columns[0].columnName);
        }
        // Aggregates and subqueries, over a table.
        const std::pair<const char*, const char*> TABLE_CASES[] = {
            {"SUM(t.a)", "sum(a)"},
            {"Count(*)", "count(1)"},
            {"COUNT(DISTINCT a)", "count(DISTINCT a)"},
            {"count(a + 1)", "count((a + 1))"},
            {"count(*) * 2", "(count(1) * 2)"},
            {"MAX(b)", "max(b)"},
            {"CAST(t.b AS STRING)", "b"},
            {"(SELECT MAX(a) FROM t)", "scalarsubquery()"},
            {"(SELECT MAX(s.a) FROM t s WHERE s.a = t.a AND s.b = t.b)", "scalarsubquery(a, b)"},
            {"EXISTS (SELECT 1 FROM t AS s WHERE s.a = t.a)", "exists(a)"},
            {"a IN (SELECT a FROM t)", "(a IN (listquery()))"},
            // A column as the query writes it, qualified or not, where the table says otherwise.
            {"A", "A"},
            {"t.B", "B"},
            {"T.x", "x"},
            {"`X`", "X"},
        };
        // A subquery's name lists the columns of the outer query it refers to. With s.a = t.a AND
        // s.b = t.b that is scalarsubquery(a, b), and a subquery that refers to nothing outside
        // gets empty parentheses. A qualified column loses its qualifier, so SUM(t.a) is sum(a),
        // but keeps the letter case of the query.
        for (const auto& c : TABLE_CASES)
        {
            SCOPED_TRACE(c.first);
            const hs2::TOperationHandle operation = m_connection->Run(m_session, std::string("SELECT ") + c.first + " FROM t");
            const hs2::TTableSchema schema = m_connection->Metadata(operation);
            ASSERT_EQ(1u, schema.columns.size());
            EXPECT_EQ(c.second, schema.columns[0].columnName);
        }
        // A name that ORDER BY would take for the column of that name is not given: the rows
        // stay in the column's order.
        m_connection->Run(m_session, "CREATE TABLE o (a INT)");
        // The rows go in out of order. With sorted rows the check below would pass even if ORDER
        // BY did nothing.
        m_connection->Run(m_session, "INSERT INTO o VALUES (2), (1), (3)");
        // The literal 'a' would be named "a", the same as the column beside it. If that name were
        // passed on to SQLite, ORDER BY a would sort by the constant and leave the rows as 2, 1,
        // 3.
        EXPECT_EQ((std::vector<std::string>{"a|1", "a|2", "a|3"}),
                  FetchAllRows(*m_connection, m_connection->Run(m_session, "SELECT 'a', a FROM o ORDER BY a")));
        // Grouped and ordered by its own name, a column written in capitals keeps them.
        const hs2::TTableSchema grouped =
            m_connection->Metadata(m_connection->Run(m_session, "SELECT A, COUNT(*) FROM o GROUP BY A ORDER BY A"));
        ASSERT_EQ(2u, grouped.columns.size());
        // The table declares the column as a in small letters, so a capital A can only come from
        // the query's own spelling.
        EXPECT_EQ("A", grouped.columns[0].columnName);
    }

    // An inline VALUES names its columns col1, col2, ... or by the list after its alias, as
    // Spark does; SQLite's column1 is a missing column.
    TEST_F(TestServerTranslationFormsTest, ValuesColumnsAreNamedAsSparkNamesThem)
    {
        struct Case
        {
            const char* m_sql;
            // The expected column names from left to right. Their number is checked along with
            // them, because the two vectors are compared whole.
            std::vector<std::string> m_names;
        };
        // Without a list after the alias the columns are col1, col2 and so on, one for each value
        // of a row, and a bare VALUES statement follows the same rule. The last case has a comma
        // inside a parenthesized row and another inside the text 'a, b', yet counts two columns.
        // Selecting col1 and v.col1 gives the name col1 twice, since a qualifier is not part of a
        // name.
        const Case CASES[] = {
            {"SELECT * FROM (VALUES (1, 'x'), (2, 'y'))", {"col1", "col2"}},
            {"SELECT * FROM (VALUES (1, 2)) AS v (a, b)", {"a", "b"}},
            {"SELECT * FROM VALUES (1, 2), (3, 4)", {"col1", "col2"}},
            {"SELECT * FROM VALUES (1, 2) AS v(a, b)", {"a", "b"}},
            // The list goes; what stood on either side of it still reads as it did.
            {"SELECT * FROM VALUES (1, 2) AS v (a, b) WHERE a = 1", {"a", "b"}},
            {"SELECT * FROM VALUES (1, 2) AS v(a, b)WHERE a = 1", {"a", "b"}},
            {"SELECT col1, v.col1 FROM (VALUES (1), (2)) v", {"col1", "col1"}},
            {"VALUES ((1 + 2), 'a, b')", {"col1", "col2"}},
        };
        for (const Case& c : CASES)
        {
            SCOPED_TRACE(c.m_sql);
            const hs2::TTableSchema schema = m_connection->Metadata(m_connection->Run(m_session, c.m_sql));
            std::vector<std::string> names;
            for (const hs2::TColumnDesc& column : schema.columns)
            {
                names.push_back(column.columnName);
            }
            EXPECT_EQ(c.m_names, names);
        }
        // The values of the statement whose names were checked above: the inner parentheses are
        // arithmetic, 1 + 2 = 3, and the comma in the second text does not split it.
        EXPECT_EQ("3|a, b", Answer("VALUES ((1 + 2), 'a, b')"));
        // SQLite's names are refused as Spark refuses them, with the columns it offers instead.
        const std::pair<const char*, const char*> REFUSED[] = {
            {"SELECT column1 FROM (VALUES (1, 2))", "name `column1` cannot be resolved. Did you mean one of the "
                                                     "following? [`col1`, `col2`].; line 1 pos 7"},
            {"SELECT v.column1 FROM (VALUES (1, 2)) AS v", "name `v`.`column1` cannot be resolved. Did you mean one of "
                                                            "the following? [`v`.`col1`, `v`.`col2`].; line 1 pos 7"},
            {"SELECT column3 FROM (VALUES (1, 2)) AS v (a, b)", "name `column3` cannot be resolved. Did you mean one of "
                                                                 "the following? [`a`, `b`].; line 1 pos 7"},
            {"SELECT column1 FROM (VALUES (1, 2, 3, 4, 5, 6)) v",
             "name `column1` cannot be resolved. Did you mean one of the following? [`col1`, `col2`, `col3`, `col4`, "
             "`col5`].; line 1 pos 7"},
            {"SELECT a10.v1 FROM (SELECT column1 AS v0, column2 AS v1 FROM (VALUES (1, 2))) AS a10",
             "name `column1` cannot be resolved. Did you mean one of the following? [`col1`, `col2`].; line 1 pos 27"},
            {"SELECT column1\nFROM VALUES (1) AS v", "name `column1` cannot be resolved. Did you mean one of the "
                                                    "following? [`col1`].; line 1 pos 7"},
        };
        // The entries hold what follows the common start of the message. The suggested columns are
        // qualified just like the name that failed, by v in `v`.`column1`, and stop at five, so a
        // row of six values offers col1 to col5. The position is where the name stands, also
        // inside a derived table: 20 characters up to its parenthesis and 7 for "SELECT " give pos
        // 27.
        for (const auto& c : REFUSED)
        {
            SCOPED_TRACE(c.first);
            EXPECT_EQ(std::string("error 42703 [UNRESOLVED_COLUMN.WITH_SUGGESTION] A column or function parameter with ") +
                          c.second,
                      Answer(c.first));
        }
        // Beside another source SQLite's refusal stands, without the columns.
        EXPECT_EQ("error 42703 [UNRESOLVED_COLUMN.WITHOUT_SUGGESTION] A column or function parameter with name "
                  "`column1` cannot be resolved.",
                  Answer("SELECT column1 FROM (VALUES (1, 2)) v, (VALUES (3)) w"));
        // The alias list takes the place of the default names, so col1 is no column of v here. The
        // error comes without suggestions, unlike column3 over the same source above, which is
        // offered a and b.
        EXPECT_EQ("error 42703 [UNRESOLVED_COLUMN.WITHOUT_SUGGESTION] A column or function parameter with name "
                  "`col1` cannot be resolved.",
                  Answer("SELECT col1 FROM (VALUES (1, 2)) AS v (a, b)"));
        // INSERT's rows are no table.
        m_connection->Run(m_session, "CREATE TABLE r (a INT, b INT)");
        m_connection->Run(m_session, "INSERT INTO r VALUES (1, 2)");
        // With a column list between the table and VALUES the rows are still the INSERT's own and
        // must not be turned into a source with column names.
        m_connection->Run(m_session, "INSERT INTO r (a, b) VALUES (3, 4)");
        // Both inserts have put in one row each, so the answer is the count and not a row.
        EXPECT_EQ("2 rows", Answer("SELECT a, b FROM r"));
    }

    // What SQLite would run and Spark 3.5 refuses, with Spark's SQLSTATE and text.
    TEST_F(TestServerTranslationFormsTest, RefusesWhatSparkRefuses)
    {
        // The table stays empty through the whole list, as the inserts in it are refused. That is
        // why the accepted query on r with a IN (1) answers "0 rows".
        m_connection->Run(m_session, "CREATE TABLE r (a INT)");
        struct Case
        {
            const char* m_sql;
            // The full answer of the Answer method: "error", the SQLSTATE and Spark's text, or the
            // row for the few statements that are accepted.
            const char* m_answer;
        };
        // The order of Spark's checks decides which error appears. A syntax error comes before a
        // look at the table, a missing table or column before the refusal of UPDATE itself. So
        // UPDATE r SET a = 1 is told that UPDATE is not supported, while SET zz = 1 is told about
        // the column. Positions count from 0: UNIQUE in "CREATE UNIQUE INDEX" stands at 7. The
        // accepted statements at the end look similar to refused ones and guard against refusing
        // too much.
        const Case CASES[] = {
            {"CREATE UNIQUE INDEX i ON r (a)", "error 42601 [PARSE_SYNTAX_ERROR] Syntax error at or near 'UNIQUE'.(line 1, pos 7)"},
            // Spark's legacy errors have no SQLSTATE.
            {"CREATE INDEX i ON r (a)", "error  CreateIndex is not supported in this table default.r."},
            {"CREATE TABLE u (a INT PRIMARY KEY)",
             "error 42601 [PARSE_SYNTAX_ERROR] Syntax error at or near 'PRIMARY'.(line 1, pos 22)"},
            {"CREATE TABLE u (a INT, b INT, PRIMARY KEY (a))",
             "error 42601 [PARSE_SYNTAX_ERROR] Syntax error at or near 'a'.(line 1, pos 43)"},
            {"CREATE TABLE u (a INT, UNIQUE (a))", "error 42601 [PARSE_SYNTAX_ERROR] Syntax error at or near '('.(line 1, pos 30)"},
            {"CREATE TABLE u (a INT UNIQUE)",
             "error 42601 [PARSE_SYNTAX_ERROR] Syntax error at or near 'UNIQUE': extra input 'UNIQUE'.(line 1, pos 22)"},
            {"CREATE TABLE u (a TEXT)", "error 0A000 [UNSUPPORTED_DATATYPE] Unsupported data type \"TEXT\".(line 1, pos 18)"},
            {"SELECT CAST(1 AS TEXT)", "error 0A000 [UNSUPPORTED_DATATYPE] Unsupported data type \"TEXT\".(line 1, pos 17)"},
            {"SELECT a FROM r WHERE a IN ()", "error 42601 [PARSE_SYNTAX_ERROR] Syntax error at or near 'IN'.(line 1, pos 24)"},
            {"SELECT a FROM r WHERE a NOT IN ()", "error 42601 [PARSE_SYNTAX_ERROR] Syntax error at or near ')'.(line 1, pos 32)"},
            {"CREATE TRIGGER g AFTER INSERT ON r BEGIN SELECT 1; END",
             "error 42601 [PARSE_SYNTAX_ERROR] Syntax error at or near 'TRIGGER'.(line 1, pos 7)"},
            {"REPLACE INTO r VALUES (1)", "error 42601 [PARSE_SYNTAX_ERROR] Syntax error at or near 'INTO': missing 'TABLE'.(line 1, pos 8)"},
            {"INSERT OR REPLACE INTO r VALUES (1)", "error 42601 [PARSE_SYNTAX_ERROR] Syntax error at or near 'OR'.(line 1, pos 7)"},
            {"UPDATE r SET a = 1", "error  UPDATE TABLE is not supported temporarily."},
            // Spark resolves UPDATE's table and SET columns (in any letter case) before it refuses the table's kind.
            {"UPDATE r SET A = 1", "error  UPDATE TABLE is not supported temporarily."},
            {"UPDATE r SET zz = 1 WHERE a = 1",
             "error 42703 [UNRESOLVED_COLUMN.WITH_SUGGESTION] A column or function parameter with name `zz` cannot be "
             "resolved. Did you mean one of the following? [`a`].; line 1 pos 13;"},
            {"UPDATE r AS t SET a = 2, t.zz = (1)",
             "error 42703 [UNRESOLVED_COLUMN.WITH_SUGGESTION] A column or function parameter with name `t`.`zz` cannot be "
             "resolved. Did you mean one of the following? [`t`.`a`].; line 1 pos 25;"},
            {"UPDATE no_such SET a = 1",
             "error 42P01 [TABLE_OR_VIEW_NOT_FOUND] The table or view `no_such` cannot be found. Verify the spelling and "
             "correctness of the schema and catalog.\nIf you did not qualify the name with a schema, verify the "
             "current_schema() output, or qualify the name with the correct schema and catalog.\nTo tolerate the error "
             "on drop use DROP VIEW IF EXISTS or DROP TABLE IF EXISTS."},
            // CREATE INDEX: Hive's form is refused by the parser, then a missing table before the index.
            {"CREATE INDEX i ON default.no_such (a)",
             "error 42P01 [TABLE_OR_VIEW_NOT_FOUND] The table or view `default`.`no_such` cannot be found. Verify the "
             "spelling and correctness of the schema and catalog.\nIf you did not qualify the name with a schema, verify "
             "the current_schema() output, or qualify the name with the correct schema and catalog.\nTo tolerate the "
             "error on drop use DROP VIEW IF EXISTS or DROP TABLE IF EXISTS."},
            {"CREATE INDEX i ON no_such (a DESC)",
             "error  Operation not allowed: CREATE INDEX.(line 1, pos 0)\n\n== SQL ==\nCREATE INDEX i ON no_such (a "
             "DESC)\n^^^\n"},
            {"CREATE INDEX IF NOT EXISTS i ON TABLE r (a OPTIONS ('k' = 'v'), b)",
             "error  CreateIndex is not supported in this table default.r."},
            {"DELETE FROM r WHERE a = 1",
             "error 0A000 [UNSUPPORTED_FEATURE.TABLE_OPERATION] The feature is not supported: Table "
             "`spark_catalog`.`default`.`r` does not support DELETE. Please check the current catalog and namespace to "
             "make sure the qualified table name is expected, and also check the catalog implementation which is "
             "configured by \"spark.sql.catalog\"."},
            // A word that starts with a digit and is no number is a column to Spark.
            {"SELECT 0x00FF",
             "error 42703 [UNRESOLVED_COLUMN.WITHOUT_SUGGESTION] A column or function parameter with name `0x00FF` "
             "cannot be resolved. ; line 1 pos 7;"},
            {"SELECT a FROM r WHERE a = 1a",
             "error 42703 [UNRESOLVED_COLUMN.WITHOUT_SUGGESTION] A column or function parameter with name `1a` cannot "
             "be resolved. ; line 1 pos 26;"},
            {"INSERT INTO r VALUES (0x)",
             "error 42703 [UNRESOLVED_COLUMN.WITHOUT_SUGGESTION] A column or function parameter with name `0x` cannot "
             "be resolved. ; line 1 pos 22;"},
            // Forms beside them that Spark reads.
            {"SELECT 1.5e-2 * 100, 2E1, 007", "1.5|20|7"},
            {"SELECT a FROM r WHERE a IN (1)", "0 rows"},
            {"SELECT 'UPDATE r' AS t", "UPDATE r"},
        };
        for (const Case& c : CASES)
        {
            SCOPED_TRACE(c.m_sql);
            EXPECT_EQ(c.m_answer, Answer(c.m_sql));
        }
        // A number literal past DECIMAL's 38 digits, with Spark's precision of it; an exponent makes
        // a double of it, and the integer part's leading zeros do not count.
        const struct
        {
            std::string m_sql;
            // The number of digits the error message must name. 0 means that the statement is
            // accepted and finds no row in the empty table.
            int m_precision;
        } longNumbers[] = {
            {"SELECT a FROM r WHERE a IN (1, 1" + std::string(139, '2') + ")", 140},
            {"SELECT " + std::string(39, '9'), 39},
            {"SELECT -" + std::string(39, '9'), 39},
            {"SELECT 0." + std::string(38, '0') + "1", 39},
            {"SELECT 1" + std::string(30, '0') + ".5" + std::string(10, '0'), 42},
            {"SELECT a FROM r WHERE a IN (1" + std::string(40, '0') + "E0, 00" + std::string(38, '9') + ", 2." +
                 std::string(29, '0') + "1)",
             0},
        };
        // Counted through: "1" and 139 times "2" make 140 digits. In "0." with 38 zeros and a "1"
        // the leading 0 does not count, the 39 digits after the point do. "1" with 30 zeros, then
        // "5" with 10 zeros, make 31 + 11 = 42. In the accepted statement "00" before 38 nines
        // leaves 38, and "2." with 29 zeros and a "1" has 31.
        for (const auto& c : longNumbers)
        {
            SCOPED_TRACE(c.m_sql);
            EXPECT_EQ((0 == c.m_precision) ? std::string("0 rows")
                                           : "error 22003 [DECIMAL_PRECISION_EXCEEDS_MAX_PRECISION] Decimal precision " +
                                                 std::to_string(c.m_precision) + " exceeds max precision 38.",
                      Answer(c.m_sql));
        }
        // repeat's bytes past 32 bits: Java's own overflow, without a SQLSTATE; past SQLite's limit,
        // its error, before the text is made.
        EXPECT_EQ("error  integer overflow", Answer("SELECT repeat('xy', 2000000000)"));
        // The status message is read directly, because Answer strips the wrapping that is checked
        // here: the Hive exception, "Error running query" and the name of the Java exception. 2
        // bytes times 2000000000 are 4000000000, more than the 2147483647 a 32-bit integer holds.
        EXPECT_EQ("org.apache.hive.service.cli.HiveSQLException: Error running query: java.lang.ArithmeticException: "
                  "integer overflow",
                  m_connection->Execute(m_session, "SELECT repeat('xy', 2000000000)").status.errorMessage);
        // One byte times 2000000000 still fits 32 bits, so this is not the overflow above but
        // SQLite's own limit on the length of a value, with its own text and the state 22000.
        EXPECT_EQ("error 22000 string or blob too big", Answer("SELECT length(repeat('x', 2000000000))"));
        // The ordinary case beside the two limits: 2 characters three times are 6.
        EXPECT_EQ("6", Answer("SELECT length(repeat('xy', 3))"));
        // Not an analysis error: a client reads it as the server's own failure.
        EXPECT_EQ("org.apache.hive.service.cli.HiveSQLException: Error running query: [_LEGACY_ERROR_TEMP_2096] "
                  "org.apache.spark.SparkUnsupportedOperationException: UPDATE TABLE is not supported temporarily.",
                  m_connection->Execute(m_session, "UPDATE r SET a = 1").status.errorMessage);

        // A table that takes UPDATE and DELETE, as a Delta table does.
        TearDown();
        // Switches the server's tables from refusing UPDATE and DELETE to taking them. It is set
        // while no server runs, because the configuration is read at the start.
        m_config.m_isRowLevelDml = true;
        SetUp();
        // The restarted server knows nothing of the table made at the top of the test, so r is
        // created again.
        m_connection->Run(m_session, "CREATE TABLE r (a INT)");
        m_connection->Run(m_session, "INSERT INTO r VALUES (1), (2)");
        m_connection->Run(m_session, "UPDATE r SET a = 3 WHERE a = 1");
        m_connection->Run(m_session, "DELETE FROM r WHERE a = 2");
        // Of the rows 1 and 2 the first was changed to 3 and the second deleted, so one row is
        // left and Answer returns it. Had either statement done nothing, the answer would be a
        // count of rows or another value.
        EXPECT_EQ("3", Answer("SELECT a FROM r"));
    }

    // Rows go in by each form of INSERT a translating client writes: VALUES with typed literals,
    // VALUES with a column list, and a SELECT. They are read back column by column, so a value
    // that landed in the wrong column or lost its type on the way becomes visible.
    TEST_F(TestServerTranslationFormsTest, InsertFormsKeepEveryValueInItsColumn)
    {
        // One column for each type whose literal needs a translation, and one whose name contains
        // a back quote. That name has to be written with the quote doubled wherever it appears.
        m_connection->Run(m_session, "CREATE TABLE f (i INT, d DATE, ts TIMESTAMP, b BINARY, p DECIMAL(10,2), "
                                     "s STRING, flag BOOLEAN, `odd``name` INT)");
        m_connection->Run(m_session, "INSERT INTO TABLE `default`.`f` VALUES (1, DATE '2020-01-31', "
                                     "TIMESTAMP '2020-01-31 10:20:30.500', X'00FF41', CAST(1.005 AS DECIMAL(10,2)), "
                                     "'007', TRUE, 9)");
        // A column list, reordered and a subset: the rest are NULL.
        m_connection->Run(m_session, "INSERT INTO TABLE `default`.`f` (`s`, `odd``name`, `i`) VALUES ('x', 8, 2)");
        // This row joins three translations in one statement: the dropped TABLE word, the
        // remainder 7 % 4 = 3, and a cast to DATE that cuts the time off the text.
        m_connection->Run(m_session, "INSERT INTO TABLE `f` (`i`, `d`) SELECT ((7) % (4)), CAST('2021-02-03 04:05:06' AS DATE)");
        // The first row shows what each type does to its value. 1.005 is rounded up to 1.01 in two
        // decimals, the fraction .500 is printed as .5, bytes appear in hexadecimal after an "x",
        // and the text '007' keeps its zeros. The columns a row did not name are NULL, and the
        // reordered list has put 'x' into s and 8 into odd`name. ORDER BY i makes the order of the
        // rows certain.
        EXPECT_EQ((std::vector<std::string>{"1|2020-01-31|2020-01-31 10:20:30.5|x00FF41|1.01|007|true|9",
                                            "2|NULL|NULL|NULL|NULL|x|NULL|8", "3|2021-02-03|NULL|NULL|NULL|NULL|NULL|NULL"}),
                  FetchAllRows(*m_connection,
                               m_connection->Run(m_session, "SELECT i, d, ts, b, p, s, flag, `odd``name` FROM f ORDER BY i")));
        // The typed values compare as the server compares them.
        EXPECT_EQ("1", Answer("SELECT COUNT(1) FROM `default`.`f` WHERE `d` = DATE '2020-01-31' AND "
                              "`ts` = TIMESTAMP '2020-01-31 10:20:30.5' AND `b` = X'00FF41'"));
    }

    // Numbers that a double does not hold, as Spark 3.5 and 4.3 answer them.
    TEST_F(TestServerTranslationFormsTest, NumbersPastADoubleStayExact)
    {
        m_connection->Run(m_session, "CREATE TABLE x (b BIGINT, d DECIMAL(18,4), s STRING)");
        // The two BIGINT values are the lowest and the highest of the type. The decimal has 18
        // digits, more than a double can be relied on to keep.
        m_connection->Run(m_session, "INSERT INTO x VALUES (-9223372036854775808, 12345678901234.5678, '5'), "
                                     "(9223372036854775807, 1, 'x')");
        struct Case
        {
            const char* m_sql;
            const char* m_answer;
        };
        // 9007199254740993 is 2 to the power of 53 plus 1, the first whole number a double cannot
        // hold: passing through one would give ...992. The decimal is compared with neighbours
        // that differ in the last digit alone, and must equal the one, exceed the other and not
        // match the third. A text outside the target type gives NULL, as 40000 does for SMALLINT,
        // whose highest value is 32767. Blanks around a number are skipped and its fraction is cut
        // off, so '-1.5' is -1.
        const Case cases[] = {
            {"SELECT b FROM x WHERE b = -9223372036854775808", "-9223372036854775808"},
            {"SELECT b FROM x WHERE -9223372036854775808 < b", "9223372036854775807"},
            {"SELECT b FROM x WHERE b = 9223372036854775807", "9223372036854775807"},
            {"SELECT d FROM x WHERE d = 12345678901234.5678", "12345678901234.5678"},
            {"SELECT d FROM x WHERE d > 12345678901234.5677", "12345678901234.5678"},
            {"SELECT d FROM x WHERE d = 12345678901234.5679", "0 rows"},
            {"SELECT CAST('-9007199254740993' AS BIGINT)", "-9007199254740993"},
            {"SELECT CAST(' 9007199254740993.9 ' AS BIGINT)", "9007199254740993"},
            {"SELECT CAST('9223372036854775808' AS BIGINT)", "NULL"},
            {"SELECT CAST('40000' AS SMALLINT)", "NULL"},
            {"SELECT CAST('-1.5' AS INT)", "-1"},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_sql);
            // The query that finds nothing answers "0 rows", which is the expected text for the
            // decimal that differs in its last digit.
            EXPECT_EQ(c.m_answer, Answer(c.m_sql));
        }
    }

    // One expression per case, run through the server on its own, so an error such as the one for
    // DATE '2020-02-30' does not hide the others. The server runs with the default configuration,
    // and its version is the last case.
    TEST_F(TestServerTranslationFormsTest, FunctionsAndCastsAnswerAsSparkDoes)
    {
        struct Case
        {
            // A select item without the word SELECT, which the loop puts in front of it.
            const char* m_expression;
            const char* m_answer;
        };
        // Some results can be worked out. A negative start counts from the end, so
        // SUBSTRING('abc', -5, 3) covers two places before the text and its first letter, giving
        // "a". months_between from February 1 to March 16 is one month and 15/31, 1.48387.
        // char(321) takes 321 modulo 256, which is 65 or "A". A number cast to a smaller type
        // wraps, 300 - 256 = 44 for TINYINT, whereas a text that does not fit becomes NULL. The
        // escaped bytes in the texts are UTF-8, and lengths count characters, not bytes.
        const Case cases[] = {
            // Remainders keep the dividend's sign and floating operands.
            {"((7) % (3))", "1"},
            {"((-7) % (3))", "-1"},
            {"((7.5) % (2))", "1.5"},
            {"((7) % (0))", "NULL"},
            {"concat('[', space(2), ']')", "[  ]"},
            {"concat('[', space(-1), ']')", "[]"},
            {"char_length('h\u00e9llo')", "5"},
            {"character_length('')", "0"},
            {"char_length(NULL)", "NULL"},
            // rpad cuts a longer text and fills a shorter one in characters; an empty pad fills nothing.
            {"concat('[', rpad('ab', 4), ']')", "[ab  ]"},
            {"rpad('h\u00e9llo', 2)", "h\u00e9"},
            {"rpad('ab', 5, 'xy')", "abxyx"},
            {"rpad('ab', 4, '')", "ab"},
            {"concat('[', rpad('ab', -1), ']')", "[]"},
            {"rpad(NULL, 3)", "NULL"},
            // greatest passes over NULL.
            {"greatest(3, NULL, 7, 5)", "7"},
            {"greatest(NULL, NULL)", "NULL"},
            {"current_date() = current_date", "true"},
            {"CAST(current_timestamp() AS DATE) = current_date()", "true"},
            {"concat('a', 'b', 'c')", "abc"},
            {"concat('a', NULL)", "NULL"},
            {"concat(X'01', X'02')", "x0102"},
            // CHAR's expansion; Spark's hex of a number is the number's digits.
            {"CAST(UNHEX(HEX(CAST(65 AS INT))) AS STRING)", "A"},
            {"hex(-1)", "FFFFFFFFFFFFFFFF"},
            {"hex('A')", "41"},
            {"unhex('4')", "x04"},
            {"unhex('zz')", "NULL"},
            {"char(321)", "A"},
            // RIGHT's expansion past the start counts from the end; 0 reads as 1.
            {"SUBSTRING('abc', CAST(LENGTH('abc') - 5 + 1 AS INT))", "c"},
            {"SUBSTRING('abc', 0, 2)", "ab"},
            {"SUBSTRING('abc', -5, 3)", "a"},
            // A length below 0 takes nothing (INSERT's expansion at position 0).
            {"SUBSTRING('abc', 1, -1)", ""},
            {"SUBSTRING(X'0102', 1, -1)", ""},
            {"substr('h\xc3\xa9llo', 2, 3)", "\xc3\xa9ll"},
            {"left('abc', 2)", "ab"},
            {"right('abc', 2)", "bc"},
            {"right('abc', 5)", "abc"},
            {"locate('b', 'abcb')", "2"},
            {"locate('b', 'abcb', 3)", "4"},
            {"locate('b', 'abcb', 0)", "0"},
            {"instr('abc', 'c')", "3"},
            // Case by Unicode, upper and lower as ucase and lcase, with Java's mappings to several
            // characters; a number as its text.
            {"ucase('h\xc3\xa9llo w')", "H\xc3\x89LLO W"},
            {"upper('stra\xc3\x9f" "e \xc3\xa9\xf0\x9f\x98\x80')", "STRASSE \xc3\x89\xf0\x9f\x98\x80"},
            {"lower('\xc3\x84\xc3\x96\xc3\x9c \xc4\xb0')", "\xc3\xa4\xc3\xb6\xc3\xbc i\xcc\x87"},
            // A capital sigma ending a word is a final sigma.
            {"lcase('\xce\x9f\xce\x94\xce\x9f\xce\xa3 \xce\xa3\xce\x91')", "\xce\xbf\xce\xb4\xce\xbf\xcf\x82 \xcf\x83\xce\xb1"},
            {"lcase('\xc3\x89T\xc3\x89 A1')", "\xc3\xa9t\xc3\xa9 a1"},
            {"ucase(12)", "12"},
            {"ucase(NULL)", "NULL"},
            {"lcase(NULL)", "NULL"},
            {"length('h\xc3\xa9')", "2"},
            // Dates and timestamps, in UTC.
            {"unix_timestamp('1970-01-02 00:00:00')", "86400"},
            {"unix_timestamp('2020-01-31')", "1580428800"},
            {"unix_micros(CAST('1970-01-02 00:00:00.25' AS TIMESTAMP))", "86400250000"},
            {"from_unixtime(86401)", "1970-01-02 00:00:01"},
            {"from_utc_timestamp('2020-01-31 10:20:30', 'UTC+00:00')", "2020-01-31 10:20:30"},
            {"from_utc_timestamp('2020-01-31 23:20:30.25', 'UTC+02:00')", "2020-02-01 01:20:30.25"},
            {"date_add('2020-02-28', 2)", "2020-03-01"},
            {"add_months('2020-01-31', 1)", "2020-02-29"},
            {"add_months('2020-03-31', -13)", "2019-02-28"},
            {"datediff('2020-03-01', '2020-02-28')", "2"},
            {"months_between('2020-03-31', '2020-02-29')", "1"},
            {"months_between('2020-03-16', '2020-02-01')", "1.48387"},
            {"year('2020-01-31 10:00:00')", "2020"},
            // Spark's functions the default mode writes for LOG, REPEAT, ASCII and RAND; LOG is
            // the natural logarithm.
            {"round(log(100), 3)", "4.605"},
            {"log(1)", "0"},
            {"log(0)", "NULL"},
            {"log(10, 1000)", "3"},
            {"repeat('ab', 3)", "ababab"},
            {"repeat('ab', 0)", ""},
            {"ascii('\xc3\xa9')", "233"},
            {"ascii('')", "0"},
            {"rand(7) >= 0 AND rand(7) < 1", "true"},
            {"month('2020-01-31')", "1"},
            {"weekofyear('2021-01-03')", "53"},
            {"weekofyear('2021-01-04')", "1"},
            {"EXTRACT(YEAR FROM '2020-05-31')", "2020"},
            {"EXTRACT(quarter FROM '2020-05-31')", "2"},
            {"EXTRACT(SECOND FROM TIMESTAMP '2020-05-31 10:20:30.5')", "30.500000"},
            {"EXTRACT(WEEK FROM CAST('2021-01-03' AS DATE))", "53"},
            {"CAST(concat(date_add('2020-01-31 10:20:30', 2), substring('2020-01-31 10:20:30', 11)) AS TIMESTAMP)",
             "2020-02-02 10:20:30"},
            // Casts by Spark's rules, not SQLite's affinities.
            {"CAST('2020-01-31' AS DATE)", "2020-01-31"},
            {"CAST('2020-1-5 10:00:00' AS DATE)", "2020-01-05"},
            {"CAST('x' AS DATE)", "NULL"},
            {"CAST('2020-01-31' AS TIMESTAMP)", "2020-01-31 00:00:00"},
            {"CAST('007' AS STRING)", "007"},
            {"CAST(' 12 ' AS INT)", "12"},
            {"CAST('12.9' AS INT)", "12"},
            {"CAST('abc' AS INT)", "NULL"},
            {"CAST('3000000000' AS INT)", "NULL"},
            {"CAST(300 AS TINYINT)", "44"},
            {"CAST(-2.7 AS BIGINT)", "-2"},
            {"CAST('1e3' AS DOUBLE)", "1000"},
            {"CAST(1.25 AS DECIMAL(3,1))", "1.3"},
            {"CAST(123.4 AS DECIMAL(3,1))", "NULL"},
            {"CAST('yes' AS BOOLEAN)", "true"},
            {"CAST('maybe' AS BOOLEAN)", "NULL"},
            {"DATE '2020-1-5'", "2020-01-05"},
            {"TIMESTAMP '2020-01-31 10:20:30.500'", "2020-01-31 10:20:30.5"},
            {"DATE '2020-02-30'",
             "error 42000 [INVALID_TYPED_LITERAL] The value of the typed literal \"DATE\" is invalid: '2020-02-30'."},
            {"version()", "3.5.0"},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_expression);
            EXPECT_EQ(c.m_answer, Answer(std::string("SELECT ") + c.m_expression));
        }
    }

    // Adds nothing to the base fixture and, unlike the fixture above, starts no server on its own.
    // The tests start one for each version they go through and stop it before the next.
    class TestServerVersionTest : public TestServerFixture
    {
    };

    // An INSERT's column list as the reported Spark version reads it: none before 3.1, every
    // column from 3.1 to 3.3, any of them from 3.4 (the others get their defaults). A
    // parenthesized query after the name is no list.
    TEST_F(TestServerVersionTest, InsertColumnListsAreReadAsTheReportedVersionReadsThem)
    {
        // The states of the two refusals: a list the grammar of the version does not know, and a
        // list that does not name as many columns as the table has. An empty state in the cases
        // means that the INSERT succeeds.
        const char* const syntax = "42601";
        const char* const size = "42000";
        struct Case
        {
            const char* m_version;
            const char* m_sql;
            const char* m_state;
        };
        // The table q has two columns. Before 3.1 a list is a syntax error, even a complete one.
        // At 3.1.1 the complete list (`b`, `a`) passes in any order, and at 3.2.0 and 3.3.4 a list
        // of one column fails for its size. From 3.4.0 on the same short list is accepted. An
        // INSERT without a list passes on 3.0.3 too, so the refusal there is due to the list
        // alone.
        const Case cases[] = {
            {"3.0.3", "INSERT INTO TABLE `default`.`q` (`b`, `a`) VALUES (1, 2)", syntax},
            {"2.4.8", "INSERT INTO q (a) SELECT 1", syntax},
            {"3.0.3", "INSERT INTO TABLE `default`.`q` VALUES (1, 2)", ""},
            {"3.1.1", "INSERT INTO TABLE `default`.`q` (`b`, `a`) VALUES (1, 2)", ""},
            {"3.3.4", "INSERT INTO TABLE `spark_catalog`.`default`.`q` (`a`) VALUES (1)", size},
            {"3.2.0", "INSERT INTO q (b) VALUES (2)", size},
            {"3.4.0", "INSERT INTO TABLE `default`.`q` (`a`) VALUES (1)", ""},
            {"4.0.0", "INSERT INTO q (b) VALUES (1)", ""},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.m_version) + ": " + c.m_sql);
            // Set before StartServer, since a running server would go on reporting the version it
            // was started with.
            m_config.m_dbmsVersion = c.m_version;
            StartServer();
            // Lives for one pass of the loop, so each version is asked over a connection to its
            // own server.
            auto connection = Connect();
            const hs2::TSessionHandle session = connection->OpenSession(hs2::TOpenSessionReq());
            // Each server starts without tables, which is why q is made again for each case, and
            // the insert that follows does not meet rows of an earlier one.
            connection->Run(session, "CREATE TABLE q (a INT, b INT)");
            const hs2::TExecuteStatementResp reply = connection->Execute(session, c.m_sql);
            // The state of a successful reply is empty, so this one comparison covers both the
            // accepted and the refused cases. The message is printed when they differ.
            EXPECT_EQ(c.m_state, reply.status.sqlState) << reply.status.errorMessage;
            m_server->Stop();
            // The stopped server is let go before the next pass assigns a new one, and after the
            // last pass none is left behind.
            m_server.reset();
        }
        // SQLite takes no parenthesized query there; the server's reading lets it pass.
        EXPECT_NO_THROW(Talvo::TestServer::RefuseInsertColumnList(
            Talvo::TestServer::SparkStatement("INSERT INTO q (SELECT 1, 2)"), "3.0.3", [](const std::string&) { return 2; }));
    }

    // The driver reads the version from OpenSession's getInfos, from GetInfo, or (Livy) from
    // version(): all three answer the configured version.
    TEST_F(TestServerVersionTest, EveryPlaceReportsTheConfiguredVersion)
    {
        // Versions before and after several of the changes the other tests cover. The value must
        // come back unchanged, so no list of known versions may stand between the setting and the
        // answer.
        for (const char* version : {"3.5.0", "2.4.8", "1.6.3"})
        {
            SCOPED_TRACE(version);
            m_config.m_dbmsVersion = version;
            StartServer();
            auto connection = Connect();
            hs2::TOpenSessionReq request;
            request.__set_getInfos({hs2::TGetInfoType::CLI_DBMS_VER});
            const hs2::TSessionHandle session = connection->OpenSession(request);

            hs2::TGetInfoReq info;
            info.sessionHandle = session;
            // GetInfo is asked by an info type, and this one stands for the version of the
            // database.
            info.infoType = hs2::TGetInfoType::CLI_DBMS_VER;
            hs2::TGetInfoResp answer;
            (*connection)->GetInfo(answer, info);
            // GetInfo's answer is a union of several value types. A version is a text and
            // therefore arrives in stringValue.
            EXPECT_EQ(version, answer.infoValue.stringValue);
            // The SQL function goes through the dialect and the result set, a different way
            // through the server than GetInfo. The result is compared as a whole vector, so
            // exactly one row with this text is accepted.
            EXPECT_EQ(std::vector<std::string>{version},
                      FetchAllRows(*connection, connection->Run(session, "select version()")));
            m_server->Stop();
            m_server.reset();
        }
    }
    // typeof() answers Spark's name of its argument's type, and an integral type beside a FLOAT
    // widens as each release widens it (4.3: to DOUBLE), as Spark 3.5.10 and 4.3.0 answer.
    TEST_F(TestServerReleaseReadingTest, TypesAreNamedAndWidenedAsEachReleaseDoes)
    {
        // A ReleaseCase holds a statement, the answer of 3.5 and the answer of 4.3. Columns are
        // joined with "|" and rows with ";", and a failure is shortened to "error" and its
        // SQLSTATE. The type of d * 2 can be worked out: DECIMAL(18,4) times a literal of one
        // digit has 18 + 1 + 1 = 20 digits and keeps 4 decimals. Where the two columns differ, a
        // FLOAT stands beside a whole number, or a text is used in arithmetic.
        const ReleaseCase cases[] = {
            {"SELECT typeof(b), typeof(i), typeof(si), typeof(ti), typeof(d), typeof(s), typeof(v), typeof(c) FROM tt",
             "bigint|int|smallint|tinyint|decimal(18,4)|string|string|string",
             "bigint|int|smallint|tinyint|decimal(18,4)|string|string|string"},
            {"SELECT typeof(db), typeof(f), typeof(dt), typeof(ts), typeof(bo), typeof(bi), typeof(NULL), typeof(1) FROM tt",
             "double|float|date|timestamp|boolean|binary|void|int", "double|float|date|timestamp|boolean|binary|void|int"},
            {"SELECT typeof(1L), typeof(1.5), typeof(1e0), typeof('x'), typeof(b + i), typeof(d * 2), typeof(i / 2) FROM tt",
             "bigint|decimal(2,1)|double|string|bigint|decimal(20,4)|double",
             "bigint|decimal(2,1)|double|string|bigint|decimal(20,4)|double"},
            {"SELECT typeof(x'30'), typeof(DATE '2020-01-01'), typeof(CAST(1 AS DECIMAL(5,2))), typeof(typeof(1))",
             "binary|date|decimal(5,2)|string", "binary|date|decimal(5,2)|string"},
            {"SELECT typeof(sum(i)), typeof(count(*)), typeof(avg(i)), typeof(max(v)) FROM tt", "bigint|bigint|double|string",
             "bigint|bigint|double|string"},
            {"SELECT typeof(CASE WHEN true THEN 1 ELSE 2L END), typeof(coalesce(i, b)), typeof(-i), typeof(s || 'x') FROM tt",
             "bigint|bigint|int|string", "bigint|bigint|int|string"},
            {"SELECT typeof(b) AS t FROM tt WHERE typeof(i) = 'int'", "bigint", "bigint"},
            // A text beside a whole number is a DOUBLE, in ANSI mode (4.3's default) a BIGINT.
            {"SELECT typeof(s + 1), typeof(s * i) FROM tt", "double|double", "bigint|bigint"},
            {"SELECT typeof(i + f), typeof(f * f), typeof(1 + f), typeof(si - f), typeof(f + 1.5) FROM tt",
             "float|float|float|float|double", "double|float|double|double|double"},
            // The common type of branches and set operations widens the same way.
            {"SELECT typeof(coalesce(f, i)), typeof(CASE WHEN i > 0 THEN f ELSE ti END), typeof(nvl(f, b)), "
             "typeof(if(true, f, 1)), typeof(coalesce(f, f)), typeof(coalesce(f, 1.5)) FROM tt",
             "float|float|float|float|float|double", "double|double|double|double|float|double"},
            {"SELECT typeof(x) FROM (SELECT CAST(1.5 AS FLOAT) AS x UNION ALL SELECT 2) u", "float;float", "double;double"},
            // A derived table's or a WITH query's column of a set operation has the wider type,
            // whichever operand holds which (SQLite declares one operand's).
            {"SELECT typeof(x) FROM (SELECT f AS x FROM tt UNION ALL SELECT i FROM tt) u", "float;float", "double;double"},
            {"SELECT x FROM (SELECT f AS x FROM tt UNION ALL SELECT b FROM tt) u ORDER BY x", "1;2.5", "1;2.5"},
            {"WITH w AS (SELECT b AS x FROM tt UNION ALL SELECT f FROM tt) SELECT typeof(x), x FROM w ORDER BY x",
             "float|1;float|2.5", "double|1;double|2.5"},
            // A type the server does not follow is refused, not named by SQLite.
            {"SELECT typeof(INTERVAL '1' DAY)", "error 0A000", "error 0A000"},
        };
        // The second argument lists the statements that prepare each release's server before the
        // cases run on it. The row holds values that are easy to tell apart, b = 1 and f = 2.5,
        // because some cases order by the widened column.
        ExpectEachRelease(cases, {"CREATE TABLE tt (b BIGINT, i INT, si SMALLINT, ti TINYINT, d DECIMAL(18,4), s STRING, "
                                  "v VARCHAR(10), c CHAR(3), db DOUBLE, f FLOAT, dt DATE, ts TIMESTAMP, bo BOOLEAN, "
                                  "bi BINARY)",
                                  "INSERT INTO tt VALUES (1, 2, 3, 4, 1.5, '7', 'b', 'c', 1.5, 2.5, DATE '2020-01-01', "
                                  "TIMESTAMP '2020-01-01 10:00:00', true, X'01')"});
        // typeof answers with a name, while a client learns a column's type from the metadata.
        // This loop checks that the second agrees with the first on both releases.
        for (const SparkRelease release : {SparkRelease::SPARK_3_5, SparkRelease::SPARK_4_3})
        {
            // Start brings up a server of the given release with a new session. It has no tables,
            // so the one used here is created right after it.
            Start(release);
            m_connection->Run(m_session, "CREATE TABLE tt (i INT, f FLOAT)");
            // The result column's own type widens too.
            const hs2::TExecuteStatementResp reply = m_connection->Execute(m_session, "SELECT 1 + f, f * f FROM tt");
            // The metadata is requested with the plain Thrift call for the operation executed
            // above. The table has no rows, so the types come from the statement and not from
            // values.
            hs2::TGetResultSetMetadataReq request;
            request.operationHandle = reply.operationHandle;
            hs2::TGetResultSetMetadataResp metadata;
            (*m_connection)->GetResultSetMetadata(metadata, request);
            ASSERT_EQ(2u, metadata.schema.columns.size());
            // 1 + f mixes a whole number with a FLOAT, which 3.5 keeps as FLOAT and 4.3 widens to
            // DOUBLE.
            EXPECT_EQ((SparkRelease::SPARK_3_5 == release) ? hs2::TTypeId::FLOAT_TYPE : hs2::TTypeId::DOUBLE_TYPE,
                      metadata.schema.columns[0].typeDesc.types[0].primitiveEntry.type);
            // f * f has no whole number in it and stays a FLOAT on both releases, so the widening
            // is tied to the mixture and not to arithmetic as such.
            EXPECT_EQ(hs2::TTypeId::FLOAT_TYPE, metadata.schema.columns[1].typeDesc.types[0].primitiveEntry.type);
        }
    }

    // The columns of an inline VALUES take the wider type of their values over all the rows, NULL
    // the others' type, and values without a common type are refused, as Spark 3.5.10 and 4.3.0
    // answer (a DOUBLE's 1.0 reads "1" here).
    TEST_F(TestServerReleaseReadingTest, ValuesColumnsAreTypedByAllTheirRows)
    {
        // Three rows of six columns, the same on both releases. It shows each column typed by all
        // its rows: the first is NULL in the first row and still an int there, and 1.5 is printed
        // as 1.50 because 2.25 further down needs two decimals.
        const char* const ABC = "int|string|decimal(3,2)|NULL|ab|1.50;int|string|decimal(3,2)|2|NULL|NULL;"
                                "int|string|decimal(3,2)|NULL|c|2.25";
        // The common decimal type keeps the most digits before the point and the most after it. An
        // INT counts as 10 digits, so 1 with 2.5 gives 10 + 1, decimal(11,1). A BIGINT counts as
        // 20 and gives decimal(21,1) with 1.5. 1.00 and 329.5 need 3 digits before and 2 after the
        // point, decimal(5,2). A value with an exponent makes the column a double, and a column of
        // NULLs alone is void. A number and the text 'a' have no common type.
        const ReleaseCase cases[] = {
            {"SELECT typeof(a), typeof(b), typeof(c), a, b, c FROM (VALUES (NULL, 'ab', 1.5), (2, NULL, NULL), "
             "(NULL, 'c', 2.25)) AS v (a, b, c)",
             ABC, ABC},
            {"SELECT typeof(a), a FROM (VALUES (1), (3000000000)) AS v (a)", "bigint|1;bigint|3000000000",
             "bigint|1;bigint|3000000000"},
            {"SELECT typeof(a), a FROM (VALUES (1), (2.5)) AS v (a)", "decimal(11,1)|1.0;decimal(11,1)|2.5",
             "decimal(11,1)|1.0;decimal(11,1)|2.5"},
            {"SELECT typeof(a), a FROM (VALUES (1), (2.5E0)) AS v (a)", "double|1;double|2.5", "double|1;double|2.5"},
            {"SELECT typeof(a), a FROM (VALUES (1.00), (329.5)) AS v (a)", "decimal(5,2)|1.00;decimal(5,2)|329.50",
             "decimal(5,2)|1.00;decimal(5,2)|329.50"},
            {"SELECT typeof(a), a FROM (VALUES (NULL), (NULL)) AS v (a)", "void|NULL;void|NULL", "void|NULL;void|NULL"},
            {"SELECT typeof(a), a FROM (VALUES (CAST(1 AS SMALLINT)), (2)) AS v (a)", "int|1;int|2", "int|1;int|2"},
            {"SELECT typeof(a), a FROM (VALUES (1Y), (2S)) AS v (a)", "smallint|1;smallint|2", "smallint|1;smallint|2"},
            {"SELECT typeof(a), a FROM (VALUES (1.5), (CAST(2 AS BIGINT))) AS v (a)", "decimal(21,1)|1.5;decimal(21,1)|2.0",
             "decimal(21,1)|1.5;decimal(21,1)|2.0"},
            {"SELECT typeof(a), a FROM (VALUES (1), (1.5F)) AS v (a)", "float|1;float|1.5", "float|1;float|1.5"},
            {"SELECT typeof(a), a FROM (VALUES (true), (NULL)) AS v (a)", "boolean|true;boolean|NULL",
             "boolean|true;boolean|NULL"},
            {"SELECT * FROM VALUES (1, 2.5), (2, 3) AS t(a, b)", "1|2.5;2|3.0", "1|2.5;2|3.0"},
            {"SELECT a FROM (VALUES (1), ('a')) AS v (a)", "error 42000", "error 42000"},
        };
        // No preparing statements are needed, since the rows are written in the queries
        // themselves.
        ExpectEachRelease(cases, {});
        Start(SparkRelease::SPARK_3_5);
        // Here the types are read from the metadata. The columns are named x, y and z by the alias
        // list.
        const hs2::TTableSchema schema =
            m_connection->Metadata(m_connection->Run(m_session, "SELECT * FROM (VALUES (1.00, 329.00, 440)) AS v (x, y, z)"));
        ASSERT_EQ(3u, schema.columns.size());
        EXPECT_EQ(hs2::TTypeId::DECIMAL_TYPE, schema.columns[1].typeDesc.types[0].primitiveEntry.type);
        // 329.00 has 5 digits, and the zeros after the point count among them. The qualifier is
        // looked up with at(), so a column that came without a precision would fail the test by an
        // exception and not pass unnoticed.
        EXPECT_EQ(5, schema.columns[1].typeDesc.types[0].primitiveEntry.typeQualifiers.qualifiers.at("precision").i32Value);
        // 440 is written without a point and remains an INT beside the two decimals, because a
        // type is shared down a column and not across a row.
        EXPECT_EQ(hs2::TTypeId::INT_TYPE, schema.columns[2].typeDesc.types[0].primitiveEntry.type);
    }

    // IN of values Spark finds no common type for (bytes, booleans, dates and numbers with one
    // another, on 3.5 bytes and texts) is refused, in a list and beside a subquery, in every clause,
    // and a text IN numbers (bytes IN texts on 4.3) compares as each release compares it, as
    // Spark 3.5.10 and 4.3.0 answer.
    TEST_F(TestServerReleaseReadingTest, InComparesTypesAsSparkDoes)
    {
        // Compared as texts, '1.0' is not the number 1, so 3.5 answers false, and '2' is not 2.0
        // either. On 4.3 the text is cast instead: '2' equals 2.0, but '1.0' is no text of a whole
        // number and the statement fails with 22018. Several items stand in one SELECT where one
        // failure is enough to fail the row. The cases with 42K09 on both sides are types that
        // neither release brings together.
        const ReleaseCase cases[] = {
            {"SELECT x'30' IN (SELECT 1)", "error 42K09", "error 42K09"},
            {"SELECT true IN (SELECT 1)", "error 42K09", "error 42K09"},
            {"SELECT 1 IN (SELECT DATE '2020-01-01')", "error 42K09", "error 42K09"},
            {"SELECT bi IN (SELECT i FROM tt) FROM tt", "error 42K09", "error 42K09"},
            {"SELECT x'30' IN (1, 2)", "error 42K09", "error 42K09"},
            {"SELECT true NOT IN (1, 2)", "error 42K09", "error 42K09"},
            {"SELECT DATE '2020-01-01' IN (1)", "error 42K09", "error 42K09"},
            {"SELECT i FROM tt WHERE bi IN (1, 2)", "error 42K09", "error 42K09"},
            // A text IN numbers (a number IN texts) compares as text; in ANSI mode (4.3) the texts
            // are cast to BIGINT beside whole numbers, else DOUBLE, and one that is no number fails.
            {"SELECT 'a' IN (1, 2)", "false", "error 22018"},
            {"SELECT '1' IN (1, 2), 1 IN ('1', 'b'), '1.5' IN (1.5)", "true|true|true", "true|true|true"},
            {"SELECT 'a' IN (1.5)", "false", "error 22018"},
            {"SELECT s IN (1, 2) FROM tt", "false", "error 22018"},
            // Beside a subquery of numbers the same: compared as texts, in ANSI mode the text cast.
            {"SELECT '2' IN (SELECT 2), '1' IN (SELECT i FROM tt), '1.0' IN (SELECT i FROM tt)", "true|true|false",
             "error 22018"},
            {"SELECT '2' IN (SELECT 2), '1' IN (SELECT i FROM tt), '2' NOT IN (SELECT i FROM tt)", "true|true|true",
             "true|true|true"},
            {"SELECT 'a' IN (SELECT 1)", "false", "error 22018"},
            {"SELECT '1.5' IN (SELECT 1.5), '2' IN (SELECT 2.0)", "true|false", "true|true"},
            // Bytes beside texts: refused on 3.5, the texts cast to bytes on 4.3.
            {"SELECT x'31' IN ('1', 'b'), x'32' IN ('1')", "error 42K09", "true|false"},
            {"SELECT x'61' IN (SELECT s FROM tt), x'62' IN (SELECT s FROM tt)", "error 42K09", "true|false"},
            // A date goes with a date's text, numbers with numbers.
            {"SELECT DATE '2020-01-01' IN ('2020-01-01'), 1 IN (1.5, 2L), dt IN (SELECT dt FROM tt) FROM tt",
             "true|false|true", "true|false|true"},
        };
        // i is 1, so '1' IN (SELECT i FROM tt) is true, and s is 'a', the text whose byte is
        // x'61'.
        ExpectEachRelease(cases, {"CREATE TABLE tt (i INT, dt DATE, bi BINARY, s STRING)",
                                  "INSERT INTO tt VALUES (1, DATE '2020-01-01', X'01', 'a')"});
        std::string text;
        // With a second argument Answer also fills in the full message, while its return value
        // stays the short form. The call goes to the server that ExpectEachRelease has left
        // running, the one of 4.3, whose messages end with their SQLSTATE.
        Answer("SELECT x'30' IN (1, 2)", &text);
        // Searched for and not compared whole, because the message carries more around this part.
        // The types are listed with the left operand first and then each member of the list, which
        // gives BINARY, INT, INT.
        EXPECT_NE(std::string::npos, text.find("[DATATYPE_MISMATCH.DATA_DIFF_TYPES] Cannot resolve \"(X'30' IN (1, 2))\" due "
                                               "to data type mismatch: Input to `in` should all be the same type, but it's "
                                               "[\"BINARY\", \"INT\", \"INT\"]. SQLSTATE: 42K09"))
            << text;
        Answer("SELECT 1 IN (SELECT true)", &text);
        // Beside a subquery the message has another form: it pairs the columns of both sides with
        // their types and then lists each side's types.
        EXPECT_NE(std::string::npos, text.find("Mismatched columns: [(1:int, true:boolean)], left side: [\"INT\"], right "
                                               "side: [\"BOOLEAN\"]. SQLSTATE: 42K09"))
            << text;
    }

    // A FLOAT column and a cast to FLOAT keep 32 bits: 1.1 stored there is no longer the double
    // 1.1, as Spark 3.5.10 and 4.3.0 answer.
    TEST_F(TestServerReleaseReadingTest, AFloatKeepsThirtyTwoBits)
    {
        // 1.1 has no exact binary form, so rounding it to 32 bits gives another number than
        // rounding it to 64, and f = d is false for the same written value. Comparing with
        // CAST(1.1 AS FLOAT) rounds both sides alike and is true. 16777217 is 2 to the power of 24
        // plus 1, one more than 32 bits can count in steps of one, and is stored as 16777216. An
        // empty expected text means that no row was found.
        const ReleaseCase cases[] = {
            {"SELECT f = d, f = 1.1, f = CAST(1.1 AS FLOAT) FROM fl WHERE k = 1", "false|false|true", "false|false|true"},
            {"SELECT k FROM fl WHERE f = CAST(0.1 AS FLOAT)", "2", "2"},
            {"SELECT k FROM fl WHERE f = 0.1", "", ""},
            {"SELECT CAST(f AS BIGINT) FROM fl WHERE k = 3", "16777216", "16777216"},
            {"SELECT CAST(f AS DOUBLE) = d FROM fl WHERE k = 4", "false", "false"},
        };
        // The fourth row is computed from a stored double, not written as a literal, so the
        // cutting to 32 bits is also checked for the values of an INSERT ... SELECT.
        ExpectEachRelease(cases, {"CREATE TABLE fl (k INT, f FLOAT, d DOUBLE)",
                                  "INSERT INTO fl VALUES (1, 1.1, 1.1), (2, 0.1, 0.1), (3, 16777217, 16777217)",
                                  "INSERT INTO fl SELECT 4, d * 3, d * 3 FROM fl WHERE k = 2"});
    }

    // GROUP BY ALL groups by the select list's items that aggregate nothing (none: one group), as
    // Spark 3.5.10 and 4.3.0 answer.
    TEST_F(TestServerReleaseReadingTest, GroupByAllGroupsByWhatIsNotAggregated)
    {
        // In the second case x is selected on its own and also inside SUM, so it groups as well:
        // the two rows (3, 20) fall into one group with the sum 6. When the list holds nothing but
        // aggregates, the whole table is one group, 4 rows with the maximum 3. y + 1 groups by the
        // expression. The form also has to work inside a derived table.
        const ReleaseCase cases[] = {
            {"SELECT y, COUNT(*) FROM g GROUP BY ALL ORDER BY y", "10|2;20|2", "10|2;20|2"},
            {"SELECT y, x, SUM(x) AS s FROM g GROUP BY ALL ORDER BY y, x", "10|1|1;10|2|2;20|3|6", "10|1|1;10|2|2;20|3|6"},
            {"SELECT COUNT(*), MAX(x) FROM g GROUP BY ALL", "4|3", "4|3"},
            {"SELECT y + 1, COUNT(DISTINCT x) FROM g GROUP BY ALL HAVING COUNT(*) > 0 ORDER BY 1", "11|2;21|1",
             "11|2;21|1"},
            {"SELECT n FROM (SELECT y, COUNT(*) AS n FROM g GROUP BY ALL) q ORDER BY n", "2;2", "2;2"},
        };
        // The row (3, 20) is there twice on purpose of the count: COUNT(*) gives 2 for y = 20 and
        // COUNT(DISTINCT x) gives 1.
        ExpectEachRelease(cases, {"CREATE TABLE g (x INT, y INT)", "INSERT INTO g VALUES (1, 10), (2, 10), (3, 20), (3, 20)"});
    }

    // A column of a grouped query's select list that is neither grouped nor aggregated is
    // refused (42803); a position, an alias, a qualified name or an equal expression groups it,
    // as on Spark 3.5.10 and 4.3.0.
    TEST_F(TestServerReleaseReadingTest, AColumnNeitherGroupedNorAggregatedIsRefused)
    {
        // SQLite itself would run the refused queries and pick a value from some row of the group.
        // GROUP BY 2 in SELECT x, y stands for y, so x is left without a group, and GROUP BY 1 in
        // SELECT x, count(*) stands for x and is accepted. A name that does not exist is reported
        // as such, 42703, before the grouping is judged.
        const ReleaseCase cases[] = {
            {"SELECT x FROM g GROUP BY y", "error 42803", "error 42803"},
            {"SELECT g.x AS k, count(*) FROM g GROUP BY y", "error 42803", "error 42803"},
            {"SELECT x, y FROM g GROUP BY 2", "error 42803", "error 42803"},
            {"SELECT y, x FROM g GROUP BY 1", "error 42803", "error 42803"},
            {"SELECT x FROM g GROUP BY y HAVING count(*) > 0", "error 42803", "error 42803"},
            {"SELECT nosuch FROM g GROUP BY y", "error 42703", "error 42703"},
            {"SELECT x AS k FROM g GROUP BY k", "1", "1"},
            {"SELECT x + 1 FROM g GROUP BY x + 1", "2", "2"},
            {"SELECT x FROM g GROUP BY g.x", "1", "1"},
            {"SELECT x, count(*) FROM g GROUP BY 1", "1|1", "1|1"},
            {"SELECT k FROM (SELECT x AS k, y FROM g) d GROUP BY d.k", "1", "1"},
            {"SELECT max(x), y FROM g GROUP BY y", "1|2", "1|2"},
        };
        ExpectEachRelease(cases, {"CREATE TABLE g (x INT, y INT)", "INSERT INTO g VALUES (1, 2)"});
        std::string text;
        Answer("SELECT x FROM g GROUP BY y", &text);
        // The message names the expression twice, once as the culprit and once inside the
        // suggested any_value(x).
        EXPECT_NE(std::string::npos, text.find("[MISSING_AGGREGATION] The non-aggregating expression \"x\" is based on "
                                               "columns which are not participating in the GROUP BY clause.\nAdd the "
                                               "columns or the expression to the GROUP BY, aggregate the expression, or "
                                               "use \"any_value(x)\" if you do not care which of the values within a group "
                                               "is returned. SQLSTATE: 42803"))
            << text;
    }

    // INSERT OVERWRITE [TABLE] replaces a table's rows; a query that reads the table it
    // overwrites runs on 3.5 (the rows read first) and is refused on 4.3 (42902); a failed one
    // keeps the old rows, as on Spark 3.5.10 and 4.3.0.
    TEST_F(TestServerReleaseReadingTest, InsertOverwriteReplacesTheRows)
    {
        // The cases run in this order on one table, and each SELECT shows what the statement
        // before it left. Adding 1 to the rows 3 and 7 gives 4 and 8 on 3.5. On 4.3 that statement
        // is refused, and 3 and 7 stay. The insert of 'x' into an INT column fails on both
        // releases and must leave the rows in place, so the old ones may not be lost before the
        // new ones are known to be good.
        const ReleaseCase cases[] = {
            {"INSERT OVERWRITE TABLE ow VALUES (3, 'z'), (7, 'w')", "", ""},
            {"SELECT * FROM ow ORDER BY a", "3|z;7|w", "3|z;7|w"},
            {"INSERT OVERWRITE ow SELECT a + 1, b FROM ow", "", "error 42902"},
            {"SELECT * FROM ow ORDER BY a", "4|z;8|w", "3|z;7|w"},
            {"INSERT OVERWRITE ow VALUES ('x', 1)", "error KD000", "error KD000"},
            {"SELECT * FROM ow ORDER BY a", "4|z;8|w", "3|z;7|w"},
            {"INSERT OVERWRITE default.ow SELECT 5, 'q'", "", ""},
            {"SELECT * FROM ow ORDER BY a", "5|q", "5|q"},
        };
        // The two rows put in first must be gone after the first overwrite, which is how the test
        // tells a replacement from an addition.
        ExpectEachRelease(cases, {"CREATE TABLE ow (a INT, b STRING)", "INSERT INTO ow VALUES (1, 'x'), (2, 'y')"});
        std::string text;
        Answer("INSERT OVERWRITE ow SELECT * FROM default.ow", &text);
        // The table is written as ow in one place and as default.ow in the other. The refusal
        // shows that both are taken as the same table, and the message gives its full name with
        // the catalog.
        EXPECT_NE(std::string::npos, text.find("[UNSUPPORTED_OVERWRITE.TABLE] Can't overwrite the target that is also being "
                                               "read from. The target table is `spark_catalog`.`default`.`ow`. SQLSTATE: "
                                               "42902"))
            << text;
    }

    // A DECIMAL column compared with a number compares as the number it holds (4.3's ANSI mode
    // cast its stored text and failed with 22018), and an INT minus a negative literal past INT
    // overflows in ANSI mode, as on Spark 3.5.10 and 4.3.0.
    TEST_F(TestServerReleaseReadingTest, ADecimalComparesWithANumberAsANumber)
    {
        // The largest INT is 2147483647. 2147483645 - -7 is 2147483652, and less 4294967296 it
        // wraps to -2147483644 on 3.5, while 4.3 reports 22003. The parentheses in one case and
        // the alias in the other make sure the form around the subtraction does not matter.
        // 1500.50 is compared with 1500.5 and must be equal although the texts differ.
        const ReleaseCase cases[] = {
            {"SELECT name FROM em WHERE salary > 1000", "a", "a"},
            {"SELECT name, salary > 1000 FROM em ORDER BY name", "a|true;b|false", "a|true;b|false"},
            {"SELECT salary = 1500, salary = 1500.5, 1000 < salary, salary = 900 FROM em ORDER BY name",
             "false|true|true|false;false|false|false|true", "false|true|true|false;false|false|false|true"},
            {"SELECT (iv - -7) FROM em ORDER BY name", "-2147483644;8", "error 22003"},
            {"SELECT iv - -7 AS k FROM em WHERE iv > 5", "-2147483644", "error 22003"},
        };
        // 1500.50 and 900.00 order differently as text than as numbers, since "9" comes after "1".
        // The comparison with 1000 would give the wrong employee if it were made on the text.
        ExpectEachRelease(cases, {"CREATE TABLE em (name STRING, salary DECIMAL(10,2), iv INT)",
                                  "INSERT INTO em VALUES ('a', 1500.50, 2147483645), ('b', 900.00, 1)"});
    }

    // A cast to DECIMAL orders, groups and compares by value, as DECIMAL columns do, and keeps
    // its scale in its text, as Spark 3.5.10 and 4.3.0 answer.
    TEST_F(TestServerReleaseReadingTest, DecimalsOrderAndCompareByValue)
    {
        // The column v holds texts whose order as text is wrong as numbers: '10' would come before
        // '5'. '10' and '10.0' are different texts and one value, 10.00, so they fall into one
        // group with the count 2 and leave 4 distinct values. In the union of long literals the
        // common type has 17 decimals, taken from 9.12345678901234567, so the other literal gets
        // 12 zeros after its 5 decimals. greatest and least pass over NULL.
        const ReleaseCase cases[] = {
            {"SELECT MAX(CAST(v AS DECIMAL(5,2))), MIN(CAST(v AS DECIMAL(5,2))) FROM dm", "10.00|-3.00", "10.00|-3.00"},
            {"SELECT MAX(CAST(v AS DECIMAL(5,1))), MIN(CAST(v AS DECIMAL(4,1))), MAX(CAST(k AS DECIMAL(5,2))) FROM dm",
             "10.0|-3.0|5.00", "10.0|-3.0|5.00"},
            {"SELECT MAX(d), MIN(d), MAX(e), MIN(e) FROM dm", "10.00|-12.25|100.125|-10.000",
             "10.00|-12.25|100.125|-10.000"},
            {"SELECT MAX(d + 1), MIN(d * 2), MAX(-d) FROM dm", "11.00|-24.50|12.25", "11.00|-24.50|12.25"},
            {"SELECT CAST(v AS DECIMAL(5,2)) AS c FROM dm ORDER BY c", "-3.00;2.50;5.00;10.00;10.00",
             "-3.00;2.50;5.00;10.00;10.00"},
            {"SELECT k FROM dm ORDER BY d", "5;3;4;2;1", "5;3;4;2;1"},
            {"SELECT k FROM dm ORDER BY e DESC", "5;1;2;4;3", "5;1;2;4;3"},
            {"SELECT k FROM dm WHERE CAST(v AS DECIMAL(5,2)) = 10 ORDER BY k", "1;5", "1;5"},
            {"SELECT k FROM dm WHERE CAST(v AS DECIMAL(5,2)) < 6 ORDER BY k", "2;3;4", "2;3;4"},
            {"SELECT k FROM dm WHERE CAST(v AS DECIMAL(5,2)) > CAST('9' AS DECIMAL(3,0)) ORDER BY k", "1;5", "1;5"},
            {"SELECT k FROM dm WHERE CAST(v AS DECIMAL(5,2)) BETWEEN 2 AND 9 ORDER BY k", "2;4", "2;4"},
            {"SELECT k FROM dm WHERE d BETWEEN -5 AND 6 ORDER BY k", "2;3;4", "2;3;4"},
            {"SELECT k FROM dm WHERE CAST(v AS DECIMAL(5,2)) IN (10, 2.5) ORDER BY k", "1;4;5", "1;4;5"},
            {"SELECT k, CAST(v AS DECIMAL(5,2)) = d FROM dm ORDER BY k", "1|true;2|true;3|true;4|true;5|false",
             "1|true;2|true;3|true;4|true;5|false"},
            {"SELECT k FROM dm WHERE d = e ORDER BY k", "1;4", "1;4"},
            {"SELECT k FROM dm WHERE d < e ORDER BY k", "2;5", "2;5"},
            {"SELECT CAST(v AS DECIMAL(5,2)) AS c, COUNT(*) FROM dm GROUP BY CAST(v AS DECIMAL(5,2)) ORDER BY c",
             "-3.00|1;2.50|1;5.00|1;10.00|2", "-3.00|1;2.50|1;5.00|1;10.00|2"},
            {"SELECT MAX(CAST(v AS DECIMAL(5,2))) AS m FROM dm GROUP BY k > 2 ORDER BY m", "10.00;10.00", "10.00;10.00"},
            {"SELECT DISTINCT CAST(v AS DECIMAL(5,2)) AS c FROM dm ORDER BY c", "-3.00;2.50;5.00;10.00",
             "-3.00;2.50;5.00;10.00"},
            {"SELECT COUNT(DISTINCT CAST(v AS DECIMAL(5,2))) FROM dm", "4", "4"},
            {"SELECT CAST('10' AS DECIMAL(5,2)) > CAST('9' AS DECIMAL(5,2)), CAST('10' AS DECIMAL(5,2)) = 10.0",
             "true|true", "true|true"},
            {"SELECT MAX(c) FROM (SELECT 10.5 AS c UNION ALL SELECT 9.25) q", "10.50", "10.50"},
            {"SELECT c FROM (SELECT 10.5 AS c UNION ALL SELECT 9.25 UNION ALL SELECT -100.5) q ORDER BY c",
             "-100.50;9.25;10.50", "-100.50;9.25;10.50"},
            // Literals of more digits than a double holds.
            {"SELECT MAX(c), MIN(c) FROM (SELECT 12345678901234.56789 AS c UNION ALL SELECT 9.12345678901234567 UNION "
             "ALL SELECT -22345678901234.56789) q",
             "12345678901234.56789000000000000|-22345678901234.56789000000000000",
             "12345678901234.56789000000000000|-22345678901234.56789000000000000"},
            {"SELECT c FROM (SELECT 12345678901234.56789 AS c UNION ALL SELECT 9.12345678901234567) q ORDER BY c",
             "9.12345678901234567;12345678901234.56789000000000000", "9.12345678901234567;12345678901234.56789000000000000"},
            {"SELECT -12345678901234.56789 < 5, 5 < -12345678901234.56789", "true|false", "true|false"},
            // greatest and least of decimals, columns and casts, by value.
            {"SELECT greatest(d, 6) FROM dm ORDER BY k", "10.00;6.00;6.00;6.00;6.00", "10.00;6.00;6.00;6.00;6.00"},
            {"SELECT least(d, 3, NULL) FROM dm ORDER BY k", "3.00;3.00;-3.00;2.50;-12.25", "3.00;3.00;-3.00;2.50;-12.25"},
            {"SELECT greatest(CAST('10' AS DECIMAL(5,2)), CAST('9' AS DECIMAL(5,2))), "
             "least(CAST('10' AS DECIMAL(5,2)), CAST('9' AS DECIMAL(5,2)))",
             "10.00|9.00", "10.00|9.00"},
        };
        // In d and e the rows 1 and 4 hold the same value with different scales, 10.00 and 10.000.
        // They must be equal when the two columns are compared, though their texts are not.
        ExpectEachRelease(cases, {"CREATE TABLE dm (k INT, v STRING, d DECIMAL(5,2), e DECIMAL(7,3))",
                                  "INSERT INTO dm VALUES (1, '10', 10.00, 10.000), (2, '5', 5.00, 5.5), "
                                  "(3, '-3', -3.00, -10), (4, '2.5', 2.50, 2.5), (5, '10.0', -12.25, 100.125)"});
    }

    // Spark 4 (ANSI mode) reads a doubled quote as the quote, casts the texts of a list of
    // numbers to the list's number type, folds x IN (NULL) without evaluating x, refuses
    // arithmetic of two texts in every clause and checks UPDATE's values before it refuses the
    // UPDATE; Spark 3.5 reads two literals side by side, compares as text and divides by zero to
    // NULL, as Spark 3.5.10 and 4.3.0 answer.
    TEST_F(TestServerReleaseReadingTest, Spark4ReadsQuotesListsAndTextArithmeticAsSparkDoes)
    {
        // On 3.5 'it''s' is the literal 'it' followed by 's', joined to "its". On 4.3 the doubled
        // quote is one quote. The division by k - k is a division by zero: with IN (NULL) the
        // result is NULL whatever stands on the left, so 4.3 raises nothing, but with IN (NULL, 1)
        // it has to compute the left side and fails with 22012. For UPDATE, 3.5 gives its refusal
        // without a SQLSTATE, while 4.3 reports the faulty operands first and its refusal, 0A000,
        // when there are none.
        const ReleaseCase cases[] = {
            {"SELECT 'it''s', concat('it''s', 'x'), 'a''', '''b'", "its|itsx|a|b", "it's|it'sx|a'|'b"},
            {"SELECT k FROM sg WHERE k IN (-1, 'x')", "-1", "error 22018"},
            {"SELECT k FROM sg WHERE k IN (-1, 'x') AND k > 5", "", "error 22018"},
            {"SELECT k FROM sg WHERE k NOT IN (-1, 'x') ORDER BY k", "-3;0;2", "error 22018"},
            {"SELECT k FROM sg WHERE k IN ('x')", "", "error 22018"},
            {"SELECT k FROM sg WHERE k IN ('2.5')", "", "error 22018"},
            {"SELECT k FROM sg WHERE k IN (-1, '2.5')", "-1", "error 22018"},
            {"SELECT k FROM sg WHERE k IN (1.5, 'x')", "", "error 22018"},
            {"SELECT k FROM sg WHERE k IN (-1, '2') ORDER BY k", "-1;2", "-1;2"},
            {"SELECT k FROM sg WHERE 1 / (k - k) IN (NULL)", "", ""},
            {"SELECT k FROM sg WHERE 1 / (k - k) NOT IN (NULL)", "", ""},
            {"SELECT k FROM sg WHERE 1 / (k - k) IN (CAST(NULL AS INT))", "", ""},
            {"SELECT k FROM sg WHERE (1 / (k - k)) IN (NULL) OR k = 2", "2", "2"},
            {"SELECT k, 1 / (k - k) IN (NULL) FROM sg ORDER BY k", "NULL|NULL;-3|NULL;-1|NULL;0|NULL;2|NULL",
             "NULL|NULL;-3|NULL;-1|NULL;0|NULL;2|NULL"},
            {"SELECT k, 1 / (k - k) IN (NULL, 1) FROM sg ORDER BY k", "NULL|NULL;-3|NULL;-1|NULL;0|NULL;2|NULL",
             "error 22012"},
            {"SELECT k FROM ct WHERE v + w = 3", "2", "error 42K09"},
            {"SELECT k FROM ct WHERE v - w = 0", "", "error 42K09"},
            {"SELECT k FROM ct WHERE v * w > 0", "2", "error 42K09"},
            {"SELECT k FROM ct WHERE v + 1 = 2", "2", "error 22018"},
            {"UPDATE ct SET v = v + w", "error ", "error 42K09"},
            {"UPDATE ct SET v = v - w, k = 1", "error ", "error 42K09"},
            {"UPDATE ct SET k = k WHERE v + w = 3", "error ", "error 42K09"},
            {"UPDATE ct SET v = v || w", "error ", "error 0A000"},
            {"UPDATE ct SET k = k + 1", "error ", "error 0A000"},
            {"UPDATE nosuch SET v = v + w", "error 42P01", "error 42P01"},
        };
        // The row with NULL in sg shows that NOT IN does not let a NULL through: 3.5 answers -3, 0
        // and 2. In ct the second row's texts '1' and '2' are numbers with the sum 3, and the
        // first row's are not.
        ExpectEachRelease(cases, {"CREATE TABLE sg (k INT)", "INSERT INTO sg VALUES (-3), (-1), (0), (2), (NULL)",
                                  "CREATE TABLE ct (k INT, v VARCHAR(12), w VARCHAR(12))",
                                  "INSERT INTO ct VALUES (1, 'ab', 'xb'), (2, '1', '2')"});
        for (const SparkRelease release : {SparkRelease::SPARK_3_5, SparkRelease::SPARK_4_3})
        {
            Start(release);
            // The column names have to follow the same reading of the quotes as the values do, so
            // the statement of the first case is run again for its metadata. It reads no table and
            // needs no preparation.
            const hs2::TTableSchema schema =
                m_connection->Metadata(m_connection->Run(m_session, "SELECT 'it''s', concat('it''s', 'x'), 'a''', '''b'"));
            ASSERT_EQ(4u, schema.columns.size());
            const bool is35 = SparkRelease::SPARK_3_5 == release;
            // A literal is named by its value without the outer quotes. The difference between the
            // releases is therefore the inner quote, also inside the name of the call in the next
            // column.
            EXPECT_EQ(is35 ? "its" : "it's", schema.columns[0].columnName);
            EXPECT_EQ(is35 ? "concat(its, x)" : "concat(it's, x)", schema.columns[1].columnName);
            EXPECT_EQ(is35 ? "a" : "a'", schema.columns[2].columnName);
            EXPECT_EQ(is35 ? "b" : "'b", schema.columns[3].columnName);
        }
    }

    // What Spark's parser and analyser refuse where SQLite would run it, with each release's
    // SQLSTATE, before the refusal of a DELETE, as Spark 3.5.10 and 4.3.0 answer.
    TEST_F(TestServerReleaseReadingTest, ParsedFormsAreRefusedAsSparkRefusesThem)
    {
        // The checks have an order. A DELETE with a wrong ESCAPE is reported for the ESCAPE, and a
        // DELETE without such a mistake for not being supported, 0A000. Likewise the brace in {ts
        // '...'} gives the syntax error 42601 although TIMESTAMPADD with that unit would be
        // refused by itself with 42883. ESCAPE NULL is a syntax error, as the grammar wants a text
        // there, while an escape of no character or of two is judged by its length.
        const ReleaseCase cases[] = {
            {"DELETE FROM one WHERE 'a' LIKE 'a%' ESCAPE ''", "error 42000", "error 42604"},
            {"DELETE FROM one WHERE 'a' LIKE 'a%' ESCAPE 'ab'", "error 42000", "error 42604"},
            {"SELECT 1 FROM one WHERE 'a' LIKE 'a%' ESCAPE ''", "error 42000", "error 42604"},
            {"SELECT 1 FROM one WHERE NOT 'a' LIKE 'a%' ESCAPE NULL", "error 42601", "error 42601"},
            {"SELECT TIMESTAMPADD(SQL_TSI_MONTH, 2, TIMESTAMP '2020-01-01 00:00:00')", "error 42883", "error 42883"},
            {"SELECT TIMESTAMPDIFF(SQL_TSI_YEAR, TIMESTAMP '2020-01-01 00:00:00', TIMESTAMP '2021-01-01 00:00:00')",
             "error 42883", "error 42883"},
            {"SELECT k, INSERT(v, 2, 2, '-') FROM words WHERE k < 3", "error 42883", "error 42883"},
            {"SELECT INSERT(v, 0, 1, 'X') FROM words", "error 42883", "error 42883"},
            {"SELECT k FROM nums WHERE RAND(i) IS NULL", "error 42000", "error 42K08"},
            {"SELECT CAST('ab' AS WCHAR(3)) || '|'", "error 0A000", "error 0A000"},
            {"SELECT CAST('abcd' AS WVARCHAR(3))", "error 0A000", "error 0A000"},
            {"SELECT id FROM tt ORDER BY id LIMIT 1, 2", "error 42601", "error 42601"},
            {"SELECT id FROM tt ORDER BY id LIMIT 1, 0", "error 42601", "error 42601"},
            {"DELETE FROM one WHERE k = 1", "error 0A000", "error 0A000"},
            // A brace is Spark's syntax error first.
            {"SELECT TIMESTAMPADD(SQL_TSI_YEAR, 1, {ts '9999-06-15 08:00:00'}) FROM one", "error 42601", "error 42601"},
        };
        ExpectEachRelease(cases, {"CREATE TABLE one (k INT)", "INSERT INTO one VALUES (1)",
                                  "CREATE TABLE words (k INT, v VARCHAR(40))", "INSERT INTO words VALUES (1, 'abcdef')",
                                  "CREATE TABLE nums (k INT, i INT)", "INSERT INTO nums VALUES (1, -7), (2, 15)",
                                  "CREATE TABLE tt (id INT, a INT)", "INSERT INTO tt VALUES (1, 30), (2, 10), (3, NULL)"});
        std::string text;
        Answer("SELECT k FROM nums WHERE RAND(i) IS NULL", &text);
        // The expression is named in small letters, rand(i), although the query writes RAND. The
        // position counts from 0: "SELECT k FROM nums WHERE " is 25 characters long.
        EXPECT_NE(std::string::npos, text.find("[SEED_EXPRESSION_IS_UNFOLDABLE] The seed expression \"i\" of the expression "
                                               "\"rand(i)\" must be foldable. SQLSTATE: 42K08; line 1 pos 25"))
            << text;
        Answer("DELETE FROM one WHERE 'a' LIKE 'a%' ESCAPE ''", &text);
        EXPECT_NE(std::string::npos, text.find("[INVALID_ESC] Found an invalid escape string: ''. The escape string must "
                                               "contain only one character. SQLSTATE: 42604\n== SQL (line 1, position 27) =="))
            << text;
        Answer("SELECT INSERT(v, 0, 1, 'X') FROM words", &text);
        // An unknown function is named as the query writes it, here in capitals, and the message
        // lists where it was looked for. INSERT stands at pos 7, right after "SELECT ".
        EXPECT_NE(std::string::npos, text.find("[UNRESOLVED_ROUTINE] Cannot resolve routine `INSERT` on search path "
                                               "[`system`.`builtin`, `system`.`session`, `spark_catalog`.`default`]. "
                                               "SQLSTATE: 42883; line 1 pos 7"))
            << text;
    }

    // first and last keep a group's first and last value (with true the first and last that is
    // not NULL), typed and named by their argument; "*" over a derived table keeps its columns'
    // names, repeated ones too; DESCRIBE QUERY answers a query's columns' names and types, as
    // Spark 3.5.10 and 4.3.0 answer.
    TEST_F(TestServerReleaseReadingTest, FirstLastRepeatedNamesAndDescribeQueryAnswerAsSparkDoes)
    {
        // The values of x are NULL, 'b' and NULL, so first and last differ from a plain maximum:
        // with true both skip the NULLs and give b, without it a group of one NULL row gives NULL.
        // The second argument has to be a constant boolean, so 1 and k > 1 are refused with 42000,
        // and a wrong number of arguments with 42605. DESCRIBE QUERY gives one row per column with
        // its name, its type and NULL for the comment, and reports errors of the query it
        // describes.
        const ReleaseCase cases[] = {
            {"SELECT first(x, true), last(x, true) FROM fl", "b|b", "b|b"},
            {"SELECT k, first(x), last(x, false) FROM fl GROUP BY k ORDER BY k", "1|NULL|NULL;2|b|b;3|NULL|NULL",
             "1|NULL|NULL;2|b|b;3|NULL|NULL"},
            {"SELECT first(NULL), first(1.5), last(CAST(1 AS BIGINT))", "NULL|1.5|1", "NULL|1.5|1"},
            {"SELECT k, first_value(x), last_value(x) FROM fl GROUP BY k ORDER BY k", "1|NULL|NULL;2|b|b;3|NULL|NULL",
             "1|NULL|NULL;2|b|b;3|NULL|NULL"},
            {"SELECT k, first_value(k) OVER (ORDER BY k) FROM fl ORDER BY k", "1|1;2|1;3|1", "1|1;2|1;3|1"},
            {"SELECT typeof(first(k)), typeof(last(x)) FROM fl", "int|string", "int|string"},
            {"SELECT first(x, 1) FROM fl", "error 42000", "error 42000"},
            {"SELECT first(x, k > 1) FROM fl", "error 42000", "error 42000"},
            {"SELECT first(x, true, 1) FROM fl", "error 42605", "error 42605"},
            {"SELECT first() FROM fl", "error 42605", "error 42605"},
            {"SELECT * FROM (SELECT 1 AS id, 2 AS id) t", "1|2", "1|2"},
            {"DESCRIBE QUERY SELECT k, v FROM words", "k|int|NULL;v|string|NULL", "k|int|NULL;v|string|NULL"},
            {"DESCRIBE QUERY SELECT 1 AS a, 'x' AS b, CAST(1 AS DECIMAL(5,2)) AS c",
             "a|int|NULL;b|string|NULL;c|decimal(5,2)|NULL", "a|int|NULL;b|string|NULL;c|decimal(5,2)|NULL"},
            {"DESCRIBE QUERY SELECT COUNT(*) FROM words", "count(1)|bigint|NULL", "count(1)|bigint|NULL"},
            {"DESC QUERY SELECT k FROM words", "k|int|NULL", "k|int|NULL"},
            {"DESCRIBE QUERY SELECT nosuch FROM words", "error 42703", "error 42703"},
            {"DESCRIBE QUERY SELECT 1 FROM nosuchtable", "error 42P01", "error 42P01"},
        };
        ExpectEachRelease(cases, {"CREATE TABLE fl (k INT, x STRING)", "INSERT INTO fl VALUES (1, NULL), (2, 'b'), (3, NULL)",
                                  "CREATE TABLE words (k INT, v VARCHAR(40))", "INSERT INTO words VALUES (1, 'abcdef')"});
        // The names expected for queries whose columns repeat a name or come from first and last.
        // The true in first(x, true) does not appear in the name. Names that differ in letter case
        // alone, id and ID, are both kept as written.
        const std::pair<const char*, std::vector<std::string>> named[] = {
            {"SELECT first(x, true), last(k) FROM fl", {"first(x)", "last(k)"}},
            {"SELECT * FROM (SELECT 1 AS id, 2 AS id) t", {"id", "id"}},
            {"SELECT t.* FROM (SELECT 1 AS id, 2 AS ID, 3 AS k) t", {"id", "ID", "k"}},
            {"SELECT * FROM (SELECT k, k FROM fl) t", {"k", "k"}},
        };
        for (const auto& c : named)
        {
            SCOPED_TRACE(c.first);
            // Runs on the server and the tables that ExpectEachRelease has left in place, so fl is
            // still there.
            const hs2::TTableSchema schema = m_connection->Metadata(m_connection->Run(m_session, c.first));
            std::vector<std::string> names;
            for (const hs2::TColumnDesc& column : schema.columns)
            {
                names.push_back(column.columnName);
            }
            EXPECT_EQ(c.second, names);
        }
    }

    // Built-in functions the driver's default mode and BI queries use, with Spark's values and
    // types; dayname and monthname are Spark 4's (3.5: 42883), trunc takes a date and a unit
    // (NULL for a unit it does not know), as Spark 3.5.10 and 4.3.0 answer.
    TEST_F(TestServerReleaseReadingTest, EverydayFunctionsAnswerAsSparkDoes)
    {
        // With the values 1, 2 and 4 the squared distances from the mean add up to 4.66667.
        // Divided by 2 that is the sample variance 2.33333, divided by 3 the population's 1.55556.
        // For a single row the first is NULL and the second 0. range leaves its end out, so
        // range(1, 7, 2) stops at 5. trunc to WEEK goes back to Monday: 2024-09-01 is a Sunday and
        // gives 2024-08-26, a date that is itself a Monday stays. On 3.5 one unknown function
        // fails the whole first statement.
        const ReleaseCase cases[] = {
            {"SELECT dayname(DATE '2020-01-31'), monthname(DATE '2020-01-31'), dayname('2020-02-01 10:00:00'), "
             "monthname(NULL)",
             "error 42883", "Fri|Jan|Sat|NULL"},
            {"SELECT cot(1), cot(0.5), cot(NULL)", "0.642093|1.83049|NULL", "0.642093|1.83049|NULL"},
            {"SELECT typeof(now()), now() = current_timestamp()", "timestamp|true", "timestamp|true"},
            {"SELECT lpad('ab', 5, 'xy'), lpad('abcdef', 3, 'x'), lpad('ab', 4), rpad('ab', 5, 'xy'), rpad('abcdef', 3, 'x'), "
             "rpad('ab', 4), lpad('ab', -1, 'x'), lpad('ab', 5, '')",
             "xyxab|abc|  ab|abxyx|abc|ab  ||ab", "xyxab|abc|  ab|abxyx|abc|ab  ||ab"},
            {"SELECT last_day(DATE '2020-02-10'), last_day('2021-02-28'), last_day('2020-12-31 23:00:00')",
             "2020-02-29|2021-02-28|2020-12-31", "2020-02-29|2021-02-28|2020-12-31"},
            {"SELECT date_format(DATE '2020-01-31', 'yyyy-MM-dd'), date_format(TIMESTAMP '2020-01-31 13:05:09', "
             "'yyyy/MM/dd HH:mm:ss'), date_format('2020-01-31', 'MMM d, yyyy'), date_format('2020-01-31', 'EEEE'), "
             "date_format('2020-01-31 01:02:03', 'hh a')",
             "2020-01-31|2020/01/31 13:05:09|Jan 31, 2020|Friday|01 AM",
             "2020-01-31|2020/01/31 13:05:09|Jan 31, 2020|Friday|01 AM"},
            {"SELECT stddev(x), stddev_samp(x), stddev_pop(x), variance(x), var_samp(x), var_pop(x) FROM v",
             "1.52753|1.52753|1.24722|2.33333|2.33333|1.55556", "1.52753|1.52753|1.24722|2.33333|2.33333|1.55556"},
            {"SELECT stddev(x), stddev_pop(x) FROM v WHERE x = 1", "NULL|0", "NULL|0"},
            {"SELECT typeof(cot(1)), typeof(lpad('a', 2)), typeof(last_day('2020-01-01')), typeof(stddev(x)) FROM v",
             "double|string|date|double", "double|string|date|double"},
            {"SELECT id FROM range(3)", "0;1;2", "0;1;2"},
            {"SELECT * FROM range(1, 7, 2)", "1;3;5", "1;3;5"},
            {"SELECT r.id FROM range(5, 1, -2) r", "5;3", "5;3"},
            {"SELECT count(*) FROM range(5) AS x JOIN range(2) y ON x.id = y.id", "2", "2"},
            {"SELECT typeof(id), typeof(r.id * 2) FROM range(1) r", "bigint|bigint", "bigint|bigint"},
            {"SELECT trunc(DATE '2024-02-10', 'MM'), trunc(DATE '2024-02-10', 'mon'), trunc(DATE '2024-02-10', 'Month'), "
             "trunc(DATE '2024-08-10', 'YEAR'), trunc(DATE '2024-08-10', 'yyyy'), trunc(DATE '2024-08-10', 'yy')",
             "2024-02-01|2024-02-01|2024-02-01|2024-01-01|2024-01-01|2024-01-01",
             "2024-02-01|2024-02-01|2024-02-01|2024-01-01|2024-01-01|2024-01-01"},
            {"SELECT trunc(DATE '2024-08-10', 'QUARTER'), trunc(DATE '2024-09-01', 'WEEK'), trunc(DATE '2024-08-26', 'week'), "
             "trunc('2024-02-10 13:14:15', 'MM'), trunc(DATE '2024-02-10', 'Q'), trunc(DATE '2024-02-10', 'DD'), "
             "trunc(NULL, 'MM'), typeof(trunc(DATE '2024-02-10', 'MM'))",
             "2024-07-01|2024-08-26|2024-08-26|2024-02-01|NULL|NULL|NULL|date",
             "2024-07-01|2024-08-26|2024-08-26|2024-02-01|NULL|NULL|NULL|date"},
            {"SELECT trunc(3.7)", "error 42605", "error 42605"},
            {"SELECT DATE '2024-02-28' + INTERVAL '2' DAY, DATE '2024-03-01' - INTERVAL 1 DAY, "
             "INTERVAL '-3' DAYS + DATE '2024-01-02'",
             "2024-03-01|2024-02-29|2023-12-30", "2024-03-01|2024-02-29|2023-12-30"},
            {"SHOW FUNCTIONS LIKE 'lpad'", "lpad", "lpad"},
            {"SHOW FUNCTIONS LIKE 'l*pad|rpad'", "lpad;rpad", "lpad;rpad"},
            {"SHOW FUNCTIONS 'LPAD'", "lpad", "lpad"},
            {"SHOW FUNCTIONS LIKE 'no_such*'", "", ""},
            {"SELECT sec(0), csc(1), sec(x), csc(NULL), typeof(sec(1)) FROM v WHERE x = 1",
             "1|1.1884|1.85082|NULL|double", "1|1.1884|1.85082|NULL|double"},
            {"SELECT position('l' IN 'hello'), position('z' IN 'hello'), position('l', 'hello'), position('l', 'hello', 4), "
             "position(NULL IN 'a'), typeof(position('a' IN 'a'))",
             "3|0|3|4|NULL|int", "3|0|3|4|NULL|int"},
        };
        // Three values are the least that tell the sample statistics from the population's here.
        // The case with WHERE x = 1 narrows them down to one.
        ExpectEachRelease(cases, {"CREATE TABLE v (x INT)", "INSERT INTO v VALUES (1), (2), (4)"});
    }

    // CACHE TABLE c AS query makes a temporary view c, CACHE and UNCACHE of a table do nothing
    // here, and SHOW PARTITIONS lists a partitioned table's partitions (p=1), refusing a table
    // without partition columns, as Spark 3.5.10 and 4.3.0 answer.
    TEST_F(TestServerReleaseReadingTest, CacheTableAndShowPartitionsAnswerAsSparkDoes)
    {
        // The cases build on each other: the SELECT from c1 reads the view the CACHE TABLE before
        // it has made. A statement without rows answers an empty text, which is also what SHOW
        // PARTITIONS gives for the partitioned table before anything is inserted.
        const ReleaseCase cases[] = {
            {"CACHE TABLE c1 AS SELECT 1 AS a, 'x' AS b", "", ""},
            {"SELECT * FROM c1", "1|x", "1|x"},
            {"CACHE LAZY TABLE c2 AS SELECT 2 AS a", "", ""},
            {"SELECT * FROM c2", "2", "2"},
            {"CACHE TABLE ow", "", ""},
            {"UNCACHE TABLE c1", "", ""},
            {"UNCACHE TABLE IF EXISTS nosuch", "", ""},
            {"SHOW PARTITIONS ow", "error 42000", "error 42601"},
            {"SHOW PARTITIONS pt", "", ""},
        };
        ExpectEachRelease(cases, {"CREATE TABLE ow (a INT, b STRING)", "CREATE TABLE pt (a INT, p INT) PARTITIONED BY (p)"});
        // Three rows over two values of p. The listing must name p=1 once although two rows lie in
        // it.
        m_connection->Run(m_session, "INSERT INTO pt VALUES (1, 1), (2, 2), (3, 1)");
        EXPECT_EQ("p=1;p=2", Answer("SHOW PARTITIONS default.pt"));
        std::string text;
        Answer("SHOW PARTITIONS ow", &text);
        // The message gives the table's full name with catalog and schema, although the statement
        // names it as ow alone.
        EXPECT_NE(std::string::npos, text.find("[INVALID_PARTITION_OPERATION.PARTITION_SCHEMA_IS_EMPTY] The partition command "
                                               "is invalid. Table `spark_catalog`.`default`.`ow` is not partitioned. "
                                               "SQLSTATE: 42601"))
            << text;
    }

    // CREATE DATABASE and SCHEMA make a schema that tables live in and every session sees; DROP
    // refuses one with tables unless CASCADE, as Spark 3.5.10 and 4.3.0 answer.
    TEST_F(TestServerReleaseReadingTest, DatabasesAreMadeAndDroppedAsSparkDoes)
    {
        // A sequence, not a list of separate cases. The second CREATE DATABASE fails because the
        // first has succeeded, DROP without CASCADE fails because of the table made in between,
        // and the DROP after the CASCADE finds nothing. With IF NOT EXISTS and IF EXISTS the same
        // situations pass without an error. At the end nothing is left of either schema.
        const ReleaseCase cases[] = {
            {"CREATE DATABASE dbx", "", ""},
            {"CREATE DATABASE dbx", "error 42P06", "error 42P06"},
            {"CREATE SCHEMA IF NOT EXISTS dbx", "", ""},
            {"CREATE TABLE dbx.t (a INT)", "", ""},
            {"INSERT INTO dbx.t VALUES (1)", "", ""},
            {"SELECT * FROM dbx.t", "1", "1"},
            {"SHOW TABLES IN dbx", "dbx|t|false", "dbx|t|false"},
            {"DROP DATABASE dbx", "error 2BP01", "error 2BP01"},
            {"DROP DATABASE dbx CASCADE", "", ""},
            {"DROP DATABASE dbx", "error 42704", "error 42704"},
            {"DROP DATABASE IF EXISTS dbx", "", ""},
            {"CREATE SCHEMA dby", "", ""},
            {"DROP SCHEMA dby", "", ""},
        };
        // Nothing is prepared beforehand, as making the schemas is what the cases are about.
        ExpectEachRelease(cases, {});
        // Another session sees the schema one made.
        m_connection->Run(m_session, "CREATE DATABASE dbz");
        m_connection->Run(m_session, "CREATE TABLE dbz.u (a INT)");
        // A second session on the same connection. Were the schema tied to the session that made
        // it, the query below would end in an error.
        const hs2::TSessionHandle other = m_connection->OpenSession();
        // The table is empty, so an empty answer means that the schema and the table were found. A
        // name that could not be resolved would answer "error" and a state.
        EXPECT_EQ("", AnswerOf(*m_connection, other, "SELECT * FROM dbz.u"));
        m_connection->Run(m_session, "DROP DATABASE dbz CASCADE");
    }

    // After USE of another schema, CREATE TABLE and CREATE VIEW without a schema make them there,
    // where SHOW, TRUNCATE and a qualified name find them, as Spark 3.5.10 and 4.3.0 answer.
    TEST_F(TestServerReleaseReadingTest, TablesAndViewsGoIntoTheCurrentSchema)
    {
        // The cases share one session, whose current schema was set before the first of them. The
        // names without a schema must reach the same table as the ones with dbq in front, so
        // TRUNCATE TABLE t is checked by counting dbq.t. The count on default.t has to fail: it
        // would succeed if the table had been put into the default schema.
        const ReleaseCase cases[] = {
            {"CREATE TABLE t (a INT, p INT) USING parquet PARTITIONED BY (p)", "", ""},
            {"INSERT INTO t VALUES (1, 1), (2, 2)", "", ""},
            {"CREATE VIEW v AS SELECT a FROM t", "", ""},
            {"SHOW TABLES", "dbq|t|false;dbq|v|false", "dbq|t|false;dbq|v|false"},
            {"SHOW VIEWS", "dbq|v|false", "dbq|v|false"},
            {"SHOW PARTITIONS t", "p=1;p=2", "p=1;p=2"},
            {"SELECT a FROM dbq.v ORDER BY a", "1;2", "1;2"},
            {"SELECT COUNT(*) FROM default.t", "error 42P01", "error 42P01"},
            {"TRUNCATE TABLE t", "", ""},
            {"SELECT COUNT(*) FROM dbq.t", "0", "0"},
        };
        // USE acts on the session and not on a statement, so it is enough to run it once among the
        // preparing statements of each release.
        ExpectEachRelease(cases, {"CREATE DATABASE dbq", "USE dbq"});
    }

    // USE and SHOW TABLES IN of a missing schema: 3.5 throws NoSuchDatabaseException (which a
    // client reads as a statement's error, 42000), 4.3 NoSuchNamespaceException naming the
    // catalog too (42704), as Spark 3.5.10 and 4.3.0 answer.
    TEST_F(TestServerReleaseReadingTest, AMissingSchemaIsNamedAsEachReleaseNamesIt)
    {
        for (const SparkRelease release : {SparkRelease::SPARK_3_5, SparkRelease::SPARK_4_3})
        {
            Start(release);
            const bool is4 = SparkRelease::SPARK_4_3 == release;
            // Two statements that name a schema without reading a table from it. The schema is not
            // created, so a newly started server is all they need.
            for (const char* sql : {"USE nowhere", "SHOW TABLES IN nowhere"})
            {
                SCOPED_TRACE(sql);
                std::string text;
                // Both releases answer the same state here, so the short answer cannot tell them
                // apart. The full text collected along with it does.
                EXPECT_EQ("error 42704", Answer(sql, &text));
                // The releases differ in two places: the class of the exception, and the name of
                // the schema, which 4.3 gives with its catalog and 3.5 without.
                EXPECT_NE(std::string::npos,
                          text.find(is4 ? "NoSuchNamespaceException: [SCHEMA_NOT_FOUND] The schema `spark_catalog`.`nowhere` "
                                          "cannot be found."
                                        : "NoSuchDatabaseException: [SCHEMA_NOT_FOUND] The schema `nowhere` cannot be found."))
                    << text;
            }
        }
    }

    // Statements each release refuses in its own way, with the SQLSTATE Spark 3.5.10 and 4.3.0
    // give them, and the values they read otherwise.
    TEST_F(TestServerReleaseReadingTest, EachReleaseRefusesAndReadsAsSparkDoes)
    {
        // An INSERT is checked against its list or, without one, against the table: three values
        // or one for two columns are both refused with 21S01, and an unknown column in the list
        // with 42703. SET with a key alone answers the key and its value, and <undefined> for a
        // key that is not known. 'it' 's' with a blank is two literals on both releases, 'it''s'
        // on 3.5 alone. DROP TRIGGER and REINDEX are statements SQLite would take and Spark's
        // grammar does not have.
        const ReleaseCase cases[] = {
            {"SELECT x FROM e ORDER BY 3", "error 42805", "error 42805"},
            {"INSERT INTO e VALUES (1, 2, 3)", "error 21S01", "error 21S01"},
            {"INSERT INTO e VALUES (1)", "error 21S01", "error 21S01"},
            {"INSERT INTO e (x) VALUES (1, 2)", "error 21S01", "error 21S01"},
            {"INSERT INTO e (x, zz) VALUES (1, 2)", "error 42703", "error 42703"},
            {"INSERT INTO e (zz) SELECT 1", "error 42703", "error 42703"},
            {"CREATE TABLE e (a INT)", "error 42P07", "error 42P07"},
            {"DROP TRIGGER tr", "error 42601", "error 42601"},
            {"REINDEX e", "error 42601", "error 42601"},
            {"SELECT x FROM e WHERE x IN ()", "error 42601", "error 42000"},
            {"CREATE TABLE c (a INT PRIMARY KEY)", "error 42601", "error 0A000"},
            {"CREATE TABLE c (a STRING UNIQUE)", "error 42601", "error 0A000"},
            {"CREATE TABLE c (a TEXT UNIQUE)", "error 42601", "error 0A000"},
            {"SET spark.sql.ansi.enabled", "spark.sql.ansi.enabled|false", "spark.sql.ansi.enabled|true"},
            {"SET spark.sql.no.such.key", "spark.sql.no.such.key|<undefined>", "spark.sql.no.such.key|<undefined>"},
            {"SELECT 'it''s', 'it' 's'", "its|its", "it's|its"},
            // A quoted text is no alias, and the grammar has neither CHARACTER VARYING nor DOUBLE PRECISION.
            {"SELECT 1 AS \"k\"", "error 42601", "error 42601"},
            {"SELECT 1 AS 'k'", "error 42601", "error 42601"},
            {"SELECT 1 \"k\"", "error 42601", "error 42601"},
            {"SELECT \"k\", 'a' \"b\"", "k|ab", "k|ab"},
            {"SELECT CAST(1 AS CHARACTER VARYING(3))", "error 42601", "error 42601"},
            {"SELECT CAST(1 AS CHAR VARYING(3))", "error 42601", "error 42601"},
            {"SELECT CAST(1 AS DOUBLE PRECISION)", "error 42601", "error 42601"},
            {"CREATE TABLE dp (a DOUBLE PRECISION)", "error 42601", "error 42601"},
            {"SELECT CAST(1 AS CHARACTER(3))", "1", "1"},
        };
        // The table stays empty and is still called e at the end, because the cases that would
        // fill or replace it are refused.
        ExpectEachRelease(cases, {"CREATE TABLE e (x INT, y INT)"});
        // The message names the table that exists, as Spark's does.
        Start(SparkRelease::SPARK_3_5);
        // The server was just started anew, so the table that the next CREATE collides with has to
        // be made first.
        m_connection->Run(m_session, "CREATE TABLE e (x INT)");
        std::string text;
        Answer("CREATE TABLE e (a INT)", &text);
        // The existing table is named with its schema, although the statement gives the bare name.
        EXPECT_NE(std::string::npos, text.find("[TABLE_OR_VIEW_ALREADY_EXISTS] Cannot create table or view `default`.`e` "
                                               "because it already exists."))
            << text;
    }

    // The statistics aggregates, collect_list, collect_set and sort_array, over values, NULLs, one
    // row and no row, and what Spark refuses of their arguments, as Spark 3.5.10 and 4.3.0 answer.
    TEST_F(TestServerReleaseReadingTest, StatisticsAndArraysAnswerAsSparkDoes)
    {
        // Row 5 has no x, so the pairs with k come from four rows: means 4 and 2.5, products
        // adding up to 10.5, which is 2.625 for the population and 3.5 for the sample. percentile
        // interpolates, halfway between 2.5 and 4 is 3.25, while percentile_approx answers a value
        // that occurs, 2.5. With k as frequency the number k counts k times, and the 8th of these
        // 15 values is 4. collect_list and collect_set leave NULLs out, and no row at all gives an
        // empty array, not NULL.
        const ReleaseCase cases[] = {
            {"SELECT corr(x, k), covar_pop(x, k), covar_samp(x, k) FROM c", "0.948683|2.625|3.5", "0.948683|2.625|3.5"},
            {"SELECT skewness(x), kurtosis(x), approx_count_distinct(g), count_if(x > 2) FROM c", "0.742153|-1|2|3",
             "0.742153|-1|2|3"},
            {"SELECT percentile(x, 0.5), median(x), percentile_approx(x, 0.5), percentile(k, 0.6), percentile(k, 0.5, k), "
             "percentile_approx(k, 0.25), percentile_approx(m, 0.5) FROM c",
             "3.25|3.25|2.5|3.4|4|2|0.0001", "3.25|3.25|2.5|3.4|4|2|0.0001"},
            // One row: the sample statistics and corr divide by zero.
            {"SELECT corr(x, k), covar_pop(x, k), covar_samp(x, k), skewness(x), kurtosis(x), median(x) FROM c WHERE k = 1",
             "NULL|0|NULL|NULL|NULL|1.5", "NULL|0|NULL|NULL|NULL|1.5"},
            {"SELECT corr(x, k), skewness(x), percentile(x, 0.5), approx_count_distinct(x), count_if(x > 2), collect_list(x), "
             "collect_set(g) FROM c WHERE k > 9",
             "NULL|NULL|NULL|0|0|[]|[]", "NULL|NULL|NULL|0|0|[]|[]"},
            {"SELECT corr(x, 1), skewness(1.0), kurtosis(2), covar_pop(k, k) FROM c", "NULL|NULL|NULL|2", "NULL|NULL|NULL|2"},
            {"SELECT g, sort_array(collect_list(k)), sort_array(collect_set(g)), collect_list(x) FROM c GROUP BY g ORDER BY g",
             "a|[1,2]|[\"a\"]|[1.5,2.5];b|[3,4,5]|[\"b\"]|[4.0,8.0]", "a|[1,2]|[\"a\"]|[1.5,2.5];b|[3,4,5]|[\"b\"]|[4.0,8.0]"},
            {"SELECT sort_array(collect_list(m)), sort_array(collect_list(f), false), sort_array(collect_set(s), false) FROM c",
             "[-1.2500,0.0001,100.0000,12345678901234.5678]|[4.25,2.0,1.5,-0.5]|[\"c,d\",\"a\"b\",\"\"]",
             "[-1.2500,0.0001,100.0000,12345678901234.5678]|[4.25,2.0,1.5,-0.5]|[\"c,d\",\"a\"b\",\"\"]"},
            // A text that is no number is NULL, in ANSI mode (4.3's default) an invalid cast.
            {"SELECT percentile_approx(g, 0.5) FROM c", "NULL", "error 22018"},
            {"SELECT skewness(g), corr(g, k) FROM c", "NULL|NULL", "error 22018"},
            {"SELECT percentile(k, 1.5) FROM c", "error 42K09", "error 42K09"},
            {"SELECT percentile_approx(k, -0.1) FROM c", "error 42K09", "error 42K09"},
            {"SELECT percentile(k, NULL) FROM c", "error 42K09", "error 42K09"},
            {"SELECT percentile(k, k) FROM c", "error 42K09", "error 42K09"},
            {"SELECT count_if(k) FROM c", "error 42K09", "error 42K09"},
            {"SELECT sort_array(k) FROM c", "error 42K09", "error 42K09"},
            {"SELECT corr(x) FROM c", "error 42605", "error 42605"},
            // Over a window, a frame that slides too, and DISTINCT.
            {"SELECT k, collect_list(k) OVER (ORDER BY k), corr(x, k) OVER (PARTITION BY g), count_if(x > 2) OVER (PARTITION "
             "BY g) FROM c ORDER BY k",
             "1|[1]|1|1;2|[1,2]|1|1;3|[1,2,3]|1|2;4|[1,2,3,4]|1|2;5|[1,2,3,4,5]|1|2",
             "1|[1]|1|1;2|[1,2]|1|1;3|[1,2,3]|1|2;4|[1,2,3,4]|1|2;5|[1,2,3,4,5]|1|2"},
            {"SELECT k, skewness(x) OVER (ORDER BY k ROWS BETWEEN 2 PRECEDING AND CURRENT ROW), approx_count_distinct(g) OVER "
             "(ORDER BY k ROWS BETWEEN 2 PRECEDING AND 1 PRECEDING), percentile_approx(x, 0.5) OVER (ORDER BY k ROWS BETWEEN 2 "
             "PRECEDING AND CURRENT ROW), percentile(x, 0.5) OVER (ORDER BY k ROWS BETWEEN 1 PRECEDING AND CURRENT ROW) FROM c "
             "ORDER BY k",
             "1|NULL|0|1.5|1.5;2|0|1|1.5|2;3|0.239063|1|2.5|3.25;4|0.492208|2|4|6;5|0|1|4|8",
             "1|NULL|0|1.5|1.5;2|0|1|1.5|2;3|0.239063|1|2.5|3.25;4|0.492208|2|4|6;5|0|1|4|8"},
            {"SELECT k, sort_array(collect_set(g) OVER (ORDER BY k ROWS BETWEEN 1 PRECEDING AND CURRENT ROW)) FROM c ORDER BY k",
             "1|[\"a\"];2|[\"a\"];3|[\"a\",\"b\"];4|[\"b\"];5|[\"b\"]",
             "1|[\"a\"];2|[\"a\"];3|[\"a\",\"b\"];4|[\"b\"];5|[\"b\"]"},
            {"SELECT k, median(x) OVER (PARTITION BY g) FROM c ORDER BY k", "1|2;2|2;3|6;4|6;5|6", "1|2;2|2;3|6;4|6;5|6"},
            {"SELECT k, median(x) OVER (PARTITION BY g ORDER BY k) FROM c", "error 42000", "error 42601"},
            {"SELECT sort_array(collect_list(DISTINCT g)), sort_array(collect_set(DISTINCT x)) FROM c",
             "[\"a\",\"b\"]|[1.5,2.5,4.0,8.0]", "[\"a\",\"b\"]|[1.5,2.5,4.0,8.0]"},
        };
        // The NULLs lie in different rows for different columns. The text values hold a quote and
        // a comma, the characters that also delimit the elements of a printed array.
        ExpectEachRelease(cases, {"CREATE TABLE c (k INT, g STRING, x DOUBLE, m DECIMAL(18,4), f FLOAT, s STRING)",
                                  "INSERT INTO c VALUES (1, 'a', 1.5, 12345678901234.5678, 1.5, 'a\"b'), "
                                  "(2, 'a', 2.5, -1.25, 2.0, 'c,d'), (3, 'b', 4.0, 0.0001, -0.5, ''), "
                                  "(4, 'b', 8.0, NULL, NULL, NULL), (5, 'b', NULL, 100.0, 4.25, 'c,d')"});
        std::string text;
        // A new server of 4.3 is started, so the table is made again, this time with the single
        // column the messages and names below need.
        Start(SparkRelease::SPARK_4_3);
        m_connection->Run(m_session, "CREATE TABLE c (k INT)");
        Answer("SELECT percentile(k, 1.5) FROM c", &text);
        // The expression is printed with the argument the query left out, the frequency 1. The
        // faulty value is shown as a double literal, 1.5D.
        EXPECT_NE(std::string::npos, text.find("[DATATYPE_MISMATCH.VALUE_OUT_OF_RANGE] Cannot resolve \"percentile(k, 1.5, 1)\" "
                                               "due to data type mismatch: The percentage must be between [0.0, 1.0] (current "
                                               "value = 1.5D). SQLSTATE: 42K09"))
            << text;
        Answer("SELECT count_if(k) FROM c", &text);
        // The message gives the number of the argument, the type it needs and the type it has,
        // each in quotes.
        EXPECT_NE(std::string::npos, text.find("Cannot resolve \"count_if(k)\" due to data type mismatch: The first parameter "
                                               "requires the \"BOOLEAN\" type, however \"k\" has the type \"INT\". SQLSTATE: "
                                               "42K09"))
            << text;
        // Each column's type and name as Spark gives them.
        const hs2::TExecuteStatementResp reply = m_connection->Execute(
            m_session, "SELECT percentile(k, 0.5), median(k), percentile_approx(k, 0.5), approx_count_distinct(k), "
                       "count_if(k > 1), collect_list(k), sort_array(collect_set(k)), kurtosis(k) FROM c");
        hs2::TGetResultSetMetadataReq request;
        request.operationHandle = reply.operationHandle;
        hs2::TGetResultSetMetadataResp metadata;
        (*m_connection)->GetResultSetMetadata(metadata, request);
        // The expected name and type of each column of the statement above. Arguments with a
        // default are part of the name: the frequency 1 of percentile, the accuracy 10000 of
        // percentile_approx and the order true of sort_array. percentile computes a DOUBLE,
        // whereas percentile_approx picks one of the values and keeps their type, here INT.
        const std::pair<const char*, hs2::TTypeId::type> columns[] = {
            {"percentile(k, 0.5, 1)", hs2::TTypeId::DOUBLE_TYPE},
            {"median(k)", hs2::TTypeId::DOUBLE_TYPE},
            {"percentile_approx(k, 0.5, 10000)", hs2::TTypeId::INT_TYPE},
            {"approx_count_distinct(k)", hs2::TTypeId::BIGINT_TYPE},
            {"count_if((k > 1))", hs2::TTypeId::BIGINT_TYPE},
            {"collect_list(k)", hs2::TTypeId::ARRAY_TYPE},
            {"sort_array(collect_set(k), true)", hs2::TTypeId::ARRAY_TYPE},
            {"kurtosis(k)", hs2::TTypeId::DOUBLE_TYPE},
        };
        // The loop goes by the number of expected columns and indexes the schema with it, so the
        // numbers have to agree before it starts.
        ASSERT_EQ(std::size(columns), metadata.schema.columns.size());
        for (std::size_t i = 0; i < std::size(columns); ++i)
        {
            EXPECT_EQ(columns[i].first, metadata.schema.columns[i].columnName);
            const hs2::TTypeEntry& entry = metadata.schema.columns[i].typeDesc.types[0];
            // A type entry is a union whose flags say which member is filled. For an array the
            // type is recognized by the flag of arrayEntry, since primitiveEntry then does not
            // describe the column. For the others the primitive type is compared.
            EXPECT_EQ(columns[i].second, entry.__isset.arrayEntry ? hs2::TTypeId::ARRAY_TYPE : entry.primitiveEntry.type)
                << columns[i].first;
        }
    }

    // to_date and to_timestamp (with and without a pattern), date_trunc, next_day and make_date;
    // what makes no date is NULL, in ANSI mode (4.3's default) each function's error, as Spark
    // 3.5.10 and 4.3.0 answer.
    TEST_F(TestServerReleaseReadingTest, DateFunctionsAnswerAsSparkDoes)
    {
        // 2024-02-10 is a Saturday. next_day looks strictly after the date, so 'sat' gives the
        // 17th and not the 10th, and date_trunc to WEEK goes back to Monday the 5th. A unit
        // date_trunc does not know is NULL on both releases, a text that is no date is NULL on 3.5
        // and 22018 on 4.3. With a pattern the state on 4.3 is 22007 instead. A wrong number of
        // arguments fails alike on both.
        const ReleaseCase cases[] = {
            {"SELECT to_date('2024-02-10 13:14:15'), to_date('10/02/2024', 'dd/MM/yyyy'), to_date('10.02.24', 'dd.MM.yy'), "
             "to_date(ts), to_date(NULL) FROM cd",
             "2024-02-10|2024-02-10|2024-02-10|2024-02-10|NULL", "2024-02-10|2024-02-10|2024-02-10|2024-02-10|NULL"},
            {"SELECT to_timestamp('10/02/2024 01:02', 'dd/MM/yyyy HH:mm'), to_timestamp(d), typeof(to_timestamp('2024-02-10')) "
             "FROM cd",
             "2024-02-10 01:02:00|2024-02-10 00:00:00|timestamp", "2024-02-10 01:02:00|2024-02-10 00:00:00|timestamp"},
            {"SELECT to_date('bad')", "NULL", "error 22018"},
            {"SELECT to_date(20240210)", "NULL", "error 22018"},
            {"SELECT to_date('x', 'dd/MM/yyyy')", "NULL", "error 22007"},
            {"SELECT to_date('Feb 10 2024', 'MMM dd yyyy'), to_date('10 February 2024', 'dd MMMM yyyy'), "
             "to_timestamp('02/10/2024 01:02 PM', 'MM/dd/yyyy hh:mm a')",
             "2024-02-10|2024-02-10|2024-02-10 13:02:00", "2024-02-10|2024-02-10|2024-02-10 13:02:00"},
            {"SELECT to_date('2024-13-01', 'yyyy-MM-dd')", "NULL", "error 22007"},
            // Where its parser before 3.0 would read the text, 3.5 fails in every mode.
            {"SELECT to_date('2024-02-10', 'yyyy-MM')", "error 42K0B", "error 22007"},
            {"SELECT to_date('24-02-10', 'yyyy-MM-dd')", "error 42K0B", "error 22007"},
            {"SELECT date_trunc('QUARTER', ts), date_trunc('WEEK', ts), date_trunc('HOUR', ts), date_trunc('month', d), "
             "date_trunc('yy', ts), date_trunc('bad', ts), typeof(date_trunc('DAY', d)) FROM cd",
             "2024-01-01 00:00:00|2024-02-05 00:00:00|2024-02-10 13:00:00|2024-02-01 00:00:00|2024-01-01 00:00:00|NULL|timestamp",
             "2024-01-01 00:00:00|2024-02-05 00:00:00|2024-02-10 13:00:00|2024-02-01 00:00:00|2024-01-01 00:00:00|NULL|timestamp"},
            {"SELECT date_trunc('YEAR', 'bad')", "NULL", "error 22018"},
            {"SELECT next_day(d, 'monday'), next_day(d, 'TU'), next_day(d, 'sat'), next_day(ts, 'WED'), next_day(d, NULL) FROM cd",
             "2024-02-12|2024-02-13|2024-02-17|2024-02-14|NULL", "2024-02-12|2024-02-13|2024-02-17|2024-02-14|NULL"},
            {"SELECT next_day(d, 'xx') FROM cd", "NULL", "error 22009"},
            {"SELECT make_date(2024, 2, 29), make_date('2024', '2', '3'), make_date(NULL, 1, 1), typeof(make_date(1, 1, 1))",
             "2024-02-29|2024-02-03|NULL|date", "2024-02-29|2024-02-03|NULL|date"},
            {"SELECT make_date(2023, 2, 29)", "NULL", "error 22023"},
            {"SELECT make_date(2024, 13, 1)", "NULL", "error 22023"},
            {"SELECT make_date(2024, 1)", "error 42605", "error 42605"},
        };
        // One row is enough, as the columns just supply a real DATE and a real TIMESTAMP beside
        // the texts and literals.
        ExpectEachRelease(cases, {"CREATE TABLE cd (d DATE, ts TIMESTAMP)",
                                  "INSERT INTO cd VALUES (DATE '2024-02-10', TIMESTAMP '2024-02-10 13:14:15')"});
        std::string text;
        Answer("SELECT make_date(2023, 2, 29)", &text);
        // February 29 exists in some years, so the message blames the year. The two blanks before
        // SQLSTATE belong to the expected text.
        EXPECT_NE(std::string::npos, text.find("[DATETIME_FIELD_OUT_OF_BOUNDS.WITHOUT_SUGGESTION] Invalid date 'February 29' as "
                                               "'2023' is not a leap year.  SQLSTATE: 22023"))
            << text;
        Answer("SELECT to_date('x', 'dd/MM/yyyy')", &text);
        // The message says where parsing stopped, index 0 for a text that does not start with a
        // digit, and names the function that would return NULL instead.
        EXPECT_NE(std::string::npos, text.find("[CANNOT_PARSE_TIMESTAMP] Text 'x' could not be parsed at index 0. Use "
                                               "`try_to_date` to tolerate invalid input string and return NULL instead. "
                                               "SQLSTATE: 22007"))
            << text;
        Answer("SELECT next_day(d, 'xx') FROM cd", &text);
        EXPECT_NE(std::string::npos, text.find("[ILLEGAL_DAY_OF_WEEK] Illegal input for day of week: xx. SQLSTATE: 22009"))
            << text;
        Answer("SELECT to_date('2024-02-30', 'yyyy-MM-dd')", &text);
        // A 30th of February exists in no year, so this text names the date alone, with the month
        // in capitals, in contrast to the leap year's message above.
        EXPECT_NE(std::string::npos, text.find("Text '2024-02-30' could not be parsed: Invalid date 'FEBRUARY 30'. Use "
                                               "`try_to_date`"))
            << text;
        // 3.5 in ANSI mode: next_day's and make_date's errors have no class of their own, nor a SQLSTATE.
        Start(SparkRelease::SPARK_3_5);
        // The setting belongs to the session and stays in force for the statements after it. It
        // turns the NULLs that 3.5 gives by default into errors.
        m_connection->Run(m_session, "SET spark.sql.ansi.enabled=true");
        const struct
        {
            const char* m_sql;
            const char* m_answer;
            // A part of the full message that has to occur in it. m_answer holds the short form,
            // where "error " with nothing behind it stands for an error without a SQLSTATE.
            const char* m_text;
        } ansi[] = {
            {"SELECT next_day(DATE '2024-02-10', 'xx')", "error ",
             "org.apache.spark.SparkIllegalArgumentException: Illegal input for day of week: xx. If necessary set "
             "\"spark.sql.ansi.enabled\" to false to bypass this error."},
            {"SELECT make_date(2024, 4, 31)", "error ",
             "org.apache.spark.SparkDateTimeException: Invalid date 'APRIL 31'. If necessary set \"spark.sql.ansi.enabled\" "
             "to false to bypass this error."},
            {"SELECT to_date('2023-02-29', 'yyyy-MM-dd')", "error 22007",
             "[CANNOT_PARSE_TIMESTAMP] Text '2023-02-29' could not be parsed: Invalid date 'February 29' as '2023' is not a "
             "leap year. If necessary set \"spark.sql.ansi.enabled\" to \"false\" to bypass this error."},
        };
        for (const auto& c : ansi)
        {
            SCOPED_TRACE(c.m_sql);
            // One call serves both checks: it returns the short form and stores the full message
            // in text. The text is overwritten on each pass.
            EXPECT_EQ(c.m_answer, Answer(c.m_sql, &text));
            EXPECT_NE(std::string::npos, text.find(c.m_text)) << text;
        }
    }

    // Spark's string and number functions, with the values, types and errors Spark 3.5.10 and
    // 4.3.0 answer: initcap's title case (4.3 maps "ß" to "Ss"), bround's half to even, conv's
    // bases and signs (an overflow is all ones, on 4.3 an error), greatest and least of one kind
    // of values, format_string's Java conversions.
    TEST_F(TestServerReleaseReadingTest, StringAndNumberFunctionsAnswerAsSparkDoes)
    {
        // Some results worked out: translate uses the first mapping of a repeated letter, so
        // 'aabb' with 'aa' to 'xy' is xxbb. substring_index finds overlapping delimiters, the
        // second 'aa' in 'aaaa' starts at 1 and leaves "a". conv takes a negative number as
        // unsigned 64 bits, -10 is FFFFFFFFFFFFFFF6, and stops at a digit outside the base, so
        // '12a' is 12 or C. 100 bytes are 136 characters in base64 and a line break of two makes
        // 138. bround goes to the even neighbour, 2.5 to 2 and 3.5 to 4.
        const ReleaseCase cases[] = {
            {"SELECT initcap('hELLO wORLD'), initcap(''), initcap(NULL), initcap('a-b c_d.e'), initcap('ábc éDF'), "
             "initcap('1abc x'), initcap('x  y'), initcap('ǆemal')",
             "Hello World||NULL|A-b C_d.e|Ábc Édf|1abc X|X  Y|ǅemal", "Hello World||NULL|A-b C_d.e|Ábc Édf|1abc X|X  Y|ǅemal"},
            {"SELECT initcap('ßa straße')", "ßa Straße", "Ssa Straße"},
            {"SELECT initcap('a', 'b')", "error 42605", "error 42605"},
            {"SELECT concat_ws('/', 'a', NULL, 'b'), concat_ws(NULL, 'a', 'b'), concat_ws('-'), concat_ws('-', 1, 2.5), "
             "concat_ws('', 'a', 'b'), concat_ws(',', NULL)",
             "a/b|NULL||1-2.5|ab|", "a/b|NULL||1-2.5|ab|"},
            {"SELECT concat_ws()", "error 42605", "error 42605"},
            {"SELECT translate('hello', 'hel', 'x'), translate('hello', '', 'x'), translate('abc', 'a', ''), "
             "translate(NULL, 'a', 'b'), translate('aabb', 'aa', 'xy'), translate('ábc', 'á', 'a'), "
             "translate('abc', 'abc', 'xyzw'), translate('a€😀b', '€😀', 'xy'), translate('abc', 'ba', 'xy')",
             "xo|hello|bc|NULL|xxbb|abc|xyz|axyb|yxc", "xo|hello|bc|NULL|xxbb|abc|xyz|axyb|yxc"},
            {"SELECT translate('abc', 'b')", "error 42605", "error 42605"},
            {"SELECT octet_length('abc'), octet_length(''), octet_length('é€😀'), octet_length(NULL), octet_length(x'0102'), "
             "octet_length(123), typeof(octet_length('a'))",
             "3|0|9|NULL|2|3|int", "3|0|9|NULL|2|3|int"},
            {"SELECT substring_index('a.b.c', '.', 2), substring_index('a.b.c', '.', -2), substring_index('a.b.c', '.', 0), "
             "substring_index('a.b.c', '.', 5), substring_index('a.b.c', '', 1), substring_index('aaaa', 'aa', 2), "
             "substring_index('aaaa', 'aa', -2), substring_index('aaa', 'aa', -1), substring_index('x€y€z', '€', -1)",
             "a.b|b.c||a.b.c||a|a||z", "a.b|b.c||a.b.c||a|a||z"},
            {"SELECT 'abc' RLIKE '^a.c$', 'abc' RLIKE '^b', NULL RLIKE 'a', 'abc' NOT RLIKE 'z', 'Abc' RLIKE '(?i)a', "
             "'é€' RLIKE '^.{2}$', 'ab' RLIKE '\\\\Aab\\\\z', 'a1' RLIKE '\\\\d$'",
             "true|false|NULL|true|true|true|true|true", "true|false|NULL|true|true|true|true|true"},
            {"SELECT k FROM w WHERE v RLIKE '^a'", "1", "1"},
            {"SELECT rlike('abc', 'a'), regexp_like('abc', 'A'), 'abc' REGEXP 'a'", "true|false|true", "true|false|true"},
            {"SELECT 'a' RLIKE '('", "error 22023", "error 22023"},
            {"SELECT reverse('hello world'), split_part('a,b,c', ',', 2), regexp_replace('a1b22', '[0-9]+', '#'), "
             "regexp_extract('id=42;', 'id=([0-9]+)', 1), upper(md5('a')), sha1('a'), crc32('a'), levenshtein('kitten', 'sitting')",
             "dlrow olleh|b|a#b#|42|0CC175B9C0F1B6A831C399E269772661|86f7e437faa5a7fce15d1ddcb9eaeaea377667b8|3904355907|3",
             "dlrow olleh|b|a#b#|42|0CC175B9C0F1B6A831C399E269772661|86f7e437faa5a7fce15d1ddcb9eaeaea377667b8|3904355907|3"},
            {"SELECT format_string('%d-%s', 7, 'x'), format_string('%5d|%-5s|', 42, 'ab'), format_string('%05d', 42), "
             "format_string('%x', 255), format_string('%s', NULL), format_string(NULL, 1), format_string('100%%'), printf('%d', 3)",
             "7-x|   42|ab   ||00042|ff|null|NULL|100%|3", "7-x|   42|ab   ||00042|ff|null|NULL|100%|3"},
            {"SELECT format_string('%.2f', CAST(3.14159 AS DOUBLE)), format_string('%,d', 1234567), format_string('%+d', 5), "
             "format_string('%o', 8), format_string('%X', 255), format_string('%c', 65), format_string('%S', 'ab'), "
             "format_string('%b', NULL)",
             "3.14|1,234,567|+5|10|FF|A|AB|false", "3.14|1,234,567|+5|10|FF|A|AB|false"},
            {"SELECT format_string('%2$s %1$s', 'a', 'b'), format_string('%3s|%-3s|', 'a', 'b'), format_string('%.1s', 'abc'), "
             "format_string('%10s|', NULL), format_string('%d', NULL), format_string('%n')",
             "b a|  a|b  ||a|      null||null|\n", "b a|  a|b  ||a|      null||null|\n"},
            {"SELECT format_string('%d', 'x')", "error ", "error "},
            {"SELECT format_string('%s %s', 'a')", "error ", "error "},
            {"SELECT format_string()", "error 42605", "error 42605"},
            {"SELECT base64('ab'), base64(''), base64('abcd'), base64(NULL), base64(x'00FF'), base64('é'), "
             "length(base64(repeat('a', 100))), base64(repeat('a', 57)) = base64(repeat('a', 57))",
             "YWI=||YWJjZA==|NULL|AP8=|w6k=|138|true", "YWI=||YWJjZA==|NULL|AP8=|w6k=|138|true"},
            {"SELECT base64(57)", "error 42K09", "error 42K09"},
            {"SELECT startswith('spark', 'sp'), endswith('spark', 'rk'), contains('spark', 'ar'), startswith('spark', ''), "
             "startswith(NULL, 'a'), endswith('spark', 'sp'), contains('Spark', 'sp'), startswith(x'0102', x'01'), "
             "endswith('é€', '€')",
             "true|true|true|true|NULL|false|false|true|true", "true|true|true|true|NULL|false|false|true|true"},
            {"SELECT startswith('a')", "error 42605", "error 42605"},
            {"SELECT cbrt(27), cbrt(-8), cbrt(0), cbrt(NULL), cbrt(27.0), typeof(cbrt(1))", "3|-2|0|NULL|3|double",
             "3|-2|0|NULL|3|double"},
            {"SELECT bround(2.5, 0), bround(3.5, 0), bround(-2.5, 0), bround(2.5), bround(1.25, 1), bround(1.35, 1), "
             "bround(125, -1), bround(135, -1), bround(15, -1), bround(-15, -1)",
             "2|4|-2|2|1.2|1.4|120|140|20|-20", "2|4|-2|2|1.2|1.4|120|140|20|-20"},
            {"SELECT bround(CAST(2.5 AS DOUBLE)), bround(CAST(0.125 AS DOUBLE), 2), bround(CAST(2.675 AS DOUBLE), 2), "
             "bround(CAST(-1.5 AS DOUBLE)), bround(CAST(25 AS DOUBLE), -1), bround(12345.678, -2), bround(99.5, 0), "
             "typeof(bround(1.25, 1)), typeof(bround(125, -1))",
             "2|0.12|2.68|-2|20|12300|100|decimal(3,1)|int", "2|0.12|2.68|-2|20|12300|100|decimal(3,1)|int"},
            {"SELECT bround(2.5, 0, 1)", "error 42605", "error 42605"},
            {"SELECT greatest(1, 2.5), least(1, 2.5), greatest(1, NULL, 3), least(NULL, 2, 1), greatest('a', 'b'), "
             "least('a', 'B'), greatest(DATE '2024-01-01', DATE '2023-01-01'), greatest(true, false), "
             "typeof(least(1, 2.25, CAST(3 AS BIGINT)))",
             "2.5|1.0|3|1|b|B|2024-01-01|true|decimal(22,2)", "2.5|1.0|3|1|b|B|2024-01-01|true|decimal(22,2)"},
            {"SELECT greatest(NULL, NULL), least(NULL, 'a'), typeof(least(NULL, 'a'))", "NULL|a|string", "NULL|a|string"},
            {"SELECT greatest(1, 'a')", "error 42K09", "error 42K09"},
            {"SELECT least(k, 'b') FROM w", "error 42K09", "error 42K09"},
            {"SELECT greatest(1, true)", "error 42K09", "error 42K09"},
            {"SELECT greatest(1)", "error 42605", "error 42605"},
            {"SELECT least()", "error 42605", "error 42605"},
            {"SELECT conv('ff', 16, 10), conv('255', 10, 16), conv('-10', 10, 16), conv('10', 10, -16), conv('-10', 10, -16), "
             "conv('ffffffffffffffff', 16, 10), conv('zz', 36, 10), conv('12a', 10, 16), conv('', 10, 16), conv('a', 10, 16)",
             "255|FF|FFFFFFFFFFFFFFF6|A|-A|18446744073709551615|1295|C|NULL|0",
             "255|FF|FFFFFFFFFFFFFFF6|A|-A|18446744073709551615|1295|C|NULL|0"},
            {"SELECT conv(255, 10, 2), conv('10', 1, 10), conv('10', 37, 10), conv(' 10', 10, 16), conv('FF', 16, -10), "
             "conv('8000000000000000', 16, -10), conv('-7fffffffffffffff', 16, 10), conv(-255, 10, 16), conv(10.7, 10, 2)",
             "11111111|NULL|NULL|A|255|-9223372036854775808|9223372036854775809|FFFFFFFFFFFFFF01|1010",
             "11111111|NULL|NULL|A|255|-9223372036854775808|9223372036854775809|FFFFFFFFFFFFFF01|1010"},
            {"SELECT conv('18446744073709551616', 10, 16)", "FFFFFFFFFFFFFFFF", "error 22003"},
            {"SELECT conv('1', 10)", "error 42605", "error 42605"},
            {"SELECT bin(5), bin(-1), bin(0), bin(5.7), bin('5'), factorial(5), factorial(0), factorial(20), factorial(21), "
             "factorial(-1), typeof(factorial(1)), factorial(5.5), factorial('5')",
             "101|1111111111111111111111111111111111111111111111111111111111111111|0|101|101|120|1|2432902008176640000|NULL|"
             "NULL|bigint|120|120",
             "101|1111111111111111111111111111111111111111111111111111111111111111|0|101|101|120|1|2432902008176640000|NULL|"
             "NULL|bigint|120|120"},
            {"SELECT bin('x')", "NULL", "error 22018"},
            {"SELECT width_bucket(5.3, 0.2, 10.6, 5), width_bucket(-1, 0, 10, 5), width_bucket(10, 0, 10, 5), "
             "width_bucket(5, 10, 0, 5), width_bucket(5, 0, 10, 0), width_bucket(5, 5, 5, 5), width_bucket(0, 0, 10, 5), "
             "width_bucket(11, 10, 0, 5), width_bucket(-1, 10, 0, 5), width_bucket(5, 0, 10, 9223372036854775807)",
             "3|0|6|3|NULL|NULL|1|0|6|NULL", "3|0|6|3|NULL|NULL|1|0|6|NULL"},
            {"SELECT width_bucket(1, 0, 2)", "error 42605", "error 42605"},
            {"SELECT split_part('a,b,c', ',', -1), split_part('a,b,c', ',', 4), split_part('a,b,c', ',', -4), "
             "split_part('a,b,c', '', 1), split_part('a,b,c', '', 2), split_part('', ',', 1), split_part('a,,b', ',', 2), "
             "split_part(NULL, ',', 1), typeof(split_part('a', ',', 1))",
             "c|||a,b,c||||NULL|string", "c|||a,b,c||||NULL|string"},
            {"SELECT split_part('a,b', ',', 0)", "error 22003", "error 22003"},
            {"SELECT regexp_extract('id=42;', 'id=([0-9]+)'), regexp_extract('abc', 'x(y)?', 1), "
             "regexp_extract('abc', '(a)(x)?', 2), regexp_extract('abc', 'b', 0), regexp_extract('a1b2', '([a-z])([0-9])', 2), "
             "regexp_extract(NULL, 'a', 0), regexp_extract('é€x', '(.)x', 1)",
             "42|||b|1|NULL|€", "42|||b|1|NULL|€"},
            {"SELECT regexp_extract('abc', '(a)', 2)", "error 22023", "error 22023"},
            {"SELECT regexp_extract('abc', '(', 1)", "error 22023", "error 22023"},
            {"SELECT regexp_replace('a1b22', '[0-9]', 'X', 3), regexp_replace('abc', '(b)', '[$1]'), "
             "regexp_replace('abc', 'b', '\\\\$'), regexp_replace('aaa', 'a*', 'x'), regexp_replace('abc', '', '-'), "
             "regexp_replace(NULL, 'a', 'b'), regexp_replace('é€x', '.', 'y')",
             "a1bXX|a[b]c|a$c|xx|-a-b-c-|NULL|yyy", "a1bXX|a[b]c|a$c|xx|-a-b-c-|NULL|yyy"},
            {"SELECT regexp_replace('abc', 'b', 'x', 0)", "error 42K09", "error 42K09"},
            {"SELECT reverse('é€😀x'), reverse(''), reverse(NULL), levenshtein('kitten', 'sitting', 2), "
             "levenshtein('kitten', 'sitting', 3), levenshtein('', 'abc'), levenshtein('é€', 'e€'), levenshtein(NULL, 'a')",
             "x😀€é||NULL|-1|3|3|1|NULL", "x😀€é||NULL|-1|3|3|1|NULL"},
            {"SELECT md5(NULL), md5(''), sha1(x'00'), crc32(''), crc32(x'00FF'), md5(x'00'), typeof(crc32('a')), "
             "typeof(levenshtein('a', 'b')), sha('a')",
             "NULL|d41d8cd98f00b204e9800998ecf8427e|5ba93c9db0cff93f52b521d7420e43f6eda2784f|0|1826356594|"
             "93b885adfe0da089cdf634904fd59f71|bigint|int|86f7e437faa5a7fce15d1ddcb9eaeaea377667b8",
             "NULL|d41d8cd98f00b204e9800998ecf8427e|5ba93c9db0cff93f52b521d7420e43f6eda2784f|0|1826356594|"
             "93b885adfe0da089cdf634904fd59f71|bigint|int|86f7e437faa5a7fce15d1ddcb9eaeaea377667b8"},
            // Spark 4 widens a FLOAT beside a whole number to a DOUBLE; a rounded zero has no sign.
            {"SELECT greatest(CAST(1 AS FLOAT), 2), typeof(greatest(CAST(1 AS FLOAT), 2)), "
             "typeof(least(CAST(1 AS FLOAT), CAST(2 AS FLOAT))), typeof(least(CAST(1 AS FLOAT), CAST(2 AS BIGINT)))",
             "2|float|float|float", "2|double|float|double"},
            {"SELECT bround(CAST(-0.4 AS DOUBLE)), round(CAST(-0.04 AS DOUBLE), 1), round(CAST(-0.001 AS DOUBLE), 1)", "0|0|0",
             "0|0|0"},
            {"SELECT initcap('ΣΑΣ σας'), initcap('ŉx'), initcap('ﬁx y')", "Σας Σας|ŉx|ﬁx Y", "Σας Σας|ʼNx|Fix Y"},
            // A text is cast to DOUBLE: NULL when it is no number, in ANSI mode (4.3's default) 22018.
            {"SELECT cbrt('x')", "NULL", "error 22018"},
            {"SELECT bround('x')", "NULL", "error 22018"},
            {"SELECT round('x')", "NULL", "error 22018"},
            {"SELECT width_bucket(5, 0, 'x', 5)", "NULL", "error 22018"},
            {"SELECT cbrt(' 27 '), bround('2.5', 0), round('2.5'), cbrt('1e3'), width_bucket('5', '0', '10', 5)", "3|2|3|10|3",
             "3|2|3|10|3"},
            {"SELECT conv('-9223372036854775809', 10, -10), conv('9223372036854775808', 10, -10)",
             "-9223372036854775807|-9223372036854775808", "-9223372036854775807|-9223372036854775808"},
        };
        // Used by the few cases that need a column instead of literals: a pattern applied to
        // stored texts, with a NULL among them that must not match, and a number column compared
        // with a text.
        ExpectEachRelease(cases, {"CREATE TABLE w (k INT, v STRING)", "INSERT INTO w VALUES (1, 'abcdef'), (2, 'xa'), (3, NULL)"});
    }

    // A column an INSERT lists twice, an UPDATE's condition naming a column the table lacks, a
    // date plus a number under typeof, coalesce of one argument and the name of a bytes literal,
    // as Spark 3.5.10 and 4.3.0 answer them.
    TEST_F(TestServerReleaseReadingTest, SmallFormsAnswerAsSparkDoes)
    {
        // Column names are compared without regard to letter case, so x and X are a repetition
        // too. For a table that does not exist the table is reported, 42P01, although its list
        // also repeats a column, because the table is looked up first. A DATE plus a number stays
        // a date for typeof as well as for the value.
        const ReleaseCase cases[] = {
            {"INSERT INTO e (x, x) VALUES (1, 2)", "error 42711", "error 42711"},
            {"INSERT INTO e (x, X) VALUES (1, 2)", "error 42711", "error 42711"},
            {"INSERT INTO nope (a, a) VALUES (1, 2)", "error 42P01", "error 42P01"},
            {"UPDATE e SET x = 1 WHERE nope = 2", "error 42703", "error 42703"},
            {"SELECT typeof(DATE '2020-01-01' + 1), DATE '2020-01-01' + 1", "date|2020-01-02", "date|2020-01-02"},
            {"SELECT COALESCE(1), typeof(COALESCE(1.5))", "1|decimal(2,1)", "1|decimal(2,1)"},
        };
        ExpectEachRelease(cases, {"CREATE TABLE e (x INT, y INT)"});
        struct TextCase
        {
            // The release is part of the case, because the same statement has a different wording
            // on each one.
            SparkRelease m_release;
            const char* m_sql;
            const char* m_text;
        };
        const TextCase TEXTS[] = {
            {SparkRelease::SPARK_3_5, "INSERT INTO e (x, x) VALUES (1, 2)",
             "[COLUMN_ALREADY_EXISTS] The column `x` already exists. Consider to choose another name or rename the existing "
             "column."},
            {SparkRelease::SPARK_4_3, "INSERT INTO e (x, x) VALUES (1, 2)",
             "[COLUMN_ALREADY_EXISTS] The column `x` already exists. Choose another name or rename the existing column. "
             "SQLSTATE: 42711"},
            {SparkRelease::SPARK_3_5, "UPDATE e SET x = 1 WHERE nope = 2",
             "A column or function parameter with name `nope` cannot be resolved. Did you mean one of the following? "
             "[`x`, `y`].; line 1 pos 25;"},
            {SparkRelease::SPARK_4_3, "UPDATE e SET x = 1 WHERE nope = 2",
             "A column, variable, or function parameter with name `nope` cannot be resolved. Did you mean one of the "
             "following? [`x`, `y`]. SQLSTATE: 42703; line 1 pos 25;"},
        };
        // The cases are run in their written order, and each starts its own server. The last one
        // is for 4.3, so it is a 4.3 server, with its table e, that the statements after the loop
        // talk to. A case added at the end for another release would change what they meet.
        for (const TextCase& c : TEXTS)
        {
            SCOPED_TRACE(c.m_sql);
            Start(c.m_release);
            // Start begins without tables. The suggestions [`x`, `y`] in the expected messages
            // come from this definition.
            m_connection->Run(m_session, "CREATE TABLE e (x INT, y INT)");
            std::string text;
            Answer(c.m_sql, &text);
            // The wordings differ in small ways that a client may search for: 4.3 speaks of a
            // "column, variable, or function parameter" and appends the SQLSTATE, 3.5 does
            // neither. Both give pos 25, the place of nope after "UPDATE e SET x = 1 WHERE ".
            EXPECT_NE(std::string::npos, text.find(c.m_text)) << text;
        }
        // A condition's other names are no columns (calls, keywords, casts' types, subqueries):
        // the UPDATE goes on to 4.3's refusal of a plain table.
        EXPECT_EQ("error 0A000", Answer("UPDATE e SET x = 1 WHERE upper(CAST(y AS STRING)) LIKE 'a' AND e.y IS NOT NULL AND "
                             "y IN (SELECT k FROM (SELECT 1 AS k) q) AND DATE '2020-01-01' < current_date"));
        // Bytes are named by their digits in capitals.
        const hs2::TTableSchema schema = m_connection->Metadata(m_connection->Run(m_session, "SELECT X'0aff', x'0a'"));
        ASSERT_EQ(2u, schema.columns.size());
        // The query writes X'0aff' with small digits and x'0a' with a small prefix. Both the
        // prefix and the digits are in capitals in the name, and the leading zero is kept.
        EXPECT_EQ("X'0AFF'", schema.columns[0].columnName);
        EXPECT_EQ("X'0A'", schema.columns[1].columnName);
    }
}
