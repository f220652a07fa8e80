#pragma once
// The transports of one accepted connection, chosen by the server's transport mode. A TLS or
// HTTP mode adds its layers here; the processor and handlers above stay the same.

#include "testserver/protocol/TestServerConfig.h"

#include <memory>
#include <string>

namespace apache
{
namespace thrift
{
namespace transport
{
    class TTransport;
}
}
}

namespace Talvo
{
namespace TestServer
{
    class FaultTransport;

    struct ServerTransportStack
    {
        /// The transport the binary protocol reads and writes.
        std::shared_ptr<FaultTransport> m_top;
        /// The user the framing signed in, if it signs users in.
        std::string m_user;
        /// Whether the client delegated its Kerberos credentials while signing in.
        bool m_isDelegated = false;
    };

    /// Builds the stack over the accepted socket and runs the framing's negotiation; throws
    /// TTransportException when the client is refused.
    ServerTransportStack MakeServerTransportStack(const TestServerConfig& in_config,
                                                  std::shared_ptr<apache::thrift::transport::TTransport> in_socket);
}
}
