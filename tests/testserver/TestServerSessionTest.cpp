// Sessions, statements, typed rows, polling and direct results against the test server,
// through a client made from the generated service code.

#include "testserver/TestServerClient.h"

#include <thrift/transport/TTransportException.h>

#include <algorithm>

using namespace TalvoTest;

namespace
{
    // The tests here follow one pattern: change m_config, call StartServer, take a connection from
    // Connect and send requests through it. Where a reply's status or optional fields matter, they
    // call the generated client through the connection's arrow operator; elsewhere they use its
    // shorter helpers such as Run, Execute and Fetch.
    class TestServerSessionTest : public TestServerFixture
    {
    protected:
        /// Opens a session with infos, settings and an initial namespace, and checks the answer.
        void OpenSessionAnswers(bool in_hasCatalogs);
    };

    TEST_F(TestServerSessionTest, ListensOnARunTimeLoopbackPort)
    {
        // The port is chosen when a server starts, which is why the second server can use the same
        // m_config while the first is still running.
        StartServer();
        // Two servers at once get two ports, so tests never collide.
        Talvo::TestServer::TestServer second(m_config);
        second.Start();
        // Both ports are read after both servers have started, and the servers live side by side
        // at this point; two that ran one after the other could well get the same port.
        EXPECT_NE(m_server->GetPort(), second.GetPort());
        EXPECT_GT(second.GetPort(), 0);
    }

    TEST_F(TestServerSessionTest, NegotiatesTheProtocolVersion)
    {
        // The server is set to a version in the middle, so that the cases can offer one below it,
        // the same and one above it.
        m_config.m_protocolVersion = hs2::TProtocolVersion::SPARK_CLI_SERVICE_PROTOCOL_V6;
        StartServer();
        auto connection = Connect();

        // The offer can travel in two fields of the request, an enum and a 64-bit number. The two
        // flags say which of them are marked as present, and m_expected is the version the server
        // must settle on.
        struct Case
        {
            const char* m_name;
            bool m_offer;
            int32_t m_offered;
            bool m_offer64;
            int64_t m_offered64;
            int32_t m_expected;
        };
        // The lower of the client's offer and the server's own version is agreed: V8 of Spark
        // against the server's V6 gives V6, while Hive's V8, which is lower, is taken as it is. In
        // the last case the two fields disagree, and the 64-bit one decides.
        const Case CASES[] = {
            {"the server's own", true, hs2::TProtocolVersion::SPARK_CLI_SERVICE_PROTOCOL_V6, false, 0,
             hs2::TProtocolVersion::SPARK_CLI_SERVICE_PROTOCOL_V6},
            {"lower Hive version", true, hs2::TProtocolVersion::HIVE_CLI_SERVICE_PROTOCOL_V8, false, 0,
             hs2::TProtocolVersion::HIVE_CLI_SERVICE_PROTOCOL_V8},
            {"higher than the server", true, hs2::TProtocolVersion::SPARK_CLI_SERVICE_PROTOCOL_V8, false, 0,
             hs2::TProtocolVersion::SPARK_CLI_SERVICE_PROTOCOL_V6},
            {"64-bit offer wins", true, hs2::TProtocolVersion::HIVE_CLI_SERVICE_PROTOCOL_V1, true,
             hs2::TProtocolVersion::SPARK_CLI_SERVICE_PROTOCOL_V2, hs2::TProtocolVersion::SPARK_CLI_SERVICE_PROTOCOL_V2},
        };
        for (const Case& c : CASES)
        {
            SCOPED_TRACE(c.m_name);
            hs2::TOpenSessionReq request;
            request.__isset.client_protocol = c.m_offer;
            // The table holds plain integers, so the number has to be cast back to the generated
            // enum.
            request.client_protocol = static_cast<hs2::TProtocolVersion::type>(c.m_offered);
            if (c.m_offer64)
            {
                request.__set_client_protocol_i64(c.m_offered64);
            }
            hs2::TOpenSessionResp reply;
            (*connection)->OpenSession(reply, request);
            ASSERT_EQ(hs2::TStatusCode::SUCCESS_STATUS, reply.status.statusCode) << reply.status.errorMessage;
            // The agreed version is answered twice, in the reply and in the session handle, and
            // both places are checked because a client may read either.
            EXPECT_EQ(c.m_expected, reply.serverProtocolVersion);
            ASSERT_TRUE(reply.__isset.sessionHandle);
            // A handle is made of an identifier and a secret of 16 bytes each. The server compares
            // the secret too, as the forged handle in ReportsErrorsWithSqlState shows.
            EXPECT_EQ(16u, reply.sessionHandle.sessionId.guid.size());
            EXPECT_EQ(16u, reply.sessionHandle.sessionId.secret.size());
            ASSERT_TRUE(reply.sessionHandle.__isset.serverProtocolVersion);
            EXPECT_EQ(c.m_expected, reply.sessionHandle.serverProtocolVersion);
        }
    }

    TEST_F(TestServerSessionTest, OpenSessionAnswersInfosConfigurationAndNamespace)
    {
        // The schema sales holds one table, while the default schema holds none. SHOW TABLES can
        // therefore tell which of the two a session has started in.
        m_config.m_extraSchemas = {"sales"};
        m_config.m_initSql = "CREATE TABLE sales.orders (oid INT);";
        // Every session starts with these; what the request sends comes after them.
        m_config.m_sessionSettings = {{"preset.key", "one two"}, {"plain.key", "preset"}};
        StartServer();
        // The same checks run against both kinds of server, and the flag tells the helper which
        // answers to expect.
        OpenSessionAnswers(false);
        // The first server is stopped before the setting changes, and the second StartServer then
        // starts one with the new configuration.
        m_server->Stop();
        m_config.m_isMultipleCatalogs = true;
        StartServer();
        OpenSessionAnswers(true);
    }

    // Opens one session that sends everything at once and reads each part of the answer, then a
    // second one with a schema that does not exist. Without catalogs the initial namespace must
    // have no effect; with them it must be answered, become the current schema and be checked for
    // existence. A failed ASSERT leaves just this helper, so the caller goes on to its next step.
    void TestServerSessionTest::OpenSessionAnswers(bool in_hasCatalogs)
    {
        SCOPED_TRACE(in_hasCatalogs ? "with catalogs" : "as Spark");
        auto connection = Connect();

        hs2::TOpenSessionReq request;
        // The third item is one the server has no answer for. It stands between others so that an
        // answer that was dropped, rather than left blank, would shift the last item.
        request.__set_getInfos({hs2::TGetInfoType::CLI_SERVER_NAME, hs2::TGetInfoType::CLI_DBMS_VER,
                                hs2::TGetInfoType::CLI_ODBC_KEYWORDS, hs2::TGetInfoType::CLI_MAX_TABLE_NAME_LEN});
        // The server must strip the prefix set:hiveconf: from the first key, which is read back
        // below without it. The second key is also one of the preset session settings, with the
        // value preset, so the answer shows which of the two wins.
        request.__set_configuration({{"set:hiveconf:spark.sql.ansi.enabled", "true"}, {"plain.key", "v"}});
        hs2::TNamespace space;
        space.__set_schemaName("sales");
        request.__set_initialNamespace(space);
        hs2::TOpenSessionResp reply;
        (*connection)->OpenSession(reply, request);
        ASSERT_EQ(hs2::TStatusCode::SUCCESS_STATUS, reply.status.statusCode) << reply.status.errorMessage;

        // One answer per item, in the request's order; an item without an answer keeps its place.
        ASSERT_EQ(4u, reply.getInfos.size());
        // The infos have to echo the configuration the server was started with, so the expected
        // values come from m_config.
        EXPECT_EQ(m_config.m_serverName, reply.getInfos[0].stringValue);
        EXPECT_EQ(m_config.m_dbmsVersion, reply.getInfos[1].stringValue);
        // An item without an answer has neither the text nor the length marked as present.
        EXPECT_FALSE(reply.getInfos[2].__isset.stringValue || reply.getInfos[2].__isset.lenValue);
        EXPECT_EQ(128, reply.getInfos[3].lenValue);

        // The configuration is a map, and looking up a missing key yields an empty string, so a
        // setting that was not answered fails the comparison instead of throwing.
        EXPECT_EQ("true", reply.configuration["spark.sql.ansi.enabled"]);
        // The request's v has replaced the value preset of the session settings.
        EXPECT_EQ("v", reply.configuration["plain.key"]);
        // This key was not in the request; it comes from the preset settings, and its value keeps
        // the space within it.
        EXPECT_EQ("one two", reply.configuration["preset.key"]);
        // Spark's own server neither reads nor answers the initial namespace.
        EXPECT_EQ(in_hasCatalogs, reply.__isset.initialNamespace);
        // Where the namespace is not answered, its strings keep their default, which is empty.
        EXPECT_EQ(in_hasCatalogs ? "spark_catalog" : "", reply.initialNamespace.catalogName);
        EXPECT_EQ(in_hasCatalogs ? "sales" : "", reply.initialNamespace.schemaName);
        // SHOW TABLES names no schema and so lists the current one: sales with its table orders
        // where the namespace was honoured, otherwise the empty default schema.
        EXPECT_EQ(in_hasCatalogs ? std::vector<std::string>{"sales|orders|false"} : std::vector<std::string>{},
                  FetchAllRows(*connection, connection->Run(reply.sessionHandle, "SHOW TABLES")));

        // SET shows the session's configuration.
        auto rows = FetchAllRows(*connection, connection->Run(reply.sessionHandle, "SET spark.sql.ansi.enabled"));
        // SET with a key and no value answers one row, the key and its value. The key is again the
        // one without the prefix.
        EXPECT_EQ(std::vector<std::string>{"spark.sql.ansi.enabled|true"}, rows);
        rows = FetchAllRows(*connection, connection->Run(reply.sessionHandle, "SET preset.key"));
        EXPECT_EQ(std::vector<std::string>{"preset.key|one two"}, rows);

        // A schema that does not exist refuses the session where the namespace is read.
        space.__set_schemaName("nowhere");
        // The request is reused, so the schema's name is the one thing that differs from the
        // session opened above.
        request.__set_initialNamespace(space);
        hs2::TOpenSessionResp refused;
        (*connection)->OpenSession(refused, request);
        // A server that does not read the namespace cannot object to it, so there the session
        // opens and the SQLSTATE is empty; with catalogs it is refused with 42704.
        EXPECT_EQ(in_hasCatalogs ? hs2::TStatusCode::ERROR_STATUS : hs2::TStatusCode::SUCCESS_STATUS,
                  refused.status.statusCode);
        EXPECT_EQ(in_hasCatalogs ? "42704" : "", refused.status.sqlState);
    }

    TEST_F(TestServerSessionTest, SaslChecksTheCredentials)
    {
        StartServer();
        struct Case
        {
            const char* m_user;
            const char* m_password;
            bool m_accepted;
        };
        // One pair is right, and each of the others is wrong in one part. The empty password is a
        // case of its own, since it must not count as no password being asked for.
        const Case CASES[] = {{USER, PASSWORD, true}, {USER, "wrong", false}, {"someone", PASSWORD, false},
                              {USER, "", false}};
        for (const Case& c : CASES)
        {
            SCOPED_TRACE(std::string(c.m_user) + "/" + c.m_password);
            if (c.m_accepted)
            {
                // A session is opened as well, because a connection that came through the
                // handshake must also be able to carry calls.
                Hs2Connection connection(m_server->GetPort(), c.m_user, c.m_password);
                connection.OpenSession();
            }
            else
            {
                // The handshake takes place while the connection is being made, so a refusal comes
                // out of the constructor as a transport exception and there is no reply with a
                // status to look at.
                EXPECT_THROW(Hs2Connection(m_server->GetPort(), c.m_user, c.m_password),
                             apache::thrift::transport::TTransportException);
            }
        }
        // A client that skips SASL and speaks the protocol directly is not served.
        Hs2Connection plain(m_server->GetPort(), USER, PASSWORD, false);
        hs2::TOpenSessionResp reply;
        // What the client sees when the server turns it away is left open here: an exception of
        // whatever type will do.
        EXPECT_ANY_THROW(plain->OpenSession(reply, hs2::TOpenSessionReq()));
    }

    TEST_F(TestServerSessionTest, WithoutSaslOpenSessionChecksTheCredentials)
    {
        // Without SASL there is no handshake that could carry a name and password, so Connect
        // succeeds for everyone and the check moves to OpenSession.
        m_config.m_transportMode = Talvo::TestServer::TransportMode::NO_SASL;
        StartServer();
        auto connection = Connect();
        hs2::TOpenSessionReq request;
        request.__set_username(USER);
        request.__set_password("wrong");
        hs2::TOpenSessionResp reply;
        (*connection)->OpenSession(reply, request);
        // The refusal is an ordinary reply with an error status and SQLSTATE 28000, not an
        // exception as in the SASL test, and the connection stays usable for the second attempt.
        EXPECT_EQ(hs2::TStatusCode::ERROR_STATUS, reply.status.statusCode);
        EXPECT_EQ("28000", reply.status.sqlState);

        request.__set_password(PASSWORD);
        connection->OpenSession(request);
        // One session in all: the refused request must not have left one behind.
        EXPECT_EQ(1u, m_server->GetSessionCount());
    }

    TEST_F(TestServerSessionTest, FetchesTypedRowsWithNulls)
    {
        StartServer();
        auto connection = Connect();
        const hs2::TSessionHandle session = connection->OpenSession();
        // There is one column for each of sixteen types, and the order matters, because the
        // expected types and the expected rows below are matched to the columns by position.
        connection->Run(session,
                        "CREATE TABLE typed (b BOOLEAN, t TINYINT, s SMALLINT, i INT, l BIGINT, f FLOAT, d DOUBLE,"
                        " m DECIMAL(10,2), str STRING, v VARCHAR(20), c CHAR(3), dt DATE, ts TIMESTAMP, bin BINARY,"
                        " ym INTERVAL_YEAR_MONTH, ds INTERVAL_DAY_TIME)");
        // The first row has a plain value in each column, the second is NULL throughout, and the
        // third goes to the edges: the largest TINYINT, the smallest SMALLINT, an empty string and
        // empty binary data, which must not turn into NULL.
        const hs2::TOperationHandle insert = connection->Run(
            session,
            "INSERT INTO typed VALUES (true, -5, 300, 70000, 9000000000, 1.5, 2.25, 12.5, 'text', 'vc', 'abc',"
            " DATE '2024-02-29', TIMESTAMP '2024-02-29 12:34:56.789', x'00FF', '1-2', '3 04:05:06.000000000'),"
            " (NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),"
            " (false, 127, -32768, -1, -9000000000, 0, -0.5, 7, '', 'x', 'z', NULL, NULL, x'', NULL, NULL)");
        // An INSERT has no result to fetch, and its row count travels in the handle as a
        // floating-point number, hence 3.0.
        EXPECT_FALSE(insert.hasResultSet);
        EXPECT_EQ(3.0, insert.modifiedRowCount);

        const hs2::TOperationHandle select = connection->Run(session, "SELECT * FROM typed");
        EXPECT_TRUE(select.hasResultSet);
        const hs2::TTableSchema schema = connection->Metadata(select);
        // A type and, where its size matters, one qualifier with its value. A null qualifier means
        // that the size is not checked, and m_value is then ignored.
        struct Expected
        {
            hs2::TTypeId::type m_type;
            const char* m_qualifier;
            int m_value;
        };
        const Expected TYPES[] = {
            {hs2::TTypeId::BOOLEAN_TYPE, nullptr, 0},   {hs2::TTypeId::TINYINT_TYPE, nullptr, 0},
            {hs2::TTypeId::SMALLINT_TYPE, nullptr, 0},  {hs2::TTypeId::INT_TYPE, nullptr, 0},
            {hs2::TTypeId::BIGINT_TYPE, nullptr, 0},    {hs2::TTypeId::FLOAT_TYPE, nullptr, 0},
            {hs2::TTypeId::DOUBLE_TYPE, nullptr, 0},    {hs2::TTypeId::DECIMAL_TYPE, "scale", 2},
            {hs2::TTypeId::STRING_TYPE, nullptr, 0},    {hs2::TTypeId::VARCHAR_TYPE, "characterMaximumLength", 20},
            {hs2::TTypeId::CHAR_TYPE, "characterMaximumLength", 3}, {hs2::TTypeId::DATE_TYPE, nullptr, 0},
            {hs2::TTypeId::TIMESTAMP_TYPE, nullptr, 0}, {hs2::TTypeId::BINARY_TYPE, nullptr, 0},
            {hs2::TTypeId::INTERVAL_YEAR_MONTH_TYPE, nullptr, 0}, {hs2::TTypeId::INTERVAL_DAY_TIME_TYPE, nullptr, 0},
        };
        // Must hold before the loop, which uses one index for both the schema's columns and TYPES.
        ASSERT_EQ(sizeof(TYPES) / sizeof(TYPES[0]), schema.columns.size());
        for (std::size_t i = 0; i < schema.columns.size(); ++i)
        {
            SCOPED_TRACE(schema.columns[i].columnName);
            // Positions in the schema count from 1, so the column at index 0 must say 1.
            EXPECT_EQ(static_cast<int32_t>(i + 1), schema.columns[i].position);
            ASSERT_EQ(1u, schema.columns[i].typeDesc.types.size());
            const hs2::TPrimitiveTypeEntry& entry = schema.columns[i].typeDesc.types[0].primitiveEntry;
            EXPECT_EQ(TYPES[i].m_type, entry.type);
            if (TYPES[i].m_qualifier)
            {
                // A qualifier the server left out makes at() throw, which fails the test as a
                // wrong value would.
                EXPECT_EQ(TYPES[i].m_value, entry.typeQualifiers.qualifiers.at(TYPES[i].m_qualifier).i32Value);
            }
        }
        // Index 7 is the DECIMAL(10,2) column m. An entry of TYPES holds one qualifier, and for m
        // that is the scale, so the precision is checked here.
        EXPECT_EQ(10, schema.columns[7].typeDesc.types[0].primitiveEntry.typeQualifiers.qualifiers.at("precision").i32Value);

        // The values come back in their column's form, not as they were written: 12.5 in a
        // DECIMAL(10,2) reads 12.50 and 7 reads 7.00. Binary data is shown as x and its hex
        // digits, so x alone is an empty value, and the empty string leaves nothing between two
        // bars.
        const std::vector<std::string> rows = FetchAllRows(*connection, select);
        const std::vector<std::string> expected = {
            "true|-5|300|70000|9000000000|1.5|2.25|12.50|text|vc|abc|2024-02-29|2024-02-29 12:34:56.789|x00FF|1-2|"
            "3 04:05:06.000000000",
            "NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL",
            // A CHAR(3) holds 'z' padded, as Spark's does.
            "false|127|-32768|-1|-9000000000|0|-0.5|7.00||x|z  |NULL|NULL|x|NULL|NULL",
        };
        EXPECT_EQ(expected, rows);
    }

    TEST_F(TestServerSessionTest, FetchHonoursMaxRowsAndRestartsFromTheFirstRow)
    {
        // The server's own limit is lower than the number of rows, so that it can be told apart
        // from the limit a client asks for.
        m_config.m_maxRowsPerFetch = 4;
        StartServer();
        auto connection = Connect();
        const hs2::TSessionHandle session = connection->OpenSession();
        // The ids run from 0 to 9, so a row's id is also its offset in the result. The checks of
        // the first value below rest on that.
        const hs2::TOperationHandle operation = connection->Run(session, "SELECT id FROM generate_rows(10)");

        // A fetch and what it must answer. m_firstRow is the offset the batch starts at, whatever
        // the orientation.
        struct Step
        {
            hs2::TFetchOrientation::type m_orientation;
            int64_t m_maxRows;
            int64_t m_firstRow;
            std::size_t m_rows;
            bool m_more;
        };
        // The steps build on each other, because the server remembers how far the result has been
        // read. Asking for 3 gives rows 0 to 2, asking for 100 gives the four rows 3 to 6, and
        // FETCH_FIRST goes back to 0. The next fetches go on from row 2, and the batch with rows 6
        // to 9 already says that no more follow; one more fetch is still answered, with no rows at
        // offset 10.
        const Step STEPS[] = {
            {hs2::TFetchOrientation::FETCH_NEXT, 3, 0, 3, true},
            {hs2::TFetchOrientation::FETCH_NEXT, 100, 3, 4, true}, // capped by the server's batch limit
            {hs2::TFetchOrientation::FETCH_FIRST, 2, 0, 2, true},
            {hs2::TFetchOrientation::FETCH_NEXT, 4, 2, 4, true},
            {hs2::TFetchOrientation::FETCH_NEXT, 4, 6, 4, false},
            {hs2::TFetchOrientation::FETCH_NEXT, 4, 10, 0, false},
        };
        for (const Step& step : STEPS)
        {
            SCOPED_TRACE(step.m_firstRow);
            hs2::TFetchResultsResp reply = connection->Fetch(operation, step.m_maxRows, step.m_orientation);
            ASSERT_EQ(hs2::TStatusCode::SUCCESS_STATUS, reply.status.statusCode) << reply.status.errorMessage;
            EXPECT_EQ(step.m_firstRow, reply.results.startRowOffset);
            // The number of rows must be right before the first value is read, so this check ends
            // the test when it fails.
            ASSERT_EQ(step.m_rows, RowCount(reply.results));
            EXPECT_EQ(step.m_more, reply.hasMoreRows);
            // An empty batch has no first value to look at.
            if (step.m_rows)
            {
                EXPECT_EQ(step.m_firstRow, reply.results.columns[0].i64Val.values[0]);
            }
        }

        // Going backwards is refused with an error status; restarting from the first row is the
        // one way back these steps use.
        hs2::TFetchResultsResp prior = connection->Fetch(operation, 1, hs2::TFetchOrientation::FETCH_PRIOR);
        EXPECT_EQ(hs2::TStatusCode::ERROR_STATUS, prior.status.statusCode);

        // A byte limit ends the batch once passed, never before its first row.
        hs2::TFetchResultsReq request;
        request.operationHandle = operation;
        // Starting from the first row each time makes the limits independent of each other and of
        // the steps above.
        request.orientation = hs2::TFetchOrientation::FETCH_FIRST;
        request.maxRows = 4;
        struct Limit
        {
            int64_t m_maxBytes;
            std::size_t m_rows;
        };
        // The numbers fit an id that counts 8 bytes, the size of a BIGINT. A limit of 1 or 8 is
        // reached with the first row, a limit of 9 with the second at 16 bytes, and 1000 is not
        // reached, so that maxRows ends the batch at 4.
        const Limit LIMITS[] = {{1, 1}, {8, 1}, {9, 2}, {1000, 4}};
        for (const Limit& limit : LIMITS)
        {
            SCOPED_TRACE(limit.m_maxBytes);
            request.__set_maxBytes(limit.m_maxBytes);
            hs2::TFetchResultsResp reply;
            (*connection)->FetchResults(reply, request);
            ASSERT_EQ(hs2::TStatusCode::SUCCESS_STATUS, reply.status.statusCode);
            EXPECT_EQ(limit.m_rows, RowCount(reply.results));
        }
    }

    TEST_F(TestServerSessionTest, AsynchronousStatementsReportRunningForTheConfiguredPolls)
    {
        // A statement this short would be finished before a client could see it running. The
        // setting makes the server answer RUNNING to the first two polls whatever the statement
        // does.
        m_config.m_runningPolls = 2;
        StartServer();
        auto connection = Connect();
        const hs2::TSessionHandle session = connection->OpenSession();

        // m_final is the state after the running polls. m_sqlState is compared where that state is
        // an error.
        struct Case
        {
            const char* m_sql;
            hs2::TOperationState::type m_final;
            const char* m_sqlState;
        };
        // One statement succeeds and one names a table that does not exist, since a failure has to
        // be held back for the same number of polls.
        const Case CASES[] = {
            {"SELECT 1", hs2::TOperationState::FINISHED_STATE, ""},
            {"SELECT * FROM missing_table", hs2::TOperationState::ERROR_STATE, "42P01"},
        };
        for (const Case& c : CASES)
        {
            SCOPED_TRACE(c.m_sql);
            hs2::TExecuteStatementReq request;
            request.sessionHandle = session;
            request.statement = c.m_sql;
            request.__set_runAsync(true);
            hs2::TExecuteStatementResp started;
            (*connection)->ExecuteStatement(started, request);
            // The start is a success in both cases, the missing table included. With runAsync the
            // error belongs to the operation and is told when its status is asked for.
            ASSERT_EQ(hs2::TStatusCode::SUCCESS_STATUS, started.status.statusCode);

            std::vector<hs2::TOperationState::type> states;
            // Four polls are two more than the configured running ones, so the final state is seen
            // twice and must not change once it is reached.
            for (int poll = 0; poll < 4; ++poll)
            {
                hs2::TGetOperationStatusReq statusRequest;
                statusRequest.operationHandle = started.operationHandle;
                hs2::TGetOperationStatusResp status;
                (*connection)->GetOperationStatus(status, statusRequest);
                // The call's own status differs from the operation's state: asking about a failed
                // operation is itself a success.
                ASSERT_EQ(hs2::TStatusCode::SUCCESS_STATUS, status.status.statusCode);
                states.push_back(status.operationState);
                if (hs2::TOperationState::ERROR_STATE == status.operationState)
                {
                    EXPECT_EQ(c.m_sqlState, status.sqlState);
                    // The message has to name the missing table, so that it is the statement's own
                    // error and not a general one.
                    EXPECT_NE(std::string::npos, status.errorMessage.find("missing_table"));
                }
            }
            const std::vector<hs2::TOperationState::type> expected = {
                hs2::TOperationState::RUNNING_STATE, hs2::TOperationState::RUNNING_STATE, c.m_final, c.m_final};
            EXPECT_EQ(expected, states);
        }
    }

    TEST_F(TestServerSessionTest, CancelStopsARunningOperation)
    {
        // Five running polls keep the operation from being reported as finished: the test asks for
        // its status just once, after the cancel.
        m_config.m_runningPolls = 5;
        StartServer();
        auto connection = Connect();
        const hs2::TSessionHandle session = connection->OpenSession();
        hs2::TExecuteStatementReq request;
        request.sessionHandle = session;
        request.statement = "SELECT id FROM generate_rows(5)";
        request.__set_runAsync(true);
        hs2::TExecuteStatementResp started;
        (*connection)->ExecuteStatement(started, request);

        hs2::TCancelOperationReq cancel;
        cancel.operationHandle = started.operationHandle;
        hs2::TCancelOperationResp cancelled;
        (*connection)->CancelOperation(cancelled, cancel);
        EXPECT_EQ(hs2::TStatusCode::SUCCESS_STATUS, cancelled.status.statusCode);

        hs2::TGetOperationStatusReq statusRequest;
        statusRequest.operationHandle = started.operationHandle;
        hs2::TGetOperationStatusResp status;
        (*connection)->GetOperationStatus(status, statusRequest);
        // Without the cancel this first poll would answer RUNNING, so the state shown here can
        // come from nothing else.
        EXPECT_EQ(hs2::TOperationState::CANCELED_STATE, status.operationState);
        // Although the statement would have given five rows, a cancelled operation has none to
        // fetch and answers with an error.
        EXPECT_EQ(hs2::TStatusCode::ERROR_STATUS, connection->Fetch(started.operationHandle, 10).status.statusCode);

        // Cancelling does not release the operation. The handle stays known until it is closed,
        // which is why this close succeeds and the count falls to 0 after it.
        hs2::TCloseOperationReq close;
        close.operationHandle = started.operationHandle;
        hs2::TCloseOperationResp closed;
        (*connection)->CloseOperation(closed, close);
        EXPECT_EQ(hs2::TStatusCode::SUCCESS_STATUS, closed.status.statusCode);
        EXPECT_EQ(0u, m_server->GetOperationCount());
        // A closed operation is no longer known.
        (*connection)->CloseOperation(closed, close);
        // The second close fails on the handle, not on the statement, so the status is
        // INVALID_HANDLE_STATUS and not ERROR_STATUS.
        EXPECT_EQ(hs2::TStatusCode::INVALID_HANDLE_STATUS, closed.status.statusCode);
    }

    TEST_F(TestServerSessionTest, DirectResultsCarryStatusMetadataAndFirstRows)
    {
        StartServer();
        auto connection = Connect();
        const hs2::TSessionHandle session = connection->OpenSession();

        // m_rows is what the query gives, m_directRows what the client will take with the reply,
        // and m_closed whether the server is expected to have closed the operation by itself.
        struct Case
        {
            int m_rows;
            int64_t m_directRows;
            bool m_closed;
        };
        // With 3 rows and room for 10 the whole result fits into the reply, and the server closes
        // the operation at once. Of 30 rows the first 10 come along and the operation stays open.
        // An empty result counts as complete, so it is closed too.
        const Case CASES[] = {{3, 10, true}, {30, 10, false}, {0, 10, true}};
        for (const Case& c : CASES)
        {
            SCOPED_TRACE(c.m_rows);
            hs2::TExecuteStatementReq request;
            request.sessionHandle = session;
            request.statement = "SELECT id, name FROM generate_rows(" + std::to_string(c.m_rows) + ")";
            hs2::TSparkGetDirectResults direct;
            direct.maxRows = c.m_directRows;
            request.__set_getDirectResults(direct);
            hs2::TExecuteStatementResp reply;
            (*connection)->ExecuteStatement(reply, request);
            ASSERT_EQ(hs2::TStatusCode::SUCCESS_STATUS, reply.status.statusCode) << reply.status.errorMessage;
            // A server may leave direct results out, so their presence is checked before their
            // parts are read.
            ASSERT_TRUE(reply.__isset.directResults);
            const hs2::TSparkDirectResults& results = reply.directResults;
            EXPECT_EQ(hs2::TOperationState::FINISHED_STATE, results.operationStatus.operationState);
            // The columns are described even where there are no rows, so a client needs no further
            // call for the metadata of the empty result.
            ASSERT_TRUE(results.__isset.resultSetMetadata);
            EXPECT_EQ(2u, results.resultSetMetadata.schema.columns.size());
            EXPECT_EQ(hs2::TSparkRowSetType::COLUMN_BASED_SET, results.resultSetMetadata.resultFormat);
            ASSERT_TRUE(results.__isset.resultSet);
            // The smaller of the two numbers comes with the reply: 3, 10 and 0 rows for the three
            // cases.
            EXPECT_EQ(static_cast<std::size_t>(std::min<int64_t>(c.m_rows, c.m_directRows)),
                      RowCount(results.resultSet.results));
            // The answer to a close that the client did not ask for is present exactly when
            // nothing is left to fetch. The flag for more rows must say the opposite.
            EXPECT_EQ(c.m_closed, results.__isset.closeOperation);
            EXPECT_EQ(!c.m_closed, results.resultSet.hasMoreRows);
            // Fetching goes on just for the operation that is still open, and it must continue
            // after the direct rows: 30 - 10 = 20 are left.
            if (!c.m_closed)
            {
                // The rest follows with ordinary fetches.
                EXPECT_EQ(static_cast<std::size_t>(c.m_rows - c.m_directRows),
                          FetchAllRows(*connection, reply.operationHandle).size());
            }
        }
    }

    // By default the server answers as Spark's own Thrift server: Hive's V10 whatever the client
    // offers, and the Spark extensions a client asks for are fields it does not know.
    TEST_F(TestServerSessionTest, DefaultServerSpeaksSparksOwnProtocol)
    {
        // The fixture's own settings are replaced by those of a plain TestServerConfig, since the
        // defaults are what is tested. The user and password have to be put back, or Connect would
        // log in with credentials the server does not have.
        m_config = Talvo::TestServer::TestServerConfig();
        m_config.m_user = USER;
        m_config.m_password = PASSWORD;
        StartServer();
        auto connection = Connect();
        hs2::TOpenSessionResp opened;
        (*connection)->OpenSession(opened, Hs2Connection::SparkClientRequest());
        ASSERT_EQ(hs2::TStatusCode::SUCCESS_STATUS, opened.status.statusCode) << opened.status.errorMessage;
        // The version comes from Hive's numbering although the request is that of a Spark client.
        EXPECT_EQ(hs2::TProtocolVersion::HIVE_CLI_SERVICE_PROTOCOL_V10, opened.serverProtocolVersion);

        hs2::TExecuteStatementReq request;
        request.sessionHandle = opened.sessionHandle;
        request.statement = "SELECT id FROM generate_rows(3)";
        hs2::TSparkGetDirectResults direct;
        direct.maxRows = 10;
        // The client asks for two Spark extensions here, direct results and Arrow batches. The
        // statement must succeed nevertheless, with both requests passed over in silence.
        request.__set_getDirectResults(direct);
        request.__set_canReadArrowResult(true);
        hs2::TExecuteStatementResp reply;
        (*connection)->ExecuteStatement(reply, request);
        ASSERT_EQ(hs2::TStatusCode::SUCCESS_STATUS, reply.status.statusCode) << reply.status.errorMessage;
        // The reply has no direct results, so the client has to ask for metadata and rows itself,
        // as the next calls do.
        EXPECT_FALSE(reply.__isset.directResults);
        hs2::TGetResultSetMetadataReq metadataRequest;
        metadataRequest.operationHandle = reply.operationHandle;
        hs2::TGetResultSetMetadataResp metadata;
        (*connection)->GetResultSetMetadata(metadata, metadataRequest);
        EXPECT_NE(hs2::TSparkRowSetType::ARROW_BASED_SET, metadata.resultFormat);
        // The three rows all arrive through ordinary fetches: none of them may have been used up
        // by the direct results that were asked for.
        EXPECT_EQ((std::vector<std::string>{"0", "1", "2"}), FetchAllRows(*connection, reply.operationHandle));

        // SET -v: Spark's columns, and the version a client reads to know Spark SQL.
        const hs2::TOperationHandle settings = connection->Run(opened.sessionHandle, "SET -v");
        const hs2::TTableSchema schema = connection->Metadata(settings);
        // The number of columns is checked first, because the next two lines read the columns at
        // index 2 and 3.
        ASSERT_EQ(4u, schema.columns.size());
        EXPECT_EQ("meaning", schema.columns[2].columnName);
        EXPECT_EQ("Since version", schema.columns[3].columnName);
        const std::vector<std::string> rows = FetchAllRows(*connection, settings);
        EXPECT_NE(rows.end(), std::find_if(rows.begin(), rows.end(), [](const std::string& in_row) {
                      // Compares the start of the row, the key and the value with their bars,
                      // which is 29 characters long. The meaning and version columns that follow
                      // are left open.
                      return 0 == in_row.compare(0, 29, "spark.sql.hive.version|2.3.9|");
                  }));
    }

    TEST_F(TestServerSessionTest, BindsParametersByPositionAndName)
    {
        StartServer();
        auto connection = Connect();
        const hs2::TSessionHandle session = connection->OpenSession();

        // Builds one parameter. With a name it is bound by that name and the ordinal is ignored;
        // without one it is bound by its position, counted from 1. A null value leaves the value
        // unset, which stands for SQL's NULL and differs from an empty string.
        auto parameter = [](int in_ordinal, const char* in_name, const char* in_type, const char* in_value) {
            hs2::TSparkParameter p;
            if (in_name)
                p.__set_name(in_name);
            else
                p.__set_ordinal(in_ordinal);
            p.__set_type(in_type);
            if (in_value)
            {
                hs2::TSparkParameterValue value;
                value.__set_stringValue(in_value);
                p.__set_value(value);
            }
            return p;
        };
        hs2::TExecuteStatementReq request;
        request.sessionHandle = session;
        // The statement mixes both kinds of marker. The three question marks take the ordinals 1
        // to 3 in order, and :label takes the parameter of that name.
        request.statement = "SELECT ? + 1, typeof(?), ?, :label || '!'";
        request.__set_parameters({parameter(1, nullptr, "INT", "41"), parameter(2, nullptr, "DOUBLE", "2.5"),
                                  parameter(3, nullptr, "STRING", nullptr), parameter(0, "label", "STRING", "hi")});
        hs2::TExecuteStatementResp reply;
        (*connection)->ExecuteStatement(reply, request);
        ASSERT_EQ(hs2::TStatusCode::SUCCESS_STATUS, reply.status.statusCode) << reply.status.errorMessage;
        // Each value must arrive in its declared type although it travels as text: "41" is an INT,
        // so adding 1 gives 42, and "2.5" reports itself as double. The third parameter has no
        // value and reads NULL, and "hi" is joined with the exclamation mark.
        EXPECT_EQ(std::vector<std::string>{"42|double|NULL|hi!"}, FetchAllRows(*connection, reply.operationHandle));

        // The statement stays the same, but its markers now have no values and the one parameter
        // sent matches none of them, so it must be refused.
        request.__set_parameters({parameter(0, "nosuch", "STRING", "x")});
        (*connection)->ExecuteStatement(reply, request);
        EXPECT_EQ(hs2::TStatusCode::ERROR_STATUS, reply.status.statusCode);
    }

    TEST_F(TestServerSessionTest, ReportsErrorsWithSqlState)
    {
        StartServer();
        auto connection = Connect();
        const hs2::TSessionHandle session = connection->OpenSession();

        // As Spark 3.5 answers: its SQLSTATE, and its error class and text leading the message.
        struct Case
        {
            const char* m_sql;
            const char* m_sqlState;
            const char* m_message;
        };
        const Case CASES[] = {
            {"SELEC 1", "42601", "[PARSE_SYNTAX_ERROR] Syntax error at or near 'SELEC'."},
            {"SELECT (1", "42601", "[PARSE_SYNTAX_ERROR] Syntax error at or near end of input."},
            {"SELECT {fn x}", "42601", "[PARSE_SYNTAX_ERROR] Syntax error at or near '{'."},
            {"SELECT 'abc", "42601", "[PARSE_SYNTAX_ERROR] Syntax error at or near '''."},
            {"SELECT (SELECT 1, 2)", "42823",
             "[INVALID_SUBQUERY_EXPRESSION.SCALAR_SUBQUERY_RETURN_MORE_THAN_ONE_OUTPUT_COLUMN] Invalid subquery: Scalar "
             "subquery must return only one column, but got 2."},
            {"SELECT * FROM no_such_table", "42P01",
             "[TABLE_OR_VIEW_NOT_FOUND] The table or view `no_such_table` cannot be found. Verify the spelling"},
            {"SELECT * FROM default.no_such_table", "42P01",
             "[TABLE_OR_VIEW_NOT_FOUND] The table or view `default`.`no_such_table` cannot be found."},
            {"SELECT nocol FROM (SELECT 1 AS a) t", "42703",
             "[UNRESOLVED_COLUMN.WITHOUT_SUGGESTION] A column or function parameter with name `nocol` cannot be"
             " resolved."},
            {"SELECT no_such_function(1)", "42883",
             "[UNRESOLVED_ROUTINE] Cannot resolve function `no_such_function` on search path"},
            {"SELECT 1; SELECT 2", "42601", "[PARSE_SYNTAX_ERROR] Syntax error at or near 'SELECT': extra input 'SELECT'."},
            {"USE nowhere", "42704", "[SCHEMA_NOT_FOUND]"},
            {"DESC no_such_table", "42P01", "[TABLE_OR_VIEW_NOT_FOUND]"},
            {"SHOW TABLES IN nowhere", "42704", "[SCHEMA_NOT_FOUND]"},
        };
        // The statements share a session, which must stay usable after each error; that matters
        // for the parts below, which go on using it.
        for (const Case& c : CASES)
        {
            SCOPED_TRACE(c.m_sql);
            hs2::TExecuteStatementResp reply = connection->Execute(session, c.m_sql);
            // These statements run synchronously, so the error is in the reply to the statement
            // itself and no operation has to be polled for it.
            EXPECT_EQ(hs2::TStatusCode::ERROR_STATUS, reply.status.statusCode);
            EXPECT_EQ(c.m_sqlState, reply.status.sqlState);
            EXPECT_NE(std::string::npos, reply.status.errorMessage.find(c.m_message)) << reply.status.errorMessage;
        }
        // The exceptions' names lead, as Spark's Thrift server writes them.
        EXPECT_EQ("org.apache.hive.service.cli.HiveSQLException: Error running query: [PARSE_SYNTAX_ERROR] "
                  "org.apache.spark.sql.catalyst.parser.ParseException: \n[PARSE_SYNTAX_ERROR] Syntax error at or near "
                  "'SELEC'.",
                  connection->Execute(session, "SELEC 1").status.errorMessage);
        // An error found after parsing has the name of a different exception, and no line break
        // follows that name as it does in the syntax error above. The error class stands both
        // before and after the exception's name.
        EXPECT_EQ("org.apache.hive.service.cli.HiveSQLException: Error running query: [UNRESOLVED_ROUTINE] "
                  "org.apache.spark.sql.AnalysisException: [UNRESOLVED_ROUTINE] Cannot resolve function `nofn` on "
                  "search path [`system`.`builtin`, `system`.`session`, `spark_catalog`.`default`].",
                  connection->Execute(session, "SELECT nofn(1)").status.errorMessage);

        // Handles the server never issued, or whose secret is wrong.
        hs2::TSessionHandle forged = session;
        // Flipping one bit of the secret's first byte makes it wrong for certain, whatever the
        // byte was, while the identifier stays right. The refusal therefore shows that knowing a
        // session's identifier is not enough.
        forged.sessionId.secret[0] = static_cast<char>(forged.sessionId.secret[0] ^ 1);
        EXPECT_EQ(hs2::TStatusCode::INVALID_HANDLE_STATUS, connection->Execute(forged, "SELECT 1").status.statusCode);
        hs2::TOperationHandle unknown;
        // This identifier does not even have the length of a real one, and the server has to
        // answer with a status all the same.
        unknown.operationId.guid = "nonsense";
        EXPECT_EQ(hs2::TStatusCode::INVALID_HANDLE_STATUS, connection->Fetch(unknown, 1).status.statusCode);

        // A closed session closes its operations.
        connection->Run(session, "SELECT 1");
        // The count is 1 although many statements ran in this session before: the refused ones
        // must not have left operations behind.
        EXPECT_EQ(1u, m_server->GetOperationCount());
        hs2::TCloseSessionReq close;
        close.sessionHandle = session;
        hs2::TCloseSessionResp closed;
        (*connection)->CloseSession(closed, close);
        EXPECT_EQ(hs2::TStatusCode::SUCCESS_STATUS, closed.status.statusCode);
        // The test did not close the operation itself, so a count of 0 shows that it went with its
        // session.
        EXPECT_EQ(0u, m_server->GetOperationCount());
        EXPECT_EQ(0u, m_server->GetSessionCount());
        // The handle was valid a moment ago, but the server no longer knows it, and it is refused
        // just as the forged one was.
        EXPECT_EQ(hs2::TStatusCode::INVALID_HANDLE_STATUS, connection->Execute(session, "SELECT 1").status.statusCode);
    }

    TEST_F(TestServerSessionTest, GetInfoAnswersKnownItems)
    {
        StartServer();
        auto connection = Connect();
        const hs2::TSessionHandle session = connection->OpenSession();
        // An item of GetInfo and the text it must answer with.
        struct Case
        {
            hs2::TGetInfoType::type m_type;
            const char* m_text;
        };
        // The user's name is the one the connection logged in with. The others describe the
        // product as a client reads them to recognise Spark.
        const Case CASES[] = {{hs2::TGetInfoType::CLI_SERVER_NAME, "Spark SQL"},
                              {hs2::TGetInfoType::CLI_DBMS_NAME, "Spark SQL"},
                              {hs2::TGetInfoType::CLI_DBMS_VER, "3.5.0"},
                              {hs2::TGetInfoType::CLI_USER_NAME, USER}};
        for (const Case& c : CASES)
        {
            hs2::TGetInfoReq request;
            request.sessionHandle = session;
            request.infoType = c.m_type;
            hs2::TGetInfoResp reply;
            (*connection)->GetInfo(reply, request);
            EXPECT_EQ(hs2::TStatusCode::SUCCESS_STATUS, reply.status.statusCode);
            EXPECT_EQ(c.m_text, reply.infoValue.stringValue);
        }
        hs2::TGetInfoReq request;
        request.sessionHandle = session;
        // The same item is asked for in OpenSessionAnswers, where it is left blank among the
        // others. Asked for alone, it has no place to keep, so the whole call answers with an
        // error.
        request.infoType = hs2::TGetInfoType::CLI_ODBC_KEYWORDS;
        hs2::TGetInfoResp reply;
        (*connection)->GetInfo(reply, request);
        EXPECT_EQ(hs2::TStatusCode::ERROR_STATUS, reply.status.statusCode);
    }
}

namespace
{
    // Runs scripts of statements across several sessions of one server, to show what a session
    // still sees of a table after another has changed it. The sessions share the tables, while
    // each remembers for itself which state of a table it has read.
    class TestServerStaleReadsTest : public TestServerFixture
    {
    protected:
        // A statement of session m_session and Spark's answer: an empty SQLSTATE is success.
        struct Case
        {
            // An index into the three sessions RunCases opens, so 0, 1 or 2.
            int m_session;
            const char* m_sql;
            const char* m_sqlState;
            std::vector<std::string> m_rows;
        };

        // Runs the cases in order as one script, in which a case depends on what those before it
        // have written and read; moving or removing one changes the answers of later ones. It
        // starts the server itself, so a test has to change m_config before calling it.
        void RunCases(const std::vector<Case>& in_cases)
        {
            StartServer();
            auto connection = Connect();
            // All the sessions go over one connection, so what keeps their views of a table apart
            // can just be the session.
            const std::vector<hs2::TSessionHandle> sessions = {connection->OpenSession(), connection->OpenSession(),
                                                               connection->OpenSession()};
            for (const Case& c : in_cases)
            {
                SCOPED_TRACE(std::to_string(c.m_session) + ": " + c.m_sql);
                ExpectAnswer(*connection, sessions[c.m_session], c.m_sql, c.m_sqlState, c.m_rows);
            }
        }
    };

    // A session's view is renewed by its own write or by REFRESH TABLE. Session 0 still counts 1
    // row after session 1 has added a second, and 2 after a third, until its own INSERT lets it
    // see 4. Session 1 has not read r since its last write, so its INSERT from r itself reads
    // those 4 rows and adds 11 to 14: 8 rows with the sum 10 + 50 = 60. After the table is dropped
    // and made again, the old view fails with HY000 until it is refreshed.
    TEST_F(TestServerStaleReadsTest, ASessionKeepsAFileSourceTableAsItFirstReadIt)
    {
        // Spark 3.5.10's answers.
        RunCases({
            {0, "CREATE TABLE r (x INT) USING parquet", "", {}},
            {0, "INSERT INTO r VALUES (1)", "", {}},
            {0, "SELECT count(*) FROM r", "", {"1"}},
            {1, "SELECT sum(x) FROM r", "", {"1"}},
            {1, "INSERT INTO r VALUES (2)", "", {}},
            {0, "SELECT count(*) FROM r", "", {"1"}},
            {0, "SELECT x FROM default.r", "", {"1"}},
            {0, "SELECT count(*) FROM r a JOIN r b ON a.x = b.x", "", {"1"}},
            {0, "SELECT count(*) FROM (SELECT x FROM r WHERE x IN (SELECT x FROM r)) q", "", {"1"}},
            {0, "SHOW TABLES LIKE 'r'", "", {"default|r|false"}},
            {0, "SELECT count(*) FROM r", "", {"1"}},
            // Its own write shows it the whole table, the other session's rows too.
            {1, "SELECT count(*) FROM r", "", {"2"}},
            {0, "REFRESH TABLE r", "", {}},
            {0, "SELECT count(*) FROM r", "", {"2"}},
            // A session that has not read the table sees all of it.
            {1, "INSERT INTO r VALUES (3)", "", {}},
            {2, "SELECT count(*) FROM r", "", {"3"}},
            {0, "SELECT count(*) FROM r", "", {"2"}},
            {0, "CREATE TEMPORARY VIEW rv AS SELECT x FROM r", "", {}},
            {0, "SELECT count(*) FROM rv", "", {"2"}},
            {0, "INSERT INTO r VALUES (4)", "", {}},
            {0, "SELECT count(*) FROM r", "", {"4"}},
            {1, "INSERT INTO r SELECT x + 10 FROM r", "", {}},
            {0, "SELECT count(*) FROM rv", "", {"4"}},
            {0, "REFRESH TABLE default.r", "", {}},
            {0, "SELECT count(*), sum(x) FROM rv", "", {"8|60"}},
            // Rows another session dropped with the table are files that went.
            {1, "DROP TABLE r", "", {}},
            {1, "CREATE TABLE r USING parquet AS SELECT 7 AS x", "", {}},
            {0, "SELECT count(*) FROM r", "HY000", {}},
            {1, "SELECT x FROM r", "", {"7"}},
            {2, "SELECT x FROM r", "HY000", {}},
            {0, "REFRESH TABLE r", "", {}},
            {0, "SELECT x FROM r", "", {"7"}},
            {0, "REFRESH TABLE missing", "42P01", {}},
            {0, "REFRESH TABLE default.missing", "42P01", {}},
            {0, "REFRESH TABLE global_temp.missing", "42P01", {}},
            {0, "REFRESH TABLE rv", "", {}},
            {0, "REFRESH '/tmp/gone'", "", {}},
            // A Hive table is read afresh each time.
            {0, "CREATE TABLE h (x INT)", "", {}},
            {0, "INSERT INTO h VALUES (1)", "", {}},
            {0, "SELECT count(*) FROM h", "", {"1"}},
            {1, "INSERT INTO h VALUES (2)", "", {}},
            {0, "SELECT count(*) FROM h", "", {"2"}},
        });
    }

    // The script repeats the main steps with a CREATE TABLE that names no format. In the test
    // above such a table is read afresh each time, while here session 0 keeps its count of 1 after
    // the other session's INSERT. Rows that went with a dropped table are reported as KD001
    // instead of HY000. ROW FORMAT DELIMITED still makes a Hive table, so h shows the other
    // session's row at once.
    TEST_F(TestServerStaleReadsTest, UnderSpark4ATableWithoutAFormatIsAFileSourceTable)
    {
        // Has to be set before RunCases, which starts the server.
        m_config.m_sparkRelease = Talvo::TestServer::SparkRelease::SPARK_4_3;
        // Spark 4.3.0's answers.
        RunCases({
            {0, "CREATE TABLE r (x INT)", "", {}},
            {0, "INSERT INTO r VALUES (1)", "", {}},
            {0, "SELECT count(*) FROM r", "", {"1"}},
            {1, "INSERT INTO r VALUES (2)", "", {}},
            {0, "SELECT count(*) FROM r", "", {"1"}},
            {1, "DROP TABLE r", "", {}},
            {1, "CREATE TABLE r (x INT)", "", {}},
            {0, "SELECT count(*) FROM r", "KD001", {}},
            {0, "REFRESH TABLE r", "", {}},
            {0, "SELECT count(*) FROM r", "", {"0"}},
            {0, "CREATE TABLE h (x INT) ROW FORMAT DELIMITED FIELDS TERMINATED BY ','", "", {}},
            {0, "SELECT count(*) FROM h", "", {"0"}},
            {1, "INSERT INTO h VALUES (2)", "", {}},
            {0, "SELECT count(*) FROM h", "", {"1"}},
        });
    }
}

namespace
{
    // Added rows stay hidden, but removed ones are an error. Session 0 has read st1 with the sum 1
    // + 2 = 3; the other session then truncates partition 1 and adds 5, and the old view fails
    // instead of answering 3. After the refresh the sum is 2 + 5 = 7. With st2 nothing is removed,
    // so session 0 just goes on seeing its first sum, 1.
    TEST_F(TestServerStaleReadsTest, ATruncateRemovesRowsAndAParquetHiveTableIsKept)
    {
        // Spark 3.5.10's answers: TRUNCATE removes files, as a DELETE does; Spark reads a Hive
        // table stored as Parquet as a file source.
        RunCases({
            {0, "CREATE TABLE st1 (x INT, p INT) USING parquet PARTITIONED BY (p)", "", {}},
            {0, "INSERT INTO st1 VALUES (1, 1), (2, 2)", "", {}},
            {0, "SELECT sum(x) FROM st1", "", {"3"}},
            {1, "TRUNCATE TABLE st1 PARTITION (p = 1)", "", {}},
            {1, "INSERT INTO st1 VALUES (5, 3)", "", {}},
            {0, "SELECT sum(x) FROM st1", "HY000", {}},
            {0, "REFRESH TABLE st1", "", {}},
            {0, "SELECT sum(x) FROM st1", "", {"7"}},
            {1, "TRUNCATE TABLE st1", "", {}},
            {0, "SELECT sum(x) FROM st1", "HY000", {}},
            {0, "CREATE TABLE st2 (x INT) STORED AS PARQUET", "", {}},
            {0, "INSERT INTO st2 VALUES (1)", "", {}},
            {0, "SELECT sum(x) FROM st2", "", {"1"}},
            {1, "INSERT INTO st2 VALUES (2)", "", {}},
            {0, "SELECT sum(x) FROM st2", "", {"1"}},
        });
    }

    // Two rows are deleted and two others added, so the table has as many rows as before, and
    // neither their number nor their rowids tell that they are different ones. The old view must
    // fail all the same, and after the refresh it gives 5 + 6 = 11. An UPDATE counts as a removal
    // too: changing one row is enough to make session 0's view fail.
    TEST_F(TestServerStaleReadsTest, RowsAnotherSessionRemovedAreFilesThatWent)
    {
        // The server's own row-level DELETE and UPDATE: the rows added after them take the
        // removed rows' rowids, which the rows seen must not read as theirs.
        m_config.m_isRowLevelDml = true;
        RunCases({
            {0, "CREATE TABLE r (x INT) USING parquet", "", {}},
            {0, "INSERT INTO r VALUES (1), (2)", "", {}},
            {0, "SELECT sum(x) FROM r", "", {"3"}},
            {1, "DELETE FROM r", "", {}},
            {1, "INSERT INTO r VALUES (5), (6)", "", {}},
            {0, "SELECT sum(x) FROM r", "HY000", {}},
            {0, "REFRESH TABLE r", "", {}},
            {0, "SELECT sum(x) FROM r", "", {"11"}},
            {1, "UPDATE r SET x = 0 WHERE x = 5", "", {}},
            {0, "SELECT sum(x) FROM r", "HY000", {}},
        });
    }
}

namespace
{
    // Adds nothing to TestServerFixture; it gives the test below a suite name of its own.
    class TestServerSessionFunctionsTest : public TestServerFixture
    {
    };

    TEST_F(TestServerSessionFunctionsTest, ReadTheSessionWhereverAnExpressionStands)
    {
        // Spark 3.5 names both schema calls current_database(), 4.3 current_schema().
        const struct
        {
            // Pairs a release with the one name it gives to a column made by either schema
            // function.
            Talvo::TestServer::SparkRelease m_release;
            const char* m_schemaName;
        } releases[] = {{Talvo::TestServer::SparkRelease::SPARK_3_5, "current_database()"},
                        {Talvo::TestServer::SparkRelease::SPARK_4_3, "current_schema()"}};
        for (const auto& release : releases)
        {
            SCOPED_TRACE(release.m_schemaName);
            // The configuration is made anew for each release, so nothing set in the first round
            // carries over into the second.
            m_config = DefaultConfig();
            m_config.m_sparkRelease = release.m_release;
            m_config.m_extraSchemas = {"sales"};
            StartServer();
            std::unique_ptr<Hs2Connection> connection = Connect();
            const hs2::TSessionHandle session = connection->OpenSession();
            // Moves the session out of the default schema, so that a function which answered a
            // fixed name would be found out.
            connection->Run(session, "USE sales");
            const struct
            {
                // A statement, the names of its columns and its single row.
                std::string m_sql;
                std::vector<std::string> m_names;
                std::string m_row;
            } cases[] = {
                {"SELECT current_database(), CURRENT_SCHEMA(), current_catalog(), current_user()",
                 {release.m_schemaName, release.m_schemaName, "current_catalog()", "current_user()"},
                 "sales|sales|spark_catalog|" + std::string(USER)},
                {"SELECT upper(current_schema()) AS u FROM (SELECT 1) WHERE current_database() = 'sales'", {"u"}, "SALES"},
                // A literal that reads like a call stays text.
                {"SELECT 'current_schema()'", {"current_schema()"}, "current_schema()"},
            };
            // The column's name follows the release and not the spelling: CURRENT_SCHEMA() in
            // capitals gets the same name as current_database(). In the second statement the call
            // stands inside another function and in the WHERE clause, where a wrong schema would
            // give no row at all. The third has the call's text in quotes, which must come back
            // unchanged instead of as sales.
            for (const auto& c : cases)
            {
                SCOPED_TRACE(c.m_sql);
                const hs2::TOperationHandle operation = connection->Run(session, c.m_sql);
                const hs2::TTableSchema schema = connection->Metadata(operation);
                std::vector<std::string> names;
                for (const hs2::TColumnDesc& column : schema.columns)
                {
                    names.push_back(column.columnName);
                    // These columns are all text, the quoted literal included, so one type serves
                    // for every case.
                    EXPECT_EQ(hs2::TTypeId::STRING_TYPE, column.typeDesc.types.at(0).primitiveEntry.type);
                }
                EXPECT_EQ(c.m_names, names);
                EXPECT_EQ(std::vector<std::string>{c.m_row}, FetchAllRows(*connection, operation));
            }
            // The connection is closed before the server it belongs to is stopped. Left to the end
            // of the loop's body, it would outlive the server by one step.
            connection.reset();
            // The server has to be stopped before the next round starts another one with the other
            // release.
            m_server->Stop();
        }
    }
}
