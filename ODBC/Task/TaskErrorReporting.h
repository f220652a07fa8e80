#pragma once
// What a task on the pool does around its work: the event scope and the reports of errors that
// escape the work, each ending with the error as the handle's only diagnostic record.

#include "ODBC/CInterface/EventHandlerHelper.h"
#include "Support/Exceptions/DiagState.h"

namespace Talvo
{
namespace Support
{
    class ErrorException;
}
namespace ODBC
{
    class Connection;
    class Statement;

    /// The event scope of a task run, started on the task's handle.
    class TaskEventScope
    {
    public:
        explicit TaskEventScope(talvo_uint16 in_functionId) : m_events(in_functionId) {}
        void Start(Statement& in_statement);
        void Start(Connection& in_connection);

    private:
        EventHandlerHelper m_events;
    };

    /// Logs in_error under the task's class and function "Run" and makes it the handle's only
    /// record. Never throws.
    void ReportTaskError(const char* in_className, Statement& in_statement, const Support::ErrorException& in_error) noexcept;
    void ReportTaskError(const char* in_className, Connection& in_connection, const Support::ErrorException& in_error) noexcept;
    /// The same for a keyed error of component 1.
    void ReportTaskError(const char* in_className, Statement& in_statement, Support::DiagState in_state,
                         const char* in_messageKey) noexcept;
    void ReportTaskError(const char* in_className, Connection& in_connection, Support::DiagState in_state,
                         const char* in_messageKey) noexcept;
    /// Only inside a handler: "GenErr1" with the exception's text. Never throws.
    void ReportUnknownException(const char* in_className, Statement& in_statement) noexcept;
    void ReportUnknownException(const char* in_className, Connection& in_connection) noexcept;
}
}
