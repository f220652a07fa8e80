/*
 * Stacks the transports of a connection from the socket upwards: TLS if configured, a buffer, the
 * layer of the transport mode, and a FaultTransport on top. The SASL modes negotiate in here, so
 * the caller gets either a connection that has signed in or an exception and no stack.
 */
#include "testserver/protocol/ServerTransportStack.h"

#include "testserver/faults/FaultTransport.h"
#include "testserver/protocol/HttpServerTransport.h"
#include "testserver/protocol/SaslGssapiServerTransport.h"
#include "testserver/protocol/SaslPlainServerTransport.h"
#include "testserver/protocol/TlsServerTransport.h"

#include <thrift/transport/TBufferTransports.h>

using apache::thrift::transport::TBufferedTransport;
using apache::thrift::transport::TTransport;

namespace Talvo
{
namespace TestServer
{
    ServerTransportStack MakeServerTransportStack(const TestServerConfig& in_config, std::shared_ptr<TTransport> in_socket)
    {
        ServerTransportStack stack;
        // HiveServer1 has the plain socket only.
        if (!in_config.m_tlsCertificateFile.empty() && !in_config.m_isHiveServer1)
        {
            // TLS goes below the buffer, so the buffer and the SASL or HTTP layer above it work on
            // decrypted bytes.
            in_socket = std::make_shared<TlsServerTransport>(in_config, in_socket);
        }
        std::shared_ptr<TTransport> transport = std::make_shared<TBufferedTransport>(in_socket);
        // HiveServer1 overrides the configured mode, so it never negotiates and its stack.m_user
        // stays empty.
        switch (in_config.m_isHiveServer1 ? TransportMode::NO_SASL : in_config.m_transportMode)
        {
            case TransportMode::SASL_PLAIN:
            {
                auto sasl = std::make_shared<SaslPlainServerTransport>(transport, in_config.m_user, in_config.m_password,
                                                                       in_config.m_maxFrameBytes);
                // Has to come before GetUser, which is empty until the login has matched, and
                // before the transport carries any framed data.
                sasl->Negotiate();
                stack.m_user = sasl->GetUser();
                transport = sasl;
                break;
            }
            case TransportMode::NO_SASL:
                break;
            case TransportMode::HTTP:
                // stack.m_user stays empty in this mode: the credentials are handed to the HTTP
                // layer and no user is signed in while the stack is built.
                transport = std::make_shared<HttpServerTransport>(transport, in_config.m_http, in_config.m_user,
                                                                  in_config.m_password, in_config.m_maxFrameBytes);
                break;
            case TransportMode::SASL_GSSAPI:
            {
                auto sasl = std::make_shared<SaslGssapiServerTransport>(
                    transport, in_config.m_krbService, in_config.m_krbHost, in_config.m_saslQop,
                    in_config.m_maxFrameBytes);
                sasl->Negotiate();
                // The user and the delegation mark are results of the negotiation, so both are
                // read after it.
                stack.m_user = sasl->GetUser();
                stack.m_isDelegated = sasl->IsDelegated();
                transport = sasl;
                break;
            }
        }
        // Outermost, so that it handles the protocol's reply bytes before framing, HTTP or TLS is
        // applied to them.
        stack.m_top = std::make_shared<FaultTransport>(transport);
        return stack;
    }
}
}
