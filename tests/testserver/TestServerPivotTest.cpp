// PIVOT and UNPIVOT answer with Spark's rows, column names and types, and are refused where
// Spark refuses them, as Spark 3.5.10 and 4.3.0 answer the same statements.

#include "testserver/TestServerClient.h"
#include "testserver/protocol/TypeMapping.h"

using namespace TalvoTest;

namespace TestServerPivotTestScope
{
    using Talvo::TestServer::SparkRelease;
    using TestServerPivotTest = TestServerReleaseFixture;

    // The expected answers of all three tests are worked out from these rows, so a changed row
    // changes answers in more than one test. The NULLs matter: COUNT(a) skips l's row (NULL, 'q'),
    // so q counts 1 although two rows hold it, and u has a row with one NULL value and a row with
    // two, which tell EXCLUDE NULLS and INCLUDE NULLS apart. No IN list names m's value 'r', so
    // pivoting on b drops that row's v from the sums.
    const std::initializer_list<const char*> SETUP = {
        "CREATE TABLE l (a INTEGER, b VARCHAR(4))",
        "INSERT INTO l VALUES (1, 'p'), (2, 'q'), (2, 'p'), (NULL, 'q')",
        "CREATE TABLE m (g INTEGER, b VARCHAR(4), v INTEGER)",
        "INSERT INTO m VALUES (1, 'p', 10), (1, 'q', 20), (1, 'p', 5), (2, 'q', 7), (2, 'r', 1)",
        "CREATE TABLE u (id INTEGER, x INTEGER, y INTEGER)",
        "INSERT INTO u VALUES (1, 10, 20), (2, NULL, 30), (3, NULL, NULL)",
        "CREATE TABLE dd (d DATE, ts TIMESTAMP, f DOUBLE, c DECIMAL(5,2), k BOOLEAN, v INT)",
        "INSERT INTO dd VALUES (DATE '2020-01-01', TIMESTAMP '2020-01-01 10:00:00', 1.5, 1.50, true, 1)"};

    // PIVOT groups by the source's columns that it neither aggregates nor pivots on; a group
    // without rows of a value has NULL there (COUNT too) where the aggregates are of numbers, and
    // COUNT's 0 where one is of another type.
    TEST_F(TestServerPivotTest, PivotGroupsByTheOtherColumns)
    {
        // A case holds a statement, 3.5's answer and 4.3's, with | between columns, ; between
        // rows, and a refusal given by its SQLSTATE. For SUM(v) FOR b IN ('p', 'q') the column
        // left over is g: group 1 has 10 + 5 = 15 for p and 20 for q, group 2 has no p and 7 for
        // q, which gives 1|15|20;2|NULL|7. Pivoting l uses up both of its columns, so its answer
        // is a single row.
        const ReleaseCase cases[] = {
            {"SELECT * FROM l PIVOT (COUNT(a) FOR b IN ('p', 'q'))", "2|1", "2|1"},
            // 3.5's grammar has no alias after the clause.
            {"SELECT * FROM l PIVOT (COUNT(a) FOR b IN ('p', 'q')) pv", "error 42601", "2|1"},
            {"SELECT pv.g, pv.p FROM m PIVOT (SUM(v) FOR b IN ('p', 'q')) AS pv ORDER BY g", "error 42601",
             "1|15;2|NULL"},
            {"SELECT * FROM m PIVOT (SUM(v) FOR b IN ('p', 'q')) ORDER BY g", "1|15|20;2|NULL|7", "1|15|20;2|NULL|7"},
            {"SELECT * FROM l PIVOT (COUNT(a) FOR b IN ('p', 'q', 'z'))", "2|1|NULL", "2|1|NULL"},
            {"SELECT * FROM m PIVOT (SUM(v) AS s, COUNT(*) FOR b IN ('p' AS pp, 'q')) ORDER BY g",
             "1|15|2|20|1;2|NULL|NULL|7|1", "1|15|2|20|1;2|NULL|NULL|7|1"},
            {"SELECT * FROM m PIVOT (COUNT(v) AS c, MAX(b) AS mb FOR g IN (1, 3))", "3|q|0|NULL", "3|q|0|NULL"},
            {"SELECT * FROM m PIVOT (SUM(v) + 1 FOR b IN ('p', 'q')) ORDER BY g", "1|16|21;2|NULL|8", "1|16|21;2|NULL|8"},
            {"SELECT * FROM m PIVOT (COUNT(DISTINCT v) FOR b IN ('p', 'q')) ORDER BY g", "1|2|1;2|NULL|1", "1|2|1;2|NULL|1"},
            // A value is cast to the FOR column's type: 1.5 finds g = 1.
            {"SELECT * FROM m PIVOT (SUM(v) FOR g IN (1.5, 2)) ORDER BY b", "p|15|NULL;q|20|7;r|NULL|1",
             "p|15|NULL;q|20|7;r|NULL|1"},
            {"SELECT * FROM m PIVOT (SUM(v) FOR (g, b) IN ((1, 'p') AS one_p, (2, 'q')))", "15|7", "15|7"},
            {"SELECT g, q FROM m PIVOT (SUM(v) FOR b IN ('p', 'q')) WHERE p IS NULL", "2|7", "2|7"},
            {"SELECT * FROM (SELECT g, b, v FROM m WHERE v > 5) PIVOT (SUM(v) FOR b IN ('p', 'q')) ORDER BY g",
             "1|10|20;2|NULL|7", "1|10|20;2|NULL|7"},
            {"SELECT * FROM m PIVOT (v FOR b IN ('p', 'q'))", "error 42000", "error 42000"},
            {"SELECT * FROM m PIVOT (SUM(v) + v FOR b IN ('p', 'q'))", "error 42000", "error 42000"},
            {"SELECT * FROM m PIVOT (SUM(v) FOR zz IN ('p', 'q'))", "error 42703", "error 42703"},
        };
        // This has to come before the call of Answer below: the test itself creates no tables, so
        // the table m that Answer queries exists only because SETUP was handed over here.
        ExpectEachRelease(cases, SETUP);
        std::string text;
        Answer("SELECT * FROM m PIVOT (v FOR b IN ('p', 'q'))", &text);
        // The case table holds just the SQLSTATE 42000 for this statement, so the message is
        // checked separately. It must name the column in full, with catalog and schema, although
        // the statement writes a bare v. The text is searched for, not compared whole, so other
        // words may stand around it.
        EXPECT_NE(std::string::npos, text.find("[_LEGACY_ERROR_TEMP_1006] org.apache.spark.sql.AnalysisException: Aggregate "
                                               "expression required for pivot, but 'spark_catalog.default.m.v' did not "
                                               "appear in any aggregate function."))
            << text;
    }

    // Each row of the source gives a row per listed column, in the list's order, without those
    // whose values are all NULL unless INCLUDE NULLS.
    TEST_F(TestServerPivotTest, UnpivotGivesARowPerListedColumn)
    {
        // The kept columns come first, then the name column, then the value columns: listing x
        // alone gives 1|20|x|10, which is id, y, n, val. Row 2 of u, with x NULL and y 30, gives a
        // row for y alone, and row 3 gives none. With two value columns one value that is not NULL
        // is enough, so row 2 gives both x_y|NULL|30 and y_x|30|NULL; a bracket without an alias
        // is named by joining its columns with an underscore.
        const ReleaseCase cases[] = {
            {"SELECT id, n, val FROM u UNPIVOT (val FOR n IN (x, y)) up ORDER BY id, n", "1|x|10;1|y|20;2|y|30",
             "1|x|10;1|y|20;2|y|30"},
            {"SELECT * FROM u UNPIVOT (val FOR n IN (y, x)) WHERE id = 1", "1|y|20;1|x|10", "1|y|20;1|x|10"},
            {"SELECT * FROM u UNPIVOT EXCLUDE NULLS (val FOR n IN (x, y)) AS up ORDER BY id, n", "1|x|10;1|y|20;2|y|30",
             "1|x|10;1|y|20;2|y|30"},
            {"SELECT * FROM u UNPIVOT INCLUDE NULLS (val FOR n IN (x, y)) up ORDER BY id, n",
             "1|x|10;1|y|20;2|x|NULL;2|y|30;3|x|NULL;3|y|NULL", "1|x|10;1|y|20;2|x|NULL;2|y|30;3|x|NULL;3|y|NULL"},
            {"SELECT * FROM u UNPIVOT (val FOR n IN (x AS first, y AS `se cond`)) up ORDER BY id, n",
             "1|first|10;1|se cond|20;2|se cond|30", "1|first|10;1|se cond|20;2|se cond|30"},
            {"SELECT * FROM u UNPIVOT (val FOR n IN (x)) up", "1|20|x|10", "1|20|x|10"},
            {"SELECT * FROM u UNPIVOT ((a, b) FOR n IN ((x, y), (y, x))) up ORDER BY id, n",
             "1|x_y|10|20;1|y_x|20|10;2|x_y|NULL|30;2|y_x|30|NULL", "1|x_y|10|20;1|y_x|20|10;2|x_y|NULL|30;2|y_x|30|NULL"},
            {"SELECT n, SUM(val), COUNT(*) FROM u UNPIVOT (val FOR n IN (x, y)) up GROUP BY n ORDER BY n", "x|10|1;y|50|2",
             "x|10|1;y|50|2"},
            {"SELECT id, n, val FROM u UNPIVOT (val FOR n IN (x, y)) up WHERE id > 5", "", ""},
            {"SELECT up.id, up.val FROM u AS t UNPIVOT (val FOR n IN (t.x, y)) AS up WHERE n = 'x'", "1|10", "1|10"},
            {"SELECT * FROM u AS t UNPIVOT (val FOR n IN (t.x first, y)) WHERE id = 1", "1|first|10;1|y|20",
             "1|first|10;1|y|20"},
            {"SELECT * FROM u JOIN l ON u.id = l.a UNPIVOT (val FOR n IN (x, y)) up ORDER BY id, b, n",
             "1|1|p|x|10;1|1|p|y|20;2|2|p|y|30;2|2|q|y|30", "1|1|p|x|10;1|1|p|y|20;2|2|p|y|30;2|2|q|y|30"},
            {"SELECT * FROM (SELECT id, CAST(x AS DECIMAL(5,1)) AS x, CAST(y AS DECIMAL(4,2)) AS y FROM u) "
             "UNPIVOT (val FOR n IN (x, y)) WHERE id = 1",
             "1|x|10.00;1|y|20.00", "1|x|10.00;1|y|20.00"},
            // A text alias is a syntax error, and so is an expression or a bracket where the
            // form has none; the columns must share a type and a size.
            {"SELECT * FROM u UNPIVOT (val FOR n IN (x AS 'first', y AS 'second')) up", "error 42601", "error 42601"},
            {"SELECT * FROM u UNPIVOT (val FOR n IN (x + 1, y)) up", "error 42601", "error 42601"},
            {"SELECT * FROM u UNPIVOT (val FOR n IN ((x, y))) up", "error 42601", "error 42601"},
            {"SELECT * FROM u UNPIVOT ((a, b) FOR n IN ((x, y), y)) up", "error 42601", "error 42601"},
            {"SELECT * FROM u UNPIVOT ((a, b) FOR n IN ((x, y, id))) up", "error 428C4", "error 428C4"},
            {"SELECT * FROM m UNPIVOT (val FOR n IN (g, b)) up", "error 42K09", "error 42K09"},
            {"SELECT * FROM u UNPIVOT (val FOR n IN (x, zz)) up", "error 42703", "error 42703"},
            // A value column named as a column the rows keep.
            {"SELECT * FROM u UNPIVOT (ID FOR n IN (x, y))", "error 42704", "error 42704"},
        };
        // As in the PIVOT test, the statements sent through Answer below need the tables that this
        // call sets up.
        ExpectEachRelease(cases, SETUP);
        std::string text;
        Answer("SELECT * FROM m UNPIVOT (val FOR n IN (g, b)) up", &text);
        // The message lists the clashing columns with their types, and b is reported as STRING
        // although SETUP declares it VARCHAR(4).
        EXPECT_NE(std::string::npos, text.find("[UNPIVOT_VALUE_DATA_TYPE_MISMATCH] Unpivot value columns must share a "
                                               "least common type, some types do not: [\"INT\" (`g`), \"STRING\" "
                                               "(`b`)]. SQLSTATE: 42K09"))
            << text;
        Answer("SELECT * FROM u UNPIVOT (ID FOR n IN (x, y))", &text);
        // The name is quoted as the statement writes it, ID, although the table declares id, so
        // the clash is found without regard to case. The position counts from 0: "SELECT * FROM u
        // " is 16 characters long, which puts UNPIVOT at 16.
        EXPECT_NE(std::string::npos, text.find("[AMBIGUOUS_REFERENCE] Reference `ID` is ambiguous, could be: [`ID`, "
                                               "`spark_catalog`.`default`.`u`.`ID`]. SQLSTATE: 42704; line 1 pos 16"))
            << text;
    }

    // Writes a result's schema as one line that a case can hold, name and type joined by a colon
    // and columns by |, as in g:INT|p:BIGINT. Decimals alone carry their size; the length of a
    // VARCHAR or CHAR would not show. A schema without columns gives an empty string.
    std::string ColumnsOf(const hs2::TTableSchema& in_schema)
    {
        std::string columns;
        for (const hs2::TColumnDesc& column : in_schema.columns)
        {
            // A column whose type has no entry makes at() throw, which fails the test instead of
            // reading past the end.
            const hs2::TPrimitiveTypeEntry& entry = column.typeDesc.types.at(0).primitiveEntry;
            std::string type = Talvo::TestServer::GetTypeName(entry.type);
            if (hs2::TTypeId::DECIMAL_TYPE == entry.type)
            {
                // Precision and scale are looked up with at(), so a decimal sent without either
                // one throws rather than passing as size 0.
                const auto& qualifiers = entry.typeQualifiers.qualifiers;
                type += "(" + std::to_string(qualifiers.at("precision").i32Value) + "," +
                        std::to_string(qualifiers.at("scale").i32Value) + ")";
            }
            // The brackets around the conditional are needed: without them the name and type would
            // belong to its second branch, and since columns starts empty, nothing would ever be
            // appended.
            columns += (columns.empty() ? "" : "|") + column.columnName + ":" + type;
        }
        return columns;
    }

    // The columns are named and typed as Spark names and types them: a value by its text, with
    // the aggregate's alias or name after it when there are several; the types the aggregates'
    // and, for UNPIVOT, the listed columns' common type.
    TEST_F(TestServerPivotTest, ColumnsAreNamedAndTypedAsSparkDoes)
    {
        // The two answers here are schemas in the form ColumnsOf writes, not rows. SUM of an INT
        // is a BIGINT, AVG a DOUBLE, and MAX keeps INT. A value's name comes from its own literal,
        // not from the FOR column's type: over the DOUBLE f, 1e2 is named 100.0 but -2 stays -2.
        // The releases differ in one case, where 'it''s' is named its by 3.5 and it's by 4.3.
        // DECIMAL(5,1) and DECIMAL(4,2) need 4 digits before the point and 2 after it, hence
        // DECIMAL(6,2).
        const ReleaseCase cases[] = {
            {"SELECT * FROM m PIVOT (SUM(v) FOR b IN ('p', 'q'))", "g:INT|p:BIGINT|q:BIGINT", "g:INT|p:BIGINT|q:BIGINT"},
            {"SELECT * FROM m PIVOT (SUM(v), AVG(v) FOR b IN ('p', 'q'))",
             "g:INT|p_sum(v):BIGINT|p_avg(v):DOUBLE|q_sum(v):BIGINT|q_avg(v):DOUBLE",
             "g:INT|p_sum(v):BIGINT|p_avg(v):DOUBLE|q_sum(v):BIGINT|q_avg(v):DOUBLE"},
            {"SELECT * FROM m PIVOT (SUM(v) AS s, MAX(v) AS mx FOR b IN ('p' AS pp, 'q'))",
             "g:INT|pp_s:BIGINT|pp_mx:INT|q_s:BIGINT|q_mx:INT", "g:INT|pp_s:BIGINT|pp_mx:INT|q_s:BIGINT|q_mx:INT"},
            {"SELECT * FROM m PIVOT (SUM(v) AS s, COUNT(*) FOR b IN ('p' AS pp))", "g:INT|pp_s:BIGINT|pp_count(1):BIGINT",
             "g:INT|pp_s:BIGINT|pp_count(1):BIGINT"},
            {"SELECT * FROM m PIVOT (COUNT(v) AS c, MAX(b) AS mb FOR g IN (1))", "1_c:BIGINT|1_mb:STRING",
             "1_c:BIGINT|1_mb:STRING"},
            {"SELECT * FROM m PIVOT (SUM(v) FOR b IN ('it''s', NULL, 'p' AS `the p`))",
             "g:INT|its:BIGINT|null:BIGINT|the p:BIGINT", "g:INT|it's:BIGINT|null:BIGINT|the p:BIGINT"},
            {"SELECT * FROM m PIVOT (SUM(v) FOR (g, b) IN ((1, 'p') AS one_p, (2, 'q')))", "one_p:BIGINT|{2, q}:BIGINT",
             "one_p:BIGINT|{2, q}:BIGINT"},
            // A date or timestamp by its text, a double as Java writes it.
            {"SELECT * FROM dd PIVOT (SUM(v) FOR d IN (DATE '2020-01-01', DATE '2021-01-01'))",
             "ts:TIMESTAMP|f:DOUBLE|c:DECIMAL(5,2)|k:BOOLEAN|2020-01-01:BIGINT|2021-01-01:BIGINT",
             "ts:TIMESTAMP|f:DOUBLE|c:DECIMAL(5,2)|k:BOOLEAN|2020-01-01:BIGINT|2021-01-01:BIGINT"},
            {"SELECT * FROM dd PIVOT (SUM(v) FOR ts IN (TIMESTAMP '2020-01-01 10:00:00'))",
             "d:DATE|f:DOUBLE|c:DECIMAL(5,2)|k:BOOLEAN|2020-01-01 10:00:00:BIGINT",
             "d:DATE|f:DOUBLE|c:DECIMAL(5,2)|k:BOOLEAN|2020-01-01 10:00:00:BIGINT"},
            {"SELECT * FROM dd PIVOT (SUM(v) FOR f IN (1.5, 1e2, -2))",
             "d:DATE|ts:TIMESTAMP|c:DECIMAL(5,2)|k:BOOLEAN|1.5:BIGINT|100.0:BIGINT|-2:BIGINT",
             "d:DATE|ts:TIMESTAMP|c:DECIMAL(5,2)|k:BOOLEAN|1.5:BIGINT|100.0:BIGINT|-2:BIGINT"},
            {"SELECT * FROM u UNPIVOT (val FOR n IN (x, y)) up", "id:INT|n:STRING|val:INT", "id:INT|n:STRING|val:INT"},
            {"SELECT * FROM u UNPIVOT (val FOR n IN (x)) up", "id:INT|y:INT|n:STRING|val:INT",
             "id:INT|y:INT|n:STRING|val:INT"},
            {"SELECT * FROM u UNPIVOT ((a, b) FOR n IN ((x, y), (y, x))) up", "id:INT|n:STRING|a:INT|b:INT",
             "id:INT|n:STRING|a:INT|b:INT"},
            {"SELECT * FROM (SELECT id, CAST(x AS DECIMAL(5,1)) AS x, CAST(y AS DECIMAL(4,2)) AS y FROM u) "
             "UNPIVOT (val FOR n IN (x, y))",
             "id:INT|n:STRING|val:DECIMAL(6,2)", "id:INT|n:STRING|val:DECIMAL(6,2)"},
            {"SELECT * FROM (SELECT id, x, CAST(y AS BIGINT) AS y FROM u) UNPIVOT (val FOR n IN (x, y))",
             "id:INT|n:STRING|val:BIGINT", "id:INT|n:STRING|val:BIGINT"},
        };
        // The other tests leave this loop to ExpectEachRelease, which is given answers made of
        // rows; here the schema is wanted, so the test starts each release and sets up the tables
        // itself.
        for (const SparkRelease release : {SparkRelease::SPARK_3_5, SparkRelease::SPARK_4_3})
        {
            Start(release);
            for (const char* statement : SETUP)
            {
                // The setup runs in m_session, the same session the cases use, and must be
                // complete before the first of them.
                m_connection->Run(m_session, statement);
            }
            for (const ReleaseCase& c : cases)
            {
                SCOPED_TRACE(c.m_sql);
                // The statement is run and its metadata asked for, but its rows are not fetched. A
                // mismatch is recorded and the loop goes on, so one run shows the wrong schemas of
                // both releases.
                EXPECT_EQ((SparkRelease::SPARK_3_5 == release) ? c.m_spark35 : c.m_spark43,
                          ColumnsOf(m_connection->Metadata(m_connection->Run(m_session, c.m_sql))));
            }
        }
    }
}
