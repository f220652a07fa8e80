#include "Support/PlatformAbstraction/ThreadPool.h"

#include "Support/Exceptions/DiagState.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/ITask.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace Talvo::Support;

namespace
{
    // Counts its runs; optionally holds every run until Release so that tasks overlap.
    class GateTask : public ITask
    {
    public:
        void Run() override
        {
            const int now = ++s_running;
            int seen = s_maxRunning.load();
            while (now > seen && !s_maxRunning.compare_exchange_weak(seen, now))
            {
            }
            {
                std::unique_lock<std::mutex> lock(s_mutex);
                s_gate.wait(lock, [] { return s_isOpen; });
            }
            ++m_runs;
            --s_running;
        }

        static void Reset(bool in_isOpen)
        {
            std::lock_guard<std::mutex> lock(s_mutex);
            s_isOpen = in_isOpen;
            s_running = 0;
            s_maxRunning = 0;
        }

        static void Open()
        {
            {
                std::lock_guard<std::mutex> lock(s_mutex);
                s_isOpen = true;
            }
            s_gate.notify_all();
        }

        // Waits until in_count tasks are inside Run at the same time.
        static bool WaitForRunning(int in_count)
        {
            for (int i = 0; i < 500 && s_running.load() < in_count; ++i)
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            return s_running.load() >= in_count;
        }

        std::atomic<int> m_runs{ 0 };
        static std::atomic<int> s_running;
        static std::atomic<int> s_maxRunning;

    private:
        static std::mutex s_mutex;
        static std::condition_variable s_gate;
        static bool s_isOpen;
    };

    std::atomic<int> GateTask::s_running{ 0 };
    std::atomic<int> GateTask::s_maxRunning{ 0 };
    std::mutex GateTask::s_mutex;
    std::condition_variable GateTask::s_gate;
    bool GateTask::s_isOpen = true;

    void ExpectInactivePoolError(ThreadPool& io_pool)
    {
        GateTask task;
        try
        {
            io_pool.PostTask(task);
            FAIL() << "posting to an inactive pool must throw";
        }
        catch (const ErrorException& e)
        {
            EXPECT_EQ(DIAG_GENERAL_ERROR, e.GetStateKey());
            EXPECT_EQ(SUPPORT_ERROR, e.GetComponentId());
            EXPECT_TRUE(e.GetMessageKeyOrText() == talvo_wstring(L"CannotPostTaskToInactiveThreadPool"));
        }
        EXPECT_EQ(0, task.m_runs.load());
    }
}

TEST(ThreadPoolTest, PostingToInactivePoolThrows)
{
    ThreadPool neverStarted;
    ExpectInactivePoolError(neverStarted);

    ThreadPool stopped;
    stopped.Start();
    stopped.Stop();
    EXPECT_TRUE(stopped.IsStopped());
    ExpectInactivePoolError(stopped);

    // A restarted pool takes tasks again.
    GateTask::Reset(true);
    GateTask task;
    stopped.Start();
    stopped.PostTask(task);
    stopped.Stop();
    EXPECT_EQ(1, task.m_runs.load());
}

TEST(ThreadPoolTest, StopRunsQueuedTasksAndJoins)
{
    GateTask::Reset(true);
    ThreadPool pool(2);
    pool.Start();
    std::vector<GateTask> tasks(20);
    for (GateTask& task : tasks)
    {
        pool.PostTask(task);
    }
    // The same task may be posted again; it runs once per posting.
    pool.PostTask(tasks[0]);
    pool.Stop();

    EXPECT_TRUE(pool.IsStopped());
    EXPECT_EQ(2, tasks[0].m_runs.load());
    for (size_t i = 1; i < tasks.size(); ++i)
    {
        EXPECT_EQ(1, tasks[i].m_runs.load()) << "task " << i;
    }
    EXPECT_EQ(0, GateTask::s_running.load());
}

TEST(ThreadPoolTest, WorkerLimit)
{
    struct Case
    {
        const char* m_name;
        bool m_useDefault;
        talvo_uint32 m_limit;
        int m_tasks;
        int m_expectedOverlap;
    };
    const Case cases[] = {
        { "default constructor is unbounded", true, 0, 6, 6 },
        { "0 means no limit", false, 0, 6, 6 },
        { "limit caps the workers", false, 2, 6, 2 },
        { "limit of one runs tasks one by one", false, 1, 4, 1 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        GateTask::Reset(false);
        ThreadPool* pool = c.m_useDefault ? new ThreadPool() : new ThreadPool(c.m_limit);
        pool->Start();
        std::vector<GateTask> tasks(c.m_tasks);
        for (GateTask& task : tasks)
        {
            pool->PostTask(task);
        }
        // Every task blocks, so they can only overlap if the pool made a worker for each.
        EXPECT_TRUE(GateTask::WaitForRunning(c.m_expectedOverlap));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(c.m_expectedOverlap, GateTask::s_maxRunning.load());
        GateTask::Open();
        pool->Stop();
        delete pool;
        for (GateTask& task : tasks)
        {
            EXPECT_EQ(1, task.m_runs.load());
        }
    }
}

namespace
{
    std::mutex s_eventMutex;
    std::vector<std::pair<ThreadEventID, std::thread::id>> s_events;

    void RecordEvent(ThreadEventID in_event, void* in_argument)
    {
        EXPECT_EQ(nullptr, in_argument);
        std::lock_guard<std::mutex> lock(s_eventMutex);
        s_events.emplace_back(in_event, std::this_thread::get_id());
    }
}

TEST(ThreadPoolTest, EventHandlerToldOncePerWorkerOnThatWorker)
{
    s_events.clear();
    GateTask::Reset(false);
    {
        ThreadPool pool;
        pool.SetThreadEventHandler(&RecordEvent);
        pool.Start();
        std::vector<GateTask> tasks(3);
        for (GateTask& task : tasks)
        {
            pool.PostTask(task);
        }
        ASSERT_TRUE(GateTask::WaitForRunning(3));
        GateTask::Open();
        pool.Stop();
    }

    std::multiset<std::thread::id> started;
    std::multiset<std::thread::id> ended;
    for (const auto& event : s_events)
    {
        EXPECT_NE(std::this_thread::get_id(), event.second);
        if (THREAD_EVENT_STARTED == event.first)
        {
            started.insert(event.second);
        }
        else
        {
            EXPECT_EQ(THREAD_EVENT_ENDED, event.first);
            ended.insert(event.second);
        }
    }
    EXPECT_EQ(3u, started.size());
    EXPECT_EQ(std::set<std::thread::id>(started.begin(), started.end()).size(), started.size());
    EXPECT_EQ(started, ended);
}

namespace
{
    class ThrowingTask : public ITask
    {
    public:
        void Run() override { throw std::runtime_error("task blew up"); }
    };
}

TEST(ThreadPoolDeathTest, ExceptionLeavingRunEndsProcess)
{
    EXPECT_DEATH(
        {
            ThreadPool pool;
            pool.Start();
            ThrowingTask task;
            pool.PostTask(task);
            pool.Stop();
        },
        "Unexpected exception occurred: task blew up");
}
