#pragma once
// Test peers for the TLS transports: the test server with a certificate of the test set, and a
// one-connection TLS server on loopback that runs a script with its session (for protocol
// versions, server names, close behaviour and raw traffic).

#include "common/TlsTestCertificates.h"

#include "Protocol/TCLIService.h"
#include "Protocol/TCLIService.tcc"
#include "Support/Exceptions/ErrorException.h"
#include "ThriftExtension/thrift/transport/TETSSLException.h"
#include "testserver/protocol/TestServer.h"

#include <gtest/gtest.h>

#include <openssl/ssl.h>

#include <thrift/protocol/TBinaryProtocol.h>
#include <thrift/transport/TBufferTransports.h>
#include <thrift/transport/TSocket.h>

#include <arpa/inet.h>
#include <csignal>
#include <functional>
#include <memory>
#include <netinet/in.h>
#include <pthread.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace TalvoTest
{
    /// "key:" and the key of the driver error a TLS failure carries, else "text:" and its text.
    inline std::string DescribeTlsError(const apache::thrift::transport::TTransportException& in_error)
    {
        const auto* tls = dynamic_cast<const Talvo::ThriftExtension::TETSSLException*>(&in_error);
        if ((nullptr != tls) && (nullptr != tls->GetStandardizedError()))
        {
            return "key:" + tls->GetStandardizedError()->GetMessageKeyOrText().GetAsAnsiString(Talvo::Support::ENC_UTF8);
        }
        return std::string("text:") + in_error.what();
    }

    /// "key:" and the key of a driver error, then each parameter after a "|".
    inline std::string DescribeTlsError(const Talvo::Support::ErrorException& in_error)
    {
        std::string text = "key:" + in_error.GetMessageKeyOrText().GetAsAnsiString(Talvo::Support::ENC_UTF8);
        for (const auto& parameter : in_error.GetMessageParams())
        {
            text += "|" + parameter.GetText().GetAsAnsiString(Talvo::Support::ENC_UTF8);
        }
        return text;
    }

    /// Opens the socket and a session on the test server through it (without SASL): "ok" when the
    /// session opens, else the error as DescribeTlsError gives it, or the server's message.
    inline std::string OpenSessionOverTls(const std::shared_ptr<apache::thrift::transport::TSocket>& in_socket)
    {
        namespace hs2 = apache::hive::service::cli::thrift;
        try
        {
            in_socket->setRecvTimeout(20000);
            in_socket->open();
            auto transport = std::make_shared<apache::thrift::transport::TBufferedTransport>(in_socket);
            hs2::TCLIServiceClient client(
                std::make_shared<apache::thrift::protocol::TBinaryProtocol>(transport, 1 << 24, 1 << 24, false, true));
            hs2::TOpenSessionReq request;
            request.__set_username("gravlin");
            request.__set_password("gravlin-secret");
            hs2::TOpenSessionResp reply;
            client.OpenSession(reply, request);
            return (hs2::TStatusCode::SUCCESS_STATUS == reply.status.statusCode) ? "ok" : reply.status.errorMessage;
        }
        catch (const apache::thrift::transport::TTransportException& e)
        {
            return DescribeTlsError(e);
        }
        catch (const Talvo::Support::ErrorException& e)
        {
            return DescribeTlsError(e);
        }
    }

    /// The test server speaking the binary protocol over TLS with the certificate <kind>.pem.
    inline std::unique_ptr<Talvo::TestServer::TestServer> StartTlsTestServer(
        const std::string& in_kind,
        const std::string& in_clientCa = std::string(),
        Talvo::TestServer::TransportMode in_mode = Talvo::TestServer::TransportMode::NO_SASL)
    {
        Talvo::TestServer::TestServerConfig config;
        config.m_transportMode = in_mode;
        config.m_tlsCertificateFile = TlsTestCertificates::File(in_kind + ".pem");
        config.m_tlsKeyFile = TlsTestCertificates::File(in_kind + ".key");
        config.m_tlsClientCaFile = in_clientCa;
        auto server = std::make_unique<Talvo::TestServer::TestServer>(config);
        server->Start();
        return server;
    }

    /// Accepts one connection on 127.0.0.1, runs the TLS handshake as a server with the certificate
    /// <kind>.pem and hands the session to the script; the script's thread is joined on destruction.
    class TlsScriptedPeer
    {
    public:
        /// in_configure may change the context before the handshake (versions, callbacks).
        TlsScriptedPeer(const std::string& in_kind, std::function<void(SSL*)> in_script,
                        std::function<void(SSL_CTX*)> in_configure = nullptr)
        {
            m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            socklen_t length = sizeof(address);
            if ((0 != ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof(address))) ||
                (0 != ::listen(m_listener, 1)) ||
                (0 != ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length)))
            {
                ADD_FAILURE() << "cannot listen on loopback";
                return;
            }
            m_port = ntohs(address.sin_port);
            m_context = SSL_CTX_new(TLS_server_method());
            SSL_CTX_use_certificate_chain_file(m_context, TlsTestCertificates::File(in_kind + ".pem").c_str());
            SSL_CTX_use_PrivateKey_file(m_context, TlsTestCertificates::File(in_kind + ".key").c_str(), SSL_FILETYPE_PEM);
            if (in_configure)
            {
                in_configure(m_context);
            }
            m_thread = std::thread([this, in_script]() {
                // A client that hangs up must not raise SIGPIPE in the test process.
                sigset_t pipe;
                sigemptyset(&pipe);
                sigaddset(&pipe, SIGPIPE);
                pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
                m_connection = ::accept(m_listener, nullptr, nullptr);
                if (m_connection < 0)
                {
                    return;
                }
                SSL* session = SSL_new(m_context);
                SSL_set_fd(session, m_connection);
                m_handshakeDone = (1 == SSL_accept(session));
                if (m_handshakeDone && in_script)
                {
                    in_script(session);
                }
                SSL_free(session);
                ::close(m_connection);
            });
        }

        ~TlsScriptedPeer()
        {
            if (m_thread.joinable())
            {
                m_thread.join();
            }
            ::close(m_listener);
            SSL_CTX_free(m_context);
        }

        int Port() const { return m_port; }

        /// Waits for the script to end.
        void Join()
        {
            if (m_thread.joinable())
            {
                m_thread.join();
            }
        }

        bool HandshakeDone() const { return m_handshakeDone; }

    private:
        int m_listener = -1;
        int m_connection = -1;
        int m_port = 0;
        SSL_CTX* m_context = nullptr;
        std::thread m_thread;
        bool m_handshakeDone = false;
    };
}
