// The HiveServer1 client against the test server's HiveServer1 mode: statements and their rows
// as cells and typed values, the fallback statement, reconnects and which statements are sent
// again, the prepare-time columns and clean by Hive version, and the catalog from the metastore
// or from statements.

#include "tests/Fenro/HiveClient/HiveClientTestSupport.h"

#include "DSI/Client/DSIResultSetColumn.h"
#include "DSI/Client/DSIResultSetColumns.h"
#include "Fenro/Core/FenroTCLIServiceUtils.h"
#include "Fenro/HiveClient/FenroDataRetriever.h"
#include "Fenro/HiveClient/FenroRowSetBuffer.h"
#include "Fenro/HiveClient/FenroThriftHiveClient.h"
#include "Fenro/HiveClient/FenroThriftHiveClientHelpers.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"

#include <sqlext.h>

using namespace Talvo::Fenro;
using namespace TalvoTest;
using namespace TalvoTest::HiveClient;
using Talvo::Support::AutoPtr;
using Talvo::Support::ErrorException;
using Talvo::TestServer::FaultAction;
using Talvo::TestServer::FaultRule;

namespace
{
    // SplitRow() gets no column count of its own: the caller sizes the vector to the number of
    // columns, and the function fills it with pointer and length pairs and returns whether the row
    // fits.
    TEST(FenroHS1RowSplitTest, RowsByColumnCountAndSeparator)
    {
        // One row as text, the number of cells asked for, the separator, and the cells expected
        // back.
        struct Case
        {
            const char* m_row;
            size_t m_columns;
            char m_separator;
            std::vector<std::string> m_cells;  // empty: the row is refused
        };
        const Case cases[] = {
            { "1\ta\t2.5", 3, '\t', { "1", "a", "2.5" } },
            // More fields than columns: a value held a TAB, and every later cell would shift.
            { "1\ta\t2.5\textra", 3, '\t', {} },
            { "1\ta\tb\t2.5", 3, '\t', {} },
            { "1\ta\t2.5\t", 3, '\t', {} },
            { "\t", 1, '\t', {} },
            { "1\ta", 3, '\t', { "1", "a", "NULL" } },
            { "", 1, '\t', { "" } },
            { "", 2, '\t', { "", "NULL" } },
            { "NULL\tnull", 2, '\t', { "NULL", "null" } },
            { "\t", 2, '\t', { "", "" } },
            { "a=b\tc", 2, '\t', { "a=b", "c" } },
            { "k=v", 2, '=', { "k", "v" } },
            { "url=jdbc:h://x/db;a=b", 2, '=', { "url", "jdbc:h://x/db;a=b" } },
            { "key only", 2, '=', { "key only", "NULL" } },
            { "k=v", 1, '=', { "k" } },
            { "k=", 2, '=', { "k", "" } },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_row);
            // The row is kept in a named string that lives until the cells have been read, because
            // the cells are pointers and not copies.
            const std::string row(c.m_row);
            std::vector<std::pair<const char*, size_t>> cells(c.m_columns);
            const bool isSplit = HS1Helpers::SplitRow(row, c.m_separator, cells);
            // An empty expected list can stand for a refusal because every accepted case asks for
            // at least one column and so expects at least one cell.
            EXPECT_EQ(!c.m_cells.empty(), isSplit);
            if (!isSplit)
            {
                continue;
            }
            std::vector<std::string> texts;
            for (const std::pair<const char*, size_t>& cell : cells)
            {
                // The length decides where a cell ends: inside a row the character after it is a
                // separator, not a terminating zero.
                texts.emplace_back(cell.first, cell.second);
            }
            EXPECT_EQ(c.m_cells, texts);
        }
    }

    // Fixture that prepares the configuration in SetUp() but leaves starting the server to
    // Start(). A test can so change m_settings first, for example the Hive version, and then call
    // Start(). Tests with several configurations call TearDown(), change the settings and call
    // Start() again for each case.
    class ThriftHiveClientTest : public BackendTest
    {
    protected:
        // The type factories are installed once for the suite, so the TearDown() calls that tests
        // make between their cases leave them in place.
        static void SetUpTestSuite() { TypeFactories::Install(); }

        static void TearDownTestSuite() { TypeFactories::Remove(); }

        void SetUp() override
        {
            BackendTest::SetUp();
            m_serverConfig.m_isHiveServer1 = true;
            // The three rows of t put a NULL in different columns, and with blocks of two rows
            // they need more than one fetch. The doubled back quote in the last statement is an
            // escape: the table's name is odd`name, with one back quote.
            m_serverConfig.m_initSql =
                "CREATE TABLE t (i INT, s STRING, d DECIMAL(10,2), b BOOLEAN);"
                "INSERT INTO t VALUES (1, 'a b', 12.5, true), (2, NULL, NULL, false), (3, 'c', 0.25, NULL);"
                "CREATE TABLE sales.orders (id BIGINT, note STRING);"
                "CREATE TABLE `my db`.`odd``name` (x INT);";
            m_settings.m_serverType = FENRO_SHARK_SERVER;
            // Version 0.13 is the default for the tests below. It lists the catalog with SHOW
            // statements and describes a statement by running it unchanged; tests of other
            // versions overwrite these two fields before Start().
            m_settings.m_hiveMajorVersion = 0;
            m_settings.m_hiveMinorVersion = 13;
            m_settings.m_rowsFetchedPerBlock = 2;
        }

        // The client goes first because it was given a reference to the pool, and the server goes
        // last, after everything that talks to it. Resetting an empty pointer does nothing, so a
        // test may call this itself before the framework calls it again.
        void TearDown() override
        {
            m_client.reset();
            m_pool.reset();
            m_server.reset();
        }

        // Builds the server, the pool and the client in that order from the current settings. The
        // request log is cleared at the end, so that Calls() reports what the test caused and not
        // what starting up may have sent.
        void Start()
        {
            StartServer();
            m_pool = std::make_unique<FenroHiveCxnPool>(m_settings, m_log, nullptr, &m_currentDatabaseManager);
            m_client = std::make_unique<FenroThriftHiveClient>(m_log, m_settings, m_warnings, &m_warnings, *m_pool);
            m_server->GetRequestLog().Clear();
        }

        // Adds a rule that makes the server fail a call of in_method whose text contains
        // in_textContains; the default empty text sets no limit. in_skip lets that many matching
        // calls pass first: with 1, the second fetchN fails. The reconnect tests rely on a dropped
        // connection happening once, since the repeated call has to succeed.
        void AddFault(const char* in_method, FaultAction in_action, const char* in_textContains = "", int in_skip = 0)
        {
            FaultRule rule;
            rule.m_method = in_method;
            rule.m_action = in_action;
            rule.m_textContains = in_textContains;
            rule.m_skip = in_skip;
            m_server->GetFaults().Add(rule);
        }

        /// The server's calls in order, "method detail" (detail only when present), without the
        /// set-up of new connections.
        std::vector<std::string> Calls()
        {
            std::vector<std::string> calls;
            // Carries over from one entry to the next, because a "clean" has to be judged by the
            // execute before it.
            bool isSetUp = false;
            for (const Talvo::TestServer::RequestLogEntry& entry : m_server->GetRequestLog().Entries())
            {
                if ("execute" == entry.m_method)
                {
                    // rfind() with position 0 is a prefix test. A statement counts as set-up if it
                    // starts with lower case "set " or "use ", so a test statement written that
                    // way would be missing from the result as well.
                    isSetUp = (0 == entry.m_detail.rfind("set ", 0)) || (0 == entry.m_detail.rfind("use ", 0));
                }
                else if ("clean" != entry.m_method)
                {
                    // Any method other than execute and clean ends the set-up. A clean leaves the
                    // flag as it is: after "execute set a=b", "clean", "execute SELECT 1", "clean"
                    // the list holds just the last two.
                    isSetUp = false;
                }
                if (isSetUp)
                {
                    continue;
                }
                calls.push_back(entry.m_detail.empty() ? entry.m_method : entry.m_method + " " + entry.m_detail);
            }
            return calls;
        }

        // Creates the context without running it; the test then executes it or asks for its
        // columns. A null in_fallback means that there is no second statement to try.
        AutoPtr<FenroQueryExecutionContext> Context(const std::string& in_statement,
                                                    const std::string* in_fallback = nullptr)
        {
            return AutoPtr<FenroQueryExecutionContext>(
                m_client->CreateQueryExecutionContext(in_statement, WILL_NOT_CANCEL, false, nullptr, in_fallback));
        }

        /// "" or the error's key and SQLSTATE.
        static std::string ErrorOf(const std::function<void()>& in_call)
        {
            // Just ErrorException is turned into text. An exception of another type passes through
            // and fails the test instead of being compared.
            try
            {
                in_call();
                return std::string();
            }
            catch (const ErrorException& e)
            {
                return KeyAndState(e);
            }
        }

        /// Every row of an executed context as its cells joined by "|"; in_error gets the fetch
        /// failure's key and SQLSTATE, or "".
        std::vector<std::string> ReadRows(FenroQueryExecutionContext& io_context, std::string& out_error)
        {
            // Declared outside the guarded call, so the rows read before a failure are still
            // returned together with the error. A connection lost on the second block gives two
            // rows and the error.
            std::vector<std::string> rows;
            FenroResultSetCurrentRowContext& position = m_client->GetCurrentRowContext(io_context);
            AutoPtr<FenroRowSetBuffer> buffer(FenroRowSetBuffer::CreateRowSetBuffer(m_log, m_settings));
            out_error = ErrorOf([&]() {
                for (;;)
                {
                    m_client->FetchNext(*buffer, &io_context);
                    // Has to come before the m_hasRows check: a failure noted in the buffer would
                    // otherwise look like the normal end of the rows and be lost.
                    m_client->ThrowOnFetchFailure(*buffer);
                    if (!buffer->m_hasRows)
                    {
                        return;
                    }
                    // The context gets a plain pointer to a buffer that is local to this function.
                    // A test that parses a row after ReadRows() has to set a buffer of its own
                    // first.
                    position.m_currentBuffer = buffer.Get();
                    EXPECT_TRUE(buffer->MoveToNextNonEmptySubPage());
                    // The loop counts with the context's own row index, because ParseCurrentRow()
                    // is given nothing but the context and finds the row through its buffer and
                    // index. The end index is exclusive.
                    for (position.m_currentRowIdx = buffer->m_subPageStartRowIdx;
                         position.m_currentRowIdx < buffer->m_subPageEndRowIdx; ++position.m_currentRowIdx)
                    {
                        m_client->ParseCurrentRow(io_context);
                        std::string row;
                        for (const std::pair<const char*, size_t>& cell : position.m_hs1Cells)
                        {
                            row += (row.empty() ? "" : "|") + std::string(cell.first, cell.second);
                        }
                        rows.push_back(row);
                    }
                }
            });
            return rows;
        }

        ConvTest::RecordingWarningListener m_warnings;
        // Declared before m_client, which is given a reference to it: members are destroyed in
        // reverse order, so the client is gone before the pool.
        std::unique_ptr<FenroHiveCxnPool> m_pool;
        std::unique_ptr<FenroThriftHiveClient> m_client;
    };

    TEST_F(ThriftHiveClientTest, RowsArriveInBlocksAsCellsAndTypedValues)
    {
        Start();
        AutoPtr<FenroQueryExecutionContext> context = Context("SELECT i, s, d, b FROM t ORDER BY i");
        // Execute() also fetches the schema, which is why the expected calls show one getSchema
        // right after the execute and none for GetResultSetSchema().
        m_client->Execute(*context);
        const Talvo::DSI::IColumns* columns = m_client->GetResultSetSchema(*context);
        ASSERT_EQ(4u, columns->GetColumnCount());
        std::string error;
        const std::vector<std::string> rows = ReadRows(*context, error);
        EXPECT_EQ("", error);
        // The decimal comes with the scale of its column: 12.5 in DECIMAL(10,2) arrives as 12.50.
        // A NULL arrives as the text NULL.
        EXPECT_EQ((std::vector<std::string>{ "1|a b|12.50|true", "2|NULL|NULL|false", "3|c|0.25|NULL" }), rows);
        // Three rows in blocks of two take three fetches: one returns two rows, one returns the
        // last row, and an empty one marks the end.
        EXPECT_EQ((std::vector<std::string>{ "execute SELECT i, s, d, b FROM t ORDER BY i", "getSchema", "fetchN 2",
                                             "fetchN 2", "fetchN 2" }),
                  Calls());

        // The retrievers read the cells of the current row.
        const std::vector<IFenroDataRetriever*>& retrievers = m_client->GetDataRetrievers(*context);
        ASSERT_EQ(4u, retrievers.size());
        FenroResultSetCurrentRowContext& position = m_client->GetCurrentRowContext(*context);
        const std::string row = "7\tNULL\t3.5\tfalse";
        AutoPtr<FenroRowSetBuffer> buffer(FenroRowSetBuffer::CreateRowSetBuffer(m_log, m_settings));
        // The row is put into the buffer by hand, so this part needs no further fetch and its
        // values are known to differ from those of the table.
        buffer->m_hs1Rows = { row };
        position.m_currentBuffer = buffer.Get();
        position.m_currentRowIdx = 0;
        // The retrievers read the cells that this call splits, so it has to run after the buffer
        // and the index are set and before the first RetrieveData().
        m_client->ParseCurrentRow(*context);
        Talvo::Support::SqlDataFactory factory;
        AutoPtr<Talvo::Support::SqlData> number(factory.CreateNewSqlData(*columns->GetColumn(0)->GetMetadata()));
        retrievers[0]->RetrieveData(*number, 0, 0, -1);
        EXPECT_EQ(7, *static_cast<const talvo_int32*>(number->GetBuffer()));
        AutoPtr<Talvo::Support::SqlData> text(factory.CreateNewSqlData(*columns->GetColumn(1)->GetMetadata()));
        retrievers[1]->RetrieveData(*text, 0, 0, -1);
        // The same text NULL that shows up in the joined rows becomes a real null once it passes
        // through a retriever.
        EXPECT_TRUE(text->IsNull());
        AutoPtr<Talvo::Support::SqlData> flag(factory.CreateNewSqlData(*columns->GetColumn(3)->GetMetadata()));
        flag->SetNull(false);
        retrievers[3]->RetrieveData(*flag, 0, 0, -1);
        EXPECT_EQ(0, *static_cast<const talvo_uint8*>(flag->GetBuffer()));
    }

    TEST_F(ThriftHiveClientTest, AValueHoldingATabRefusesItsRowInsteadOfShiftingTheColumns)
    {
        // The server sends the TAB of the value as it is, between the TABs that separate cells.
        Start();
        // In the C++ source 'x\\ty' is a backslash and a t, which the server turns into a TAB. Row
        // 2 then has four fields for three columns.
        AutoPtr<FenroQueryExecutionContext> context =
            Context("SELECT i, CASE WHEN i = 2 THEN 'x\\ty' ELSE s END, b FROM t ORDER BY i");
        m_client->Execute(*context);
        ASSERT_EQ(3u, m_client->GetResultSetSchema(*context)->GetColumnCount());
        std::string error;
        const std::vector<std::string> rows = ReadRows(*context, error);
        // Rows 1 and 2 arrive in the same block, yet row 1 is returned. The refusal therefore
        // comes when the second row is parsed, not when the block is fetched.
        EXPECT_EQ("FenroHS1ValueHoldsTab HY000", error);
        // The row before is whole; the refused one and those after are never returned.
        EXPECT_EQ((std::vector<std::string>{ "1|a b|true" }), rows);
    }

    TEST_F(ThriftHiveClientTest, TheFallbackRunsOnlyForASemanticErrorWithItsTextAndTheSwitchOff)
    {
        struct Case
        {
            const char* m_name;
            int m_errorCode;
            const char* m_sqlState;
            bool m_hasFallback;
            bool m_isDisabled;
            bool m_isFallbackRun;
        };
        // A fallback needs an error code from 10001 to 19999 or an SQLSTATE that starts with
        // 42000. The cases sit on the edges: 9999 and 20000 are outside the code range, and 42S02
        // shares just two characters with 42000. The last two cases meet both conditions, so there
        // the missing fallback or the switch alone decides.
        const Case cases[] = {
            { "code 10001", 10001, "HY000", true, false, true },
            { "code 19999", 19999, "HY000", true, false, true },
            { "state 42000", 20000, "42000", true, false, true },
            { "state 42000x", 20000, "42000x", true, false, true },
            { "other error", 20000, "HY000", true, false, false },
            { "code 9999", 9999, "42S02", true, false, false },
            { "no fallback", 10001, "42000", false, false, false },
            { "switched off", 10001, "42000", true, true, false },
        };
        Start();
        const std::string fallback = "SELECT i FROM t WHERE i = 1";
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_name);
            m_server->GetRequestLog().Clear();
            m_server->GetFaults().Clear();
            FaultRule rule;
            rule.m_method = "execute";
            // Limits the fault to the first statement. The fallback text does not contain this
            // word and so gets through.
            rule.m_textContains = "translated";
            rule.m_errorCode = c.m_errorCode;
            rule.m_sqlState = c.m_sqlState;
            rule.m_message = "refused";
            m_server->GetFaults().Add(rule);
            // Changed after the client was built, so the test depends on the client reading this
            // same settings object and not values saved at construction.
            m_settings.m_disableTranslatedToOriginalQueryFallback = c.m_isDisabled;
            AutoPtr<FenroQueryExecutionContext> context =
                Context("SELECT 'translated'", c.m_hasFallback ? &fallback : nullptr);
            const std::string error = ErrorOf([&]() { m_client->Execute(*context); });
            // The refused execute is on the list in every case. getSchema follows a successful
            // execute, so it appears with the fallback and is missing when the error is reported.
            std::vector<std::string> expected = { "execute SELECT 'translated'" };
            if (c.m_isFallbackRun)
            {
                EXPECT_EQ("", error);
                expected.push_back("execute " + fallback);
                expected.push_back("getSchema");
            }
            else
            {
                // The error carries HY000 even when the server sent 42000; the server's SQLSTATE
                // serves to choose the fallback.
                EXPECT_EQ("FenroThriftHiveClientError HY000", error);
            }
            EXPECT_EQ(expected, Calls());
        }
    }

    // A statement whose parameter values were written into its text (its log text set): the
    // server's messages about its execute and its fetch reach the error whole and no log line or
    // error log text; the query line shows the log text.
    TEST_F(ThriftHiveClientTest, ServerMessagesAboutAStatementWithValuesStayOutOfTheLog)
    {
        // The most detailed level is set so that the search below covers the lines of every level,
        // not just the errors.
        m_log.SetLogLevel(Talvo::Support::LOG_TRACE);
        Start();
        const std::string secret = "hunter2";
        // The run with nothing withheld is the control: it shows that the secret does appear in
        // the log and in what() by default, so its absence in the other run means something.
        for (const bool isWithheld : { false, true })
        {
            SCOPED_TRACE(isWithheld ? "withheld" : "logged");
            m_server->GetFaults().Clear();
            FaultRule rule;
            rule.m_method = "execute";
            rule.m_textContains = secret;
            rule.m_sqlState = "42000";
            rule.m_errorCode = 40000;
            rule.m_message = "FAILED: ParseException line 1:32 cannot recognize input near '" + secret + "'";
            m_server->GetFaults().Add(rule);
            const std::string shown = "SELECT i FROM t WHERE s = ? (parameter set 1)";
            AutoPtr<FenroQueryExecutionContext> context = Context("SELECT i FROM t WHERE s = '" + secret + "'");
            if (isWithheld)
            {
                // Setting the log text is what makes the client withhold; the statement sent to
                // the server stays the same.
                context->m_logText = shown;
            }
            // Marks where this run's records begin. Without it the second run would find the
            // secret in the lines that the first one wrote.
            const size_t logged = m_log.GetRecords().size();
            std::string message;
            std::string what;
            try
            {
                m_client->Execute(*context);
            }
            catch (const ErrorException& e)
            {
                ASSERT_EQ(1u, e.GetMessageParams().size());
                // The message parameter and what() are checked apart: the parameter holds the
                // server's message whole in both runs, while what() leaves the secret out when
                // values are withheld.
                message = ConvTest::Narrow(e.GetMessageParams()[0].GetText());
                what = e.what();
            }
            EXPECT_EQ(rule.m_message, message);
            // Both sides are booleans, so one line checks both runs: the secret has to be found
            // when logging is normal and must be missing when it is withheld.
            EXPECT_EQ(!isWithheld, std::string::npos != what.find(secret)) << what;
            if (isWithheld)
            {
                EXPECT_NE(std::string::npos, what.find("execute of \"" + shown + "\" failed (SQLSTATE "
                                                       "42000, error code 40000); " +
                                                       FenroTCLIServiceUtils::SERVER_MESSAGE_WITHHELD_TEXT))
                    << what;
            }
            std::string records;
            for (size_t i = logged; i < m_log.GetRecords().size(); ++i)
            {
                records += m_log.GetRecords()[i] + "\n";
            }
            EXPECT_EQ(!isWithheld, std::string::npos != records.find(secret)) << records;
            EXPECT_EQ(isWithheld, std::string::npos != records.find("query = " + shown)) << records;

            // A server error while rows are read.
            AutoPtr<FenroRowSetBuffer> buffer(FenroRowSetBuffer::CreateRowSetBuffer(m_log, m_settings));
            // The failure is written into the buffer directly, so no fetch is needed to reach this
            // path.
            buffer->m_isServerError = true;
            buffer->m_serverErrorMsg = "cannot cast '" + secret + "'";
            try
            {
                // The context is passed here, unlike in ReadRows(), because it carries the log
                // text that tells whether the server's message has to be withheld.
                m_client->ThrowOnFetchFailure(*buffer, context.Get());
                ADD_FAILURE() << "no error";
            }
            catch (const ErrorException& e)
            {
                EXPECT_EQ(buffer->m_serverErrorMsg, ConvTest::Narrow(e.GetMessageParams()[0].GetText()));
                EXPECT_EQ(!isWithheld, std::string::npos != std::string(e.what()).find(secret)) << e.what();
            }
        }
    }

    TEST_F(ThriftHiveClientTest, ALostLinkSendsAgainOnlyWhatCannotChangeData)
    {
        struct Case
        {
            const char* m_statement;
            bool m_autoReconnect;
            const char* m_error;
            size_t m_executions;
        };
        // After a lost link the client cannot know whether the server ran the statement. Running
        // the SELECT twice does no harm, so it goes out again; a second INSERT could add the row
        // twice, so its outcome is reported as unknown after one execution. With reconnecting off,
        // even the SELECT is not repeated.
        const Case cases[] = {
            { "SELECT i FROM t", true, "", 2 },
            { "INSERT INTO t VALUES (9, 'z', 1, true)", true, "FenroStatementOutcomeUnknown 08S01", 1 },
            { "SELECT i FROM t", false, "FenroAutoReconnectNotAllowedError 08S01", 1 },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_statement + std::string(c.m_autoReconnect ? " reconnecting" : ""));
            // Each case gets a new server, so that fault rules, requests and rows of the case
            // before cannot affect it. The setting is changed between TearDown() and Start(),
            // while no client exists.
            TearDown();
            m_settings.m_autoReconnect = c.m_autoReconnect;
            Start();
            // Tied to the statement's text, so that neither the set-up of a connection nor the
            // next statement below sets off the fault.
            AddFault("execute", FaultAction::DROP_CONNECTION, c.m_statement);
            AutoPtr<FenroQueryExecutionContext> context = Context(c.m_statement);
            EXPECT_EQ(c.m_error, ErrorOf([&]() { m_client->ExecuteWithConnRetry(*context); }));
            size_t executions = 0;
            for (const std::string& call : Calls())
            {
                executions += (0 == call.rfind("execute " + std::string(c.m_statement), 0)) ? 1 : 0;
            }
            EXPECT_EQ(c.m_executions, executions);
            // The next statement finds a working connection.
            AutoPtr<FenroQueryExecutionContext> next = Context("SELECT s FROM t");
            // With reconnecting off the client stays without a connection, and later statements
            // are refused with the same error.
            EXPECT_EQ(c.m_autoReconnect ? "" : "FenroAutoReconnectNotAllowedError 08S01",
                      ErrorOf([&]() { m_client->Execute(*next); }));
        }
    }

    TEST_F(ThriftHiveClientTest, ALostSchemaIsReportedAndNeverRunsTheStatementAgain)
    {
        Start();
        AddFault("getSchema", FaultAction::DROP_CONNECTION);
        AutoPtr<FenroQueryExecutionContext> context = Context("SELECT i FROM t");
        // The statement had already run when the schema was lost, so the error is reported instead
        // of executing it a second time. The call list below shows the single execute.
        EXPECT_EQ("FenroConnFailedWithError 08S01", ErrorOf([&]() { m_client->Execute(*context); }));
        EXPECT_EQ((std::vector<std::string>{ "execute SELECT i FROM t", "getSchema" }), Calls());
        // The broken connection is replaced before the next statement goes out.
        AutoPtr<FenroQueryExecutionContext> next = Context("SELECT s FROM t");
        EXPECT_EQ("", ErrorOf([&]() { m_client->Execute(*next); }));
    }

    TEST_F(ThriftHiveClientTest, TheFirstFetchIsRepeatedOnceALaterOneFails)
    {
        struct Case
        {
            const char* m_name;
            int m_skip;
            bool m_autoReconnect;
            const char* m_error;
            size_t m_rows;
            size_t m_executions;
        };
        // When the first fetch is lost no row has been handed out, so the statement can run again
        // from the start: two executions, three rows. When the second is lost, rows 1 and 2 are
        // already with the caller and a new run would return them again, so the error is reported
        // after two rows.
        const Case cases[] = {
            { "first fetch", 0, true, "", 3, 2 },
            { "first fetch without reconnect", 0, false, "FenroConnFailedWithError 08S01", 0, 1 },
            { "second fetch", 1, true, "FenroConnFailedWithError 08S01", 2, 1 },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_name);
            TearDown();
            m_settings.m_autoReconnect = c.m_autoReconnect;
            Start();
            AutoPtr<FenroQueryExecutionContext> context = Context("SELECT i FROM t ORDER BY i");
            m_client->Execute(*context);
            // Added after Execute(), with m_skip counting fetches: 0 hits the first block and 1
            // the second.
            AddFault("fetchN", FaultAction::DROP_CONNECTION, "", c.m_skip);
            std::string error;
            EXPECT_EQ(c.m_rows, ReadRows(*context, error).size());
            EXPECT_EQ(c.m_error, error);
            size_t executions = 0;
            for (const std::string& call : Calls())
            {
                executions += ("execute SELECT i FROM t ORDER BY i" == call) ? 1 : 0;
            }
            EXPECT_EQ(c.m_executions, executions);
        }
    }

    TEST_F(ThriftHiveClientTest, PrepareTimeColumnsAndCleanFollowTheHiveVersion)
    {
        struct Case
        {
            talvo_uint16 m_major;
            talvo_uint16 m_minor;
            std::vector<std::string> m_calls;
        };
        // The statement wrapped as a subquery with LIMIT 0, which returns its columns and no rows.
        const std::string probe = "execute SELECT * FROM (SELECT i, s FROM t) LIMIT_ZERO LIMIT 0";
        // Two limits are pinned from both sides. From 0.8 on a clean follows, and 0.7 sends none;
        // from 0.14 on the LIMIT 0 probe replaces the statement itself, and 0.13 still runs it as
        // written. The 1.2 case shows that a higher major version counts as newer although its
        // minor number is small.
        const Case cases[] = {
            { 0, 7, { "execute SELECT i, s FROM t", "getSchema" } },
            { 0, 8, { "execute SELECT i, s FROM t", "getSchema", "clean" } },
            { 0, 13, { "execute SELECT i, s FROM t", "getSchema", "clean" } },
            { 0, 14, { probe, "getSchema", "clean" } },
            { 1, 2, { probe, "getSchema", "clean" } },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::to_string(c.m_major) + "." + std::to_string(c.m_minor));
            TearDown();
            m_settings.m_hiveMajorVersion = c.m_major;
            m_settings.m_hiveMinorVersion = c.m_minor;
            Start();
            {
                // The context ends with this inner block, before the calls are compared, so that a
                // clean sent when it is released is on the list.
                AutoPtr<FenroQueryExecutionContext> context = Context("SELECT i, s FROM t");
                const Talvo::DSI::IColumns* columns = m_client->GetResultSetSchema(*context);
                ASSERT_EQ(2u, columns->GetColumnCount());
                Talvo::Support::talvo_wstring name;
                columns->GetColumn(1)->GetName(name);
                EXPECT_EQ("s", name.GetAsAnsiString(Talvo::Support::ENC_UTF8));
            }
            EXPECT_EQ(c.m_calls, Calls());
        }
    }

    TEST_F(ThriftHiveClientTest, TheCatalogComesFromTheMetastoreOrFromStatements)
    {
        struct Case
        {
            talvo_uint16 m_major;
            talvo_uint16 m_minor;
            std::vector<std::string> m_calls;
            const char* m_columnTable;
        };
        // 0.8 and 1.2 ask the metastore, while 0.13 between them uses statements, so the choice is
        // not a single lower limit. With statements the column's table name is ResultSetTable,
        // because the columns are those of a SELECT result, not of the table's definition.
        const Case cases[] = {
            { 0, 8,
              { "get_all_databases", "get_all_tables sales", "get_all_tables my db", "get_all_tables default",
                "get_schema sales.orders" },
              "orders" },
            { 0, 13,
              { "execute SHOW DATABASES", "fetchAll", "clean", "execute SHOW TABLES FROM `sales`", "fetchAll", "clean",
                "execute SHOW TABLES FROM `my db`", "fetchAll", "clean", "execute SHOW TABLES FROM `default`",
                "fetchAll", "clean", "execute SELECT * FROM `sales`.`orders`",
                "getSchema", "clean" },
              "ResultSetTable" },
            { 1, 2,
              { "get_all_databases", "get_all_tables sales", "get_all_tables my db", "get_all_tables default",
                "get_schema sales.orders" },
              "orders" },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::to_string(c.m_major) + "." + std::to_string(c.m_minor));
            TearDown();
            m_settings.m_hiveMajorVersion = c.m_major;
            m_settings.m_hiveMinorVersion = c.m_minor;
            Start();
            std::vector<std::string> catalogs;
            // Answered without the server: each list of expected calls starts with the request for
            // the databases.
            m_client->GetCatalogs(catalogs);
            EXPECT_EQ(std::vector<std::string>{ "SPARK" }, catalogs);
            std::vector<std::string> schemas;
            m_client->GetSchemaNames("", "", schemas);
            EXPECT_NE(schemas.end(), std::find(schemas.begin(), schemas.end(), "sales"));
            std::vector<FenroTableDescription> tables;
            std::vector<FenroTableDescription> unused;
            m_client->GetTables(tables, unused, unused, "", "", "sales");
            ASSERT_EQ(1u, tables.size());
            EXPECT_EQ("orders", tables[0].m_tableName);
            EXPECT_EQ("TABLE", tables[0].m_tableType);
            EXPECT_TRUE(tables[0].m_remarks.IsNull());
            // Reuses the same vector. The size of 1 below shows that GetTables() replaces the
            // earlier content and does not append to it.
            m_client->GetTables(tables, unused, unused, "", "", "my db");
            ASSERT_EQ(1u, tables.size());
            EXPECT_EQ("odd`name", tables[0].m_tableName);
            // The metadata cache asks for the session's temporary tables with the default
            // database's: there are only the latter.
            m_client->GetTables(tables, unused, unused, "", "", "#temp");
            ASSERT_EQ(1u, tables.size());
            EXPECT_EQ("t", tables[0].m_tableName);
            EXPECT_TRUE(unused.empty());
            Talvo::DSI::DSIResultSetColumns columns;
            m_client->GetTableSchema(columns, L"SPARK", "", L"sales", L"orders", nullptr);
            ASSERT_EQ(2u, columns.GetColumnCount());
            Talvo::Support::talvo_wstring text;
            columns.GetColumn(1)->GetName(text);
            EXPECT_EQ("note", text.GetAsAnsiString(Talvo::Support::ENC_UTF8));
            columns.GetColumn(1)->GetTableName(text);
            EXPECT_EQ(c.m_columnTable, text.GetAsAnsiString(Talvo::Support::ENC_UTF8));
            // Compared before the next lookup, which would add calls of its own to the log.
            EXPECT_EQ(c.m_calls, Calls());
            // A back quote inside a name stays inside one identifier.
            Talvo::DSI::DSIResultSetColumns odd;
            m_client->GetTableSchema(odd, L"SPARK", "", L"my db", L"odd`name", nullptr);
            ASSERT_EQ(1u, odd.GetColumnCount());
            odd.GetColumn(0)->GetName(text);
            EXPECT_EQ("x", text.GetAsAnsiString(Talvo::Support::ENC_UTF8));

            // The system environment table needs no server call.
            m_server->GetRequestLog().Clear();
            Talvo::DSI::DSIResultSetColumns env;
            // The odd mix of cases shows that the schema and table names of the environment table
            // are matched without regard to case.
            m_client->GetTableSchema(env, L"SPARK", "", L"SPARK_System", L"spark_SYSTEM", nullptr);
            ASSERT_EQ(2u, env.GetColumnCount());
            env.GetColumn(0)->GetName(text);
            EXPECT_EQ("envkey", text.GetAsAnsiString(Talvo::Support::ENC_UTF8));
            EXPECT_TRUE(Calls().empty());
        }
    }

    TEST_F(ThriftHiveClientTest, CatalogFailuresAndRefusedOperations)
    {
        // Version 0.8 takes the metastore path, so the failures below come from metastore calls
        // and not from SHOW statements.
        m_settings.m_hiveMinorVersion = 8;
        Start();
        std::vector<FenroTableDescription> tables;
        std::vector<FenroTableDescription> unused;
        EXPECT_EQ("FenroThriftHiveClientError HY000",
                  ErrorOf([&]() { m_client->GetTables(tables, unused, unused, "", "", "missing"); }));
        Talvo::DSI::DSIResultSetColumns columns;
        EXPECT_EQ("FenroThriftHiveClientError HY000",
                  ErrorOf([&]() { m_client->GetTableSchema(columns, L"SPARK", "", L"sales", L"missing", nullptr); }));
        // A lost link is mended once for a metastore call.
        AddFault("get_all_databases", FaultAction::DROP_CONNECTION);
        std::vector<std::string> schemas;
        EXPECT_EQ("", ErrorOf([&]() { m_client->GetSchemaNames("", "", schemas); }));
        // One entry is the call that was dropped and the other its repeat on a new connection.
        // Listing the databases changes nothing, so it may be sent twice.
        EXPECT_EQ(2u, m_server->GetRequestLog().Entries("get_all_databases").size());

        std::vector<Talvo::Support::Variant> restrictions;
        // From here on the operations are ones this client refuses with an error of their own,
        // rather than returning an empty result.
        EXPECT_EQ("PkFkNotSupportedByHS1 HY000",
                  ErrorOf([&]() { m_client->GetPrimaryKeys(restrictions, columns); }));
        EXPECT_EQ("PkFkNotSupportedByHS1 HY000",
                  ErrorOf([&]() { m_client->GetForeignKeys(restrictions, columns); }));
        EXPECT_EQ("FenroIllegalOperation HY000", ErrorOf([&]() { m_client->GetServerSideProperty("k"); }));
        AutoPtr<FenroQueryExecutionContext> context = Context("SELECT 1");
        EXPECT_EQ("AsyncCancelQueryNotSupportedByHS1 HY000", ErrorOf([&]() { m_client->AsyncCancelQuery(*context); }));
    }

    TEST_F(ThriftHiveClientTest, FunctionsAreListedOnceSorted)
    {
        Start();
        const std::vector<std::string>* names = m_client->GetFunctions();
        ASSERT_NE(nullptr, names);
        ASSERT_FALSE(names->empty());
        EXPECT_TRUE(std::is_sorted(names->begin(), names->end()));
        m_client->GetFunctions();
        // The second GetFunctions() is answered from the list kept by the first, so the log holds
        // a single fetchAll.
        EXPECT_EQ(1u, m_server->GetRequestLog().Entries("fetchAll").size());
    }

    TEST_F(ThriftHiveClientTest, FetchFailuresAreRaisedGenericThenServerThenConnection)
    {
        struct Case
        {
            bool m_isGeneric;
            bool m_isServer;
            bool m_isConnection;
            const char* m_error;
        };
        // Several flags can be set at once, and the first in the order generic, server, connection
        // decides the error. The row with all three set gives the generic one, and dropping flags
        // from the front uncovers the next.
        const Case cases[] = {
            { false, false, false, "" },
            { true, true, true, "FenroGenericRSFetchError HY000" },
            { false, true, true, "FenroThriftHiveClientError HY000" },
            { false, false, true, "FenroConnFailedWithError 08S01" },
        };
        // The pool and the client are built without Start(): no server runs in this test, and
        // building them must not need one.
        m_pool = std::make_unique<FenroHiveCxnPool>(m_settings, m_log, nullptr, &m_currentDatabaseManager);
        m_client = std::make_unique<FenroThriftHiveClient>(m_log, m_settings, m_warnings, &m_warnings, *m_pool);
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_error);
            AutoPtr<FenroRowSetBuffer> buffer(FenroRowSetBuffer::CreateRowSetBuffer(m_log, m_settings));
            buffer->m_isGenericFetchError = c.m_isGeneric;
            buffer->m_isServerError = c.m_isServer;
            buffer->m_serverErrorMsg = "refused";
            buffer->m_isConnectionError = c.m_isConnection;
            buffer->m_connErrorMsg = "lost";
            EXPECT_EQ(c.m_error, ErrorOf([&]() { m_client->ThrowOnFetchFailure(*buffer); }));
        }
        // A context that never ran fetches nothing.
        AutoPtr<FenroQueryExecutionContext> context = Context("SELECT 1");
        AutoPtr<FenroRowSetBuffer> buffer(FenroRowSetBuffer::CreateRowSetBuffer(m_log, m_settings));
        // The context was never executed, so the fetch has to leave the buffer without rows and
        // without a failure, and must not try to reach a server.
        m_client->FetchNext(*buffer, context.Get());
        EXPECT_FALSE(buffer->m_hasRows);
        EXPECT_EQ("", ErrorOf([&]() { m_client->ThrowOnFetchFailure(*buffer); }));
    }

    TEST_F(ThriftHiveClientTest, MoreColumnsThanAListCountsAreRefused)
    {
        m_pool = std::make_unique<FenroHiveCxnPool>(m_settings, m_log, nullptr, &m_currentDatabaseManager);
        m_client = std::make_unique<FenroThriftHiveClient>(m_log, m_settings, m_warnings, &m_warnings, *m_pool);
        // 65535 is the largest count that fits in 16 bits; 65536 would wrap to 0. The first has to
        // pass and the second has to be refused.
        for (size_t count : { size_t(65535), size_t(65536) })
        {
            SCOPED_TRACE(count);
            AutoPtr<FenroQueryExecutionContext> context = Context("SELECT wide");
            FenroHS1AutoQueryExecutionContext& hs1 = HS1Helpers::AsHS1(*context);
            // The schema is made by hand and handed to the context, which spares the test a server
            // with a table this wide.
            hs1.m_hiveSchema.Attach(new Apache::Hadoop::Hive::Schema());
            hs1.m_hiveSchema->fieldSchemas.resize(count);
            for (Apache::Hadoop::Hive::FieldSchema& field : hs1.m_hiveSchema->fieldSchemas)
            {
                field.name = "c";
                field.type = "int";
            }
            // Makes the context look executed, so that the schema set above is used and no
            // statement is sent; no server runs in this test.
            hs1.m_isExecuted = true;
            EXPECT_EQ((65536 == count) ? "FenroGetRSSchemaError HY000" : "",
                      ErrorOf([&]() { m_client->GetResultSetSchemaInternal(hs1); }));
            // Nothing to clean on a connection the client never took.
            hs1.m_isExecuted = false;
        }
    }
}
