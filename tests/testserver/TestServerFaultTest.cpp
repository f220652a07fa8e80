// Fault injection, the request log, many concurrent sessions and a large generated result
// streamed in bounded memory.

#include "testserver/TestServerClient.h"

#include <thrift/protocol/TProtocolException.h>
#include <thrift/transport/TTransportException.h>

#include <atomic>
#include <chrono>
#include <thread>

#if defined(__SANITIZE_ADDRESS__)
// From the sanitizer runtime; GCC ships no header for it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

using namespace TalvoTest;
using Talvo::TestServer::FaultAction;
using Talvo::TestServer::FaultRule;

namespace
{
    // Heap bytes in use by the whole process (client and server alike).
    std::size_t HeapInUse()
    {
#if defined(__SANITIZE_ADDRESS__)
        return __sanitizer_get_current_allocated_bytes();
#else
        const struct mallinfo2 info = mallinfo2();
        return info.uordblks + info.hblkhd;
#endif
    }

    FaultRule Rule(const char* in_method, FaultAction in_action)
    {
        FaultRule rule;
        rule.m_method = in_method;
        rule.m_action = in_action;
        return rule;
    }

    class TestServerFaultTest : public TestServerFixture
    {
    };

    TEST_F(TestServerFaultTest, InjectsErrorStatusesByMethodTextAndCount)
    {
        FaultRule statement = Rule("ExecuteStatement", FaultAction::ERROR_STATUS);
        statement.m_textContains = "boom";
        statement.m_sqlState = "42S02";
        statement.m_errorCode = 1234;
        statement.m_message = "Table vanished";
        m_config.m_faults.push_back(statement);
        FaultRule fetch = Rule("FetchResults", FaultAction::ERROR_STATUS);
        fetch.m_skip = 1;
        fetch.m_sqlState = "08S01";
        m_config.m_faults.push_back(fetch);
        StartServer();
        auto connection = Connect();
        const hs2::TSessionHandle session = connection->OpenSession();

        hs2::TExecuteStatementResp failed = connection->Execute(session, "SELECT 'boom'");
        EXPECT_EQ(hs2::TStatusCode::ERROR_STATUS, failed.status.statusCode);
        EXPECT_EQ("42S02", failed.status.sqlState);
        EXPECT_EQ(1234, failed.status.errorCode);
        EXPECT_EQ("Table vanished", failed.status.errorMessage);
        // The rule fired its one time; the same statement now runs.
        const hs2::TOperationHandle operation = connection->Run(session, "SELECT id FROM generate_rows(6) -- boom");

        const hs2::TStatusCode::type expected[] = {hs2::TStatusCode::SUCCESS_STATUS, hs2::TStatusCode::ERROR_STATUS,
                                                   hs2::TStatusCode::SUCCESS_STATUS};
        for (hs2::TStatusCode::type code : expected)
        {
            hs2::TFetchResultsResp reply = connection->Fetch(operation, 2);
            EXPECT_EQ(code, reply.status.statusCode);
            if (hs2::TStatusCode::ERROR_STATUS == code)
            {
                EXPECT_EQ("08S01", reply.status.sqlState);
            }
        }
    }

    TEST_F(TestServerFaultTest, DelaysAReply)
    {
        FaultRule delay = Rule("GetOperationStatus", FaultAction::DELAY);
        delay.m_delayMs = 300;
        m_config.m_faults.push_back(delay);
        StartServer();
        auto connection = Connect();
        const hs2::TSessionHandle session = connection->OpenSession();
        hs2::TGetOperationStatusReq request;
        request.operationHandle = connection->Run(session, "SELECT 1");
        hs2::TGetOperationStatusResp reply;
        const auto start = std::chrono::steady_clock::now();
        (*connection)->GetOperationStatus(reply, request);
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
        EXPECT_EQ(hs2::TOperationState::FINISHED_STATE, reply.operationState);
    }

    TEST_F(TestServerFaultTest, DropsTheConnectionMidFetch)
    {
        FaultRule drop = Rule("FetchResults", FaultAction::DROP_CONNECTION);
        drop.m_skip = 1;
        m_config.m_faults.push_back(drop);
        StartServer();
        auto connection = Connect();
        const hs2::TSessionHandle session = connection->OpenSession();
        const hs2::TOperationHandle operation = connection->Run(session, "SELECT * FROM generate_rows(100)");
        EXPECT_EQ(hs2::TStatusCode::SUCCESS_STATUS, connection->Fetch(operation, 10).status.statusCode);
        EXPECT_THROW(connection->Fetch(operation, 10), apache::thrift::transport::TTransportException);

        // The session and its operation outlive the connection; a new one reads from the start.
        auto again = Connect();
        hs2::TFetchResultsResp reply = again->Fetch(operation, 1000, hs2::TFetchOrientation::FETCH_FIRST);
        EXPECT_EQ(hs2::TStatusCode::SUCCESS_STATUS, reply.status.statusCode);
        EXPECT_EQ(100u, RowCount(reply.results));
    }

    TEST_F(TestServerFaultTest, SendsAMalformedReplyClaimingAHugeString)
    {
        m_config.m_faults.push_back(Rule("GetInfo", FaultAction::MALFORMED_REPLY));
        StartServer();
        auto connection = Connect();
        hs2::TGetInfoReq request;
        request.sessionHandle = connection->OpenSession();
        request.infoType = hs2::TGetInfoType::CLI_SERVER_NAME;
        hs2::TGetInfoResp reply;
        // The client's string bound refuses the 2 GiB string before allocating it.
        EXPECT_THROW((*connection)->GetInfo(reply, request), apache::thrift::protocol::TProtocolException);

        auto again = Connect();
        request.sessionHandle = again->OpenSession();
        (*again)->GetInfo(reply, request);
        EXPECT_EQ("Spark SQL", reply.infoValue.stringValue);
    }

    TEST_F(TestServerFaultTest, ClosesConnectionsWhoseRequestsClaimTooMuch)
    {
        // A GetInfo call whose session guid claims 50 MiB (more than the 1 MiB a request may
        // hold here, less than the transport's own message bound), and a SASL frame of 1 GiB.
        const std::string call = std::string("\x80\x01\x00\x01\x00\x00\x00\x07GetInfo\x00\x00\x00\x00", 19) +
                                 std::string("\x0C\x00\x01\x0C\x00\x01\x0C\x00\x01\x0B\x00\x01\x03\x20\x00\x00", 16);
        struct Case
        {
            const char* m_name;
            Talvo::TestServer::TransportMode m_mode;
            std::string m_bytes;
        };
        const Case CASES[] = {
            {"huge string", Talvo::TestServer::TransportMode::NO_SASL, call},
            {"huge frame", Talvo::TestServer::TransportMode::SASL_PLAIN, ""},
        };
        for (const Case& c : CASES)
        {
            SCOPED_TRACE(c.m_name);
            m_config.m_transportMode = c.m_mode;
            m_config.m_maxFrameBytes = 1024 * 1024;
            StartServer();
            auto socket = std::make_shared<apache::thrift::transport::TSocket>("127.0.0.1", m_server->GetPort());
            socket->setRecvTimeout(5000);
            std::shared_ptr<apache::thrift::transport::TTransport> transport = socket;
            if (Talvo::TestServer::TransportMode::SASL_PLAIN == c.m_mode)
            {
                transport = std::make_shared<SaslPlainClientTransport>(socket, USER, PASSWORD);
            }
            transport->open();
            const std::string bytes =
                c.m_bytes.empty() ? std::string("\x40\x00\x00\x00", 4) + call : c.m_bytes;
            socket->write(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
            socket->flush();
            // The server closes the connection instead of waiting for (or allocating) the bytes.
            uint8_t byte = 0;
            const auto start = std::chrono::steady_clock::now();
            EXPECT_EQ(0u, socket->read(&byte, 1));
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
            m_server->Stop();
        }
    }

    TEST_F(TestServerFaultTest, LogsEveryRequest)
    {
        StartServer();
        auto connection = Connect();
        const hs2::TSessionHandle session = connection->OpenSession();
        const hs2::TOperationHandle operation = connection->Run(session, "SELECT 42");
        connection->Fetch(operation, 5);
        connection->Execute(session, "SELECT nonsense(");
        hs2::TCloseOperationReq close;
        close.operationHandle = operation;
        hs2::TCloseOperationResp closed;
        (*connection)->CloseOperation(closed, close);

        const auto entries = m_server->GetRequestLog().Entries();
        ASSERT_EQ(5u, entries.size());
        const char* const METHODS[] = {"OpenSession", "ExecuteStatement", "FetchResults", "ExecuteStatement",
                                       "CloseOperation"};
        for (std::size_t i = 0; i < entries.size(); ++i)
        {
            EXPECT_EQ(METHODS[i], entries[i].m_method);
            EXPECT_EQ(USER, entries[i].m_user);
        }
        EXPECT_EQ("SELECT 42", entries[1].m_detail);
        EXPECT_EQ("FETCH_NEXT 5", entries[2].m_detail);
        EXPECT_EQ(hs2::TStatusCode::ERROR_STATUS, entries[3].m_statusCode);
        EXPECT_EQ(2u, m_server->GetRequestLog().Entries("ExecuteStatement").size());

        m_server->GetRequestLog().Clear();
        EXPECT_TRUE(m_server->GetRequestLog().Entries().empty());
    }

    TEST_F(TestServerFaultTest, ServesManyConcurrentSessions)
    {
        StartServer();
        constexpr int CLIENTS = 16;
        std::atomic<int> succeeded{0};
        std::vector<std::thread> threads;
        for (int client = 0; client < CLIENTS; ++client)
        {
            threads.emplace_back([&, client]() {
                try
                {
                    auto connection = Connect();
                    const hs2::TSessionHandle session = connection->OpenSession();
                    const std::string table = "t" + std::to_string(client);
                    connection->Run(session, "CREATE TABLE " + table + " (v INT)");
                    connection->Run(session, "INSERT INTO " + table + " SELECT id FROM generate_rows(" +
                                                 std::to_string(client + 1) + ")");
                    const auto sum = FetchAllRows(*connection, connection->Run(session, "SELECT sum(v) FROM " + table));
                    const auto rows =
                        FetchAllRows(*connection, connection->Run(session, "SELECT * FROM generate_rows(3000)"), 500);
                    if (sum == std::vector<std::string>{std::to_string(client * (client + 1) / 2)} && rows.size() == 3000)
                    {
                        ++succeeded;
                    }
                }
                catch (const std::exception& e)
                {
                    ADD_FAILURE() << "client " << client << ": " << e.what();
                }
            });
        }
        for (std::thread& thread : threads)
        {
            thread.join();
        }
        EXPECT_EQ(CLIENTS, succeeded.load());
        EXPECT_EQ(static_cast<std::size_t>(CLIENTS), m_server->GetSessionCount());
    }

    TEST_F(TestServerFaultTest, StreamsALargeGeneratedResultInBoundedMemory)
    {
        constexpr int64_t ROWS = 300000;
        StartServer();
        auto connection = Connect();
        const hs2::TSessionHandle session = connection->OpenSession();

        const std::size_t baseline = HeapInUse();
        std::atomic<bool> done{false};
        std::atomic<std::size_t> peak{baseline};
        std::thread sampler([&]() {
            while (!done)
            {
                const std::size_t now = HeapInUse();
                if (now > peak)
                {
                    peak = now;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });

        const hs2::TOperationHandle operation =
            connection->Run(session, "SELECT id, name, price, ts, dt FROM generate_rows(" + std::to_string(ROWS) + ")");
        int64_t next = 0;
        bool more = true;
        while (more)
        {
            hs2::TFetchResultsResp reply = connection->Fetch(operation, 100000);
            ASSERT_EQ(hs2::TStatusCode::SUCCESS_STATUS, reply.status.statusCode);
            more = reply.hasMoreRows;
            const hs2::TRowSet& rows = reply.results;
            ASSERT_EQ(next, rows.startRowOffset);
            // The server caps a batch whatever the client asks.
            ASSERT_LE(RowCount(rows), 10000u);
            for (std::size_t r = 0; r < RowCount(rows); ++r, ++next)
            {
                ASSERT_EQ(next, rows.columns[0].i64Val.values[r]);
                // name is column 9 of the generator: NULL when (id + 9) % 10 == 0.
                const std::string name = CellText(rows.columns[1], r);
                ASSERT_EQ((next + 9) % 10 == 0 ? "NULL" : "name-" + std::to_string(next), name);
            }
        }
        done = true;
        sampler.join();
        EXPECT_EQ(ROWS, next);
        // Held whole, these rows would take well over 100 MB; streamed, a few batches at most.
        EXPECT_LT(peak - baseline, 48u * 1024u * 1024u) << "peak heap growth " << (peak - baseline);
    }
}
