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
        /// The connection's socket, or -1.
        int m_socket = -1;
    };

    /// The context of the connection this thread serves, or null outside a connection.
    ConnectionContext* GetConnectionContext();

    /// Whether the client of the connection this thread serves has closed its end (a cancel or a
    /// query time-out shuts the socket of the call it stops): its statement may stop, as Spark
    /// stops a cancelled one, where it would hold its session until its end.
    bool IsClientGone();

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
