#pragma once
// What the request handlers know of the connection a request came on: the user who signed
// in, and the reply transport through which they arm reply faults. The connection's thread
// sets it for as long as it serves requests.

#include <string>

namespace Talvo
{
namespace TestServer
{
    class FaultTransport;

    struct ConnectionContext
    {
        /// The user SASL signed in; empty without SASL.
        std::string m_user;
        FaultTransport* m_replies = nullptr;
        /// The client delegated its Kerberos credentials while signing in.
        bool m_isDelegated = false;
    };

    /// The context of the connection this thread serves, or null outside a connection.
    ConnectionContext* GetConnectionContext();

    /// Sets this thread's connection for the life of the object.
    class ConnectionContextScope
    {
    public:
        explicit ConnectionContextScope(ConnectionContext& in_context);

        ~ConnectionContextScope();

        ConnectionContextScope(const ConnectionContextScope&) = delete;
        ConnectionContextScope& operator=(const ConnectionContextScope&) = delete;
    };
}
}
