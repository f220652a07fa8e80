// The HiveServer1 mode through the generated client over a socket: statements and their rows,
// schemas and exceptions; the metastore calls; the methods it refuses; and the faults.

#include "testserver/TestServerClient.h"

#include "Protocol/ThriftHive.h"

#include <thrift/TApplicationException.h>
#include <thrift/protocol/TProtocolException.h>
#include <thrift/transport/TTransportException.h>

#include <chrono>
#include <functional>

namespace TestServerHiveServer1TestScope
{
using namespace TalvoTest;
using Talvo::TestServer::FaultAction;
using Talvo::TestServer::FaultRule;
namespace hs1 = Apache::Hadoop::Hive;

namespace
{
    /// One plain, unframed binary connection, bounded like a careful client.
    class Hs1Connection
    {
    public:
        // Opens the connection straight away, so the server must already be listening; a refused
        // connection throws out of the constructor. The layers are built from the inside out:
        // socket, buffer, protocol, client.
        explicit Hs1Connection(int in_port)
        {
            auto socket = std::make_shared<apache::thrift::transport::TSocket>("127.0.0.1", in_port);
            // Sixty seconds without data turns into a TTransportException, so a reply that never
            // comes fails one test instead of hanging the run.
            socket->setRecvTimeout(60000);
            m_transport = std::make_shared<apache::thrift::transport::TBufferedTransport>(socket);
            m_transport->open();
            // A string may hold 64 MiB and a container 16777216 elements; a larger length in a
            // reply raises TProtocolException before anything is allocated for it. Strict reading
            // is off, so a reply without the version header is accepted, while strict writing puts
            // that header on each request.
            m_protocol = std::make_shared<apache::thrift::protocol::TBinaryProtocol>(m_transport, 64 * 1024 * 1024,
                                                                                      16 * 1024 * 1024, false, true);
            m_client = std::make_unique<hs1::ThriftHiveClient>(m_protocol);
        }

        // Through the unique_ptr that ConnectHs1 returns, (*connection)->execute(...) reaches the
        // generated client, while connection->FetchAll() reaches the helpers of this class.
        hs1::ThriftHiveClient* operator->() { return m_client.get(); }

        // Lets a client of another service send its calls over this same connection. Both clients
        // then share one buffer, so a call must be finished before the other client starts one.
        std::shared_ptr<apache::thrift::protocol::TProtocol> Protocol() { return m_protocol; }

        // Takes the rows still unread of the last execute, each row one string with its columns
        // joined by tabs. What fetchOne or fetchN took before is not repeated.
        std::vector<std::string> FetchAll()
        {
            std::vector<std::string> rows;
            m_client->fetchAll(rows);
            return rows;
        }

        /// The last result's columns as "name:type", checking every comment is empty.
        std::vector<std::string> SchemaTexts()
        {
            // Asks about the result the connection holds and uses up no rows, so it works before
            // the fetch, as in the statement table, and after it, as in the SHOW FUNCTIONS test.
            hs1::Schema schema;
            m_client->getSchema(schema);
            std::vector<std::string> texts;
            for (const hs1::FieldSchema& field : schema.fieldSchemas)
            {
                EXPECT_EQ("", field.comment) << field.name;
                texts.push_back(field.name + ":" + field.type);
            }
            return texts;
        }

    private:
        std::shared_ptr<apache::thrift::transport::TTransport> m_transport;
        std::shared_ptr<apache::thrift::protocol::TProtocol> m_protocol;
        std::unique_ptr<hs1::ThriftHiveClient> m_client;
    };

    // Each test starts the server itself, so it can still change the configuration that SetUp
    // prepared, such as the Hive version or the faults.
    class TestServerHiveServer1Test : public TestServerFixture
    {
    protected:
        // Only fills in the configuration. A test has to call StartServer() before ConnectHs1() or
        // Environment(), as both need the port of a running server.
        void SetUp() override
        {
            m_config.m_isHiveServer1 = true;
            m_config.m_extraSchemas = {"sales"};
            // The values are picked for how they print: 12.5 becomes 12.50 at scale 2, the
            // fraction .500 shrinks to .5, 9000000000 does not fit 32 bits, and 'x y' holds a
            // space that must not be taken for a column break. The second row covers NULL in three
            // types and a timestamp without a fraction.
            m_config.m_initSql =
                "CREATE TABLE t (i INT, b BOOLEAN, d DECIMAL(10,2), ts TIMESTAMP, s STRING, f DOUBLE, n BIGINT);"
                "INSERT INTO t VALUES (1, true, 12.5, '2024-01-02 03:04:05.500', 'x y', 1.5, 9000000000),"
                " (2, false, NULL, '2024-01-02 03:04:05', NULL, NULL, -1);"
                "CREATE TABLE sales.orders (id INT, amount DECIMAL(8,3));";
        }

        // Each call opens a connection of its own, with its own result, current schema and
        // settings.
        std::unique_ptr<Hs1Connection> ConnectHs1()
        {
            return std::make_unique<Hs1Connection>(m_server->GetPort());
        }

        /// Rows of "set -v" on a new connection.
        std::vector<std::string> Environment()
        {
            // A fresh connection keeps settings made elsewhere in a test out of the listing.
            auto connection = ConnectHs1();
            (*connection)->execute("set -v");
            return connection->FetchAll();
        }
    };

    TEST_F(TestServerHiveServer1Test, StatementsAnswerRowsSchemasOrExceptions)
    {
        // With m_errorCode 0 the rows and the schema are compared. With another code only the code
        // and the SQL state are, and the empty rows and schema of that case are not looked at.
        struct Case
        {
            const char* m_statement;
            std::vector<std::string> m_rows;
            std::vector<std::string> m_schema;
            int m_errorCode;
            const char* m_sqlState;
        };
        // Shared by the full select and its LIMIT 0 form, since a result without rows must still
        // describe all its columns.
        const std::vector<std::string> tSchema = {"i:int", "b:boolean", "d:decimal(10,2)", "ts:timestamp",
                                                  "s:string", "f:double", "n:bigint"};
        // LIMIT_ZERO is just the alias of the subquery. The set and use statements succeed with
        // neither rows nor columns. A missing table gives 10001 whether or not its schema is
        // named, and a keyword in place of a schema name gives 10601, both under SQL state 42000.
        const Case cases[] = {
            {"SELECT * FROM t ORDER BY i",
             {"1\ttrue\t12.50\t2024-01-02 03:04:05.5\tx y\t1.5\t9000000000",
              "2\tfalse\tNULL\t2024-01-02 03:04:05\tNULL\tNULL\t-1"},
             tSchema, 0, ""},
            {"SELECT * FROM t LIMIT 0", {}, tSchema, 0, ""},
            {"SELECT * FROM (SELECT i FROM t) LIMIT_ZERO LIMIT 0", {}, {"i:int"}, 0, ""},
            {"SHOW DATABASES", {"default", "sales"}, {"namespace:string"}, 0, ""},
            {"SHOW TABLES FROM `sales`", {"orders"}, {"tab_name:string"}, 0, ""},
            {"SHOW TABLES", {"t"}, {"tab_name:string"}, 0, ""},
            {"set hive.x=1", {}, {}, 0, ""},
            {"use sales", {}, {}, 0, ""},
            {"SELECT * FROM missing", {}, {}, 10001, "42000"},
            {"SELECT * FROM sales.absent", {}, {}, 10001, "42000"},
            {"USE select", {}, {}, 10601, "42000"},
        };
        StartServer();
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_statement);
            // A connection per case keeps "use sales" from deciding where the unqualified names of
            // later cases are looked up.
            auto connection = ConnectHs1();
            if (0 != c.m_errorCode)
            {
                // Caught by hand instead of with EXPECT_THROW because the fields of the exception
                // are checked too. An exception of another type leaves the loop and fails the
                // test.
                try
                {
                    (*connection)->execute(c.m_statement);
                    ADD_FAILURE() << "no exception";
                }
                catch (const hs1::HiveServerException& e)
                {
                    EXPECT_EQ(c.m_errorCode, e.errorCode);
                    // One side is a std::string, so this compares the text and not the pointers.
                    EXPECT_EQ(c.m_sqlState, e.SQLState);
                    EXPECT_FALSE(e.message.empty()) << e.message;
                }
                // The connection goes on serving.
                (*connection)->execute("SELECT 1");
                EXPECT_EQ(std::vector<std::string>{"1"}, connection->FetchAll());
                continue;
            }
            (*connection)->execute(c.m_statement);
            EXPECT_EQ(c.m_schema, connection->SchemaTexts());
            EXPECT_EQ(c.m_rows, connection->FetchAll());
            // Once done, every fetch answers nothing.
            EXPECT_TRUE(connection->FetchAll().empty());
            // Starting from "old" shows that the reply really overwrote the string with an empty
            // one; an untouched string would fail the check.
            std::string row = "old";
            (*connection)->fetchOne(row);
            EXPECT_EQ("", row);
        }
    }

    TEST_F(TestServerHiveServer1Test, ShowFunctionsListsOneNamePerRow)
    {
        StartServer();
        auto connection = ConnectHs1();
        (*connection)->execute("SHOW FUNCTIONS");
        const std::vector<std::string> rows = connection->FetchAll();
        // Fatal, because with an empty list the loop below would check nothing and still pass.
        ASSERT_FALSE(rows.empty());
        for (const std::string& row : rows)
        {
            // Tabs separate columns, so a row without one has a single column.
            EXPECT_EQ(std::string::npos, row.find('\t')) << row;
        }
        // The rows are already used up here, and the schema of the result is still answered.
        EXPECT_EQ(std::vector<std::string>{"function:string"}, connection->SchemaTexts());
    }

    TEST_F(TestServerHiveServer1Test, FetchesInBlocksAndKeepsTheResultUntilTheNextExecuteOrClean)
    {
        StartServer();
        auto connection = ConnectHs1();
        (*connection)->execute("SELECT id FROM generate_rows(7)");
        std::vector<std::string> rows;
        (*connection)->fetchN(rows, 3);
        // The seven rows 0 to 6 are consumed in turn: fetchN(3) takes 0 to 2, fetchOne takes 3,
        // and fetchN(100) gets the remaining 4 to 6, fewer than it asked for.
        EXPECT_EQ((std::vector<std::string>{"0", "1", "2"}), rows);
        std::string row;
        (*connection)->fetchOne(row);
        EXPECT_EQ("3", row);
        // Another connection's statement leaves this one's result alone.
        auto other = ConnectHs1();
        (*other)->execute("SELECT 'other'");
        (*connection)->fetchN(rows, 100);
        EXPECT_EQ((std::vector<std::string>{"4", "5", "6"}), rows);
        (*connection)->fetchN(rows, 100);
        EXPECT_TRUE(rows.empty());
        // A negative count is refused with the declared exception, not read as "none" or "all
        // rows". The connection stays usable, as the next execute shows.
        EXPECT_THROW((*connection)->fetchN(rows, -1), hs1::HiveServerException);

        // The next execute replaces the result; clean drops it, schema and all.
        (*connection)->execute("SELECT id FROM generate_rows(3)");
        (*connection)->execute("SELECT 'second', 2");
        // None of the three earlier rows were fetched, so a server that appended results would
        // return them here. The two columns of the one row are joined by a tab.
        EXPECT_EQ(std::vector<std::string>{"second\t2"}, connection->FetchAll());
        (*connection)->execute("SELECT id FROM generate_rows(3)");
        (*connection)->clean();
        // Fetching after clean gives an empty list, not an exception.
        EXPECT_TRUE(connection->FetchAll().empty());
        EXPECT_TRUE(connection->SchemaTexts().empty());
        // This row has been waiting since before the other connection's executes and its clean, so
        // none of them reached across connections.
        EXPECT_EQ(std::vector<std::string>{"other"}, other->FetchAll());
    }

    TEST_F(TestServerHiveServer1Test, UseAndSetLastForTheConnection)
    {
        StartServer();
        auto connection = ConnectHs1();
        (*connection)->execute("use `sales`");
        (*connection)->execute("SHOW TABLES");
        // The unqualified SHOW TABLES follows the schema set by use, whose backquotes are not part
        // of the name.
        EXPECT_EQ(std::vector<std::string>{"orders"}, connection->FetchAll());
        (*connection)->execute("set velmora.test.key=abc");
        (*connection)->execute("set -v");
        const std::vector<std::string> rows = connection->FetchAll();
        // The search is for a whole row, so key and value must appear exactly as they were set,
        // joined by "=" without spaces.
        EXPECT_NE(std::find(rows.begin(), rows.end(), "velmora.test.key=abc"), rows.end());
        // A new connection starts in the default schema, without the setting.
        auto other = ConnectHs1();
        (*other)->execute("SHOW TABLES");
        EXPECT_EQ(std::vector<std::string>{"t"}, other->FetchAll());
        (*other)->execute("set");
        const std::vector<std::string> otherRows = other->FetchAll();
        EXPECT_EQ(std::find(otherRows.begin(), otherRows.end(), "velmora.test.key=abc"), otherRows.end());
    }

    TEST_F(TestServerHiveServer1Test, SetDashVShowsTheEnvironmentAsKeyValueRows)
    {
        struct Case
        {
            const char* m_version;
            bool m_isJavaCommandOmitted;
        };
        // The server is stopped and started again for each version, so the changed configuration
        // takes effect. The third case also leaves out the java command row.
        for (const Case& c : {Case{"0.13", false}, Case{"0.8", false}, Case{"1.2", true}})
        {
            SCOPED_TRACE(c.m_version);
            m_config.m_hiveVersion = c.m_version;
            m_config.m_isJavaCommandOmitted = c.m_isJavaCommandOmitted;
            StartServer();
            const std::vector<std::string> rows = Environment();
            ASSERT_FALSE(rows.empty());
            bool hasClassPath = false;
            bool hasJdbcUrl = false;
            for (std::size_t i = 0; i < rows.size(); ++i)
            {
                const std::string& row = rows[i];
                ASSERT_NE(std::string::npos, row.find('=')) << row;
                EXPECT_EQ(std::string::npos, row.find('\t')) << row;
                // The split is at the first "=", so any later one stays in the value. The JDBC
                // check below depends on that.
                const std::string key = row.substr(0, row.find('='));
                const std::string value = row.substr(row.find('=') + 1);
                if ("system:java.class.path" == key)
                {
                    // For version 0.8 the text looked for is "hive-0.8."; the closing dot keeps a
                    // longer number such as 0.80 from matching.
                    hasClassPath = std::string::npos != value.find(std::string("hive-") + c.m_version + ".");
                }
                if (std::string::npos != value.find("jdbc:"))
                {
                    // The URL must carry an "=" of its own, beyond the one that ends the key. The
                    // flag is assigned on each matching row, so the last row with a URL decides.
                    hasJdbcUrl = std::string::npos != value.find('=');
                }
                if ("system:sun.java.command" == key)
                {
                    EXPECT_FALSE(c.m_isJavaCommandOmitted);
                    EXPECT_NE(std::string::npos, value.find("SharkServer"));
                    // When the value has no "=", find returns npos, the largest possible value,
                    // and the check holds. It fails only if an "=" comes before SharkServer.
                    EXPECT_GT(value.find('='), value.find("SharkServer"));
                    // A client stops reading the environment at the java command.
                    EXPECT_EQ(rows.size() - 1, i);
                }
            }
            EXPECT_TRUE(hasClassPath);
            EXPECT_TRUE(hasJdbcUrl);
            // rfind with position 0 tests whether the row starts with this key. The command must
            // be the last row when it is configured, and must not be last when it is omitted.
            EXPECT_EQ(!c.m_isJavaCommandOmitted, rows.back().rfind("system:sun.java.command=", 0) == 0);
            // The next pass starts a server again from the same fixture, so this one has to end
            // first.
            m_server->Stop();
        }
    }

    TEST_F(TestServerHiveServer1Test, MetastoreCallsAnswerNamesFieldsOrTheirExceptions)
    {
        StartServer();
        auto connection = ConnectHs1();
        std::vector<std::string> names;
        (*connection)->get_all_databases(names);
        EXPECT_EQ((std::vector<std::string>{"default", "sales"}), names);
        // Cleared before each call so that names from the previous reply cannot pass for this
        // one's.
        names.clear();
        (*connection)->get_all_tables(names, "sales");
        EXPECT_EQ(std::vector<std::string>{"orders"}, names);
        names.clear();
        (*connection)->get_all_tables(names, "default");
        EXPECT_EQ(std::vector<std::string>{"t"}, names);
        std::vector<hs1::FieldSchema> fields;
        (*connection)->get_schema(fields, "sales", "orders");
        ASSERT_EQ(2u, fields.size());
        EXPECT_EQ("id", fields[0].name);
        EXPECT_EQ("int", fields[0].type);
        EXPECT_EQ("amount", fields[1].name);
        // The type text keeps precision and scale, as the column was declared.
        EXPECT_EQ("decimal(8,3)", fields[1].type);

        // Kept as functions so that each can be paired below with its own exception. An unknown
        // schema is a MetaException when listing tables but an UnknownDBException when asking for
        // fields, and a known schema with an unknown table gives UnknownTableException.
        const std::vector<std::function<void()>> refused = {
            [&]() { (*connection)->get_all_tables(names, "nowhere"); },
            [&]() { (*connection)->get_schema(fields, "nowhere", "orders"); },
            [&]() { (*connection)->get_schema(fields, "sales", "absent"); },
        };
        EXPECT_THROW(refused[0](), hs1::MetaException);
        EXPECT_THROW(refused[1](), hs1::UnknownDBException);
        EXPECT_THROW(refused[2](), hs1::UnknownTableException);
        // Declared exceptions leave the connection usable.
        names.clear();
        (*connection)->get_all_databases(names);
        EXPECT_EQ(2u, names.size());
    }

    TEST_F(TestServerHiveServer1Test, EveryOtherMethodGetsAnExceptionReply)
    {
        StartServer();
        auto connection = ConnectHs1();
        // Five calls go through the HiveServer1 client, and the last two send HiveServer2 method
        // names to the same server.
        const std::vector<std::pair<const char*, std::function<void()>>> calls = {
            {"get_table", [&]() { hs1::Table table; (*connection)->get_table(table, "default", "t"); }},
            {"get_databases", [&]() { std::vector<std::string> n; (*connection)->get_databases(n, "*"); }},
            {"getThriftSchema", [&]() { hs1::Schema schema; (*connection)->getThriftSchema(schema); }},
            {"getClusterStatus", [&]() { hs1::HiveClusterStatus status; (*connection)->getClusterStatus(status); }},
            {"getName", [&]() { std::string name; (*connection)->getName(name); }},
            {"OpenSession", [&]() {
                 // This client writes to the connection already open, so the call arrives in
                 // HiveServer1 mode. The default request is enough, as the refusal is expected
                 // whatever the arguments hold.
                 hs2::TCLIServiceClient client(connection->Protocol());
                 hs2::TOpenSessionResp reply;
                 client.OpenSession(reply, hs2::TOpenSessionReq());
             }},
            {"ExecuteStatement", [&]() {
                 hs2::TCLIServiceClient client(connection->Protocol());
                 hs2::TExecuteStatementResp reply;
                 client.ExecuteStatement(reply, hs2::TExecuteStatementReq());
             }},
        };
        for (const auto& call : calls)
        {
            SCOPED_TRACE(call.first);
            try
            {
                call.second();
                ADD_FAILURE() << "no exception";
            }
            catch (const apache::thrift::TApplicationException& e)
            {
                // The type tells a refused method name apart from other application errors, such
                // as an internal one.
                EXPECT_EQ(apache::thrift::TApplicationException::UNKNOWN_METHOD, e.getType());
            }
        }
        // A one-way call gets no reply, so the next call reads its own.
        (*connection)->shutdown();
        (*connection)->execute("SELECT 5");
        // The row also shows that shutdown ended neither the server nor this connection.
        EXPECT_EQ(std::vector<std::string>{"5"}, connection->FetchAll());
        // Refused calls are logged as well, with the same status code 3 that the log gives a
        // failed execute in DelaysAndLogsEachCall.
        EXPECT_EQ(1u, m_server->GetRequestLog().Entries("OpenSession").size());
        EXPECT_EQ(3, m_server->GetRequestLog().Entries("OpenSession")[0].m_statusCode);
        EXPECT_EQ(1u, m_server->GetRequestLog().Entries("shutdown").size());
    }

    TEST_F(TestServerHiveServer1Test, FaultsNameHiveServer1AndMetastoreMethods)
    {
        struct Case
        {
            const char* m_method;
            FaultAction m_action;
            // The calls and what they meet: a declared exception, a transport or protocol failure, or nothing.
            std::function<void(Hs1Connection&)> m_check;
        };
        const auto execute = [](Hs1Connection& c) { c->execute("SELECT id FROM generate_rows(5)"); };
        // Runs execute first, so a fault on fetchN strikes the second call and the statement
        // itself succeeds.
        const auto fetch = [](Hs1Connection& c) {
            c->execute("SELECT id FROM generate_rows(5)");
            std::vector<std::string> rows;
            c->fetchN(rows, 2);
        };
        const auto tables = [](Hs1Connection& c) {
            std::vector<std::string> names;
            c->get_all_tables(names, "default");
        };
        // This is get_schema, which reads a table's fields from the metastore. The similarly
        // spelled getSchema describes the last result; faults go by the exact name, and the cases
        // cover both.
        const auto schema = [](Hs1Connection& c) {
            std::vector<hs1::FieldSchema> fields;
            c->get_schema(fields, "default", "t");
        };
        // The injected error reaches the client as HiveServerException from execute, as
        // MetaException from the metastore calls, and as TApplicationException from clean. A
        // dropped connection shows up in the transport and a malformed reply in the protocol.
        const Case cases[] = {
            {"execute", FaultAction::ERROR_STATUS,
             [&](Hs1Connection& c) {
                 try
                 {
                     execute(c);
                     ADD_FAILURE() << "no exception";
                 }
                 catch (const hs1::HiveServerException& e)
                 {
                     // The message comes from the server, since the rule sets none; the code and
                     // the SQL state below come from the rule.
                     EXPECT_EQ("Injected fault", e.message);
                     EXPECT_EQ(4711, e.errorCode);
                     EXPECT_EQ("HY001", e.SQLState);
                 }
             }},
            {"get_all_tables", FaultAction::ERROR_STATUS,
             [&](Hs1Connection& c) { EXPECT_THROW(tables(c), hs1::MetaException); }},
            {"get_schema", FaultAction::ERROR_STATUS,
             [&](Hs1Connection& c) { EXPECT_THROW(schema(c), hs1::MetaException); }},
            {"clean", FaultAction::ERROR_STATUS,
             [&](Hs1Connection& c) { EXPECT_THROW(c->clean(), apache::thrift::TApplicationException); }},
            {"fetchN", FaultAction::DROP_CONNECTION,
             [&](Hs1Connection& c) { EXPECT_THROW(fetch(c), apache::thrift::transport::TTransportException); }},
            {"get_all_databases", FaultAction::DROP_CONNECTION,
             [&](Hs1Connection& c) {
                 std::vector<std::string> names;
                 EXPECT_THROW(c->get_all_databases(names), apache::thrift::transport::TTransportException);
             }},
            {"fetchN", FaultAction::MALFORMED_REPLY,
             [&](Hs1Connection& c) { EXPECT_THROW(fetch(c), apache::thrift::protocol::TProtocolException); }},
            {"getSchema", FaultAction::MALFORMED_REPLY,
             [&](Hs1Connection& c) {
                 // Gives getSchema a result to describe; the fault is bound to getSchema, so this
                 // call goes through.
                 c->execute("SELECT 1");
                 hs1::Schema result;
                 EXPECT_THROW(c->getSchema(result), apache::thrift::protocol::TProtocolException);
             }},
            {"get_schema", FaultAction::MALFORMED_REPLY,
             [&](Hs1Connection& c) { EXPECT_THROW(schema(c), apache::thrift::protocol::TProtocolException); }},
        };
        StartServer();
        for (const Case& c : cases)
        {
            // The action number is part of the label because fetchN and get_schema each appear
            // with two actions.
            SCOPED_TRACE(std::string(c.m_method) + " " + std::to_string(static_cast<int>(c.m_action)));
            FaultRule rule;
            rule.m_method = c.m_method;
            rule.m_action = c.m_action;
            // Set on each rule, though only the execute case reads the state and the code back.
            rule.m_sqlState = "HY001";
            rule.m_errorCode = 4711;
            // Removes the previous case's rule, so exactly one rule is in force. Both changes are
            // made on the running server, with no restart between cases.
            m_server->GetFaults().Clear();
            m_server->GetFaults().Add(rule);
            auto connection = ConnectHs1();
            c.m_check(*connection);
            // The rule fired once; a new connection is served as usual.
            auto next = ConnectHs1();
            // These two calls use execute, fetchN and get_all_tables. A rule on one of them that
            // was still active would throw here and fail the test.
            fetch(*next);
            tables(*next);
        }
    }

    TEST_F(TestServerHiveServer1Test, DelaysAndLogsEachCall)
    {
        FaultRule delay;
        delay.m_method = "get_all_databases";
        delay.m_action = FaultAction::DELAY;
        delay.m_delayMs = 300;
        // Here the rule is part of the configuration before the start, where the previous test
        // adds its rules to a running server.
        m_config.m_faults.push_back(delay);
        StartServer();
        auto connection = ConnectHs1();
        const auto start = std::chrono::steady_clock::now();
        std::vector<std::string> names;
        (*connection)->get_all_databases(names);
        // Only the lower bound is checked, so a slow machine cannot fail the test. The steady
        // clock is not moved by changes to the system time.
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
        (*connection)->execute("SELECT 1");
        EXPECT_THROW((*connection)->execute("SELECT * FROM missing"), hs1::HiveServerException);
        (*connection)->fetchN(names, 10);

        // Each entry becomes method|detail|status. The detail is the statement for execute and the
        // requested count for fetchN, thus 10 although one row was left, and it is empty for
        // get_all_databases.
        std::vector<std::string> lines;
        for (const Talvo::TestServer::RequestLogEntry& entry : m_server->GetRequestLog().Entries())
        {
            lines.push_back(entry.m_method + "|" + entry.m_detail + "|" + std::to_string(entry.m_statusCode));
        }
        // The whole log is compared in order, so an additional entry, such as one for connecting,
        // would fail the test too.
        EXPECT_EQ((std::vector<std::string>{"get_all_databases||0", "execute|SELECT 1|0",
                                            "execute|SELECT * FROM missing|3", "fetchN|10|0"}),
                  lines);
    }
}
}
