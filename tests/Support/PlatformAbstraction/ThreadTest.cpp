#include "Support/PlatformAbstraction/Thread.h"

#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/INotifiable.h"
#include "Support/PlatformAbstraction/Semaphore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

using namespace Talvo::Support;

namespace
{
    // Runs until stopped (or returns at once), optionally throwing on the way out.
    class TestThread : public Thread
    {
    public:
        explicit TestThread(INotifiable* in_target, bool in_waitForStop, bool in_throw) :
            Thread(in_target),
            m_waitForStop(in_waitForStop),
            m_throw(in_throw)
        {
        }

        ~TestThread() override
        {
            Stop();
            Join();
        }

        void WaitUntilInBody() { m_inBody.Down(); }

        std::atomic<int> m_executions{ 0 };
        std::atomic<int> m_stops{ 0 };

    protected:
        void DoExecute() override
        {
            ++m_executions;
            m_inBody.Up();
            if (m_waitForStop)
            {
                m_stopRequested.Down();
            }
            if (m_throw)
            {
                throw std::runtime_error("body failed");
            }
        }

        void DoStop() override
        {
            ++m_stops;
            m_stopRequested.Up();
        }

    private:
        bool m_waitForStop;
        bool m_throw;
        Semaphore m_inBody;
        Semaphore m_stopRequested;
    };

    // Records whether the thread still counted as running when it was told.
    class Target : public INotifiable
    {
    public:
        void Notify() override
        {
            m_sawRunning = m_thread->IsRunning();
            ++m_notices;
            m_told.Up();
        }

        Thread* m_thread = nullptr;
        std::atomic<int> m_notices{ 0 };
        std::atomic<bool> m_sawRunning{ true };
        Semaphore m_told;
    };

    bool IsKey(const ErrorException& in_error, const wchar_t* in_key)
    {
        return in_error.GetMessageKeyOrText() == talvo_wstring(in_key);
    }
}

TEST(ThreadTest, BodyEndNotifiesTargetAfterClearingRunningMark)
{
    const bool throwCases[] = { false, true };
    for (bool doThrow : throwCases)
    {
        SCOPED_TRACE(doThrow ? "body throws" : "body returns");
        Target target;
        TestThread thread(&target, false, doThrow);
        target.m_thread = &thread;
        thread.Start();
        ASSERT_TRUE(target.m_told.Down(5000));
        EXPECT_FALSE(target.m_sawRunning.load());
        EXPECT_FALSE(thread.IsRunning());
        thread.Join();
        EXPECT_EQ(1, target.m_notices.load());
        EXPECT_EQ(1, thread.m_executions.load());
        // The body ended by itself: Stop has nothing to stop.
        thread.Stop();
        EXPECT_EQ(0, thread.m_stops.load());
    }
}

TEST(ThreadTest, StartWhileRunningThrowsAndRestartAfterEndWorks)
{
    TestThread thread(nullptr, true, false);
    thread.Start();
    thread.WaitUntilInBody();
    EXPECT_TRUE(thread.IsRunning());
    try
    {
        thread.Start();
        FAIL() << "a second Start must throw";
    }
    catch (const ErrorException& e)
    {
        EXPECT_TRUE(IsKey(e, L"ThreadAlreadyStarted"));
    }

    thread.Stop();
    thread.Stop();
    EXPECT_EQ(1, thread.m_stops.load());
    EXPECT_FALSE(thread.IsRunning());
    thread.Join();
    // Joining twice, or with no thread, returns at once.
    thread.Join();

    thread.Start();
    thread.WaitUntilInBody();
    thread.Stop();
    thread.Join();
    EXPECT_EQ(2, thread.m_executions.load());
    EXPECT_EQ(2, thread.m_stops.load());
}

TEST(ThreadTest, StopBeforeStartDoesNothing)
{
    TestThread thread(nullptr, true, false);
    thread.Stop();
    thread.Join();
    EXPECT_EQ(0, thread.m_stops.load());
    EXPECT_FALSE(thread.IsRunning());
}

namespace
{
    // Destroys its thread from the end notice, on that thread.
    class SelfDeletingThread : public Thread
    {
    public:
        explicit SelfDeletingThread(INotifiable* in_target) : Thread(in_target) {}
        ~SelfDeletingThread() override { Join(); }

    protected:
        void DoExecute() override {}
    };

    class DeletingTarget : public INotifiable
    {
    public:
        void Notify() override
        {
            delete m_thread;
            m_done.Up();
        }

        Thread* m_thread = nullptr;
        Semaphore m_done;
    };
}

TEST(ThreadTest, TargetMayDestroyThreadFromNotice)
{
    DeletingTarget target;
    SelfDeletingThread* thread = new SelfDeletingThread(&target);
    target.m_thread = thread;
    thread->Start();
    // Joining from the thread itself would hang or end the process.
    EXPECT_TRUE(target.m_done.Down(5000));
}
