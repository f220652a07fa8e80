// Backend connections against the test server: the transport stack, the refused calls, the RPC
// lock and its records, and the pool.

#include "tests/Fenro/HiveClient/HiveClientTestSupport.h"

#include "Fenro/HiveClient/FenroTCLIServiceThreadSafeClient.h"
#include "Support/Exceptions/ErrorException.h"

#include <atomic>
#include <thread>

using namespace Talvo::Fenro;
using namespace TalvoTest::HiveClient;
using Talvo::Support::AutoPtr;
using Talvo::Support::ErrorException;

namespace
{
    class BackendCxnTest : public BackendTest
    {
    protected:
        void SetUp() override
        {
            BackendTest::SetUp();
            StartServer();
        }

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
                ADD_FAILURE() << "not refused";
            }
            catch (const ErrorException& e)
            {
                EXPECT_EQ(Talvo::Support::DIAG_GENERAL_ERROR, e.GetStateKey());
                EXPECT_TRUE(e.GetMessageKeyOrText().IsEqual(Talvo::Support::talvo_wstring(L"FenroUnsupportedThriftAPICall"), true));
            }
        }
        hs2::TCloseSessionReq close;
        close.sessionHandle = session;
        hs2::TCloseSessionResp closed;
        cxn->CloseSession(closed, close);
        EXPECT_EQ(hs2::TStatusCode::SUCCESS_STATUS, closed.status.statusCode);
        EXPECT_FALSE(cxn->IsBroken());
    }

    TEST_F(BackendCxnTest, ConnectionToAClosedPortFailsOnTheTransport)
    {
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
                lent.push_back(pool->GetHS2Cxn());
            }
            EXPECT_EQ(6u, pool->GetHS2CxnCount());
            if (c.m_lastIsSessionOpener)
            {
                pool->SetSessionOpeningCxn(*lent.back()->Get());
            }
            lent.clear();
            EXPECT_EQ(c.m_idleAfter, pool->GetIdleHS2CxnCount());
            EXPECT_EQ(c.m_aliveAfter, pool->GetHS2CxnCount());
        }
    }

    TEST_F(BackendCxnTest, PoolLendsTheLastReturnedFirstAndNeverCreatesForIdleRequests)
    {
        std::unique_ptr<FenroHiveCxnPool> pool = MakePool();
        EXPECT_TRUE(pool->GetIdleHS2Cxn().IsNull());
        EXPECT_EQ(0u, pool->GetHS2CxnCount());

        AutoPtr<FenroPooledHS2Cxn> first(pool->GetHS2Cxn());
        AutoPtr<FenroPooledHS2Cxn> second(pool->GetHS2Cxn());
        FenroTCLIServiceIf* firstCxn = first->Get();
        FenroTCLIServiceIf* secondCxn = second->Get();
        EXPECT_EQ(m_settings.m_port, second->GetPort());
        first.Attach(nullptr);
        second.Attach(nullptr);
        EXPECT_EQ(secondCxn, pool->GetHS2Cxn()->Get());
        AutoPtr<FenroPooledHS2Cxn> again(pool->GetHS2Cxn());
        EXPECT_EQ(secondCxn, again->Get());
        AutoPtr<FenroPooledHS2Cxn> next(pool->GetHS2Cxn());
        EXPECT_EQ(firstCxn, next->Get());
        pool->ReleaseBackendCxn(nullptr);
    }

    TEST_F(BackendCxnTest, ReconnectReplacesTheConnectionAndForgetsTheSessionOpener)
    {
        std::unique_ptr<FenroHiveCxnPool> pool = MakePool();
        AutoPtr<FenroPooledHS2Cxn> wrapper(pool->GetHS2Cxn());
        FenroTCLIServiceIf* old = wrapper->Get();
        pool->SetSessionOpeningCxn(*old);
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
            AutoPtr<FenroPooledHS2Cxn> returned(pool.GetHS2Cxn());
        }
        m_settings.m_socketTimeout = 1;
        pool.UpdateHS2BackendCxnsSocketTimeout();
        Talvo::TestServer::FaultRule slow;
        slow.m_method = "OpenSession";
        slow.m_action = Talvo::TestServer::FaultAction::DELAY;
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
}
