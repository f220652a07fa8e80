// Catalog operations of the HiveServer2 client against the test server: what each sends, the
// rows it reads, polling and direct results, the SHOW and DESC fallbacks, the retry envelope,
// keys, functions and the system environment table.

#include "tests/Fenro/HiveClient/HiveClientTestSupport.h"

#include "DSI/Client/DSIResultSetColumn.h"
#include "DSI/Client/DSIResultSetColumns.h"
#include "DSI/Client/IColumn.h"
#include "Fenro/DataEngine/FenroMetadataCache.h"
#include "Fenro/DataEngine/FenroSqlTypeMetadataFactory.h"
#include "Fenro/HiveClient/FenroHS2AutoQueryExecutionContextForMetadata.h"
#include "Fenro/SQLizer/FenroHiveResultSetUtilities.h"
#include "Fenro/HiveClient/FenroQueryExecutionContext.h"
#include "Fenro/HiveClient/FenroRowSetBuffer.h"
#include "Fenro/HiveClient/FenroSessionManager.h"
#include "Fenro/HiveClient/FenroTCLIServiceClient.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/Variant.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "tests/Support/TypedDataWrapper/ConversionTestSupport.h"

#include <sql.h>
#include <sqlext.h>

#include <functional>

// The file's own names, apart from the other test files of its unity batch.
namespace FenroCatalogTestServerTestScope
{

using namespace Talvo::Fenro;
using namespace TalvoTest::HiveClient;
using Talvo::Support::AutoPtr;
using Talvo::Support::ErrorException;
using Talvo::Support::talvo_wstring;
using Talvo::Support::Variant;
using Talvo::TestServer::FaultAction;
using Talvo::TestServer::FaultRule;

// A namespace of its own: the folder's files compile in shared batches.
namespace CatalogOperationsTest
{
    // Gives the part of the outcome string that the cases compare first. It works on the message
    // key, so expectations such as "FenroConnFailedWithError" do not depend on the wording of the
    // message shown to a user.
    std::string KeyOf(const ErrorException& in_error)
    {
        return in_error.GetMessageKeyOrText().GetAsAnsiString(Talvo::Support::ENC_UTF8);
    }

    // A custom state takes precedence over the one derived from the state key. Both branches yield
    // a character pointer into an object that may be temporary; the std::string is built from it
    // within the return expression, before such an object is destroyed.
    std::string SqlStateOf(const ErrorException& in_error)
    {
        return in_error.HasCustomState() ? in_error.GetCustomState().c_str()
                                         : Talvo::Support::SQLState(in_error.GetStateKey()).c_str();
    }

    /// "key state", or "" when the call succeeded.
    std::string Outcome(const std::function<void()>& in_call)
    {
        // Only ErrorException is turned into text. Any other exception leaves the helper and fails
        // the running test, so an unexpected kind of failure cannot pass for an expected outcome.
        try
        {
            in_call();
            return std::string();
        }
        catch (const ErrorException& e)
        {
            return KeyOf(e) + " " + SqlStateOf(e);
        }
    }

    // A null string prints as "<null>" and an empty one as "", so expectations can tell a value
    // that was not given from one that was given but is empty.
    std::string Text(const talvo_wstring& in_text)
    {
        return in_text.IsNull() ? "<null>" : in_text.GetAsAnsiString(Talvo::Support::ENC_UTF8);
    }

    /// "name:TABLE" for each description.
    std::vector<std::string> Describe(const std::vector<FenroTableDescription>& in_tables)
    {
        std::vector<std::string> out;
        for (const FenroTableDescription& table : in_tables)
        {
            // The suffix depends on null alone: a remark that is present but empty still adds
            // "+remarks". An expected "t1:TABLE" therefore also checks that the listing left the
            // remarks null.
            out.push_back(table.m_tableName + ":" + table.m_tableType + (table.m_remarks.IsNull() ? "" : "+remarks"));
        }
        return out;
    }

    /// "name:sqlType" for each column.
    std::vector<std::string> Describe(const Talvo::DSI::DSIResultSetColumns& in_columns)
    {
        std::vector<std::string> out;
        for (talvo_uint16 i = 0; i < in_columns.GetColumnCount(); ++i)
        {
            talvo_wstring name;
            in_columns.GetColumn(i)->GetName(name);
            // The type is printed as its ODBC number, so an integer column id reads "id:4", a
            // varchar "name:12" and a smallint "KEY_SEQ:5".
            out.push_back(Text(name) + ":" + std::to_string(in_columns.GetColumn(i)->GetMetadata()->GetSqlType()));
        }
        return out;
    }

    /// A client whose clock moves one second per pause.
    class SteppingClient : public FenroTCLIServiceClient
    {
    public:
        using FenroTCLIServiceClient::FenroTCLIServiceClient;

        /// Every pause asked for, in order.
        std::vector<talvo_uint32> m_pauses;

    protected:
        // Time comes from the counter below instead of the system clock, so timeouts are reached
        // after a fixed number of pauses and do not depend on the speed of the machine.
        talvo_int64 GetCurrentTimeSeconds() override { return m_now; }
        // Nothing really sleeps. The requested length is recorded, but the clock moves by one
        // whole second whatever that length is, so a 1 ms pause and a 40 ms pause count the same
        // towards a timeout.
        void SleepMilliseconds(talvo_uint32 in_milliseconds) override
        {
            m_pauses.push_back(in_milliseconds);
            ++m_now;
        }

    private:
        talvo_int64 m_now = 1000;
    };

    // Fixture for the cases below. What the server is built from goes into m_serverConfig before
    // Start() or Restart(). Settings that the opening session may choose, and
    // m_isServerSupportsCatalogs, which Start() sets to false, have to be assigned after it or the
    // assignment is lost.
    class CatalogTest : public BackendTest
    {
    protected:
        // Columns are made through the type factories.
        static void SetUpTestSuite()
        {
            // Installed once for the suite and removed in TearDownTestSuite(), so the factories
            // are there for every case, including those that build columns themselves before any
            // request is made.
            TypeFactories::Install();
        }

        static void TearDownTestSuite()
        {
            TypeFactories::Remove();
        }

        void SetUp() override
        {
            // The base class goes first because the lines below add to the configuration and
            // settings it provides.
            BackendTest::SetUp();
            // The names are chosen to be awkward: one holds a space, one a back quote that must be
            // doubled in statements, and one is the global temporary schema, which the listings
            // treat apart from the others.
            m_serverConfig.m_extraSchemas = { "sales", "my db", "global_temp", "we`ird" };
            // The rows of hs2_desc_extra are what DESC returns after the real columns: a partition
            // section for part, and an empty line with a detail heading for gap. The table itself
            // does not show up in the expected listings of the default schema, which are child,
            // gap, parent and part.
            m_serverConfig.m_initSql =
                "CREATE TABLE sales.t1 (id INTEGER, name VARCHAR(10), price DECIMAL(10,2));"
                "CREATE VIEW sales.v1 AS SELECT id FROM t1;"
                "CREATE TABLE \"we`ird\".\"a`b\" (x INTEGER);"
                "CREATE VIEW global_temp.gv AS SELECT 1 AS one;"
                "CREATE TABLE parent (id INTEGER PRIMARY KEY, code VARCHAR(8));"
                "CREATE TABLE child (cid INTEGER, pid INTEGER REFERENCES parent(id));"
                "CREATE TABLE part (a INTEGER, p STRING);"
                "CREATE TABLE gap (a INTEGER, b INTEGER);"
                "CREATE TABLE hs2_desc_extra (tbl TEXT, name TEXT, type TEXT);"
                "INSERT INTO hs2_desc_extra VALUES ('part', '# Partition Information', ''),"
                " ('part', '# col_name', 'data_type'), ('part', 'p', 'string'),"
                " ('gap', '', ''), ('gap', '# Detailed Table Information', '');";
            m_settings.m_asyncExecPollInterval = 1;
        }

        /// Starts the server, opens the session and makes the client; then the settings the
        /// session chose can be overridden.
        void Start()
        {
            // The order matters: the pool connects to the running server, the session manager
            // takes the pool by reference, and the client takes both.
            StartServer();
            m_pool = MakePool();
            m_sessionManager = std::make_unique<FenroSessionManager>(m_log, m_settings, *m_pool,
                                                                     m_currentDatabaseManager, nullptr, nullptr);
            // The session is opened here rather than by the first call of a test. Its choices are
            // then already in m_settings when a case overrides them, and its own requests come
            // before the records are cleared.
            m_sessionManager->GetSession(*m_pool->GetHS2Cxn()->Get());
            m_client = std::make_unique<SteppingClient>(m_log, m_settings, m_warnings, nullptr, *m_pool,
                                                        *m_sessionManager);
            // Drops what opening the session sent, so that m_sent describes the case alone. The
            // server's request log is not cleared here, which is why some cases take a count
            // before the call and compare with the difference.
            m_sent.m_methods.clear();
            m_sent.m_executes.clear();
            // The synthetic catalog unless a case turns the server's catalogs on.
            m_settings.m_isServerSupportsCatalogs = false;
        }

        // Takes things down in the reverse order of Start(): the client refers to the session
        // manager and the pool, and the server goes last so that it is still there for whatever
        // the others send while closing. Resetting an empty pointer does nothing, so this also
        // works before the first Start().
        void TearDown() override
        {
            m_client.reset();
            m_sessionManager.reset();
            m_pool.reset();
            m_server.reset();
        }

        // Needed whenever a case changes m_serverConfig, because a running server was built from
        // the old one. The new server starts with an empty request log and no fault rules, so
        // counts begin at zero and faults have to be added afterwards.
        void Restart()
        {
            TearDown();
            m_sent.m_methods.clear();
            m_sent.m_executes.clear();
            Start();
        }

        // Makes the next in_times calls of one RPC fail; later calls work again. The rule lives in
        // the running server, so it must be added after Start() or Restart().
        void AddFault(const char* in_method, FaultAction in_action, int in_times, int in_statusCode = 3,
                      const std::string& in_message = "Injected fault")
        {
            FaultRule rule;
            rule.m_method = in_method;
            rule.m_action = in_action;
            rule.m_times = in_times;
            rule.m_statusCode = in_statusCode;
            rule.m_message = in_message;
            m_server->GetFaults().Add(rule);
        }

        /// The server's request details of one RPC, in order.
        std::vector<std::string> ServerDetails(const std::string& in_method)
        {
            // Each detail is the request's arguments joined by commas, with "<null>" for one that
            // was not sent: a GetSchemas call for spark_catalog without a schema pattern reads
            // "spark\_catalog,<null>".
            std::vector<std::string> details;
            for (const auto& entry : m_server->GetRequestLog().Entries(in_method))
            {
                details.push_back(entry.m_detail);
            }
            return details;
        }

        // The client is given this listener by reference in Start(), so it has to outlive the
        // client. Being declared first, it is destroyed after the members below.
        ConvTest::RecordingWarningListener m_warnings;
        std::unique_ptr<FenroHiveCxnPool> m_pool;
        std::unique_ptr<FenroSessionManager> m_sessionManager;
        std::unique_ptr<SteppingClient> m_client;
    };

    TEST_F(CatalogTest, CatalogsWithoutServerCatalogsAreTheSyntheticOne)
    {
        // A server of catalogs lists its own where the driver reads them.
        m_serverConfig.m_isMultipleCatalogs = true;
        Start();
        m_settings.m_isServerSupportsCatalogs = false;
        std::vector<std::string> catalogs;
        // The single name is answered by the driver itself: the server is not asked, as the count
        // of GetCatalogs requests shows, even though this one could list its own catalogs.
        m_client->GetCatalogs(catalogs);
        EXPECT_EQ(std::vector<std::string>{ "SPARK" }, catalogs);
        EXPECT_EQ(0u, ServerCount("GetCatalogs"));

        m_settings.m_isServerSupportsCatalogs = true;
        // Emptied so that the second answer stands alone and the synthetic name from the first
        // call cannot be taken for part of it.
        catalogs.clear();
        m_client->GetCatalogs(catalogs);
        EXPECT_EQ(std::vector<std::string>{ "spark_catalog" }, catalogs);
    }

    TEST_F(CatalogTest, ListingsPollAndTakeDirectResults)
    {
        struct Case
        {
            const char* m_name;
            bool m_direct;
            bool m_async;
            int m_runningPolls;
            size_t m_statusPolls;
            size_t m_metadataCalls;
            size_t m_fetches;
            size_t m_closes;
        };
        // When the direct results do not finish the listing, an asynchronous call polls once per
        // running answer and once more for the finished one, so two running answers give three
        // polls. It then needs one metadata call, one fetch and one close. A synchronous call
        // skips the polls but not the other three.
        const Case cases[] = {
            // Finished inside the direct results and closed by the server: nothing more is sent.
            { "direct, sync", true, false, 0, 0, 0, 0, 0 },
            { "direct, async, finished at once", true, true, 0, 0, 0, 0, 0 },
            { "direct, async, running twice", true, true, 2, 3, 1, 1, 1 },
            { "async", false, true, 0, 1, 1, 1, 1 },
            { "async, running twice", false, true, 2, 3, 1, 1, 1 },
            { "sync", false, false, 0, 0, 1, 1, 1 },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_name);
            m_serverConfig.m_runningPolls = c.m_runningPolls;
            // Set before Restart() so that it is in place when the session opens, whereas the
            // asynchronous switch below is set afterwards, over whatever the session chose.
            m_settings.m_enableDirectResults = c.m_direct;
            Restart();
            m_settings.m_isServerSupportsCatalogs = true;
            m_settings.m_useAsyncMetadata = c.m_async;
            std::vector<std::string> schemas;
            m_client->GetSchemaNames("spark_catalog", "spark_catalog", schemas);
            EXPECT_EQ((std::vector<std::string>{ "default", "my db", "sales", "we`ird", "global_temp" }), schemas);
            // The catalog name is a pattern to the RPC: its underscore is escaped.
            EXPECT_EQ(std::vector<std::string>{ "spark\\_catalog,<null>" }, ServerDetails("GetSchemas"));
            EXPECT_EQ(c.m_statusPolls, ServerCount("GetOperationStatus"));
            EXPECT_EQ(c.m_metadataCalls, ServerCount("GetResultSetMetadata"));
            EXPECT_EQ(c.m_fetches, ServerCount("FetchResults"));
            EXPECT_EQ(c.m_closes, ServerCount("CloseOperation"));
            // No operation may stay open on the server, whichever side closed it: in the first two
            // cases no CloseOperation is sent at all and the count must still be zero.
            EXPECT_EQ(0u, m_server->GetOperationCount());
        }
    }

    // The catalog listings poll as statements do: the first poll at once, then short pauses
    // first, never longer than AsyncExecPollInterval.
    TEST_F(CatalogTest, ListingPollsBackOffUpToTheInterval)
    {
        // Seven running answers and a finished one make eight polls, with seven pauses between
        // them, which is enough for the growing pauses to reach the limit and stay there.
        m_serverConfig.m_runningPolls = 7;
        m_settings.m_enableDirectResults = false;
        // Set above the fixture's value of 1, under which the growth of the pauses could not be
        // seen.
        m_settings.m_asyncExecPollInterval = 40;
        Restart();
        m_settings.m_isServerSupportsCatalogs = true;
        m_settings.m_useAsyncMetadata = true;
        std::vector<std::string> schemas;
        m_client->GetSchemaNames("spark_catalog", "spark_catalog", schemas);
        EXPECT_EQ(8u, ServerCount("GetOperationStatus"));
        // The pauses grow from 1 to 20 and the sixth reaches the configured 40. The seventh is 40
        // again, which shows that the growth stops at the limit. The recorded list has no leading
        // entry for the first poll, since nothing is waited for before it.
        EXPECT_EQ((std::vector<talvo_uint32>{ 1, 2, 5, 10, 20, 40, 40 }), m_client->m_pauses);
    }

    TEST_F(CatalogTest, MetadataContextClosesOnlyWhatItExecuted)
    {
        Start();
        // One pooled connection serves both contexts, so the CloseOperation counts below come from
        // the contexts' destructors and not from a connection being given back.
        AutoPtr<FenroPooledHS2Cxn> cxn(m_pool->GetHS2Cxn());
        {
            FenroHS2AutoQueryExecutionContextForMetadata<hs2::TGetCatalogsResp> neverSent(cxn, m_settings, "",
                                                                                          WILL_NOT_CANCEL, m_log);
        }
        EXPECT_EQ(0u, ServerCount("CloseOperation"));
        // A failing close stays inside the destructor.
        AddFault("CloseOperation", FaultAction::DROP_CONNECTION, 1);
        {
            // The block ends the life of this context before the count is taken. If its destructor
            // let the dropped connection out as an exception, the test would not get as far as the
            // expectation.
            FenroHS2AutoQueryExecutionContextForMetadata<hs2::TGetCatalogsResp> executed(cxn, m_settings, "",
                                                                                         WILL_NOT_CANCEL, m_log);
            hs2::TGetCatalogsReq request;
            request.sessionHandle = m_sessionManager->GetSession(*cxn->Get());
            cxn->Get()->GetCatalogs(executed.m_resp, request);
            // This flag decides whether the destructor sends CloseOperation. The context makes no
            // call itself, so whoever sends the request has to set it; without it the operation
            // would stay open on the server.
            executed.m_isExecuted = true;
        }
        // The one request is counted although its connection was dropped: the server logs a call
        // before the fault takes effect. The cases on retries below rely on the same when they
        // count failed calls.
        EXPECT_EQ(1u, ServerCount("CloseOperation"));
    }

    TEST_F(CatalogTest, EnvelopeRetriesOnceThenReportsTheError)
    {
        struct Call
        {
            const char* m_name;
            const char* m_rpc;
            std::function<void(FenroTCLIServiceClient&)> m_run;
        };
        // One entry for each kind of catalog call. The expectations inside the functions run only
        // when the call returns, so they check that a retried call still gives the complete
        // answer; when it throws, the outcome string is what gets compared.
        const Call calls[] = {
            { "catalogs", "GetCatalogs",
              [](FenroTCLIServiceClient& client) {
                  std::vector<std::string> out;
                  client.GetCatalogs(out);
                  EXPECT_EQ(std::vector<std::string>{ "spark_catalog" }, out);
              } },
            { "tables", "GetTables",
              [](FenroTCLIServiceClient& client) {
                  std::vector<FenroTableDescription> tables, local, global;
                  // The envelope may run the request twice, so the exact list also shows that t1
                  // and v1 are not entered a second time by the retry.
                  client.GetTables(tables, local, global, "spark_catalog", "spark_catalog", "sales");
                  EXPECT_EQ((std::vector<std::string>{ "t1:TABLE", "v1:VIEW" }), Describe(tables));
              } },
            { "columns", "GetColumns",
              [](FenroTCLIServiceClient& client) {
                  Talvo::DSI::DSIResultSetColumns columns;
                  EXPECT_TRUE(client.GetColumns(columns, talvo_wstring(), talvo_wstring("sales"),
                                                     talvo_wstring("t1"), talvo_wstring(), nullptr));
                  EXPECT_EQ(3u, columns.GetColumnCount());
              } },
            { "primary keys", "GetPrimaryKeys",
              [](FenroTCLIServiceClient& client) {
                  Talvo::DSI::DSIResultSetColumns expected;
                  // The returned context belongs to the caller. Holding it in an AutoPtr destroys
                  // it at the end of the function, and that closes the operation.
                  AutoPtr<FenroQueryExecutionContext> keys(client.GetPrimaryKeys(
                      { Variant(talvo_wstring()), Variant(talvo_wstring("default")), Variant(talvo_wstring("parent")) },
                      expected));
                  EXPECT_TRUE(keys->m_isExecuted);
              } },
        };
        struct Fault
        {
            const char* m_name;
            FaultAction m_action;
            int m_times;
            int m_statusCode;
            const char* m_message;
            const char* m_outcome;
            size_t m_sessionsOpened;
            size_t m_calls;
        };
        // A dropped connection is retried once on the session that exists: two calls, no new
        // session. A lost session is recognised, replaced by one new session and retried once. If
        // the second attempt fails as well, its error is reported and there is no third call.
        // Another error status is reported after a single call.
        const Fault faults[] = {
            { "transport drop", FaultAction::DROP_CONNECTION, 1, 3, "", "", 0, 2 },
            { "transport drop twice", FaultAction::DROP_CONNECTION, 2, 3, "", "FenroConnFailedWithError 08S01", 0, 2 },
            { "lost session", FaultAction::ERROR_STATUS, 1, 4, "Invalid SessionHandle", "", 1, 2 },
            { "lost session twice", FaultAction::ERROR_STATUS, 2, 4, "Invalid SessionHandle",
              "FenroTCLIServiceClientStatusError HY000", 1, 2 },
            { "other failure", FaultAction::ERROR_STATUS, 1, 3, "table is on fire",
              "FenroTCLIServiceClientStatusError HY000", 0, 1 },
        };
        // A server of catalogs, as the driver's catalog road below expects.
        m_serverConfig.m_isMultipleCatalogs = true;
        // Every call meets every fault, twenty runs in all, and each has a server of its own, so
        // neither an unused fault nor an earlier request can reach the next run.
        for (const Call& call : calls)
        {
            for (const Fault& fault : faults)
            {
                SCOPED_TRACE(std::string(call.m_name) + ", " + fault.m_name);
                m_settings.m_enableDirectResults = true;
                Restart();
                m_settings.m_isServerSupportsCatalogs = true;
                AddFault(call.m_rpc, fault.m_action, fault.m_times, fault.m_statusCode, fault.m_message);
                // Start() has already opened a session, so the expectation is on the increase:
                // with one session before, a lost session must leave two and a dropped connection
                // one.
                const size_t sessions = ServerCount("OpenSession");
                EXPECT_EQ(fault.m_outcome, Outcome([&] { call.m_run(*m_client); }));
                EXPECT_EQ(sessions + fault.m_sessionsOpened, ServerCount("OpenSession"));
                EXPECT_EQ(fault.m_calls, ServerCount(call.m_rpc));
            }
        }
    }

    TEST_F(CatalogTest, AsyncListingThatFailsWithoutMessageNamesTheState)
    {
        Start();
        m_settings.m_isServerSupportsCatalogs = true;
        m_settings.m_useAsyncMetadata = true;
        // Turned off after Start(), over the session's choice, so the outcome does not come along
        // with the first reply and has to be found by polling.
        m_settings.m_isUseDirectResults = false;
        FaultRule rule;
        rule.m_method = "GetCatalogs";
        rule.m_action = FaultAction::ERROR_STATE;
        // With no text from the server to pass on, the driver has to compose the message itself,
        // from the name of the operation and the state it ended in.
        rule.m_message = "";
        m_server->GetFaults().Add(rule);
        std::vector<std::string> catalogs;
        // Outcome() would not do here, since it keeps the key and the state and drops the
        // parameters, and the composed text is in the second parameter.
        try
        {
            m_client->GetCatalogs(catalogs);
            FAIL() << "no error";
        }
        catch (const ErrorException& e)
        {
            // An assertion rather than an expectation, because the next line reads element 1 and
            // must not do so in a shorter list.
            ASSERT_EQ(2u, e.GetMessageParams().size());
            EXPECT_EQ("GetCatalogsInternal finished with operation state: ERROR_STATE",
                      Text(e.GetMessageParams()[1].GetText()));
        }
    }

    TEST_F(CatalogTest, CatalogPollingStopsAtTheQueryTimeout)
    {
        // Far more running answers than the few polls made before the timeout, so the operation
        // cannot finish first.
        m_serverConfig.m_runningPolls = 1000;
        Start();
        m_settings.m_isServerSupportsCatalogs = true;
        m_settings.m_useAsyncMetadata = true;
        FenroStatementLimits limits;
        limits.m_isQueryTimeoutSet = true;
        limits.m_queryTimeout = 5;
        // The limits belong to the client, not to a single call, so they apply to the catalog
        // request that follows as they would to a statement.
        m_client->SetStatementLimits(limits);
        std::vector<std::string> catalogs;
        // Each pause adds a second. At the check after the sixth poll five seconds have gone by,
        // which is not yet over the limit of 5; after the sixth pause and the seventh poll it is
        // six, and the call gives up.
        EXPECT_EQ("FenroQueryExecTimeoutError HYT00", Outcome([&] { m_client->GetCatalogs(catalogs); }));
        // More than five whole seconds: six pauses, each after a poll.
        EXPECT_EQ(7u, ServerCount("GetOperationStatus"));
        // The operation is still running when the client gives up, so it is cancelled on the
        // server, and just once.
        EXPECT_EQ(1u, ServerCount("CancelOperation"));
    }

    TEST_F(CatalogTest, SyntheticAndCurrentCatalogGuards)
    {
        struct Case
        {
            const char* m_name;
            bool m_isServerCatalogs;
            bool m_isQuery;
            const char* m_catalog;
            const char* m_outcome;
        };
        // Catalog names compare without regard to case: "spark" and "Spark" are both the synthetic
        // SPARK, and "SPARK_CATALOG" is the current spark_catalog. The check against the current
        // catalog is shown for queries, and without server catalogs the synthetic name is accepted
        // on both roads.
        const Case cases[] = {
            { "synthetic over the API", true, false, "spark", "TEServerSupportsCatalogButSyntheticCatalogUsedError HY000" },
            { "synthetic in a query", true, true, "Spark", "TEServerSupportsCatalogButSyntheticCatalogUsedError HY000" },
            { "another catalog in a query", true, true, "other", "TEGetMetadataWithQueryNotFromCurrentCatalogError HY000" },
            { "current catalog in a query", true, true, "SPARK_CATALOG", "" },
            { "no server catalogs", false, false, "SPARK", "" },
            { "no server catalogs, query", false, true, "SPARK", "" },
        };
        Start();
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_name);
            // All five switches are written on every pass, after Start(), so no case depends on
            // the one before it or on what the session chose.
            m_settings.m_isServerSupportsCatalogs = c.m_isServerCatalogs;
            m_settings.m_getSchemasWithQuery = c.m_isQuery;
            m_settings.m_isEnableSyntheticCatalogCheckOnMetadataQuery = true;
            m_settings.m_isEnableCurrentCatalogCheckOnMetadataQuery = true;
            m_settings.m_isSyntheticCatalogAllowedInApiCalls = false;
            std::vector<std::string> schemas;
            // The second argument is the session's current catalog. It is the same in all cases,
            // so the outcome varies with the requested name and the switches alone.
            EXPECT_EQ(c.m_outcome, Outcome([&] { m_client->GetSchemaNames(c.m_catalog, "spark_catalog", schemas); }));
        }
    }

    TEST_F(CatalogTest, SchemasWithQueryAddTheGlobalTemporarySchema)
    {
        Start();
        m_settings.m_getSchemasWithQuery = true;
        // The added name is expected only when the switch is on. The server's own global_temp is
        // listed either way, because it is an ordinary row of the reply.
        for (bool isListed : { false, true })
        {
            SCOPED_TRACE(isListed);
            m_settings.m_isGlobalTempViewListed = isListed;
            // The name sorts before "default", so it has to come first. Had the driver appended it
            // without sorting, it would stand last and the comparison would fail.
            m_settings.m_globalTempViewSchemaName = "aa_global";
            std::vector<std::string> schemas;
            m_client->GetSchemaNames("spark_catalog", "spark_catalog", schemas);
            std::vector<std::string> expected = { "default", "global_temp", "my db", "sales", "we`ird" };
            if (isListed)
            {
                expected.insert(expected.begin(), "aa_global");
            }
            EXPECT_EQ(expected, schemas);
        }
        // One statement for each of the two passes: adding the global temporary schema costs no
        // further request.
        EXPECT_EQ(2u, m_sent.Count("ExecuteStatement"));
        EXPECT_EQ(0u, ServerCount("GetSchemas"));
    }

    TEST_F(CatalogTest, TablesThroughTheRpcAndThroughShowStatements)
    {
        struct Case
        {
            const char* m_name;
            bool m_isQuery;
            bool m_isSparkV2;
            const char* m_schema;
            std::vector<std::string> m_tables;
            std::vector<std::string> m_localTemp;
            std::vector<std::string> m_globalTemp;
            std::vector<std::string> m_statements;
        };
        // The three lists are told apart by the is-temporary column and the schema: the temporary
        // view tv comes back with every schema but goes to the local list, and views of
        // global_temp go to the global one. "#TEMP" is read as the default schema, in any case.
        // Back quotes are doubled, so we`ird is sent as `we``ird`.
        const Case cases[] = {
            { "rpc", false, true, "sales", { "t1:TABLE", "v1:VIEW" }, { "tv:VIEW" }, {}, {} },
            { "rpc, global temporary schema", false, true, "global_temp", {}, { "tv:VIEW" }, { "gv:VIEW" }, {} },
            { "show", true, true, "sales", { "t1:TABLE", "v1:VIEW" }, { "tv:VIEW" }, {},
              { "SHOW TABLES IN `sales`", "SHOW VIEWS IN `sales`" } },
            { "show, global temporary schema", true, true, "global_temp", {}, { "tv:VIEW" }, { "gv:VIEW" },
              { "SHOW TABLES IN `global_temp`", "SHOW VIEWS IN `global_temp`" } },
            // Before Spark 2 there is no SHOW VIEWS: views read as tables.
            { "show, old server", true, false, "sales", { "t1:TABLE", "v1:TABLE" }, { "tv:TABLE" }, {},
              { "SHOW TABLES IN `sales`" } },
            { "#temp always shows", false, true, "#TEMP", { "child:TABLE", "gap:TABLE", "parent:TABLE", "part:TABLE" },
              { "tv:VIEW" }, {}, { "SHOW TABLES IN `default`", "SHOW VIEWS IN `default`" } },
            { "back-quoted schema", true, true, "we`ird", { "a`b:TABLE" }, { "tv:VIEW" }, {},
              { "SHOW TABLES IN `we``ird`", "SHOW VIEWS IN `we``ird`" } },
        };
        Start();
        // A temporary view lives in the session that created it, so it has to be made through the
        // same client that lists it. Done once, it is there for all the cases.
        m_client->Execute("CREATE TEMPORARY VIEW tv AS SELECT 1 AS one");
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_name);
            m_settings.m_getTablesWithQuery = c.m_isQuery;
            // Spark 2.1 and later: database, table name, is-temporary.
            m_settings.m_showTablesTableNameColIdx = 1;
            m_settings.m_showTablesIsTempTableColIdx = 2;
            // One flag of the case drives two settings: whether SHOW VIEWS is sent after SHOW
            // TABLES, and whether a row without a type counts as a table. With both off there is
            // one statement, and v1 and tv come out as TABLE.
            m_settings.m_isGlobalTempViewListed = c.m_isSparkV2;
            m_settings.m_isEmptyTableTypeReportedAsTable = c.m_isSparkV2;
            // Removes the statements of earlier cases, and the CREATE TEMPORARY VIEW, so that the
            // comparison below covers this call alone. For the RPC cases the list must then stay
            // empty.
            m_sent.m_executes.clear();
            std::vector<FenroTableDescription> tables, local, global;
            m_client->GetTables(tables, local, global, "SPARK", "SPARK", c.m_schema);
            EXPECT_EQ(c.m_tables, Describe(tables));
            EXPECT_EQ(c.m_localTemp, Describe(local));
            EXPECT_EQ(c.m_globalTemp, Describe(global));
            EXPECT_EQ(c.m_statements, m_sent.Statements());
        }
    }

    TEST_F(CatalogTest, ShowTablesColumnChecks)
    {
        Start();
        m_settings.m_getTablesWithQuery = true;
        struct Case
        {
            talvo_uint16 m_nameIdx;
            talvo_uint16 m_tempIdx;
            const char* m_outcome;
        };
        // The reply has three columns, counted from 0: database, table name and is-temporary.
        // Index 3 is past the end and is refused as such. Index 2 exists but holds the flag
        // instead of text, so it fails on its type.
        const Case cases[] = {
            { 1, 2, "" },
            { 3, 2, "FenroInvalidTableNameColIdx HY000" },
            { 2, 1, "FenroTableNameColInvalidDataType HY000" },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_nameIdx);
            m_settings.m_showTablesTableNameColIdx = c.m_nameIdx;
            m_settings.m_showTablesIsTempTableColIdx = c.m_tempIdx;
            // Fresh lists for each case, as a call that throws may have left something in them.
            std::vector<FenroTableDescription> tables, local, global;
            EXPECT_EQ(c.m_outcome,
                      Outcome([&] { m_client->GetTables(tables, local, global, "SPARK", "SPARK", "sales"); }));
        }
    }

    TEST_F(CatalogTest, TableSchemaThroughTheRpcDescAndLocally)
    {
        struct Case
        {
            const char* m_name;
            bool m_isDesc;
            const char* m_catalog;
            const char* m_schema;
            const char* m_table;
            std::vector<std::string> m_columns;
            std::vector<std::string> m_statements;
            size_t m_getColumns;
        };
        // The expected strings carry type numbers, so these are built from the ODBC constants: "4"
        // for an integer and "12" for a varchar.
        const std::string integer = std::to_string(SQL_INTEGER);
        const std::string varchar = std::to_string(SQL_VARCHAR);
        // There are three roads: GetColumns, a DESC statement, and no request at all for the
        // system table, whose name is matched without regard to case. DESC also returns rows that
        // are not columns; reading must stop at the first of them, or part would get p twice, once
        // as a column and once from its partition section.
        const Case cases[] = {
            { "rpc", false, "SPARK", "sales", "t1", { "id:" + integer, "name:" + varchar, "price:" + std::to_string(SQL_DECIMAL) },
              {}, 1 },
            { "desc", true, "SPARK", "sales", "t1", { "id:" + integer, "name:" + varchar, "price:" + std::to_string(SQL_DECIMAL) },
              { "DESC `sales`.`t1`" }, 0 },
            { "desc stops at the partition information", true, "SPARK", "default", "part",
              { "a:" + integer, "p:" + varchar }, { "DESC `default`.`part`" }, 0 },
            { "desc stops at an empty line", true, "SPARK", "default", "gap", { "a:" + integer, "b:" + integer },
              { "DESC `default`.`gap`" }, 0 },
            { "back quotes", true, "SPARK", "we`ird", "a`b", { "x:" + integer }, { "DESC `we``ird`.`a``b`" }, 0 },
            // The view's column is typed as Spark types `1`: INT.
            { "#temp takes desc on the bare name", false, "SPARK", "#temp", "tv", { "one:" + integer }, { "DESC `tv`" },
              0 },
            { "system table", false, "spark", "SPARK_system", "Spark_System", { "envkey:" + varchar, "envvalue:" + varchar },
              {}, 0 },
        };
        Start();
        m_settings.m_isServerSupportsCatalogs = false;
        m_client->Execute("CREATE TEMPORARY VIEW tv AS SELECT 1 AS one");
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_name);
            m_settings.m_isGetColumnsWithQuery = true;
            m_settings.m_hiveMajorVersion = 0;
            // The query setting is on in every case, so the version decides: from 0.13 the driver
            // uses DESC and at 0.12 it uses the RPC. "#temp" takes DESC even at 0.12.
            m_settings.m_hiveMinorVersion = c.m_isDesc ? 13 : 12;
            m_sent.m_executes.clear();
            // The cases share one server and its log, so the count before the call is needed to
            // see what this call added. Only the first case sends a GetColumns, which makes it the
            // last entry checked after the loop.
            const size_t getColumns = ServerCount("GetColumns");
            Talvo::DSI::DSIResultSetColumns columns;
            FenroColumnRemarksTable remarks;
            m_client->GetTableSchema(columns, talvo_wstring(c.m_catalog), "SPARK", talvo_wstring(c.m_schema),
                                     talvo_wstring(c.m_table), &remarks);
            EXPECT_EQ(c.m_columns, Describe(columns));
            EXPECT_EQ(c.m_statements, m_sent.Statements());
            EXPECT_EQ(getColumns + c.m_getColumns, ServerCount("GetColumns"));
        }
        // Exact names reach the RPC escaped, so "_" matches only itself.
        EXPECT_EQ("<null>,sales,t1,<null>", ServerDetails("GetColumns").back());
    }

    // The server reads a listing's patterns as regular expressions: the characters of one in a
    // name stand for themselves, and a lone "{" is no error ("Illegal repetition" on Spark).
    TEST_F(CatalogTest, PatternsHoldingRegularExpressionCharactersMatchThoseCharacters)
    {
        // Both additions have to come before Start(), as the server is set up from this
        // configuration.
        m_serverConfig.m_extraSchemas.push_back("pa{t");
        m_serverConfig.m_initSql += "CREATE TABLE \"pa{t\".\"t(1)+\" (\"c.x\" INTEGER, cyx INTEGER);"
                                    "CREATE TABLE \"pa{t\".t1 (x INTEGER);";
        Start();
        m_settings.m_isServerSupportsCatalogs = false;
        // Only "%" and "_" act as wildcards. "pa_t" finds pa{t because "_" stands for the brace,
        // and "t(1)_" finds t(1)+ because it stands for the plus sign. The "$" in "t$" is an
        // ordinary character, and as no table has that name the list is empty, without an error.
        const struct
        {
            const wchar_t* m_schema;
            const wchar_t* m_table;
            std::vector<std::string> m_tables;
        } tableCases[] = {
            { L"pa{t", L"%", { "pa{t.t(1)+", "pa{t.t1" } },
            { L"pa{t", L"t(1)+", { "pa{t.t(1)+" } },
            { L"pa_t", L"t(1)_", { "pa{t.t(1)+" } },
            { L"p%", L"t$", {} },
        };
        for (const auto& c : tableCases)
        {
            SCOPED_TRACE(Text(talvo_wstring(c.m_schema)) + " " + Text(talvo_wstring(c.m_table)));
            FenroCatalogMetadataCache cache;
            // The outcome is kept and compared only after the listing has been gathered, so a
            // failure shows both the error and what had been cached by then.
            std::string outcome = Outcome([&] {
                m_client->GetTables(talvo_wstring(L"SPARK"), talvo_wstring(c.m_schema), talvo_wstring(c.m_table), cache);
            });
            std::vector<std::string> listed;
            // The cache is nested: catalog, then schema, then the tables of that schema. It is
            // flattened to "schema.table" because the catalog is the synthetic one throughout.
            for (const auto& schemas : cache.m_schemasCaches)
            {
                for (const auto& tables : schemas.second.m_tablesCaches)
                {
                    for (const FenroTableDescription& table : tables.second.m_tables)
                    {
                        listed.push_back(tables.first + "." + table.m_tableName);
                    }
                }
            }
            EXPECT_EQ("", outcome);
            EXPECT_EQ(c.m_tables, listed);
        }

        m_settings.m_isGetColumnsWithQuery = true;
        // Below 0.13 the columns come from the RPC, which is the road that takes patterns; with
        // DESC the call would return false.
        m_settings.m_hiveMinorVersion = 12;
        const struct
        {
            const wchar_t* m_column;
            std::vector<std::string> m_names;
        } columnCases[] = {
            { L"c.x", { "c.x" } },
            { L"c_x", { "c.x", "cyx" } },
        };
        for (const auto& c : columnCases)
        {
            Talvo::DSI::DSIResultSetColumns columns;
            EXPECT_EQ("", Outcome([&] {
                          m_client->GetColumns(columns, talvo_wstring(), talvo_wstring(L"pa{t"), talvo_wstring(L"t(1)+"),
                                               talvo_wstring(c.m_column), nullptr);
                      }));
            std::vector<std::string> names;
            for (talvo_uint16 i = 0; i < columns.GetColumnCount(); ++i)
            {
                talvo_wstring name;
                columns.GetColumn(i)->GetName(name);
                names.push_back(Text(name));
            }
            EXPECT_EQ(c.m_names, names);
        }
    }

    TEST_F(CatalogTest, ColumnsForPatternsOrNotAtAll)
    {
        // Only price gets a comment, so the remarks read at the end show both a column with one
        // and columns without.
        Talvo::TestServer::ColumnComment comment;
        comment.m_schema = "sales";
        comment.m_table = "t1";
        comment.m_column = "price";
        comment.m_comment = "per unit";
        m_serverConfig.m_columnComments = { comment };
        Start();
        m_settings.m_isServerSupportsCatalogs = false;
        m_settings.m_isGetColumnsWithQuery = true;
        m_settings.m_hiveMinorVersion = 13;
        Talvo::DSI::DSIResultSetColumns columns;
        // At 0.13 the DESC road is in use, and DESC describes one named table, so it cannot answer
        // for patterns. The call returns false and sends nothing.
        EXPECT_FALSE(m_client->GetColumns(columns, talvo_wstring(), talvo_wstring("%"), talvo_wstring("t_"),
                                          talvo_wstring(), nullptr));
        EXPECT_EQ(0u, ServerCount("GetColumns"));

        m_settings.m_hiveMinorVersion = 12;
        FenroColumnRemarksTable remarks;
        // The same column list is passed again: the refused call must have left it empty, or the
        // count of three below would be exceeded. "sa%" with "t_" matches sales.t1 alone.
        EXPECT_TRUE(m_client->GetColumns(columns, talvo_wstring(), talvo_wstring("sa%"), talvo_wstring("t_"),
                                         talvo_wstring("%"), &remarks));
        // Patterns go as the application wrote them.
        EXPECT_EQ("<null>,sa%,t_,%", ServerDetails("GetColumns").back());
        EXPECT_EQ(3u, columns.GetColumnCount());
        talvo_wstring schema;
        columns.GetColumn(0)->GetSchemaName(schema);
        EXPECT_EQ("sales", Text(schema));
        ASSERT_EQ(1u, remarks.size());
        // The server's REMARKS of each column: its comment, or empty.
        std::vector<std::string> columnRemarks;
        // The remarks are nested by catalog, schema and table, down to pairs of column name and
        // remark. at() throws when a level is missing, so a wrong key fails the test instead of
        // quietly adding an empty entry.
        for (const auto& column : remarks.begin()->second.at(talvo_wstring("sales")).at(talvo_wstring("t1")))
        {
            columnRemarks.push_back(Text(column.first) + "=" + Text(column.second));
        }
        // A column without a comment gives an empty remark and not a null one, which would print
        // as "id=<null>".
        EXPECT_EQ((std::vector<std::string>{ "id=", "name=", "price=per unit" }), columnRemarks);
    }

    TEST_F(CatalogTest, KeysAsExecutedResults)
    {
        struct Case
        {
            const char* m_name;
            bool m_direct;
            bool m_async;
            int m_runningPolls;
            size_t m_statusPolls;
            size_t m_metadataCalls;
            size_t m_closesAfterDelete;
        };
        // As with the listings, two running answers cost three polls. The last column is the
        // number of closes once the context is gone: zero where the server closed the operation
        // along with its direct results, one otherwise.
        const Case cases[] = {
            { "direct, async, finished at once", true, true, 0, 0, 0, 0 },
            { "direct, async, running", true, true, 2, 3, 1, 1 },
            { "async", false, true, 0, 1, 1, 1 },
            { "sync", false, false, 0, 0, 1, 1 },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_name);
            m_serverConfig.m_runningPolls = c.m_runningPolls;
            m_settings.m_enableDirectResults = c.m_direct;
            Restart();
            // The key calls follow the statements' asynchronous switch and not the one for
            // metadata. The latter is off in every case, and yet the asynchronous ones poll.
            m_settings.m_useAsyncExec = c.m_async;
            m_settings.m_useAsyncMetadata = false;
            Talvo::DSI::DSIResultSetColumns expected;
            {
                // The braces around this end the context's life before the closes are counted.
                // Until then the operation has to stay open, since the rows of the result are
                // still to be fetched through it.
                AutoPtr<FenroQueryExecutionContext> keys(m_client->GetPrimaryKeys(
                    { Variant(talvo_wstring()), Variant(talvo_wstring()), Variant(talvo_wstring("parent")) }, expected));
                // A cast to a reference throws when the type does not match, so a context of
                // another kind fails the test here and is not read as the wrong type.
                auto& context = dynamic_cast<FenroHS2AutoQueryExecutionContextForMetadata<hs2::TGetPrimaryKeysResp>&>(*keys);
                EXPECT_TRUE(context.m_isExecuted);
                // The column metadata must be there however it arrived: in the first case it comes
                // with the direct results, and no GetResultSetMetadata is sent.
                ASSERT_FALSE(context.m_metadataResp.IsNull());
                EXPECT_EQ(6u, context.m_metadataResp->schema.columns.size());
                // The fetch request already carries the operation's handle, so the rows can be
                // fetched from the context without any further setting up.
                EXPECT_EQ(context.m_resp.operationHandle.operationId.guid,
                          context.m_fetchReq.operationHandle.operationId.guid);
                EXPECT_EQ(c.m_statusPolls, ServerCount("GetOperationStatus"));
                EXPECT_EQ(c.m_metadataCalls, ServerCount("GetResultSetMetadata"));
                EXPECT_EQ(0u, ServerCount("CloseOperation"));
            }
            EXPECT_EQ(c.m_closesAfterDelete, ServerCount("CloseOperation"));
            // A NULL schema is not sent at all.
            EXPECT_EQ("<null>,<null>,parent", ServerDetails("GetPrimaryKeys").back());
        }

        Talvo::DSI::DSIResultSetColumns expected;
        // Uses the server of the last case, which is still running. The parent table's three
        // values come first and the child's three after them, and the request keeps that order.
        AutoPtr<FenroQueryExecutionContext> foreign(m_client->GetForeignKeys(
            { Variant(talvo_wstring()), Variant(talvo_wstring("default")), Variant(talvo_wstring("parent")),
              Variant(talvo_wstring()), Variant(talvo_wstring("default")), Variant(talvo_wstring("child")) },
            expected));
        EXPECT_TRUE(foreign->m_isExecuted);
        EXPECT_EQ("default,parent,default,child", ServerDetails("GetCrossReference").back());
    }

    TEST_F(CatalogTest, KeysOfAServerWithoutTheRpcsAreUnknownMethods)
    {
        m_serverConfig.m_unknownMethods = { "GetPrimaryKeys", "GetCrossReference" };
        Start();
        Talvo::DSI::DSIResultSetColumns expected;
        // GetForeignKeys takes six values, three for each table, and GetPrimaryKeys needs three,
        // so one list of nulls serves both calls.
        const std::vector<Variant> none(6, Variant(talvo_wstring()));
        // The reply that the method is unknown gets a key of its own, so it can be told from a
        // lost connection and from an error status.
        EXPECT_EQ("FenroUnknownThriftClientAPI HY000", Outcome([&] {
                      AutoPtr<FenroQueryExecutionContext> keys(m_client->GetPrimaryKeys(none, expected));
                  }));
        EXPECT_EQ("FenroUnknownThriftClientAPI HY000", Outcome([&] {
                      AutoPtr<FenroQueryExecutionContext> keys(m_client->GetForeignKeys(none, expected));
                  }));
        // The connection stays usable.
        std::vector<std::string> schemas;
        // An unknown method is still an ordinary reply. If it had been taken for a broken
        // connection, or read only in part, this next request through the same client would show
        // it.
        m_client->GetSchemaNames("SPARK", "SPARK", schemas);
        EXPECT_FALSE(schemas.empty());
    }

    TEST_F(CatalogTest, FunctionsAreFetchedOnceAndSorted)
    {
        Start();
        const std::vector<std::string>* first = m_client->GetFunctions();
        const std::vector<std::string>* second = m_client->GetFunctions();
        // The pointers are compared and not the contents: the second call has to hand out the very
        // list the client already holds. The caller does not own it, so nothing is deleted here.
        EXPECT_EQ(first, second);
        EXPECT_TRUE(std::is_sorted(first->begin(), first->end()));
        // One well-known function is enough to show that names were read from the reply; the
        // complete list is left open.
        EXPECT_NE(first->end(), std::find(first->begin(), first->end(), "abs"));
        EXPECT_EQ(std::vector<std::string>{ "SHOW FUNCTIONS" }, m_sent.Statements());
    }

    TEST_F(CatalogTest, SystemEnvironmentRowsInBothLayouts)
    {
        struct Case
        {
            const char* m_name;
            int32_t m_protocol;
            bool m_isRowParsing;
            std::vector<std::vector<std::string>> m_cells;
        };
        // The expected cells follow the layout: with columns each inner list is one column, with
        // rows it is one row. With row parsing a pair becomes the single text "a=1" and the second
        // cell is left empty; without it the name and the value take a cell each.
        const Case cases[] = {
            { "columns, one text", 0xA508, true, { { "a=1", "b=2" }, { "", "" } } },
            { "columns, two texts", 0xA508, false, { { "a", "b" }, { "1", "2" } } },
            { "rows, one text", 4, true, { { "a=1", "" }, { "b=2", "" } } },
            { "rows, two texts", 4, false, { { "a", "1" }, { "b", "2" } } },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_name);
            m_serverConfig.m_protocolVersion = c.m_protocol;
            Restart();
            // Set after Restart() and before the rows are added, so both the adding and the
            // preparing below see the same value.
            m_settings.m_systemTableRequresRowParsing = c.m_isRowParsing;
            AutoPtr<FenroRowSetBuffer> buffer(FenroRowSetBuffer::CreateRowSetBuffer(m_log, m_settings));
            m_client->AddSysEnvTableRowTorBuffer("a", "1", *buffer);
            m_client->AddSysEnvTableRowTorBuffer("b", "2", *buffer);
            // The table reads as many of the driver's rows as the buffer counts.
            EXPECT_EQ(2u, buffer->m_numRows);
            AutoPtr<FenroQueryExecutionContext> context(
                m_client->CreateQueryExecutionContext("SET -v", WILL_NOT_CANCEL, false, nullptr, nullptr));
            m_client->PrepareSysEnvResultBufferForDataRetrieval(*buffer, *context);
            // Preparing twice changes nothing.
            m_client->PrepareSysEnvResultBufferForDataRetrieval(*buffer, *context);
            const hs2::TRowSet& rowSet = buffer->m_fetchResultsResp.results;
            std::vector<std::vector<std::string>> cells;
            // Depending on the protocol either the columns or the rows are filled. The other list
            // stays empty and adds nothing to the cells, so both can be read one after the other.
            if (!rowSet.columns.empty())
            {
                for (const hs2::TColumn& column : rowSet.columns)
                {
                    cells.push_back(column.stringVal.values);
                }
            }
            for (const hs2::TRow& row : rowSet.rows)
            {
                cells.emplace_back();
                for (const hs2::TColumnValue& cell : row.colVals)
                {
                    cells.back().push_back(cell.stringVal.value);
                }
            }
            EXPECT_EQ(c.m_cells, cells);
            if (!rowSet.columns.empty())
            {
                // In the column layout each of the two columns needs a null bitmap size to go with
                // it. There may be more entries, but not fewer.
                EXPECT_LE(2u, buffer->m_nullBitmapSizes.size());
            }
        }
    }

    TEST_F(CatalogTest, ListingRowsThroughTheFetchPath)
    {
        struct Case
        {
            const char* m_name;
            int32_t m_protocol;
            bool m_isDirect;
            int64_t m_rowsPerFetch;
            int m_emptyBlocksBefore;
            bool m_isQuery;
        };
        // With two rows a block, the five schemas take blocks of 2, 2 and 1, and the four tables
        // two blocks. Each way of delivering them has to give the same names in the same order
        // within one road.
        const Case cases[] = {
            { "columns, whole", 0xA508, false, 10000, 0, false },
            { "columns, two rows a block", 0xA508, false, 2, 0, false },
            { "columns, direct results, two rows a block", 0xA508, true, 2, 0, false },
            // An empty block that promises more rows is not the end of the listing.
            { "columns, empty blocks before rows", 0xA508, false, 2, 1, false },
            { "columns, empty blocks, SHOW statements", 0xA508, true, 2, 1, true },
            { "rows below V6", 4, false, 10000, 0, false },
            { "rows below V6, two rows a block", 4, false, 2, 0, false },
            { "rows below V6, SHOW statements", 4, false, 2, 0, true },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_name);
            // The three server values and the direct results setting have to be in place before
            // Restart(); the query switches follow it, so that the session's choices do not
            // replace them.
            m_serverConfig.m_protocolVersion = c.m_protocol;
            m_serverConfig.m_maxRowsPerFetch = c.m_rowsPerFetch;
            m_serverConfig.m_fetch.m_emptyBlocksBefore = c.m_emptyBlocksBefore;
            m_settings.m_enableDirectResults = c.m_isDirect;
            Restart();
            m_settings.m_getSchemasWithQuery = c.m_isQuery;
            m_settings.m_getTablesWithQuery = c.m_isQuery;
            m_settings.m_showTablesTableNameColIdx = 1;
            m_settings.m_showTablesIsTempTableColIdx = 2;
            // Keeps the lists to what the server returns: no global temporary schema is added by
            // the driver, and only the SHOW TABLES road is needed, as the default schema holds no
            // views.
            m_settings.m_isGlobalTempViewListed = false;
            std::vector<std::string> schemas;
            m_client->GetSchemaNames("SPARK", "SPARK", schemas);
            // SHOW DATABASES sorts every schema; GetSchemas puts the global temporary one last.
            EXPECT_EQ(c.m_isQuery ? (std::vector<std::string>{ "default", "global_temp", "my db", "sales", "we`ird" })
                                  : (std::vector<std::string>{ "default", "my db", "sales", "we`ird", "global_temp" }),
                      schemas);
            std::vector<FenroTableDescription> tables, local, global;
            m_client->GetTables(tables, local, global, "SPARK", "SPARK", "default");
            EXPECT_EQ((std::vector<std::string>{ "child:TABLE", "gap:TABLE", "parent:TABLE", "part:TABLE" }),
                      Describe(tables));
            // Every operation must be closed on the server, also when its rows took several blocks
            // or began with empty ones.
            EXPECT_EQ(0u, m_server->GetOperationCount());
        }
    }

    TEST_F(CatalogTest, BulkTablesFillTheCatalogCache)
    {
        m_serverConfig.m_extraCatalogs = { "hive_metastore" };
        m_serverConfig.m_initSql += "CREATE TABLE \"hive_metastore.default\".h1 (x INTEGER);";
        m_serverConfig.m_tableComments = { { "", "sales", "t1", "sold items" } };
        struct Case
        {
            const char* m_name;
            bool m_isServerCatalogs;
            const wchar_t* m_catalog;
            const wchar_t* m_schema;
            const wchar_t* m_table;
            const char* m_request;
            std::vector<std::string> m_tables;
        };
        // A filter that is not given goes out as "%", and the synthetic catalog as null, which
        // asks for every catalog. That is why h1 of hive_metastore is filed under SPARK.default in
        // the first case. "#TEMP" is sent as the default schema, and only the temporary view is
        // kept.
        const Case cases[] = {
            { "no filters, synthetic catalog", false, L"SPARK", nullptr, nullptr, "<null>,%,%",
              { "SPARK.#temp.tv:VIEW", "SPARK.default.child:TABLE", "SPARK.default.gap:TABLE",
                "SPARK.default.h1:TABLE", "SPARK.default.parent:TABLE", "SPARK.default.part:TABLE",
                "SPARK.global_temp.gv:VIEW", "SPARK.sales.t1:TABLE+sold items", "SPARK.sales.v1:VIEW",
                "SPARK.we`ird.a`b:TABLE" } },
            { "server catalogs, every catalog", true, nullptr, L"%", L"%h%", "<null>,%,%h%",
              { "hive_metastore.default.h1:TABLE", "spark_catalog.default.child:TABLE" } },
            { "server catalogs, one catalog and schema pattern", true, L"spark_catalog", L"s%", nullptr,
              "spark_catalog,s%,%",
              // Temporary views match every schema pattern.
              { "spark_catalog.#temp.tv:VIEW", "spark_catalog.sales.t1:TABLE+sold items",
                "spark_catalog.sales.v1:VIEW" } },
            { "#temp lists the default schema", true, L"spark_catalog", L"#TEMP", L"t%", "spark_catalog,default,t%",
              { "spark_catalog.#temp.tv:VIEW" } },
        };
        Start();
        m_client->Execute("CREATE TEMPORARY VIEW tv AS SELECT 1 AS one");
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_name);
            m_settings.m_isServerSupportsCatalogs = c.m_isServerCatalogs;
            // One server runs through all the cases because the temporary view lives in its
            // session. Clearing the log instead lets each case expect exactly one GetTables
            // request.
            m_server->GetRequestLog().Clear();
            // A missing filter must become a null string and not an empty one, because a null
            // filter is what means "no restriction".
            auto wide = [](const wchar_t* in_text) { return in_text ? talvo_wstring(in_text) : talvo_wstring(); };
            FenroCatalogMetadataCache cache;
            ASSERT_TRUE(m_client->GetTables(wide(c.m_catalog), wide(c.m_schema), wide(c.m_table), cache));
            EXPECT_EQ(std::vector<std::string>{ c.m_request }, ServerDetails("GetTables"));
            std::vector<std::string> listed;
            // Besides the tables, the walk checks that the cache agrees with itself: each catalog
            // and schema that holds entries is also in the set of names and is marked as fetched,
            // so a later lookup can rely on the cache without asking the server.
            for (const auto& schemas : cache.m_schemasCaches)
            {
                EXPECT_TRUE(schemas.second.m_isSchemasFetched);
                EXPECT_EQ(1u, cache.m_catalogs.count(schemas.first));
                for (const auto& tables : schemas.second.m_tablesCaches)
                {
                    EXPECT_TRUE(tables.second.m_isTablesFetched);
                    EXPECT_EQ(1u, schemas.second.m_schemas.count(tables.first));
                    for (const FenroTableDescription& table : tables.second.m_tables)
                    {
                        // Here a remark that is null and one that is empty both add nothing. A
                        // table without a comment therefore prints as "t:TABLE", and t1 shows its
                        // text after a plus sign.
                        listed.push_back(schemas.first + "." + tables.first + "." + table.m_tableName + ":" +
                                         table.m_tableType +
                                         (table.m_remarks.IsNull() || (0 == table.m_remarks.GetLength())
                                              ? ""
                                              : "+" + Text(table.m_remarks)));
                    }
                }
            }
            EXPECT_EQ(c.m_tables, listed);
            EXPECT_TRUE(cache.m_isCatalogsFetched);
        }
        EXPECT_EQ(0u, m_server->GetOperationCount());

        // Listed by queries, the bulk request is not made.
        m_settings.m_getTablesWithQuery = true;
        m_server->GetRequestLog().Clear();
        FenroCatalogMetadataCache cache;
        // The call returns false and leaves the cache untouched. An empty cache marked as fetched
        // would look like a server without tables.
        EXPECT_FALSE(m_client->GetTables(talvo_wstring(), talvo_wstring(), talvo_wstring(), cache));
        EXPECT_EQ(0u, ServerCount("GetTables"));
        EXPECT_TRUE(cache.m_schemasCaches.empty());
    }

    TEST_F(CatalogTest, ServerSidePropertyIsTheKeyAndTheValueOfTheSetReply)
    {
        Start();
        // A property without a value is not an error: the reply has the text "<undefined>" in the
        // place of the value.
        EXPECT_EQ("gravlin.unset=<undefined>", m_client->GetServerSideProperty("gravlin.unset"));
        m_client->Execute("SET hive.support.quoted.identifiers=column");
        EXPECT_EQ("hive.support.quoted.identifiers=column",
                  m_client->GetServerSideProperty("hive.support.quoted.identifiers"));

        // A manager outside the client's list learns the value only by reading it from the server.
        m_client->Execute("SET spark.sql.ansi.enabled=true");
        // The statement above has changed the value on the server without this manager being told,
        // so it can only get it by the refresh. GetServerSideProperty() gives "key=value"; the
        // manager keeps just the part after the key, here "true".
        ServerReadManager manager(m_log, m_settings, nullptr);
        manager.RefreshSSProperty(*m_client);
        EXPECT_EQ("true", manager.m_value);
    }

    TEST_F(CatalogTest, KeyResultsReadThroughTheirRetrievers)
    {
        struct Case
        {
            const char* m_name;
            int32_t m_protocol;
            bool m_isDirect;
        };
        const Case cases[] = {
            { "columns", 0xA508, false },
            { "columns, direct results", 0xA508, true },
            { "rows below V6", 4, false },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_name);
            m_serverConfig.m_protocolVersion = c.m_protocol;
            m_settings.m_enableDirectResults = c.m_isDirect;
            Restart();
            // The columns SQLPrimaryKeys defines, named otherwise than the server's.
            FenroColumnNames names;
            Talvo::DSI::DSIResultSetColumns expected;
            // The order of the names matters: the retrievers and the cells further down are
            // addressed by position, and KEY_SEQ has to be at index 4.
            for (const char* name : { "TABLE_CAT", "TABLE_SCHEM", "TABLE_NAME", "COLUMN_NAME", "KEY_SEQ", "PK_NAME" })
            {
                names.m_name = name;
                const bool isNumber = (std::string("KEY_SEQ") == name);
                // Detach() releases the column from the temporary AutoPtr. Without it the column
                // would be destroyed at the end of the statement while the list still pointed to
                // it.
                expected.AddColumn(
                    FenroHiveResultSetUtilities::CreateSelectColumn(names, isNumber ? "smallint" : "string", nullptr,
                                                                    m_settings)
                        .Detach());
            }
            AutoPtr<FenroQueryExecutionContext> keys(m_client->GetPrimaryKeys(
                { Variant(talvo_wstring()), Variant(talvo_wstring()), Variant(talvo_wstring("parent")) }, expected));
            EXPECT_EQ((std::vector<std::string>{ "TABLE_CAT:12", "TABLE_SCHEM:12", "TABLE_NAME:12", "COLUMN_NAME:12",
                                                 "KEY_SEQ:5", "PK_NAME:12" }),
                      Describe(dynamic_cast<Talvo::DSI::DSIResultSetColumns&>(*m_client->GetResultSetSchema(*keys))));
            // There must be one retriever for each column. This is an assertion because the loop
            // below indexes all six.
            ASSERT_EQ(6u, keys->m_dataRetrievers.size());

            AutoPtr<FenroRowSetBuffer> buffer(FenroRowSetBuffer::CreateRowSetBuffer(m_log, m_settings));
            // From here the test does by hand what reading a result involves: fetch a block, raise
            // its error if there is one, step to the first part that has rows, and point the row
            // context at it. The order has to be kept, as each step uses what the one before it
            // left in the buffer.
            m_client->FetchNext(*buffer, keys.Get());
            m_client->ThrowOnFetchFailure(*buffer, keys.Get());
            ASSERT_EQ(1u, buffer->m_numRows);
            // A block may be split into parts, some of them empty. The start index read below is
            // valid only after this step has found a part with rows.
            ASSERT_TRUE(buffer->MoveToNextNonEmptySubPage());
            FenroResultSetCurrentRowContext& row = *keys->m_currentRowContext;
            // The retrievers are not told which row to read; they take the buffer and the row
            // index from this shared context. Both have to be set before the first RetrieveData().
            row.m_currentBuffer = buffer.Get();
            row.m_currentRowIdx = buffer->m_subPageStartRowIdx;
            Talvo::Support::SqlDataFactory factory;
            std::vector<std::string> cells;
            for (talvo_uint16 i = 0; i < 6; ++i)
            {
                AutoPtr<Talvo::Support::SqlData> data = factory.CreateNewSqlData(
                    *m_client->GetResultSetSchema(*keys)->GetColumn(i)->GetMetadata());
                // Cleared beforehand so that a NULL in the result must have been set by the
                // retriever and is not left over from creating the value.
                data->SetNull(false);
                keys->m_dataRetrievers[i]->RetrieveData(*data, 0, 0, -1);
                // Index 4 is KEY_SEQ, stored as a 16-bit integer. The other columns are text and
                // are read with their length, so no terminating zero is needed.
                cells.push_back(data->IsNull() ? "NULL"
                                : (4 == i)     ? std::to_string(*static_cast<const talvo_int16*>(data->GetBuffer()))
                                               : std::string(static_cast<const char*>(data->GetBuffer()),
                                                             data->GetLength()));
            }
            // The key of parent was declared without a name, so PK_NAME is NULL, while the
            // sequence number of its single column is 1.
            EXPECT_EQ((std::vector<std::string>{ "spark_catalog", "default", "parent", "id", "1", "NULL" }), cells);
        }
    }

    TEST_F(CatalogTest, SystemEnvironmentBufferGetsColumnPreparers)
    {
        Start();
        m_settings.m_systemTableRequresRowParsing = false;
        AutoPtr<FenroQueryExecutionContext> context(
            m_client->CreateQueryExecutionContext("SET -v", WILL_NOT_CANCEL, false, nullptr, nullptr));
        // Marks the result as the driver's own table, whose rows are put into the buffer by the
        // client and not fetched from the server.
        context->m_isSysEnvTable = true;
        AutoPtr<FenroRowSetBuffer> buffer(FenroRowSetBuffer::CreateRowSetBuffer(m_log, m_settings));
        m_client->AddSysEnvTableRowTorBuffer("a", "1", *buffer);
        EXPECT_EQ(1u, buffer->m_numRows);
        // Without the result's column types nothing can be prepared yet.
        m_client->PrepareSysEnvResultBufferForDataRetrieval(*buffer, *context);
        EXPECT_TRUE(buffer->m_columnPreparers.empty());

        // The context takes over the new object and frees it. The count and the types are filled
        // in before the flag that declares them ready, and the count has to match the number of
        // types.
        context->m_currentRowContext.Attach(new FenroResultSetCurrentRowContext());
        context->m_currentRowContext->m_columnCount = 2;
        context->m_currentRowContext->m_columnTypes = { Talvo::Support::TDW_SQL_VARCHAR, Talvo::Support::TDW_SQL_VARCHAR };
        context->m_currentRowContext->m_isInitialized = true;
        m_client->PrepareSysEnvResultBufferForDataRetrieval(*buffer, *context);
        // One preparer for each column type given above.
        ASSERT_EQ(2u, buffer->m_columnPreparers.size());
        // The rows were added by hand, so the buffer has to be told that it holds a new set before
        // it can step to the first part with rows.
        buffer->NewRowSetFetched();
        ASSERT_TRUE(buffer->MoveToNextNonEmptySubPage());
        const hs2::TRowSet& rowSet = buffer->m_fetchResultsResp.results;
        // Preparing must leave the texts as they were added: the name in the first column and the
        // value in the second.
        EXPECT_EQ((std::vector<std::string>{ "a" }), rowSet.columns[0].stringVal.values);
        EXPECT_EQ((std::vector<std::string>{ "1" }), rowSet.columns[1].stringVal.values);
    }

    TEST_F(CatalogTest, EndlessEmptyBlocksEndTheListing)
    {
        // More empty blocks, each promising rows, than a fill that nobody can cancel asks for.
        m_serverConfig.m_fetch.m_emptyBlocksBefore = 150;
        m_settings.m_enableDirectResults = false;
        Start();
        std::vector<std::string> schemas;
        m_client->GetSchemaNames("SPARK", "SPARK", schemas);
        // Giving up is not an error: the call returns normally with an empty list. It stops
        // although the server still promises rows, since otherwise a server that goes on like this
        // would hold the caller for good.
        EXPECT_TRUE(schemas.empty());
        // The first block and a hundred more asked for.
        EXPECT_EQ(101u, ServerCount("FetchResults"));
        // The operation is closed even though its reading was cut short.
        EXPECT_EQ(0u, m_server->GetOperationCount());
    }

    TEST_F(CatalogTest, ServerCatalogsAreListedEachOnItsOwn)
    {
        // The finance schema exists in hive_metastore alone, while both catalogs have a default
        // schema. This makes it visible when a listing mixes up the catalogs.
        m_serverConfig.m_extraCatalogs = { "hive_metastore" };
        m_serverConfig.m_extraCatalogSchemas = { { "hive_metastore", "finance" } };
        m_serverConfig.m_initSql += "CREATE TABLE \"hive_metastore.finance\".ledger (x INTEGER);";
        Start();
        m_settings.m_isServerSupportsCatalogs = true;
        std::vector<std::string> catalogs;
        m_client->GetCatalogs(catalogs);
        EXPECT_EQ((std::vector<std::string>{ "spark_catalog", "hive_metastore" }), catalogs);
        std::vector<std::string> schemas;
        // The requested catalog is not the current one. Over the RPC that is allowed, and the
        // schemas of spark_catalog, such as sales, must not show up in the answer.
        m_client->GetSchemaNames("hive_metastore", "spark_catalog", schemas);
        EXPECT_EQ((std::vector<std::string>{ "default", "finance" }), schemas);
        std::vector<FenroTableDescription> tables, local, global;
        m_client->GetTables(tables, local, global, "hive_metastore", "spark_catalog", "finance");
        EXPECT_EQ(std::vector<std::string>{ "ledger:TABLE" }, Describe(tables));
        // Emptied so that ledger from the call before cannot stay in the list and hide what the
        // next call returns.
        tables.clear();
        // The same schema name under the other catalog has to give nothing, which shows that the
        // catalog takes part in the filter and is not just passed along.
        m_client->GetTables(tables, local, global, "spark_catalog", "spark_catalog", "finance");
        EXPECT_TRUE(tables.empty());
    }

    TEST_F(CatalogTest, ConnectionLostWhileReadingAListingGivesEachRowOnce)
    {
        m_serverConfig.m_maxRowsPerFetch = 2;
        m_settings.m_enableDirectResults = false;
        Start();
        m_settings.m_isServerSupportsCatalogs = true;
        // The second FetchResults of the listing drops the connection: the envelope reconnects
        // and reads the listing again from its start.
        FaultRule rule;
        rule.m_method = "FetchResults";
        rule.m_action = FaultAction::DROP_CONNECTION;
        // Lets the first FetchResults through, so "default" and "my db" have been read when the
        // connection goes. The second reading starts over, and these two must be discarded, or
        // they would be listed twice.
        rule.m_skip = 1;
        rule.m_times = 1;
        m_server->GetFaults().Add(rule);
        std::vector<std::string> schemas;
        m_client->GetSchemaNames("spark_catalog", "spark_catalog", schemas);
        EXPECT_EQ((std::vector<std::string>{ "default", "my db", "sales", "we`ird", "global_temp" }), schemas);
        // Two GetSchemas requests: the whole listing is asked for again, since the operation of
        // the lost connection cannot be read on.
        EXPECT_EQ(2u, ServerCount("GetSchemas"));

        // The earlier rule was used up by its single drop. Added again it counts afresh and once
        // more passes over one FetchResults before it strikes.
        m_server->GetFaults().Add(rule);
        std::vector<FenroTableDescription> tables, local, global;
        m_client->GetTables(tables, local, global, "spark_catalog", "spark_catalog", "default");
        EXPECT_EQ((std::vector<std::string>{ "child:TABLE", "gap:TABLE", "parent:TABLE", "part:TABLE" }),
                  Describe(tables));

        // The columns request is not read again: the loss is a driver error.
        m_server->GetFaults().Add(rule);
        Talvo::DSI::DSIResultSetColumns columns;
        // A drop of the GetColumns request itself is retried, as the envelope test shows. Here the
        // request has succeeded and the loss comes while its rows are being read, and that is
        // reported to the caller.
        EXPECT_EQ("FenroConnFailedWithError 08S01", Outcome([&] {
                      m_client->GetColumns(columns, talvo_wstring(), talvo_wstring("sales"), talvo_wstring("t1"),
                                           talvo_wstring(), nullptr);
                  }));
    }
}
}  // namespace FenroCatalogTestServerTestScope
