#pragma once
// A HiveServer2-compatible server on a loopback port, serving each connection on a thread
// of its own, for tests, benchmarks and demonstrations.

#include "testserver/faults/FaultInjector.h"
#include "testserver/protocol/RequestLog.h"
#include "testserver/protocol/TestServerConfig.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace apache
{
namespace thrift
{
namespace transport
{
    class TServerSocket;
    class TTransport;
}
}
}

namespace Talvo
{
namespace TestServer
{
    class ServiceHandler;
    struct DatabaseLayout;
    class SqliteDatabase;

    class TestServer
    {
    public:
        explicit TestServer(TestServerConfig in_config);

        /// Stops the server if it runs.
        ~TestServer();

        TestServer(const TestServer&) = delete;
        TestServer& operator=(const TestServer&) = delete;

        /// Prepares the databases, runs the start-up SQL and starts listening; throws SqlError
        /// or TTransportException.
        void Start();

        /// Closes the listener and every connection, waits for their threads and removes a
        /// temporary database folder.
        void Stop();

        /// The port listened on, known once Start returns.
        int GetPort() const { return m_port; }

        const TestServerConfig& GetConfig() const { return m_config; }

        /// The fault rules, which tests may change while the server runs.
        FaultInjector& GetFaults() { return m_faults; }

        RequestLog& GetRequestLog() { return m_log; }

        /// Sessions and operations open now.
        std::size_t GetSessionCount() const;
        std::size_t GetOperationCount() const;

        /// Connections being served now.
        int GetConnectionCount() const { return m_connections.load(); }

        /// The administrative fault: every session and operation is forgotten (see
        /// ServiceHandler::ForgetSessions).
        void ForgetSessions(bool in_asErrorStatus);

        /// Closes each new connection at once for the next in_milliseconds.
        void RefuseConnections(int in_milliseconds);

        /// Connections closed at once while refusing.
        int GetRefusedConnectionCount() const { return m_refused.load(); }

    private:
        void AcceptLoop();

        void Serve(std::shared_ptr<apache::thrift::transport::TTransport> in_socket);

        TestServerConfig m_config;
        FaultInjector m_faults;
        RequestLog m_log;
        std::string m_directory;
        bool m_ownsDirectory = false;
        /// The databases' layout, known once Start has prepared it.
        std::shared_ptr<const DatabaseLayout> m_layout;
        /// Held open while the server runs, so sessions never race over rebuilding the WAL.
        std::shared_ptr<SqliteDatabase> m_keptOpen;
        int m_port = 0;

        std::shared_ptr<ServiceHandler> m_handler;
        /// The replies FetchResults replays, read at start; empty without m_replayFetchFile.
        std::vector<std::string> m_replayedReplies;
        std::shared_ptr<apache::thrift::transport::TServerSocket> m_listener;
        std::thread m_acceptThread;
        std::atomic<bool> m_stopping{false};
        std::atomic<int> m_connections{0};
        std::atomic<int> m_refused{0};
        /// Steady-clock time (nanoseconds since its epoch) until which connections are refused.
        std::atomic<int64_t> m_refuseUntil{0};
    };
}
}
