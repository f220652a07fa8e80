#pragma once
// The part of a connection or statement that runs its asynchronous ODBC tasks.

#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/ConditionVariable.h"
#include "ODBC/Task/IODBCTask.h"

#include <atomic>

namespace Talvo
{
namespace Support
{
    class ILogger;
}
namespace ODBC
{
    class ODBCTaskContainer
    {
    public:
        ODBCTaskContainer();
        virtual ~ODBCTaskContainer();

        virtual Support::ILogger* GetLog() const = 0;
        virtual void OnTaskStarted() {}
        virtual void OnTaskFinished() {}

        /// Switches the handle's functions between synchronous and asynchronous execution; asking
        /// for asynchronous execution while it is disabled driver-wide is HYC00
        /// "SetAsyncEnabNotSupported".
        void SetExecutionModeAtomic(bool in_asynchronous);

        /// The asynchronous-execution flag, read under the container's lock.
        bool IsAsynchronous() const;

        /// The lock of the members below (a condition variable, so a synchronous call can wait
        /// for a running task).
        const Support::ConditionVariable& GetConditionVariable() const { return m_conditionVariable; }

        // The members below are read and changed under the container's lock.
        IODBCTask* GetTask() const { return m_task.Get(); }
        /// IsAsynchronous for a caller that holds the lock already (a dispatch, once per call).
        bool IsAsynchronousUnderLock() const { return m_isAsynchronous; }
        bool IsOperationExecutingSynchronously() const { return m_operationExecutingSynchronously.load(); }
        void SetOperationExecutingSynchronously(bool in_value) { m_operationExecutingSynchronously.store(in_value); }

        /// Waits, holding the lock, until the synchronous call under way ends (returns at once
        /// when none is).
        void WaitForSynchronousEndUnderLock();
        /// Ends the synchronous call under way, without the lock: waiters are counted, so the
        /// lock is taken only to wake one.
        void EndSynchronousOperation();

        /// Replaces the stored task (none allowed), telling OnTaskStarted or OnTaskFinished when
        /// the handle starts or stops holding one; never while a synchronous call runs.
        void SetTask(IODBCTask* in_task);

        /// Waits, with the lock, until no stored task is still running, no synchronous call is
        /// under way and no unlocked call is in flight, so the handle can be destroyed without
        /// pulling the handle from under the work. Nothing signals a task's end, so the wait polls.
        void WaitForRunningWork();

        /// Why an unlocked call was refused.
        enum UnlockedCallRefusal
        {
            UNLOCKED_CALL_ADMITTED,
            UNLOCKED_CALL_TASK_STORED,
            UNLOCKED_CALL_SYNCHRONOUS_RUNNING
        };

        /// Admits a call that runs on the caller's thread without taking the container's lock
        /// (SQLGetData, once per cell): refused while a task is stored or a synchronous call runs;
        /// once admitted, WaitForRunningWork waits for its LeaveUnlockedCall. A task or
        /// synchronous call that starts meanwhile meets the call on the handle's own lock.
        UnlockedCallRefusal EnterUnlockedCall()
        {
            // Counted before the flags are read, so a refusal never leaves the count behind and
            // WaitForRunningWork sees every admitted call.
            m_unlockedCalls.fetch_add(1);
            if (m_hasTask.load())
            {
                m_unlockedCalls.fetch_sub(1);
                return UNLOCKED_CALL_TASK_STORED;
            }
            if (m_operationExecutingSynchronously.load())
            {
                m_unlockedCalls.fetch_sub(1);
                return UNLOCKED_CALL_SYNCHRONOUS_RUNNING;
            }
            return UNLOCKED_CALL_ADMITTED;
        }
        void LeaveUnlockedCall() { m_unlockedCalls.fetch_sub(1); }

    protected:
        Support::ConditionVariable m_conditionVariable;
        Support::AutoPtr<IODBCTask> m_task;
        bool m_isAsynchronous;
        // Written under the lock; atomic so an unlocked call may read them.
        std::atomic<bool> m_operationExecutingSynchronously;
        std::atomic<bool> m_hasTask;
        std::atomic<unsigned> m_unlockedCalls;
        // Callers waiting on the condition. A waiter counts itself before it reads the flag it
        // waits on, and the end of a call clears the flag before it reads the count (both
        // sequentially consistent): either the waiter sees the flag cleared or the end sees it
        // and wakes it under the lock, which the waiter holds until it waits.
        std::atomic<unsigned> m_waiters;
    };
}
}
