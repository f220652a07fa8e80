// Statements through the data engine, its query executor and its result sets against a backend
// client of the tests' own: the text prepared for the server in both query modes, what each kind
// of execution sends and yields, row moves over the prefetch thread with a failed prefetch and a
// cancel, and cancels from another thread while a statement runs or rows are fetched.

#include "Fenro/DataEngine/FenroDataEngine.h"

#include "DSI/Client/DSIResults.h"
#include "DSI/Core/DSIEnvPropertyKey.h"
#include "DataEngineTestSupport.h"
#include "DriverSupport/Logging/DSLogger.h"
#include "Fenro/Core/FenroCurrentDatabaseManager.h"
#include "Fenro/DataEngine/FenroQueryExecutor.h"
#include "Fenro/DataEngine/FenroResultSet.h"
#include "Fenro/FenroTestSupport.h"
#include "ManagerEngineServices.h"
#include "Support/TypedDataWrapper/AttributeData.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "common/ErrorText.h"
#include "common/FileText.h"
#include "common/ParameterStandIns.h"

#include <gtest/gtest.h>
#include <sqlext.h>

#include <algorithm>
#include <future>
#include <memory>
#include <random>

// The file's own names, apart from the other test files of its unity batch.
namespace FenroQueryExecutionTestScope
{

namespace
{
using namespace DataEngineTest;
using FenroTest::Pairs;
using Talvo::Support::AutoPtr;
using Talvo::Support::talvo_wstring;

typedef std::vector<std::string> Strings;

FakeServer* s_server = nullptr;

// The backend double whose clients are FakeClients over s_server.
class FakeClientFactory : public FenroTest::DoubleClientFactory
{
public:
    explicit FakeClientFactory(const FenroClientFactoryContext& in_context) :
        m_settings(in_context.m_settings), m_log(in_context.m_log)
    {
    }

    IFenroHiveClient* CreateClient(Talvo::Support::IWarningListener*) override
    {
        return new FakeClient(*s_server, m_settings, m_log);
    }

private:
    FenroSettings& m_settings;
    Talvo::Support::ILogger& m_log;
};

IFenroHiveClientFactory* MakeFakeFactory(const FenroClientFactoryContext& in_context)
{
    return new FakeClientFactory(in_context);
}

using TalvoTest::ParameterSetsStandIn;
using TalvoTest::ParameterStandIn;

// Parameter sets of INTEGER values (-1 stands for NULL).
std::unique_ptr<ParameterSetsStandIn> IntegerSets(const std::vector<std::vector<int>>& in_sets)
{
    std::vector<ParameterSetsStandIn::Set> sets;
    for (const std::vector<int>& values : in_sets)
    {
        sets.emplace_back();
        for (size_t i = 0; i < values.size(); ++i)
        {
            const std::shared_ptr<ParameterStandIn> value = ParameterStandIn::Of(SQL_INTEGER, std::max(values[i], 0));
            value->m_isNull = (values[i] < 0);
            value->m_precision = 10;
            value->m_number = static_cast<talvo_uint16>(i + 1);
            sets.back().push_back(value);
        }
    }
    return std::make_unique<ParameterSetsStandIn>(std::move(sets));
}

class FenroQueryExecutionTest : public FenroTest::FenroDriverTest
{
protected:
    static void SetUpTestSuite() { TypeFactories::Install(); }
    static void TearDownTestSuite() { TypeFactories::Remove(); }

    void SetUp() override
    {
        FenroTest::FenroDriverTest::SetUp();
        Talvo::Fenro::SetFenroEngineServices(&m_managerServices);
        s_server = &m_server;
        Talvo::Fenro::SetFenroHiveClientFactoryMaker(&MakeFakeFactory);
        // What the ODBC layer stores when it allocates the environment (0: ODBC).
        m_environment->SetProperty(Talvo::DSI::DSI_ENV_DATA_ACCESS_API,
                                   Talvo::Support::AttributeData::MakeNewInt32AttributeData(0).Detach());
    }

    void TearDown() override
    {
        m_executor.Attach(nullptr);
        m_engine.Attach(nullptr);
        m_statement.Attach(nullptr);
        m_connection.Attach(nullptr);
        FenroTest::FenroDriverTest::TearDown();
        s_server = nullptr;
    }

    // Connects with UseNativeQuery and in_pairs, and makes a statement with its data engine.
    void Connect(bool in_isNative, Pairs in_pairs = {})
    {
        m_executor.Attach(nullptr);
        m_engine.Attach(nullptr);
        m_statement.Attach(nullptr);
        in_pairs.push_back({ "UseNativeQuery", in_isNative ? "1" : "0" });
        in_pairs.push_back({ "LogLevel", "4" });
        in_pairs.push_back({ "LogPath", m_dir.Path() });
        ASSERT_EQ("no error", FenroTest::ConnectNew(*m_environment, m_connection, in_pairs));
        m_statement.Attach(static_cast<FenroStatement*>(m_connection->CreateStatement()));
        m_engine.Attach(new FenroDataEngine(*m_statement, m_connection->GetSettings(),
                                            *m_connection->GetCurrentDatabaseManager()));
        m_server.Clear();
    }

    // The text the executor of in_text sends, or the error of preparing it.
    std::string Prepared(const std::string& in_text)
    {
        std::string sent;
        const std::string error = TalvoTest::ErrorOf([&] {
            m_executor = m_engine->Prepare(talvo_wstring(in_text.data(), static_cast<talvo_int32>(in_text.size()),
                                                         Talvo::Support::ENC_UTF8),
                                           false);
            sent = static_cast<FenroQueryExecutor&>(*m_executor).GetStatementString();
        });
        return ("no error" == error) ? sent : error;
    }

    void Execute(ParameterSetsStandIn* io_sets = nullptr)
    {
        m_executor->Execute(nullptr, io_sets, nullptr, io_sets);
    }

    Talvo::DSI::DSIResults& Results() { return static_cast<Talvo::DSI::DSIResults&>(*m_executor->GetResults()); }

    // Every result: "rows", or "count" for a row-count result.
    Strings ResultKinds()
    {
        Strings kinds;
        Talvo::DSI::DSIResults& results = Results();
        results.Reset();
        for (Talvo::DSI::IResult* result = results.GetCurrentResult(); nullptr != result;
             results.Next(), result = results.GetCurrentResult())
        {
            const bool isCount = Talvo::DSI::DSI_ROW_COUNT == result->GetResultType();
            talvo_uint64 count = 0;
            EXPECT_FALSE(result->GetRowCount(count)) << "no row count is known";
            kinds.push_back(isCount ? "count" : "rows");
        }
        results.Reset();
        return kinds;
    }

    // Reads the rows of a result through its retriever into out_rows ("NULL" for NULL); "no
    // error" or the error of the move or read that failed.
    std::string ReadRows(Talvo::DSI::IResult& io_result, Strings& out_rows, size_t in_limit = 100)
    {
        return TalvoTest::ErrorOf([&] {
            Talvo::DSI::IColumns* columns = io_result.GetSelectColumns();
            Talvo::Support::SqlDataFactory factory;
            AutoPtr<Talvo::Support::SqlData> data = factory.CreateNewSqlData(*columns->GetColumn(0)->GetMetadata());
            while ((out_rows.size() < in_limit) && io_result.Move(Talvo::DSI::DSI_DIR_NEXT, 0))
            {
                // The ODBC layer clears the NULL flag before each read.
                data->SetNull(false);
                io_result.RetrieveData(0, data.Get(), 0, Talvo::DSI::RETRIEVE_ALL_DATA);
                out_rows.push_back(data->IsNull() ? "NULL"
                                                  : std::to_string(*static_cast<talvo_int32*>(data->GetBuffer())));
            }
        });
    }

    Strings Rows(Talvo::DSI::IResult& io_result, size_t in_limit = 100)
    {
        Strings rows;
        EXPECT_EQ("no error", ReadRows(io_result, rows, in_limit));
        return rows;
    }

    Talvo::DSI::IResult& FirstResult()
    {
        Results().Reset();
        return *Results().GetCurrentResult();
    }

    std::string LogText() const { return TalvoTest::ReadFileText(m_connection->GetDSLogger()->GetFilePath()); }

    DataEngineTest::ManagerEngineServices m_managerServices;
    FakeServer m_server;
    AutoPtr<Talvo::Fenro::FenroConnection> m_connection;
    AutoPtr<FenroStatement> m_statement;
    AutoPtr<FenroDataEngine> m_engine;
    AutoPtr<Talvo::DSI::IQueryExecutor> m_executor;
};

TEST_F(FenroQueryExecutionTest, PreparedTextInBothQueryModes)
{
    struct Case
    {
        const char* m_text;
        // The cleaned text, or the error. Native-query mode sends that text; without it the same
        // text is what the engine road falls back to, and the guards' errors are the same.
        const char* m_expected;
    };
    const Case cases[] = {
        { "SELECT 1;;", "SELECT 1  " },
        { ";", ";" },
        { "SELECT 1 ; \n", "SELECT 1   \n" },
        { "  select * from spark.default.t", "select * from default.t" },
        { "select * from SPARK.default.t join Spark.s.u on 1=1", "select * from default.t join s.u on 1=1" },
        { "SET spark.sql.shuffle.partitions=4", "SET spark.sql.shuffle.partitions=4" },
        { "select * from #temp.t", "select * from t" },
        { "SELECT * FROM #TEMP.t", "SELECT * FROM t" },
        { "SELECT 'spark.x' FROM spark.s.t", "SELECT 'spark.x' FROM s.t" },
        { "USE default", "USE default" },
        { "", "HY090|100|FenroEmptyStatementString" },
        { "CREATE TABLE #temp.t (a INT)",
          "3F000|100|InvalidSparkTempTableOperation|SQL String is: CREATE TABLE #temp.t (a INT)" },
        { " alter table `#Temp`.t add columns (b int)",
          "3F000|100|InvalidSparkTempTableOperation|SQL String is:  alter table `#Temp`.t add columns (b int)" },
        { "use #temp;", "3F000|100|InvalidSparkTempTableOperation|SQL String is: use #temp " },
        { "CREATE TABLE x AS SELECT '#temp' FROM y", "CREATE TABLE x AS SELECT '#temp' FROM y" },
        // t is a temporary view of the session, n none.
        { "select * from #temp.n", "42S02|4|TableOrViewNotFound|#temp.n" },
    };
    for (const bool isNative : { true, false })
    {
        Connect(isNative);
        m_server.m_tempTables[{ "SPARK", "#temp" }] = { FenroTableDescription{ "t", talvo_wstring(), "VIEW" } };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.m_text) + (isNative ? " (native)" : " (SQL)"));
            const std::string prepared = Prepared(c.m_text);
            const bool isGuardError = (0 == prepared.find("HY090|")) || (0 == prepared.find("3F000|")) ||
                (0 == prepared.find("42S02|4|TableOrViewNotFound|#temp."));
            EXPECT_EQ(c.m_expected, (isNative || isGuardError) ? prepared : m_engine->GetPassThroughText());
        }
        // Native-query mode asks only for the session's temporary views (once per statement
        // naming them); without it the engine asks the catalog for the tables it reads.
        const Strings calls = m_server.Calls();
        const size_t lookups = static_cast<size_t>(std::count(calls.begin(), calls.end(), "tables SPARK.#temp"));
        EXPECT_EQ(3u, lookups);
        EXPECT_EQ(isNative, calls.size() == lookups) << "preparing sends no statement";
        for (const std::string& call : m_server.Calls())
        {
            EXPECT_EQ(std::string::npos, call.find("execute")) << call;
        }
        const bool isRemovedLogged = std::string::npos != LogText().find("(synthetic identifiers removed): select * from t");
        EXPECT_EQ(!isNative, isRemovedLogged);
    }
}

TEST_F(FenroQueryExecutionTest, ExecutionsByStatementKindAndParameters)
{
    struct Case
    {
        const char* m_name;
        const char* m_text;
        const char* m_sent;
        bool m_enableNativeParameters;
        std::vector<std::vector<int>> m_sets;
        // After Execute: the calls the server saw and the results.
        Strings m_calls;
        Strings m_results;
        // The parameter markers reported to the application.
        int m_markers = 0;
    };
    const Case cases[] = {
        { "select", "SELECT v FROM t", "SELECT v FROM t", true, {}, { "execute SELECT v FROM t" }, { "rows" } },
        { "insert", "INSERT INTO t VALUES (1)", "INSERT INTO t VALUES (1)", true, {},
          { "execute INSERT INTO t VALUES (1)", "close INSERT INTO t VALUES (1)" }, { "count" } },
        // Leading blanks go: a text of blanks is an empty row-count statement.
        { "blank text", "   ", "", true, {}, { "execute ", "close " }, { "count" } },
        { "select, three sets", "SELECT v FROM t WHERE a = ? AND b = ?", "SELECT v FROM t WHERE a = ? AND b = ?", true, { { 1, 2 }, { 3, -1 }, { 5, 6 } },
          { "execute SELECT v FROM t WHERE a = ? AND b = ? [1:INTEGER=1] [2:INTEGER=2]",
            "execute SELECT v FROM t WHERE a = ? AND b = ? [1:INTEGER=3] [2:INTEGER=<none>]",
            "execute SELECT v FROM t WHERE a = ? AND b = ? [1:INTEGER=5] [2:INTEGER=6]" },
          { "rows", "rows", "rows" }, 2 },
        { "insert, three sets", "INSERT INTO t VALUES (?)", "INSERT INTO t VALUES (?)", true, { { 7 }, { -1 }, { 9 } },
          { "execute INSERT INTO t VALUES (?) [1:INTEGER=7]", "close INSERT INTO t VALUES (?)",
            "execute INSERT INTO t VALUES (?) [1:INTEGER=<none>]", "close INSERT INTO t VALUES (?)",
            "execute INSERT INTO t VALUES (?) [1:INTEGER=9]", "close INSERT INTO t VALUES (?)" },
          { "count", "count", "count" }, 1 },
        // Markers in literals, quoted names and comments are text.
        { "markers beside text", "SELECT v FROM t WHERE a = ? AND b = '?' AND `c?` = \"?\" -- ?\n/* ? */",
          "SELECT v FROM t WHERE a = ? AND b = '?' AND `c?` = \"?\" -- ?\n/* ? */", true, { { 4 } },
          { "execute SELECT v FROM t WHERE a = ? AND b = '?' AND `c?` = \"?\" -- ?\n/* ? */ [1:INTEGER=4]" },
          { "rows" }, 1 },
        // Native parameters not in use: bound values are ignored and the text goes once.
        { "native parameters off", "SELECT v FROM t WHERE a = ?", "SELECT v FROM t WHERE a = ?", false, { { 1 }, { 2 } },
          { "execute SELECT v FROM t WHERE a = ?" }, { "rows" } },
        { "use", "USE sales", "USE sales", true, {}, { "internal USE sales" }, { "count" } },
    };
    // Prepared, and executed directly: the executor then makes the result set it describes
    // only when the execution or the results need it.
    for (const bool isDirect : { false, true })
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.m_name) + (isDirect ? " (direct)" : " (prepared)"));
        Connect(true, { { "EnableNativeParameterizedQuery", c.m_enableNativeParameters ? "1" : "0" } });
        if (isDirect)
        {
            m_engine->SetDirectExecute();
        }
        ASSERT_EQ(c.m_sent, Prepared(c.m_text));
        EXPECT_EQ(c.m_markers, m_executor->GetNumParams());
        std::unique_ptr<ParameterSetsStandIn> sets;
        if (!c.m_sets.empty())
        {
            sets = IntegerSets(c.m_sets);
        }
        Execute(sets.get());
        EXPECT_EQ(c.m_calls, m_server.Calls());
        EXPECT_EQ(c.m_results, ResultKinds());
        if (sets)
        {
            for (size_t i = 1; i <= c.m_sets.size(); ++i)
            {
                EXPECT_EQ(Talvo::DSI::DSI_PARAMSET_SUCCESS, sets->m_statuses[i]) << "set " << i;
            }
        }
    }
    EXPECT_EQ("sales", m_connection->GetCurrentDatabaseManager()->GetCurrentDatabase());
}

TEST_F(FenroQueryExecutionTest, ExecutingAgain)
{
    Connect(true);
    ASSERT_EQ("SELECT v FROM t", Prepared("SELECT v FROM t"));
    Execute();
    Execute();
    EXPECT_EQ(Strings{ "execute SELECT v FROM t" }, m_server.Calls()) << "not sent again before a fetch";

    EXPECT_EQ((Strings{ "1", "2", "3", "4", "5" }), Rows(FirstResult()));
    Execute();
    const Strings calls = m_server.Calls();
    EXPECT_EQ(4, std::count(calls.begin(), calls.end(), std::string("fetch")));
    EXPECT_EQ("execute SELECT v FROM t", calls.back()) << "sent again after a fetch";
    EXPECT_EQ((Strings{ "1", "2", "3" }), Rows(FirstResult(), 3)) << "a fresh result set from the first row";

    // A failing execution propagates unchanged.
    m_server.m_executeErrorKey = "FenroHQLSyntaxOrSemanticError";
    ASSERT_EQ("SELECT nope", Prepared("SELECT nope"));
    EXPECT_EQ("HY000|100|FenroHQLSyntaxOrSemanticError", TalvoTest::ErrorOf([&] { Execute(); }));

    // Executed directly, its results asked for first: the rows of one execution all the same.
    m_server.m_executeErrorKey.clear();
    Connect(true);
    m_engine->SetDirectExecute();
    ASSERT_EQ("SELECT v FROM t", Prepared("SELECT v FROM t"));
    EXPECT_EQ(Strings{ "rows" }, ResultKinds());
    Execute();
    EXPECT_EQ(Strings{ "execute SELECT v FROM t" }, m_server.Calls());
    EXPECT_EQ((Strings{ "1", "2", "3", "4", "5" }), Rows(FirstResult()));
}

TEST_F(FenroQueryExecutionTest, ResultSetMoves)
{
    Connect(true);
    struct Case
    {
        const char* m_name;
        int m_totalRows;
        int m_failingFetch;
        int m_nullEvery;
        Strings m_rows;
        // The error of the move after the last row, "no error" when it returns false.
        std::string m_error;
    };
    const Case cases[] = {
        { "no rows", 0, -1, 0, {}, "no error" },
        { "rows with NULLs over three buffers", 5, -1, 3, { "1", "2", "NULL", "4", "5" }, "no error" },
        { "nulls past the first bitmap byte", 11, -1, 9, { "1", "2", "3", "4", "5", "6", "7", "8", "NULL", "10", "11" },
          "no error" },
        { "failed prefetch after the first buffer", 5, 1, 0, { "1", "2" }, "HY000|100|FakeFetchFailed" },
        { "failed first fetch", 5, 0, 0, {}, "HY000|100|FakeFetchFailed" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        m_server.m_totalRows = c.m_totalRows;
        m_server.m_failingFetch = c.m_failingFetch;
        m_server.m_nullEvery = c.m_nullEvery;
        m_server.m_rowsPerFetch = (11 == c.m_totalRows) ? 11 : 2;
        ASSERT_EQ("SELECT v FROM t", Prepared("SELECT v FROM t"));
        Execute();
        Talvo::DSI::IResult& result = FirstResult();
        Strings rows;
        EXPECT_EQ(c.m_error, ReadRows(result, rows));
        EXPECT_EQ(c.m_rows, rows);
        // The same error comes back at every later move.
        for (int move = 0; move < 2; ++move)
        {
            EXPECT_EQ(c.m_error, TalvoTest::ErrorOf([&] {
                          EXPECT_FALSE(result.Move(Talvo::DSI::DSI_DIR_NEXT, 0));
                      }));
        }
        m_server.Clear();
    }
    // Only forward moves.
    ASSERT_EQ("SELECT v FROM t", Prepared("SELECT v FROM t"));
    Execute();
    EXPECT_EQ("HY000|2|ResultSetTraverseDirNotSupported", TalvoTest::ErrorPrefix([&] {
                  FirstResult().Move(Talvo::DSI::DSI_DIR_PRIOR, 0);
              }, 3));
}

TEST_F(FenroQueryExecutionTest, RowFailedEarlierThrowsWhenReached)
{
    // The rows of each buffer that arrived before a failure are all delivered first.
    Connect(true);
    m_server.m_totalRows = 9;
    m_server.m_rowsPerFetch = 3;
    m_server.m_failingFetch = 2;
    ASSERT_EQ("SELECT v FROM t", Prepared("SELECT v FROM t"));
    Execute();
    Talvo::DSI::IResult& result = FirstResult();
    Strings rows;
    EXPECT_EQ("HY000|100|FakeFetchFailed", ReadRows(result, rows));
    EXPECT_EQ((Strings{ "1", "2", "3", "4", "5", "6" }), rows);
}

TEST_F(FenroQueryExecutionTest, ResultDescriptionAndRowCountStatements)
{
    Connect(true);
    ASSERT_EQ("SELECT v FROM t", Prepared("SELECT v FROM t"));
    Talvo::DSI::IResult& rows = FirstResult();
    EXPECT_EQ(1, rows.GetSelectColumns()->GetColumnCount());
    EXPECT_FALSE(rows.HasRowCount());
    EXPECT_EQ(Talvo::DSI::IResult::ROW_COUNT_UNKNOWN, rows.GetRowCount());
    talvo_wstring name;
    auto& table = dynamic_cast<FenroResultSetBase&>(rows);
    for (const auto& call : std::vector<std::function<void()>>{ [&] { table.GetCatalogName(name); },
                                                                [&] { table.GetSchemaName(name); },
                                                                [&] { table.GetTableName(name); } })
    {
        EXPECT_EQ("HY000|100|FenroIllegalOperation", TalvoTest::ErrorOf(call));
    }
    EXPECT_EQ(m_executor->GetPrepareMetadata(), rows.GetSelectColumns());

    // A result set over a row-count text describes no columns.
    IFenroHiveClient& client = m_statement->GetClient();
    std::atomic<bool> cancel{ false };
    AutoPtr<FenroQueryExecutionContext> context(client.CreateQueryExecutionContext("INSERT INTO t SELECT 1", cancel,
                                                                                  true, nullptr, nullptr));
    FenroResultSet insert(context.Get(), *m_statement, m_connection->GetSettings());
    EXPECT_EQ(0, insert.GetSelectColumns()->GetColumnCount());
    EXPECT_EQ(Talvo::DSI::DSI_ROW_COUNT, insert.GetResultType());
    EXPECT_TRUE(insert.HasRowCount());

    ASSERT_EQ("DROP TABLE t", Prepared("DROP TABLE t"));
    EXPECT_EQ(nullptr, m_executor->GetPrepareMetadata());
    EXPECT_EQ(0, m_executor->GetNumParams());
    talvo_uint64 set = 0;
    talvo_uint16 number = 0;
    EXPECT_EQ("HY000|3|InvalidOperation|GetNextPushedParamRequested|IQueryExecutor.h|499",
              TalvoTest::ErrorOf([&] { m_executor->GetNextPushedParamRequested(set, number); }));
}

TEST_F(FenroQueryExecutionTest, CancelBetweenMoves)
{
    Connect(true);
    m_server.m_rowsPerFetch = 5;
    ASSERT_EQ("SELECT v FROM t", Prepared("SELECT v FROM t"));
    Execute();
    Talvo::DSI::IResult& result = FirstResult();
    ASSERT_TRUE(result.Move(Talvo::DSI::DSI_DIR_NEXT, 0));
    m_executor->CancelExecute();
    // Rows remain in the buffer, yet the move refuses.
    EXPECT_EQ("HY008|100|FenroQueryCancelled", TalvoTest::ErrorOf([&] { result.Move(Talvo::DSI::DSI_DIR_NEXT, 0); }));
    EXPECT_EQ("HY008|100|FenroQueryCancelled", TalvoTest::ErrorOf([&] { result.Move(Talvo::DSI::DSI_DIR_NEXT, 0); }));

    // Cancelled before the execution: the poll stops at once.
    m_server.m_isExecuteBlocking = true;
    ASSERT_EQ("SELECT v FROM t", Prepared("SELECT v FROM t"));
    m_executor->CancelExecute();
    EXPECT_EQ("HY008|100|FenroQueryCancelled", TalvoTest::ErrorOf([&] { Execute(); }));
    m_executor->ClearCancel();
    m_server.m_isExecuteBlocking = false;
    Execute();
    EXPECT_EQ((Strings{ "1", "2", "3", "4", "5" }), Rows(FirstResult()));
}

TEST_F(FenroQueryExecutionTest, CancelFromAnotherThreadWhileExecuting)
{
    for (const bool isHttp : { false, true })
    {
        SCOPED_TRACE(isHttp ? "cancel sent to the server" : "flag only");
        Connect(true);
        // Cancel requests go to the server only over HTTP.
        m_connection->GetSettings().m_transportMode =
            isHttp ? Talvo::ThriftExtension::TE_TRANSPORT_HTTP : Talvo::ThriftExtension::TE_TRANSPORT_BINARY;
        m_server.m_isExecuteBlocking = true;
        m_server.m_isWaiting = false;
        ASSERT_EQ("SELECT v FROM t", Prepared("SELECT v FROM t"));
        auto execution = std::async(std::launch::async, [&] { return TalvoTest::ErrorOf([&] { Execute(); }); });
        while (!m_server.m_isWaiting)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_EQ(std::future_status::timeout, execution.wait_for(std::chrono::milliseconds(50)));
        std::thread canceller([&] { m_executor->CancelExecute(); });
        canceller.join();
        EXPECT_EQ("HY008|100|FenroQueryCancelled", execution.get());
        const Strings calls = m_server.Calls();
        EXPECT_EQ(isHttp, calls.end() != std::find(calls.begin(), calls.end(), "cancel SELECT v FROM t"));
        m_server.m_isExecuteBlocking = false;
    }
}

TEST_F(FenroQueryExecutionTest, CancelFromAnotherThreadWhileFetching)
{
    Connect(true);
    m_server.m_isFetchBlocking = true;
    m_server.m_totalRows = 10;
    ASSERT_EQ("SELECT v FROM t", Prepared("SELECT v FROM t"));
    Execute();
    Talvo::DSI::IResult& result = FirstResult();
    ASSERT_TRUE(result.Move(Talvo::DSI::DSI_DIR_NEXT, 0));
    ASSERT_TRUE(result.Move(Talvo::DSI::DSI_DIR_NEXT, 0));
    // The next row set is held by the server until the cancel.
    auto move = std::async(std::launch::async, [&] {
        return TalvoTest::ErrorOf([&] { result.Move(Talvo::DSI::DSI_DIR_NEXT, 0); });
    });
    while (!m_server.m_isWaiting)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(std::future_status::timeout, move.wait_for(std::chrono::milliseconds(50)));
    std::thread canceller([&] { m_executor->CancelExecute(); });
    canceller.join();
    EXPECT_EQ(std::future_status::ready, move.wait_for(std::chrono::seconds(10)));
    // The waiting move itself ends with the cancel, not with a row or the end of the rows.
    EXPECT_EQ("HY008|100|FenroQueryCancelled", move.get());
    EXPECT_EQ("HY008|100|FenroQueryCancelled", TalvoTest::ErrorOf([&] { result.Move(Talvo::DSI::DSI_DIR_NEXT, 0); }));
}

TEST_F(FenroQueryExecutionTest, ACancelAtAnyPointEndsWithEveryRowOrHY008AfterAnExactPrefix)
{
    Connect(true);
    m_server.m_totalRows = 12;
    m_server.m_rowsPerFetch = 3;
    m_server.m_fetchDelayMs = 1;
    std::mt19937 random(35);
    int cancelled = 0;
    for (int round = 0; round < 300; ++round)
    {
        ASSERT_EQ("SELECT v FROM t", Prepared("SELECT v FROM t"));
        Execute();
        Talvo::DSI::IResult& result = FirstResult();
        // From right after the execution to past the last of the five delayed fetches.
        const int delayUs = static_cast<int>(random() % 7000);
        std::thread canceller([&] {
            std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
            m_executor->CancelExecute();
        });
        Strings rows;
        const std::string error = ReadRows(result, rows);
        canceller.join();
        SCOPED_TRACE("round " + std::to_string(round) + ", cancel after " + std::to_string(delayUs) + " us, " +
                     std::to_string(rows.size()) + " rows, " + error);
        for (size_t i = 0; i < rows.size(); ++i)
        {
            ASSERT_EQ(std::to_string(i + 1), rows[i]);
        }
        if ("no error" == error)
        {
            ASSERT_EQ(12u, rows.size()) << "a cancel read as the end of the rows";
        }
        else
        {
            ASSERT_EQ("HY008|100|FenroQueryCancelled", error);
            ++cancelled;
        }
        // As the next execution through the ODBC layer does.
        m_executor->ClearCancel();
        m_server.Clear();
    }
    EXPECT_LT(0, cancelled);
}
}

namespace
{
TEST_F(FenroQueryExecutionTest, ConnectionFollowsTheUniqueColumnNameProperty)
{
    Connect(true);
    // The backend client runs every manager of this list around each statement.
    const auto& managers = m_connection->GetSSPropertyManagers();
    EXPECT_NE(managers.end(), std::find(managers.begin(), managers.end(), &m_connection->GetUniqueColumnNameManager()));
}
}
}  // namespace FenroQueryExecutionTestScope
