// The optimizer keeps a statement's meaning: each query is built over the driver's data engine,
// written by the driver's generator before and after Optimize, both texts run on the test server
// over builder tables holding NULLs, and the rows compared as multisets. The generator does not
// write WITH or PIVOT: a WITH's rows are those of the application's own text, a PIVOT's are
// written here from the SQL rules. One server serves the whole program.

#include "Fenro/DataEngine/FenroDataEngine.h"

#include "DSI/Client/DSIResultSetColumns.h"
#include "DSI/Client/DSIResults.h"
#include "Fenro/Core/FenroCurrentDatabaseManager.h"
#include "Fenro/DataEngine/FenroQueryExecutor.h"
#include "SQLEngine/AEOptimizer/AETalvoOptimizer.h"
#include "SQLEngine/AETree/Statement/AEStatements.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "SQLEngine/DSIExt/DSIExtExecutorContext.h"
#include "SQLEngine/DSIExt/DSIExtPassdownInformation.h"
#include "SQLEngine/Parser/PSParser.h"
#include "SQLEngine/Parser/PSRootParseNode.h"
#include "SQLizer/FenroSQLizer.h"
#include "TestServerConnection.h"
#include "testserver/protocol/TestServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace FenroOptimizerMeaningTestServerTestScope
{
using Talvo::Fenro::FenroConnection;
using Talvo::Fenro::FenroDataEngine;
using Talvo::Fenro::FenroQueryExecutor;
using Talvo::Fenro::FenroSQLizer;
using Talvo::Fenro::FenroStatement;
using Talvo::Support::AutoPtr;
using Talvo::Support::talvo_wstring;
using Rows = std::vector<std::string>;

namespace
{
    /// The program's one server: catalog main, the builder tables in its schema s.
    class MeaningServer : public ::testing::Environment
    {
    public:
        void SetUp() override
        {
            s_server = std::make_unique<Talvo::TestServer::TestServer>(DataEngineTest::BuilderTablesServer());
            // Environments are set up before the first test, so the port is known by the time a
            // fixture connects.
            s_server->Start();
        }

        void TearDown() override
        {
            // Kept for the check of every statement sent against Spark's grammar.
            if (const char* folder = std::getenv("TALVO_STATEMENT_LOG_DIR"))
            {
                std::filesystem::create_directories(folder);
                std::ofstream log(std::filesystem::path(folder) / "optimizer-meaning.log");
                // The records belong to the server, so they are written before it is reset below.
                s_server->GetRequestLog().WriteRecords(log);
            }
            // Stops the server while the program is still running its teardown, rather than
            // leaving it to the destruction of static objects.
            s_server.reset();
        }

        // Static because the fixtures reach the server without holding the environment object,
        // which gtest owns once it is registered.
        static std::unique_ptr<Talvo::TestServer::TestServer> s_server;
    };

    std::unique_ptr<Talvo::TestServer::TestServer> MeaningServer::s_server;

    ::testing::Environment* const g_server = ::testing::AddGlobalTestEnvironment(new MeaningServer());

    talvo_wstring Wide(const std::string& in_text)
    {
        return talvo_wstring(in_text.data(), static_cast<talvo_int32>(in_text.size()), Talvo::Support::ENC_UTF8);
    }

    /// The texts of one statement: the generator's before and after Optimize, or the error that
    /// refused the first.
    struct Texts
    {
        std::string before;
        // Holds "no error" when the first text was written. Outcome reads it to decide whether the
        // chosen kind of reference is allowed for the case.
        std::string beforeError;
        std::string after;
    };

    /// The driver's data engine, whose executor records the generator's texts around Optimize
    /// and runs the optimized one.
    class OptimizingDataEngine : public FenroDataEngine
    {
    public:
        // Keeps references to the statement and the connection, so both must outlive the engine;
        // Outcome declares the statement before the engine for that reason.
        OptimizingDataEngine(FenroStatement& in_statement, FenroConnection& in_connection)
            : FenroDataEngine(in_statement, in_connection.GetSettings(), *in_connection.GetCurrentDatabaseManager()),
              m_statement(in_statement), m_connection(in_connection)
        {
        }

        // Gets the texts as a by-product of Prepare: the engine parses in_sql, builds the tree and
        // hands it to CreateQueryExecutor below, which fills m_texts. An error in parsing, in
        // Optimize or in the second generation leaves through Prepare, so the caller gets no texts
        // at all.
        Texts TextsOf(const std::string& in_sql)
        {
            // Generate parses the application's text again and takes it from here, so it has to be
            // set before Prepare.
            m_sql = in_sql;
            // Clears the texts of an earlier call, so that none of them can be returned for this
            // statement.
            m_texts = Texts();
            Talvo::SQLEngine::DSIExtSqlDataEngine::Prepare(Wide(in_sql), false);
            return m_texts;
        }

        AutoPtr<Talvo::DSI::IQueryExecutor> CreateQueryExecutor(
            AutoPtr<Talvo::SQLEngine::AEStatements> in_statements) override
        {
            // One statement is looked at: each case holds a single query.
            Talvo::SQLEngine::AEStatement* statement = in_statements->GetStatement(0);
            // The first text has to be taken before Optimize, which rewrites this same tree in
            // place. Its error is kept instead of thrown, because for a WITH or a PIVOT the
            // generator refuses the built tree and the optimized one must still be tried.
            m_texts.beforeError = FenroTest::ErrorOf([&] { m_texts.before = Generate(statement); });
            Talvo::SQLEngine::DSIExtPassdownInformation passdown;
            // The executor context keeps the executor's address alone.
            int executorStandIn = 0;
            Talvo::SQLEngine::DSIExtExecutorContext context(
                GetContext(), reinterpret_cast<Talvo::SQLEngine::DSIExtQueryExecutor*>(&executorStandIn));
            // The context is given the address of a local, which therefore has to live until
            // Optimize has returned.
            context.SetPassdownInformation(&passdown);
            Talvo::SQLEngine::AETalvoOptimizer(context, 1).Optimize(statement);
            // Not wrapped like the first: when the optimized tree cannot be written there is
            // nothing to compare, and the error ends Prepare.
            m_texts.after = Generate(statement);
            return AutoPtr<Talvo::DSI::IQueryExecutor>(new FenroQueryExecutor(
                m_texts.after, m_statement, m_connection.GetSettings(), *m_connection.GetCurrentDatabaseManager()));
        }

    private:
        std::string Generate(Talvo::SQLEngine::AEStatement* in_statement)
        {
            // Parsed anew for each call, since the generator takes the parse tree over and a
            // second generation could not use the first one's.
            AutoPtr<Talvo::SQLEngine::PSRootParseNode> parseTree(
                Talvo::SQLEngine::PSParser::Parse(m_statement.GetParentConnection(), Wide(m_sql), false));
            // "main" is the catalog in which the server holds the builder tables.
            FenroSQLizer sqlizer(this, in_statement, std::move(parseTree), m_statement.GetLog(), GetMetadataCache(),
                                 m_connection.GetSettings(), "", "main");
            std::string text;
            sqlizer.Generate(text);
            return text;
        }

        FenroStatement& m_statement;
        FenroConnection& m_connection;
        std::string m_sql;
        Texts m_texts;
    };

    /// The cases that do not pass yet, each with its reason, until they are mended.
    const std::map<std::string, std::string>& Pending()
    {
        // Keyed by the case's title, with the reason as the value. It is empty now, so each case
        // has to pass. An entry turns its case's check round: it then fails as soon as the rows
        // agree.
        static const std::map<std::string, std::string> PENDING = {
        };
        return PENDING;
    }

    /// Whose rows the optimized text's must equal.
    enum class Reference
    {
        GENERATED,   // the generator's text before Optimize
        APPLICATION, // the application's own text, which the generator does not write
        WRITTEN      // rows written here
    };

    // One query and where its expected rows come from. The title is also the key into Pending, so
    // it should be unique across the tests. rows matters for WRITTEN alone and may be given in any
    // order, as Outcome sorts it.
    struct MeaningCase
    {
        const char* title;
        const char* sql;
        Reference reference = Reference::GENERATED;
        Rows rows = {};
    };

    // t (a, b):  (1, 10) (2, NULL) (NULL, 30) (3, 30) (2, 20)
    // u (a, x, y, k):  (1, 100, 1, 1) (2, NULL, 2, NULL) (NULL, 300, NULL, 3) (4, 400, 4, 4)
    //                  (2, 200, NULL, 2)
    const char* const DATA[] = {
        "INSERT INTO s.t (a, b) VALUES (1, 10), (2, NULL), (NULL, 30), (3, 30), (2, 20)",
        "INSERT INTO s.u (a, x, y, k) VALUES (1, 100, 1, 1), (2, NULL, 2, NULL), (NULL, 300, NULL, 3), "
        "(4, 400, 4, 4), (2, 200, NULL, 2)",
    };
}

class FenroOptimizerMeaningTest : public DataEngineTest::TestServerConnectionTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first, since the connection is made with what it prepares.
        DataEngineTest::TestServerConnectionTest::SetUp();
        // A fatal failure inside ConnectTo would by itself only leave ConnectTo; the macro ends
        // SetUp as well, before m_statement is used.
        ASSERT_NO_FATAL_FAILURE(ConnectTo(MeaningServer::s_server->GetPort(), DataEngineTest::BuilderTablesSignIn()));
        // Tables outlive a single test because the server does. Without the flag each test would
        // insert the rows again, and counts such as the 10 expected from SUM(b) for a = 1 would
        // grow.
        static bool s_filled = false;
        if (!s_filled)
        {
            for (const char* insert : DATA)
            {
                ASSERT_EQ("no error", FenroTest::ErrorOf([&] { m_statement->GetClient().Execute(insert); }));
            }
            s_filled = true;
        }
    }

    /// The rows of in_text run as written, each "v1,v2", sorted; or "error: " and the error.
    Rows RowsOf(const std::string& in_text)
    {
        // Each text gets a statement of its own, so results left by one run cannot reach the next.
        AutoPtr<FenroStatement> statement(static_cast<FenroStatement*>(m_connection->CreateStatement()));
        statement->RegisterWarningListener(&m_warnings);
        FenroQueryExecutor executor(in_text, *statement, m_connection->GetSettings(),
                                    *m_connection->GetCurrentDatabaseManager());
        Rows rows;
        // Execution and fetching both run inside ErrorOf, so an error in the middle of the rows is
        // caught as well as one at the start.
        const std::string error = FenroTest::ErrorOf([&] {
            executor.Execute(nullptr, nullptr, nullptr, nullptr);
            auto& results = static_cast<Talvo::DSI::DSIResults&>(*executor.GetResults());
            results.Reset();
            Talvo::DSI::IResult& result = *results.GetCurrentResult();
            Talvo::DSI::IColumns* columns = result.GetSelectColumns();
            Talvo::Support::SqlDataFactory factory;
            std::vector<AutoPtr<Talvo::Support::SqlData>> cells;
            for (talvo_uint16 i = 0; i < columns->GetColumnCount(); ++i)
            {
                // One cell for each column, of the type the result reports, reused for all rows.
                cells.push_back(factory.CreateNewSqlData(*columns->GetColumn(i)->GetMetadata()));
            }
            while (result.Move(Talvo::DSI::DSI_DIR_NEXT, 0))
            {
                std::string row;
                for (talvo_uint16 i = 0; i < cells.size(); ++i)
                {
                    // The cell still carries the state of the row before. A NULL there has to be
                    // cleared, or the value read next could still be taken for NULL.
                    cells[i]->SetNull(false);
                    result.RetrieveData(i, cells[i].Get(), 0, Talvo::DSI::RETRIEVE_ALL_DATA);
                    row += (0 == i) ? "" : ",";
                    row += CellText(*cells[i]);
                }
                rows.push_back(row);
            }
        });
        if ("no error" != error)
        {
            // Rows read before the error are dropped, so a failed run is one single row that
            // starts with "error: ". Outcome relies on that form.
            return {"error: " + error};
        }
        // The queries have no ORDER BY, so the order of arrival means nothing. Sorting keeps
        // duplicates, which makes the comparison one of multisets: a row returned twice instead of
        // once is still a difference.
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    /// An integer cell as its number, NULL as "NULL".
    static std::string CellText(Talvo::Support::SqlData& in_cell)
    {
        if (in_cell.IsNull())
        {
            return "NULL";
        }
        // The buffer is read at the width its SQL type gives it. A type not listed is shown by its
        // number, as no conversion is known for it here.
        switch (in_cell.GetMetadata()->GetSqlType())
        {
            case SQL_TINYINT: return std::to_string(*static_cast<talvo_int8*>(in_cell.GetBuffer()));
            case SQL_SMALLINT: return std::to_string(*static_cast<talvo_int16*>(in_cell.GetBuffer()));
            case SQL_INTEGER: return std::to_string(*static_cast<talvo_int32*>(in_cell.GetBuffer()));
            case SQL_BIGINT: return std::to_string(*static_cast<talvo_int64*>(in_cell.GetBuffer()));
            default: return "type " + std::to_string(in_cell.GetMetadata()->GetSqlType());
        }
    }

    /// Empty when in_case's optimized rows equal its reference rows; else what differs.
    std::string Outcome(const MeaningCase& in_case)
    {
        AutoPtr<FenroStatement> statement(static_cast<FenroStatement*>(m_connection->CreateStatement()));
        statement->RegisterWarningListener(&m_warnings);
        OptimizingDataEngine engine(*statement, *m_connection);
        Texts texts;
        // Covers parsing, building, Optimize and the second generation; a failure of the first
        // generation arrives in texts.beforeError instead.
        const std::string error = FenroTest::ErrorOf([&] { texts = engine.TextsOf(in_case.sql); });
        if ("no error" != error)
        {
            return "the optimized tree is not written: " + error;
        }
        // Sorted as text, just as RowsOf sorts, so that written rows can be compared directly. For
        // the other two kinds of reference the value is replaced below.
        Rows expected = in_case.rows;
        std::sort(expected.begin(), expected.end());
        // GENERATED needs the first text to exist, while APPLICATION and WRITTEN need it to have
        // been refused. Either mismatch is reported as a failure, so a case cannot go on using a
        // weaker reference than the generator could give.
        if (Reference::GENERATED == in_case.reference)
        {
            if ("no error" != texts.beforeError)
            {
                return "the built tree is not written: " + texts.beforeError;
            }
            expected = RowsOf(texts.before);
        }
        else if ("no error" == texts.beforeError)
        {
            // Once the generator writes the form, its own text is the reference.
            return "the built tree is written: " + texts.before;
        }
        else if (Reference::APPLICATION == in_case.reference)
        {
            // The SQL goes to the server as the case has it, past the driver's parser and
            // generator.
            expected = RowsOf(in_case.sql);
        }
        const Rows actual = RowsOf(texts.after);
        // Tested before the comparison: if both texts failed with the same error, their rows would
        // be equal and the case would pass without having compared anything. Looking at the first
        // row is enough, since an error is the only row of its result.
        if (!expected.empty() && (0 == expected[0].rfind("error: ", 0)))
        {
            return "the reference fails: " + expected[0];
        }
        if (expected == actual)
        {
            return "";
        }
        // Lists both sets of rows and both texts, for instance "rows (1,100), expected (1,100)
        // (2,200)", so a failure shows the lost row and the rewriting that lost it.
        std::string outcome = "rows";
        for (const std::string& row : actual)
        {
            outcome += " (" + row + ")";
        }
        outcome += ", expected";
        for (const std::string& row : expected)
        {
            outcome += " (" + row + ")";
        }
        return outcome + "\nbefore: " + texts.before + "\nafter: " + texts.after;
    }

    /// Each case's optimized rows against its reference rows; a pending case must still differ.
    void ExpectSameRows(const std::vector<MeaningCase>& in_cases)
    {
        for (const MeaningCase& c : in_cases)
        {
            const std::string outcome = Outcome(c);
            // Looked up by title, after the case has run: a pending case is executed as well, so
            // that one which has begun to pass is noticed.
            const auto pending = Pending().find(c.title);
            if (Pending().end() == pending)
            {
                EXPECT_EQ("", outcome) << c.title << ": " << c.sql;
            }
            else
            {
                EXPECT_NE("", outcome) << c.title << ": passes now, take it off the pending list";
            }
        }
    }
};

// Moving a condition between WHERE, ON and a table is where an outer join changes its meaning. The
// cases put conditions over the preserved side, the other side, both and neither, for each type of
// join.
TEST_F(FenroOptimizerMeaningTest, JoinsOfEveryTypeWithConditionsOverEitherSide)
{
    // With u.x IS NULL in WHERE the left join gives four rows; applied to u before the join, it
    // would leave a = 1 unmatched and add (1,10,NULL). With t.b = 20 in ON, all five rows of t
    // stay and (2,20) matches twice, six rows; as a filter on t it would leave two.
    ExpectSameRows({
        {"inner, WHERE over one side", "SELECT t.a, u.x FROM t INNER JOIN u ON t.a = u.a WHERE t.b > 10"},
        {"inner, WHERE over both", "SELECT t.a, u.x FROM t JOIN u ON t.a = u.a WHERE t.b < u.x"},
        {"left, WHERE over the preserved side", "SELECT t.a, u.x FROM t LEFT JOIN u ON t.a = u.a WHERE t.b >= 20"},
        {"left, WHERE over the other side", "SELECT t.a, t.b, u.x FROM t LEFT JOIN u ON t.a = u.a WHERE u.x IS NULL"},
        {"left, ON over the preserved side", "SELECT t.a, t.b, u.x FROM t LEFT JOIN u ON t.a = u.a AND t.b = 20"},
        {"left, ON over the other side", "SELECT t.a, t.b, u.x FROM t LEFT JOIN u ON t.a = u.a AND u.x > 100"},
        {"left, ON of no column", "SELECT t.a, u.x FROM t LEFT JOIN u ON 1 = 0"},
        {"left, WHERE of no column", "SELECT t.a, u.x FROM t LEFT JOIN u ON t.a = u.a WHERE 1 = 1"},
        {"right, WHERE over the preserved side", "SELECT t.b, u.k FROM t RIGHT JOIN u ON t.a = u.a WHERE u.k > 1"},
        {"right, WHERE over the other side", "SELECT t.b, u.k FROM t RIGHT JOIN u ON t.a = u.a WHERE t.b = 20"},
        {"right, ON over the other side", "SELECT t.b, u.k FROM t RIGHT JOIN u ON t.a = u.a AND t.b IS NULL"},
        {"full, WHERE over one side", "SELECT t.a, t.b, u.x FROM t FULL OUTER JOIN u ON t.a = u.a WHERE t.a = 2"},
        {"full, WHERE over both", "SELECT t.b, u.x FROM t FULL JOIN u ON t.a = u.a WHERE t.b IS NULL OR u.x IS NULL"},
        {"full, ON over one side", "SELECT t.b, u.x FROM t FULL JOIN u ON t.a = u.a AND u.y = 2"},
        {"full, ON always true", "SELECT t.b, u.k FROM t FULL JOIN u ON 1 = 1 WHERE u.k = 4"},
        {"cross, WHERE over both", "SELECT t.a, u.x FROM t, u WHERE t.a = u.a AND u.x > 100 OR t.b IS NULL"},
        {"cross, a condition of no column", "SELECT t.a, u.k FROM t, u WHERE 1 = 0 OR t.a = u.k"},
        {"cross, WHERE over each side", "SELECT t.a, u.x FROM t, u WHERE t.b = 30 AND u.k > 2"},
        {"COUNT over a left join, ON of no column", "SELECT COUNT(*) FROM t LEFT JOIN u ON 1 = 0"},
    });
}

// Here a condition has to cross more than one join, and each join on the way decides whether it
// may pass. Aliases such as t2 and t3 read the same table again, so a condition moved to the wrong
// one would still run and only the rows would tell.
TEST_F(FenroOptimizerMeaningTest, NestedJoins)
{
    // Take c.x = 200 in ON above the nested left join of b and c. For t.a = 1 no pair passes,
    // which gives (1,NULL,NULL). Pushed down onto c, it would leave b's row with a missing c, the
    // outer ON would then match it, and the row would become (1,100,NULL).
    ExpectSameRows({
        {"left over an inner join", "SELECT t.a, u.x, t2.b FROM t LEFT JOIN (u INNER JOIN t AS t2 ON u.a = t2.a) "
                                    "ON t.a = u.a WHERE t2.b IS NULL"},
        {"full then left, WHERE over the last", "SELECT t.a, u.k, t3.b FROM t FULL JOIN u ON t.a = u.a LEFT JOIN t AS t3 "
                                                 "ON u.k = t3.a WHERE t3.b > 10 OR t.a IS NULL"},
        {"right then inner", "SELECT t.b, u.x, t3.a FROM t RIGHT JOIN u ON t.a = u.a INNER JOIN t AS t3 ON t3.a = u.k "
                             "WHERE t.b IS NULL"},
        {"inner then full, ON over the first two", "SELECT t.a, u.k, t3.b FROM t JOIN u ON t.a = u.a FULL JOIN t AS t3 "
                                                   "ON t3.a = u.k AND t.b = 20"},
        {"left under right", "SELECT t.a, u.x, t3.b FROM (t LEFT JOIN u ON t.a = u.a AND u.x > 100) RIGHT JOIN t AS t3 "
                             "ON t3.a = t.a WHERE u.x IS NULL"},
        {"cross of outer joins", "SELECT t.a, u.x, t3.b, u4.k FROM t LEFT JOIN u ON t.a = u.a, t AS t3 FULL JOIN u AS u4 "
                                 "ON t3.a = u4.k WHERE t.a = t3.a AND (u.x IS NULL OR u4.k IS NULL)"},
        {"ON over a nested left join's null-supplying side",
         "SELECT t.a, b.x, c.k FROM t LEFT JOIN (u AS b LEFT JOIN u AS c ON b.a = c.a) ON t.a = b.a AND c.x = 200"},
        {"ON over a nested inner join of a condition in WHERE",
         "SELECT t.a, b.k, c.x FROM t LEFT JOIN (u AS b JOIN u AS c ON b.a < c.a) ON t.a = b.a AND c.x = 400"},
        {"a filtered derived table under an inner join",
         "SELECT d.a, u.x FROM (SELECT t.a, t.b FROM t) AS d JOIN u ON d.a = u.a WHERE d.b = 20"},
        {"a derived table under a left join", "SELECT d.a, u.x FROM (SELECT t.a, t.b FROM t WHERE t.b > 10) AS d "
                                              "LEFT JOIN u ON d.a = u.a WHERE u.x IS NULL OR d.b = 30"},
    });
}

// A condition that is NULL drops the row just as a false one does, but NOT keeps NULL as NULL.
// Rewriting NOT, IN and EXISTS has to respect this, and names of the outer query have to stay
// bound inside a subquery, its ON included.
TEST_F(FenroOptimizerMeaningTest, OrNotExistsAndIn)
{
    // u.a holds a NULL, so NOT IN over it is never true and gives no rows, while NOT EXISTS keeps
    // a = 3 and a = NULL. NOT (t.a = 1 OR t.b IS NULL) keeps (3,30) and (2,20), and drops
    // (NULL,30), where the comparison is NULL. The three counts of the last case come to 5, 4 and
    // 3, so a swapped argument shows.
    ExpectSameRows({
        {"NOT of an OR", "SELECT t.a, t.b FROM t WHERE NOT (t.a = 1 OR t.b IS NULL)"},
        {"NOT of an AND over a join", "SELECT t.a, u.x FROM t LEFT JOIN u ON t.a = u.a WHERE NOT (t.b = 10 AND u.x > 0)"},
        {"NOT NOT in ON", "SELECT t.a, u.k FROM t LEFT JOIN u ON NOT (NOT (t.a = u.a))"},
        {"NOT of a comparison in ON", "SELECT t.a, u.k FROM t FULL JOIN u ON NOT (t.a <> u.k)"},
        {"EXISTS over an outer relation",
         "SELECT t.a, t.b FROM t WHERE EXISTS (SELECT 1 FROM u WHERE u.a = t.a AND u.x > 100)"},
        {"NOT EXISTS", "SELECT t.a, t.b FROM t WHERE NOT EXISTS (SELECT 1 FROM u WHERE u.a = t.a)"},
        {"EXISTS over a join with an outer relation",
         "SELECT t.a FROM t WHERE EXISTS (SELECT 1 FROM u LEFT JOIN t AS t2 ON u.a = t2.a "
         "WHERE u.k = t.a AND t2.b IS NULL)"},
        {"an outer relation in a subquery's ON",
         "SELECT t.a, t.b FROM t WHERE EXISTS (SELECT 1 FROM u LEFT JOIN t AS t2 ON u.a = t2.a AND t2.b = t.b)"},
        {"IN a subquery", "SELECT t.a, t.b FROM t WHERE t.a IN (SELECT u.a FROM u WHERE u.y IS NOT NULL)"},
        {"NOT IN a subquery with a NULL", "SELECT t.a FROM t WHERE t.a NOT IN (SELECT u.a FROM u)"},
        {"NOT IN a list", "SELECT t.a, t.b FROM t WHERE NOT (t.b IN (10, 30))"},
        {"IN or a comparison over a join",
         "SELECT t.a, u.x FROM t LEFT JOIN u ON t.a = u.a WHERE u.y IN (1, 2) OR t.b = 30"},
        {"COUNT of a literal over an outer join",
         "SELECT COUNT(1), COUNT(t.a), COUNT(u.x) FROM t LEFT JOIN u ON t.a = u.a WHERE u.k IS NOT NULL OR t.b = 30"},
    });
}

// The generator has to refuse each of these before Optimize, or Outcome reports the case. What is
// tested is that the optimized tree can be written, and that its rows are right.
TEST_F(FenroOptimizerMeaningTest, WithAndPivot)
{
    // A WITH entry read twice must keep its duplicates: v holds a = 1, 2, 2 and 3, so joining it
    // with itself gives 1 + 4 + 1 rows and a count of 6. In the last PIVOT, a = 4 has no y of 1 or
    // 2, yet its group still makes a row, with zeros for the counts.
    ExpectSameRows({
        {"WITH under a left join",
         "WITH w AS (SELECT a, b FROM t WHERE b IS NOT NULL) SELECT w.a, u.x FROM w LEFT JOIN u ON w.a = u.a "
         "WHERE u.x > 100 OR w.b = 10",
         Reference::APPLICATION},
        {"WITH named twice", "WITH w AS (SELECT a, x FROM u) SELECT w1.a, w2.x FROM w AS w1 FULL JOIN w AS w2 "
                             "ON w1.a = w2.a AND w1.x > 100",
         Reference::APPLICATION},
        {"WITH grouped over a join", "WITH w AS (SELECT a, b FROM t) SELECT w.a, COUNT(u.x) FROM w JOIN u "
                                     "ON w.a = u.a WHERE w.b IS NOT NULL GROUP BY w.a",
         Reference::APPLICATION},
        {"WITH naming WITH", "WITH v AS (SELECT a FROM t WHERE a IS NOT NULL), w AS (SELECT v.a FROM v, v AS v2 "
                             "WHERE v.a = v2.a) SELECT COUNT(*) FROM w",
         Reference::APPLICATION},
        // SUM(b) for a = 1 is 10; for a = 2 it sums NULL and 20.
        {"PIVOT", "SELECT * FROM (SELECT a, b FROM t) AS q PIVOT (SUM(b) FOR a IN (1, 2))", Reference::WRITTEN,
         {"10,20"}},
        // Grouped by the other column, b: each b's row holds the counts of a = 2 and a = 3.
        {"PIVOT with COUNT(*)", "SELECT * FROM (SELECT a, b FROM t) AS q PIVOT (COUNT(*) FOR a IN (2, 3))",
         Reference::WRITTEN, {"10,0,0", "NULL,1,0", "30,0,1", "20,1,0"}},
        // Grouped by a, the counts of x, then of rows, for y = 1 and y = 2: a = 2 has a row of
        // y = 2 whose x is NULL.
        {"PIVOT of two aggregates", "SELECT * FROM (SELECT a, x, y FROM u) AS q PIVOT (COUNT(x) AS c, COUNT(*) AS n "
                                    "FOR y IN (1, 2)) AS p",
         Reference::WRITTEN, {"1,1,0,1,0", "2,0,0,0,1", "NULL,0,0,0,0", "4,0,0,0,0"}},
    });
}

// A condition over the preserved side may be applied before the join, inside the WITH entry or
// derived table it reads. Each form is run to see that the condition arrives there once, over the
// right columns, and is not turned into part of ON.
TEST_F(FenroOptimizerMeaningTest, ConditionsOverAPreservedSideReadingAWithEntryOrADerivedTable)
{
    // For the first case w.b = 30 leaves a = NULL and a = 3, both without a match, so two rows are
    // expected; in ON it would keep all five rows of w. In the last case the WHERE repeats the ON
    // of an inner join and removes nothing: u.x = 100 pairs with all five rows of t, and the two
    // rows with a = 2 add four more, nine in all.
    ExpectSameRows({
        {"WITH on a left join's preserved side",
         "WITH w AS (SELECT a, b FROM t) SELECT w.a, u.x FROM w LEFT JOIN u ON w.a = u.a WHERE w.b = 30",
         Reference::APPLICATION},
        {"WITH on a right join's preserved side",
         "WITH w AS (SELECT a, x FROM u) SELECT t.a, w.x FROM t RIGHT JOIN w ON t.a = w.a WHERE w.x = 100",
         Reference::APPLICATION},
        {"WITH on a left join's null-supplying side, in ON",
         "WITH w AS (SELECT a, b FROM t) SELECT u.a, w.b FROM u LEFT JOIN w ON u.a = w.a AND w.b = 30",
         Reference::APPLICATION},
        {"nested WITH", "WITH w AS (SELECT a, b FROM t), v AS (SELECT a, b FROM w) SELECT v.a, u.x FROM v "
                        "LEFT JOIN u ON v.a = u.a WHERE v.b = 30",
         Reference::APPLICATION},
        {"WITH inside a WITH", "WITH w AS (WITH v AS (SELECT a, b FROM t) SELECT a, b FROM v) SELECT w.a, u.x FROM w "
                               "LEFT JOIN u ON w.a = u.a WHERE w.b = 30",
         Reference::APPLICATION},
        {"WITH and its join under a left join",
         "WITH w AS (SELECT a, b FROM t) SELECT w.a, c.b, u.x FROM (w JOIN t AS c ON w.a = c.a) LEFT JOIN u "
         "ON w.a = u.a WHERE w.b = 30 AND c.b = 30",
         Reference::APPLICATION},
        {"WITH, both sides filtered", "WITH w AS (SELECT a, b FROM t) SELECT w.a, u.x FROM w LEFT JOIN u "
                                      "ON w.a = u.a WHERE w.b = 10 AND u.x = 100",
         Reference::APPLICATION},
        {"a derived table on a left join's preserved side",
         "SELECT d.a, u.x FROM (SELECT a, b FROM t) AS d LEFT JOIN u ON d.a = u.a WHERE d.b = 30"},
        {"a derived table on a right join's preserved side",
         "SELECT t.a, d.x FROM t RIGHT JOIN (SELECT a, x FROM u) AS d ON t.a = d.a WHERE d.x = 100"},
        {"a derived table, both sides filtered",
         "SELECT d.a, u.x FROM (SELECT a, b FROM t) AS d LEFT JOIN u ON d.a = u.a WHERE d.b = 20 AND u.x IS NULL"},
        // SUM(b) for a = 1 is 10, beside each of u's rows.
        {"a PIVOT under a cross join", "SELECT p.one, u.k FROM (SELECT a, b FROM t) AS q PIVOT (SUM(b) FOR a "
                                       "IN (1 AS one)) AS p, u WHERE p.one = 10",
         Reference::WRITTEN, {"10,1", "10,NULL", "10,3", "10,4", "10,2"}},
        {"an OR an inner join's ON already holds",
         "SELECT t.a, u.x FROM t JOIN u ON t.a = u.a OR u.x = 100 WHERE t.a = u.a OR u.x = 100"},
    });
}
}
