#pragma once
// The dispatcher of the task-run exports: the call runs on the caller's thread, or, where the
// function allows it and the handle enables it, on the asynchronous pool with
// SQL_STILL_EXECUTING polling.

#include "ODBC/CInterface/CInterface.h"
#include "ODBC/Connection/Connection.h"
#include "ODBC/Driver/Driver.h"
#include "ODBC/Statement/Statement.h"
#include "ODBC/Task/AsyncConfig.h"
#include "ODBC/Task/ODBCTask.h"
#include "ODBC/Task/ODBCTaskContainer.h"
#include "Support/PlatformAbstraction/AutoPtr.h"

namespace Talvo
{
namespace ODBC
{
    /// Clears the handle's diagnostics before an asynchronous start.
    void ClearDiagnostics(Statement& io_statement);
    void ClearDiagnostics(Connection& io_connection);
    /// Posts a started task to the asynchronous pool ("s_instance" when there is none).
    void PostToAsyncPool(IODBCTask& in_task);
    /// The debug trace line of a caller waiting for a synchronous call on the handle.
    void TraceWaitingForSynchronousOperation();

    /// Marks a synchronous call on the container for its scope; the end wakes the waiters,
    /// also when the call throws.
    class SynchronousOperationScope
    {
    public:
        explicit SynchronousOperationScope(ODBCTaskContainer& io_container);
        ~SynchronousOperationScope();

    private:
        ODBCTaskContainer& m_container;
    };

    namespace Impl
    {
        template <class T, class H>
        SQLRETURN DispatchOnContainer(H& in_handle, typename T::TaskParameters& io_parameters)
        {
            ODBCTaskContainer& container = in_handle;
            const Support::ConditionVariable& condition = container.GetConditionVariable();
            {
                Support::ConditionVariableLock lock(condition);
                for (;;)
                {
                    IODBCTask* stored = container.GetTask();
                    if (nullptr != stored)
                    {
                        if (stored->GetODBCFunctionID() != T::FUNCTION_ID)
                        {
                            // Another function's task runs: the driver manager reports the
                            // sequence error.
                            return SQL_ERROR;
                        }
                        if (!stored->IsFinished())
                        {
                            return SQL_STILL_EXECUTING;
                        }
                        SQLRETURN result = stored->GetReturnCode();
                        if constexpr (T::HAS_ASYNC_FORM)
                        {
                            // The ANSI and wide forms share the function id; only the same form
                            // can copy its kept outputs into this call's arguments.
                            if (T* task = dynamic_cast<T*>(stored))
                            {
                                result = task->GetResults(io_parameters);
                            }
                        }
                        container.SetTask(nullptr);
                        return result;
                    }
                    if (!container.IsOperationExecutingSynchronously())
                    {
                        break;
                    }
                    TraceWaitingForSynchronousOperation();
                    container.WaitForSynchronousEndUnderLock();
                }
                if constexpr (T::HAS_ASYNC_FORM)
                {
                    if (AsyncConfig::IsAsyncAllowed(T::CONFIG_ENTRY) && container.IsAsynchronousUnderLock())
                    {
                        ClearDiagnostics(in_handle);
                        Support::AutoPtr<T> task(new T(in_handle, io_parameters));
                        container.SetTask(task.Get());
                        IODBCTask* started = task.Detach();
                        try
                        {
                            PostToAsyncPool(*started);
                        }
                        catch (...)
                        {
                            // Never leave a task stored that will not run: later calls would
                            // answer SQL_STILL_EXECUTING for ever.
                            container.SetTask(nullptr);
                            throw;
                        }
                        return SQL_STILL_EXECUTING;
                    }
                }
                container.SetOperationExecutingSynchronously(true);
            }
            SynchronousOperationScope marked(container);
            EventHandlerHelper events(T::FUNCTION_ID);
            StartEvent(events, in_handle);
            return T::DoSynchronously(in_handle, io_parameters);
        }
    }

    /// Runs the task function T on the handle. The export has passed the gate and holds the
    /// floating-point guard.
    template <class T>
    SQLRETURN DoTask(const char* in_functionName, void* in_handle, typename T::TaskParameters& io_parameters)
    {
        typedef typename T::HandleType H;
        ProfileLogger profile(in_functionName);
        try
        {
            CallOnHandle<H> call(in_handle, in_functionName);
            H* handle = call.Get();
            if (nullptr == handle)
            {
                return SQL_INVALID_HANDLE;
            }
            if (call.IsRefused())
            {
                return RefuseCallDuringTeardown(*handle->GetDiagManager(), in_functionName);
            }
            if (Driver::s_disableOdbcAsyncExecution)
            {
                EventHandlerHelper events(T::FUNCTION_ID);
                StartEvent(events, *handle);
                return T::DoSynchronously(*handle, io_parameters);
            }
            return Impl::DispatchOnContainer<T>(*handle, io_parameters);
        }
        catch (const std::bad_alloc&)
        {
            LogErrorMessage(HandleKindOf<H>::value, in_handle, Support::DIAG_MEM_ALLOC_ERR, "MemAllocErr",
                            in_functionName);
        }
        catch (...)
        {
            LogODBCApiException(HandleKindOf<H>::value, in_handle, in_functionName);
        }
        return SQL_ERROR;
    }

    /// The export side: gate, guard, then the dispatcher.
    template <class T>
    SQLRETURN RunTaskExport(const char* in_functionName, int in_line, void* in_handle,
                            typename T::TaskParameters& io_parameters)
    {
        DriverCall driverCall(in_functionName, in_line);
        if (!driverCall.IsAdmitted())
        {
            return SQL_ERROR;
        }
        FPExceptionDisabler fpGuard;
        return DoTask<T>(in_functionName, in_handle, io_parameters);
    }
}
}
