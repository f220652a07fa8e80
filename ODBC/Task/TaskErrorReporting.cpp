/*
 * Turns an error that ended a pool task into log output and the handle's diagnostic record. The
 * public overloads pick the diagnostic manager of the statement or connection, ReportKeyed and
 * ReportUnknown first build an ErrorException, and Report then logs and posts it. ODBCTask::Run
 * calls these functions from its catch handlers before it stores SQL_ERROR. They are noexcept, so
 * an exception leaving one would end the process; that is why each stage swallows its own
 * failures.
 */
#include "ODBC/Task/TaskErrorReporting.h"

#include "ODBC/Connection/Connection.h"
#include "ODBC/Driver/Driver.h"
#include "ODBC/ODBCDiagnostics/DiagManager.h"
#include "ODBC/Statement/Statement.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Logging/LogHelpers.h"

using namespace Talvo::ODBC;
using namespace Talvo::Support;

// Run calls this inside its try block, so an exception thrown while the event scope starts is
// reported like an error of the work itself.
void TaskEventScope::Start(Statement& in_statement)
{
    m_events.StartStatementFunction(in_statement.GetDSIStatement());
}

void TaskEventScope::Start(Connection& in_connection)
{
    m_events.StartConnectionFunction(in_connection.GetDSIConnection());
}

namespace
{
    // Logging and posting have separate try blocks, so a logger that throws does not cost the
    // application its diagnostic record.
    void Report(const char* in_className, const char* in_traceLabel, DiagManager& io_diagnostics,
                const ErrorException& in_error) noexcept
    {
        try
        {
            if (talvo_trace_level() > 0)
            {
                Impl::TraceError(in_traceLabel, __FILE__, __LINE__, in_error);
            }
            ILogger* log = Driver::GetDriverUnchecked()->GetDSILog();
            // Tracing widens the condition: with trace level 1 the call is made even when the
            // log's own level is below LOG_ERROR. Without a log it is skipped.
            if ((nullptr != log) && ((log->GetLogLevel() >= LOG_ERROR) || (talvo_trace_level() > 0)))
            {
                Impl::LogAndOrTr4ce(log, Impl::LAT_ERROR, false, __FILE__, "Talvo::ODBC", in_className, "Run",
                                    __LINE__, in_error);
            }
        }
        catch (...)
        {
            TALVO_TRACE(1, "Exception thrown during %s", "ERROR_LOG");
        }
        try
        {
            // The records of the work go; the error that ended it stays alone.
            io_diagnostics.Clear();
            io_diagnostics.PostError(in_error);
        }
        catch (...)
        {
            // The application then learns of the failure from the return code alone, since Run
            // still stores SQL_ERROR after this returns.
            TALVO_TRACE(1, "%s: the task's error could not be posted", in_traceLabel);
        }
    }

    void ReportKeyed(const char* in_className, DiagManager& io_diagnostics, DiagState in_state,
                     const char* in_messageKey) noexcept
    {
        try
        {
            // Building the error allocates strings, which can fail again when the error being
            // reported is itself a std::bad_alloc. The handler below then leaves only a trace
            // line.
            const ErrorException error(in_state, ODBC_ERROR, talvo_wstring(in_messageKey));
            Report(in_className, "LogError", io_diagnostics, error);
        }
        catch (...)
        {
            TALVO_TRACE(1, "LogError: could not build the error %s", in_messageKey);
        }
    }

    void ReportUnknown(const char* in_className, DiagManager& io_diagnostics) noexcept
    {
        try
        {
            std::vector<talvo_wstring> parameters;
            // Reads the exception being handled, so this must be reached from within a catch
            // block, as it is from the catch-all in Run.
            parameters.push_back(ErrorException::GetCurrentExceptionMessage());
            const ErrorException error(DIAG_GENERAL_ERROR, ODBC_ERROR, talvo_wstring("GenErr1"), parameters);
            Report(in_className, "LogErrorException", io_diagnostics, error);
        }
        catch (...)
        {
            try
            {
                // Report never throws, so arriving here means the error object could not be built.
                // Nothing was posted to the handle, and the log is the last resort.
                ErrorException::LogCurrentException(Driver::GetDriverUnchecked()->GetDSILog(), __FILE__, "Talvo::ODBC",
                                                    in_className, "Run", __LINE__);
            }
            catch (...)
            {
                TALVO_TRACE(1, "Exception thrown during EXCEPTION_LOG_SWALLOW_EXCEPTIONS.");
            }
        }
    }
}

void Talvo::ODBC::ReportTaskError(const char* in_className, Statement& in_statement,
                                  const ErrorException& in_error) noexcept
{
    // The manager is dereferenced before Report is entered, so GetDiagManager has to return a
    // valid pointer for a handle that runs tasks.
    Report(in_className, "LogErrorException", *in_statement.GetDiagManager(), in_error);
}

void Talvo::ODBC::ReportTaskError(const char* in_className, Connection& in_connection,
                                  const ErrorException& in_error) noexcept
{
    Report(in_className, "LogErrorException", *in_connection.GetDiagManager(), in_error);
}

// Run uses the keyed form after a std::bad_alloc, with DIAG_MEM_ALLOC_ERR and "MemAllocErr".
void Talvo::ODBC::ReportTaskError(const char* in_className, Statement& in_statement, DiagState in_state,
                                  const char* in_messageKey) noexcept
{
    ReportKeyed(in_className, *in_statement.GetDiagManager(), in_state, in_messageKey);
}

void Talvo::ODBC::ReportTaskError(const char* in_className, Connection& in_connection, DiagState in_state,
                                  const char* in_messageKey) noexcept
{
    ReportKeyed(in_className, *in_connection.GetDiagManager(), in_state, in_messageKey);
}

void Talvo::ODBC::ReportUnknownException(const char* in_className, Statement& in_statement) noexcept
{
    ReportUnknown(in_className, *in_statement.GetDiagManager());
}

void Talvo::ODBC::ReportUnknownException(const char* in_className, Connection& in_connection) noexcept
{
    ReportUnknown(in_className, *in_connection.GetDiagManager());
}
