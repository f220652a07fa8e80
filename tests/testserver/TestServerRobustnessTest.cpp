// The test server under what the project's own tests put it through: many sessions writing at
// once, a session dropping its table while another of its results is open, and statements
// nested deeper than the server follows.

#include "testserver/dialect/SparkTokens.h"
#include "testserver/TestServerClient.h"

#include <string>
#include <thread>
#include <vector>

using namespace TalvoTest;

namespace
{
    // Adds nothing to TestServerFixture but a name of its own for these tests. Each of them fills
    // m_config first and calls StartServer afterwards, because the tables it needs are created by
    // the configuration's m_initSql.
    class TestServerRobustnessTest : public TestServerFixture
    {
    };

    // Each writer's session holds a result with rows left while it writes: SQLite would refuse
    // such a write at once, without waiting for the lock, whenever another session holds it.
    TEST_F(TestServerRobustnessTest, ConcurrentWritersWaitForTheLockInsteadOfFailing)
    {
        // The writers insert into w and read from many, so the open result and the writes concern
        // different tables. The 3000 rows of many are far more than the 10 fetched at first, which
        // keeps the result unfinished during the writes.
        m_config.m_initSql = "CREATE TABLE w (k INT, v STRING); CREATE TABLE many (k INT);"
                             "INSERT INTO many SELECT id FROM generate_rows(3000);";
        StartServer();
        constexpr int WRITERS = 16;
        constexpr int ROWS = 25;
        // Both vectors get their full size before a thread starts. A thread writes just the
        // elements at its own index and nothing resizes the vectors, so they need no lock.
        std::vector<std::string> errors(WRITERS);
        std::vector<std::size_t> rowsRead(WRITERS);
        std::vector<std::thread> threads;
        for (int w = 0; w < WRITERS; ++w)
        {
            // The number w is copied because the loop changes it while the threads run. The rest
            // is captured by reference and has to outlive the threads, which the joins below see
            // to. Each thread makes its own connection, as a Thrift client is not meant to be
            // shared between threads.
            threads.emplace_back([&, w] {
                Hs2Connection connection(m_server->GetPort(), USER, PASSWORD);
                hs2::TOpenSessionResp opened;
                connection->OpenSession(opened, hs2::TOpenSessionReq());
                const hs2::TExecuteStatementResp open =
                    connection.Execute(opened.sessionHandle, "SELECT k FROM many");
                // Takes 10 rows and leaves 2990 waiting, so the session has a read under way when
                // it starts to write.
                const hs2::TFetchResultsResp first = connection.Fetch(open.operationHandle, 10);
                for (int r = 0; r < ROWS; ++r)
                {
                    // The keys do not repeat across writers: writer 3 in its round 4 inserts 3 *
                    // 25 + 4 = 79, and the highest key is 399.
                    const std::string values = std::to_string(w * ROWS + r) + ", '" + std::string(200, 'x') + "'";
                    const hs2::TExecuteStatementResp reply =
                        connection.Execute(opened.sessionHandle, "INSERT INTO w VALUES (" + values + ")");
                    if (hs2::TStatusCode::SUCCESS_STATUS != reply.status.statusCode)
                    {
                        // A refusal is noted for the main thread to compare after the joins. If
                        // several inserts fail, the last one's text remains.
                        errors[w] = reply.status.sqlState + " " + reply.status.errorMessage;
                    }
                }
                // The result is read to its end after the writes, and the two parts must add up to
                // 10 + 2990 = 3000.
                rowsRead[w] = RowCount(first.results) + FetchAllRows(connection, open.operationHandle).size();
            });
        }
        for (std::thread& thread : threads)
        {
            // Joining comes before the checks: until then the threads may still write to errors
            // and rowsRead.
            thread.join();
        }
        for (int w = 0; w < WRITERS; ++w)
        {
            SCOPED_TRACE(w);
            EXPECT_EQ("", errors[w]);
            EXPECT_EQ(3000u, rowsRead[w]) << "the open result lost rows";
        }
        auto connection = Connect();
        const hs2::TSessionHandle session = connection->OpenSession();
        // A new session must count 16 * 25 = 400 rows, so an insert that was reported as done but
        // lost would show here.
        EXPECT_EQ(std::vector<std::string>{std::to_string(WRITERS * ROWS)},
                  FetchAllRows(*connection, connection->Run(session, "SELECT COUNT(*) FROM w")));
    }

    // SQLite refuses to drop a table beside a statement of the connection that reads: a session's
    // DROP drops all the same, as on Spark, and its open results read on.
    TEST_F(TestServerRobustnessTest, DropBesideAnOpenResultDropsTheTable)
    {
        // A case names the table to create, fill and drop, and the query whose result stays open
        // meanwhile. m_openRows is the total that result must give, counting the rows fetched
        // before the DROP.
        struct Case
        {
            const char* m_name;
            const char* m_create;
            const char* m_table;
            const char* m_openQuery;
            // A negative number leaves the limit out of the request.
            int64_t m_rowLimit;
            bool m_isDropAsynchronous;
            std::size_t m_openRows;
        };
        const char* const sessionTable = "CREATE TEMPORARY TABLE default.st (k INT)";
        // The session table is created and queried as default.st but filled and dropped as
        // spark_catalog.default.st, so both spellings must reach the same table.
        const Case cases[] = {
            {"a session table, the result over it", sessionTable, "spark_catalog.default.st",
             "SELECT k FROM default.st", -1, false, 3000},
            {"a session table, asynchronous with direct results", sessionTable, "spark_catalog.default.st",
             "SELECT k FROM default.st", -1, true, 3000},
            {"a session table, the result over another table", sessionTable, "spark_catalog.default.st",
             "SELECT k FROM many", -1, true, 3000},
            {"a session table, the result cut by its row limit", sessionTable, "spark_catalog.default.st",
             "SELECT k FROM many", 5, false, 5},
            {"a permanent table", "CREATE TABLE default.pt (k INT)", "default.pt", "SELECT k FROM many", -1, false,
             3000},
        };
        m_config.m_temporaryTables = Talvo::TestServer::TemporaryTableMode::ACCEPT;
        m_config.m_initSql = "CREATE TABLE many (k INT); INSERT INTO many SELECT id FROM generate_rows(3000);";
        StartServer();
        auto connection = Connect();
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_name);
            // A session of its own per case keeps a session table left over from one case out of
            // the next one's way.
            const hs2::TSessionHandle session = connection->OpenSession();
            connection->Run(session, c.m_create);
            connection->Run(session, std::string("INSERT INTO ") + c.m_table + " SELECT id FROM generate_rows(3000)");
            hs2::TExecuteStatementReq request;
            request.sessionHandle = session;
            request.statement = c.m_openQuery;
            if (0 <= c.m_rowLimit)
            {
                // The generated setter also marks the optional field as present; a plain
                // assignment would leave it unsent.
                request.__set_resultRowLimit(c.m_rowLimit);
            }
            hs2::TExecuteStatementResp open;
            (*connection)->ExecuteStatement(open, request);
            ASSERT_EQ(hs2::TStatusCode::SUCCESS_STATUS, open.status.statusCode) << open.status.errorMessage;
            // Three rows are taken so that the result is still open at the DROP, with 2997 rows to
            // come, or 2 where the limit is 5.
            const hs2::TFetchResultsResp first = connection->Fetch(open.operationHandle, 3);

            hs2::TExecuteStatementReq drop;
            drop.sessionHandle = session;
            drop.statement = std::string("DROP TABLE IF EXISTS ") + c.m_table;
            if (c.m_isDropAsynchronous)
            {
                drop.__set_runAsync(true);
                drop.__set_getDirectResults(hs2::TSparkGetDirectResults());
            }
            hs2::TExecuteStatementResp dropped;
            (*connection)->ExecuteStatement(dropped, drop);
            EXPECT_EQ(hs2::TStatusCode::SUCCESS_STATUS, dropped.status.statusCode) << dropped.status.errorMessage;
            if (c.m_isDropAsynchronous)
            {
                // For an asynchronous statement the reply's own status does not tell that the work
                // is done, so the operation's state is read from the direct results.
                EXPECT_EQ(hs2::TOperationState::FINISHED_STATE, dropped.directResults.operationStatus.operationState)
                    << dropped.directResults.operationStatus.errorMessage;
            }
            // With IF EXISTS a DROP that found no table would succeed as well, so its status
            // proves little. That the table can no longer be read is the real check.
            const hs2::TExecuteStatementResp read =
                connection->Execute(session, std::string("SELECT k FROM ") + c.m_table);
            EXPECT_EQ(hs2::TStatusCode::ERROR_STATUS, read.status.statusCode) << "the table is still there";
            // The rows before and after the DROP must add up, 3 + 2997 = 3000 or 3 + 2 = 5,
            // although the table of the first two cases is gone by now.
            EXPECT_EQ(c.m_openRows, RowCount(first.results) + FetchAllRows(*connection, open.operationHandle).size());
        }
    }

    TEST_F(TestServerRobustnessTest, DeepNestingIsRefusedWithAnError)
    {
        m_config.m_initSql = "CREATE TABLE one (k INT); INSERT INTO one VALUES (1);";
        StartServer();
        // Taken from the tokenizer's own constant, so the cases at the limit and one past it move
        // along when the limit changes.
        constexpr int MAX_NESTING = static_cast<int>(Talvo::TestServer::SparkTokens::MAX_NESTING);
        // Repeats the opening text, then the inner one, then the closing text as often as the
        // opening: nested(2, "ABS(", "1", ")") gives ABS(ABS(1)). Prefix operators pass an empty
        // closing text.
        auto nested = [](int in_depth, const std::string& in_open, const std::string& in_inner,
                         const std::string& in_close) {
            std::string text;
            for (int i = 0; i < in_depth; ++i)
            {
                text += in_open;
            }
            text += in_inner;
            for (int i = 0; i < in_depth; ++i)
            {
                text += in_close;
            }
            return text;
        };
        struct Case
        {
            const char* m_name;
            std::string m_sql;
        };
        // The forms differ because brackets, calls, operators and casts each nest in their own
        // way, and the limit must catch them all. The minus is followed by a space, since two in a
        // row would start a comment.
        const Case cases[] = {
            {"parentheses", "SELECT " + nested(10000, "(", "1", ")")},
            {"ABS", "SELECT " + nested(30000, "ABS(", "1", ")")},
            {"right-nested +", "SELECT " + nested(10000, "1 + (", "1", ")")},
            {"unary minus", "SELECT " + nested(30000, "- ", "1", "")},
            {"NOT", "SELECT " + nested(30000, "NOT ", "true", "")},
            {"CAST", "SELECT " + nested(10000, "CAST(", "1", " AS INT)")},
            {"in a WHERE clause", "SELECT k FROM one WHERE k = " + nested(10000, "(", "1", ")")},
            {"one past the limit", "SELECT " + nested(MAX_NESTING + 1, "(", "1", ")")},
        };
        auto connection = Connect();
        const hs2::TSessionHandle session = connection->OpenSession();
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_name);
            // The cases share one session, so a refused statement must leave it able to take the
            // next.
            const hs2::TExecuteStatementResp reply = connection->Execute(session, c.m_sql);
            EXPECT_EQ(hs2::TStatusCode::ERROR_STATUS, reply.status.statusCode);
            EXPECT_EQ("54001", reply.status.sqlState) << reply.status.errorMessage;
        }
        // At the limit the statement goes on to SQLite, which has limits of its own.
        const std::string atTheLimit = "SELECT " + nested(MAX_NESTING, "(", "1", ")");
        EXPECT_NE("54001", connection->Execute(session, atTheLimit).status.sqlState);
        // Nesting a statement may well hold is followed, and the server answers on.
        const std::vector<std::string> rows =
            FetchAllRows(*connection, connection->Run(session, "SELECT " + nested(20, "ABS(", "-1", ")") + " + " +
                                                                   nested(20, "(", "1", ")")));
        // Twenty ABS calls turn -1 into 1, and the 1 in twenty brackets is added to it, hence 2.
        EXPECT_EQ(std::vector<std::string>{"2"}, rows);
    }
}
