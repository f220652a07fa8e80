#pragma once
// The part of a connection or statement that runs its asynchronous ODBC tasks.

#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/ConditionVariable.h"
#include "ODBC/Task/IODBCTask.h"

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
        bool IsOperationExecutingSynchronously() const { return m_operationExecutingSynchronously; }
        void SetOperationExecutingSynchronously(bool in_value) { m_operationExecutingSynchronously = in_value; }

        /// Replaces the stored task (none allowed), telling OnTaskStarted or OnTaskFinished when
        /// the handle starts or stops holding one; never while a synchronous call runs.
        void SetTask(IODBCTask* in_task);

        /// Waits, with the lock, until no stored task is still running and no synchronous call
        /// is under way, so the handle can be destroyed without pulling the handle from under
        /// the work. Nothing signals a task's end, so the wait polls.
        void WaitForRunningWork();

    protected:
        Support::ConditionVariable m_conditionVariable;
        Support::AutoPtr<IODBCTask> m_task;
        bool m_isAsynchronous;
        bool m_operationExecutingSynchronously;
    };
}
}
