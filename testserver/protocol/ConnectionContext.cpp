#include "testserver/protocol/ConnectionContext.h"

#include <poll.h>

namespace Talvo
{
namespace TestServer
{
namespace
{
    thread_local ConnectionContext* t_context = nullptr;
}

    ConnectionContext* GetConnectionContext()
    {
        return t_context;
    }

    bool IsClientGone()
    {
        if ((nullptr == t_context) || (t_context->m_socket < 0))
        {
            return false;
        }
        pollfd socket{t_context->m_socket, POLLRDHUP, 0};
        return (0 < poll(&socket, 1, 0)) && (0 != (socket.revents & (POLLRDHUP | POLLHUP | POLLERR)));
    }

    ConnectionContextScope::ConnectionContextScope(ConnectionContext& in_context)
    {
        t_context = &in_context;
    }

    ConnectionContextScope::~ConnectionContextScope()
    {
        t_context = nullptr;
    }
}
}
