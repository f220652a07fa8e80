#pragma once
// Periodic background jobs (keeping a fetched operation alive, refreshing a token): handlers,
// the manager that runs them on one pool thread, and the factory that owns that pool.

#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Support/PlatformAbstraction/ITask.h"
#include "Support/PlatformAbstraction/Semaphore.h"
#include "Support/PlatformAbstraction/ThreadPool.h"
#include "Tools/TalvoTypes.h"

#include <atomic>
#include <string>
#include <vector>

namespace Talvo
{
namespace Support
{
    class ILogger;
}

namespace DriverSupport
{
    class DSHeartbeatManager;

    /// One periodic job. Its owner registers it with a manager and stops it when done; the
    /// manager then destroys it.
    class DSHeartbeatHandler
    {
    public:
        /// in_logger is the owner's; the first heartbeat is due one interval from now.
        explicit DSHeartbeatHandler(Support::ILogger& in_logger);

        virtual ~DSHeartbeatHandler();

        /// Names the handler in log records.
        virtual std::string GetUniqueId() = 0;

        /// Whole seconds between heartbeats.
        virtual talvo_uint64 GetHeartbeatInterval() const = 0;

        /// Does the periodic work once; may throw.
        virtual void HandleSendHeartbeat() = 0;

        /// Milliseconds since 1970 of the next send (logged).
        talvo_uint64 GetNextHeartbeatSendTime();

        /// The same without the record; the largest value when the interval would overflow.
        talvo_uint64 GetNextHeartbeatSendTimeConst() const;

        /// Sends unless stopped; errors are logged, never passed on. True while not stopped.
        bool SendHeartbeat();

        void SetHeartbeatManagerLogger(Support::ILogger& in_logger);

        /// Called by the owner: waits for a send in progress, moves logging to the manager's log
        /// and stops; the manager then drops the handler without waiting for its next due time.
        /// The owner must not touch the handler afterwards.
        void Stop();

        /// Stops without the owner's records.
        void SwitchToHeartBeatManagerLoggerAndStop();

        /// Called by an owner whose logger is about to go: takes the handler off its manager's
        /// list, waits for a heartbeat of it in progress, and destroys it. Once it returns, no
        /// thread uses the handler or the owner's logger any more (a stopped handler could
        /// still be read by the manager's thread, through the logger it held).
        void Unregister();

        bool IsStopped() const { return m_isStopped; }

    protected:
        /// The owner's log until the handler stops, the manager's afterwards.
        Support::ILogger* GetLogger() const { return m_logger; }

    private:
        friend class DSHeartbeatManager;

        /// Atomic: the owner switches it when stopping while the manager's thread logs through it.
        std::atomic<Support::ILogger*> m_logger;
        Support::CriticalSection m_handlerLock;
        Support::ILogger* m_heartbeatManagerLogger;
        /// The manager it is registered with; woken when the handler stops.
        std::atomic<DSHeartbeatManager*> m_manager;
        talvo_uint64 m_lastHeartbeatTime;
        std::atomic<bool> m_isStopped;
    };

    /// Runs as one long task on a pool thread and calls each registered handler when it is due.
    class DSHeartbeatManager : public Support::ITask
    {
    public:
        /// The sleep limit comes from the driver-wide "HeartBeatManagerMaxSleepInterval" (seconds;
        /// 30 by default).
        explicit DSHeartbeatManager(Support::ILogger& in_logger);

        /// Stops the run loop, then destroys the remaining handlers.
        ~DSHeartbeatManager() override;

        /// Takes ownership and wakes the run loop.
        void RegisterHeartbeatHandler(Support::AutoPtr<DSHeartbeatHandler> in_handler);

        /// Takes in_handler off the list, waits while the run loop sends its heartbeat, and
        /// destroys it.
        void UnregisterHeartbeatHandler(DSHeartbeatHandler* in_handler);

        void Run() override;

        /// Returns once the run loop has ended.
        void Stop();

        /// Longest sleep of the run loop, in milliseconds.
        talvo_uint32 GetMaxSleepInterval() const { return m_maxSleepInterval; }

    private:
        friend class DSHeartbeatHandler;
        friend class DSHeartbeatManagerFactory;

        /// Wakes the run loop early.
        void WakeUp() { m_semaphore.Up(); }

        void SortHandlers();

        /// Takes the stopped handlers out of the list; the caller destroys them without the lock.
        void TakeStoppedHandlers(std::vector<DSHeartbeatHandler*>& out_stopped);

        std::vector<DSHeartbeatHandler*> m_heartbeatHandlers;
        /// The handler the run loop has taken off the list to send, and whether it was
        /// unregistered meanwhile (its unregistering thread then destroys it); under
        /// m_handlersLock.
        DSHeartbeatHandler* m_sendingHandler;
        bool m_isSendingHandlerUnregistered;
        Support::CriticalSection m_handlersLock;
        Support::CriticalSection m_stopLock;
        Support::Semaphore m_semaphore;
        Support::ILogger* m_logger;
        talvo_uint32 m_maxSleepInterval;
        bool m_isStopRequested;
        bool m_isStopped;
        /// Set once the manager is posted to a pool or its loop runs: only then does Stop wait
        /// for a loop to end.
        bool m_isLoopExpected;
    };

    /// Owns the pool the managers run on.
    class DSHeartbeatManagerFactory
    {
    public:
        explicit DSHeartbeatManagerFactory(Support::ILogger& in_logger);

        /// Stops and destroys the pool; the managers must be gone first.
        virtual ~DSHeartbeatManagerFactory();

        /// A new running manager; the caller owns it.
        DSHeartbeatManager* CreateHeartbeatManager(Support::ILogger& in_logger);

        /// The pool, created and started on first use, without a worker limit.
        Support::ThreadPool& GetThreadPool();

    private:
        Support::ILogger* m_logger;
        Support::AutoPtr<Support::ThreadPool> m_threadPool;
        Support::CriticalSection m_lock;
    };
}
}
