// SQLCancel from another thread racing the statement's own thread to end the same running
// operation (at its query time-out, or after the call the cancel cut), over every transport, in
// orders forced by the test server: the server gets one CancelOperation and one CloseOperation
// for the operation, whichever side ends it, and the next statement works.

#include "DSI/Client/DSIResults.h"
#include "DSI/Core/DSIStmtPropertyKey.h"
#include "Support/TypedDataWrapper/AttributeData.h"
#include "TestServerConnection.h"
#include "common/TlsTestCertificates.h"
#include "testserver/protocol/TestServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace FenroCancelRaceTestServerTestScope
{
using FenroTest::Pairs;
namespace ts = Talvo::TestServer;
using Clock = std::chrono::steady_clock;

namespace
{
    constexpr talvo_uint64 QUERY_TIMEOUT_SECONDS = 1;
    // The server runs the query far longer than any case: only an ending stops it.
    const char* const RUN_MARK = "b = 9";
    const char* const QUERY_TEXT = "SELECT a FROM s.t WHERE a = 9 AND b = 9";
    constexpr int RUN_MS = 60000;
    // A status poll the server holds past the deadline.
    constexpr int POLL_STALL_MS = 1500;
    // When SQLCancel comes, in the order where it comes first.
    constexpr int CANCEL_AT_MS = 300;
    // How long the server holds the first CancelOperation, in that order.
    constexpr int CANCEL_HOLD_MS = 300;
    // Polls far apart: the deadline passes in a pause, not in an RPC.
    const char* const SPARSE_POLLS = "5000";
    // The pauses before the one that holds the deadline (1 + 2 + 5 + ... + 500 ms), and the one.
    constexpr int SPARSE_POLLED_BY_MS = 888 + 1000;
    // Within the pause of 500 ms (from 388 ms on), where SQLCancel comes between polls.
    constexpr int IN_A_PAUSE_MS = 600;
    constexpr int SLACK_MS = 1500;

    enum class Order
    {
        // The deadline passes between two polls and the statement's thread sends the cancel over
        // its own connection; SQLCancel comes while that cancel waits for its reply, and shuts
        // that connection down.
        DEADLINE_ON_ITS_CONNECTION,
        // The deadline cuts a stalled poll and the statement's thread sends the cancel over a new
        // connection; SQLCancel comes while that cancel waits for its reply.
        DEADLINE_ON_A_NEW_CONNECTION,
        // SQLCancel cuts a stalled poll; the statement's thread ends the operation while
        // SQLCancel's own cancel (HTTP) waits for its reply.
        CANCEL_FIRST,
        // SQLCancel comes in the pause between two polls, before the deadline.
        CANCEL_BETWEEN_POLLS
    };

    const char* NameOf(Order in_order)
    {
        switch (in_order)
        {
        case Order::DEADLINE_ON_ITS_CONNECTION: return "deadline between polls, then SQLCancel";
        case Order::DEADLINE_ON_A_NEW_CONNECTION: return "deadline in a poll, then SQLCancel";
        case Order::CANCEL_FIRST: return "SQLCancel in a poll, then the statement's ending";
        case Order::CANCEL_BETWEEN_POLLS: return "SQLCancel between polls";
        }
        return "?";
    }

    struct Transport
    {
        const char* m_name;
        ts::TransportMode m_mode;
        bool m_isTls;
    };

    void PrintTo(const Transport& in_transport, std::ostream* out_stream)
    {
        *out_stream << in_transport.m_name;
    }

    const Transport TRANSPORTS[] = {
        { "binary", ts::TransportMode::NO_SASL, false },
        { "SASL", ts::TransportMode::SASL_PLAIN, false },
        { "HTTP", ts::TransportMode::HTTP, false },
        { "HTTP_over_TLS", ts::TransportMode::HTTP, true },
    };
}

class FenroCancelRaceTestServerTest : public DataEngineTest::TestServerEngineTest,
                                      public ::testing::WithParamInterface<Transport>
{
protected:
    void SetUp() override
    {
        DataEngineTest::TestServerEngineTest::SetUp();
        ts::TestServerConfig config = DataEngineTest::BuilderTablesServer();
        config.m_transportMode = GetParam().m_mode;
        config.m_heldRuns = { { RUN_MARK, RUN_MS } };
        if (ts::TransportMode::HTTP == GetParam().m_mode)
        {
            config.m_http.m_auth = ts::HttpAuthCheck::BASIC;
        }
        if (ts::TransportMode::NO_SASL == GetParam().m_mode)
        {
            // The binary stack without SASL signs in with no user name and password.
            config.m_user.clear();
            config.m_password.clear();
        }
        if (GetParam().m_isTls)
        {
            ASSERT_FALSE(TalvoTest::TlsTestCertificates::Folder().empty());
            config.m_tlsCertificateFile = TalvoTest::TlsTestCertificates::File("good.pem");
            config.m_tlsKeyFile = TalvoTest::TlsTestCertificates::File("good.key");
        }
        m_server = std::make_unique<ts::TestServer>(config);
        m_server->Start();
    }

    void Connect(bool in_isSparsePolls)
    {
        Pairs pairs = DataEngineTest::BuilderTablesSignIn();
        // Without direct results the query is polled while the server runs it.
        pairs.insert(pairs.end(), { { "UseNativeQuery", "1" }, { "EnableDirectResults", "0" } });
        switch (GetParam().m_mode)
        {
        case ts::TransportMode::NO_SASL: pairs.push_back({ "ThriftTransport", "0" }); break;
        case ts::TransportMode::HTTP:
            pairs.insert(pairs.end(), { { "ThriftTransport", "2" }, { "HTTPPath", "/cliservice" } });
            break;
        default: break;
        }
        if (GetParam().m_isTls)
        {
            pairs.insert(pairs.end(), { { "Host", "localhost" }, { "SSL", "1" },
                                        { "TrustedCerts", TalvoTest::TlsTestCertificates::File("ca.pem") } });
        }
        if (in_isSparsePolls)
        {
            pairs.push_back({ "AsyncExecPollInterval", SPARSE_POLLS });
        }
        m_executor.Attach(nullptr);
        m_engine.Attach(nullptr);
        ConnectTo(m_server->GetPort(), pairs);
    }

    void SetQueryTimeout(talvo_uint64 in_seconds)
    {
        m_statement->SetProperty(Talvo::DSI::DSI_STMT_QUERY_TIMEOUT,
                                 Talvo::Support::AttributeData::MakeNewUIntNativeAttributeData(in_seconds).Detach());
    }

    /// What the ODBC layer's SQLCancel does from another thread while a call runs.
    void Cancel(Talvo::DSI::IQueryExecutor* in_executor)
    {
        m_statement->OnCancel();
        in_executor->CancelExecute();
    }

    void AddHook(const char* in_method, std::function<void()> in_hook)
    {
        ts::FaultRule rule;
        rule.m_method = in_method;
        rule.m_action = ts::FaultAction::DELAY;
        rule.m_onFire = std::move(in_hook);
        m_server->GetFaults().Add(rule);
    }

    void StallPolls()
    {
        ts::FaultRule rule;
        rule.m_method = "GetOperationStatus";
        rule.m_action = ts::FaultAction::DELAY;
        rule.m_delayMs = POLL_STALL_MS;
        rule.m_times = -1;
        m_server->GetFaults().Add(rule);
    }

    /// The requests of in_method after the first in_from of them.
    std::vector<ts::RequestLogEntry> Since(const char* in_method, size_t in_from) const
    {
        std::vector<ts::RequestLogEntry> entries = m_server->GetRequestLog().Entries(in_method);
        entries.erase(entries.begin(),
                      entries.begin() + static_cast<std::ptrdiff_t>(std::min(in_from, entries.size())));
        return entries;
    }
};

TEST_P(FenroCancelRaceTestServerTest, TheOperationIsCancelledOnceAndClosedOnceWhoeverEndsIt)
{
    for (const Order order : { Order::DEADLINE_ON_ITS_CONNECTION, Order::DEADLINE_ON_A_NEW_CONNECTION,
                               Order::CANCEL_FIRST, Order::CANCEL_BETWEEN_POLLS })
    {
        SCOPED_TRACE(NameOf(order));
        m_server->GetFaults().Clear();
        Connect((Order::DEADLINE_ON_ITS_CONNECTION == order) || (Order::CANCEL_BETWEEN_POLLS == order));
        SetQueryTimeout(QUERY_TIMEOUT_SECONDS);
        Prepare(QUERY_TEXT);
        Talvo::DSI::IQueryExecutor* executor = m_executor.Get();
        const size_t operationsAtStart = m_server->GetOperationCount();
        const size_t cancelsBefore = m_server->GetRequestLog().Entries("CancelOperation").size();
        const size_t closesBefore = m_server->GetRequestLog().Entries("CloseOperation").size();

        std::thread canceller;
        int boundMs = 0;
        if (Order::CANCEL_BETWEEN_POLLS == order)
        {
            canceller = std::thread([this, executor] {
                std::this_thread::sleep_for(std::chrono::milliseconds(IN_A_PAUSE_MS));
                Cancel(executor);
            });
            boundMs = SPARSE_POLLED_BY_MS + SLACK_MS;
        }
        else if (Order::CANCEL_FIRST == order)
        {
            StallPolls();
            // Keeps SQLCancel's cancel on its way while the statement's thread ends the operation.
            AddHook("CancelOperation", [] { std::this_thread::sleep_for(std::chrono::milliseconds(CANCEL_HOLD_MS)); });
            canceller = std::thread([this, executor] {
                std::this_thread::sleep_for(std::chrono::milliseconds(CANCEL_AT_MS));
                Cancel(executor);
            });
            boundMs = CANCEL_AT_MS + CANCEL_HOLD_MS + SLACK_MS;
        }
        else
        {
            if (Order::DEADLINE_ON_A_NEW_CONNECTION == order)
            {
                StallPolls();
            }
            // The deadline's cancel is answered only once SQLCancel has returned.
            AddHook("CancelOperation", [this, executor] { Cancel(executor); });
            boundMs = ((Order::DEADLINE_ON_ITS_CONNECTION == order) ? SPARSE_POLLED_BY_MS
                                                                      : 1000 * static_cast<int>(QUERY_TIMEOUT_SECONDS)) +
                      SLACK_MS;
        }
        const auto started = Clock::now();
        const std::string error =
            FenroTest::ErrorOf([&] { m_executor->Execute(nullptr, nullptr, nullptr, nullptr); });
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started).count();
        if (canceller.joinable())
        {
            canceller.join();
        }
        const bool isCancelFirst = (Order::CANCEL_FIRST == order) || (Order::CANCEL_BETWEEN_POLLS == order);
        EXPECT_EQ(isCancelFirst ? "HY008|" : "HYT00|", error.substr(0, 6)) << error;
        EXPECT_LT(took, boundMs);

        // The next statement works, and sends what was left for the next connection.
        m_executor.Attach(nullptr);
        m_engine.Attach(nullptr);
        m_server->GetFaults().Clear();
        m_statement->ClearCancel();
        SetQueryTimeout(0);
        EXPECT_EQ("no error", FenroTest::ErrorOf([&] {
                      Prepare("SELECT a FROM s.t WHERE a = 9");
                      m_executor->Execute(nullptr, nullptr, nullptr, nullptr);
                      Talvo::DSI::IResults* results = m_executor->GetResults();
                      results->Reset();
                      EXPECT_FALSE(results->GetCurrentResult()->Move(Talvo::DSI::DSI_DIR_NEXT, 0));
                  }));
        m_executor.Attach(nullptr);
        m_engine.Attach(nullptr);

        // The query's operation is the one cancelled; the next statement cancels nothing.
        const std::vector<ts::RequestLogEntry> cancels = Since("CancelOperation", cancelsBefore);
        EXPECT_EQ(1u, cancels.size());
        if (!cancels.empty())
        {
            size_t closes = 0;
            for (const ts::RequestLogEntry& entry : Since("CloseOperation", closesBefore))
            {
                closes += (cancels[0].m_detail == entry.m_detail) ? 1 : 0;
            }
            EXPECT_EQ(1u, closes);
        }
        EXPECT_EQ(operationsAtStart, m_server->GetOperationCount());
    }
}

INSTANTIATE_TEST_SUITE_P(Transports, FenroCancelRaceTestServerTest, ::testing::ValuesIn(TRANSPORTS),
                         [](const ::testing::TestParamInfo<Transport>& in_info) { return in_info.param.m_name; });
}
