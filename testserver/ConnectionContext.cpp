/*
 * Keeps a per-thread pointer to the connection being served, set by a scope object and cleared to
 * null when that object ends.
 */
#include "testserver/ConnectionContext.h"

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
