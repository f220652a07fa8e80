// CREATE TABLE's clauses and TRUNCATE TABLE as Spark reads them: the clauses after the column
// list in any order, each once; partition columns last (a Hive partition column added), in DESC,
// GetColumns and SELECT *; the comments of a table and its columns kept for the catalog; and
// TRUNCATE TABLE emptying a table or a partition, with Spark's refusals; CREATE TABLE ... AS of
// its query's types; the commands on a table's columns (SHOW COLUMNS, ADD COLUMNS, DESCRIBE of a
// column) and CACHE. Expected answers are Spark 3.5.10's and 4.3.0's (pyodbc, native mode).

#include "testserver/TestServerClient.h"

namespace TestServerTableDefinitionTestScope
{
    using namespace TalvoTest;
    using Talvo::TestServer::SparkRelease;

    // Each test hands RunCases one list of cases that runs as a script, in order, on one server
    // and in one session. Later cases read the tables, views and rows that earlier ones left,
    // often to show that a refused statement changed nothing, so a case can't be moved or taken
    // out without following its table through the rest of the list.
    class TestServerTableDefinitionTest : public TestServerFixture
    {
    protected:
        // A statement and Spark's answer: its rows, or the SQLSTATE of its error and, when
        // m_text is set, the error's text (SparkErrorText, without Spark's stack trace).
        // "COLUMNS t" lists GetColumns (name|type|remarks), "TABLES t" GetTables (name|remarks).
        struct Case
        {
            // Sent to the server as it stands, unless it begins with "COLUMNS " or "TABLES ", in
            // capitals and with the blank; then the rest of the string is the table's name.
            const char* m_sql;
            // Empty for a statement that succeeds, and also for an error without an SQLSTATE, as
            // 3.5 gives for SHOW COLUMNS with two different databases; there m_text is what tells
            // that an error is expected. COLUMNS and TABLES cases don't compare it.
            const char* m_sqlState;
            std::vector<std::string> m_rows;
            const char* m_text = nullptr;
        };

        // Starts a server of the given release and takes each case down one of four ways:
        // GetColumns, GetTables, an execution whose error text is compared, or ExpectAnswer. The
        // checks written here are EXPECT_EQ, so a mismatch does not end the script, but cases that
        // build on the failed one may then fail as well.
        void RunCases(SparkRelease in_release, const std::vector<Case>& in_cases)
        {
            m_config.m_sparkRelease = in_release;
            StartServer();
            auto connection = Connect();
            // Shared by the whole list, because a temporary view lives in its session: tr_v is
            // created by one case and named by the next.
            const hs2::TSessionHandle session = connection->OpenSession();
            for (const Case& c : in_cases)
            {
                SCOPED_TRACE(c.m_sql);
                const std::string sql = c.m_sql;
                // 8 is the length of "COLUMNS " with its blank, so for "COLUMNS d2" the name taken
                // below is "d2". A statement shorter than the prefix is compared as far as it goes
                // and does not match.
                if (0 == sql.compare(0, 8, "COLUMNS "))
                {
                    hs2::TGetColumnsReq request;
                    request.sessionHandle = session;
                    // The __set_ methods of Thrift also mark an optional field as present; a plain
                    // assignment would leave it out of the request. The session handle is a
                    // required field and needs no mark.
                    request.__set_schemaName("default");
                    request.__set_tableName(sql.substr(8));
                    hs2::TGetColumnsResp reply;
                    (*connection)->GetColumns(reply, request);
                    std::vector<std::string> rows;
                    for (const std::string& row : FetchAllRows(*connection, reply.operationHandle))
                    {
                        // Counted from 0, the fields of a GetColumns row are COLUMN_NAME at 3,
                        // TYPE_NAME at 5 and REMARKS at 11. A column without a comment has empty
                        // remarks and ends in a bar, as in "i|INT|".
                        rows.push_back(Field(row, 3) + "|" + Field(row, 5) + "|" + Field(row, 11));
                    }
                    EXPECT_EQ(c.m_rows, rows);
                    continue;
                }
                if (0 == sql.compare(0, 7, "TABLES "))
                {
                    hs2::TGetTablesReq request;
                    request.sessionHandle = session;
                    request.__set_schemaName("default");
                    request.__set_tableName(sql.substr(7));
                    hs2::TGetTablesResp reply;
                    (*connection)->GetTables(reply, request);
                    std::vector<std::string> rows;
                    for (const std::string& row : FetchAllRows(*connection, reply.operationHandle))
                    {
                        // TABLE_NAME is field 2 and REMARKS field 4 of a GetTables row. A table
                        // that does not exist gives no row, so an empty list shows that a refused
                        // CREATE TABLE left nothing behind.
                        rows.push_back(Field(row, 2) + "|" + Field(row, 4));
                    }
                    EXPECT_EQ(c.m_rows, rows);
                    continue;
                }
                if (nullptr != c.m_text)
                {
                    const hs2::TExecuteStatementResp reply = connection->Execute(session, sql);
                    EXPECT_EQ(c.m_sqlState, reply.status.sqlState);
                    EXPECT_EQ(c.m_text, SparkErrorText(reply.status.errorMessage));
                    continue;
                }
                ExpectAnswer(*connection, session, sql, c.m_sqlState, c.m_rows);
            }
        }

        // Returns the field at in_index, counted from 0, of a row whose fields are joined by |.
        // The row must have more than in_index fields, and no value in it may hold a bar of its
        // own. For "a|b|c" and index 1, from moves from 0 to 2 and the result is the one character
        // before the next bar, "b".
        static std::string Field(const std::string& in_row, std::size_t in_index)
        {
            std::size_t from = 0;
            for (std::size_t i = 0; i < in_index; ++i)
            {
                from = in_row.find('|', from) + 1;
            }
            // For the last field find returns npos; npos - from is then a huge count, which substr
            // cuts to the end of the row.
            return in_row.substr(from, in_row.find('|', from) - from);
        }
    };

    // The two rows that DESC puts between the table's columns and the partition columns it lists
    // again. The bars are those of three fields; in the first row the last two are empty.
    const char* const PARTITION_HEADS[] = {"# Partition Information||", "# col_name|data_type|comment"};

    // d2 declares p first and is filled by name with p = 3, i = 4, s = 'y', yet reads back as
    // "4|y|3". Where PARTITIONED BY lists several columns, its order wins over the declaration: o5
    // declares p, q, i and is partitioned by (q, p), which gives i, q, p. For a query the values
    // move along with the columns: o4 selects 2 AS p, 1 AS i and returns "1|2". The last SELECT
    // shows that the refused o8 made no table.
    TEST_F(TestServerTableDefinitionTest, PartitionColumnsComeLastInEveryForm)
    {
        RunCases(SparkRelease::SPARK_3_5,
                 {
                     {"CREATE TABLE d2 (p INT, i INT, s STRING) USING parquet PARTITIONED BY (p)", "", {}},
                     {"INSERT INTO d2 (p, i, s) VALUES (3, 4, 'y')", "", {}},
                     {"SELECT * FROM d2", "", {"4|y|3"}},
                     {"DESC d2", "", {"i|int|NULL", "s|string|NULL", "p|int|NULL", PARTITION_HEADS[0], PARTITION_HEADS[1],
                                      "p|int|NULL"}},
                     {"COLUMNS d2", "", {"i|INT|", "s|STRING|", "p|INT|"}},
                     // Without USING (3.5: a Hive table), in the order of PARTITIONED BY.
                     {"CREATE TABLE o5 (p INT, q INT, i INT) PARTITIONED BY (q, p)", "", {}},
                     {"DESC o5", "", {"i|int|NULL", "q|int|NULL", "p|int|NULL", PARTITION_HEADS[0], PARTITION_HEADS[1],
                                      "q|int|NULL", "p|int|NULL"}},
                     // Hive's form declares the partition columns in the clause.
                     {"CREATE TABLE o7 (i INT) PARTITIONED BY (p INT, q STRING) STORED AS PARQUET", "", {}},
                     {"COLUMNS o7", "", {"i|INT|", "p|INT|", "q|STRING|"}},
                     {"CREATE TABLE c4 (i INT) USING parquet PARTITIONED BY (p INT)", "", {}},
                     {"DESC c4", "", {"i|int|NULL", "p|int|NULL", PARTITION_HEADS[0], PARTITION_HEADS[1], "p|int|NULL"}},
                     {"CREATE TABLE o4 USING parquet PARTITIONED BY (p) AS SELECT 2 AS p, 1 AS i", "", {}},
                     {"SELECT * FROM o4", "", {"1|2"}},
                     // 3.5's Hive table refuses a query's partition values.
                     {"CREATE TABLE o8 PARTITIONED BY (p) AS SELECT 2 AS p, 1 AS i", "HY000", {}},
                     {"SELECT * FROM o8", "42P01", {}},
                 });
    }

    // The o8 statement that 3.5 refuses with HY000 in the test above succeeds here, with p moved
    // behind i. o2 has no USING clause either and still has its partition column last.
    TEST_F(TestServerTableDefinitionTest, Spark4MakesAFileSourceTableOfAPartitionedQuery)
    {
        RunCases(SparkRelease::SPARK_4_3,
                 {
                     {"CREATE TABLE o8 PARTITIONED BY (p) AS SELECT 2 AS p, 1 AS i", "", {}},
                     {"SELECT * FROM o8", "", {"1|2"}},
                     {"CREATE TABLE o2 (p INT, i INT, s STRING) PARTITIONED BY (p)", "", {}},
                     {"COLUMNS o2", "", {"i|INT|", "s|STRING|", "p|INT|"}},
                 });
    }

    // q15 takes its clauses in a mixed order after USING, but USING itself must come first: in q1
    // it follows TBLPROPERTIES and is a syntax error. Positions in 3.5's messages count from 0, so
    // pos 24 for q3 is the first COMMENT, after the 24 characters of "CREATE TABLE q3 (i INT) ",
    // and as many dashes stand before the carets.
    TEST_F(TestServerTableDefinitionTest, ClausesInAnyOrderAndCommentsKept)
    {
        RunCases(SparkRelease::SPARK_3_5,
                 {
                     {"CREATE TABLE o9 (i INT COMMENT 'x', j INT) USING parquet COMMENT 'tbl' TBLPROPERTIES ('a' = 'b')",
                      "",
                      {}},
                     {"DESC o9", "", {"i|int|x", "j|int|NULL"}},
                     {"COLUMNS o9", "", {"i|INT|x", "j|INT|"}},
                     {"TABLES o9", "", {"o9|tbl"}},
                     {"CREATE TABLE d6 (i INT) USING parquet OPTIONS ('compression' 'snappy')", "", {}},
                     {"CREATE TABLE d7 (i INT) STORED AS PARQUET", "", {}},
                     {"CREATE TABLE q6 (i INT, j INT) USING parquet CLUSTERED BY (i) SORTED BY (j) INTO 4 BUCKETS", "", {}},
                     {"CREATE TABLE q7 (i INT) ROW FORMAT DELIMITED FIELDS TERMINATED BY ',' STORED AS TEXTFILE", "", {}},
                     {"CREATE TABLE q15 (i INT, p INT) USING parquet TBLPROPERTIES ('a'='b') PARTITIONED BY (p) "
                      "OPTIONS (k 'v') COMMENT 'c' CLUSTERED BY (i) INTO 2 BUCKETS",
                      "",
                      {}},
                     {"INSERT INTO q15 VALUES (1, 2)", "", {}},
                     {"SELECT * FROM q15", "", {"1|2"}},
                     {"TABLES q15", "", {"q15|c"}},
                     // The server keeps its tables in SQLite and writes nowhere else.
                     {"CREATE TABLE q5 (i INT) USING parquet LOCATION '/tmp/q5'", "0A000", {}},
                     {"CREATE TABLE q3 (i INT) COMMENT 'a' COMMENT 'b'", "42000", {},
                      "[DUPLICATE_CLAUSES] Found duplicate clauses: COMMENT. Please, remove one of them.(line 1, pos 24)\n\n"
                      "== SQL ==\nCREATE TABLE q3 (i INT) COMMENT 'a' COMMENT 'b'\n------------------------^^^\n"},
                     {"CREATE TABLE q20 (i INT) STORED AS PARQUET STORED AS PARQUET", "42000", {}},
                     {"CREATE TABLE q21 (i INT) USING parquet LOCATION 'a' LOCATION 'b'", "42000", {}},
                     {"CREATE TABLE q1 (i INT) TBLPROPERTIES ('a' = 'b') USING parquet", "42601", {},
                      "[PARSE_SYNTAX_ERROR] Syntax error at or near 'USING'.(line 1, pos 50)\n\n== SQL ==\n"
                      "CREATE TABLE q1 (i INT) TBLPROPERTIES ('a' = 'b') USING parquet\n"
                      "--------------------------------------------------^^^\n"},
                     {"CREATE TABLE q11 (i INT, p INT) USING parquet PARTITIONED BY (z)", "42000", {},
                      "[COLUMN_NOT_DEFINED_IN_TABLE] partition column `z` is not defined in table "
                      "`spark_catalog`.`default`.`q11`, defined table columns are: `i`, `p`."},
                     {"CREATE TABLE q12 (i INT, p INT) PARTITIONED BY (p INT)", "42711", {},
                      "[COLUMN_ALREADY_EXISTS] The column `p` already exists. Consider to choose another name or rename "
                      "the existing column."},
                     {"CREATE TABLE q13 (i INT, p INT) USING parquet PARTITIONED BY (i, p)", "42000", {},
                      "[ALL_PARTITION_COLUMNS_NOT_ALLOWED] Cannot use all columns for partition columns."},
                     {"TABLES q1", "", {}},
                 });
    }

    // A clause taken out of the statement leaves the words on either side of it apart, and a
    // line comment that ends a reordered query stays a comment.
    TEST_F(TestServerTableDefinitionTest, ClausesTakenOutLeaveTheirNeighboursApart)
    {
        // In g1, g2, g4 and g5 a closing quote alone ends the clause, with no blank before the
        // next word. g3 ends in a line comment: anything put behind the query on the same line
        // would become part of it. The SELECT or DESC after each CREATE shows that the statement
        // made the table with its columns and was not just accepted.
        RunCases(SparkRelease::SPARK_3_5,
                 {
                     {"CREATE TABLE g1 COMMENT'x'AS SELECT 1 AS a", "", {}},
                     {"SELECT * FROM g1", "", {"1"}},
                     {"CREATE TABLE g2 (i INT COMMENT 'x'NOT NULL, p INT) USING parquet PARTITIONED BY (p)", "", {}},
                     {"DESC g2", "", {"i|int|x", "p|int|NULL", PARTITION_HEADS[0], PARTITION_HEADS[1], "p|int|NULL"}},
                     {"CREATE TABLE g3 USING parquet PARTITIONED BY (b) AS SELECT 1 AS a, 2 AS b -- c", "", {}},
                     {"SELECT * FROM g3", "", {"1|2"}},
                     {"CREATE TABLE g4 USING `parquet`AS SELECT 1 AS a", "", {}},
                     {"SELECT * FROM g4", "", {"1"}},
                     {"CREATE TABLE g5 STORED AS `parquet`AS SELECT 1 AS a", "", {}},
                     {"SELECT * FROM g5", "", {"1"}},
                 });
    }

    // CREATE TABLE ... AS makes its columns of the query's Spark types (SQLite would declare
    // their affinities only), with every clause it takes; a query that fails makes no table.
    TEST_F(TestServerTableDefinitionTest, TableOfAQueryHasTheQuerysTypes)
    {
        // The types follow Spark's rules: 1.5 is decimal(2,1), two digits with one after the
        // point, and the sum of an INT is a bigint. In a3 the rows (1, 2.5) and (2, 2.5) form one
        // group, so count is 2, sum 3, avg 1.5 and max plus one 3; a column without an alias is
        // named after its expression. a4 selects k first but is partitioned by it, so p precedes
        // k. For a1, IF NOT EXISTS keeps the old x of 7, and without it the statement is 42P07.
        RunCases(SparkRelease::SPARK_3_5,
                 {
                     {"CREATE TABLE a1 AS SELECT 7 AS x, 1.5 AS d, 'a' AS s, DATE '2024-01-01' AS dt, CAST(1 AS BIGINT) AS b, "
                      "true AS bo, 2.5D AS db",
                      "",
                      {}},
                     {"DESC a1", "", {"x|int|NULL", "d|decimal(2,1)|NULL", "s|string|NULL", "dt|date|NULL", "b|bigint|NULL",
                                      "bo|boolean|NULL", "db|double|NULL"}},
                     {"SELECT * FROM a1", "", {"7|1.5|a|2024-01-01|1|true|2.5"}},
                     {"CREATE TABLE a2 (k INT, p DECIMAL(10,2)) USING parquet", "", {}},
                     {"INSERT INTO a2 VALUES (1, 2.5), (2, 2.5)", "", {}},
                     {"CREATE TABLE a3 USING parquet COMMENT 'c' TBLPROPERTIES ('a' = 'b') AS SELECT p, count(*) AS n, "
                      "sum(k) AS sk, avg(k) AS av, max(k) + 1, upper('x') FROM a2 GROUP BY p",
                      "",
                      {}},
                     {"DESC a3", "", {"p|decimal(10,2)|NULL", "n|bigint|NULL", "sk|bigint|NULL", "av|double|NULL",
                                      "(max(k) + 1)|int|NULL", "upper(x)|string|NULL"}},
                     {"SELECT * FROM a3", "", {"2.50|2|3|1.5|3|X"}},
                     {"CREATE TABLE a4 USING parquet PARTITIONED BY (k) AS SELECT k, p FROM a2 -- c", "", {}},
                     {"COLUMNS a4", "", {"p|DECIMAL(10,2)|", "k|INT|"}},
                     {"CREATE TABLE default.a5 STORED AS PARQUET AS WITH w AS (SELECT 3 AS k) SELECT k FROM w", "", {}},
                     {"SELECT typeof(k), k FROM a5", "", {"int|3"}},
                     {"CREATE TEMPORARY TABLE a6 AS SELECT 5 AS k", "", {}},
                     {"SELECT typeof(k), k FROM a6", "", {"int|5"}},
                     // A table there already stays as it is, or is refused.
                     {"CREATE TABLE IF NOT EXISTS a1 AS SELECT 'z' AS x", "", {}},
                     {"SELECT x FROM a1", "", {"7"}},
                     {"CREATE TABLE a1 AS SELECT 'z' AS x", "42P07", {}},
                     {"CREATE TABLE IF NOT EXISTS a7 AS SELECT 'z' AS x", "", {}},
                     {"SELECT typeof(x), x FROM a7", "", {"string|z"}},
                 });
    }

    // Spark 4 has ANSI mode on by default, so 1 / 0 is an error, 22012, where Spark 3's default
    // gives NULL. The name a1 is used again after the failure: CREATE TABLE without IF NOT EXISTS
    // could not succeed if the first attempt had left a table. The column is a double because / on
    // two integers divides as double.
    TEST_F(TestServerTableDefinitionTest, Spark4MakesNoTableOfAFailedQuery)
    {
        RunCases(SparkRelease::SPARK_4_3,
                 {
                     {"CREATE TABLE a1 AS SELECT 1 / 0 AS x", "22012", {}},
                     {"SELECT * FROM a1", "42P01", {}},
                     {"CREATE TABLE a1 AS SELECT 1 / 1 AS x", "", {}},
                     {"DESC a1", "", {"x|double|NULL"}},
                 });
    }

    // SHOW COLUMNS, ALTER TABLE ... ADD COLUMNS, DESCRIBE of a column (a view's column with the
    // comment of the table column it reads), CACHE and UNCACHE of a table there is not.
    TEST_F(TestServerTableDefinitionTest, CommandsOnATablesColumnsAnswerAsSparkDoes)
    {
        // ADD COLUMNS leaves existing rows alone: the row (1, 'x') reads NULL in c2 and c3. Names
        // are compared without case, so A clashes with a, and the same name twice in one list is
        // refused too. The later INSERT without a column list gives six values, for a, s, c2, c3,
        // c4, c5 in the order of their addition. DESC u1 A repeats the name as typed. In the
        // views, aa keeps the comment of a, while b, computed as a + 1, has none.
        RunCases(SparkRelease::SPARK_3_5,
                 {
                     {"CREATE TABLE u1 (a INT COMMENT 'the a', s STRING) USING parquet", "", {}},
                     {"INSERT INTO u1 VALUES (1, 'x')", "", {}},
                     {"SHOW COLUMNS IN u1", "", {"a", "s"}},
                     {"SHOW COLUMNS FROM u1 IN default", "", {"a", "s"}},
                     {"SHOW COLUMNS IN default.u1 IN default", "", {"a", "s"}},
                     {"SHOW COLUMNS IN default.u1 IN other", "", {},
                      "SHOW COLUMNS with conflicting databases: 'other' != 'default'."},
                     {"SHOW COLUMNS IN no_such", "42P01", {}},
                     {"ALTER TABLE u1 ADD COLUMNS (c2 INT COMMENT 'cc', c3 STRING)", "", {}},
                     {"DESC u1", "", {"a|int|the a", "s|string|NULL", "c2|int|cc", "c3|string|NULL"}},
                     {"SELECT * FROM u1", "", {"1|x|NULL|NULL"}},
                     {"ALTER TABLE u1 ADD COLUMNS (A INT)", "42711", {},
                      "[COLUMN_ALREADY_EXISTS] The column `a` already exists. Consider to choose another name or rename "
                      "the existing column."},
                     {"ALTER TABLE u1 ADD COLUMNS (g INT, g INT)", "42711", {}},
                     {"ALTER TABLE no_such ADD COLUMNS (x INT)", "42P01", {}},
                     {"ALTER TABLE u1 ADD COLUMN c4 BIGINT", "", {}},
                     {"ALTER TABLE u1 ADD COLUMNS c5 DECIMAL(5,2)", "", {}},
                     {"INSERT INTO u1 VALUES (2, 'y', 3, 'z', 4, 1.5)", "", {}},
                     {"SELECT c2, c4, c5 FROM u1 WHERE a = 2", "", {"3|4|1.50"}},
                     {"COLUMNS u1", "", {"a|INT|the a", "s|STRING|", "c2|INT|cc", "c3|STRING|", "c4|BIGINT|",
                                         "c5|DECIMAL(5,2)|"}},
                     {"DESCRIBE u1 a", "", {"col_name|a", "data_type|int", "comment|the a"}},
                     {"DESC u1 A", "", {"col_name|A", "data_type|int", "comment|the a"}},
                     {"DESCRIBE TABLE default.u1 c2", "", {"col_name|c2", "data_type|int", "comment|cc"}},
                     {"DESCRIBE u1 s", "", {"col_name|s", "data_type|string", "comment|NULL"}},
                     {"DESCRIBE u1 zz", "42703", {},
                      "[COLUMN_NOT_FOUND] The column `zz` cannot be found. Verify the spelling and correctness of the "
                      "column name according to the SQL config \"spark.sql.caseSensitive\"."},
                     {"DESCRIBE no_such a", "42P01", {}},
                     {"CREATE VIEW v1 AS SELECT a, s, a + 1 AS b FROM u1", "", {}},
                     {"DESC v1", "", {"a|int|the a", "s|string|NULL", "b|int|NULL"}},
                     {"CREATE VIEW v2 AS SELECT a AS aa FROM u1", "", {}},
                     {"DESC v2", "", {"aa|int|the a"}},
                     {"CREATE TEMPORARY VIEW tv1 AS SELECT a FROM u1", "", {}},
                     {"DESC tv1", "", {"a|int|the a"}},
                     {"DESCRIBE v1 a", "", {"col_name|a", "data_type|int", "comment|the a"}},
                     {"CACHE TABLE no_such", "42P01", {}},
                     {"CACHE LAZY TABLE no_such", "42P01", {}},
                     {"UNCACHE TABLE no_such", "42P01", {}},
                     {"UNCACHE TABLE IF EXISTS no_such", "", {}},
                     {"CACHE TABLE default.u1", "", {}},
                     {"CACHE TABLE v1", "", {}},
                     {"UNCACHE TABLE v1", "", {}},
                     {"CLEAR CACHE", "", {}},
                     {"CLEAR CACHE x", "42601", {},
                      "[PARSE_SYNTAX_ERROR] Syntax error at or near 'x': extra input 'x'.(line 1, pos 12)"},
                 });
    }

    // The same mistakes as in the 3.5 script, with other words and an SQLSTATE at the end of the
    // text. SHOW COLUMNS with two databases, which has no SQLSTATE in 3.5, is 42K05 here and
    // writes the names in backquotes instead of single quotes.
    TEST_F(TestServerTableDefinitionTest, Spark4RefusesColumnCommandsInItsWords)
    {
        RunCases(SparkRelease::SPARK_4_3,
                 {
                     {"CREATE TABLE u1 (a INT, s STRING)", "", {}},
                     {"SHOW COLUMNS IN default.u1 IN other", "42K05", {},
                      "[SHOW_COLUMNS_WITH_CONFLICT_NAMESPACE] SHOW COLUMNS with conflicting namespaces: `other` != "
                      "`default`. SQLSTATE: 42K05"},
                     {"ALTER TABLE u1 ADD COLUMNS (a INT)", "42711", {},
                      "[COLUMN_ALREADY_EXISTS] The column `a` already exists. Choose another name or rename the existing "
                      "column. SQLSTATE: 42711"},
                     {"DESCRIBE u1 zz", "42703", {},
                      "[COLUMN_NOT_FOUND] The column `zz` cannot be found. Verify the spelling and correctness of the "
                      "column name according to the SQL config \"spark.sql.caseSensitive\". SQLSTATE: 42703"},
                 });
    }

    // Three of these four differ from 3.5 in the SQLSTATE: the repeated clause is 42614, the
    // unknown partition column 42703 and a table of partition columns alone KD005, all of them
    // 42000 there. q12 stays 42711 and changes its words. The context of q3 also has another form:
    // it counts from position 1 and marks the statement from its start, not the place of the first
    // COMMENT.
    TEST_F(TestServerTableDefinitionTest, Spark4RefusesClausesInItsWords)
    {
        RunCases(SparkRelease::SPARK_4_3,
                 {
                     {"CREATE TABLE q3 (i INT) COMMENT 'a' COMMENT 'b'", "42614", {},
                      "[DUPLICATE_CLAUSES] Found duplicate clauses: COMMENT. Please, remove one of them. SQLSTATE: 42614\n"
                      "== SQL (line 1, position 1) ==\nCREATE TABLE q3 (i INT) COMMENT 'a' COMMENT 'b'\n"
                      "^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^\n"},
                     {"CREATE TABLE q11 (i INT, p INT) USING parquet PARTITIONED BY (z)", "42703", {}},
                     {"CREATE TABLE q12 (i INT, p INT) PARTITIONED BY (p INT)", "42711", {},
                      "[COLUMN_ALREADY_EXISTS] The column `p` already exists. Choose another name or rename the existing "
                      "column. SQLSTATE: 42711"},
                     {"CREATE TABLE q13 (i INT, p INT) USING parquet PARTITIONED BY (i, p)", "KD005", {}},
                 });
    }

    // Of the rows (1, 1), (2, 1), (3, 2) in c5, p = '1' removes the first two: the string is
    // matched with the INT column. The refusals that follow leave the partition 2 in place until P
    // = 2, written in capitals, empties it. In c6 a row must match the whole specification, so (q
    // = 'b', p = 1) removes row 2 alone; p = 2 by itself covers all values of q.
    TEST_F(TestServerTableDefinitionTest, TruncateEmptiesATableOrAPartition)
    {
        // A specification can list its columns in any order, and the message repeats them as
        // written, q before p for c6. In the expected texts the blank after \xA6 has to stay right
        // behind the escape, since a hex escape takes in all hex digits that follow and the D of
        // DROP is one.
        RunCases(SparkRelease::SPARK_3_5,
                 {
                     {"CREATE TABLE c5 (i INT, p INT) USING parquet PARTITIONED BY (p)", "", {}},
                     {"INSERT INTO c5 VALUES (1, 1), (2, 1), (3, 2)", "", {}},
                     {"TRUNCATE TABLE c5 PARTITION (p = '1')", "", {}},
                     {"SELECT * FROM c5", "", {"3|2"}},
                     {"TRUNCATE TABLE c5 PARTITION (p = 7)", "428FT", {},
                      "[PARTITIONS_NOT_FOUND] The partition(s) PARTITION (`p` = 7) cannot be found in table "
                      "`default`.`c5`.\nVerify the partition specification and table name.\nTo tolerate the error on "
                      "drop use ALTER TABLE \xE2\x80\xA6 DROP IF EXISTS PARTITION."},
                     {"TRUNCATE TABLE c5 PARTITION (p = NULL)", "428FT", {}},
                     {"TRUNCATE TABLE c5 PARTITION (i = 1)", "42000", {},
                      "i is not a valid partition column in table `spark_catalog`.`default`.`c5`."},
                     {"TRUNCATE TABLE c5 PARTITION (p)", "42000", {}},
                     {"TRUNCATE TABLE c5 PARTITION (P = 2)", "", {}},
                     {"SELECT count(*) FROM c5", "", {"0"}},
                     {"CREATE TABLE c6 (i INT, p INT, q STRING) USING parquet PARTITIONED BY (p, q)", "", {}},
                     {"INSERT INTO c6 VALUES (1, 1, 'a'), (2, 1, 'b'), (3, 2, 'b')", "", {}},
                     {"TRUNCATE TABLE c6 PARTITION (q = 'b', p = 1)", "", {}},
                     {"SELECT i FROM c6 ORDER BY i", "", {"1", "3"}},
                     {"TRUNCATE TABLE c6 PARTITION (q = 'z', p = 1)", "428FT", {},
                      "[PARTITIONS_NOT_FOUND] The partition(s) PARTITION (`q` = z, `p` = 1) cannot be found in table "
                      "`default`.`c6`.\nVerify the partition specification and table name.\nTo tolerate the error on "
                      "drop use ALTER TABLE \xE2\x80\xA6 DROP IF EXISTS PARTITION."},
                     {"TRUNCATE TABLE c6 PARTITION (p = 2)", "", {}},
                     {"SELECT i FROM c6", "", {"1"}},
                     {"TRUNCATE TABLE default.c6", "", {}},
                     {"SELECT count(*) FROM c6", "", {"0"}},
                     {"CREATE TABLE t (i INT) USING parquet", "", {}},
                     {"INSERT INTO t VALUES (1)", "", {}},
                     {"TRUNCATE TABLE t", "", {}},
                     {"SELECT count(*) FROM t", "", {"0"}},
                     {"TRUNCATE TABLE t PARTITION (i = 1)", "42000", {},
                      "Operation not allowed: TRUNCATE TABLE ... PARTITION is not supported for tables that are not "
                      "partitioned: `spark_catalog`.`default`.`t`."},
                     {"TRUNCATE t", "42601", {},
                      "[PARSE_SYNTAX_ERROR] Syntax error at or near 't': missing 'TABLE'.(line 1, pos 9)\n\n== SQL ==\n"
                      "TRUNCATE t\n---------^^^\n"},
                     {"TRUNCATE TABLE", "42601", {}},
                     {"TRUNCATE TABLE t extra", "42601", {},
                      "[PARSE_SYNTAX_ERROR] Syntax error at or near 'extra': extra input 'extra'.(line 1, pos 17)\n\n"
                      "== SQL ==\nTRUNCATE TABLE t extra\n-----------------^^^\n"},
                     {"TRUNCATE TABLE default.t, c6", "42601", {}},
                     {"TRUNCATE TABLE no_such_t", "42P01", {}},
                     {"TRUNCATE TABLE global_temp.nothing", "42P01", {}},
                     {"CREATE TEMPORARY VIEW tr_v AS SELECT 1 AS a", "", {}},
                     {"TRUNCATE TABLE tr_v", "42000", {},
                      "tr_v is a temp view. 'TRUNCATE TABLE' expects a table..; line 1 pos 15"},
                     {"CREATE VIEW tr_pv AS SELECT 1 AS a", "", {}},
                     {"TRUNCATE TABLE tr_pv", "42000", {},
                      "spark_catalog.default.tr_pv is a view. 'TRUNCATE TABLE' expects a table..; line 1 pos 15"},
                 });
    }

    // c5 stays empty here, as the refusals concern names and syntax and need no rows. A
    // specification on i, which is no partition column, is 428FT and not the 42000 of 3.5.
    TEST_F(TestServerTableDefinitionTest, Spark4RefusesTruncateInItsWords)
    {
        // The texts use two ways to give a place. PARTITION (p) is at position 19, counted from 1,
        // after the 18 characters of "TRUNCATE TABLE c5 ", and 13 carets mark the clause; the
        // syntax error counts from 0, so c5 is at pos 9. A temporary view is named bare, a
        // permanent one with catalog and schema. The two blanks before SQLSTATE in the view
        // messages are part of the compared text.
        RunCases(SparkRelease::SPARK_4_3,
                 {
                     {"CREATE TABLE c5 (i INT, p INT) USING parquet PARTITIONED BY (p)", "", {}},
                     {"TRUNCATE TABLE c5 PARTITION (i = 1)", "428FT", {},
                      "[PARTITIONS_NOT_FOUND] The partition(s) `i` cannot be found in table `spark_catalog`.`default`.`c5`."
                      "\nVerify the partition specification and table name.\nTo tolerate the error on drop use ALTER "
                      "TABLE \xE2\x80\xA6 DROP IF EXISTS PARTITION. SQLSTATE: 428FT"},
                     {"TRUNCATE TABLE c5 PARTITION (p)", "42000", {},
                      "[INVALID_SQL_SYNTAX.EMPTY_PARTITION_VALUE] Invalid SQL syntax: Partition key `p` must set value. "
                      "SQLSTATE: 42000\n== SQL (line 1, position 19) ==\nTRUNCATE TABLE c5 PARTITION (p)\n"
                      "                  ^^^^^^^^^^^^^\n"},
                     {"TRUNCATE c5", "42601", {},
                      "[PARSE_SYNTAX_ERROR] Syntax error at or near 'c5': missing 'TABLE'. SQLSTATE: 42601 (line 1, pos 9)"
                      "\n\n== SQL ==\nTRUNCATE c5\n---------^^^\n"},
                     {"CREATE TEMPORARY VIEW tr_v AS SELECT 1 AS a", "", {}},
                     {"TRUNCATE TABLE tr_v", "42809", {},
                      "[EXPECT_TABLE_NOT_VIEW.NO_ALTERNATIVE] 'TRUNCATE TABLE' expects a table but `tr_v` is a view.  "
                      "SQLSTATE: 42809; line 1 pos 15"},
                     {"CREATE VIEW tr_pv AS SELECT 1 AS a", "", {}},
                     {"TRUNCATE TABLE tr_pv", "42809", {},
                      "[EXPECT_TABLE_NOT_VIEW.NO_ALTERNATIVE] 'TRUNCATE TABLE' expects a table but "
                      "`spark_catalog`.`default`.`tr_pv` is a view.  SQLSTATE: 42809; line 1 pos 15"},
                 });
    }
}
