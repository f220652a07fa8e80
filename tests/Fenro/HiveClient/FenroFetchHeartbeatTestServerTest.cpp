// Fetch heartbeats registered by a finished execution and run by a heartbeat manager of the
// test's own, counted in the test server's request log.

#include "tests/Fenro/HiveClient/HiveClientTestSupport.h"

#include "DriverSupport/GeneralUtils/DSHeartbeat.h"
#include "Fenro/HiveClient/FenroFetchHeartbeatHandler.h"
#include "Fenro/HiveClient/FenroQueryExecutionContext.h"
#include "Fenro/HiveClient/FenroRowSetBuffer.h"
#include "Fenro/HiveClient/FenroSessionManager.h"
#include "Fenro/HiveClient/FenroTCLIServiceClient.h"
#include "testserver/protocol/RequestLog.h"
#include "tests/Support/TypedDataWrapper/ConversionTestSupport.h"

#include <atomic>
#include <chrono>
#include <set>
#include <thread>

using namespace Talvo::Fenro;
using namespace TalvoTest::HiveClient;
using Talvo::DriverSupport::DSHeartbeatManager;
using Talvo::DriverSupport::DSHeartbeatManagerFactory;
using Talvo::Support::AutoPtr;

namespace
{
    using Clock = std::chrono::steady_clock;

    /// A client whose heartbeats go to the test's manager instead of the driver's.
    class ManagedClient : public FenroTCLIServiceClient
    {
    public:
        using FenroTCLIServiceClient::FenroTCLIServiceClient;

        DSHeartbeatManager* m_manager = nullptr;

    protected:
        DSHeartbeatManager* GetHeartbeatManager() override { return m_manager; }
    };

    class FetchHeartbeatTest : public BackendTest
    {
    protected:
        void SetUp() override
        {
            BackendTest::SetUp();
            m_settings.m_useAsyncExec = true;
            m_settings.m_enableDirectResults = false;
            m_settings.m_asyncExecPollInterval = 1;
            m_settings.m_fetchHeartbeatInterval = 1;
            m_script.m_status = [this](hs2::TGetOperationStatusResp& out_reply, const hs2::TGetOperationStatusReq&) {
                if (!m_isStatusFailing)
                {
                    return false;
                }
                out_reply.status.__set_statusCode(hs2::TStatusCode::ERROR_STATUS);
                return true;
            };
        }

        void Start()
        {
            StartServer();
            m_pool = MakePool();
            m_sessionManager = std::make_unique<FenroSessionManager>(m_log, m_settings, *m_pool,
                                                                     m_currentDatabaseManager, nullptr, nullptr);
            m_factory = std::make_unique<DSHeartbeatManagerFactory>(m_log);
            m_manager.reset(m_factory->CreateHeartbeatManager(m_log));
            m_client = std::make_unique<ManagedClient>(m_log, m_settings, m_warnings, nullptr, *m_pool,
                                                       *m_sessionManager);
            m_client->m_manager = m_manager.get();
        }

        void TearDown() override
        {
            // The manager destroys the handlers, which point at the client: it goes first.
            if (m_manager)
            {
                m_manager->Stop();
            }
            m_manager.reset();
            m_client.reset();
            m_factory.reset();
            m_sessionManager.reset();
            m_pool.reset();
        }

        /// Executes SELECT 1 into a new context.
        AutoPtr<FenroQueryExecutionContext> Execute()
        {
            AutoPtr<FenroQueryExecutionContext> context(
                m_client->CreateQueryExecutionContext("SELECT 1", WILL_NOT_CANCEL, true, nullptr, nullptr));
            m_client->Execute(*context);
            m_executedAt = Clock::now();
            return context;
        }

        static FenroHS2AutoQueryExecutionContext& HS2(FenroQueryExecutionContext& in_context)
        {
            return static_cast<FenroHS2AutoQueryExecutionContext&>(in_context);
        }

        /// The server's GetOperationStatus entries for the context's operation.
        size_t ServerPolls(FenroQueryExecutionContext& in_context)
        {
            return m_server->GetRequestLog().Count(
                "GetOperationStatus",
                Talvo::TestServer::RequestLog::IdText(HS2(in_context).m_executeResp.operationHandle.operationId.guid));
        }

        /// Waits until in_count() reaches in_target or in_limit passes; the time waited since the
        /// execution.
        template <typename Count>
        std::chrono::milliseconds WaitFor(Count in_count, size_t in_target, std::chrono::milliseconds in_limit)
        {
            const Clock::time_point deadline = Clock::now() + in_limit;
            while (in_count() < in_target && Clock::now() < deadline)
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - m_executedAt);
        }

        ConvTest::RecordingWarningListener m_warnings;
        std::unique_ptr<FenroHiveCxnPool> m_pool;
        std::unique_ptr<FenroSessionManager> m_sessionManager;
        std::unique_ptr<DSHeartbeatManagerFactory> m_factory;
        std::unique_ptr<DSHeartbeatManager> m_manager;
        std::unique_ptr<ManagedClient> m_client;
        std::atomic<bool> m_isStatusFailing{ false };
        Clock::time_point m_executedAt;
    };

    TEST_F(FetchHeartbeatTest, FirstBeatAfterOneIntervalThenEveryInterval)
    {
        Start();
        AutoPtr<FenroQueryExecutionContext> context = Execute();
        ASSERT_NE(nullptr, HS2(*context).m_heartbeatHandler);
        const size_t polls = ServerPolls(*context);
        ASSERT_GE(polls, 1u);

        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        EXPECT_EQ(polls, ServerPolls(*context)) << "a beat before one interval";

        const auto first = WaitFor([&] { return ServerPolls(*context); }, polls + 1, std::chrono::seconds(10));
        EXPECT_EQ(polls + 1, ServerPolls(*context));
        EXPECT_GE(first.count(), 950);
        const auto second = WaitFor([&] { return ServerPolls(*context); }, polls + 2, std::chrono::seconds(10));
        EXPECT_EQ(polls + 2, ServerPolls(*context));
        EXPECT_GE((second - first).count(), 950);
    }

    TEST_F(FetchHeartbeatTest, StopsWhenItsContextGoes)
    {
        Start();
        AutoPtr<FenroQueryExecutionContext> context = Execute();
        const size_t polls = ServerPolls(*context);
        WaitFor([&] { return ServerPolls(*context); }, polls + 1, std::chrono::seconds(10));
        ASSERT_EQ(polls + 1, ServerPolls(*context));

        // A handler only silenced would still send one (failing) status request for the closed
        // operation; a stopped one sends nothing.
        const std::string id =
            Talvo::TestServer::RequestLog::IdText(HS2(*context).m_executeResp.operationHandle.operationId.guid);
        context = AutoPtr<FenroQueryExecutionContext>();
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        EXPECT_EQ(polls + 1, m_server->GetRequestLog().Count("GetOperationStatus", id));
    }

    TEST_F(FetchHeartbeatTest, AFailingBeatSilencesTheHandler)
    {
        Start();
        AutoPtr<FenroQueryExecutionContext> context = Execute();
        const size_t sent = m_sent.Count("GetOperationStatus");
        m_isStatusFailing = true;
        WaitFor([&] { return m_sent.Count("GetOperationStatus"); }, sent + 1, std::chrono::seconds(10));
        // The client tries a failing heartbeat twice.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const size_t afterFailure = m_sent.Count("GetOperationStatus");
        EXPECT_GE(afterFailure, sent + 1);
        EXPECT_LE(afterFailure, sent + 2);
        // The operation is fine again, but the handler has gone quiet for good.
        m_isStatusFailing = false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        EXPECT_EQ(afterFailure, m_sent.Count("GetOperationStatus"));
        EXPECT_NE(nullptr, HS2(*context).m_heartbeatHandler);
    }

    // A fetch whose reply could not be read has no rows and a failed status: the fetch thread
    // ends the rows while the application's thread raises the failure, and both stop the
    // handler. It is destroyed once (a second destruction is a fault under the sanitizers).
    TEST_F(FetchHeartbeatTest, TheEndOfTheRowsAndAFailedFetchStopTheHandlerOnce)
    {
        Start();
        for (int round = 0; round < 300; ++round)
        {
            AutoPtr<FenroQueryExecutionContext> context = Execute();
            ASSERT_NE(nullptr, HS2(*context).m_heartbeatHandler.load());
            // Ended after its last rows only when it was polled while it ran.
            HS2(*context).m_isPolled = true;
            HS2(*context).m_hasMoreRows = false;
            FenroRowSetBuffer failed(m_log, m_settings);
            failed.m_isGenericFetchError = true;
            std::atomic<bool> go{ false };
            std::thread fetchThread([&] {
                while (!go.load())
                {
                }
                m_client->EndAfterLastRows(context.Get());
            });
            go.store(true);
            EXPECT_ANY_THROW(m_client->ThrowOnFetchFailure(failed, context.Get()));
            fetchThread.join();
            EXPECT_EQ(nullptr, HS2(*context).m_heartbeatHandler.load());
        }
    }

    TEST_F(FetchHeartbeatTest, NoHandlerWhenSwitchedOff)
    {
        m_settings.m_enableFetchHeartbeat = false;
        Start();
        AutoPtr<FenroQueryExecutionContext> context = Execute();
        EXPECT_EQ(nullptr, HS2(*context).m_heartbeatHandler);
        const size_t polls = ServerPolls(*context);
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        EXPECT_EQ(polls, ServerPolls(*context));
    }

    // The server closed the operation with its direct results: a heartbeat could only be
    // refused, so none is registered and no status request follows the execution.
    TEST_F(FetchHeartbeatTest, NoHandlerForAnOperationTheDirectResultsClosed)
    {
        m_settings.m_enableDirectResults = true;
        Start();
        AutoPtr<FenroQueryExecutionContext> context = Execute();
        ASSERT_TRUE(HS2(*context).m_hasDirectCloseOperation);
        EXPECT_EQ(nullptr, HS2(*context).m_heartbeatHandler);
        const size_t sent = m_sent.Count("GetOperationStatus");
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        EXPECT_EQ(sent, m_sent.Count("GetOperationStatus"));
    }

    TEST_F(FetchHeartbeatTest, HandlerIdsAreRandomVersionFourUuids)
    {
        Start();
        hs2::TOperationHandle handle;
        std::set<std::string> ids;
        for (int i = 0; i < 2; ++i)
        {
            FenroFetchHeartbeatHandler handler(*m_client, 30, handle, m_log);
            const std::string id = handler.GetUniqueId();
            ASSERT_EQ(36u, id.size()) << id;
            for (size_t hyphen : { 8u, 13u, 18u, 23u })
            {
                EXPECT_EQ('-', id[hyphen]) << id;
            }
            EXPECT_EQ('4', id[14]) << id;
            EXPECT_EQ(id.npos, id.find_first_not_of("0123456789abcdef-")) << id;
            EXPECT_EQ(30u, handler.GetHeartbeatInterval());
            ids.insert(id);
        }
        EXPECT_EQ(2u, ids.size());
    }
}
