/*
 * Runs TLS as the server over one accepted socket and offers the decrypted bytes as a Thrift
 * transport. The constructor does everything up to and including the handshake, so an object that
 * exists is ready to read and write. m_ssl doubles as the open state: close() sets it to null, and
 * read and write then throw NOT_OPEN. Failed OpenSSL calls end in one helper that turns the
 * thread's error queue into a TTransportException.
 */
#include "testserver/protocol/TlsServerTransport.h"

#include "testserver/protocol/TestServerConfig.h"

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <thrift/transport/TSocket.h>
#include <thrift/transport/TTransportException.h>

#include <climits>
#include <csignal>
#include <pthread.h>

using apache::thrift::transport::TSocket;
using apache::thrift::transport::TTransport;
using apache::thrift::transport::TTransportException;

namespace Talvo
{
namespace TestServer
{
namespace
{
    // Takes the oldest entry of this thread's OpenSSL error queue as the detail. The queue can be
    // empty, for instance when the peer just drops the connection, and the text then stays "no
    // detail".
    [[noreturn]] void Fail(const std::string& in_what)
    {
        const unsigned long error = ERR_get_error();
        char text[256] = "no detail";
        if (0 != error)
        {
            ERR_error_string_n(error, text, sizeof(text));
        }
        // Drops the remaining entries, or a later failure on this thread would report them as its
        // own.
        ERR_clear_error();
        throw TTransportException(TTransportException::INTERNAL_ERROR, in_what + ": " + text);
    }

    // Frees the context on every way out of the constructor, including the throws; SSL_CTX_free
    // ignores null.
    struct ContextOwner
    {
        ~ContextOwner() { SSL_CTX_free(m_context); }
        SSL_CTX* m_context = nullptr;
    };
}

    TlsServerTransport::TlsServerTransport(const TestServerConfig& in_config, std::shared_ptr<TTransport> in_socket)
        : m_socket(std::move(in_socket))
    {
        // OpenSSL writes with write(): a client that hangs up would raise SIGPIPE. Blocking it in this
        // connection's thread turns that into EPIPE without touching the process's disposition (the
        // tests check the client's side with the default one).
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        // The mask belongs to the calling thread, so the constructor must run on the thread that
        // later writes.
        pthread_sigmask(SIG_BLOCK, &pipe, nullptr);

        // The session is bound to a file descriptor, so a buffered or in-memory transport is
        // refused, as is a null pointer.
        auto* socket = dynamic_cast<TSocket*>(m_socket.get());
        if (nullptr == socket)
        {
            throw TTransportException(TTransportException::INTERNAL_ERROR, "TLS needs a socket");
        }
        ContextOwner context;
        context.m_context = SSL_CTX_new(TLS_server_method());
        if (nullptr == context.m_context)
        {
            Fail("SSL_CTX_new");
        }
        if (1 != SSL_CTX_use_certificate_chain_file(context.m_context, in_config.m_tlsCertificateFile.c_str()))
        {
            Fail("certificate " + in_config.m_tlsCertificateFile);
        }
        // Loaded after the certificate, so that OpenSSL also checks that the two belong together.
        if (1 != SSL_CTX_use_PrivateKey_file(context.m_context, in_config.m_tlsKeyFile.c_str(), SSL_FILETYPE_PEM))
        {
            Fail("key " + in_config.m_tlsKeyFile);
        }
        if (!in_config.m_tlsClientCaFile.empty())
        {
            if (1 != SSL_CTX_load_verify_locations(context.m_context, in_config.m_tlsClientCaFile.c_str(), nullptr))
            {
                Fail("client CA " + in_config.m_tlsClientCaFile);
            }
            // SSL_VERIFY_PEER alone would still let in a client that sends no certificate.
            SSL_CTX_set_verify(context.m_context, SSL_VERIFY_PEER | SSL_VERIFY_FAIL_IF_NO_PEER_CERT, nullptr);
        }
        // The session holds its own reference to the context, which therefore outlives
        // ContextOwner's release.
        m_ssl = SSL_new(context.m_context);
        if ((nullptr == m_ssl) || (1 != SSL_set_fd(m_ssl, socket->getSocketFD())))
        {
            Fail("SSL_new");
        }
        if (1 != SSL_accept(m_ssl))
        {
            // A constructor that throws never reaches the destructor, so the session is freed
            // here.
            SSL_free(m_ssl);
            m_ssl = nullptr;
            Fail("SSL_accept");
        }
    }

    TlsServerTransport::~TlsServerTransport()
    {
        close();
    }

    bool TlsServerTransport::isOpen() const
    {
        return (nullptr != m_ssl) && m_socket->isOpen();
    }

    void TlsServerTransport::close()
    {
        if (nullptr != m_ssl)
        {
            // Sends the closing alert without waiting for the client's. It needs the descriptor,
            // so m_socket is closed last.
            SSL_shutdown(m_ssl);
            SSL_free(m_ssl);
            m_ssl = nullptr;
            ERR_clear_error();
        }
        m_socket->close();
    }

    uint32_t TlsServerTransport::read(uint8_t* out_buffer, uint32_t in_length)
    {
        if (nullptr == m_ssl)
        {
            throw TTransportException(TTransportException::NOT_OPEN);
        }
        const int result = SSL_read(m_ssl, out_buffer, static_cast<int>(std::min<uint32_t>(in_length, INT_MAX)));
        if (result < 0)
        {
            Fail("SSL_read");
        }
        // Zero passes through as the end of the stream.
        return static_cast<uint32_t>(result);
    }

    void TlsServerTransport::write(const uint8_t* in_buffer, uint32_t in_length)
    {
        if (nullptr == m_ssl)
        {
            throw TTransportException(TTransportException::NOT_OPEN);
        }
        uint32_t written = 0;
        while (written < in_length)
        {
            // The cap keeps the cast to int from turning negative: 3,000,000,000 bytes are offered
            // as 2,147,483,647 and then 852,516,353.
            const int result = SSL_write(m_ssl, in_buffer + written, static_cast<int>(std::min<uint32_t>(in_length - written, INT_MAX)));
            if (result <= 0)
            {
                Fail("SSL_write");
            }
            written += static_cast<uint32_t>(result);
        }
    }
}
}
