#pragma once
// The part of a connection or statement that runs its asynchronous ODBC tasks.

#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/ConditionVariable.h"
#include "Support/PlatformAbstraction/ITask.h"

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

    protected:
        Support::ConditionVariable m_conditionVariable;
        Support::AutoPtr<Support::ITask> m_task;
        bool m_isAsynchronous;
        bool m_operationExecutingSynchronously;
    };
}
}
