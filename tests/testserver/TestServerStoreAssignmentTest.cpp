// The values an INSERT writes, checked against the columns' types and cast as Spark stores them
// (spark.sql.storeAssignmentPolicy ANSI, its default): a number goes into any number column,
// cast, or fails with 22003 where the column does not hold it; any atomic value goes into a
// STRING column as Spark writes it; a DATE and a TIMESTAMP go into each other; anything else is
// refused with KD000 before a row is written. The answers are those Spark 3.5.10 and 4.3.0 give
// to the same statements.

#include "testserver/TestServerClient.h"

using namespace TalvoTest;

namespace TestServerStoreAssignmentTestScope
{
    using Talvo::TestServer::SparkRelease;

    using TestServerStoreAssignmentTest = TestServerReleaseFixture;

    // One value for one column. Both strings are pasted into the SQL as they stand, so m_value is
    // a whole expression that brings its own quotes: '1' with quotes is a STRING and an INT column
    // refuses it, while 1.5 without them is a number and is cast to 1.
    struct ValueCase
    {
        const char* m_column;
        const char* m_value;
        /// What the column reads back, or "error SQLSTATE".
        const char* m_answer;
    };

    // A number loses its fraction in an integer column (-1.5 gives -1), but is rounded half away
    // from zero in p, so 1.505 gives 1.51 and -1.505 gives -1.51. DECIMAL(10,2) leaves eight
    // digits before the point: 12345678.9 fits, 123456789.1 is an overflow. The type decides
    // before the value does: a bare NULL is written, yet CAST(NULL AS STRING) is refused for an
    // INT column.
    const ValueCase VALUE_CASES[] = {
        {"i", "'1'", "error KD000"},
        {"i", "1.5", "1"},
        {"i", "-1.5", "-1"},
        {"i", "1.5D", "1"},
        {"i", "2147483648", "error 22003"},
        {"i", "-2147483649", "error 22003"},
        {"i", "1e10", "error 22003"},
        {"i", "CAST(3000000000 AS BIGINT)", "error 22003"},
        {"i", "CAST('1' AS INT)", "1"},
        {"i", "1 + 1", "2"},
        {"i", "length('ab')", "2"},
        {"i", "'1' || '2'", "error KD000"},
        {"i", "true", "error KD000"},
        {"i", "X'41'", "error KD000"},
        {"i", "NULL", "NULL"},
        {"i", "CAST(NULL AS STRING)", "error KD000"},
        {"sm", "40000", "error 22003"},
        {"sm", "1", "1"},
        {"ty", "200", "error 22003"},
        {"ty", "127", "127"},
        {"b", "'7'", "error KD000"},
        {"b", "1.5", "1"},
        {"b", "1e19", "error 22003"},
        {"p", "'1.50'", "error KD000"},
        {"p", "1.505", "1.51"},
        {"p", "-1.505", "-1.51"},
        {"p", "1.504999", "1.50"},
        {"p", "1.505D", "1.51"},
        {"p", "12345678.9", "12345678.90"},
        {"p", "123456789.1", "error 22003"},
        {"p", "123456789012", "error 22003"},
        {"p", "1e10", "error 22003"},
        {"p", "true", "error KD000"},
        {"f", "'2.5'", "error KD000"},
        {"f", "false", "error KD000"},
        {"d", "'2024-02-29'", "error KD000"},
        {"d", "'junk'", "error KD000"},
        {"d", "1", "error KD000"},
        {"d", "TIMESTAMP '2020-01-01 23:59:59'", "2020-01-01"},
        {"d", "NULL", "NULL"},
        {"ts", "'2024-02-29 01:02:03'", "error KD000"},
        {"ts", "1", "error KD000"},
        {"ts", "DATE '2020-01-01'", "2020-01-01 00:00:00"},
        {"bo", "'true'", "error KD000"},
        {"bo", "1", "error KD000"},
        {"bo", "1.5", "error KD000"},
        {"s", "1", "1"},
        {"s", "DATE '2020-01-01'", "2020-01-01"},
        {"s", "TIMESTAMP '2020-01-01 10:00:00'", "2020-01-01 10:00:00"},
        {"s", "true", "true"},
        {"s", "1.5D", "1.5"},
        {"s", "1e10", "1.0E10"},
        {"s", "1.50", "1.50"},
        {"s", "X'41'", "A"},
    };

    // One value into one column of a fresh table, under each release.
    TEST_F(TestServerStoreAssignmentTest, EachValueIsCastOrRefusedByItsColumnsType)
    {
        for (const SparkRelease release : {SparkRelease::SPARK_3_5, SparkRelease::SPARK_4_3})
        {
            Start(release);
            // Starts again at 0 under the second release, which creates ins_0 once more; that
            // relies on Start giving a server without the first pass's tables.
            int number = 0;
            for (const ValueCase& c : VALUE_CASES)
            {
                SCOPED_TRACE(std::string(c.m_column) + " " + c.m_value);
                // A table of its own for each case, because the SELECT below has no WHERE and
                // would otherwise return the rows of earlier cases too.
                const std::string table = "ins_" + std::to_string(number++);
                m_connection->Run(m_session, "CREATE TABLE " + table + " (i INT, sm SMALLINT, ty TINYINT, b BIGINT, "
                                                                       "p DECIMAL(10,2), f DOUBLE, d DATE, ts TIMESTAMP, "
                                                                       "bo BOOLEAN, s STRING)");
                // The other nine columns are left out of the list and become NULL, so a case tests
                // one assignment alone. An INSERT that succeeds gives an empty answer.
                const std::string inserted =
                    Answer("INSERT INTO " + table + " (" + c.m_column + ") VALUES (" + c.m_value + ")");
                const std::string rows = Answer(std::string("SELECT ") + c.m_column + " FROM " + table);
                // For 1.5 into i the INSERT answers "" and the row read back, "1", is compared;
                // for '1' the INSERT's own "error KD000" is.
                EXPECT_EQ(c.m_answer, inserted.empty() ? rows : inserted);
                if (!inserted.empty())
                {
                    EXPECT_EQ("", rows) << "a refused INSERT writes nothing";
                }
            }
        }
    }

    // A whole statement run against t, and the state of t afterwards: fields joined by |, rows by
    // ; in the order of i. The table name is fixed in the SQL, so t must be made anew for each
    // case.
    struct StatementCase
    {
        const char* m_sql;
        /// The rows of t (i INT, s STRING) after it, or "error SQLSTATE".
        const char* m_answer;
    };

    // Several rows, column lists, INSERT ... SELECT from literals, tables, views and WITH queries.
    const StatementCase STATEMENT_CASES[] = {
        {"INSERT INTO t VALUES (true, NULL)", "error KD000"},
        {"INSERT INTO t SELECT '5', NULL", "error KD000"},
        {"INSERT INTO t VALUES ('x', 1)", "error KD000"},
        {"INSERT INTO t (s, i) VALUES ('a', '1')", "error KD000"},
        {"INSERT INTO t (s, i) VALUES (1.5D, 2.5)", "2|1.5"},
        {"INSERT INTO t (i) VALUES (1)", "1|NULL"},
        {"INSERT INTO t (s) VALUES (1.0E0)", "NULL|1.0"},
        {"INSERT INTO t VALUES (1, 'a'), (2.5, 'b')", "1|a;2|b"},
        {"INSERT INTO t VALUES (1, 'a'), (3000000000, 'b')", "error 22003"},
        {"INSERT INTO t VALUES (CAST('7' AS BIGINT), 1)", "7|1"},
        {"INSERT INTO t VALUES (1/2, 1/2)", "0|0.5"},
        {"INSERT INTO t VALUES (2.5, 'a');", "2|a"},
        {"INSERT INTO TABLE t VALUES ('1', 'x')", "error KD000"},
        {"INSERT OVERWRITE t VALUES ('1', 'x')", "error KD000"},
        {"INSERT INTO t SELECT s, i FROM src", "error KD000"},
        {"INSERT INTO t SELECT bo, bo FROM src", "error KD000"},
        {"INSERT INTO t SELECT i, d FROM src", "7|2020-01-02"},
        {"INSERT INTO t SELECT p, p FROM src", "123456|123456.78901"},
        {"INSERT INTO t (s) SELECT d FROM src", "NULL|2020-01-02"},
        // Spark 4.3's answer; 3.5 fails the job that writes the row, as HY000 with the same error inside.
        {"INSERT INTO t SELECT b, b FROM src", "error 22003"},
        {"INSERT INTO t SELECT 1, 2 UNION ALL SELECT 2.5, 3", "1|2;2|3"},
        {"INSERT INTO t SELECT 1, 2 UNION ALL SELECT 3000000000, 3", "error 22003"},
        {"INSERT INTO t SELECT * FROM (SELECT 1 AS x, 2 AS y)", "1|2"},
        {"INSERT INTO t WITH q AS (SELECT '9' AS a) SELECT a, a FROM q", "error KD000"},
        {"INSERT INTO t WITH q AS (SELECT 9.5 AS a) SELECT a, a FROM q", "9|9.5"},
        {"INSERT INTO t SELECT a, b FROM v", "error KD000"},
        {"INSERT INTO t SELECT b, a FROM v", "4|3"},
    };

    // Values are matched to columns by position, or by the column list where there is one: (s, i)
    // VALUES (1.5D, 2.5) puts 1.5 into s and 2.5, cut to 2, into i, hence "2|1.5". For a query it
    // is the type of its output column that counts, so '9' from a WITH query is refused like a
    // literal.
    TEST_F(TestServerStoreAssignmentTest, RowsAndQueriesAreCheckedColumnByColumn)
    {
        Start(SparkRelease::SPARK_3_5);
        // Two of these columns are chosen for their values: b holds 3000000000, above the INT
        // limit of 2147483647, and p has five decimals, which i drops and s keeps
        // ("123456|123456.78901").
        m_connection->Run(m_session, "CREATE TABLE src (s STRING, b BIGINT, p DECIMAL(20,5), d DATE, bo BOOLEAN, i INT)");
        m_connection->Run(m_session,
                          "INSERT INTO src VALUES ('5', 3000000000, 123456.78901, DATE '2020-01-02', true, 7)");
        // The digits look alike, but a is a STRING and b an INT, so SELECT a, b is refused at i,
        // and SELECT b, a is written as "4|3".
        m_connection->Run(m_session, "CREATE TEMPORARY VIEW v AS SELECT '3' AS a, 4 AS b");
        for (const StatementCase& c : STATEMENT_CASES)
        {
            SCOPED_TRACE(c.m_sql);
            m_connection->Run(m_session, "CREATE TABLE t (i INT, s STRING)");
            const std::string inserted = Answer(c.m_sql);
            const std::string rows = Answer("SELECT i, s FROM t ORDER BY i");
            EXPECT_EQ(c.m_answer, inserted.empty() ? rows : inserted);
            // In VALUES (1, 'a'), (3000000000, 'b') the first row is valid by itself; it must not
            // stay in t when the second one fails.
            if (!inserted.empty())
            {
                EXPECT_EQ("", rows) << "a refused INSERT writes nothing";
            }
            // Reached after a mismatch too, since EXPECT_EQ lets the test go on; without the DROP
            // the next CREATE TABLE t would meet a table that is still there.
            m_connection->Run(m_session, "DROP TABLE t");
        }
    }

    // The errors' texts in each release's form.
    TEST_F(TestServerStoreAssignmentTest, ErrorsAreWrittenInEachReleasesForm)
    {
        const std::string HEAD = "org.apache.hive.service.cli.HiveSQLException: Error running query: ";
        // The error class stands twice, before the exception's name and again at the start of its
        // message. The text names the table, so tr_t below cannot be renamed alone.
        const std::string REFUSED =
            "[INCOMPATIBLE_DATA_FOR_TABLE.CANNOT_SAFELY_CAST] org.apache.spark.sql.AnalysisException: "
            "[INCOMPATIBLE_DATA_FOR_TABLE.CANNOT_SAFELY_CAST] Cannot write incompatible data for the table "
            "`spark_catalog`.`default`.`tr_t`: Cannot safely cast `i` \"STRING\" to \"INT\".";
        const std::string OVERFLOW = "[CAST_OVERFLOW_IN_TABLE_INSERT] org.apache.spark.SparkArithmeticException: "
                                     "[CAST_OVERFLOW_IN_TABLE_INSERT] ";
        const std::string HINT =
            " due to an overflow. Use `try_cast` on the input value to tolerate overflow and return NULL instead.";
        struct TextCase
        {
            SparkRelease m_release;
            const char* m_value;
            std::string m_text;
        };
        // 2147483648 is one more than an INT can hold, so the literal is a BIGINT, and that is the
        // type the message names.
        const TextCase TEXTS[] = {
            {SparkRelease::SPARK_3_5, "'1'", REFUSED},
            {SparkRelease::SPARK_4_3, "'1'", REFUSED + " SQLSTATE: KD000"},
            {SparkRelease::SPARK_3_5, "2147483648",
             OVERFLOW + "Fail to insert a value of \"BIGINT\" type into the \"INT\" type column `i`" + HINT},
            {SparkRelease::SPARK_4_3, "2147483648",
             OVERFLOW + "Fail to assign a value of \"BIGINT\" type to the \"INT\" type column or variable `i`" + HINT +
                 " SQLSTATE: 22003"},
        };
        for (const TextCase& c : TEXTS)
        {
            SCOPED_TRACE(c.m_value);
            // A start per case, not per release, so that CREATE TABLE tr_t does not meet the table
            // of the case before.
            Start(c.m_release);
            m_connection->Run(m_session, "CREATE TABLE tr_t (i INT)");
            std::string text;
            Answer(std::string("INSERT INTO tr_t (i) VALUES (") + c.m_value + ")", &text);
            EXPECT_EQ(HEAD + c.m_text, text);
        }
    }

    // A CHAR(n) column holds its values padded to n, so 'x' and 'x  ' are one value there; a string
    // literal compared with it is padded too, a VARCHAR value is not.
    TEST_F(TestServerStoreAssignmentTest, CharValuesArePaddedToTheColumnsLength)
    {
        struct QueryCase
        {
            const char* m_sql;
            const char* m_answer;
        };
        // The '#' makes trailing blanks visible. Rows 1 and 2 hold the same padded value in c, so
        // c has three distinct values and v four; NULL counts in neither. c = v is false even for
        // 'x', as v is not padded, and c < 'x!' holds because a blank sorts before '!'.
        const QueryCase QUERIES[] = {
            {"SELECT k, c || '#', v || '#', length(c) FROM ch ORDER BY k",
             "1|x   #|x#|4;2|x   #|x #|4;3|    #|#|4;4|NULL|NULL|NULL;5|ab  #|ab#|4"},
            {"SELECT c || '#', COUNT(*) FROM ch GROUP BY c ORDER BY 1", "NULL|1;    #|1;ab  #|1;x   #|2"},
            {"SELECT COUNT(DISTINCT c), COUNT(DISTINCT v) FROM ch", "3|4"},
            {"SELECT k, c = v, c = 'x', 'x ' = c, c < 'x!', c = 'x     ', c IN ('ab', 'x'), c <> 'ab' FROM ch ORDER BY k",
             "1|false|true|true|true|true|true|true;2|false|true|true|true|true|true|true;"
             "3|false|false|false|true|false|false|true;4|NULL|NULL|NULL|NULL|NULL|NULL|NULL;"
             "5|false|false|false|true|false|true|false"},
            {"SELECT k FROM ch WHERE c = 'ab' ORDER BY k", "5"},
            {"SELECT k FROM ch WHERE c IN ('x') ORDER BY k", "1;2"},
        };
        for (const SparkRelease release : {SparkRelease::SPARK_3_5, SparkRelease::SPARK_4_3})
        {
            Start(release);
            m_connection->Run(m_session, "CREATE TABLE ch (k INT, c CHAR(4), v VARCHAR(6))");
            m_connection->Run(m_session, "INSERT INTO ch VALUES (1, 'x', 'x'), (2, 'x  ', 'x '), (3, '', ''), (4, NULL, NULL)");
            m_connection->Run(m_session, "INSERT INTO ch SELECT 5, 'ab', 'ab'");
            for (const QueryCase& c : QUERIES)
            {
                SCOPED_TRACE(c.m_sql);
                EXPECT_EQ(c.m_answer, Answer(c.m_sql));
            }
        }
    }

    // spark.sql.storeAssignmentPolicy LEGACY writes what the column's cast makes of any value;
    // ANSI again checks.
    TEST_F(TestServerStoreAssignmentTest, TheLegacyPolicyWritesWithoutTheCheck)
    {
        Start(SparkRelease::SPARK_3_5);
        m_connection->Run(m_session, "CREATE TABLE t (i INT, s STRING)");
        m_connection->Run(m_session, "SET spark.sql.storeAssignmentPolicy=LEGACY");
        EXPECT_EQ("", Answer("INSERT INTO t VALUES ('1', 2)"));
        EXPECT_EQ("", Answer("INSERT INTO t VALUES (true, 3)"));
        // Both rows have 1 in i, from '1' and from true, so the order is taken from s to keep the
        // answer fixed.
        EXPECT_EQ("1|2;1|3", Answer("SELECT i, s FROM t ORDER BY s"));
        m_connection->Run(m_session, "SET spark.sql.storeAssignmentPolicy=ANSI");
        // The same kind of row that LEGACY accepted above, now refused: the policy in force at the
        // INSERT counts, not the one under which the table was filled before.
        EXPECT_EQ("error KD000", Answer("INSERT INTO t VALUES ('1', 4)"));
    }
}
