#pragma once
// Pool of worker threads that run posted tasks.

#include "Support/PlatformAbstraction/ConditionVariable.h"
#include "Tools/TalvoTypes.h"

#include <deque>
#include <pthread.h>
#include <vector>

namespace Talvo
{
namespace Support
{
    class ITask;

    /// Event code told to the thread event handler; a plain 32-bit code so that a data store's
    /// event handler (code, pointer) can be installed as it is.
    typedef talvo_int32 ThreadEventID;

    /// A worker thread starts taking tasks.
    const ThreadEventID THREAD_EVENT_STARTED = 0;
    /// A worker thread ends.
    const ThreadEventID THREAD_EVENT_ENDED = 1;

    /// Called on each worker with THREAD_EVENT_STARTED and THREAD_EVENT_ENDED; the pointer is
    /// null.
    typedef void (*ThreadEventHandler)(ThreadEventID in_event, void* in_argument);

    /// Runs posted tasks on worker threads made on demand, up to a limit. The pool never owns
    /// its tasks. Stop runs what is still queued, then joins every worker.
    class ThreadPool
    {
    public:
        /// Worker limit 4294967295: in effect unbounded.
        ThreadPool();

        /// At most in_threadLimit workers; 0 means no limit.
        explicit ThreadPool(talvo_uint32 in_threadLimit);

        /// Stops the pool (joins its workers).
        ~ThreadPool();

        ThreadPool(const ThreadPool&) = delete;
        ThreadPool& operator=(const ThreadPool&) = delete;

        /// Makes the pool accept tasks (again, after a Stop).
        void Start();

        /// Queues in_task by reference and wakes an idle worker or, when none is idle and the
        /// limit allows, starts a new one. Throws ErrorException DIAG_GENERAL_ERROR, component
        /// SUPPORT_ERROR, "CannotPostTaskToInactiveThreadPool" when the pool is not running.
        void PostTask(ITask& in_task);

        /// Refuses further tasks, lets the workers finish the queue, and joins them. Must not be
        /// called from a task.
        void Stop();

        /// True once Stop has joined every worker.
        bool IsStopped() const;

        /// Sets the handler told of worker start and end (null for none). Workers that already
        /// run tell the new handler when they end.
        void SetThreadEventHandler(ThreadEventHandler in_handler);

    private:
        enum PoolState
        {
            POOL_NOT_STARTED,
            POOL_RUNNING,
            POOL_STOPPING,
            POOL_STOPPED
        };

        static void* WorkerMain(void* in_pool);

        void RunWorker();

        void SendThreadEvent(ThreadEventID in_event);

        /// Guards every member below and wakes idle workers.
        ConditionVariable m_condition;
        std::deque<ITask*> m_tasks;
        std::vector<pthread_t> m_workers;
        talvo_uint32 m_threadLimit;
        talvo_size_t m_idleWorkers;
        PoolState m_state;
        ThreadEventHandler m_eventHandler;
    };
}
}
