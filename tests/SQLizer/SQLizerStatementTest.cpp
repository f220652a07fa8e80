// Statements other than queries: CREATE TABLE AS, searched DELETE and UPDATE with their SET
// clauses, and the statement kinds the generic generator refuses.

#include "FenroSQLizerTestSupport.h"
#include "SQLizerTestSupport.h"

#include "SQLEngine/AETree/Boolean/AEComparison.h"
#include "SQLEngine/AETree/Relational/AETable.h"
#include "SQLEngine/AETree/Value/AEColumn.h"
#include "SQLEngine/AETree/Value/AELiteral.h"
#include "SQLEngine/AETree/Value/AEValueList.h"
#include "SQLEngine/DSIExt/DSIExtResultSet.h"
#include "SQLizer/SQLizerAETreeVisitor.h"
#include "SQLizer/SQLizerStateManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace SQLizerTest;
using namespace Talvo::SQLizer;

namespace SQLizerStatementTestScope
{
namespace
{
    /// Writes the nodes around the statements plainly, so that a statement's text shows what its
    /// own handlers write: a table as [name], a column as its name and the state it is written
    /// in, a comparison as (left = right), a literal as its text, a query as <query>, a name
    /// quoted in back quotes.
    class StatementSQLizer : public FrameSQLizer
    {
    public:
        using FrameSQLizer::FrameSQLizer;

        void HandleTable(AETable* in_node, std::string& out_text) override
        {
            Talvo::Support::talvo_wstring name;
            in_node->GetTable()->GetTableName(name);
            out_text += "[" + SQLizerText(name) + "]";
        }

        void HandleColumn(AEColumn* in_node, std::string& out_text) override
        {
            Talvo::Support::talvo_wstring name;
            in_node->GetName(name);
            out_text += SQLizerText(name) + "@" + std::to_string(GetStateManager()->GetCurrentState());
        }

        void HandleComparison(AEComparison* in_node, std::string& out_text) override
        {
            out_text += "(" + VisitNode(in_node->GetLeftOperand()->GetChild(0)) + " = ";
            out_text += VisitNode(in_node->GetRightOperand()->GetChild(0)) + ")";
        }

        void HandleLiteral(AELiteral* in_node, std::string& out_text) override
        {
            out_text += SQLizerText(in_node->GetLiteralValue());
        }

        void HandleDefault(Talvo::SQLEngine::AEDefault*, std::string& out_text) override { out_text += "DEFAULT"; }

        void HandleProject(Talvo::SQLEngine::AEProject*, std::string& out_text) override { out_text += "<query>"; }

        void QuoteIdentifier(std::string& io_name) override { io_name = "`" + io_name + "`"; }
    };

    class SQLizerStatementTest : public ::testing::Test
    {
    protected:
        SQLizerStatementTest()
        {
            m_world.Set("DSI_CONN_CREATE_TABLE", "7");
            m_world.Set("DSI_CONN_DROP_TABLE", "7");
            m_world.Set("DSI_CONN_DDL_INDEX", "3");
        }

        /// The text of in_sql's statement as StatementSQLizer writes it.
        std::string Written(const std::string& in_sql)
        {
            const std::string refusal = m_world.Prepare(in_sql);
            if (!refusal.empty())
            {
                return "build " + refusal;
            }
            StatementSQLizer sqlizer(&m_world.m_engine, m_world.m_built.Get(),
                                     Talvo::Support::AutoPtr<SQLizerAETreeAnalyzer>(new SQLizerAETreeAnalyzer()),
                                     m_world.m_settings, m_world.m_currentCatalog, true);
            std::string text;
            sqlizer.Generate(text);
            return text;
        }

        SQLizerWorld m_world;
    };

    TEST_F(SQLizerStatementTest, DeleteUpdateAndCreateTableAsWriteTheirClauses)
    {
        // States: 9 for the conditions of DELETE and UPDATE (bare columns), 10 for SET clauses.
        struct Case
        {
            const char* sql;
            const char* text;
        };
        const Case cases[] = {
            // Without a condition nothing follows the table.
            {"DELETE FROM t", "DELETE FROM [t]"},
            {"DELETE FROM t WHERE a = 1", "DELETE FROM [t] WHERE (a@9 = 1)"},
            // Two blanks before SET; each later clause after ", ".
            {"UPDATE t SET a = 1", "UPDATE [t]  SET a@10 = 1"},
            {"UPDATE t SET a = 1, b = 2 WHERE c = 'x'", "UPDATE [t]  SET a@10 = 1, b@10 = 2 WHERE (c@9 = x)"},
            {"UPDATE t SET b = a WHERE a = 3", "UPDATE [t]  SET b@10 = a@10 WHERE (a@9 = 3)"},
            {"UPDATE t SET a = DEFAULT", "UPDATE [t]  SET a@10 = DEFAULT"},
            // The schema qualifies the new table's name; the catalog is not written.
            {"CREATE TABLE n AS SELECT a FROM t", "CREATE TABLE `n` AS <query>"},
            {"CREATE TABLE s.n AS SELECT a FROM t", "CREATE TABLE `s`.`n` AS <query>"},
            {"CREATE TABLE main.s.n AS SELECT a FROM t", "CREATE TABLE `s`.`n` AS <query>"},
            {"CREATE TABLE \"x y\" AS SELECT a FROM t", "CREATE TABLE `x y` AS <query>"},
        };
        for (const Case& c : cases)
        {
            EXPECT_EQ(c.text, Written(c.sql)) << c.sql;
        }
    }

    TEST_F(SQLizerStatementTest, TheGenericHandlersWriteTheClausesBareOfQualifiers)
    {
        // The base quotes names in double quotes; the target table is written by HandleTable
        // without a correlation name, and the columns of its conditions and SET clauses bare.
        struct Case
        {
            const char* sql;
            const char* text;
        };
        const Case cases[] = {
            {"DELETE FROM t", "DELETE FROM \"s\".\"t\""},
            {"DELETE FROM t WHERE a > 1", "DELETE FROM \"s\".\"t\" WHERE (\"a\" > 1)"},
            {"DELETE FROM t WHERE a IN (1, 2)", "DELETE FROM \"s\".\"t\" WHERE \"a\" IN (1, 2)"},
            {"UPDATE t SET a = 1", "UPDATE \"s\".\"t\"  SET \"a\" = 1"},
            {"UPDATE t SET a = 1, c = 'x' WHERE b = 2",
             "UPDATE \"s\".\"t\"  SET \"a\" = 1, \"c\" = 'x' WHERE (\"b\" = 2)"},
            {"UPDATE t SET b = b + 1 WHERE a = 3 AND c IS NULL",
             "UPDATE \"s\".\"t\"  SET \"b\" = (\"b\" + 1) WHERE ((\"a\" = 3) AND (\"c\" IS NULL ))"},
            {"UPDATE t SET a = ? WHERE b = ?", "UPDATE \"s\".\"t\"  SET \"a\" = ? WHERE (\"b\" = ?)"},
            // The generic generator writes no DEFAULT.
            {"UPDATE t SET a = DEFAULT", "error InvalidOperation SQLizerBase::DefaultHandle"},
        };
        for (const Case& c : cases)
        {
            const std::string text = m_world.Sqlize(c.sql);
            EXPECT_EQ(c.text, text) << c.sql;
            // The handlers leave every state they enter: the statement opens no scope, so only
            // the query-scope state that generation starts with is left (a refusal leaves more).
            if (0 != text.find("error "))
            {
                EXPECT_EQ(1u, m_world.m_sqlizer->GetStateManager()->GetDepth()) << c.sql;
            }
        }

        // Inside a subquery the target's columns keep their table: bare, they would name the
        // subquery's column of that name (u has an a too) and the statement would touch other rows.
        for (const char* sql : {"DELETE FROM t WHERE EXISTS (SELECT x FROM u WHERE u.a = t.a)",
                                "UPDATE t SET b = (SELECT MAX(x) FROM u WHERE u.a = t.a) WHERE a > 0"})
        {
            const std::string text = m_world.Sqlize(sql);
            EXPECT_NE(std::string::npos, text.find(" = \"t\".\"a\")")) << sql << ": " << text;
            EXPECT_EQ(std::string::npos, text.find(" = \"a\")")) << sql << ": " << text;
        }

        // CREATE TABLE AS: the new table's name, schema-qualified without its catalog, then the
        // query, which has a scope of its own as a query does: its tables and derived tables get
        // correlation names. Its select list names the new table's columns, so a name is the
        // application's, quoted as names are, where a generated one would stand, and a table's
        // column written under its own name gets none.
        const Case tables[] = {
            {"CREATE TABLE n AS SELECT a, c FROM t WHERE b = 1",
             "CREATE TABLE \"n\" AS SELECT C_735f74.\"a\", C_735f74.\"c\"  FROM \"s\".\"t\"  C_735f74 WHERE "
             "(C_735f74.\"b\" = 1)  "},
            {"CREATE TABLE main.s.n AS SELECT a, COUNT(*) AS k FROM t GROUP BY a",
             "CREATE TABLE \"s\".\"n\" AS SELECT C_735f74.\"a\", COUNT(*) AS \"k\"  FROM \"s\".\"t\"  C_735f74 GROUP BY "
             "C_735f74.\"a\"  "},
            // A self-join: each side by its own correlation name, not both by the table's.
            {"CREATE TABLE n AS SELECT x.a, y.b FROM t AS x JOIN t AS y ON x.a = y.b",
             "CREATE TABLE \"n\" AS SELECT C_78.\"a\", C_79.\"b\"  FROM \"s\".\"t\"  C_78 INNER JOIN \"s\".\"t\"  C_79 ON "
             "(C_78.\"a\" = C_79.\"b\")  "},
            {"CREATE TABLE n AS SELECT x.a FROM t AS x, t AS y WHERE x.a = y.b",
             "CREATE TABLE \"n\" AS SELECT C_78.\"a\"  FROM \"s\".\"t\"  C_78 CROSS JOIN \"s\".\"t\"  C_79  WHERE "
             "(C_78.\"a\" = C_79.\"b\")  "},
            // A derived table is named; its column, seen by the alias inside, is named for the
            // new table by the application's name.
            {"CREATE TABLE n AS SELECT q.a FROM (SELECT a FROM t) AS q",
             "CREATE TABLE \"n\" AS SELECT C_43 AS \"a\"  FROM (SELECT C_735f74.\"a\" AS C_43  FROM \"s\".\"t\"  "
             "C_735f74 )  C_71 "},
            {"CREATE TABLE n AS SELECT q.m FROM (SELECT a AS m FROM t) AS q",
             "CREATE TABLE \"n\" AS SELECT C_6d AS \"m\"  FROM (SELECT C_735f74.\"a\" AS C_6d  FROM \"s\".\"t\"  "
             "C_735f74 )  C_71 "},
            // The application's aliases, quoted also where they are plain words (a keyword too).
            {"CREATE TABLE n AS SELECT a AS x, b, c AS \"order\" FROM t",
             "CREATE TABLE \"n\" AS SELECT C_735f74.\"a\" AS \"x\", C_735f74.\"b\", C_735f74.\"c\" AS \"order\"  FROM "
             "\"s\".\"t\"  C_735f74 "},
            // Expressions, which the builder refuses without a name, are named by theirs.
            {"CREATE TABLE n AS SELECT a + b AS s, 1 AS one FROM t",
             "CREATE TABLE \"n\" AS SELECT (C_735f74.\"a\" + C_735f74.\"b\") AS \"s\", 1 AS \"one\"  FROM "
             "\"s\".\"t\"  C_735f74 "},
            {"CREATE TABLE n AS SELECT a, MAX(b) AS mx FROM t GROUP BY a",
             "CREATE TABLE \"n\" AS SELECT C_735f74.\"a\", MAX(ALL C_735f74.\"b\") AS \"mx\"  FROM \"s\".\"t\"  "
             "C_735f74 GROUP BY C_735f74.\"a\"  "},
            // A scalar subquery keeps generated names inside; it sees the outer table by its name.
            {"CREATE TABLE n AS SELECT a, (SELECT MAX(x) AS mx FROM u WHERE u.a = t.a) AS m FROM t",
             "CREATE TABLE \"n\" AS SELECT C_735f74.\"a\", (SELECT MAX(ALL C_735f75.\"x\") AS C_6d78  FROM "
             "\"s\".\"u\"  C_735f75 WHERE (C_735f75.\"a\" = C_735f74.\"a\")   )  AS \"m\"  FROM \"s\".\"t\"  "
             "C_735f74 "},
            // ORDER BY names a select-list column as the select list does.
            {"CREATE TABLE n AS SELECT a AS m FROM t ORDER BY m",
             "CREATE TABLE \"n\" AS SELECT C_735f74.\"a\" AS \"m\"  FROM \"s\".\"t\"  C_735f74  ORDER BY \"m\" ASC "},
            {"CREATE TABLE n AS SELECT a FROM t ORDER BY a",
             "CREATE TABLE \"n\" AS SELECT C_735f74.\"a\"  FROM \"s\".\"t\"  C_735f74  ORDER BY C_735f74.\"a\" ASC "},
            // The first branch of a set operation names the columns.
            {"CREATE TABLE n AS SELECT a AS m FROM t UNION SELECT x FROM u",
             "CREATE TABLE \"n\" AS SELECT C_735f74.\"a\" AS \"m\"  FROM \"s\".\"t\"  C_735f74  UNION SELECT "
             "C_735f75.\"x\"  FROM \"s\".\"u\"  C_735f75  "},
            // The server takes no column list: written without it the table's columns would take
            // the query's names instead.
            {"CREATE TABLE n (x, y) AS SELECT a + b, c FROM t",
             "error InvalidOperation SQLizerBase::HandleCreateTableAs"},
        };
        for (const Case& c : tables)
        {
            EXPECT_EQ(c.text, m_world.Sqlize(c.sql)) << c.sql;
        }
    }

    // The driver back-quotes a new table's column names, doubling a back quote inside, also
    // where they are plain words: an alias may be a keyword.
    TEST(SQLizerStatementDriverTest, ANewTablesColumnNamesAreBackQuoted)
    {
        struct Case
        {
            const char* sql;
            const char* text;
        };
        const Case cases[] = {
            {"CREATE TABLE n AS SELECT a, b AS \"order\", c AS \"x`y\" FROM t",
             "CREATE TABLE `n` AS SELECT C_735f74.`a`, C_735f74.`b` AS `order`, C_735f74.`c` AS `x``y`  FROM `s`.`t`  "
             "C_735f74 "},
            {"CREATE TABLE s.n AS SELECT x.a, y.b FROM t AS x JOIN t AS y ON x.a = y.b",
             "CREATE TABLE `s`.`n` AS SELECT C_78.`a`, C_79.`b`  FROM `s`.`t`  C_78 JOIN `s`.`t`  C_79 ON (C_78.`a` = "
             "C_79.`b`)  "},
            {"CREATE TABLE n AS SELECT q.a FROM (SELECT a FROM t) AS q",
             "CREATE TABLE `n` AS SELECT C_43 AS `a`  FROM (SELECT C_735f74.`a` AS C_43  FROM `s`.`t`  C_735f74 )  C_71 "},
        };
        for (const Case& c : cases)
        {
            FenroWorld world;
            EXPECT_EQ(c.text, world.Translate(c.sql)) << c.sql;
        }
        // Below Hive 1.2 a UNION becomes DISTINCT over a derived table of UNION ALL: the derived
        // table's select list names the new table's columns.
        FenroWorld world;
        world.m_settings.m_hiveMajorVersion = 1;
        world.m_settings.m_hiveMinorVersion = 1;
        EXPECT_EQ("CREATE TABLE `n` AS  SELECT DISTINCT  C_53.C_0 `a`  FROM  (SELECT C_735f74.`a` AS C_0  FROM `s`.`t`  "
                  "C_735f74  UNION ALL SELECT C_735f75.`x` AS C_0  FROM `s`.`u`  C_735f75    )C_53",
                  world.Translate("CREATE TABLE n AS SELECT a FROM t UNION SELECT x FROM u"));
    }

    TEST_F(SQLizerStatementTest, StatementsTheGeneratorDoesNotWriteAreRefused)
    {
        struct Case
        {
            const char* sql;
            const char* error;
        };
        const Case cases[] = {
            {"CREATE TABLE n (a INTEGER)", "error InvalidOperation SQLizerBase::DefaultHandle"},
            {"DROP TABLE t", "error InvalidOperation SQLizerBase::DefaultHandle"},
            {"CREATE INDEX i ON t (a)", "error InvalidOperation SQLizerBase::DefaultHandle"},
            {"DROP INDEX i ON t", "error InvalidOperation SQLizerBase::DefaultHandle"},
            // The generic generator writes no INSERT of either form; the driver's does.
            {"INSERT INTO t (a, b) VALUES (1, 2)", "error InvalidOperation SQLizerBase::DefaultHandle"},
            {"INSERT INTO u SELECT a, b, a, b FROM t", "error InvalidOperation SQLizerBase::DefaultHandle"},
            {"INSERT INTO t DEFAULT VALUES", "error InvalidOperation SQLizerBase::DefaultHandle"},
            // Kinds without a handler at all.
            {"MERGE INTO t USING u ON t.a = u.a WHEN MATCHED THEN UPDATE SET b = u.x",
             "error InvalidOperation DefaultVisit"},
            {"UPSERT t SET a = 1 WHERE a IS NULL", "error InvalidOperation DefaultVisit"},
        };
        for (const Case& c : cases)
        {
            EXPECT_EQ(c.error, m_world.Sqlize(c.sql)) << c.sql;
        }

        // The procedure under a call is refused by its own handler too.
        ASSERT_EQ("", m_world.Prepare("{call p(1, 2)}"));
        FrameSQLizer& sqlizer = *m_world.m_sqlizer;
        InitializeManagers(sqlizer);
        AENode* procedure = m_world.m_built->GetChild(0);
        ASSERT_EQ(AE_NT_RX_PROCEDURE, procedure->GetNodeType());
        EXPECT_EQ("InvalidOperation SQLizerBase::DefaultHandle",
                  BuilderRefusal([&] { procedure->AcceptVisitor(*sqlizer.GetVisitor()); }));
    }
}
}
