/*
 * Carries Thrift I/O over an OpenSSL session on a TCP descriptor that the base socket opens and
 * owns. Opening makes only the TCP connection; the first read or write enters checkHandshake,
 * which builds the session, sets the name checks, runs the handshake and then authorizes the peer.
 * A non-null m_ssl therefore means a finished handshake, because a failure on that path frees the
 * session and closes the descriptor. OpenSSL's error queue and errno are cleared before the main
 * I/O calls, so that an error report describes that call. The debug variant wraps the same
 * operations with logging that masks header values.
 */
#include "ThriftExtension/thrift/transport/TETSSLSocket.h"

#include "DriverSupport/Core/DSSSLSettings.h"
#include "DriverSupport/SSL/DSCommonSSLUtils.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Logging/LogHelpers.h"
#include "ThriftExtension/Utils/TEUtils.h"
#include "ThriftExtension/thrift/TESettings.h"
#include "ThriftExtension/thrift/transport/TETSSLException.h"
#include "ThriftExtension/thrift/transport/TETSSLSocketFactory.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <thrift/TOutput.h>
#include <thrift/transport/TSSLSocket.h>

#include <arpa/inet.h>
#include <cerrno>
#include <climits>
#include <mutex>
#include <set>
#include <sys/socket.h>
#include <sys/time.h>

using apache::thrift::transport::AccessManager;
using apache::thrift::transport::TTransportException;

namespace Talvo
{
namespace ThriftExtension
{
namespace
{
    const char* const LOG_NAMESPACE = "Talvo::ThriftExtension";

    /// Longest wait for the server's close notification, whatever the receive time-out (which is 0,
    /// for ever, by default).
    const long CLOSE_NOTIFY_WAIT_MS = 1000;

    /// OpenSSL's socket BIO sends with write(), which raises SIGPIPE on a closed peer; the driver
    /// lives in another program's process and may not change its signal disposition.
    int SendWithoutSignal(BIO* in_bio, const char* in_data, int in_length)
    {
        // The descriptor is asked of the BIO itself, as the write callback receives nothing else
        // that identifies the connection.
        int socket = -1;
        BIO_get_fd(in_bio, &socket);
        // BIO_sock_should_retry consults errno, so a value left by an earlier call must not pass
        // for the outcome of this send.
        errno = 0;
        // With MSG_NOSIGNAL a closed peer shows up as a failed send with EPIPE, which reaches the
        // caller as an SSL_write error.
        const int sent = static_cast<int>(::send(socket, in_data, static_cast<size_t>(in_length), MSG_NOSIGNAL));
        BIO_clear_retry_flags(in_bio);
        if ((sent <= 0) && BIO_sock_should_retry(sent))
        {
            // The retry mark lets OpenSSL tell a send that could not proceed now from a connection
            // that broke.
            BIO_set_retry_write(in_bio);
        }
        return sent;
    }

    /// The socket BIO with its write replaced; made once, kept for the life of the process.
    BIO_METHOD* NoSignalSocketMethod()
    {
        static BIO_METHOD* s_method = nullptr;
        static std::once_flag s_once;
        std::call_once(s_once, []() {
            const BIO_METHOD* socket = BIO_s_socket();
            BIO_METHOD* method = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK | BIO_TYPE_DESCRIPTOR,
                                              "socket sending without SIGPIPE");
            // A failed allocation leaves s_method null for good, since call_once does not run
            // again after a normal return; checkHandshake turns the null into a BIO_new error.
            if (nullptr == method)
            {
                return;
            }
            BIO_meth_set_write(method, &SendWithoutSignal);
            // Everything but the write is borrowed from the stock socket BIO, so descriptor
            // handling, retry marks on reads and clean-up behave as they do there.
            BIO_meth_set_read(method, BIO_meth_get_read(socket));
            BIO_meth_set_ctrl(method, BIO_meth_get_ctrl(socket));
            BIO_meth_set_create(method, BIO_meth_get_create(socket));
            BIO_meth_set_destroy(method, BIO_meth_get_destroy(socket));
            s_method = method;
        });
        return s_method;
    }

    /// The host without the brackets of an IPv6 literal.
    std::string Unbracketed(const std::string& in_host)
    {
        // The size test keeps front() and back() off an empty string and a lone bracket from
        // counting as a pair. "[::1]" becomes "::1"; "db1" is returned unchanged.
        if ((2 <= in_host.size()) && ('[' == in_host.front()) && (']' == in_host.back()))
        {
            return in_host.substr(1, in_host.size() - 2);
        }
        return in_host;
    }

    // Expects a host without brackets, because inet_pton rejects them. The buffer has the size of
    // an IPv6 address, which also holds the shorter IPv4 form; only the return value matters, 1
    // meaning that the text parsed.
    bool IsIpLiteral(const std::string& in_host)
    {
        unsigned char address[sizeof(in6_addr)];
        return (1 == inet_pton(AF_INET, in_host.c_str(), address)) || (1 == inet_pton(AF_INET6, in_host.c_str(), address));
    }

    // Turns the thread's queued OpenSSL errors and the given errno into one exception prefixed
    // with the call's name. The errno comes in by value so that building the string cannot change
    // it; callers pass 0 where the failing call is not socket I/O.
    [[noreturn]] void ThrowSSLError(const char* in_call, int in_savedErrno)
    {
        std::string errors;
        TEbuildErrors(errors, in_savedErrno);
        TALVO_THROW(TETSSLException(TTransportException::INTERNAL_ERROR, std::string(in_call) + ": " + errors));
    }

    /// Whether a failed handshake's reasons say the peer sent no TLS: bytes that are no TLS
    /// record (a plain Thrift, SASL or HTTP server's answer), or the end of the stream or a reset
    /// before any record (a plain server that closed on the hello).
    bool IsNoTlsPeer(const std::set<int>& in_reasons, int in_savedErrno)
    {
        // One of these reasons anywhere in the set is enough, whatever other reasons accompany it.
        static const int NO_TLS_REASONS[] = {
            SSL_R_WRONG_VERSION_NUMBER, SSL_R_UNEXPECTED_EOF_WHILE_READING, SSL_R_HTTP_REQUEST,
            SSL_R_HTTPS_PROXY_REQUEST, SSL_R_PACKET_LENGTH_TOO_LONG, SSL_R_RECORD_LENGTH_MISMATCH,
        };
        for (const int reason : NO_TLS_REASONS)
        {
            if (0 != in_reasons.count(reason))
            {
                return true;
            }
        }
        // No queued reason and errno 0 means the stream simply ended, which can be told only
        // because checkHandshake zeroes errno before the handshake. Another errno, such as EAGAIN
        // from a receive time-out, says nothing about the peer's protocol and gives false.
        return in_reasons.empty() && ((0 == in_savedErrno) || (ECONNRESET == in_savedErrno));
    }

    /// Lowers the descriptor's receive time-out to a bound while it lives, and restores it.
    class BoundedReceive
    {
    public:
        BoundedReceive(int in_socket, long in_boundMs) : m_socket(in_socket), m_changed(false)
        {
            socklen_t length = sizeof(m_saved);
            // If the present time-out cannot be read there is nothing to restore later, so the
            // socket is left as it is.
            if (0 != ::getsockopt(m_socket, SOL_SOCKET, SO_RCVTIMEO, &m_saved, &length))
            {
                return;
            }
            const long savedMs = m_saved.tv_sec * 1000 + m_saved.tv_usec / 1000;
            // Zero means no time-out and must be lowered, although it is numerically the smallest
            // value. With a bound of 1000 ms, a saved 500 ms stays, while 30000 ms or 0 is
            // replaced by {1 s, 0 us}.
            if ((0 != savedMs) && (savedMs <= in_boundMs))
            {
                return;
            }
            timeval bound{in_boundMs / 1000, (in_boundMs % 1000) * 1000};
            m_changed = (0 == ::setsockopt(m_socket, SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof(bound)));
        }

        ~BoundedReceive()
        {
            // Only a change that took effect is undone. The object must go out of scope while the
            // descriptor is still open, or the restore would miss its socket.
            if (m_changed)
            {
                (void) ::setsockopt(m_socket, SOL_SOCKET, SO_RCVTIMEO, &m_saved, sizeof(m_saved));
            }
        }

    private:
        int m_socket;
        timeval m_saved{};
        bool m_changed;
    };

    // The length test comes first because the data is raw traffic without a terminating NUL; a
    // piece shorter than the prefix must not be read past its end.
    bool StartsWith(const uint8_t* in_data, uint32_t in_length, const char* in_prefix)
    {
        const size_t length = std::char_traits<char>::length(in_prefix);
        return (length <= in_length) && (0 == std::char_traits<char>::compare(reinterpret_cast<const char*>(in_data),
                                                                              in_prefix, length));
    }

    bool IsHttpHead(const uint8_t* in_data, uint32_t in_length)
    {
        // The space after each method is part of the match, so "GETX" is not taken for a request.
        // Matching only at the start means that a piece beginning in the middle of a head or body
        // is not recognized.
        for (const char* start : {"HTTP/1.", "POST ", "GET ", "PUT ", "CONNECT ", "HEAD ", "DELETE ", "OPTIONS "})
        {
            if (StartsWith(in_data, in_length, start))
            {
                return true;
            }
        }
        return false;
    }

    // Keeps 0x20 to 0x7E and writes '?' for the rest, so a control byte in the traffic cannot
    // split or distort a log entry: "a", tab, "b" gives "a?b".
    void AppendPrintable(std::string& io_text, const uint8_t* in_begin, const uint8_t* in_end)
    {
        for (const uint8_t* c = in_begin; c != in_end; ++c)
        {
            io_text += ((0x20 <= *c) && (*c < 0x7F)) ? static_cast<char>(*c) : '?';
        }
    }
}

// Walks the head line by line and stops at the blank line. "GET /x HTTP/1.1", "Cookie: abc", a
// blank line and a body yield "GET /x HTTP/1.1", a line feed and "Cookie: *****". The result is
// empty for null data or data that starts no HTTP head.
std::string DescribeTrafficForLog(const uint8_t* in_data, uint32_t in_length)
{
    std::string text;
    if ((nullptr == in_data) || !IsHttpHead(in_data, in_length))
    {
        return text;
    }
    const uint8_t* const end = in_data + in_length;
    const uint8_t* line = in_data;
    bool isStartLine = true;
    while (line < end)
    {
        const uint8_t* lineEnd = line;
        // A piece may end in the middle of a line, so the end of the data also ends the line.
        while ((lineEnd < end) && ('\r' != *lineEnd) && ('\n' != *lineEnd))
        {
            ++lineEnd;
        }
        if (lineEnd == line)
        {
            break; // the blank line ends the head; the body is never logged
        }
        if (isStartLine)
        {
            AppendPrintable(text, line, lineEnd);
            isStartLine = false;
        }
        else
        {
            const uint8_t* colon = line;
            while ((colon < lineEnd) && (':' != *colon))
            {
                ++colon;
            }
            // A line without a colon is left out entirely: it may be a header cut off by the end
            // of the piece, and its text cannot be told apart from a value.
            if (colon < lineEnd)
            {
                text += '\n';
                AppendPrintable(text, line, colon);
                text += ": *****";
            }
        }
        line = lineEnd;
        // CRLF, a lone CR and a lone LF each count as one line end. Skipping at most one of each
        // keeps the blank line visible to the next pass, which needs it to stop before the body.
        if ((line < end) && ('\r' == *line))
        {
            ++line;
        }
        if ((line < end) && ('\n' == *line))
        {
            ++line;
        }
    }
    return text;
}

TETSSLSocket::TETSSLSocket(std::shared_ptr<TESSLContext> in_context, const std::string& in_host, int in_port,
                           TESettings& in_settings) :
    TETSocket(in_host, in_port, in_settings),
    m_teSettings(in_settings),
    m_context(std::move(in_context)),
    m_ssl(nullptr),
    m_server(false)
{
}

TETSSLSocket::~TETSSLSocket()
{
    // A destructor that let an exception out would terminate the process, so a failing close is
    // swallowed here. The qualified call also means that a derived class's close, with its
    // logging, does not run on this path.
    try
    {
        TETSSLSocket::close();
    }
    catch (...)
    {
    }
}

bool TETSSLSocket::IsTlsOpen()
{
    if ((nullptr == m_ssl) || !TSocket::isOpen())
    {
        return false;
    }
    // The flags are 1 for sent and 2 for received. A state of 1 or 2 is a half-closed session and
    // still counts as open; only 3 means closed.
    const int bothSent = SSL_SENT_SHUTDOWN | SSL_RECEIVED_SHUTDOWN;
    return bothSent != (SSL_get_shutdown(m_ssl) & bothSent);
}

void TETSSLSocket::open()
{
    // A server-side socket is refused in any state, since open() only makes outgoing connections.
    if (IsTlsOpen() || m_server)
    {
        TALVO_THROW(TTransportException(TTransportException::BAD_ARGS));
    }
    TETSocket::open();
}

void TETSSLSocket::close()
{
    if (nullptr != m_ssl)
    {
        // Old errors in the thread's queue would otherwise be reported as failures of this
        // shutdown.
        ERR_clear_error();
        int result = SSL_shutdown(m_ssl);
        // A first result of 0 means our notification went out and the server's has not been seen;
        // the second call reads for it. That wait is skipped when one-way shutdown is configured,
        // after a failed read, or without a TCP connection.
        if ((0 == result) && m_teSettings.m_isTwoWaySslShutdown && !m_isReadFailed && TSocket::isOpen())
        {
            // Lives only for this block, so the time-out is restored before the descriptor is
            // closed below.
            BoundedReceive bound(getSocketFD(), CLOSE_NOTIFY_WAIT_MS);
            result = SSL_shutdown(m_ssl);
        }
        // A failed shutdown is only logged, so that the session and the descriptor are released
        // regardless.
        if (result < 0)
        {
            std::string errors;
            TEbuildErrors(errors, errno);
            apache::thrift::GlobalOutput(("SSL_shutdown: " + errors).c_str());
        }
        // The session goes first: its BIO still refers to the descriptor, which CloseDescriptor
        // then closes.
        FreeSession();
    }
    CloseDescriptor();
}

// Returns the object to its state before a handshake, so that the next checkHandshake builds a new
// session. Can be called with no session.
void TETSSLSocket::FreeSession()
{
    if (nullptr != m_ssl)
    {
        // Also frees the attached BIO. The handshake settings are reset afterwards because the
        // session holds a raw pointer to them.
        SSL_free(m_ssl);
        m_ssl = nullptr;
    }
    m_handshakeSettings.reset();
    m_isReadFailed = false;
    ERR_clear_error();
}

bool TETSSLSocket::peek()
{
    // Without a session the answer is false, so peek reports nothing until a first read or write
    // has run the handshake.
    if (!IsTlsOpen())
    {
        return false;
    }
    checkHandshake();
    uint8_t byte = 0;
    ERR_clear_error();
    // Looks at one byte without consuming it and, on a blocking socket, waits until a byte or the
    // end of the stream arrives. Zero is treated as the end, not as an error.
    const int result = SSL_peek(m_ssl, &byte, 1);
    if (result < 0)
    {
        ThrowSSLError("SSL_peek", errno);
    }
    if (0 == result)
    {
        ERR_clear_error();
        return false;
    }
    return true;
}

uint32_t TETSSLSocket::read(uint8_t* out_buffer, uint32_t in_length)
{
    return read(out_buffer, in_length, nullptr);
}

uint32_t TETSSLSocket::read(uint8_t* out_buffer, uint32_t in_length, Support::ILogger* in_logger)
{
    checkHandshake();
    if (nullptr != in_logger)
    {
        TALVO_LOG_DEBUG(in_logger, LOG_NAMESPACE, "TETSSLSocket", "read", "Entering SSL_read");
    }
    // SSL_read takes an int, so a request for 3000000000 bytes is cut to 2147483647; callers must
    // accept a short read in any case.
    const int length = static_cast<int>(std::min<uint32_t>(in_length, INT_MAX));
    int savedErrno = 0;
    // maxRecvRetries_ counts attempts, not extra tries: with 5, SSL_read runs at most five times.
    // Only interruption by a signal leads to another attempt.
    for (int attempt = 0; attempt < maxRecvRetries_; ++attempt)
    {
        ERR_clear_error();
        errno = 0;
        const int result = SSL_read(m_ssl, out_buffer, length);
        if (0 <= result)
        {
            if ((0 == result) && (nullptr != in_logger))
            {
                TALVO_LOG_DEBUG(in_logger, LOG_NAMESPACE, "TETSSLSocket", "read",
                                "SSLSocket read 0 bytes, error is: %d, native errno is: %d",
                                SSL_get_error(m_ssl, result), errno);
            }
            return static_cast<uint32_t>(result);
        }
        // Saved at once, because the calls that classify the failure may overwrite errno.
        savedErrno = errno;
        // The socket BIO marks an interrupted recv() as one to retry, which OpenSSL reports as
        // SSL_ERROR_WANT_READ rather than SSL_ERROR_SYSCALL.
        const int error = SSL_get_error(m_ssl, result);
        const bool interrupted = ((SSL_ERROR_SYSCALL == error) || (SSL_ERROR_WANT_READ == error)) &&
                                 (0 == ERR_peek_error()) && (EINTR == savedErrno);
        // A receive time-out also appears as SSL_ERROR_WANT_READ, but with errno EAGAIN instead of
        // EINTR, so it ends the loop and is thrown.
        if (!interrupted)
        {
            break;
        }
    }
    // Tells close() not to wait for the server's notification on this session.
    m_isReadFailed = true;
    if (maxRecvRetries_ <= 0)
    {
        return 0;
    }
    ThrowSSLError("SSL_read", savedErrno);
}

void TETSSLSocket::write(const uint8_t* in_buffer, uint32_t in_length)
{
    checkHandshake();
    uint32_t written = 0;
    // Returns only when all bytes are handed over. Because of the int limit, 3000000000 bytes go
    // as 2147483647 and then 852516353. A zero length sends no data but still runs a pending
    // handshake.
    while (written < in_length)
    {
        ERR_clear_error();
        errno = 0;
        const int piece = static_cast<int>(std::min<uint32_t>(in_length - written, INT_MAX));
        const int result = SSL_write(m_ssl, in_buffer + written, piece);
        if (result <= 0)
        {
            ThrowSSLError("SSL_write", errno);
        }
        written += static_cast<uint32_t>(result);
    }
}

void TETSSLSocket::flush()
{
    // With no session nothing has been written, so a flush does not start a handshake.
    if (nullptr == m_ssl)
    {
        return;
    }
    checkHandshake();
    BIO* bio = SSL_get_wbio(m_ssl);
    if (nullptr == bio)
    {
        TALVO_THROW(TETSSLException(TTransportException::INTERNAL_ERROR, "SSL_get_wbio returns NULL"));
    }
    if (1 != BIO_flush(bio))
    {
        ThrowSSLError("BIO_flush", errno);
    }
}

// Takes effect at the next handshake, where authorize() consults it; a session already established
// is not checked again.
void TETSSLSocket::access(std::shared_ptr<AccessManager> in_manager)
{
    m_access = std::move(in_manager);
}

// Returns the host given at construction, possibly a bracketed IPv6 literal; checkHandshake strips
// the brackets. An override changes the name sent and the name verified together.
std::string TETSSLSocket::GetHostForSNI()
{
    return host_;
}

void TETSSLSocket::checkHandshake()
{
    if (!TSocket::isOpen())
    {
        TALVO_THROW(TTransportException(TTransportException::NOT_OPEN));
    }
    // A session is kept only after its handshake and authorization succeeded, so its presence is
    // enough to skip both.
    if (nullptr != m_ssl)
    {
        return;
    }
    // Whatever fails from here on leaves nothing behind: a session that failed its handshake or its
    // check is never used again, so no later I/O can reach an unverified peer.
    try
    {
        m_ssl = m_context->createSSL();
        // A private copy lets the verification callback record its result without touching the
        // shared settings. The recorded error is reset in case the copied settings carried one.
        m_handshakeSettings.reset(new DriverSupport::DSSSLSettings(m_teSettings.m_sslSettings));
        m_handshakeSettings->m_certVerifyError = 0;
        // Must precede the handshake, because the verification callback finds its settings through
        // this pointer.
        SSL_set_ex_data(m_ssl, DriverSupport::DSCommonSSLUtils::GetSslSettingsUserDataIdx(), m_handshakeSettings.get());

        BIO_METHOD* method = NoSignalSocketMethod();
        BIO* bio = (nullptr == method) ? nullptr : BIO_new(method);
        if (nullptr == bio)
        {
            ThrowSSLError("BIO_new", 0);
        }
        // BIO_NOCLOSE leaves the descriptor to the base socket; otherwise SSL_free would close it
        // and CloseDescriptor would close the same number again.
        BIO_set_fd(bio, getSocketFD(), BIO_NOCLOSE);
        // One BIO serves both directions, and the session now owns it, so it must not be freed
        // separately.
        SSL_set_bio(m_ssl, bio, bio);

        const std::string host = Unbracketed(GetHostForSNI());
        // "[::1]" becomes "::1", counts as an address, sends no SNI and is matched against address
        // entries. "db1" is sent as SNI, if enabled, and matched as a DNS name.
        const bool isIpLiteral = IsIpLiteral(host);
        // A server name is a DNS name: an address is never sent as one.
        if (m_teSettings.m_isEnableTlsSni && !isIpLiteral && !host.empty() &&
            (1 != SSL_set_tlsext_host_name(m_ssl, host.c_str())))
        {
            ThrowSSLError("SSL_set_tlsext_host_name", 0);
        }
        // OpenSSL checks the name while it verifies the chain: a wildcard only in the leftmost label,
        // the subject's CN only when the certificate has no DNS names, address entries only for an
        // address.
        if (!m_teSettings.m_sslSettings.m_allowHostNameCnMismatch)
        {
            const int named = isIpLiteral ? X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(m_ssl), host.c_str())
                                          : SSL_set1_host(m_ssl, host.c_str());
            // Failing to install the check must abort the connection, since the handshake would
            // otherwise go ahead without comparing the name.
            if (1 != named)
            {
                ThrowSSLError(isIpLiteral ? "X509_VERIFY_PARAM_set1_ip_asc" : "SSL_set1_host", 0);
            }
        }

        ERR_clear_error();
        errno = 0;
        const int result = m_server ? SSL_accept(m_ssl) : SSL_connect(m_ssl);
        if (1 != result)
        {
            // Throws inside the try block, while the session and its settings, which supply the
            // verification details, still exist.
            ThrowHandshakeError(errno);
        }
        // Also inside the try block, so a refused peer loses its session and descriptor just as a
        // failed handshake does.
        authorize();
    }
    catch (...)
    {
        FreeSession();
        CloseDescriptor();
        throw;
    }
}

// Picks the most specific cause first: name mismatch, other certificate failures, a peer without
// TLS, then a general connection error. The later cases are reached only when the earlier ones do
// not apply.
void TETSSLSocket::ThrowHandshakeError(int in_savedErrno)
{
    std::string errors;
    std::set<int> reasons;
    TEbuildErrors(errors, in_savedErrno, &reasons);
    const std::string message = std::string(m_server ? "SSL_accept" : "SSL_connect") + ": " + errors;
    const DriverSupport::DSSSLSettings& ssl = m_teSettings.m_sslSettings;
    if (0 != reasons.count(SSL_R_CERTIFICATE_VERIFY_FAILED))
    {
        // The queued reason says only that verification failed; the verify result tells a wrong
        // name or address apart from a problem with the chain.
        const long verifyResult = SSL_get_verify_result(m_ssl);
        if ((X509_V_ERR_HOSTNAME_MISMATCH == verifyResult) || (X509_V_ERR_IP_ADDRESS_MISMATCH == verifyResult))
        {
            TEUtils::ThrowStandardizedSSLException("authorize: cannot authorize peer",
                                                   "DSServerHostAndCnSubjectMismatch", ssl);
        }
        if (ssl.m_allowDetailedSslErrorMessages)
        {
            // If this finds no detailed error to throw, the general certificate error below is
            // reported.
            DriverSupport::DSCommonSSLUtils::CheckAndThrowDetailedSSLErrorException(*m_handshakeSettings);
        }
        TEUtils::ThrowStandardizedSSLException(message, "DSSslNoCaError", ssl);
    }
    // A peer that answered the hello with no TLS at all (other bytes, or the end of the stream)
    // is no TLS server: a minimum version would name the wrong cause.
    if (IsNoTlsPeer(reasons, in_savedErrno))
    {
        TEUtils::ThrowStandardizedSSLException(message, "DSSslConnectionToNonSslServerError", ssl);
    }
    TETSSLException exception(TTransportException::INTERNAL_ERROR, message);
    if (ssl.m_enableErrorMessageStandardization)
    {
        try
        {
            // Called for the exception it throws, which is caught and attached. The caller thus
            // still receives a transport exception holding the OpenSSL text, with the driver error
            // available beside it.
            DriverSupport::DSCommonSSLUtils::ThrowStandardizedSslConnectError(ssl);
        }
        catch (const Support::ErrorException& e)
        {
            exception.SetStandardizedError(e);
        }
    }
    TALVO_THROW(exception);
}

void TETSSLSocket::authorize()
{
    X509* certificate = SSL_get1_peer_certificate(m_ssl);
    if (nullptr == certificate)
    {
        // A missing certificate is an error when the context demands one, and also on a server
        // with an access manager, even if the context leaves it optional.
        if (0 != (SSL_CTX_get_verify_mode(SSL_get_SSL_CTX(m_ssl)) & SSL_VERIFY_FAIL_IF_NO_PEER_CERT))
        {
            TALVO_THROW(TETSSLException(TTransportException::INTERNAL_ERROR,
                                        "authorize: required certificate not present"));
        }
        if (m_server && m_access)
        {
            TALVO_THROW(TETSSLException(TTransportException::INTERNAL_ERROR,
                                        "authorize: certificate required for authorization"));
        }
        return;
    }
    // SSL_get1_peer_certificate hands over a reference that must be released. Only the
    // certificate's presence matters here.
    X509_free(certificate);
    if (!m_access)
    {
        return;
    }
    sockaddr_storage address{};
    socklen_t length = sizeof(address);
    if (0 != ::getpeername(getSocketFD(), reinterpret_cast<sockaddr*>(&address), &length))
    {
        // If the peer's address cannot be obtained, the manager is still asked, with an address
        // marked as unspecified.
        address.ss_family = AF_UNSPEC;
    }
    // Only DENY refuses the peer; SKIP and ALLOW both let the connection stand.
    if (AccessManager::DENY == m_access->verify(address))
    {
        TALVO_THROW(TETSSLException(TTransportException::INTERNAL_ERROR, "authorize: access denied based on remote IP"));
    }
}

TETSSLDebugSocket::TETSSLDebugSocket(std::shared_ptr<TESSLContext> in_context, const std::string& in_host, int in_port,
                                     TESettings& in_settings, Support::ILogger* in_logger) :
    TETSSLSocket(std::move(in_context), in_host, in_port, in_settings),
    m_logger(in_logger)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_logger, LOG_NAMESPACE, "TETSSLDebugSocket", "TETSSLDebugSocket");
}

// The base destructor runs after this entry and calls its own close, so destruction leaves no
// "close" entry in the log.
TETSSLDebugSocket::~TETSSLDebugSocket()
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_logger, LOG_NAMESPACE, "TETSSLDebugSocket", "~TETSSLDebugSocket");
}

void TETSSLDebugSocket::open()
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_logger, LOG_NAMESPACE, "TETSSLDebugSocket", "open");
    TETSSLSocket::open();
}

void TETSSLDebugSocket::close()
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_logger, LOG_NAMESPACE, "TETSSLDebugSocket", "close");
    TETSSLSocket::close();
}

void TETSSLDebugSocket::flush()
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_logger, LOG_NAMESPACE, "TETSSLDebugSocket", "flush");
    TETSSLSocket::flush();
}

bool TETSSLDebugSocket::peek()
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_logger, LOG_NAMESPACE, "TETSSLDebugSocket", "peek");
    const bool result = TETSSLSocket::peek();
    TALVO_LOG_DEBUG(m_logger, LOG_NAMESPACE, "TETSSLDebugSocket", "peek", "TETSSLSocket::peek() returns %s",
                    result ? "true" : "false");
    return result;
}

uint32_t TETSSLDebugSocket::read(uint8_t* out_buffer, uint32_t in_length)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_logger, LOG_NAMESPACE, "TETSSLDebugSocket", "read");
    // Passing the logger selects the base overload that logs a zero-byte result. An exception from
    // it skips the entry below, so "Read" lines describe completed reads only.
    const uint32_t count = TETSSLSocket::read(out_buffer, in_length, m_logger);
    const std::string head = DescribeTrafficForLog(out_buffer, count);
    // The head is passed as an argument, not as part of the format, so a percent sign in the
    // traffic is printed literally.
    TALVO_LOG_DEBUG(m_logger, LOG_NAMESPACE, "TETSSLDebugSocket", "read", "Read %u bytes of data.%s%s", count,
                    head.empty() ? "" : "\n", head.c_str());
    return count;
}

void TETSSLDebugSocket::write(const uint8_t* in_buffer, uint32_t in_length)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_logger, LOG_NAMESPACE, "TETSSLDebugSocket", "write");
    // Written before it is logged, so a "Written" line appears only after the whole buffer was
    // accepted.
    TETSSLSocket::write(in_buffer, in_length);
    const std::string head = DescribeTrafficForLog(in_buffer, in_length);
    TALVO_LOG_DEBUG(m_logger, LOG_NAMESPACE, "TETSSLDebugSocket", "write", "Written %u bytes of data.%s%s", in_length,
                    head.empty() ? "" : "\n", head.c_str());
}
}
}
