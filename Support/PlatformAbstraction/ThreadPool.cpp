#include "Support/PlatformAbstraction/ThreadPool.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/DiagState.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/ITask.h"
#include "Tools/TalvoTrace.h"

#include <cstring>

namespace Talvo
{
namespace Support
{
ThreadPool::ThreadPool() : ThreadPool(4294967295U)
{
}

ThreadPool::ThreadPool(talvo_uint32 in_threadLimit) :
    m_threadLimit(in_threadLimit),
    m_idleWorkers(0),
    m_state(POOL_NOT_STARTED),
    m_eventHandler(nullptr)
{
}

ThreadPool::~ThreadPool()
{
    Stop();
}

void ThreadPool::Start()
{
    ConditionVariableLock lock(m_condition);
    if ((POOL_NOT_STARTED == m_state) || (POOL_STOPPED == m_state))
    {
        m_state = POOL_RUNNING;
    }
}

void ThreadPool::PostTask(ITask& in_task)
{
    ConditionVariableLock lock(m_condition);
    if (POOL_RUNNING != m_state)
    {
        TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, SUPPORT_ERROR,
                                   L"CannotPostTaskToInactiveThreadPool"));
    }

    // Room first, so that nothing below can fail after the task is queued or a worker made
    // (a worker that could not be recorded could never be joined).
    m_workers.reserve(m_workers.size() + 1);
    m_tasks.push_back(&in_task);

    // Every idle worker takes one queued task; start another worker only for a task that no
    // idle one will take.
    const bool isBelowLimit = (0 == m_threadLimit) || (m_workers.size() < m_threadLimit);
    if ((m_tasks.size() > m_idleWorkers) && isBelowLimit)
    {
        pthread_t worker;
        const int result = pthread_create(&worker, nullptr, &ThreadPool::WorkerMain, this);
        if (0 == result)
        {
            m_workers.push_back(worker);
        }
        else if (m_workers.empty())
        {
            // No worker would ever run the task: give it back to the caller as a failure.
            m_tasks.pop_back();
            char buffer[256];
            const char* text = strerror_r(result, buffer, sizeof(buffer));
            TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, SUPPORT_ERROR, L"ThreadCreationFailed",
                                       std::vector<talvo_wstring>{ talvo_wstring(text) }));
        }
        else
        {
            // A running worker takes the task when it is free.
            TALVO_TRACE(1, "Could not start another pool worker: (%d)", result);
        }
    }
    m_condition.NotifyAll();
}

void ThreadPool::Stop()
{
    std::vector<pthread_t> workers;
    {
        ConditionVariableLock lock(m_condition);
        if (POOL_RUNNING != m_state && POOL_NOT_STARTED != m_state)
        {
            // Already stopped, or another thread is stopping it.
            return;
        }
        m_state = POOL_STOPPING;
        workers.swap(m_workers);
        m_condition.NotifyAll();
    }

    // Join outside the lock: the workers need it to drain the queue.
    for (pthread_t worker : workers)
    {
        const int result = pthread_join(worker, nullptr);
        if (0 != result)
        {
            char buffer[256];
            const char* text = strerror_r(result, buffer, sizeof(buffer));
            Impl::abort_helper abort(__func__, __FILE__, __LINE__, "pthread_join() failed: (%d) %s");
            abort.OutputAbortMessage("pthread_join() failed: (%d) %s", result, text);
        }
    }

    ConditionVariableLock lock(m_condition);
    m_idleWorkers = 0;
    m_state = POOL_STOPPED;
}

bool ThreadPool::IsStopped() const
{
    ConditionVariableLock lock(m_condition);
    return POOL_STOPPED == m_state;
}

void ThreadPool::SetThreadEventHandler(ThreadEventHandler in_handler)
{
    ConditionVariableLock lock(m_condition);
    m_eventHandler = in_handler;
}

void* ThreadPool::WorkerMain(void* in_pool)
{
    static_cast<ThreadPool*>(in_pool)->RunWorker();
    return nullptr;
}

void ThreadPool::SendThreadEvent(ThreadEventID in_event)
{
    ThreadEventHandler handler;
    {
        ConditionVariableLock lock(m_condition);
        handler = m_eventHandler;
    }
    if (nullptr != handler)
    {
        handler(in_event, nullptr);
    }
}

void ThreadPool::RunWorker()
{
    SendThreadEvent(THREAD_EVENT_STARTED);
    while (true)
    {
        ITask* task = nullptr;
        {
            ConditionVariableLock lock(m_condition);
            ++m_idleWorkers;
            while (m_tasks.empty() && (POOL_STOPPING != m_state))
            {
                m_condition.Wait();
            }
            --m_idleWorkers;
            if (m_tasks.empty())
            {
                // Stopping, and nothing is left to run.
                break;
            }
            task = m_tasks.front();
            m_tasks.pop_front();
        }

        try
        {
            task->Run();
        }
        catch (...)
        {
            TALVO_ABORT_ON_UNEXPECTED_EXCEPTION();
        }
    }
    SendThreadEvent(THREAD_EVENT_ENDED);
}
}
}
