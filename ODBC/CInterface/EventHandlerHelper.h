#pragma once
// Tells the data store's optional event handler that an ODBC function starts and ends.

#include "Support/PlatformAbstraction/ThreadPool.h"
#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace DSI
{
    class IConnection;
    class IEnvironment;
    class IStatement;
}
namespace ODBC
{
    /// Event codes of the frame; codes 0 and 1 come from the pool's worker threads.
    enum ODBCEventCode : talvo_int32
    {
        EVENT_ENVIRONMENT_FUNCTION = 2,
        EVENT_CONNECTION_FUNCTION = 3,
        EVENT_STATEMENT_FUNCTION = 4,
        EVENT_FUNCTION_END = 5
    };

    /// One per call or task run, on the stack. A start operation stores the driver's handler
    /// and sends the start; the destructor sends the end only when a start stored a handler.
    class EventHandlerHelper
    {
    public:
        explicit EventHandlerHelper(talvo_uint16 in_functionId) :
            m_functionId(static_cast<talvo_intnative>(in_functionId)),
            m_eventHandler(nullptr)
        {
        }
        ~EventHandlerHelper()
        {
            if (nullptr != m_eventHandler)
            {
                End();
            }
        }

        void StartEnvironmentFunction(DSI::IEnvironment* in_environment);
        void StartConnectionFunction(DSI::IConnection* in_connection);
        void StartStatementFunction(DSI::IStatement* in_statement);

    private:
        void Start(ODBCEventCode in_code, void* in_object);
        /// Sends the end to the handler a start stored.
        void End() noexcept;

        talvo_intnative m_functionId;
        Support::ThreadEventHandler m_eventHandler;

        EventHandlerHelper(const EventHandlerHelper&) = delete;
        EventHandlerHelper& operator=(const EventHandlerHelper&) = delete;
    };
}
}
