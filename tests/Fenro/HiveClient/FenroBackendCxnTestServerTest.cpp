// Backend connections against the test server: the transport stack, the refused calls, the RPC
// lock and its records, and the pool.

#include "tests/Fenro/HiveClient/HiveClientTestSupport.h"

#include "DriverSupport/Network/Uri.h"
#include "Fenro/HiveClient/FenroTCLIServiceThreadSafeClient.h"
#include "Support/Exceptions/ErrorException.h"

#include "common/LoopbackPort.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

using namespace Talvo::Fenro;
using namespace TalvoTest::HiveClient;
using Talvo::Support::AutoPtr;
using Talvo::Support::ErrorException;

namespace
{
    // Runs connections from a FenroHiveCxnFactory or FenroHiveCxnPool against the server that
    // StartServer brings up, and checks results, errors and connection counts. Tests change
    // m_settings first and then make the connection that should obey it; faults go into
    // m_serverConfig before the server starts or are added to the running one. In the pool tests
    // GetHS2Cxn lends a wrapper, and dropping its last reference gives the connection back, at
    // which point the pool keeps or discards it. The last two tests start a server of their own to
    // cover oversized replies and aborted connects.
    class BackendCxnTest : public BackendTest
    {
    protected:
        void SetUp() override
        {
            BackendTest::SetUp();
            StartServer();
        }

        // Opens a session over in_cxn and returns its handle. A bad status is recorded with
        // EXPECT, which does not stop the test, so the caller then goes on with whatever handle
        // the reply held.
        hs2::TSessionHandle Open(FenroTCLIServiceIf& in_cxn)
        {
            hs2::TOpenSessionReq request;
            hs2::TOpenSessionResp reply;
            in_cxn.OpenSession(reply, request);
            EXPECT_EQ(hs2::TStatusCode::SUCCESS_STATUS, reply.status.statusCode) << reply.status.errorMessage;
            return reply.sessionHandle;
        }
    };

    TEST_F(BackendCxnTest, RefusedCallsNameTheCallAndLeaveTheConnectionUsable)
    {
        FenroHiveCxnFactory factory(m_settings, m_log, nullptr, &m_currentDatabaseManager);
        std::unique_ptr<FenroTCLIServiceIf> cxn(factory.CreateHS2Cxn(false));
        ASSERT_NE(nullptr, cxn->GetTSocketPtrRef());
        // The session is opened before the refused calls so that closing it over the same
        // connection afterwards shows that they left the stream intact.
        const hs2::TSessionHandle session = Open(*cxn);

        struct Case
        {
            const char* m_api;
            std::function<void()> m_call;
        };
        const Case cases[] = {
            { "GetLog", [&]() { hs2::TGetLogResp r; cxn->GetLog(r, hs2::TGetLogReq()); } },
            { "CloseImpalaOperation",
              [&]() { hs2::TCloseImpalaOperationResp r; cxn->CloseImpalaOperation(r, hs2::TCloseImpalaOperationReq()); } },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_api);
            try
            {
                c.m_call();
                // Reached only if the call returned normally. ADD_FAILURE does not leave the loop,
                // so the remaining calls are still tried.
                ADD_FAILURE() << "not refused";
            }
            catch (const ErrorException& e)
            {
                EXPECT_EQ(Talvo::Support::DIAG_GENERAL_ERROR, e.GetStateKey());
                EXPECT_TRUE(e.GetMessageKeyOrText().IsEqual(Talvo::Support::talvo_wstring(L"FenroUnsupportedThriftAPICall"), true));
            }
        }
        // A full round trip after the refusals: a refused call that had already sent part of a
        // request would put this reply out of step.
        hs2::TCloseSessionReq close;
        close.sessionHandle = session;
        hs2::TCloseSessionResp closed;
        cxn->CloseSession(closed, close);
        EXPECT_EQ(hs2::TStatusCode::SUCCESS_STATUS, closed.status.statusCode);
        EXPECT_FALSE(cxn->IsBroken());
    }

    TEST_F(BackendCxnTest, ConnectionToAClosedPortFailsOnTheTransport)
    {
        // Relies on nothing listening on port 1. The connect happens inside CreateHS2Cxn, so the
        // exception must come from there and not from a first RPC.
        m_settings.m_port = 1;
        FenroHiveCxnFactory factory(m_settings, m_log, nullptr, &m_currentDatabaseManager);
        EXPECT_THROW(factory.CreateHS2Cxn(false), apache::thrift::transport::TTransportException);
    }

    TEST_F(BackendCxnTest, DiscoveryModesWithoutAClientAreRefusedByName)
    {
        FenroHiveCxnFactory factory(m_settings, m_log, nullptr, &m_currentDatabaseManager);
        // Mode 0 ignores the request to discover again.
        std::unique_ptr<FenroTCLIServiceIf> cxn(factory.CreateHS2Cxn(true));
        EXPECT_NE(nullptr, cxn);

        // The factory already exists and has made a connection, so the refusal expected below
        // depends on it reading the mode from m_settings at each CreateHS2Cxn.
        m_settings.m_serviceDiscoveryMode = FENRO_SD_ZOOKEEPER;
        m_settings.m_host.clear();
        try
        {
            factory.CreateHS2Cxn(false);
            ADD_FAILURE() << "not refused";
        }
        catch (const ErrorException& e)
        {
            EXPECT_TRUE(e.GetMessageKeyOrText().IsEqual(
                Talvo::Support::talvo_wstring(L"FenroUnrecognizedServiceDiscoveryModeError"), true));
        }
    }

    TEST_F(BackendCxnTest, PoolKeepsAtMostMaxIdleAndAlwaysTheSessionOpener)
    {
        struct Case
        {
            talvo_uint16 m_maxIdle;
            bool m_lastIsSessionOpener;
            size_t m_idleAfter;
            size_t m_aliveAfter;
        };
        // Six connections are returned in each case. With a limit of 5, five stay and the sixth is
        // closed, giving 5 and 5. If one of the six is the session opener, it stays on top of the
        // five others, giving 6 and 6. With a limit of 2, four are closed.
        const Case cases[] = {
            { 5, false, 5, 5 },
            { 5, true, 6, 6 },
            { 2, false, 2, 2 },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_maxIdle);
            m_settings.m_maxNumIdleCxns = c.m_maxIdle;
            std::unique_ptr<FenroHiveCxnPool> pool = MakePool();
            std::vector<AutoPtr<FenroPooledHS2Cxn>> lent;
            for (int i = 0; i < 6; ++i)
            {
                // Holding all six wrappers at once forces six connections; a wrapper dropped
                // within the loop would let the next request reuse its connection.
                lent.push_back(pool->GetHS2Cxn());
            }
            // This count includes lent connections, as nothing is idle yet.
            EXPECT_EQ(6u, pool->GetHS2CxnCount());
            if (c.m_lastIsSessionOpener)
            {
                // The opener must be marked while it is still lent, because the pool decides what
                // to keep when a wrapper comes back.
                pool->SetSessionOpeningCxn(*lent.back()->Get());
            }
            // Drops the only references, which returns all six. The order of return does not
            // change the totals, since the opener is kept outside the limit.
            lent.clear();
            EXPECT_EQ(c.m_idleAfter, pool->GetIdleHS2CxnCount());
            EXPECT_EQ(c.m_aliveAfter, pool->GetHS2CxnCount());
        }
    }

    TEST_F(BackendCxnTest, PoolLendsTheLastReturnedFirstAndNeverCreatesForIdleRequests)
    {
        std::unique_ptr<FenroHiveCxnPool> pool = MakePool();
        // An idle request on an empty pool gives null, and the count below shows that no
        // connection was made for it.
        EXPECT_TRUE(pool->GetIdleHS2Cxn().IsNull());
        EXPECT_EQ(0u, pool->GetHS2CxnCount());

        AutoPtr<FenroPooledHS2Cxn> first(pool->GetHS2Cxn());
        AutoPtr<FenroPooledHS2Cxn> second(pool->GetHS2Cxn());
        FenroTCLIServiceIf* firstCxn = first->Get();
        FenroTCLIServiceIf* secondCxn = second->Get();
        EXPECT_EQ(m_settings.m_port, second->GetPort());
        // The order of these two releases matters: second goes back last, so it is the next to be
        // lent.
        first.Attach(nullptr);
        second.Attach(nullptr);
        // The temporary wrapper dies at the end of this statement and returns the connection at
        // once, which is why the next request gets secondCxn again.
        EXPECT_EQ(secondCxn, pool->GetHS2Cxn()->Get());
        AutoPtr<FenroPooledHS2Cxn> again(pool->GetHS2Cxn());
        EXPECT_EQ(secondCxn, again->Get());
        // again still holds secondCxn, so the pool has to reach for the one returned earlier.
        AutoPtr<FenroPooledHS2Cxn> next(pool->GetHS2Cxn());
        EXPECT_EQ(firstCxn, next->Get());
        // Giving back a null connection must be accepted without effect.
        pool->ReleaseBackendCxn(static_cast<FenroTCLIServiceIf*>(nullptr));
    }

    TEST_F(BackendCxnTest, TheSessionOpenerIsNeverLentOverASocket)
    {
        // Spark ends a session with the socket that opened it, and a cancel shuts the socket of
        // the call it stops: over a socket the opener stays idle, outside the idle limit; HTTP
        // lends it.
        for (const auto mode : { Talvo::ThriftExtension::TE_TRANSPORT_BINARY, Talvo::ThriftExtension::TE_TRANSPORT_HTTP })
        {
            SCOPED_TRACE(mode);
            m_settings.m_transportMode = mode;
            // With a limit of 1, a socket pool ends with two idle connections: the opener, which
            // is not counted against the limit, and the statement's. Over HTTP the statement
            // reuses the opener, so one connection exists throughout.
            m_settings.m_maxNumIdleCxns = 1;
            std::unique_ptr<FenroHiveCxnPool> pool = MakePool();
            AutoPtr<FenroPooledHS2Cxn> opening(pool->GetHS2Cxn());
            FenroTCLIServiceIf* opener = opening->Get();
            pool->SetSessionOpeningCxn(*opener);
            opening.Attach(nullptr);
            const bool isLent = (Talvo::ThriftExtension::TE_TRANSPORT_HTTP == mode);
            AutoPtr<FenroPooledHS2Cxn> statement(pool->GetHS2Cxn());
            // Comparing addresses is reliable here because the opener stays alive in the pool, so
            // a new connection cannot take its address.
            EXPECT_EQ(isLent, opener == statement->Get());
            EXPECT_EQ(isLent ? 1u : 2u, pool->GetHS2CxnCount());
            statement.Attach(nullptr);
            EXPECT_EQ(isLent ? 1u : 2u, pool->GetIdleHS2CxnCount());
            // The idle request follows the same rule: over a socket it passes over the opener and
            // lends the other connection.
            AutoPtr<FenroPooledHS2Cxn> idle(pool->GetIdleHS2Cxn());
            ASSERT_FALSE(idle.IsNull());
            EXPECT_EQ(isLent, opener == idle->Get());
        }
    }

    TEST_F(BackendCxnTest, ReconnectReplacesTheConnectionAndForgetsTheSessionOpener)
    {
        std::unique_ptr<FenroHiveCxnPool> pool = MakePool();
        AutoPtr<FenroPooledHS2Cxn> wrapper(pool->GetHS2Cxn());
        FenroTCLIServiceIf* old = wrapper->Get();
        pool->SetSessionOpeningCxn(*old);
        // Reconnect empties the wrapper it is given and hands the new connection out in another
        // one. The total stays at 1 because the old connection leaves the pool's count, and the
        // pool no longer has a session opener.
        AutoPtr<FenroPooledHS2Cxn> replaced(pool->Reconnect(wrapper, false));
        EXPECT_EQ(nullptr, wrapper->Get());
        EXPECT_NE(nullptr, replaced->Get());
        EXPECT_EQ(nullptr, pool->GetCurrentSessionCxn());
        EXPECT_EQ(1u, pool->GetHS2CxnCount());
        wrapper.Attach(nullptr);  // empty: gives nothing back
        EXPECT_EQ(0u, pool->GetIdleHS2CxnCount());
    }

    TEST_F(BackendCxnTest, AConnectionThatFailedOnTheTransportIsNeverLentAgain)
    {
        FenroHiveCxnPool pool(m_settings, m_log, nullptr, &m_currentDatabaseManager);
        AutoPtr<FenroPooledHS2Cxn> wrapper(pool.GetHS2Cxn());
        FenroTCLIServiceIf* dropped = wrapper->Get();
        const hs2::TSessionHandle session = Open(*dropped);

        // The fault is tied to GetInfo, so the OpenSession on the fresh connection at the end is
        // not touched by it.
        Talvo::TestServer::FaultRule drop;
        drop.m_method = "GetInfo";
        drop.m_action = Talvo::TestServer::FaultAction::DROP_CONNECTION;
        m_server->GetFaults().Add(drop);
        hs2::TGetInfoReq request;
        request.sessionHandle = session;
        request.infoType = hs2::TGetInfoType::CLI_SERVER_NAME;
        hs2::TGetInfoResp reply;
        EXPECT_THROW(dropped->GetInfo(reply, request), apache::thrift::TException);
        EXPECT_TRUE(dropped->IsBroken());

        // A broken connection is discarded on return instead of becoming idle, so both counts fall
        // to 0. The dropped pointer must not be used after this line.
        wrapper.Attach(nullptr);
        EXPECT_EQ(0u, pool.GetIdleHS2CxnCount());
        EXPECT_EQ(0u, pool.GetHS2CxnCount());
        AutoPtr<FenroPooledHS2Cxn> fresh(pool.GetHS2Cxn());
        EXPECT_FALSE(fresh->Get()->IsBroken());
        Open(*fresh->Get());
    }

    TEST_F(BackendCxnTest, SocketTimeoutReachesLentAndIdleConnections)
    {
        FenroHiveCxnPool pool(m_settings, m_log, nullptr, &m_currentDatabaseManager);
        AutoPtr<FenroPooledHS2Cxn> lent(pool.GetHS2Cxn());
        {
            // lent is still out, so this is a second connection, and the end of the scope makes it
            // idle. The update below then has one connection of each kind to reach.
            AutoPtr<FenroPooledHS2Cxn> returned(pool.GetHS2Cxn());
        }
        m_settings.m_socketTimeout = 1;
        // Both connections were made under the earlier time-out, so changing the setting alone is
        // not enough: this call passes the new value on to them.
        pool.UpdateHS2BackendCxnsSocketTimeout();
        Talvo::TestServer::FaultRule slow;
        slow.m_method = "OpenSession";
        slow.m_action = Talvo::TestServer::FaultAction::DELAY;
        // The delay outlasts the new time-out, so a connection left on a longer one would receive
        // its answer and fail the test. The rule applies twice, once for each connection.
        slow.m_delayMs = 3000;
        slow.m_times = 2;
        m_server->GetFaults().Add(slow);
        AutoPtr<FenroPooledHS2Cxn> idle(pool.GetIdleHS2Cxn());
        ASSERT_FALSE(idle.IsNull());
        for (FenroTCLIServiceIf* cxn : { lent->Get(), idle->Get() })
        {
            hs2::TOpenSessionResp reply;
            EXPECT_THROW(cxn->OpenSession(reply, hs2::TOpenSessionReq()), apache::thrift::transport::TTransportException);
        }
    }

    /// ThriftMaxMessageSize is one bound on a reply whatever the transport: a reply just below it
    /// is read, one just above it is refused by a message that names the setting. The reply here is
    /// OpenSession's error status, whose message is as long as the server's fault rule makes it.
    class ReplySizeTest : public BackendTest
    {
    };

    TEST_F(ReplySizeTest, ThriftMaxMessageSizeBoundsEveryTransport)
    {
        constexpr int64_t LIMIT = 1024 * 1024;
        struct Case
        {
            bool m_isSasl;
            int64_t m_messageBytes;
            bool m_isRefused;
        };
        // The limit is 1048576 bytes. A message of 1044480 leaves 4096 bytes for the rest of the
        // reply and is read; one of 1052672 is over the limit by itself. The message of three
        // times the limit checks a reply far beyond it. The binary cases must come first, because
        // the loop switches m_settings to SASL and does not switch it back.
        const Case cases[] = {
            { false, LIMIT - 4096, false },
            { false, LIMIT + 4096, true },
            { false, 3 * LIMIT, true },
            { true, LIMIT - 4096, false },
            { true, LIMIT + 4096, true },
            { true, 3 * LIMIT, true },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.m_isSasl ? "SASL " : "binary ") + std::to_string(c.m_messageBytes));
            m_serverConfig.m_transportMode = c.m_isSasl ? Talvo::TestServer::TransportMode::SASL_PLAIN
                                                        : Talvo::TestServer::TransportMode::NO_SASL;
            m_serverConfig.m_user = c.m_isSasl ? "alice" : "";
            m_serverConfig.m_password = "wonderland";
            // At 16 MiB this is well above the largest reply of 3 MiB, so the refusal has to come
            // from the client's own limit.
            m_serverConfig.m_maxFrameBytes = 16u * 1024u * 1024u;
            Talvo::TestServer::FaultRule rule;
            rule.m_method = "OpenSession";
            rule.m_message = std::string(static_cast<size_t>(c.m_messageBytes), 'm');
            rule.m_times = -1;
            m_serverConfig.m_faults = { rule };
            // The old server goes first, and the new one starts only after its mode, credentials
            // and fault rule are in m_serverConfig.
            m_server.reset();
            StartServer();
            if (c.m_isSasl)
            {
                m_settings.m_transportMode = Talvo::ThriftExtension::TE_TRANSPORT_SASL;
                m_settings.m_saslAuthMech = Talvo::ThriftExtension::TE_SASL_PLAIN;
                m_settings.m_userName = "alice";
                m_settings.m_password = "wonderland";
            }
            m_settings.m_thriftMaxMessageSize = LIMIT;

            FenroHiveCxnFactory factory(m_settings, m_log, nullptr, &m_currentDatabaseManager);
            std::unique_ptr<FenroTCLIServiceIf> cxn(factory.CreateHS2Cxn(false));
            hs2::TOpenSessionResp reply;
            try
            {
                cxn->OpenSession(reply, hs2::TOpenSessionReq());
                EXPECT_FALSE(c.m_isRefused) << "a reply of " << reply.status.errorMessage.size() << " bytes was read";
                EXPECT_EQ(static_cast<size_t>(c.m_messageBytes), reply.status.errorMessage.size());
            }
            catch (const ErrorException& e)
            {
                // Only ErrorException is caught, so a bare transport exception would fail the
                // test. The connection must also count as broken, since unread bytes of the
                // refused reply could be taken for the next one.
                EXPECT_TRUE(c.m_isRefused);
                EXPECT_EQ("FenroReplyTooLargeError HY000", KeyAndState(e));
                EXPECT_TRUE(cxn->IsBroken());
            }
        }
    }

    using TalvoTest::SilentListener;

    /// An abort during an establishment reaches its socket wherever the connect stalls, also
    /// after the transport has opened (OpenSession unanswered) and during a plain proxy's CONNECT;
    /// the abandoned call fails at once, even without a socket time-out.
    TEST_F(BackendCxnTest, AnAbortReachesEverySocketOfTheEstablishment)
    {
        SilentListener silent;
        m_server.reset();
        Talvo::TestServer::FaultRule rule;
        rule.m_method = "OpenSession";
        rule.m_action = Talvo::TestServer::FaultAction::DELAY;
        rule.m_delayMs = 3000;
        rule.m_times = -1;
        m_serverConfig.m_faults = { rule };
        StartServer();
        // With no socket time-out, the abort is the only thing on the client side that can end a
        // stalled call.
        m_settings.m_socketTimeout = 0;
        struct Case
        {
            const char* m_name;
            bool m_isViaProxy;
            int m_port;
        };
        // Built after StartServer and before the loop, so the server's port is saved here before
        // the first case overwrites m_settings.m_port with the silent listener's.
        const Case cases[] = {
            { "accept only", false, silent.Port() },
            { "OpenSession stalled", false, m_settings.m_port },
            { "plain proxy silent", true, m_settings.m_port },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_name);
            m_settings.m_port = static_cast<talvo_uint16>(c.m_port);
            m_settings.m_proxy.reset();
            if (c.m_isViaProxy)
            {
                // The proxy address is the silent listener, so the CONNECT request gets no answer
                // and the server behind it is not reached.
                m_settings.m_proxy = std::make_shared<Talvo::DriverSupport::Proxy>(
                    "127.0.0.1", static_cast<talvo_uint32>(silent.Port()), Talvo::DriverSupport::DSUidPwdSettings());
            }
            FenroHiveCxnFactory factory(m_settings, m_log, nullptr, &m_currentDatabaseManager);
            // Marks the period in which AbortPendingCxn is to act. It is set before the worker
            // starts and cleared once the outcome is known, so it spans both the connect and
            // OpenSession.
            factory.SetEstablishing(true);
            // The worker returns its outcome as text so that the checks run on the test's thread.
            // It uses factory by reference; outcome is declared later and its destructor waits for
            // the worker, so factory outlives it.
            std::future<std::string> outcome = std::async(std::launch::async, [&]() -> std::string {
                try
                {
                    std::unique_ptr<FenroTCLIServiceIf> cxn(factory.CreateHS2Cxn(false));
                    hs2::TOpenSessionResp reply;
                    cxn->OpenSession(reply, hs2::TOpenSessionReq());
                    return "answered";
                }
                catch (const std::exception&)
                {
                    return "failed";
                }
            });
            // Gives the worker time to reach the point where its case stalls before the abort is
            // sent.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            const auto start = std::chrono::steady_clock::now();
            factory.AbortPendingCxn();
            // Waiting ends at about 2300 ms after the start, before the server's 3000 ms delay is
            // over, so a late answer to OpenSession cannot pass for a working abort.
            ASSERT_EQ(std::future_status::ready, outcome.wait_for(std::chrono::seconds(2)));
            EXPECT_EQ("failed", outcome.get());
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
            factory.SetEstablishing(false);
        }
    }
}
