#pragma once
// The task base: one call of an ODBC function run on the asynchronous pool. The dispatcher
// creates the task on the application's thread, the pool calls Run once, and the application's
// next call of the same function collects the stored return code.

#include "ODBC/Task/IODBCTask.h"
#include "ODBC/Task/TaskErrorReporting.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/CriticalSection.h"

#include <sql.h>

#include <new>

namespace Talvo
{
namespace ODBC
{
    class Connection;
    class Statement;

    /// Base of every task class T (the most-derived class) on handle kind H. T supplies:
    /// TaskParameters, FUNCTION_ID, CONFIG_ENTRY, CLASS_NAME, static DoSynchronously, and
    /// RunWork (the work on what the task captured). T may hide GetResults.
    template <class H, class T>
    class ODBCTask : public IODBCTask
    {
    public:
        typedef H HandleType;
        /// The dispatcher may make a task object of the class.
        static constexpr bool HAS_ASYNC_FORM = true;

        explicit ODBCTask(H& in_handle) : m_handle(in_handle), m_returnCode(SQL_STILL_EXECUTING), m_isFinished(false)
        {
        }

        /// Runs on a pool worker; never lets an exception out.
        void Run() override
        {
            const talvo_uint16 functionId = GetODBCFunctionID();
            TaskEventScope events(functionId);
            try
            {
                events.Start(m_handle);
                const SQLRETURN result = static_cast<T*>(this)->RunWork();
                Finish(result);
                // The application may destroy the task as soon as it sees it finished.
                return;
            }
            catch (Support::ErrorException& e)
            {
                LogErrorException(e);
            }
            catch (const std::bad_alloc&)
            {
                LogError(Support::DIAG_MEM_ALLOC_ERR, "MemAllocErr");
            }
            catch (...)
            {
                ReportUnknownException(T::CLASS_NAME, m_handle);
            }
            Finish(SQL_ERROR);
        }

        talvo_uint16 GetODBCFunctionID() const override { return T::FUNCTION_ID; }

        bool IsFinished() const override
        {
            Support::CriticalSectionLock lock(m_criticalSection);
            return m_isFinished;
        }

        H& GetHandle() { return m_handle; }

        talvo_int16 GetReturnCode() const override
        {
            Support::CriticalSectionLock lock(m_criticalSection);
            return m_returnCode;
        }

        /// The collecting call's result: the stored code, copying nothing.
        template <class P>
        SQLRETURN GetResults(const P&)
        {
            return GetReturnCode();
        }

        /// Reports an error the task itself detected: the handle ends with this one record.
        void LogError(Support::DiagState in_state, const char* in_messageKey)
        {
            ReportTaskError(T::CLASS_NAME, m_handle, in_state, in_messageKey);
        }

        /// Reports an error that reached the task: the handle ends with this one record.
        void LogErrorException(Support::ErrorException& in_error)
        {
            ReportTaskError(T::CLASS_NAME, m_handle, in_error);
        }

    protected:
        H& m_handle;
        mutable Support::CriticalSection m_criticalSection;
        SQLRETURN m_returnCode;
        bool m_isFinished;

    private:
        void Finish(SQLRETURN in_result)
        {
            Support::CriticalSectionLock lock(m_criticalSection);
            m_returnCode = in_result;
            m_isFinished = true;
        }
    };

    /// Statement tasks: the default work is DoSynchronously on the task's copy of the parameters.
    template <class T>
    class StatementTask : public ODBCTask<Statement, T>
    {
    public:
        explicit StatementTask(Statement& in_statement) : ODBCTask<Statement, T>(in_statement) {}

        SQLRETURN RunWork()
        {
            T& self = *static_cast<T*>(this);
            return T::DoSynchronously(this->m_handle, self.m_parameters);
        }
    };

    /// Connection tasks, as statement tasks.
    template <class T>
    class ConnectionTask : public ODBCTask<Connection, T>
    {
    public:
        explicit ConnectionTask(Connection& in_connection) : ODBCTask<Connection, T>(in_connection) {}

        SQLRETURN RunWork()
        {
            T& self = *static_cast<T*>(this);
            return T::DoSynchronously(this->m_handle, self.m_parameters);
        }
    };
}
}
