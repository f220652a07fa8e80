/*
 * Carries out the steps of the task dispatcher that do not depend on the task type: clearing a
 * handle's diagnostics, handing a task to the thread pool and ending a synchronous call.
 */
#include "ODBC/CInterface/DoTask.h"

#include "ODBC/Connection/Connection.h"
#include "ODBC/Statement/Statement.h"
#include "Support/PlatformAbstraction/SingletonWrapperT.h"
#include "Support/PlatformAbstraction/ThreadPool.h"
#include "Tools/TalvoTrace.h"

using namespace Talvo::ODBC;
using namespace Talvo::Support;

void Talvo::ODBC::ClearDiagnostics(Statement& io_statement)
{
    io_statement.GetDiagManager()->Clear();
}

void Talvo::ODBC::ClearDiagnostics(Connection& io_connection)
{
    io_connection.GetDiagManager()->Clear();
}

void Talvo::ODBC::PostToAsyncPool(IODBCTask& in_task)
{
    // If this fails, DispatchOnContainer takes the stored task off the container again.
    TALVO_ASSERT_MSG(SingletonWrapperT<ThreadPool>::HasInstance(), "s_instance");
    SingletonWrapperT<ThreadPool>::GetInstance()->PostTask(in_task);
}

void Talvo::ODBC::TraceWaitingForSynchronousOperation()
{
    TALVO_TRACE(2, "Waiting for synchronous operation to finish...");
}

// Does not set the mark itself: DispatchOnContainer sets it under the lock just before.
SynchronousOperationScope::SynchronousOperationScope(ODBCTaskContainer& io_container) : m_container(io_container)
{
}

SynchronousOperationScope::~SynchronousOperationScope()
{
    m_container.EndSynchronousOperation();
}
