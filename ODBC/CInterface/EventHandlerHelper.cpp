/*
 * Reports the start and end of an ODBC function to the driver's event handler, if there is one. A
 * start operation stores the handler, and the destructor uses that same pointer for the end event.
 */
#include "ODBC/CInterface/EventHandlerHelper.h"

#include "ODBC/Driver/Driver.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorException.h"

using namespace Talvo::ODBC;
using namespace Talvo::Support;

void EventHandlerHelper::End() noexcept
{
    try
    {
        // The function id travels in the pointer argument as a number; it is not an address.
        m_eventHandler(EVENT_FUNCTION_END, reinterpret_cast<void*>(m_functionId));
    }
    catch (...)
    {
        // This runs from a destructor, perhaps during unwinding, so a failure to log must not
        // escape either.
        try
        {
            ErrorException::LogCurrentException(Driver::GetDriverUnchecked()->GetDSILog(), __FILE__, "Talvo::ODBC",
                                                "EventHandlerHelper", "~EventHandlerHelper", __LINE__);
        }
        catch (...)
        {
            // No driver any more (the last environment went in this call): nowhere to log.
        }
    }
}

void EventHandlerHelper::StartEnvironmentFunction(DSI::IEnvironment* in_environment)
{
    TALVO_ASSERT_MSG(nullptr != in_environment, "in_environment");
    Start(EVENT_ENVIRONMENT_FUNCTION, in_environment);
}

void EventHandlerHelper::StartConnectionFunction(DSI::IConnection* in_connection)
{
    TALVO_ASSERT_MSG(nullptr != in_connection, "in_connection");
    Start(EVENT_CONNECTION_FUNCTION, in_connection);
}

void EventHandlerHelper::StartStatementFunction(DSI::IStatement* in_statement)
{
    TALVO_ASSERT_MSG(nullptr != in_statement, "in_statement");
    Start(EVENT_STATEMENT_FUNCTION, in_statement);
}

void EventHandlerHelper::Start(ODBCEventCode in_code, void* in_object)
{
    // Stored before the call, so the end is sent even when the handler throws on the start.
    m_eventHandler = Driver::GetDriverUnchecked()->GetEventHandler();
    if (nullptr != m_eventHandler)
    {
        m_eventHandler(in_code, in_object);
    }
}
