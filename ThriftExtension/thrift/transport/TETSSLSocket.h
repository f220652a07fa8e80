#pragma once
// A Thrift connection over TLS: a TCP socket with the driver's options whose first I/O runs the
// handshake, with the server's certificate and name checked during it.

#include "ThriftExtension/thrift/transport/TETSocket.h"

#include <memory>
#include <string>

typedef struct ssl_st SSL;

namespace apache
{
namespace thrift
{
namespace transport
{
    class AccessManager;
}
}
}

namespace Talvo
{
namespace Support
{
    class ILogger;
}

namespace DriverSupport
{
    class DSSSLSettings;
}

namespace ThriftExtension
{
    class TESSLContext;

    class TETSSLSocket : public TETSocket
    {
    public:
        /// The settings must outlive the socket.
        TETSSLSocket(std::shared_ptr<TESSLContext> in_context, const std::string& in_host, int in_port,
                     TESettings& in_settings);

        /// Closes the connection.
        ~TETSSLSocket() override;

        /// Connects TCP only; the handshake waits for the first I/O. BAD_ARGS on a socket that is
        /// already TLS-open.
        void open() override;

        /// Sends the close notification, waits a bounded time for the server's, then closes TCP.
        void close() override;

        bool peek() override;
        uint32_t read(uint8_t* out_buffer, uint32_t in_length) override;
        void write(const uint8_t* in_buffer, uint32_t in_length) override;
        void flush() override;

        /// read() that logs a clean end of the TLS connection at DEBUG.
        uint32_t read(uint8_t* out_buffer, uint32_t in_length, Support::ILogger* in_logger);

        /// The check of the peer's address after each handshake; none by default.
        void access(std::shared_ptr<apache::thrift::transport::AccessManager> in_manager);

        void server(bool in_isServer) { m_server = in_isServer; }

        /// The server's name: sent as SNI and checked against the certificate.
        virtual std::string GetHostForSNI();

        /// Whether the session exists, TCP is open and the close notifications have not both passed.
        bool IsTlsOpen();

    protected:
        /// Checks the peer after a handshake whose certificate and name OpenSSL has verified.
        virtual void authorize();

        /// Runs the handshake when there is no session yet; NOT_OPEN without a TCP connection.
        void checkHandshake();

        TESettings& m_teSettings;

    private:
        /// Frees the session and its handshake settings.
        void FreeSession();

        /// The handshake's failure, with the error the connection layer reports.
        [[noreturn]] void ThrowHandshakeError(int in_savedErrno);

        std::shared_ptr<TESSLContext> m_context;
        SSL* m_ssl;
        /// The SSL settings the verification callback reads and records into, per handshake.
        std::unique_ptr<DriverSupport::DSSSLSettings> m_handshakeSettings;
        std::shared_ptr<apache::thrift::transport::AccessManager> m_access;
        bool m_server;
        /// A read of this session failed (timed out, cut, shut down): the peer is not waited
        /// for at close, since its close notification may never come.
        bool m_isReadFailed = false;
    };

    /// The TLS socket that logs its traffic for diagnosis: counts, HTTP request and status lines and
    /// header names, never a header value, a SASL payload or a message body.
    class TETSSLDebugSocket : public TETSSLSocket
    {
    public:
        TETSSLDebugSocket(std::shared_ptr<TESSLContext> in_context, const std::string& in_host, int in_port,
                          TESettings& in_settings, Support::ILogger* in_logger);

        ~TETSSLDebugSocket() override;

        void open() override;
        void close() override;
        bool peek() override;
        uint32_t read(uint8_t* out_buffer, uint32_t in_length) override;
        void write(const uint8_t* in_buffer, uint32_t in_length) override;
        void flush() override;

    private:
        Support::ILogger* m_logger;
    };

    /// What the debug socket logs of one piece of traffic: the HTTP start line and header names (each
    /// value "*****") when the piece begins an HTTP head, else nothing.
    std::string DescribeTrafficForLog(const uint8_t* in_data, uint32_t in_length);
}
}
