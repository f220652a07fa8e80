// Heartbeat handlers on their manager: timing, failures that must not hold up other handlers,
// prompt removal of stopped handlers, and shut-down.

#include "DriverSupport/GeneralUtils/DSHeartbeat.h"

#include "DriverSupport/Core/DSDriverSupportError.h"
#include "DriverSupport/DSTestSupport.h"
#include "Support/Exceptions/ErrorException.h"
#include "common/RecordingLogger.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <limits>
#include <memory>
#include <thread>

using namespace Talvo::DriverSupport;

namespace
{
::testing::Environment* const g_environment = ::testing::AddGlobalTestEnvironment(
    new DSTest::DriverWideEnvironment("[Driver]\nHeartBeatManagerMaxSleepInterval=5\n"));

// Thread-safe: the manager's thread and the test thread both log.
class QuietLogger : public TalvoTest::RecordingLogger
{
public:
    QuietLogger() : RecordingLogger(Talvo::Support::LOG_OFF) {}
};

struct Probe
{
    std::atomic<int> m_sends{0};
    std::atomic<bool> m_destroyed{false};
};

class TestHandler : public DSHeartbeatHandler
{
public:
    TestHandler(Talvo::Support::ILogger& in_logger, Probe& in_probe, talvo_uint64 in_interval, int in_failure = 0) :
        DSHeartbeatHandler(in_logger), m_probe(in_probe), m_interval(in_interval), m_failure(in_failure)
    {
    }

    ~TestHandler() override { m_probe.m_destroyed = true; }

    std::string GetUniqueId() override { return "test"; }
    talvo_uint64 GetHeartbeatInterval() const override { return m_interval; }
    void HandleSendHeartbeat() override
    {
        ++m_probe.m_sends;
        if (1 == m_failure)
        {
            DSThrowError(L"DSSslErrorMessage", {Talvo::Support::talvo_wstring(L"x")});
        }
        if (2 == m_failure)
        {
            throw 42;
        }
    }

private:
    Probe& m_probe;
    talvo_uint64 m_interval;
    int m_failure;
};

template <typename Condition>
bool WaitFor(Condition in_condition, int in_milliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(in_milliseconds);
    while (std::chrono::steady_clock::now() < end)
    {
        if (in_condition())
        {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return in_condition();
}

class DSHeartbeatTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_factory.reset(new DSHeartbeatManagerFactory(m_log));
        m_manager.reset(m_factory->CreateHeartbeatManager(m_log));
    }

    void TearDown() override
    {
        m_release = true;
        m_manager.reset();
        m_factory.reset();
    }

    TestHandler* Register(Probe& in_probe, talvo_uint64 in_interval, int in_failure = 0)
    {
        TestHandler* handler = new TestHandler(m_ownerLog, in_probe, in_interval, in_failure);
        m_manager->RegisterHeartbeatHandler(Talvo::Support::AutoPtr<DSHeartbeatHandler>(handler));
        return handler;
    }

    QuietLogger m_log;
    QuietLogger m_ownerLog;
    // Outlive the manager, which destroys the handlers that report into them.
    Probe m_probe;
    Probe m_other;
    Probe m_third;
    std::atomic<bool> m_inSend{false};
    std::atomic<bool> m_release{false};
    std::unique_ptr<DSHeartbeatManagerFactory> m_factory;
    std::unique_ptr<DSHeartbeatManager> m_manager;
};

TEST_F(DSHeartbeatTest, ZeroIntervalSendsBackToBack)
{
    Register(m_probe, 0);
    EXPECT_TRUE(WaitFor([&] { return m_probe.m_sends > 20; }, 2000));
}

TEST_F(DSHeartbeatTest, FailingHandlersDoNotHoldUpTheOthers)
{
    Probe& failing = m_probe;
    Probe& unknown = m_other;
    Probe& healthy = m_third;
    Register(failing, 0, 1);
    Register(unknown, 0, 2);
    Register(healthy, 0);
    EXPECT_TRUE(WaitFor([&] { return (failing.m_sends > 5) && (unknown.m_sends > 5) && (healthy.m_sends > 5); }, 2000));
}

TEST_F(DSHeartbeatTest, ANewlyDueHandlerWakesTheLoop)
{
    // The loop sleeps up to 5 s; a handler due in 1 s must not wait for that.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Probe& probe = m_probe;
    const auto start = std::chrono::steady_clock::now();
    Register(probe, 1);
    ASSERT_TRUE(WaitFor([&] { return probe.m_sends > 0; }, 3000));
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_GE(elapsed, std::chrono::milliseconds(900));
    EXPECT_LT(elapsed, std::chrono::milliseconds(2500));
}

TEST_F(DSHeartbeatTest, StoppedHandlersLeavePromptly)
{
    Probe& probe = m_probe;
    TestHandler* handler = Register(probe, 1000000);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    handler->Stop();
    EXPECT_TRUE(WaitFor([&] { return probe.m_destroyed.load(); }, 1000));
    EXPECT_EQ(0, probe.m_sends);
}

TEST_F(DSHeartbeatTest, StopWaitsForASendInProgressAndNoSendFollows)
{
    std::atomic<bool>& inSend = m_inSend;
    std::atomic<bool>& release = m_release;
    Probe& probe = m_probe;
    class SlowHandler : public TestHandler
    {
    public:
        SlowHandler(Talvo::Support::ILogger& l, Probe& p, std::atomic<bool>& in, std::atomic<bool>& out) :
            TestHandler(l, p, 0), m_in(in), m_out(out)
        {
        }
        void HandleSendHeartbeat() override
        {
            TestHandler::HandleSendHeartbeat();
            m_in = true;
            while (!m_out)
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        std::atomic<bool>& m_in;
        std::atomic<bool>& m_out;
    };
    SlowHandler* handler = new SlowHandler(m_ownerLog, probe, inSend, release);
    m_manager->RegisterHeartbeatHandler(Talvo::Support::AutoPtr<DSHeartbeatHandler>(handler));
    ASSERT_TRUE(WaitFor([&] { return inSend.load(); }, 2000));
    std::atomic<bool> stopped{false};
    std::thread owner([&] {
        handler->Stop();
        stopped = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(stopped);
    release = true;
    owner.join();
    const int sendsAtStop = probe.m_sends;
    EXPECT_TRUE(WaitFor([&] { return probe.m_destroyed.load(); }, 1000));
    EXPECT_EQ(sendsAtStop, probe.m_sends);
}

// An owner's log that notes each use, and takes its time over each, so that a use from the
// manager's thread is likely to be under way when the owner lets the handler go.
class WatchedLogger : public QuietLogger
{
public:
    Talvo::Support::LogLevel GetLogLevel() const override
    {
        NoteUse();
        std::this_thread::sleep_for(std::chrono::microseconds(50));
        NoteUse();
        return QuietLogger::GetLogLevel();
    }

    void Close() { m_isClosed = true; }
    int LateUses() const { return m_lateUses; }

private:
    void NoteUse() const
    {
        if (m_isClosed)
        {
            ++m_lateUses;
        }
    }

    std::atomic<bool> m_isClosed{false};
    mutable std::atomic<int> m_lateUses{0};
};

TEST_F(DSHeartbeatTest, UnregisteredHandlersNeverReachTheOwnersLogAgain)
{
    // A connection's log goes right after its handlers are unregistered: the manager's thread,
    // sending back to back, must be done with that log by then.
    for (int round = 0; round < 200; ++round)
    {
        SCOPED_TRACE(round);
        std::unique_ptr<WatchedLogger> ownerLog(new WatchedLogger);
        Probe probe;
        TestHandler* handler = new TestHandler(*ownerLog, probe, 0);
        m_manager->RegisterHeartbeatHandler(Talvo::Support::AutoPtr<DSHeartbeatHandler>(handler));
        std::this_thread::sleep_for(std::chrono::microseconds(100 * (round % 20)));
        handler->Unregister();
        EXPECT_TRUE(probe.m_destroyed);
        ownerLog->Close();
        std::this_thread::sleep_for(std::chrono::microseconds(300));
        ASSERT_EQ(0, ownerLog->LateUses());
    }
}

TEST_F(DSHeartbeatTest, ManagerStopStopsTheRemainingHandlers)
{
    Probe& probe = m_probe;
    TestHandler* handler = Register(probe, 1000000);
    m_manager->Stop();
    EXPECT_TRUE(handler->IsStopped());
    m_manager->Stop();
    m_manager.reset();
    EXPECT_TRUE(probe.m_destroyed);
}

TEST(DSHeartbeatHandlerTest, OverflowingIntervalIsNeverDue)
{
    QuietLogger log;
    Probe probe;
    TestHandler handler(log, probe, std::numeric_limits<talvo_uint64>::max() / 1000);
    EXPECT_EQ(std::numeric_limits<talvo_uint64>::max(), handler.GetNextHeartbeatSendTimeConst());
    TestHandler soon(log, probe, 2);
    EXPECT_GT(soon.GetNextHeartbeatSendTimeConst(), 0u);
    EXPECT_TRUE(soon.SendHeartbeat());
    soon.SwitchToHeartBeatManagerLoggerAndStop();
    EXPECT_FALSE(soon.SendHeartbeat());
    EXPECT_EQ(1, probe.m_sends);
}

TEST(DSHeartbeatManagerTest, SleepLimitFromTheDriverWideSetting)
{
    QuietLogger log;
    DSHeartbeatManager manager(log);
    EXPECT_EQ(5000u, manager.GetMaxSleepInterval());
    // Never posted to a pool: its loop runs here, so Stop has a loop to end.
    std::thread loop([&] { manager.Run(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    manager.Stop();
    loop.join();
}

TEST(DSHeartbeatManagerTest, AManagerThatNeverRanIsDestroyedAtOnce)
{
    QuietLogger log;
    Probe probe;
    {
        DSHeartbeatManager manager(log);
        manager.RegisterHeartbeatHandler(Talvo::Support::AutoPtr<DSHeartbeatHandler>(new TestHandler(log, probe, 1)));
    }
    EXPECT_TRUE(probe.m_destroyed);
    EXPECT_EQ(0, probe.m_sends);
}
}
