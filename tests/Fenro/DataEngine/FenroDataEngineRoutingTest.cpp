// Which road a statement takes through the driver's data engine, over a connection to the test
// server (catalog main, the builder tables t and u in schema s): the engine's executor with the
// text the driver's SQL generator wrote, a pass-through executor over the cleaned or rebuilt text,
// or the error the application sees; and what the server received.

#include "Fenro/DataEngine/FenroDataEngine.h"

#include "DSI/Client/DSIResults.h"
#include "DSI/Client/IColumn.h"
#include "DSI/Client/IColumns.h"
#include "DSI/Core/IConnection.h"
#include "DSI/Core/IResult.h"
#include "DriverSupport/Logging/DSLogger.h"
#include "Fenro/Core/FenroCurrentDatabaseManager.h"
#include "Fenro/DataEngine/FenroQueryExecutor.h"
#include "TestServerConnection.h"
#include "common/ErrorText.h"
#include "common/FileText.h"
#include "common/ParameterStandIns.h"
#include "Support/TypedDataWrapper/ConversionTestSupport.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "SQLEngine/DSIExt/DSIExtResultSet.h"
#include "SQLEngine/Parser/PSAbstractParseTreeBuilder.h"
#include "SQLEngine/Parser/ParseHeapPeak.h"
#include "testserver/protocol/TestServer.h"
#include "common/CountOf.h"

#include <gtest/gtest.h>
#include <sql.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace FenroDataEngineRoutingTestScope
{
using FenroTest::Pairs;
using Talvo::Fenro::FenroDataEngine;
using Talvo::Fenro::FenroQueryExecutor;
using Talvo::Support::AutoPtr;
using Talvo::Support::talvo_wstring;

namespace
{
    using TalvoTest::CountOf;

    // How the driver asks for the session's temporary views: one catalog request, two statements.
    const std::vector<std::string> TEMP_VIEWS_LOOKUP = {"SHOW TABLES IN `default`", "SHOW VIEWS IN `default`"};

    std::string Lower(std::string in_text)
    {
        for (char& c : in_text)
        {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        return in_text;
    }

    /// A cell as the application reads it: text in UTF-8, a number, or "NULL".
    std::string CellText(Talvo::Support::SqlData& in_cell)
    {
        if (in_cell.IsNull())
        {
            return "NULL";
        }
        const Talvo::Support::SqlTypeMetadata& type = *in_cell.GetMetadata();
        switch (type.GetSqlType())
        {
            case SQL_INTEGER: return std::to_string(*static_cast<talvo_int32*>(in_cell.GetBuffer()));
            case SQL_BIGINT: return std::to_string(*static_cast<talvo_int64*>(in_cell.GetBuffer()));
            default: break;
        }
        if (!type.IsAnyCharacterType())
        {
            return "type " + std::to_string(type.GetSqlType());
        }
        return talvo_wstring(in_cell.GetBuffer(), static_cast<talvo_int32>(in_cell.GetLength()), type.GetEncoding())
            .GetAsAnsiString(Talvo::Support::ENC_UTF8);
    }

    /// Executes the engine's executor once and reads every row as the ODBC layer does, cells
    /// joined by "|"; a warning fails the test.
    std::vector<std::string> LocalRows(Talvo::DSI::IQueryExecutor& io_executor,
                                       Talvo::Support::SqlDataFactory& in_factory)
    {
        TalvoTest::ParameterSetsStandIn inputs(std::vector<TalvoTest::ParameterSetsStandIn::Set>(1));
        TalvoTest::ParameterSetsStandIn outputs(std::vector<TalvoTest::ParameterSetsStandIn::Set>(1));
        ConvTest::RecordingWarningListener listener;
        io_executor.Execute(&listener, &inputs, &outputs, &inputs);
        EXPECT_EQ(std::vector<std::string>{}, listener.m_records);
        Talvo::DSI::IResult& result = *io_executor.GetResults()->GetCurrentResult();
        Talvo::DSI::IColumns& columns = *result.GetSelectColumns();
        // The application's cells are made from the result's columns, cleared of NULL before
        // each read.
        std::vector<AutoPtr<Talvo::Support::SqlData>> cells;
        for (talvo_uint16 i = 0; i < columns.GetColumnCount(); ++i)
        {
            cells.push_back(in_factory.CreateNewSqlData(*columns.GetColumn(i)->GetMetadata()));
        }
        result.SetCursorType(Talvo::DSI::DSI_FORWARD_ONLY);
        std::vector<std::string> rows;
        while (result.Move(Talvo::DSI::DSI_DIR_NEXT, 0))
        {
            std::string row;
            for (talvo_uint16 i = 0; i < cells.size(); ++i)
            {
                cells[i]->SetNull(false);
                result.RetrieveData(i, cells[i].Get(), 0, Talvo::DSI::RETRIEVE_ALL_DATA);
                row += (0 == i ? "" : "|") + CellText(*cells[i]);
            }
            rows.push_back(row);
        }
        return rows;
    }
}

class FenroDataEngineRoutingTest : public DataEngineTest::TestServerConnectionTest
{
protected:
    void SetUp() override
    {
        DataEngineTest::TestServerConnectionTest::SetUp();
        // The engine's messages, for the texts the log shows.
        const char* root = std::getenv("TALVO_TEST_SOURCE_DIR");
        SetEnv("ERRORMESSAGESPATH", std::string((nullptr == root) ? "" : root) + "/Support/Messages/xml");
    }

    void TearDown() override
    {
        m_executor.Attach(nullptr);
        m_engine.Attach(nullptr);
        DataEngineTest::TestServerConnectionTest::TearDown();
        m_server.reset();
    }

    /// Starts a server (reporting in_version, the builder tables in in_schema) and connects to it
    /// with in_pairs.
    void Connect(Pairs in_pairs, const std::string& in_version = "3.5.0", const std::string& in_schema = "s")
    {
        m_executor.Attach(nullptr);
        m_engine.Attach(nullptr);
        m_statement.Attach(nullptr);
        m_connection.Attach(nullptr);
        m_tableListings = 0;
        Talvo::TestServer::TestServerConfig config = DataEngineTest::BuilderTablesServer(in_schema);
        config.m_dbmsVersion = in_version;
        if (0 != m_serverFrameBytes)
        {
            config.m_maxFrameBytes = m_serverFrameBytes;
        }
        m_server = std::make_unique<Talvo::TestServer::TestServer>(config);
        m_server->Start();
        m_executedBefore = 0;
        Pairs base = DataEngineTest::BuilderTablesSignIn(in_schema);
        base.insert(base.end(), {{"LogLevel", "4"}, {"LogPath", m_dir.Path()}});
        in_pairs.insert(in_pairs.begin(), base.begin(), base.end());
        ConnectTo(m_server->GetPort(), in_pairs);
    }

    /// "engine: <text>" with the text the driver's SQL generator wrote at prepare,
    /// "pass-through: <text>" with the text the executor sends, or "nothing sent" for the
    /// executor that sends nothing, for a new data engine's Prepare of in_text; or the error
    /// ("<SQLSTATE>|<component>|<key>|<parameters>").
    std::string Road(const std::string& in_text)
    {
        m_executor.Attach(nullptr);
        m_engine.Attach(new FenroDataEngine(*m_statement, m_connection->GetSettings(),
                                            *m_connection->GetCurrentDatabaseManager()));
        m_logBefore = LogText().size();
        std::string road;
        const std::string error = TalvoTest::ErrorOf([&] {
            m_executor = m_engine->Prepare(
                talvo_wstring(in_text.data(), static_cast<talvo_int32>(in_text.size()), Talvo::Support::ENC_UTF8),
                false);
            // The engine's own executor runs the statement here; the driver's sends text.
            const FenroQueryExecutor* executor = dynamic_cast<FenroQueryExecutor*>(m_executor.Get());
            road = (nullptr == executor)        ? "local"
                : executor->IsRunningNothing() ? "nothing sent"
                : executor->IsPassThrough()    ? "pass-through: " + executor->GetStatementString()
                                               : "engine: " + GeneratedText();
        });
        return ("no error" == error) ? road : error;
    }

    /// Prepares in_text with a new data engine, which must take the pass-through road or the
    /// engine's as in_isPassThrough says, the text sent as written on the first; out_peak is the
    /// most heap bytes the prepare held.
    void PrepareOnRoad(const std::string& in_text, bool in_isPassThrough, size_t& out_peak)
    {
        const talvo_wstring text(in_text.data(), static_cast<talvo_int32>(in_text.size()), Talvo::Support::ENC_UTF8);
        m_executor.Attach(nullptr);
        m_engine.Attach(new FenroDataEngine(*m_statement, m_connection->GetSettings(),
                                            *m_connection->GetCurrentDatabaseManager()));
        std::string error;
        out_peak = TalvoTest::ParseHeapPeak::Of(
            [&] { error = TalvoTest::ErrorOf([&] { m_executor = m_engine->Prepare(text, false); }); });
        ASSERT_EQ("no error", error);
        const FenroQueryExecutor* executor = dynamic_cast<FenroQueryExecutor*>(m_executor.Get());
        ASSERT_NE(nullptr, executor);
        EXPECT_EQ(in_isPassThrough, executor->IsPassThrough());
        if (in_isPassThrough)
        {
            EXPECT_TRUE(in_text == executor->GetStatementString()) << executor->GetStatementString().substr(0, 200);
        }
    }

    /// in_road matches in_expected: "engine: " and a part of the generated text, an error's start
    /// (up to a "|"), or the whole road.
    static void ExpectRoad(const std::string& in_expected, const std::string& in_road)
    {
        if (0 == in_expected.find("engine: "))
        {
            EXPECT_EQ(0u, in_road.find("engine: ")) << in_road;
            EXPECT_NE(std::string::npos, in_road.find(in_expected.substr(8))) << in_road;
        }
        else if ('|' == in_expected.back())
        {
            EXPECT_EQ(0u, in_road.find(in_expected)) << in_road;
        }
        else
        {
            EXPECT_EQ(in_expected, in_road);
        }
    }

    /// Executes the prepared statement once: the error it raises, or the engine's diagnostic of
    /// its one parameter set, as "SQLSTATE key" (for the engine's own executor).
    std::string ExecuteOnce()
    {
        if (nullptr != dynamic_cast<FenroQueryExecutor*>(m_executor.Get()))
        {
            return TalvoTest::ErrorOf([&] { m_executor->Execute(nullptr, nullptr, nullptr, nullptr); });
        }
        TalvoTest::ParameterSetsStandIn inputs(std::vector<TalvoTest::ParameterSetsStandIn::Set>(1));
        TalvoTest::ParameterSetsStandIn outputs(std::vector<TalvoTest::ParameterSetsStandIn::Set>(1));
        ConvTest::RecordingWarningListener listener;
        const std::string error =
            TalvoTest::ErrorOf([&] { m_executor->Execute(&listener, &inputs, &outputs, &inputs); });
        m_tableListings = m_server->GetRequestLog().Entries("GetTables").size();
        return listener.m_records.empty() ? error : listener.m_records.front();
    }

    /// The last text the SQL generator logged since the last Road.
    std::string GeneratedText() const
    {
        static const std::string marker = "Transformed HiveQL: ";
        const std::string log = NewLog();
        const size_t at = log.rfind(marker);
        if (std::string::npos == at)
        {
            return "<none>";
        }
        const size_t start = at + marker.size();
        return log.substr(start, log.find('\n', start) - start);
    }

    /// Creates the session's temporary view v (one column a) and forgets what the server ran.
    void CreateTemporaryView()
    {
        const std::string road = Road("CREATE TEMPORARY VIEW v AS SELECT 1 AS a");
        ASSERT_FALSE(m_executor.IsNull()) << road;
        m_executor->Execute(nullptr, nullptr, nullptr, nullptr);
        Executed();
    }

    /// The statements the server was asked to run since the last call.
    std::vector<std::string> Executed() { return DataEngineTest::ExecutedSince(*m_server, m_executedBefore); }

    /// The statements run since the last call, after the one lookup of the session's temporary
    /// views that a text naming the temporary schema costs, and none for any other text.
    std::vector<std::string> ExecutedAfterLookup(const std::string& in_text)
    {
        return ExecutedAfterLookupIf(std::string::npos != Lower(in_text).find("#temp"));
    }

    std::vector<std::string> ExecutedAfterLookupIf(bool in_isLookedUp)
    {
        std::vector<std::string> executed = Executed();
        const size_t count = TEMP_VIEWS_LOOKUP.size();
        const bool isLookedUp = (executed.size() >= count) &&
            std::equal(TEMP_VIEWS_LOOKUP.begin(), TEMP_VIEWS_LOOKUP.end(), executed.begin());
        EXPECT_EQ(in_isLookedUp, isLookedUp);
        if (isLookedUp)
        {
            executed.erase(executed.begin(), executed.begin() + static_cast<std::ptrdiff_t>(count));
        }
        for (const std::string& text : TEMP_VIEWS_LOOKUP)
        {
            EXPECT_EQ(0, std::count(executed.begin(), executed.end(), text));
        }
        // Only the existence check of a table's DDL, which the engine runs itself, lists tables.
        EXPECT_EQ(m_tableListings, m_server->GetRequestLog().Entries("GetTables").size());
        return executed;
    }

    /// Sets each "SET key=value" of in_sets in the connection's session and forgets what the
    /// server ran.
    void SetSettings(const std::vector<const char*>& in_sets)
    {
        for (const char* set : in_sets)
        {
            m_statement->GetClient().Execute(set);
        }
        Executed();
    }

    /// Runs each of in_writes on the server.
    void Write(const std::vector<const char*>& in_writes)
    {
        for (const char* write : in_writes)
        {
            Road(write);
            ASSERT_FALSE(m_executor.IsNull()) << write;
            m_executor->Execute(nullptr, nullptr, nullptr, nullptr);
        }
    }

    /// For the statement the engine prepared to run itself: in_atPrepare statements that
    /// in_isCounted picks were run since the last call, then two executions each give in_rows
    /// (in that order with in_isOrdered, else sorted) and run in_atExecution of them.
    void ExpectTwoLocalRuns(const std::vector<std::string>& in_rows, bool in_isOrdered,
                            const std::function<bool(const std::string&)>& in_isCounted, size_t in_atPrepare,
                            size_t in_atExecution)
    {
        const auto counted = [&] {
            const std::vector<std::string> executed = Executed();
            return static_cast<size_t>(std::count_if(executed.begin(), executed.end(), in_isCounted));
        };
        EXPECT_EQ(in_atPrepare, counted());
        for (int run = 1; run <= 2; ++run)
        {
            SCOPED_TRACE(run);
            std::vector<std::string> rows;
            const std::string error =
                TalvoTest::ErrorOf([&] { rows = LocalRows(*m_executor, m_connection->GetSqlDataFactory()); });
            ASSERT_EQ("no error", error);
            if (!in_isOrdered)
            {
                std::sort(rows.begin(), rows.end());
            }
            EXPECT_EQ(in_rows, rows);
            EXPECT_EQ(in_atExecution, counted());
        }
    }

    /// Gives the server's table s.u two rows and forgets what the server ran.
    void InsertTwoRowsIntoU()
    {
        for (const char* values : {"INSERT INTO s.u VALUES (1, 2, 3, 4)", "INSERT INTO s.u VALUES (2, 3, 4, 5)"})
        {
            Road(values);
            ASSERT_FALSE(m_executor.IsNull());
            m_executor->Execute(nullptr, nullptr, nullptr, nullptr);
        }
        Executed();
        ASSERT_EQ(2u, RowsOfU());
    }

    /// The number of rows the server's table s.u holds.
    size_t RowsOfU() { return RowsOf("SELECT x FROM s.u"); }

    /// The number of rows in_text returns.
    size_t RowsOf(const std::string& in_text)
    {
        const std::string road = Road(in_text);
        if (m_executor.IsNull())
        {
            ADD_FAILURE() << road;
            return 0;
        }
        m_executor->Execute(nullptr, nullptr, nullptr, nullptr);
        Talvo::DSI::DSIResults& results = static_cast<Talvo::DSI::DSIResults&>(*m_executor->GetResults());
        results.Reset();
        size_t rows = 0;
        while (results.GetCurrentResult()->Move(Talvo::DSI::DSI_DIR_NEXT, 0))
        {
            ++rows;
        }
        Executed();
        return rows;
    }

    std::string LogText() const { return TalvoTest::ReadFileText(m_connection->GetDSLogger()->GetFilePath()); }

    /// The log written since the last Road.
    std::string NewLog() const { return LogText().substr(m_logBefore); }

    std::unique_ptr<Talvo::TestServer::TestServer> m_server;
    AutoPtr<FenroDataEngine> m_engine;
    AutoPtr<Talvo::DSI::IQueryExecutor> m_executor;
    size_t m_logBefore = 0;
    size_t m_tableListings = 0;
    size_t m_executedBefore = 0;
    // The largest frame the next server started takes; 0 for its default.
    uint32_t m_serverFrameBytes = 0;
};

TEST_F(FenroDataEngineRoutingTest, StatementsByRoad)
{
    const struct
    {
        const char* name;
        Pairs pairs;
        const char* text;
        // "engine: " and a part of the generated text, "pass-through: " and the text sent, or the
        // error or the start of it (up to a "|").
        const char* road;
        // Lines of the data engine's log, each expected once in this prepare.
        std::vector<const char*> logged;
    } cases[] = {
        {"trailing semicolons", {}, "SELECT a FROM t;;", "engine: FROM `main`.`s`.`t`",
         {"Incoming SQL (synthetic identifiers removed): SELECT a FROM t  "}},
        {"synthetic catalog", {}, "SELECT a FROM spark.s.t", "engine: FROM `main`.`s`.`t`", {}},
        {"a marker on the engine road", {}, "SELECT a FROM t WHERE b = ?", "engine: .`b` = ?)", {}},
        {"a lone semicolon", {}, ";", "pass-through: ;", {"Exception caught while parsing statement: "}},
        {"parser rejection", {}, "SELEC a FROM t WHERE a = 1", "pass-through: SELEC a FROM t WHERE a = 1",
         {"Exception caught while parsing statement: "}},
        {"generator refusal", {}, "SELECT a FROM t LIMIT 1, 2", "pass-through: SELECT a FROM t LIMIT 1, 2",
         {"Exception caught while parsing statement: "}},
        // Markers: the values would not reach the server, so the engine's error does.
        {"parser rejection with a marker", {}, "SELEC a FROM t WHERE a = ?", "42000|",
         {"holds parameter markers"}},
        {"generator refusal with a marker", {}, "SELECT a FROM t WHERE a = ? LIMIT 1, 2", "HY000|",
         {"holds parameter markers"}},
        // A table function is never translated: with a marker the refusal names it, not a word
        // of its call; without one the statement is sent as written.
        {"a table function with a marker", {}, "SELECT id FROM range(3) WHERE id > ?",
         "HY000|100|FenroTableFunctionWithMarkers|range", {"holds parameter markers"}},
        {"a table function in a FROM list with a marker", {},
         "SELECT a FROM t, explode(array(1, 2)) WHERE a = ?", "HY000|100|FenroTableFunctionWithMarkers|explode", {}},
        {"a quoted table function after JOIN with a marker", {},
         "SELECT a FROM t JOIN \"range\" (2) r ON t.a = r.id WHERE a = ?",
         "HY000|100|FenroTableFunctionWithMarkers|`range`", {}},
        {"a table function in a subquery with a marker", {},
         "SELECT a FROM t WHERE a IN (SELECT id FROM range(3)) AND b = ?",
         "HY000|100|FenroTableFunctionWithMarkers|range", {}},
        {"a table function without a marker", {}, "SELECT id FROM range(3) WHERE id > 1",
         "pass-through: SELECT id FROM range(3) WHERE id > 1", {}},
        {"the FROM of a function with a marker", {}, "SELECT TRIM(BOTH 'x' FROM lower(a)) FROM t WHERE a = ?",
         "42000|4|ParsingFailure|", {}},
        {"functions outside FROM with a marker", {}, "SELECT abs(a) FROM t WHERE a IN (?, abs(1)) LIMIT 1, 2",
         "HY000|100|FenroUntranslatableConstruct|a row limit that skips rows",
         {"holds parameter markers"}},
        {"missing table", {}, "SELECT a FROM nosuch", "42S02|", {}},
        // No server has the table: the engine runs the query itself.
        {"system-environment table", {}, "SELECT * FROM spark.spark_system.spark_system", "local", {}},
        {"temporary schema in DDL", {}, "CREATE TABLE #temp.x (a INT)",
         "3F000|100|InvalidSparkTempTableOperation|SQL String is: CREATE TABLE #temp.x (a INT)", {}},
        // Cleaned of the schema, a name that is no temporary view would reach the table t.
        {"temporary schema in a query", {}, "SELECT * FROM #temp.t", "42S02|4|TableOrViewNotFound|#temp.t",
         {"t is no temporary view of this session; nothing is sent"}},
        {"a temporary view", {}, "SELECT a FROM #temp.v", "engine: FROM `v`", {}},
        {"native mode: a temporary view", {{"UseNativeQuery", "1"}}, "SELECT a FROM #temp.V",
         "pass-through: SELECT a FROM V", {}},
        {"native mode: synthetic catalog", {{"UseNativeQuery", "1"}}, "select * from spark.default.t",
         "pass-through: select * from default.t", {}},
        {"native mode: SET", {{"UseNativeQuery", "1"}}, "SET spark.sql.shuffle.partitions=4",
         "pass-through: SET spark.sql.shuffle.partitions=4", {}},
        {"native mode: temporary schema in DDL", {{"UseNativeQuery", "1"}}, "CREATE TABLE #temp.x (a INT)",
         "3F000|100|InvalidSparkTempTableOperation|SQL String is: CREATE TABLE #temp.x (a INT)", {}},
        {"native mode: markers pass", {{"UseNativeQuery", "1"}}, "SELEC a FROM t WHERE a = ?",
         "pass-through: SELEC a FROM t WHERE a = ?", {}},
        // Local execution is not there yet: the server runs the table's DDL as written.
        {"CREATE TABLE", {}, "CREATE TABLE n (a INT)", "local", {}},
        {"DROP TABLE", {}, "DROP TABLE spark.s.u", "local", {}},
        // Cleaned of its schema, DROP TABLE would drop the server's table of that name when no
        // temporary view has it; DROP VIEW drops only a view.
        {"DROP TABLE in the temporary schema", {}, "DROP TABLE #temp.v", "pass-through: DROP VIEW v",
         {"DROP TABLE in the temporary schema becomes DROP VIEW: DROP VIEW #temp.v"}},
        {"drop table, quoted temporary schema", {}, "drop table \"#TEMP\".v", "pass-through: DROP VIEW v", {}},
        {"DROP TABLE IF EXISTS in the temporary schema", {}, "DROP TABLE IF EXISTS `#temp`.v",
         "pass-through: DROP VIEW IF EXISTS v", {}},
        {"DROP TABLE, catalog and temporary schema", {}, " \n Drop\tTable spark.[#temp].v;",
         "pass-through: DROP VIEW v ", {}},
        {"DROP VIEW in the temporary schema", {}, "DROP VIEW #temp.v", "pass-through: DROP VIEW v", {}},
        // DROP VIEW u would drop the server's view u of the current schema; with IF EXISTS there
        // is nothing to drop, and the statement succeeds without being sent.
        {"DROP TABLE in the temporary schema, no such view", {}, "DROP TABLE #temp.u",
         "42S02|4|TableOrViewNotFound|#temp.u", {"u is no temporary view of this session; nothing is sent"}},
        {"DROP TABLE IF EXISTS in the temporary schema, no such view", {}, "DROP TABLE IF EXISTS #temp.u",
         "nothing sent",
         {"DROP TABLE in the temporary schema becomes DROP VIEW: DROP VIEW IF EXISTS #temp.u",
          "u is no temporary view of this session; DROP VIEW IF EXISTS has nothing to drop, and nothing is sent"}},
        {"DROP VIEW IF EXISTS in the temporary schema, no such view", {}, "drop view if exists spark.`#TEMP`.`U`;",
         "nothing sent", {}},
        {"DROP TABLE IF EXISTS, comments, no such view", {}, "DROP TABLE IF /* c */ EXISTS\n#temp.u -- x",
         "nothing sent", {}},
        {"DROP VIEW IF EXISTS, more after the name", {}, "DROP VIEW IF EXISTS #temp.u.w",
         "42S02|4|TableOrViewNotFound|#temp.u", {}},
        {"DROP TABLE IF EXISTS, more after the name", {}, "DROP TABLE IF EXISTS #temp.u PURGE",
         "42S02|4|TableOrViewNotFound|#temp.u", {}},
        {"native mode: DROP TABLE in the temporary schema", {{"UseNativeQuery", "1"}}, "DROP TABLE #temp.v",
         "pass-through: DROP VIEW v", {"DROP TABLE in the temporary schema becomes DROP VIEW: DROP VIEW #temp.v"}},
        {"native mode: drop table, quoted temporary schema", {{"UseNativeQuery", "1"}}, "drop table \"#TEMP\".v",
         "pass-through: DROP VIEW v", {}},
        {"native mode: DROP TABLE IF EXISTS in the temporary schema", {{"UseNativeQuery", "1"}},
         "DROP TABLE IF EXISTS `#temp`.v", "pass-through: DROP VIEW IF EXISTS v", {}},
        {"native mode: DROP TABLE elsewhere", {{"UseNativeQuery", "1"}}, "DROP TABLE s.u",
         "pass-through: DROP TABLE s.u", {}},
        {"native mode: a table named #temp", {{"UseNativeQuery", "1"}}, "DROP TABLE `#temp`",
         "pass-through: DROP TABLE `#temp`", {}},
        {"native mode: DROP VIEW in the temporary schema", {{"UseNativeQuery", "1"}}, "DROP VIEW #temp.v",
         "pass-through: DROP VIEW v", {}},
        {"native mode: DROP VIEW in the temporary schema, no such view", {{"UseNativeQuery", "1"}},
         "DROP VIEW #temp.u", "42S02|4|TableOrViewNotFound|#temp.u", {}},
        {"native mode: DROP VIEW IF EXISTS in the temporary schema, no such view", {{"UseNativeQuery", "1"}},
         "DROP VIEW IF EXISTS #temp.u", "nothing sent",
         {"u is no temporary view of this session; DROP VIEW IF EXISTS has nothing to drop, and nothing is sent"}},
        {"native mode: DROP TABLE IF EXISTS in the temporary schema, no such view", {{"UseNativeQuery", "1"}},
         "DROP TABLE IF EXISTS [#temp].u", "nothing sent", {}},
        // Comments before or between the keywords.
        {"a comment before DROP TABLE", {}, "/* c */ DROP TABLE #temp.v", "pass-through: /* c */ DROP VIEW v", {}},
        {"a comment between DROP and TABLE", {}, "DROP /* c */ TABLE #temp.v", "pass-through: DROP VIEW v", {}},
        {"a line comment before DROP TABLE", {}, "-- x\nDROP TABLE/**/ #temp.v", "pass-through: -- x\nDROP VIEW/**/ v",
         {}},
        {"a comment before CREATE", {}, "-- x\n/* c */ CREATE TABLE #temp.x (a INT)",
         "3F000|100|InvalidSparkTempTableOperation|SQL String is: -- x\n/* c */ CREATE TABLE #temp.x (a INT)", {}},
        {"native mode: a comment between DROP and TABLE", {{"UseNativeQuery", "1"}}, "drop/* c */table #temp.v",
         "pass-through: DROP VIEW v", {}},
        {"native mode: a comment before USE", {{"UseNativeQuery", "1"}}, "/* c */ USE #temp",
         "3F000|100|InvalidSparkTempTableOperation|SQL String is: /* c */ USE #temp", {}},
        // The server runs DELETE, UPDATE and MERGE on its own tables only: cleaned of the schema,
        // each would change the table u.
        {"DELETE in the temporary schema", {}, "DELETE FROM #temp.u WHERE a = 1",
         "3F000|100|InvalidSparkTempTableOperation|SQL String is: DELETE FROM #temp.u WHERE a = 1", {}},
        {"update, catalog and quoted temporary schema", {}, " update spark.`#TEMP`.u SET x = 1",
         "3F000|100|InvalidSparkTempTableOperation|SQL String is:  update spark.`#TEMP`.u SET x = 1", {}},
        {"MERGE into the temporary schema", {}, "Merge Into \"#temp\". u USING t ON u.a = t.a WHEN MATCHED THEN DELETE",
         "3F000|100|InvalidSparkTempTableOperation|SQL String is: Merge Into \"#temp\". u USING t ON u.a = t.a "
         "WHEN MATCHED THEN DELETE",
         {}},
        {"DELETE after a comment", {}, "/* c */ DELETE /* d */ FROM\n[#temp].u;",
         "3F000|100|InvalidSparkTempTableOperation|SQL String is: /* c */ DELETE /* d */ FROM\n[#temp].u ", {}},
        {"native mode: DELETE in the temporary schema", {{"UseNativeQuery", "1"}}, "DELETE FROM #temp.u",
         "3F000|100|InvalidSparkTempTableOperation|SQL String is: DELETE FROM #temp.u", {}},
        {"native mode: UPDATE in the temporary schema", {{"UseNativeQuery", "1"}}, "UPDATE #temp.u SET x = 1",
         "3F000|100|InvalidSparkTempTableOperation|SQL String is: UPDATE #temp.u SET x = 1", {}},
        {"native mode: MERGE into the temporary schema", {{"UseNativeQuery", "1"}},
         "-- m\nMERGE INTO #temp.u USING t ON u.a = t.a WHEN MATCHED THEN DELETE",
         "3F000|100|InvalidSparkTempTableOperation|SQL String is: -- m\nMERGE INTO #temp.u USING t ON u.a = t.a WHEN "
         "MATCHED THEN DELETE",
         {}},
        // Reading a temporary view, or a table named #temp, changes no other table.
        {"native mode: DELETE reading the temporary schema", {{"UseNativeQuery", "1"}},
         "DELETE FROM u WHERE a IN (SELECT a FROM #temp.v)", "pass-through: DELETE FROM u WHERE a IN (SELECT a FROM v)",
         {}},
        {"native mode: UPDATE of a table named #temp", {{"UseNativeQuery", "1"}}, "UPDATE `#temp` SET a = 1",
         "pass-through: UPDATE `#temp` SET a = 1", {}},
        {"native mode: MERGE from the temporary schema", {{"UseNativeQuery", "1"}},
         "MERGE INTO u USING #temp.v ON u.a = v.a WHEN MATCHED THEN DELETE",
         "pass-through: MERGE INTO u USING v ON u.a = v.a WHEN MATCHED THEN DELETE", {}},
        // The server inserts into a temporary view over a data source.
        {"native mode: INSERT into the temporary schema", {{"UseNativeQuery", "1"}}, "INSERT INTO #temp.v VALUES (1)",
         "pass-through: INSERT INTO v VALUES (1)", {}},
        {"native mode: INSERT into the temporary schema, no such view", {{"UseNativeQuery", "1"}},
         "INSERT INTO #temp.u VALUES (1)", "42S02|4|TableOrViewNotFound|#temp.u", {}},
        // Without translation a CREATE TABLE ... AS SELECT is rebuilt token by token.
        {"CTAS, translation off: join parentheses go", {{"EnableTranslationForCTAS", "0"}},
         "CREATE TABLE x AS SELECT t.b, u.x FROM (t JOIN u ON t.a = u.a) WHERE t.b > 1",
         "pass-through: CREATE TABLE x AS SELECT t.b, u.x FROM t JOIN u ON t.a = u.a WHERE t.b > 1",
         {"Exception caught while parsing statement: [Talvo][ThriftExtension] (200902) CREATE TABLE ... AS SELECT is "
          "not translated while EnableTranslationForCTAS is off."}},
        {"CTAS, translation off: a derived table keeps them", {{"EnableTranslationForCTAS", "0"}},
         "CREATE TABLE \"x\" AS SELECT * FROM (SELECT 1) s",
         "pass-through: CREATE TABLE `x` AS SELECT * FROM (SELECT 1) s", {}},
        {"CTAS, translation off, with a marker", {{"EnableTranslationForCTAS", "0"}},
         "CREATE TABLE x AS SELECT a FROM t WHERE b = ?", "HY000|200|TETranslationForCtasDisabled", {}},
        {"CTAS, translated", {}, "CREATE TABLE x AS SELECT a FROM t WHERE b = 1", "engine: CREATE TABLE", {}},
        // The query of an INSERT the engine does not read goes alone, after the written head.
        {"INSERT OVERWRITE split", {}, "INSERT OVERWRITE TABLE u SELECT a, x, y, k FROM u",
         "engine: INSERT OVERWRITE TABLE u   SELECT ",
         {"INSERT INTO/OVERWRITE clause: INSERT OVERWRITE TABLE u  \n", "SELECT sub-query: SELECT a, x, y, k FROM u"}},
        {"INSERT split, temporary schema", {}, "INSERT INTO #temp.v SELECT a, x, y, k FROM u",
         "engine: INSERT INTO TABLE v   SELECT ", {"INSERT INTO/OVERWRITE clause: INSERT INTO TABLE v  \n"}},
        {"INSERT split, catalog and quoted temporary schema", {},
         "INSERT OVERWRITE TABLE spark.`#temp`.v SELECT a, x, y, k FROM u",
         "engine: INSERT OVERWRITE TABLE v   SELECT ",
         {"INSERT INTO/OVERWRITE clause: INSERT OVERWRITE TABLE v  \n"}},
        {"INSERT without a table is not split", {}, "INSERT INTO SELECT 1", "pass-through: INSERT INTO SELECT 1", {}},
        // The head goes in the server's quoting; a head with a marker or a comment is not split:
        // only the engine renders values, and a comment in the written head swallows the query.
        {"INSERT split, quoted target and a literal", {},
         "INSERT OVERWRITE TABLE \"u\" PARTITION (k = 'C:\\x') SELECT a, x, y FROM u",
         "engine: INSERT OVERWRITE TABLE `u` PARTITION ( k = 'C:\\\\x' )   SELECT ",
         {"INSERT INTO/OVERWRITE clause: INSERT OVERWRITE TABLE `u` PARTITION ( k = 'C:\\\\x' )  \n"}},
        {"INSERT with a marker in the head", {}, "INSERT OVERWRITE TABLE u PARTITION (k = ?) SELECT a, x, y FROM u WHERE a = ?",
         "42000|", {"holds parameter markers"}},
        {"INSERT with a comment in the head", {}, "INSERT OVERWRITE TABLE u -- c\nSELECT a, x, y, k FROM u",
         "pass-through: INSERT OVERWRITE TABLE u -- c\nSELECT a, x, y, k FROM u", {}},
        // Tokens know no comments: a text with one is not rebuilt.
        {"CTAS, translation off: a comment", {{"EnableTranslationForCTAS", "0"}},
         "CREATE TABLE x AS SELECT t.b -- c\nFROM (t JOIN u ON t.a = u.a)",
         "pass-through: CREATE TABLE x AS SELECT t.b -- c\nFROM (t JOIN u ON t.a = u.a)", {}},
        {"CTAS, translation off: a literal", {{"EnableTranslationForCTAS", "0"}},
         "CREATE TABLE x AS SELECT 'C:\\x' AS p FROM (t JOIN u ON t.a = u.a)",
         "pass-through: CREATE TABLE x AS SELECT 'C:\\\\x' AS p FROM t JOIN u ON t.a = u.a", {}},
        {"CREATE TABLE, quoted names", {}, "CREATE TABLE \"n\" (\"a\" INT)", "local", {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Connect(c.pairs);
        CreateTemporaryView();
        const std::string road = Road(c.text);
        ExpectRoad(c.road, road);
        const std::string log = NewLog();
        for (const char* line : c.logged)
        {
            EXPECT_EQ(1u, CountOf(log, line)) << line << "\n" << log;
        }
        // Native-query mode, the temporary-schema guard and a name that is no temporary view stop
        // before the engine is asked.
        const bool isNative = !c.pairs.empty() && ("UseNativeQuery" == c.pairs[0].first);
        const bool isBeforeEngine = isNative || (0 == road.find("3F000|")) || ("nothing sent" == road) ||
            (std::string::npos != road.find("|TableOrViewNotFound|#temp."));
        EXPECT_EQ(isBeforeEngine ? 0u : 1u, CountOf(log, "(synthetic identifiers removed)")) << log;
    }
}

// A "[" after an operand is the server's subscript: the engine's grammar has none, so the
// statement goes as written with its brackets kept, in every form that is sent so; a bracketed
// name where a name stands is still back-quoted. "||" is concatenation whatever its operands.
TEST_F(FenroDataEngineRoutingTest, SubscriptsAndConcatenationGoAsTheServerReadsThem)
{
    const struct
    {
        const char* text;
        // As StatementsByRoad reads it.
        const char* road;
    } cases[] = {
        {"SELECT a[1] FROM t", "pass-through: SELECT a[1] FROM t"},
        {"SELECT map('k', 'v')['k'], split(c, ',')[1], a [0][2] FROM t",
         "pass-through: SELECT map('k', 'v')['k'], split(c, ',')[1], a [0][2] FROM t"},
        {"SELECT [a], t.b[a[0]], \"b\"[1] FROM [t]", "pass-through: SELECT `a`, t.b[a[0]], `b`[1] FROM `t`"},
        {"SELECT a FROM t WHERE b[0] = 1 GROUP BY a, b[1] ORDER BY a[1] DESC",
         "pass-through: SELECT a FROM t WHERE b[0] = 1 GROUP BY a, b[1] ORDER BY a[1] DESC"},
        {"SELECT m['it''s'] FROM t", "pass-through: SELECT m['it\\'s'] FROM t"},
        // The server subscripts no literal: after one "[" opens a name, as after TOP's count.
        {"SELECT TOP 2 [a] FROM [t]", "engine: LIMIT 2"},
        // Only the engine writes ODBC escapes: refused.
        {"SELECT {fn UCASE(c)}, a[1] FROM t", "42000|4|ParsingFailure|"},
        // CREATE TABLE ... AS SELECT is rebuilt token by token, its FROM's join parentheses
        // dropped; INSERT ... SELECT goes whole when the engine reads no query.
        {"CREATE TABLE x AS SELECT a[1] AS f FROM t", "pass-through: CREATE TABLE x AS SELECT a[1] AS f FROM t"},
        {"CREATE TABLE [x] AS SELECT t.b[0], m['k'] FROM (t JOIN u ON t.a = u.a)",
         "pass-through: CREATE TABLE `x` AS SELECT t.b[0], m['k'] FROM t JOIN u ON t.a = u.a"},
        {"INSERT INTO u SELECT a[1], b FROM t", "pass-through: INSERT INTO u SELECT a[1], b FROM t"},
        {"INSERT INTO [u] SELECT [a], b[0] FROM [t]", "pass-through: INSERT INTO `u` SELECT `a`, b[0] FROM `t`"},
        // Only the engine carries the markers' values: refused, where the engine read the
        // subscript as a bracketed alias.
        {"SELECT a[1] FROM t WHERE b = ?", "42000|4|ParsingFailure|"},
        {"SELECT [a] FROM [t] WHERE [b] = ?", "engine: SELECT C_735f74.`a` AS C_43  FROM `main`.`s`.`t`  C_735f74 "
                                              "WHERE (C_735f74.`b` = ?)"},
        {"SELECT ? || ? FROM t", "engine: SELECT CONCAT(?, ?) AS C_455850525f31 "},
        {"SELECT a || ?, ? || 1, 1 || 2 FROM t WHERE ? || ? || ? = c",
         "engine: SELECT CONCAT(C_735f74.`a`, ?) AS C_455850525f31, CONCAT(?, 1) AS C_455850525f32, CONCAT(1, 2) AS "
         "C_455850525f33  FROM `main`.`s`.`t`  C_735f74 WHERE (CONCAT(CONCAT(?, ?), ?) = C_735f74.`c`)"},
    };
    Connect({});
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        ExpectRoad(c.road, Road(c.text));
    }
}

TEST_F(FenroDataEngineRoutingTest, TextsTheServerReceives)
{
    const Pairs native = {{"UseNativeQuery", "1"}};
    // The test server's refusal of DROP VIEW over a table (Spark: "Cannot drop a table with DROP VIEW").
    const char* const notAView = "HY000|100|FenroHQLSyntaxOrSemanticError|use DROP TABLE to delete table u";
    // No temporary view u: nothing is sent, and the table u stays.
    const char* const noViewU = "42S02|4|TableOrViewNotFound|#temp.u";
    // LIMIT offset, count goes as written, and the server refuses it as Spark's parser does.
    const char* const limitRefused =
        "HY000|100|FenroHQLSyntaxOrSemanticError|org.apache.hive.service.cli.HiveSQLException: Error running query: "
        "[PARSE_SYNTAX_ERROR] org.apache.spark.sql.catalyst.parser.ParseException: \n[PARSE_SYNTAX_ERROR] Syntax error at "
        "or near ','.(line 1, pos 23)";
    // The server's answer for a view that is gone, as Spark's.
    const char* const noViewV =
        "HY000|100|FenroHQLSyntaxOrSemanticError|org.apache.hive.service.cli.HiveSQLException: Error running query: "
        "[TABLE_OR_VIEW_NOT_FOUND] org.apache.spark.sql.AnalysisException: [TABLE_OR_VIEW_NOT_FOUND] The table or view "
        "`v` cannot be found. Verify the spelling and correctness of the schema and catalog.\nIf you did not qualify "
        "the name with a schema, verify the current_schema() output, or qualify the name with the correct schema and "
        "catalog.\nTo tolerate the error on drop use DROP VIEW IF EXISTS or DROP TABLE IF EXISTS.";
    const struct
    {
        const char* text;
        // The text the server receives after the lookup of the temporary views; null for the one
        // the SQL generator wrote, or for nothing when the prepare is refused; empty for nothing
        // sent by a statement that succeeds.
        const char* executed;
        // The execution's error, or the prepare's refusal.
        const char* error = "no error";
        // A new server and connection when they differ from the previous case's.
        Pairs pairs = {};
    } cases[] = {
        {"SELECT a FROM t;;", nullptr},
        {"SELECT a FROM t WHERE b = 1", nullptr},
        {"SELECT a FROM t LIMIT 1, 2", "SELECT a FROM t LIMIT 1, 2", limitRefused},
        {"CREATE TABLE n (a INT)", "CREATE TABLE `main`.`s`.`n` (`a` INT)"},
        {"DROP TABLE #temp.u", nullptr, noViewU},
        {"SELECT x FROM u", nullptr},
        {"CREATE TEMPORARY VIEW v AS SELECT 1 AS a", "CREATE TEMPORARY VIEW v AS SELECT 1 AS a"},
        {"drop table \"#TEMP\".v", "DROP VIEW v"},
        {"DROP TABLE IF EXISTS `#temp`.v", ""},
        {"DROP VIEW IF EXISTS #temp.v", ""},
        {"DROP VIEW #temp.u", nullptr, noViewU},
        {"DROP VIEW u", "DROP VIEW u", notAView},
        {"DROP TABLE u", "DROP TABLE IF EXISTS `main`.`s`.`u`"},
        {"DROP TABLE #temp.u", nullptr, noViewU, native},
        {"SELECT x FROM u", "SELECT x FROM u", "no error", native},
        {"CREATE TEMPORARY VIEW v AS SELECT 1 AS a", "CREATE TEMPORARY VIEW v AS SELECT 1 AS a", "no error", native},
        {"drop table \"#TEMP\".v", "DROP VIEW v", "no error", native},
        {"SELECT a FROM v", "SELECT a FROM v", noViewV, native},
        {"DROP TABLE IF EXISTS `#temp`.v", "", "no error", native},
        {"DROP VIEW IF EXISTS #temp.v", "", "no error", native},
        {"DROP TABLE s.u", "DROP TABLE s.u", "no error", native},
        // Comments before the keywords.
        {"CREATE TEMPORARY VIEW v AS SELECT 1 AS a", "CREATE TEMPORARY VIEW v AS SELECT 1 AS a"},
        {"/* c */ DROP TABLE #temp.v", "/* c */ DROP VIEW v"},
        {"CREATE TEMPORARY VIEW v AS SELECT 1 AS a", "CREATE TEMPORARY VIEW v AS SELECT 1 AS a"},
        {"DROP /* c */ TABLE #temp.v", "DROP VIEW v"},
        {"CREATE TEMPORARY VIEW v AS SELECT 1 AS a", "CREATE TEMPORARY VIEW v AS SELECT 1 AS a"},
        {"-- x\nDROP TABLE #temp.v", "-- x\nDROP VIEW v"},
        {"-- x\nDROP TABLE #temp.u", nullptr, noViewU},
        {"SELECT x FROM u", nullptr},
        {"CREATE TEMPORARY VIEW v AS SELECT 1 AS a", "CREATE TEMPORARY VIEW v AS SELECT 1 AS a", "no error", native},
        {"/* c */ DROP TABLE #temp.v", "/* c */ DROP VIEW v", "no error", native},
        {"CREATE TEMPORARY VIEW v AS SELECT 1 AS a", "CREATE TEMPORARY VIEW v AS SELECT 1 AS a", "no error", native},
        {"DROP /* c */ TABLE #temp.v", "DROP VIEW v", "no error", native},
        {"CREATE TEMPORARY VIEW v AS SELECT 1 AS a", "CREATE TEMPORARY VIEW v AS SELECT 1 AS a", "no error", native},
        {"-- x\nDROP TABLE #temp.v", "-- x\nDROP VIEW v", "no error", native},
        {"-- x\nDROP TABLE #temp.u", nullptr, noViewU, native},
        {"SELECT x FROM u", "SELECT x FROM u", "no error", native},
    };
    const Pairs* connected = nullptr;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        if ((nullptr == connected) || (*connected != c.pairs))
        {
            Connect(c.pairs);
            connected = &c.pairs;
        }
        const std::string road = Road(c.text);
        if (m_executor.IsNull())
        {
            EXPECT_EQ(c.error, road);
            EXPECT_TRUE(ExecutedAfterLookup(c.text).empty());
            continue;
        }
        const std::string generated = GeneratedText();
        EXPECT_EQ(c.error, ExecuteOnce());
        const bool isNothingSent = (nullptr != c.executed) && ('\0' == *c.executed);
        EXPECT_EQ(isNothingSent ? std::vector<std::string>{}
                                : std::vector<std::string>{(nullptr == c.executed) ? generated : c.executed},
                  ExecutedAfterLookup(c.text));
        if (isNothingSent)
        {
            // The result of any DDL statement the driver runs: a row count that is not known
            // (-1 to the application) and no columns.
            Talvo::DSI::IResult* result = m_executor->GetResults()->GetCurrentResult();
            ASSERT_NE(nullptr, result);
            EXPECT_EQ(Talvo::DSI::DSI_ROW_COUNT, result->GetResultType());
            EXPECT_FALSE(result->HasRowCount());
            EXPECT_EQ(nullptr, result->GetSelectColumns());
            EXPECT_EQ(0u, m_executor->GetNumParams());
        }
    }
    // A refused statement with a marker sends nothing (in the default mode).
    Connect({});
    EXPECT_EQ(0u, Road("SELEC a FROM t WHERE a = ?").find("42000|"));
    EXPECT_TRUE(m_executor.IsNull());
    EXPECT_TRUE(Executed().empty());
}

// A server of Hive 0.14 or later (Spark 1.5 on) turns temporary tables on: a text naming a "#"
// table is never sent as the application wrote it, for the server would reach or make a table of
// that name; the engine's error reaches the application instead.
TEST_F(FenroDataEngineRoutingTest, TextsNamingHashTablesAreNeverSentUntranslated)
{
    const struct
    {
        const char* name;
        bool isTempTableOn;
        const char* text;
        // As in StatementsByRoad: the text sent, or the error or its start (up to a "|").
        const char* road;
    } cases[] = {
        {"parser rejection", true, "SELEC a FROM \"#t\"", "42000|"},
        {"parser rejection, bracketed", true, "SELEC a FROM s.[#t]", "42000|"},
        {"parser rejection, back quotes", true, "SELEC a FROM `#t` JOIN u", "42000|"},
        {"temporary tables off", false, "SELEC a FROM `#t`", "pass-through: SELEC a FROM `#t`"},
        // Inside a literal or a comment the name is no table.
        {"in a literal", true, "SELEC a FROM t WHERE b = '\"#t\"'", "pass-through: SELEC a FROM t WHERE b = '\"#t\"'"},
        {"in a comment", true, "SELEC a FROM t /* \"#t\" */", "pass-through: SELEC a FROM t /* \"#t\" */"},
        // The engine's parser refuses a bare "#" name, and such a text is not sent either.
        {"bare", true, "SELEC a FROM #t", "42000|"},
        {"bare, qualified", true, "SELECT a FROM s.#t", "42000|"},
        {"bare, first", true, "CREATE TABLE #t (a INT)", "42000|"},
        {"bare, first in the text", true, "#t", "42000|"},
        {"bare, temporary tables off", false, "CREATE TABLE #t (a INT)",
         "pass-through: CREATE TABLE #t (a INT)"},
        {"a # inside a bare name", true, "SELEC a#t FROM t", "pass-through: SELEC a#t FROM t"},
        // The head of the INSERT ... SELECT split is the application's text.
        {"INSERT split into a # table", true, "INSERT OVERWRITE TABLE \"#t\" SELECT a, x, y, k FROM u", "42000|"},
        // The engine translates the query after the head: no "#t" here.
        {"INSERT split from a # table", true, "INSERT OVERWRITE TABLE u SELECT a FROM \"#t\"",
         "42S02|4|TableOrViewNotFound|"},
        {"INSERT split into a server table", true, "INSERT OVERWRITE TABLE u SELECT a, x, y, k FROM u",
         "engine: INSERT OVERWRITE TABLE u   SELECT "},
        // The server would make a permanent table "#t", which no "#" name opens.
        {"CTAS into a # table", true, "CREATE TABLE \"#t\" AS SELECT a FROM t",
         "HY000|100|TempTableCreateAsSelectError|#t"},
        {"CTAS into a # table, temporary tables off", false, "CREATE TABLE \"#t\" AS SELECT a FROM t",
         "engine: CREATE TABLE `#t` AS"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Connect({});
        m_connection->GetSettings().m_enableTempTable = c.isTempTableOn;
        const std::string road = Road(c.text);
        ExpectRoad(c.road, road);
        if ('|' == std::string(c.road).back())
        {
            EXPECT_TRUE(Executed().empty());
        }
    }

    // "#temp.x" names the temporary schema, so a table of that name could never be named.
    Connect({});
    ASSERT_EQ("local", Road("CREATE TABLE \"#TEMP\" (a INT)"));
    EXPECT_EQ("W 3F000 InvalidSparkTempTableOperation r1 c-1", ExecuteOnce());
    EXPECT_TRUE(Executed().empty());
}

TEST_F(FenroDataEngineRoutingTest, WritesOnTheTemporarySchemaLeaveTheServersTable)
{
    const char* const writes[] = {
        "DELETE FROM #temp.u",
        "DELETE FROM #temp. u",
        "delete from `#TEMP`.u where a = 1",
        "/* c */ DELETE -- d\n FROM spark.#temp.u",
        "UPDATE #temp.u SET x = 0",
        "  Update [#temp].u AS w SET w.x = 0 WHERE w.a = 1",
        "MERGE INTO #temp.u USING s.t ON u.a = t.a WHEN MATCHED THEN DELETE",
        "merge into \"#temp\".u AS w USING (SELECT 1 AS a) n ON w.a = n.a WHEN MATCHED THEN UPDATE SET w.x = 0",
    };
    for (const Pairs& pairs : {Pairs{}, Pairs{{"UseNativeQuery", "1"}}})
    {
        SCOPED_TRACE(pairs.empty() ? "default mode" : "native mode");
        Connect(pairs);
        ASSERT_NO_FATAL_FAILURE(InsertTwoRowsIntoU());
        for (const char* text : writes)
        {
            SCOPED_TRACE(text);
            EXPECT_EQ(std::string("3F000|100|InvalidSparkTempTableOperation|SQL String is: ") + text, Road(text));
            EXPECT_TRUE(m_executor.IsNull());
            EXPECT_TRUE(Executed().empty());
            EXPECT_EQ(2u, RowsOfU());
        }
        // The same statement on the table itself reaches the server.
        Road("DELETE FROM spark.s.u");
        ASSERT_FALSE(m_executor.IsNull());
        m_executor->Execute(nullptr, nullptr, nullptr, nullptr);
        EXPECT_EQ(std::vector<std::string>{pairs.empty() ? "DELETE FROM `main`.`s`.`u`" : "DELETE FROM s.u"},
                  Executed());
        EXPECT_EQ(0u, RowsOfU());
    }
}

// Cleaned of the temporary schema, a name reaches the session's temporary view of that name, and
// the table of the current schema when there is none: a name in that schema reaches the server only
// when it is a temporary view, which one lookup per statement tells.
TEST_F(FenroDataEngineRoutingTest, TemporarySchemaNamesReachOnlyTemporaryViews)
{
    const struct
    {
        const char* text;
        // The name refused, or null when the statement goes.
        const char* refused;
        // What native-query mode sends (the default mode sends the generated text).
        const char* native = nullptr;
        // Whether the text names the temporary schema, outside comments and literals.
        bool isLookedUp = true;
        // Whether the executor sends the cleaned text after the server refused the generated one.
        bool isRetriedAsWritten = false;
    } cases[] = {
        {"INSERT INTO #temp.u VALUES (2, 3, 4, 5)", "u"},
        {"INSERT INTO #temp.u SELECT a + 10, x, y, k FROM u", "u"},
        {"insert into SPARK.`#Temp`.\"U\" select * from u", "U"},
        {"SELECT * FROM #temp.u", "u"},
        {"SELECT v.a FROM #temp.v JOIN [#temp].[u] ON v.a = u.a", "u"},
        {"SELECT a FROM #temp. /* c */ u", "u"},
        // A literal ends at a quote after a backslash for the engine, not for the server: the
        // name counts when either reads it outside the literal.
        {"SELECT a FROM #temp.v WHERE a = 'it\\'s' OR a IN (SELECT a FROM #temp.u)", "u"},
        {"SELECT a FROM #temp.v WHERE a = 'C:\\' OR a IN (SELECT a FROM #temp.u) OR a = 'x'", "u"},
        {"SELECT a FROM #temp.V", nullptr, "SELECT a FROM V"},
        {"SELECT '#temp.u', a FROM #temp.v -- #temp.u", nullptr, "SELECT '#temp.u', a FROM v -- u"},
        {"SELECT v.a FROM `#temp`.v JOIN /* #temp.u */ t ON v.a = t.a", nullptr,
         "SELECT v.a FROM v JOIN /* u */ t ON v.a = t.a"},
        // The server inserts into a temporary view over a data source (the test server's views
        // take no rows: the text sent is what counts).
        {"INSERT INTO #temp.v VALUES (7)", nullptr, "INSERT INTO v VALUES (7)", true, true},
        {"INSERT INTO #temp.v SELECT a FROM #temp.v", nullptr, "INSERT INTO v SELECT a FROM v", true, true},
        // The engine takes the query alone after the head, cleaned of the schema.
        {"INSERT INTO #temp.v SELECT a, x, y, k FROM u", nullptr, "INSERT INTO v SELECT a, x, y, k FROM u", true,
         true},
        // No lookup for a text that names no temporary schema.
        {"SELECT x FROM u", nullptr, "SELECT x FROM u", false},
        {"SELECT '#temp.u' AS a FROM t /* #temp.u */", nullptr, "SELECT '#temp.u' AS a FROM t /* u */", false},
    };
    for (const Pairs& pairs : {Pairs{}, Pairs{{"UseNativeQuery", "1"}}})
    {
        const bool isNative = !pairs.empty();
        SCOPED_TRACE(isNative ? "native mode" : "default mode");
        Connect(pairs);
        ASSERT_NO_FATAL_FAILURE(InsertTwoRowsIntoU());
        CreateTemporaryView();
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.text);
            const std::string road = Road(c.text);
            if (nullptr != c.refused)
            {
                EXPECT_EQ(std::string("42S02|4|TableOrViewNotFound|#temp.") + c.refused, road);
                EXPECT_TRUE(m_executor.IsNull());
                EXPECT_TRUE(ExecutedAfterLookupIf(true).empty());
                continue;
            }
            ASSERT_FALSE(m_executor.IsNull()) << road;
            const std::string generated = GeneratedText();
            TalvoTest::ErrorOf([&] { m_executor->Execute(nullptr, nullptr, nullptr, nullptr); });
            std::vector<std::string> executed = ExecutedAfterLookupIf(c.isLookedUp);
            // The engine asks for a temporary view's columns by its name alone.
            const auto sent = std::find_if(executed.begin(), executed.end(),
                                           [](const std::string& in_text) { return "DESC `v`" != in_text; });
            std::vector<std::string> expected = {isNative ? std::string(c.native) : generated};
            if (!isNative && c.isRetriedAsWritten)
            {
                expected.push_back(c.native);
            }
            EXPECT_EQ(expected, std::vector<std::string>(sent, executed.end()));
            // A literal keeps its value on every road.
            if (std::string::npos != std::string(c.text).find("'#temp.u'"))
            {
                EXPECT_EQ(1u, CountOf(expected[0], "'#temp.u'")) << expected[0];
            }
        }
        EXPECT_EQ(2u, RowsOfU());
    }
}

// A name alone is the session's temporary view when there is one, before the current schema's
// table (here on the DESC road, where the views are listed), and is written alone.
TEST_F(FenroDataEngineRoutingTest, ANameAloneIsTheSessionsTemporaryView)
{
    Connect({{"GetColumnsWithQuery", "1"}}, "2.4.0");
    CreateTemporaryView();
    const struct
    {
        const char* text;
        // Parts of the generated text, in order.
        std::vector<std::string> parts;
    } cases[] = {
        {"SELECT {fn ABS(a)} FROM v", {"FROM `v` "}},
        {"SELECT {fn ABS(v.a)} FROM v JOIN u ON v.a = u.a", {"FROM `v` ", "JOIN `main`.`s`.`u` "}},
        {"SELECT {fn ABS(a)} FROM u WHERE a IN (SELECT a FROM v)", {"FROM `main`.`s`.`u` ", "IN (SELECT", "FROM `v` "}},
        {"SELECT {fn ABS(a)} FROM s.u", {"FROM `main`.`s`.`u` "}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        const std::string road = Road(c.text);
        EXPECT_EQ(0u, road.find("engine: ")) << road;
        size_t at = 0;
        for (const std::string& part : c.parts)
        {
            at = road.find(part, at);
            ASSERT_NE(std::string::npos, at) << part << " in " << road;
        }
    }
}

// The engine asks for a temporary view's columns by its name alone, also with quoting off.
TEST_F(FenroDataEngineRoutingTest, TemporaryViewColumnsAskedByTheViewsName)
{
    Connect({});
    CreateTemporaryView();
    for (const char* desc : {"DESC `v`", "DESC v"})
    {
        SCOPED_TRACE(desc);
        const std::string road = Road("SELECT a FROM #Temp.v");
        ASSERT_EQ(0u, road.find("engine: ")) << road;
        EXPECT_EQ(std::vector<std::string>{desc}, ExecutedAfterLookupIf(true));
        Road("SET hive.support.quoted.identifiers=none");
        ASSERT_FALSE(m_executor.IsNull());
        m_executor->Execute(nullptr, nullptr, nullptr, nullptr);
        Executed();
    }
}

// The text the server gets in place of one the engine refused, or of a generated one the server
// refused, is the application's in the server's quoting (the server reads backslashes in literals
// as escapes and "x" as a string), or nothing when it has no such form: it returns the rows of the
// generated text of a statement that means the same.
TEST_F(FenroDataEngineRoutingTest, FallbackTextsMeanWhatTheApplicationWrote)
{
    Connect({});
    for (const char* values : {"INSERT INTO t (a, c) VALUES (1, 'x')", "INSERT INTO t (a, c) VALUES (2, 'it''s')",
                               "INSERT INTO t (a, c) VALUES (3, 'C:\\new')", "INSERT INTO t (a, c) VALUES (4, NULL)"})
    {
        ASSERT_EQ(0u, Road(values).find("engine: ")) << values;
        m_executor->Execute(nullptr, nullptr, nullptr, nullptr);
    }
    ASSERT_EQ(4u, RowsOf("SELECT a FROM t"));
    Executed();
    const struct
    {
        const char* text;
        // The text sent, or the engine's refusal (up to a "|") when none may be.
        const char* road;
        // A statement of the same rows that the engine translates; null for no rows or none sent.
        const char* same;
    } cases[] = {
        // The application escaped \' OR 1=1 -- the SQL way: read as written, the rest of the
        // literal selects every row.
        {"SELECT a FROM t WHERE c = '\\'' OR 1=1 --' ORDER BY a NULLS FIRST",
         "pass-through: SELECT a FROM t WHERE c = '\\\\\\' OR 1=1 --' ORDER BY a NULLS FIRST",
         "SELECT a FROM t WHERE c = '\\'' OR 1=1 --'"},
        // Quoted names are names, not strings.
        {"SELECT \"a\", \"c\" FROM t WHERE \"a\" < 3 ORDER BY \"a\" NULLS FIRST",
         "pass-through: SELECT `a`, `c` FROM t WHERE `a` < 3 ORDER BY `a` NULLS FIRST",
         "SELECT \"a\", \"c\" FROM t WHERE \"a\" < 3"},
        {"SELECT a FROM t WHERE c = 'C:\\new' OR c = 'it''s' ORDER BY a NULLS LAST",
         "pass-through: SELECT a FROM t WHERE c = 'C:\\\\new' OR c = 'it\\'s' ORDER BY a NULLS LAST",
         "SELECT a FROM t WHERE c = 'C:\\new' OR c = 'it''s'"},
        // The server takes the rest of a SET statement as the value.
        {"SET hivevar:p = 'C:\\x'", "pass-through: SET hivevar:p = 'C:\\x'", nullptr},
        {"SELECT a FROM t -- it's\nWHERE c = 'x' ORDER BY a NULLS FIRST",
         "pass-through: SELECT a FROM t -- it's\nWHERE c = 'x' ORDER BY a NULLS FIRST", "SELECT a FROM t WHERE c = 'x'"},
        // No form the server reads the same: the engine's refusal, and nothing sent.
        {"SELECT {fn UCASE(c)} FROM t ORDER BY a NULLS FIRST", "42000|", nullptr},
        {"SELECT a FROM t WHERE c = 'x ORDER BY a NULLS FIRST", "42000|", nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        const std::string road = Road(c.text);
        const std::string expected = c.road;
        if ('|' == expected.back())
        {
            EXPECT_EQ(0u, road.find(expected)) << road;
            EXPECT_TRUE(m_executor.IsNull());
            EXPECT_EQ(1u, CountOf(NewLog(), "Not sent as written: the server would read"));
            EXPECT_TRUE(Executed().empty());
            continue;
        }
        EXPECT_EQ(expected, road);
        if (nullptr != c.same)
        {
            EXPECT_EQ(RowsOf(c.same), RowsOf(c.text));
        }
        Executed();
    }

    // A quoted name holding "${" has no form the server reads as written: the refusal names it,
    // not what the engine could not parse around it.
    const struct
    {
        const char* text;
        const char* name;
    } names[] = {
        {"DROP TABLE IF EXISTS \"t${x}\"", "t${x}"},
        {"CREATE TEMPORARY VIEW \"v${x}\" AS SELECT 1", "v${x}"},
        {"DROP TABLE IF EXISTS [t${x}]", "t${x}"},
        {"DROP TABLE IF EXISTS \"a\"\"${x}\"", "a\"${x}"},
    };
    for (const auto& c : names)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(std::string("42000|100|FenroNameHoldsVariableReference|") + c.name, Road(c.text));
        EXPECT_TRUE(Executed().empty());
    }

    // The server refuses the generated text as a syntax error: its client sends the application's
    // in the server's quoting, once.
    Talvo::TestServer::FaultRule refusal;
    refusal.m_method = "ExecuteStatement";
    refusal.m_textContains = "`main`.`s`.`t`";
    refusal.m_sqlState = "42601";
    refusal.m_message = "[PARSE_SYNTAX_ERROR] Syntax error";
    m_server->GetFaults().Add(refusal);
    const std::string road = Road("INSERT INTO t (a, c) VALUES (5, 'C:\\new')");
    ASSERT_EQ(0u, road.find("engine: ")) << road;
    const std::string generated = GeneratedText();
    EXPECT_EQ("no error", TalvoTest::ErrorOf([&] { m_executor->Execute(nullptr, nullptr, nullptr, nullptr); }));
    EXPECT_EQ((std::vector<std::string>{generated, "INSERT INTO t (a, c) VALUES (5, 'C:\\\\new')"}), Executed());
    EXPECT_EQ(2u, RowsOf("SELECT a FROM t WHERE c = 'C:\\new'"));
    Executed();
    // Without such a form the generated text's own error reaches the application.
    m_server->GetFaults().Add(refusal);
    ASSERT_EQ(0u, Road("SELECT {fn UCASE(c)} FROM t").find("engine: "));
    EXPECT_EQ(1u, CountOf(NewLog(), "No fallback: the server would read"));
    EXPECT_EQ("HY000|100|FenroHQLSyntaxOrSemanticError|[PARSE_SYNTAX_ERROR] Syntax error",
              TalvoTest::ErrorOf([&] { m_executor->Execute(nullptr, nullptr, nullptr, nullptr); }));
    EXPECT_EQ(1u, Executed().size());
}

TEST_F(FenroDataEngineRoutingTest, TheEngineParsesTheTextWithTrailingSemicolonsBlanked)
{
    Connect({});
    CreateTemporaryView();
    const struct
    {
        const char* text;
        const char* parsed;
    } cases[] = {
        {"SELECT 1;;", "SELECT 1  "},
        {"SELECT 1 ; \n", "SELECT 1   \n"},
        {";", ";"},
        {"SELECT ';' FROM #temp.v", "SELECT ';' FROM `#temp`.v"},
        // A literal keeps its value, and a quoted name its text.
        {"SELECT '#temp.v', \"#temp.v\" FROM #TEMP.v -- #temp.v",
         "SELECT '#temp.v', \"#temp.v\" FROM `#temp`.v -- #temp.v"},
        {"SELECT 1", "SELECT 1"},
    };
    for (const auto& c : cases)
    {
        Road(c.text);
        EXPECT_EQ(c.parsed, m_engine->GetSqlStatement().GetAsAnsiString(Talvo::Support::ENC_UTF8)) << c.text;
    }
}

TEST_F(FenroDataEngineRoutingTest, TheDefaultSchemaQuotedForASecondTry)
{
    for (const char* fix : {"1", "0"})
    {
        SCOPED_TRACE(fix);
        Connect({{"FixUnquotedDefaultSchemaNameInQuery", fix}}, "3.5.0", "default");
        const std::string road = Road("SELECT a FROM spark.default.t");
        const bool isFixed = std::string("1") == fix;
        if (isFixed)
        {
            EXPECT_EQ(0u, road.find("engine: ")) << road;
            EXPECT_NE(std::string::npos, road.find("FROM `main`.`default`.`t`")) << road;
        }
        else
        {
            EXPECT_EQ("pass-through: SELECT a FROM default.t", road);
        }
        EXPECT_EQ(isFixed ? 1u : 0u,
                  CountOf(NewLog(), "Incoming SQL (quoted default schema): SELECT a FROM `default`.t"));
    }
}

// The qualifier is quoted where it is one: not inside a literal, a comment or a quoted name, nor
// as the end of another name.
TEST_F(FenroDataEngineRoutingTest, TheDefaultSchemaQuotedOnlyWhereItQualifies)
{
    Connect({{"FixUnquotedDefaultSchemaNameInQuery", "1"}}, "3.5.0", "default");
    const struct
    {
        const char* text;
        // The text the engine parsed last.
        const char* parsed;
        // A part of the generated text, or the text sent.
        const char* road;
    } cases[] = {
        {"SELECT a FROM spark.default.t WHERE c = 'SPARK.default.z'",
         "SELECT a FROM `default`.t WHERE c = 'SPARK.default.z'", "engine: 'SPARK.default.z'"},
        {"SELECT a AS \"spark.default.x\" FROM [Spark].DEFAULT.t /* spark.default. */ -- spark.default.",
         "SELECT a AS \"spark.default.x\" FROM `default`.t /* spark.default. */ -- spark.default.",
         // The alias is written as the hexadecimal of its name.
         "engine: AS C_737061726b2e64656661756c742e78 "},
        {"SELECT a FROM \"SPARK\".default.t WHERE c = 'it''s spark.default.'",
         "SELECT a FROM `default`.t WHERE c = 'it''s spark.default.'", "engine: r\"it's spark.default.\""},
        {"SELECT a FROM myspark.default.t", "SELECT a FROM myspark.default.t",
         "pass-through: SELECT a FROM myspark.default.t"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        const std::string road = Road(c.text);
        EXPECT_EQ(c.parsed, m_engine->GetSqlStatement().GetAsAnsiString(Talvo::Support::ENC_UTF8));
        const std::string expected = c.road;
        if (0 == expected.find("engine: "))
        {
            EXPECT_EQ(0u, road.find("engine: ")) << road;
            EXPECT_NE(std::string::npos, road.find(expected.substr(8))) << road;
        }
        else
        {
            EXPECT_EQ(expected, road);
        }
    }
}

TEST_F(FenroDataEngineRoutingTest, InsertValuesNeedsSpark13)
{
    const struct
    {
        const char* version;
        const char* text;
        const char* road;
    } cases[] = {
        {"1.2.1", "INSERT INTO u VALUES (1, 2, 3, 4)", "pass-through: INSERT INTO u VALUES (1, 2, 3, 4)"},
        {"1.2.1", "INSERT INTO u VALUES (?, 2, 3, 4)", "HY000|100|InsertIntoValuesNotSupported"},
        {"0.9.0", "INSERT INTO u VALUES (?, 2, 3, 4)", "HY000|100|InsertIntoValuesNotSupported"},
        {"1.3.0", "INSERT INTO u VALUES (1, 2, 3, 4)", "engine: "},
        {"3.5.0", "INSERT INTO u VALUES (1, 2, 3, 4)", "engine: "},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.version) + " " + c.text);
        Connect({}, c.version);
        const std::string road = Road(c.text);
        EXPECT_EQ(0u, road.find(c.road)) << road;
    }
}

TEST_F(FenroDataEngineRoutingTest, TreeDumpOnlyAtTraceLevel)
{
    for (const char* level : {"4", "6"})
    {
        SCOPED_TRACE(level);
        Connect({{"LogLevel", level}});
        ASSERT_EQ(0u, Road("SELECT a FROM t WHERE b = 1").find("engine: "));
        ASSERT_EQ(0u, Road("SELECT x FROM u").find("engine: "));
        EXPECT_EQ(std::string("6") == level ? 2u : 0u, CountOf(LogText(), "AE Tree dump: <QUERY "));
    }
}

// Queries of the system-environment table run in the engine, over the server's settings and the
// driver's two rows, and read exactly what was set; the engine keeps text values past their row
// (aggregates, DISTINCT, sorts, joins) and hands the application values of its own. Each table
// the engine reads costs one "set -v" at prepare and one per execution, its copy reading afresh.
TEST_F(FenroDataEngineRoutingTest, SystemEnvironmentQueriesRunInTheEngine)
{
    using Strings = std::vector<std::string>;
    Connect({});
    InsertTwoRowsIntoU();
    SetSettings({"SET talvo.a=1", "SET talvo.b=zwei", "SET talvo.c=日本語", "SET talvo.d=1"});
    const std::string from = " FROM spark.spark_system.spark_system";
    const std::string mine = " WHERE envkey LIKE 'talvo.%'";
    const struct
    {
        const char* name;
        std::string text;
        // The rows, cells joined by "|"; in order when the query sorts them, else sorted here.
        Strings rows;
        bool isOrdered;
        // The tables the engine reads: round trips at prepare and at each execution.
        size_t tables;
    } cases[] = {
        {"every column", "SELECT *" + from + mine + " ORDER BY envkey",
         {"talvo.a|1", "talvo.b|zwei", "talvo.c|日本語", "talvo.d|1"}, true, 1},
        {"a comparison", "SELECT envvalue" + from + " WHERE envkey = 'talvo.c'", {"日本語"}, false, 1},
        {"the driver's rows", "SELECT *" + from + " WHERE envkey LIKE 'sys.env.%'",
         {"sys.env.distribution.vendor|UNKNOWN", "sys.env.server.version|3.5.0"}, false, 1},
        {"descending order", "SELECT envvalue" + from + mine + " ORDER BY envvalue DESC, envkey",
         {"日本語", "zwei", "1", "1"}, true, 1},
        {"DISTINCT", "SELECT DISTINCT envvalue" + from + mine, {"1", "zwei", "日本語"}, false, 1},
        {"DISTINCT and ORDER BY", "SELECT DISTINCT envvalue" + from + mine + " ORDER BY envvalue",
         {"1", "zwei", "日本語"}, true, 1},
        {"MIN and MAX", "SELECT MIN(envkey), MAX(envkey), MIN(envvalue), MAX(envvalue)" + from + mine,
         {"talvo.a|talvo.d|1|日本語"}, false, 1},
        {"COUNT", "SELECT COUNT(*), COUNT(DISTINCT envvalue)" + from + mine, {"4|3"}, false, 1},
        {"GROUP BY", "SELECT envvalue, COUNT(*), MAX(envkey)" + from + mine + " GROUP BY envvalue",
         {"1|2|talvo.d", "zwei|1|talvo.b", "日本語|1|talvo.c"}, false, 1},
        {"UPPER and CAST", "SELECT UPPER(envkey), CAST(envvalue AS INTEGER)" + from + " WHERE envkey = 'talvo.d'",
         {"TALVO.D|1"}, false, 1},
        {"TOP", "SELECT TOP 2 envkey" + from + mine + " ORDER BY envkey DESC", {"talvo.d", "talvo.c"}, true, 1},
        {"a self-join", "SELECT a.envkey, b.envkey" + from + " a JOIN spark.spark_system.spark_system b"
         " ON a.envvalue = b.envvalue WHERE a.envkey LIKE 'talvo.%' AND a.envkey < b.envkey",
         {"talvo.a|talvo.d"}, false, 2},
        {"a subquery", "SELECT envkey" + from + " WHERE envvalue IN (SELECT envvalue" + from +
         " WHERE envkey = 'talvo.a')", {"talvo.a", "talvo.d"}, false, 2},
        // Correlated subqueries read their table again for each outer row, from its first row.
        {"a correlated subquery", "SELECT x.envkey, (SELECT COUNT(*)" + from + " y WHERE y.envkey LIKE 'talvo.%'"
         " AND y.envvalue = x.envvalue)" + from + " x WHERE x.envkey LIKE 'talvo.%'",
         {"talvo.a|2", "talvo.b|1", "talvo.c|1", "talvo.d|2"}, false, 2},
        {"a correlated EXISTS", "SELECT x.envkey" + from + " x WHERE x.envkey LIKE 'talvo.%' AND EXISTS (SELECT 1" +
         from + " y WHERE y.envkey LIKE 'talvo.%' AND y.envvalue = x.envvalue AND y.envkey <> x.envkey)",
         {"talvo.a", "talvo.d"}, false, 2},
        // The server's table is read by the engine too, with a SELECT of its own.
        {"a join with a server table", "SELECT e.envkey, u.x" + from + " e JOIN s.u ON e.envvalue = "
         "CAST(u.a AS VARCHAR(10))", {"talvo.a|2", "talvo.d|2"}, false, 1},
    };
    const auto isSetV = [](const std::string& in_text) { return "set -v" == in_text; };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_EQ("local", Road(c.text));
        ExpectTwoLocalRuns(c.rows, c.isOrdered, isSetV, c.tables, c.tables);
    }
}

// A server table that the engine reads again for each outer row (a correlated subquery) gives all
// its rows each time: u holds a = 1 to 4 (x = 10 a, y = a mod 2), t holds a = 1, 3 and 5, and the
// settings talvo.a to talvo.c are 1 to 3. Each table named is one SELECT at each execution, and a
// table read again one more, whose rows are kept; a join reads its inner table once.
TEST_F(FenroDataEngineRoutingTest, ServerTablesReadAgainForEachOuterRowGiveEveryRow)
{
    using Strings = std::vector<std::string>;
    Connect({});
    ASSERT_NO_FATAL_FAILURE(Write({"INSERT INTO s.u VALUES (1, 10, 1, 0), (2, 20, 0, 0), (3, 30, 1, 0), (4, 40, 0, 0)",
                                   "INSERT INTO s.t (a, b) VALUES (1, 0), (3, 0), (5, 0)"}));
    SetSettings({"SET talvo.a=1", "SET talvo.b=2", "SET talvo.c=3"});
    const std::string env = " spark.spark_system.spark_system e";
    const std::string value = "CAST(e.envvalue AS INTEGER)";
    const std::string mine = " WHERE e.envkey LIKE 'talvo.%'";
    const struct
    {
        const char* name;
        std::string text;
        // Sorted, cells joined by "|".
        Strings rows;
        // SELECTs of the server's tables at each execution.
        size_t reads;
    } cases[] = {
        {"a scalar subquery over the outer table", "SELECT s.a, (SELECT COUNT(*) FROM s.u v WHERE v.a <= s.a)"
         " FROM s.u s CROSS JOIN" + env + " WHERE e.envkey = 'talvo.a'", {"1|1", "2|2", "3|3", "4|4"}, 3},
        {"a scalar subquery for each setting", "SELECT e.envkey, (SELECT CAST(SUM(v.x) AS INTEGER) FROM s.u v"
         " WHERE v.a <= " + value + ") FROM" + env + mine, {"talvo.a|10", "talvo.b|30", "talvo.c|60"}, 2},
        {"a count that reads no column", "SELECT e.envkey, (SELECT COUNT(*) FROM s.u v WHERE e.envvalue <> '0')"
         " FROM" + env + mine, {"talvo.a|4", "talvo.b|4", "talvo.c|4"}, 2},
        // Each match ends a reading part way; the next one goes on from the first row.
        {"EXISTS", "SELECT e.envkey FROM" + env + mine + " AND EXISTS (SELECT 1 FROM s.u v WHERE v.a = " + value +
         " + 2)", {"talvo.a", "talvo.b"}, 2},
        {"NOT EXISTS", "SELECT e.envkey FROM" + env + mine + " AND NOT EXISTS (SELECT 1 FROM s.u v WHERE v.a = 2 * " +
         value + ")", {"talvo.c"}, 2},
        {"IN", "SELECT e.envkey FROM" + env + mine + " AND " + value + " + 1 IN (SELECT v.a + v.y FROM s.u v"
         " WHERE v.a >= " + value + ")", {"talvo.a", "talvo.c"}, 2},
        {"a subquery over two server tables", "SELECT e.envkey, (SELECT COUNT(*) FROM s.u v JOIN s.t w ON w.a = v.a"
         " WHERE v.a <= " + value + " + 1) FROM" + env + mine, {"talvo.a|1", "talvo.b|2", "talvo.c|2"}, 4},
        {"the inner side of a join", "SELECT e.envkey, COUNT(*), CAST(SUM(v.x) AS INTEGER) FROM" + env +
         " CROSS JOIN s.u v" + mine + " GROUP BY e.envkey", {"talvo.a|4|100", "talvo.b|4|100", "talvo.c|4|100"}, 1},
        {"the inner side of a join on an inequality", "SELECT e.envkey, COUNT(*) FROM" + env + " JOIN s.u v"
         " ON v.a <= " + value + mine + " GROUP BY e.envkey", {"talvo.a|1", "talvo.b|2", "talvo.c|3"}, 1},
    };
    const auto isRead = [](const std::string& in_text) { return 0 == in_text.find("SELECT * FROM `s`."); };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_EQ("local", Road(c.text));
        ExpectTwoLocalRuns(c.rows, false, isRead, 0, c.reads);
    }
}

// The engine closes or resets a server table and reads it again: each reading gives every row
// from the first, wherever the one before stopped; a rewind before anything was read costs
// nothing, and the first rewind after a read one more SELECT, whose rows every later reading gets.
TEST_F(FenroDataEngineRoutingTest, AServerTableReadsEveryRowAgainAfterARewind)
{
    using Strings = std::vector<std::string>;
    Connect({});
    ASSERT_NO_FATAL_FAILURE(Write({"INSERT INTO s.u VALUES (1, 10, 0, 0), (2, 20, 0, 0), (3, 30, 0, 0)"}));
    const Strings everyRow = {"1|10", "2|20", "3|30"};
    const struct
    {
        const char* name;
        // Rows the first reading takes before the rewind.
        size_t firstRows;
        bool isClosed;
    } cases[] = {
        {"nothing read, then reset", 0, false},
        {"nothing read, then closed", 0, true},
        {"one row, then reset", 1, false},
        {"one row, then closed", 1, true},
        {"every row, then reset", SIZE_MAX, false},
        {"every row, then closed", SIZE_MAX, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_engine.Attach(new FenroDataEngine(*m_statement, m_connection->GetSettings(),
                                            *m_connection->GetCurrentDatabaseManager()));
        Talvo::Support::SharedPtr<Talvo::SQLEngine::DSIExtResultSet> table = m_engine->OpenTable(
            talvo_wstring("main"), talvo_wstring("s"), talvo_wstring("u"), Talvo::SQLEngine::TABLE_OPEN_READ_ONLY);
        ASSERT_FALSE(table.IsNull());
        // The engine marks the columns it reads; a and x here.
        table->SetDataNeeded(0, true);
        table->SetDataNeeded(1, true);
        Executed();
        const auto rows = [&](size_t in_limit) {
            Talvo::DSI::IColumns& columns = *table->GetSelectColumns();
            AutoPtr<Talvo::Support::SqlData> a = m_connection->GetSqlDataFactory().CreateNewSqlData(
                *columns.GetColumn(0)->GetMetadata());
            AutoPtr<Talvo::Support::SqlData> x = m_connection->GetSqlDataFactory().CreateNewSqlData(
                *columns.GetColumn(1)->GetMetadata());
            Strings read;
            while ((read.size() < in_limit) && table->Move(Talvo::DSI::DSI_DIR_NEXT, 0))
            {
                table->RetrieveData(0, a.Get(), 0, Talvo::DSI::RETRIEVE_ALL_DATA);
                table->RetrieveData(1, x.Get(), 0, Talvo::DSI::RETRIEVE_ALL_DATA);
                read.push_back(CellText(*a) + "|" + CellText(*x));
            }
            return read;
        };
        const auto rewind = [&] { c.isClosed ? table->CloseCursor() : table->Reset(); };
        const std::string error = TalvoTest::ErrorOf([&] {
            const size_t first = std::min(c.firstRows, everyRow.size());
            EXPECT_EQ(Strings(everyRow.begin(), everyRow.begin() + first), rows(c.firstRows));
            rewind();
            EXPECT_EQ(everyRow, rows(SIZE_MAX));
            rewind();
            EXPECT_EQ(everyRow, rows(SIZE_MAX));
            rewind();
            EXPECT_EQ(everyRow, rows(SIZE_MAX));
        });
        ASSERT_EQ("no error", error);
        const Strings executed = Executed();
        EXPECT_EQ(2, std::count(executed.begin(), executed.end(), "SELECT * FROM `s`.`u`"));
    }
}

TEST_F(FenroDataEngineRoutingTest, AStatementTooLargeToParseGoesAsWrittenWithinABoundOfItsText)
{
    // The whole prepare, not the parse alone, stays within twice the parse's limit: an IN list
    // of 300,000 numbers, parsed within the old limit, had taken 196 MB for 2 MB of text on the
    // engine road (the algebra tree and the generator take two to three times the parse again).
    Connect({{"LogLevel", "0"}});
    std::string numbers = "SELECT a FROM t WHERE a IN (100000";
    for (int i = 1; i < 300000; ++i)
    {
        numbers += "," + std::to_string(100000 + i);
    }
    numbers += ")";
    const std::string literal = "SELECT a FROM t WHERE a = '" + std::string(4 << 20, 'x') + "'";
    const struct
    {
        const char* name;
        const std::string& text;
        bool isPassThrough;
    } cases[] = {
        {"an IN list of 300,000 numbers", numbers, true},
        {"a literal of 4 MiB", literal, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        size_t peak = 0;
        ASSERT_NO_FATAL_FAILURE(PrepareOnRoad(c.text, c.isPassThrough, peak));
        if (TalvoTest::ParseHeapPeak::IsCounting())
        {
            const size_t parseLimit = Talvo::SQLEngine::PS_PARSE_MEMORY_FLOOR +
                Talvo::SQLEngine::PS_PARSE_MEMORY_PER_TEXT_BYTE * c.text.size();
            EXPECT_LE(peak, 2 * parseLimit) << peak << " bytes for " << c.text.size() << " of text";
        }
    }
}

TEST_F(FenroDataEngineRoutingTest, ALongLiteralTakesAFewTimesItsTextToPrepare)
{
    // A literal too long to parse goes as written; one within the parse's limit is translated.
    // The pass-through road holds its text a few times at most (the narrow text, the parse's
    // and the lexer's copies, then the text written for the server); it had held 9.3 times its
    // text, and the engine road a literal of 2 MiB 14.8 times (now 11.7).
    if (!TalvoTest::ParseHeapPeak::IsCounting())
    {
        GTEST_SKIP() << "heap bytes are counted only under the address sanitizer";
    }
    m_serverFrameBytes = 64u << 20;
    Connect({{"LogLevel", "0"}});
    const std::string longText(18 << 20, 'x');
    const std::string shortText(2 << 20, 'x');
    const struct
    {
        const char* name;
        std::string text;
        bool isPassThrough;
        size_t peakPerTextByte;
    } cases[] = {
        {"SELECT of 18 MiB", "SELECT '" + longText + "'", true, 4},
        {"INSERT VALUES of 18 MiB", "INSERT INTO t VALUES (1, '" + longText + "')", true, 4},
        {"SELECT of 2 MiB", "SELECT '" + shortText + "' AS c", false, 12},
        {"INSERT VALUES of 2 MiB", "INSERT INTO t (a, w) VALUES (1, '" + shortText + "')", false, 12},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        size_t peak = 0;
        ASSERT_NO_FATAL_FAILURE(PrepareOnRoad(c.text, c.isPassThrough, peak));
        EXPECT_LE(peak, c.peakPerTextByte * c.text.size()) << peak << " bytes for " << c.text.size() << " of text";
    }
}

TEST_F(FenroDataEngineRoutingTest, LongInListsAreTranslatedWithinABoundOfTheirText)
{
    // An IN list of 100,000 numbers had held 86 times its text at prepare: the parse tree beside
    // the algebra tree and the generated text while the text was written, and a column's
    // metadata and a type made for each literal only to be read once while the list was typed;
    // then 42 times, a parse node and an algebra node for each literal. Negative numbers and a
    // NULL had kept those nodes (107 and 42 times).
    if (!TalvoTest::ParseHeapPeak::IsCounting())
    {
        GTEST_SKIP() << "heap bytes are counted only under the address sanitizer";
    }
    Connect({{"LogLevel", "0"}});
    // The i-th element as written and as the generator writes it.
    using Element = std::pair<std::string, std::string>;
    const auto number = [](int i) { return std::to_string(100000 + i); };
    const auto negative = [&](int i) { return Element("-" + number(i), "(- " + number(i) + ")"); };
    // The generated text writes a negation as "(- n)", half as long again as "-n": its copies
    // take the room. The other kinds take fewer elements, which the test server parses faster.
    const struct
    {
        const char* name;
        std::function<Element(int)> element;
        int count;
        size_t peakPerTextByte;
    } cases[] = {
        {"unsigned numbers", [&](int i) { return Element(number(i), number(i)); }, 100000, 11},
        {"negative numbers", negative, 20000, 13},
        {"numbers of both signs", [&](int i) { return (i % 2) ? Element(number(i), number(i)) : negative(i); }, 20000,
         12},
        {"a NULL, then numbers", [&](int i) { return i ? Element(number(i), number(i)) : Element("NULL", "NULL"); },
         20000, 11},
        {"numbers and texts", [&](int i) {
             return (i % 2) ? Element("'" + number(i) + "'", "'" + number(i) + "'") : Element(number(i), number(i));
         }, 20000, 11},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string text = "SELECT a FROM t WHERE a IN (";
        std::string generated = "IN (";
        for (int i = 0; i < c.count; ++i)
        {
            const Element element = c.element(i);
            text += (i ? "," : "") + element.first;
            generated += (i ? ", " : "") + element.second;
        }
        text += ")";
        generated += ")";
        size_t peak = 0;
        ASSERT_NO_FATAL_FAILURE(PrepareOnRoad(text, false, peak));
        EXPECT_LE(peak, c.peakPerTextByte * text.size()) << peak << " bytes for " << text.size() << " of text";
        Executed();
        EXPECT_EQ("no error", ExecuteOnce());
        const std::vector<std::string> executed = Executed();
        ASSERT_EQ(1u, executed.size());
        EXPECT_EQ(0u, executed[0].find("SELECT ")) << executed[0].substr(0, 200);
        EXPECT_NE(std::string::npos, executed[0].find(generated)) << executed[0].substr(0, 200);
    }
}

TEST_F(FenroDataEngineRoutingTest, ALongInListTheEngineRunsHoldsABoundOfItsText)
{
    // The engine runs a query of the system-environment table itself: its IN list had become a
    // literal, a conversion and an equality node per element (100,000 texts: 130 times the text
    // at prepare and execute); now its converted values are packed once.
    if (!TalvoTest::ParseHeapPeak::IsCounting())
    {
        GTEST_SKIP() << "heap bytes are counted only under the address sanitizer";
    }
    Connect({{"LogLevel", "0"}});
    SetSettings({"SET talvo.a=1", "SET talvo.b=2"});
    std::string text = "SELECT envkey, envvalue FROM spark.spark_system.spark_system WHERE envkey IN (";
    for (int i = 0; i < 100000; ++i)
    {
        text += "'talvo." + std::to_string(100000 + i) + "',";
    }
    text += "'talvo.b', NULL, '')";
    std::vector<std::string> rows;
    const size_t peak = TalvoTest::ParseHeapPeak::Of([&] {
        ASSERT_EQ("local", Road(text));
        ASSERT_EQ("no error", TalvoTest::ErrorOf([&] { rows = LocalRows(*m_executor, m_connection->GetSqlDataFactory()); }));
    });
    EXPECT_EQ(std::vector<std::string>{"talvo.b|2"}, rows);
    // The wide text, the parse's copies, the list's texts and their packed values.
    EXPECT_LE(peak, 15 * text.size()) << peak << " bytes for " << text.size() << " of text";
}
}
