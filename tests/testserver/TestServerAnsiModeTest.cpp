// ANSI mode as Spark evaluates in it: by default (Spark 3.5) off, so an overflow wraps and a zero
// divisor or an invalid cast gives NULL; with --spark-release 4.3 on, so each is an error with
// Spark's SQLSTATE; a session's SET spark.sql.ansi.enabled switches it under either release. The
// answers are those Spark 3.5.10 and 4.3.0 give to the same statements.

#include "testserver/TestServerClient.h"
#include "testserver/protocol/TypeMapping.h"

using namespace TalvoTest;

namespace TestServerAnsiModeTestScope
{
    using Talvo::TestServer::SparkRelease;

    using TestServerAnsiModeTest = TestServerReleaseFixture;

    // One statement with its answer in each mode, written the way Answer() gives it: columns
    // joined by '|', rows by ';', NULL as the word, and a failure as "error " and its SQLSTATE.
    // READING_CASES adds " : " and the column types to answers that are not errors, so a row
    // cannot be moved between the two tables unchanged.
    struct Case
    {
        const char* m_sql;
        // Spark 3.5 by default, ANSI off. Integers wrap to their width: 100 + 100 as TINYINT is
        // 200 - 256 = -56, and 3000000000 as INT is 3000000000 - 4294967296 = -1294967296. A
        // double cast to INT or BIGINT stops at the type's limit instead, so 1e10 as INT is
        // 2147483647.
        const char* m_spark35;
        // Spark 4.3 by default, ANSI on. Some rows agree in both columns, such as 2147483646 + 1
        // or ' 12 ' with its blanks, and guard against errors raised too eagerly. '12.5' as INT
        // differs: cut to 12 with ANSI off, refused as malformed text with it on.
        const char* m_spark43;
    };

    // Each statement's answer from Spark 3.5 (ANSI off) and 4.3 (ANSI on).
    const Case CASES[] = {
        {"SELECT 2147483647 + 1", "-2147483648", "error 22003"},
        {"SELECT 9223372036854775807 + 1", "-9223372036854775808", "error 22003"},
        {"SELECT CAST(100 AS TINYINT) + CAST(100 AS TINYINT)", "-56", "error 22003"},
        {"SELECT -CAST(-2147483648 AS INT)", "-2147483648", "error 22003"},
        {"SELECT abs(-2147483648)", "-2147483648", "error 22003"},
        {"SELECT round(9223372036854775807, -1)", "-9223372036854775806", "error 22003"},
        {"SELECT 2147483646 + 1", "2147483647", "2147483647"},
        {"SELECT 1/0", "NULL", "error 22012"},
        {"SELECT 1.5 / 0", "NULL", "error 22012"},
        {"SELECT 1 div 0", "NULL", "error 22012"},
        {"SELECT 5 % 0", "NULL", "error 22012"},
        {"SELECT mod(5, 0)", "NULL", "error 22012"},
        {"SELECT pmod(5.5, 0)", "NULL", "error 22012"},
        {"SELECT 7 % 2, mod(-7, 2), 7 div 2", "1|-1|3", "1|-1|3"},
        {"SELECT '6' / '3', '6' - '3'", "2|3", "error 42K09"},
        {"SELECT '6' || '3'", "63", "63"},
        {"SELECT CAST('abc' AS INT)", "NULL", "error 22018"},
        {"SELECT CAST('12.5' AS INT)", "12", "error 22018"},
        {"SELECT CAST('99999999999' AS INT)", "NULL", "error 22018"},
        {"SELECT CAST(' 12 ' AS INT)", "12", "12"},
        {"SELECT CAST('9223372036854775808' AS BIGINT)", "NULL", "error 22018"},
        {"SELECT CAST('-9223372036854775808' AS BIGINT), CAST('+7' AS SMALLINT)", "-9223372036854775808|7",
         "-9223372036854775808|7"},
        {"SELECT CAST('x' AS DOUBLE)", "NULL", "error 22018"},
        {"SELECT CAST('abc' AS DECIMAL(5,2))", "NULL", "error 22018"},
        {"SELECT CAST('2020-13-45' AS DATE)", "NULL", "error 22018"},
        {"SELECT CAST('abc' AS TIMESTAMP)", "NULL", "error 22018"},
        {"SELECT CAST('abc' AS BOOLEAN)", "NULL", "error 22018"},
        {"SELECT CAST('2020-01-02' AS DATE)", "2020-01-02", "2020-01-02"},
        {"SELECT CAST(1e19 AS BIGINT), CAST(-1e19 AS BIGINT), CAST(1e10 AS INT)",
         "9223372036854775807|-9223372036854775808|2147483647", "error 22003"},
        {"SELECT CAST(300 AS TINYINT)", "44", "error 22003"},
        {"SELECT CAST(3000000000 AS INT)", "-1294967296", "error 22003"},
        {"SELECT CAST(12345 AS DECIMAL(3,1))", "NULL", "error 22003"},
    };

    // Runs CASES with no SET, so the mode comes from the release alone. The round() row holds a
    // wrap that is easy to misread: 9223372036854775807 to the nearest ten is 9223372036854775810,
    // and less 2^64 that is -9223372036854775806.
    TEST_F(TestServerAnsiModeTest, EachReleaseEvaluatesAsSparkDoes)
    {
        for (const SparkRelease release : {SparkRelease::SPARK_3_5, SparkRelease::SPARK_4_3})
        {
            // Once per release is enough: the rows of CASES use no table and change no setting, so
            // they cannot affect one another.
            Start(release);
            for (const Case& c : CASES)
            {
                // The rows share one EXPECT_EQ, so the trace is what names the statement that
                // failed.
                SCOPED_TRACE(c.m_sql);
                EXPECT_EQ((SparkRelease::SPARK_3_5 == release) ? c.m_spark35 : c.m_spark43, Answer(c.m_sql));
            }
        }
    }

    // Text in arithmetic and in comparisons with numbers, NULL IN an empty subquery and a date or timestamp plus make_interval(...):
    // each answer ("rows : column types") as Spark 3.5.10 and 4.3.0 give it.
    const Case READING_CASES[] = {
        {"SELECT '1' + 1, - '2', + '2', ' 3 ' * 2, '1e2' + 0.5", "2|-2|2|6|100.5 : DOUBLE,DOUBLE,DOUBLE,DOUBLE,DOUBLE",
         "2|-2|2|6|100.5 : BIGINT,DOUBLE,DOUBLE,BIGINT,DOUBLE"},
        {"SELECT 'abc' + 1", "NULL : DOUBLE", "error 22018"},
        {"SELECT - 'abc'", "NULL : DOUBLE", "error 22018"},
        {"SELECT '5d' + 0.5, 'inf' + 0.5, '-Infinity' * 1.5, '5L' + 0.5, '12abc' + 0.5, '' + 0.5",
         "5.5|inf|-inf|NULL|NULL|NULL : DOUBLE,DOUBLE,DOUBLE,DOUBLE,DOUBLE,DOUBLE", "error 22018"},
        {"SELECT '0x10' + 0.5", "NULL : DOUBLE", "error 22018"},
        {"SELECT abs('-2.5'), abs(-3), abs(' 4 ')", "2.5|3|4 : DOUBLE,INT,DOUBLE", "2.5|3|4 : DOUBLE,INT,DOUBLE"},
        {"SELECT abs('abc')", "NULL : DOUBLE", "error 22018"},
        {"SELECT abs(CAST(-9223372036854775808 AS BIGINT))", "-9223372036854775808 : BIGINT", "error 22003"},
        {"SELECT k, v + 1, - v FROM tn WHERE k IN (1, 3) ORDER BY k", "1|5|-4;3|NULL|NULL : INT,DOUBLE,DOUBLE",
         "1|5|-4;3|NULL|NULL : INT,BIGINT,DOUBLE"},
        {"SELECT k, v + 1, v * 2, - v FROM tn ORDER BY k",
         "1|5|8|-4;2|NULL|NULL|NULL;3|NULL|NULL|NULL;4|3.5|5|-2.5 : INT,DOUBLE,DOUBLE,DOUBLE", "error 22018"},
        {"SELECT '1' = 1, '1.0' = 1, 'a' = 1, '1.5' > 1, '1e2' = 100, 2 > '10', 'x' = 2.5",
         "true|true|NULL|false|NULL|false|NULL : BOOLEAN,BOOLEAN,BOOLEAN,BOOLEAN,BOOLEAN,BOOLEAN,BOOLEAN", "error 22018"},
        {"SELECT '3000000000' = 3000000000, '3000000000' > 1, '1.25' = 1.2", "true|NULL|false : BOOLEAN,BOOLEAN,BOOLEAN",
         "true|true|false : BOOLEAN,BOOLEAN,BOOLEAN"},
        {"SELECT k, v = 4, v > 2, 2.5 = v FROM tn ORDER BY k",
         "1|true|true|false;2|NULL|NULL|NULL;3|NULL|NULL|NULL;4|false|false|true : INT,BOOLEAN,BOOLEAN,BOOLEAN", "error 22018"},
        {"SELECT k FROM tn WHERE k IN (1, 3) AND v >= 4 ORDER BY k", "1 : INT", "1 : INT"},
        {"SELECT k FROM tn WHERE v < 3 ORDER BY k", "4 : INT", "error 22018"},
        {"SELECT NULL IN (SELECT 1 WHERE 1 = 0), NULL NOT IN (SELECT 1 WHERE 1 = 0), 1 IN (SELECT 1 WHERE 1 = 0), "
         "1 NOT IN (SELECT 1 WHERE 1 = 0)",
         "NULL|NULL|false|true : BOOLEAN,BOOLEAN,BOOLEAN,BOOLEAN", "false|true|false|true : BOOLEAN,BOOLEAN,BOOLEAN,BOOLEAN"},
        {"SELECT CAST(NULL AS INT) IN (SELECT 1 WHERE 1 = 0)", "NULL : BOOLEAN", "false : BOOLEAN"},
        {"SELECT NULL IN (SELECT 1), NULL NOT IN (SELECT 2)", "NULL|NULL : BOOLEAN,BOOLEAN", "NULL|NULL : BOOLEAN,BOOLEAN"},
        {"SELECT k FROM tn WHERE NULL NOT IN (SELECT k FROM tn WHERE k > 9) ORDER BY k", " : INT", "1;2;3;4 : INT"},
        {"SELECT TIMESTAMP '2020-01-31 10:00:00' + make_interval(0, 1), TIMESTAMP '2020-01-31 10:00:00' - make_interval(1), "
         "TIMESTAMP '2020-01-31 10:00:00' + make_interval(0, 0, 1, 0, 2, 3, 4.5), "
         "make_interval(0, 0, 0, -1) + TIMESTAMP '2020-03-01 00:00:00.25'",
         "2020-02-29 10:00:00|2019-01-31 10:00:00|2020-02-07 12:03:04.5|2020-02-29 00:00:00.25 : "
         "TIMESTAMP,TIMESTAMP,TIMESTAMP,TIMESTAMP",
         "2020-02-29 10:00:00|2019-01-31 10:00:00|2020-02-07 12:03:04.5|2020-02-29 00:00:00.25 : "
         "TIMESTAMP,TIMESTAMP,TIMESTAMP,TIMESTAMP"},
        {"SELECT DATE '2020-01-31' + make_interval(0, 1), DATE '2020-02-29' - make_interval(1), "
         "DATE '2020-01-31' + make_interval(0, 0, 0, 1), make_interval(0, 0, 2) + DATE '2020-12-30'",
         "2020-02-29|2019-02-28|2020-02-01|2021-01-13 : DATE,DATE,DATE,DATE",
         "2020-02-29|2019-02-28|2020-02-01|2021-01-13 : DATE,DATE,DATE,DATE"},
        {"SELECT DATE '2020-01-31' + make_interval(0, 0, 0, 0, 1)", "2020-01-31 : DATE", "error 22006"},
        {"SELECT CAST(NULL AS TIMESTAMP) + make_interval(0, 0, 0, 1), "
         "TIMESTAMP '2020-01-31 10:00:00' + make_interval(0, 0, 0, CAST(NULL AS INT))",
         "NULL|NULL : TIMESTAMP,TIMESTAMP", "NULL|NULL : TIMESTAMP,TIMESTAMP"},
        {"SELECT CAST(DATE '2020-01-31' AS TIMESTAMP) + make_interval(0, 0, 0, 0, 0, 0, 1.5 * 1), "
         "TIMESTAMP '2020-01-31 23:59:59.999999' + make_interval(0, 0, 0, 0, 0, 0, 0.000001), "
         "TIMESTAMP '2020-01-01 00:00:00' - make_interval(0, 0, 0, 0, 0, 0, 0.5)",
         "2020-01-31 00:00:01.5|2020-02-01 00:00:00|2019-12-31 23:59:59.5 : TIMESTAMP,TIMESTAMP,TIMESTAMP",
         "2020-01-31 00:00:01.5|2020-02-01 00:00:00|2019-12-31 23:59:59.5 : TIMESTAMP,TIMESTAMP,TIMESTAMP"},
        {"SELECT TIMESTAMP '2020-01-31 10:00:00' + make_interval(0, 0, 0, 1) + make_interval(0, 1)",
         "2020-03-01 10:00:00 : TIMESTAMP", "2020-03-01 10:00:00 : TIMESTAMP"},
        {"SELECT 1 + make_interval(1)", "error 42K09", "error 42K09"},
        {"SELECT DATE '2024-02-29' + 1, DATE '2024-02-29' - 1, 1 + DATE '2024-02-29'",
         "2024-03-01|2024-02-28|2024-03-01 : DATE,DATE,DATE", "2024-03-01|2024-02-28|2024-03-01 : DATE,DATE,DATE"},
        {"SELECT '2024-02-29' + 1", "NULL : DOUBLE", "error 22018"},
        {"SELECT 2 * CAST(DATE '2024-02-29' AS STRING), -CAST(DATE '2024-02-29' AS STRING)", "NULL|NULL : DOUBLE,DOUBLE",
         "error 22018"},
        {"SELECT TIMESTAMP '2024-01-01 10:00:00' + 1", "error 42K09", "error 42K09"},
        {"SELECT k + make_interval(0, 0, 0, 1) FROM tn", "error 42K09", "error 42K09"},
        {"SELECT 'abc' + make_interval(0, 0, 0, 1)", "NULL : STRING", "error 22018"},
    };

    // Compares values and column types together, because a release can give the same value in
    // another type: '1' + 1 is 2 in both, a DOUBLE in 3.5 and a BIGINT in 4.3. Text compared with
    // an INT is read as INT in 3.5, so '1.5' > 1 is false (1 > 1) and '3000000000' > 1 is NULL, as
    // the text does not fit; 4.3 finds the latter true.
    TEST_F(TestServerAnsiModeTest, TextIntervalsAndEmptySubqueriesAnswerAsEachRelease)
    {
        // NULL IN an empty subquery is NULL in 3.5 and false in 4.3. The WHERE case shows the
        // effect: NULL NOT IN (no rows) keeps none of tn's rows in 3.5 and all four in 4.3. A
        // subquery that has a row gives NULL in both.
        for (const SparkRelease release : {SparkRelease::SPARK_3_5, SparkRelease::SPARK_4_3})
        {
            Start(release);
            m_connection->Run(m_session, "CREATE TABLE tn (k INT, v STRING)");
            // The values of v are a plain number, text that is no number, NULL, and a fraction
            // between blanks. In 4.3 reading 'x' as a number fails the whole statement, so the
            // cases that need an answer there keep to k IN (1, 3). In 3.5 'x' gives NULL, and v <
            // 3 finds only row 4, with its ' 2.5 '.
            m_connection->Run(m_session, "INSERT INTO tn VALUES (1, '4'), (2, 'x'), (3, NULL), (4, ' 2.5 ')");
            // The interval rows turn on the calendar: 2020-01-31 plus one month is 2020-02-29, the
            // last day of that February, while plus one day and then one month goes by 2020-02-01
            // to 2020-03-01. An hour added to a DATE is dropped in 3.5 and refused with 22006 in
            // 4.3.
            for (const Case& c : READING_CASES)
            {
                SCOPED_TRACE(c.m_sql);
                std::string answer = Answer(c.m_sql);
                // These six characters are the prefix of a failed answer. A failed statement has
                // no columns to describe, so its answer is compared as it stands.
                if (0 != answer.compare(0, 6, "error "))
                {
                    // Answer() returns text alone, so the statement runs a second time to get an
                    // operation handle whose metadata can be asked for. The rows of this table are
                    // all queries; a statement that changed data would do so twice.
                    const hs2::TExecuteStatementResp reply = m_connection->Execute(m_session, c.m_sql);
                    answer += " :";
                    for (const hs2::TColumnDesc& column : m_connection->Metadata(reply.operationHandle).columns)
                    {
                        // The last character tells whether a type has been added yet: the first
                        // gets a blank, later ones a comma. "2|-2 :" becomes "2|-2 : DOUBLE" and
                        // then "2|-2 : DOUBLE,DOUBLE". A query without rows still has types and
                        // gives " : INT".
                        answer += std::string((answer.back() == ':') ? " " : ",") +
                                  Talvo::TestServer::GetTypeName(column.typeDesc.types.at(0).primitiveEntry.type);
                    }
                }
                EXPECT_EQ((SparkRelease::SPARK_3_5 == release) ? c.m_spark35 : c.m_spark43, answer);
            }
        }
    }

    // SET switches ANSI mode for the session alone, and SET -v shows the session's value.
    TEST_F(TestServerAnsiModeTest, SetSwitchesTheSessionsMode)
    {
        // Each release is switched away from its own default, so both directions are tried: off to
        // on in 3.5, on to off in 4.3.
        for (const SparkRelease release : {SparkRelease::SPARK_3_5, SparkRelease::SPARK_4_3})
        {
            Start(release);
            const bool isOn = (SparkRelease::SPARK_4_3 == release);
            const auto shownValue = [this](const hs2::TSessionHandle& in_session) {
                for (const std::string& row : FetchAllRows(*m_connection, m_connection->Run(in_session, "SET -v")))
                {
                    if (0 == row.compare(0, 23, "spark.sql.ansi.enabled|"))
                    {
                        // The name and its '|' take 23 characters, so the value starts at 23 and
                        // runs to the next '|'. In "spark.sql.ansi.enabled|false|" that is at 28,
                        // and 28 - 23 = 5 characters are taken. With no further '|' the count is
                        // huge and substr stops at the row's end.
                        return row.substr(23, row.find('|', 23) - 23);
                    }
                }
                // Equal to neither "true" nor "false", so a listing without the setting fails the
                // comparisons below and shows why.
                return std::string("<none>");
            };
            EXPECT_EQ(isOn ? "true" : "false", shownValue(m_session));
            // Opened before the SET, so that a switch leaking into sessions already open would
            // show in it at the end.
            const hs2::TSessionHandle untouched = m_connection->OpenSession();
            m_connection->Run(m_session, std::string("SET spark.sql.ansi.enabled=") + (isOn ? "false" : "true"));
            EXPECT_EQ(isOn ? "false" : "true", shownValue(m_session));
            // The columns trade places, since after the SET the mode is the other release's
            // default. A row added to CASES therefore has to depend on the mode alone: 3.5 with
            // ANSI on must give m_spark43, and 4.3 with it off must give m_spark35. An answer that
            // also differs by release does not belong in that table.
            for (const Case& c : CASES)
            {
                SCOPED_TRACE(c.m_sql);
                EXPECT_EQ(isOn ? c.m_spark35 : c.m_spark43, Answer(c.m_sql));
            }
            // Answer() takes no session and asks in m_session, so the other session is put in its
            // place. It must still follow the release's default: 1/0 fails in 4.3 and is NULL in
            // 3.5.
            m_session = untouched;
            EXPECT_EQ(isOn ? "error 22012" : "NULL", Answer("SELECT 1/0"));
        }
    }

    // A row past the first that overflows fails the fetch that reaches it.
    TEST_F(TestServerAnsiModeTest, OverflowInALaterRowFailsTheQuery)
    {
        Start(SparkRelease::SPARK_4_3);
        m_connection->Run(m_session, "CREATE TABLE n (a INT)");
        m_connection->Run(m_session, "INSERT INTO n VALUES (1), (2), (2147483647)");
        // ORDER BY a puts 2147483647 last, so the sums 2 and 3 succeed before the third overflows.
        // The answer is still the error alone, not "2;3" followed by it.
        EXPECT_EQ("error 22003", Answer("SELECT a + 1 FROM n ORDER BY a"));
        // The filter drops the large value, so the same sum succeeds. Adding 1 to rows that the
        // WHERE leaves out would fail here.
        EXPECT_EQ("2;3", Answer("SELECT a + 1 FROM n WHERE a < 3 ORDER BY a"));
        m_connection->Run(m_session, "SET spark.sql.ansi.enabled=false");
        // The wrapped sum is the lowest value and yet comes last, since the rows are sorted by a
        // and not by a + 1.
        EXPECT_EQ("2;3;-2147483648", Answer("SELECT a + 1 FROM n ORDER BY a"));
    }

    // The errors' texts in each release's form: from 4.x with "SQLSTATE: X" after the text, in 3.5
    // ANSI mode's other words (the statement's place, which Spark adds, is not written).
    TEST_F(TestServerAnsiModeTest, ErrorsAreWrittenInEachReleasesForm)
    {
        const std::string HEAD = "org.apache.hive.service.cli.HiveSQLException: Error running query: ";
        // Begins with a blank because it is joined straight to a sentence. It is added row by row,
        // as the releases differ: 3.5 ends a malformed or overflowing cast with it, 4.3 does not,
        // and the DECIMAL range errors carry a longer wording of their own.
        const std::string BYPASS = " If necessary set \"spark.sql.ansi.enabled\" to \"false\" to bypass this error.";
        struct TextCase
        {
            SparkRelease m_release;
            const char* m_sql;
            // A std::string, unlike the answers in Case, because some texts are joined with BYPASS
            // when the test runs.
            std::string m_text;
        };
        // Texts are compared whole, so small differences count. 5 % 0 is REMAINDER_BY_ZERO in 4.3
        // but DIVIDE_BY_ZERO in 3.5, and abs of the lowest INT says "overflow" in 4.3 but "integer
        // overflow" in 3.5. Overflowing casts show the value as a typed literal: 3000000000L for
        // BIGINT, 1.5E10D for DOUBLE, plain 300 for INT. The DECIMAL range error has two blanks
        // before 12345 in 4.3, one in 3.5.
        const TextCase TEXTS[] = {
            {SparkRelease::SPARK_4_3, "SELECT 1/0",
             "[DIVIDE_BY_ZERO] org.apache.spark.SparkArithmeticException: [DIVIDE_BY_ZERO] Division by zero. Use `try_divide` "
             "to tolerate divisor being 0 and return NULL instead." + BYPASS + " SQLSTATE: 22012"},
            {SparkRelease::SPARK_3_5, "SELECT 1/0",
             "[DIVIDE_BY_ZERO] org.apache.spark.SparkArithmeticException: [DIVIDE_BY_ZERO] Division by zero. Use `try_divide` "
             "to tolerate divisor being 0 and return NULL instead." + BYPASS},
            {SparkRelease::SPARK_4_3, "SELECT 5 % 0",
             "[REMAINDER_BY_ZERO] org.apache.spark.SparkArithmeticException: [REMAINDER_BY_ZERO] Remainder by zero. Use "
             "`try_mod` to tolerate divisor being 0 and return NULL instead." + BYPASS + " SQLSTATE: 22012"},
            {SparkRelease::SPARK_3_5, "SELECT 5 % 0",
             "[DIVIDE_BY_ZERO] org.apache.spark.SparkArithmeticException: [DIVIDE_BY_ZERO] Division by zero. Use `try_divide` "
             "to tolerate divisor being 0 and return NULL instead." + BYPASS},
            {SparkRelease::SPARK_4_3, "SELECT abs(-2147483648)",
             "[ARITHMETIC_OVERFLOW] org.apache.spark.SparkArithmeticException: [ARITHMETIC_OVERFLOW] overflow." + BYPASS +
                 " SQLSTATE: 22003"},
            {SparkRelease::SPARK_3_5, "SELECT abs(-2147483648)",
             "[ARITHMETIC_OVERFLOW] org.apache.spark.SparkArithmeticException: [ARITHMETIC_OVERFLOW] integer overflow." + BYPASS},
            {SparkRelease::SPARK_3_5, "SELECT abs(CAST(-9223372036854775808 AS BIGINT))",
             "[ARITHMETIC_OVERFLOW] org.apache.spark.SparkArithmeticException: [ARITHMETIC_OVERFLOW] long overflow." + BYPASS},
            {SparkRelease::SPARK_4_3, "SELECT round(9223372036854775807, -1)",
             "[ARITHMETIC_OVERFLOW] org.apache.spark.SparkArithmeticException: [ARITHMETIC_OVERFLOW] Overflow." + BYPASS +
                 " SQLSTATE: 22003"},
            {SparkRelease::SPARK_4_3, "SELECT 'a' + 'b'",
             "[DATATYPE_MISMATCH.BINARY_OP_WRONG_TYPE] org.apache.spark.sql.AnalysisException: "
             "[DATATYPE_MISMATCH.BINARY_OP_WRONG_TYPE] Cannot resolve \"(a + b)\" due to data type mismatch: the binary "
             "operator requires the input type (\"NUMERIC\" or \"INTERVAL DAY TO SECOND\" or \"INTERVAL YEAR TO MONTH\" or "
             "\"INTERVAL\"), not \"STRING\". SQLSTATE: 42K09"},
            {SparkRelease::SPARK_3_5, "SELECT '6' * '3'",
             "[DATATYPE_MISMATCH.BINARY_OP_WRONG_TYPE] org.apache.spark.sql.AnalysisException: "
             "[DATATYPE_MISMATCH.BINARY_OP_WRONG_TYPE] Cannot resolve \"(6 * 3)\" due to data type mismatch: the binary "
             "operator requires the input type \"NUMERIC\", not \"STRING\"."},
            {SparkRelease::SPARK_4_3, "SELECT CAST('abc' AS INT)",
             "[CAST_INVALID_INPUT] org.apache.spark.SparkNumberFormatException: [CAST_INVALID_INPUT] The value 'abc' of the "
             "type \"STRING\" cannot be cast to \"INT\" because it is malformed. Correct the value as per the syntax, or "
             "change its target type. Use `try_cast` to tolerate malformed input and return NULL instead. SQLSTATE: 22018"},
            {SparkRelease::SPARK_3_5, "SELECT CAST('abc' AS BOOLEAN)",
             "[CAST_INVALID_INPUT] org.apache.spark.SparkRuntimeException: [CAST_INVALID_INPUT] The value 'abc' of the type "
             "\"STRING\" cannot be cast to \"BOOLEAN\" because it is malformed. Correct the value as per the syntax, or "
             "change its target type. Use `try_cast` to tolerate malformed input and return NULL instead." + BYPASS},
            {SparkRelease::SPARK_4_3, "SELECT CAST('2020-13-45' AS DATE)",
             "[CAST_INVALID_INPUT] org.apache.spark.SparkDateTimeException: [CAST_INVALID_INPUT] The value '2020-13-45' of the "
             "type \"STRING\" cannot be cast to \"DATE\" because it is malformed. Correct the value as per the syntax, or "
             "change its target type. Use `try_cast` to tolerate malformed input and return NULL instead. SQLSTATE: 22018"},
            {SparkRelease::SPARK_4_3, "SELECT CAST(3000000000 AS INT)",
             "[CAST_OVERFLOW] org.apache.spark.SparkArithmeticException: [CAST_OVERFLOW] The value 3000000000L of the type "
             "\"BIGINT\" cannot be cast to \"INT\" due to an overflow. Use `try_cast` to tolerate overflow and return NULL "
             "instead. SQLSTATE: 22003"},
            {SparkRelease::SPARK_4_3, "SELECT CAST(1.5e10 AS INT)",
             "[CAST_OVERFLOW] org.apache.spark.SparkArithmeticException: [CAST_OVERFLOW] The value 1.5E10D of the type "
             "\"DOUBLE\" cannot be cast to \"INT\" due to an overflow. Use `try_cast` to tolerate overflow and return NULL "
             "instead. SQLSTATE: 22003"},
            {SparkRelease::SPARK_3_5, "SELECT CAST(300 AS TINYINT)",
             "[CAST_OVERFLOW] org.apache.spark.SparkArithmeticException: [CAST_OVERFLOW] The value 300 of the type \"INT\" "
             "cannot be cast to \"TINYINT\" due to an overflow. Use `try_cast` to tolerate overflow and return NULL instead." +
                 BYPASS},
            {SparkRelease::SPARK_4_3, "SELECT CAST(12345 AS DECIMAL(3,1))",
             "[NUMERIC_VALUE_OUT_OF_RANGE.WITH_SUGGESTION] org.apache.spark.SparkArithmeticException: "
             "[NUMERIC_VALUE_OUT_OF_RANGE.WITH_SUGGESTION]  12345 cannot be represented as Decimal(3, 1). If necessary set "
             "\"spark.sql.ansi.enabled\" to \"false\" to bypass this error, and return NULL instead. SQLSTATE: 22003"},
            {SparkRelease::SPARK_4_3, "SELECT DATE '2024-02-29' + 1.5",
             "[DATATYPE_MISMATCH.UNEXPECTED_INPUT_TYPE] org.apache.spark.sql.AnalysisException: "
             "[DATATYPE_MISMATCH.UNEXPECTED_INPUT_TYPE] Cannot resolve \"date_add(DATE '2024-02-29', 1.5)\" due to data type "
             "mismatch: The second parameter requires the (\"INT\" or \"SMALLINT\" or \"TINYINT\") type, however \"1.5\" "
             "has the type \"DECIMAL(2,1)\". SQLSTATE: 42K09"},
            {SparkRelease::SPARK_4_3, "SELECT TIMESTAMP '2024-01-01 10:00:00' - 1",
             "[DATATYPE_MISMATCH.UNEXPECTED_INPUT_TYPE] org.apache.spark.sql.AnalysisException: "
             "[DATATYPE_MISMATCH.UNEXPECTED_INPUT_TYPE] Cannot resolve \"(TIMESTAMP '2024-01-01 10:00:00' - 1)\" due to data "
             "type mismatch: The second parameter requires the (\"(TIMESTAMP OR TIMESTAMP WITHOUT TIME ZONE)\" or "
             "\"(TIMESTAMP_LTZ(P) OR TIMESTAMP_NTZ(P) WITH P IN [7, 9])\") type, however \"1\" has the type \"INT\". "
             "SQLSTATE: 42K09"},
            {SparkRelease::SPARK_3_5, "SELECT CAST(12345 AS DECIMAL(3,1))",
             "[NUMERIC_VALUE_OUT_OF_RANGE] org.apache.spark.SparkArithmeticException: [NUMERIC_VALUE_OUT_OF_RANGE] 12345 cannot "
             "be represented as Decimal(3, 1). If necessary set \"spark.sql.ansi.enabled\" to \"false\" to bypass this "
             "error, and return NULL instead."},
        };
        for (const SparkRelease release : {SparkRelease::SPARK_3_5, SparkRelease::SPARK_4_3})
        {
            Start(release);
            // Needed in 3.5, where ANSI is off by default and 1/0 would give NULL with no error
            // text to compare; in 4.3 it restates the default.
            m_connection->Run(m_session, "SET spark.sql.ansi.enabled=true");
            for (const TextCase& c : TEXTS)
            {
                if (c.m_release != release)
                {
                    continue;
                }
                SCOPED_TRACE(c.m_sql);
                std::string text;
                // The short answer is dropped and the full message is taken through the pointer.
                // The string is new for each row, so an earlier row's message cannot stand in for
                // this one's.
                Answer(c.m_sql, &text);
                EXPECT_EQ(HEAD + c.m_text, text);
            }
        }
    }

    // Spark 4 refuses UPDATE of a plain table with 0A000, naming the table as DELETE's refusal does,
    // and ends both texts with the SQLSTATE; 3.5 refuses UPDATE with a legacy error without one.
    TEST_F(TestServerAnsiModeTest, UpdateIsRefusedAsEachReleaseRefusesIt)
    {
        Start(SparkRelease::SPARK_4_3);
        m_connection->Run(m_session, "CREATE TABLE r (a INT)");
        std::string text;
        EXPECT_EQ("error 0A000", Answer("UPDATE r SET a = 1", &text));
        // The statement says only r, but the message names the table in full, with catalog and
        // database, each part in back quotes.
        EXPECT_EQ("org.apache.hive.service.cli.HiveSQLException: Error running query: [UNSUPPORTED_FEATURE.TABLE_OPERATION] "
                  "org.apache.spark.SparkUnsupportedOperationException: [UNSUPPORTED_FEATURE.TABLE_OPERATION] The feature is "
                  "not supported: Table `spark_catalog`.`default`.`r` does not support UPDATE TABLE. Please check the current "
                  "catalog and namespace to make sure the qualified table name is expected, and also check the catalog "
                  "implementation which is configured by \"spark.sql.catalog\". SQLSTATE: 0A000",
                  text);
        EXPECT_EQ("error 0A000", Answer("DELETE FROM r", &text));
        // Besides the operation's name the exception class differs: AnalysisException here,
        // SparkUnsupportedOperationException for UPDATE. One text with the name swapped would not
        // match both.
        EXPECT_EQ("org.apache.hive.service.cli.HiveSQLException: Error running query: [UNSUPPORTED_FEATURE.TABLE_OPERATION] "
                  "org.apache.spark.sql.AnalysisException: [UNSUPPORTED_FEATURE.TABLE_OPERATION] The feature is not "
                  "supported: Table `spark_catalog`.`default`.`r` does not support DELETE. Please check the current catalog "
                  "and namespace to make sure the qualified table name is expected, and also check the catalog implementation "
                  "which is configured by \"spark.sql.catalog\". SQLSTATE: 0A000",
                  text);
        // A column the table lacks comes first, in 4.x's words.
        EXPECT_EQ("error 42703", Answer("UPDATE r SET zz = 1", &text));
        // The position counts from 0: "UPDATE r SET " is 13 characters, so zz is at 13. Here the
        // position and a ';' follow the SQLSTATE, which elsewhere ends the text.
        EXPECT_EQ("org.apache.hive.service.cli.HiveSQLException: Error running query: [UNRESOLVED_COLUMN.WITH_SUGGESTION] "
                  "org.apache.spark.sql.AnalysisException: [UNRESOLVED_COLUMN.WITH_SUGGESTION] A column, variable, or "
                  "function parameter with name `zz` cannot be resolved. Did you mean one of the following? [`a`]. "
                  "SQLSTATE: 42703; line 1 pos 13;",
                  text);
        // 4.x's parser refuses Hive's CREATE INDEX, marking the whole statement.
        EXPECT_EQ("error 42601", Answer("CREATE INDEX i ON r (a DESC)", &text));
        // The parser's error quotes the statement below the message, with its position counted
        // from 1, and underlines it with one caret per character. The line breaks are part of the
        // text compared.
        EXPECT_EQ("org.apache.hive.service.cli.HiveSQLException: Error running query: [INVALID_STATEMENT_OR_CLAUSE] "
                  "org.apache.spark.sql.catalyst.parser.ParseException: \n[INVALID_STATEMENT_OR_CLAUSE] The statement or "
                  "clause: CREATE INDEX is not valid. SQLSTATE: 42601\n== SQL (line 1, position 1) ==\nCREATE INDEX i ON r "
                  "(a DESC)\n^^^^^^^^^^^^^^^^^^^^^^^^^^^^\n",
                  text);
        Start(SparkRelease::SPARK_3_5);
        // Made again after the second Start, so that the UPDATE is refused for what it is and not
        // for an unknown table.
        m_connection->Run(m_session, "CREATE TABLE r (a INT)");
        // The blank with nothing after it stands for an error without an SQLSTATE, so the test
        // fails if a state is given.
        EXPECT_EQ("error ", Answer("UPDATE r SET a = 1"));
    }
}
