/*
 * Tracks what keeps a connection or statement busy: a stored pool task, one synchronous call, or
 * calls admitted without the lock. The mode flag and the stored task change under the lock of
 * m_conditionVariable, while the atomic flags and counters let the short paths skip it. A
 * synchronous call ends by clearing its flag and then waking whoever has counted itself in
 * m_waiters, so both wait functions raise that count before they test the flag.
 */
#include "ODBC/Task/ODBCTaskContainer.h"

#include "ODBC/Driver/Driver.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Logging/LogHelpers.h"

using namespace Talvo::ODBC;
using namespace Talvo::Support;

ODBCTaskContainer::ODBCTaskContainer() :
    m_isAsynchronous(false),
    m_operationExecutingSynchronously(false),
    m_hasTask(false),
    m_unlockedCalls(0),
    m_waiters(0)
{
}

ODBCTaskContainer::~ODBCTaskContainer()
{
}

void ODBCTaskContainer::SetExecutionModeAtomic(bool in_asynchronous)
{
    // Tested before the lock is taken, so a refusal leaves the current mode as it was; switching
    // asynchronous execution off is accepted even when it is disabled driver-wide.
    if (in_asynchronous && Driver::s_disableOdbcAsyncExecution)
    {
        TALVO_LOG_INFO(GetLog(), "Talvo::ODBC", "ODBCTaskContainer", "SetExecutionModeAtomic",
                       "Cannot enable async execution as it has been disabled driver-wide via the "
                       "'DisableOdbcAsyncExecution' TalvoSettingReader setting.");
        TALVO_THROW(ErrorException(DIAG_OPTL_FEAT_NOT_IMPLD, ODBC_ERROR, "SetAsyncEnabNotSupported"));
    }
    ConditionVariableLock lock(m_conditionVariable);
    m_isAsynchronous = in_asynchronous;
}

bool ODBCTaskContainer::IsAsynchronous() const
{
    ConditionVariableLock lock(m_conditionVariable);
    return m_isAsynchronous;
}

void ODBCTaskContainer::SetTask(IODBCTask* in_task)
{
    ConditionVariableLock lock(m_conditionVariable);
    TALVO_ASSERT_MSG(!m_operationExecutingSynchronously, "!m_operationExecutingSynchronously");
    // Replacing one task with another calls neither hook. The hooks run under the lock and before
    // m_task changes, so GetTask still returns the old value inside them.
    if ((nullptr != in_task) && m_task.IsNull())
    {
        OnTaskStarted();
    }
    else if ((nullptr == in_task) && !m_task.IsNull())
    {
        OnTaskFinished();
    }
    m_task.Attach(in_task);
    // Mirrors m_task for EnterUnlockedCall, which cannot look at the pointer itself because it
    // holds no lock.
    m_hasTask.store(nullptr != in_task);
}

void ODBCTaskContainer::WaitForRunningWork()
{
    ConditionVariableLock lock(m_conditionVariable);
    const auto isBusy = [this] {
        return m_operationExecutingSynchronously.load() || (0 != m_unlockedCalls.load()) ||
               (!m_task.IsNull() && !m_task->IsFinished());
    };
    while (isBusy())
    {
        // A synchronous call wakes the waiters when it ends; a pool task and an unlocked call do
        // not, so poll.
        m_waiters.fetch_add(1);
        // Tested again once counted: a synchronous call that ended before the count went up saw no
        // waiter and sent no wake.
        if (isBusy())
        {
            m_conditionVariable.Wait(5);
        }
        m_waiters.fetch_sub(1);
    }
}

void ODBCTaskContainer::WaitForSynchronousEndUnderLock()
{
    m_waiters.fetch_add(1);
    if (m_operationExecutingSynchronously.load())
    {
        // There is one wait and no loop. The lock is released meanwhile, so another call may have
        // set the flag again by the time this returns; a caller that needs it clear has to read it
        // again.
        m_conditionVariable.Wait();
    }
    m_waiters.fetch_sub(1);
}

void ODBCTaskContainer::EndSynchronousOperation()
{
    m_operationExecutingSynchronously.store(false);
    if (0 != m_waiters.load())
    {
        ConditionVariableLock lock(m_conditionVariable);
        m_conditionVariable.NotifyAll();
    }
}
