/*
 * Builds a TLS client context from a connection's settings and hands out sockets that share it.
 * The factory constructor does most of the work in a fixed order: start OpenSSL if needed, create
 * the context, load the client certificate and key for two-way TLS, fill the trust store, then
 * install the certificate callback. createSocket() picks one of three socket kinds and gives it
 * the server flag and access manager held at that moment. Failures move OpenSSL's error queue into
 * the exception text through TEbuildErrors. The start of the library is tracked process-wide under
 * s_mutex.
 */
#include "ThriftExtension/thrift/transport/TETSSLSocketFactory.h"

#include "DriverSupport/Core/DSSSLSettings.h"
#include "DriverSupport/Product/DSProductHelper.h"
#include "DriverSupport/SSL/DSCommonSSLUtils.h"
#include "DriverSupport/SSL/DSSslVerifyCertCallback.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "ThriftExtension/Utils/TEUtils.h"
#include "ThriftExtension/thrift/TESettings.h"
#include "ThriftExtension/thrift/transport/TETSSLErrorEmulationSocket.h"
#include "ThriftExtension/thrift/transport/TETSSLException.h"
#include "ThriftExtension/thrift/transport/TETSSLSocket.h"

#include <openssl/err.h>
#include <openssl/rand.h>
#include <openssl/ssl.h>

#include <thrift/transport/TSSLSocket.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <unistd.h>

using apache::thrift::transport::AccessManager;
using apache::thrift::transport::TTransportException;

namespace Talvo
{
namespace ThriftExtension
{
namespace
{
    // Live factories; OpenSSL is started with the first. OpenSSL 3 locks itself and cleans up at
    // process exit, so nothing is torn down when the count returns to 0.
    std::mutex s_mutex;
    int s_count = 0;
    bool s_initialized = false;

    void initializeOpenSSL()
    {
        if (s_initialized)
        {
            return;
        }
        s_initialized = true;
        OPENSSL_init_ssl(0, nullptr);
        OPENSSL_init_ssl(OPENSSL_INIT_LOAD_SSL_STRINGS | OPENSSL_INIT_LOAD_CRYPTO_STRINGS, nullptr);
    }

    // Empties the error queue into the message. It passes errno 0, so with nothing queued a failed
    // SSL_new reads "SSL_new: error code: 0".
    [[noreturn]] void ThrowSSL(const char* in_call)
    {
        std::string errors;
        TEbuildErrors(errors, 0);
        TALVO_THROW(TETSSLException(TTransportException::INTERNAL_ERROR, std::string(in_call) + ": " + errors));
    }
}

// ERR_get_error removes the oldest entry on each call, and 0 marks the empty queue. in_savedErrno
// is a copy made by the caller, so the OpenSSL calls here cannot change it.
void TEbuildErrors(std::string& out_errors, int in_savedErrno, std::set<int>* out_reasons)
{
    out_errors.clear();
    out_errors.reserve(512);
    for (unsigned long error = ERR_get_error(); 0 != error; error = ERR_get_error())
    {
        if (nullptr != out_reasons)
        {
            out_reasons->insert(ERR_GET_REASON(error));
        }
        if (!out_errors.empty())
        {
            out_errors += "; ";
        }
        const char* reason = ERR_reason_error_string(error);
        if (nullptr != reason)
        {
            out_errors += reason;
        }
        else
        {
            out_errors += "SSL error # " + std::to_string(error);
        }
    }
    if (out_errors.empty() && (0 != in_savedErrno))
    {
        out_errors = std::strerror(in_savedErrno);
    }
    if (out_errors.empty())
    {
        out_errors = "error code: " + std::to_string(in_savedErrno);
    }
}

TESSLContext::TESSLContext(const DriverSupport::DSSSLSettings& in_settings) : m_context(SSL_CTX_new(TLS_client_method()))
{
    if (nullptr == m_context)
    {
        ThrowSSL("SSL_CTX_new");
    }
    // SSL 3 is never spoken, whatever the minimum says. The security level stays the system's: at
    // Debian's default it refuses TLS 1.0 and 1.1 even when the minimum allows them.
    SSL_CTX_set_options(m_context, SSL_OP_NO_SSLv3);
    if (!DriverSupport::DSCommonSSLUtils::SetMinProtocolVersion(m_context, in_settings.m_minTlsVersion))
    {
        // The destructor does not run for an object whose constructor throws, so the context is
        // freed by hand.
        SSL_CTX_free(m_context);
        m_context = nullptr;
        ThrowSSL("SSL_CTX_set_min_proto_version");
    }
    // A blocking read that meets only a handshake record, such as a TLS 1.3 session ticket,
    // carries on to the application data instead of returning early with a retry request.
    SSL_CTX_set_mode(m_context, SSL_MODE_AUTO_RETRY);
}

TESSLContext::~TESSLContext()
{
    SSL_CTX_free(m_context);
}

SSL* TESSLContext::createSSL()
{
    // SSL_new copies the context's verification mode and callback, so changing them on the context
    // later leaves existing sessions as they were.
    SSL* session = SSL_new(m_context);
    if (nullptr == session)
    {
        ThrowSSL("SSL_new");
    }
    return session;
}

TETSSLSocketFactory::TETSSLSocketFactory(TESettings& in_settings, Support::ILogger* in_logger) :
    m_settings(in_settings),
    m_logger(in_logger),
    m_server(false)
{
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        if (0 == s_count)
        {
            initializeOpenSSL();
            randomize();
        }
        ++s_count;
        try
        {
            m_context = std::make_shared<TESSLContext>(m_settings.m_sslSettings);
        }
        catch (...)
        {
            // The lock is still held here, whereas the later catch block has to take it again.
            // Both give the increment back because no destructor call will follow.
            --s_count;
            throw;
        }
    }
    try
    {
        const DriverSupport::DSSSLSettings& ssl = m_settings.m_sslSettings;
        if (ssl.m_twoWaySsl)
        {
            // Certificate first, then key: OpenSSL checks a key against the certificate already
            // loaded, so a mismatched pair fails here rather than in the handshake.
            loadCertificate(ssl.m_clientCert.c_str(), "PEM");
            // OpenSSL calls back while it decrypts the key, so the callback and its user data must
            // be set before loadPrivateKey(). Without a callback it would prompt on the terminal.
            SSL_CTX_set_default_passwd_cb(m_context->get(), &TETSSLSocketFactory::passwordCallback);
            SSL_CTX_set_default_passwd_cb_userdata(m_context->get(), this);
            loadPrivateKey(ssl.m_clientPrivateKey.c_str(), "PEM");
            // The pass phrase is needed only while the key loads.
            SSL_CTX_set_default_passwd_cb(m_context->get(), nullptr);
            SSL_CTX_set_default_passwd_cb_userdata(m_context->get(), nullptr);
        }
        authenticate(true);
        LoadTrustStore();
        // Only the address is stored, so m_sslSettings must stay where it is for as long as the
        // context is in use.
        SSL_CTX_set_ex_data(m_context->get(), DriverSupport::DSCommonSSLUtils::GetSslSettingsUserDataIdx(),
                            &m_settings.m_sslSettings);
        // SSL_CTX_set_verify overwrites both mode and callback. This call therefore has to follow
        // authenticate(), which passes a null callback.
        SSL_CTX_set_verify(m_context->get(), SSL_VERIFY_PEER, &DriverSupport::SslVerifyCertCallback);
    }
    catch (...)
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        --s_count;
        throw;
    }
}

TETSSLSocketFactory::~TETSSLSocketFactory()
{
    std::lock_guard<std::mutex> lock(s_mutex);
    --s_count;
}

void TETSSLSocketFactory::LoadTrustStore()
{
    const std::string& path = m_settings.m_sslSettings.m_trustedCerts;
    // No file named (the system trust store is asked for), or only the default beside the driver and
    // none lies there: the system's CA locations, which also honour SSL_CERT_FILE and SSL_CERT_DIR.
    const std::string besideDriver = (DriverSupport::DSProductHelper::GetDirectoryPath() + "cacerts.pem")
                                         .GetAsAnsiString(Support::talvo_wstring::s_appCharEncoding);
    // A configured path other than the default is not replaced by the system store when its file
    // is missing: it goes on to loadTrustedCertificates() and fails there.
    if (path.empty() || ((path == besideDriver) && (0 != ::access(path.c_str(), F_OK))))
    {
        // OpenSSL reports success even when the system's default file or directory is missing, so
        // an absent store raises no error at this point.
        if (1 != SSL_CTX_set_default_verify_paths(m_context->get()))
        {
            std::string errors;
            TEbuildErrors(errors, 0);
            TEUtils::ThrowStandardizedSSLException("SSL_CTX_set_default_verify_paths: " + errors,
                                                   "DSCaCertsFileLoadError", m_settings.m_sslSettings);
        }
        return;
    }
    loadTrustedCertificates(path.c_str());
}

std::shared_ptr<TETSSLSocket> TETSSLSocketFactory::createSocket(const std::string& in_host, int in_port,
                                                                Support::ILogger* in_logger)
{
    std::shared_ptr<TETSSLSocket> socket;
    // Error emulation wins over debug logging when both are on.
    if (m_settings.m_testClientSettings.m_isEnableSslErrorEmulation)
    {
        socket = std::make_shared<TETSSLErrorEmulationSocket>(m_context, in_host, in_port, m_settings, in_logger);
    }
    else if ((nullptr != in_logger) && m_settings.m_isEnableDebugLogging)
    {
        socket = std::make_shared<TETSSLDebugSocket>(m_context, in_host, in_port, m_settings, in_logger);
    }
    else
    {
        socket = std::make_shared<TETSSLSocket>(m_context, in_host, in_port, m_settings);
    }
    setup(socket);
    return socket;
}

// Passes on the values held now: a later server() or access() call on the factory reaches only
// sockets made after it.
void TETSSLSocketFactory::setup(const std::shared_ptr<TETSSLSocket>& in_socket)
{
    in_socket->server(m_server);
    in_socket->access(m_access);
}

void TETSSLSocketFactory::ciphers(const std::string& in_list)
{
    const int result = SSL_CTX_set_cipher_list(m_context->get(), in_list.c_str());
    // Peeking leaves the error queued for ThrowSSL to read.
    if (0 != ERR_peek_error())
    {
        ThrowSSL("SSL_CTX_set_cipher_list");
    }
    if (0 == result)
    {
        TALVO_THROW(TETSSLException(TTransportException::INTERNAL_ERROR, "None of specified ciphers are supported"));
    }
}

// The two extra flags act only on a server, so for this client context true amounts to
// SSL_VERIFY_PEER.
void TETSSLSocketFactory::authenticate(bool in_required)
{
    const int mode =
        in_required ? (SSL_VERIFY_PEER | SSL_VERIFY_FAIL_IF_NO_PEER_CERT | SSL_VERIFY_CLIENT_ONCE) : SSL_VERIFY_NONE;
    SSL_CTX_set_verify(m_context->get(), mode, nullptr);
}

void TETSSLSocketFactory::loadCertificate(const char* in_path, const char* in_format)
{
    if ((nullptr == in_path) || (nullptr == in_format))
    {
        TALVO_THROW(TTransportException(TTransportException::BAD_ARGS,
                                        "loadCertificateChain: either <path> or <format> is NULL"));
    }
    if (0 != std::strcmp(in_format, "PEM"))
    {
        TALVO_THROW(TETSSLException(TTransportException::INTERNAL_ERROR,
                                    std::string("Unsupported certificate format: ") + in_format));
    }
    // The file holds the client's own certificate first, then any intermediates. An empty path is
    // not null: it passes the checks above and fails here.
    if (1 != SSL_CTX_use_certificate_chain_file(m_context->get(), in_path))
    {
        ThrowSSL("SSL_CTX_use_certificate_chain_file");
    }
}

void TETSSLSocketFactory::loadPrivateKey(const char* in_path, const char* in_format)
{
    if ((nullptr == in_path) || (nullptr == in_format))
    {
        TALVO_THROW(
            TTransportException(TTransportException::BAD_ARGS, "loadPrivateKey: either <path> or <format> is NULL"));
    }
    if (0 != std::strcmp(in_format, "PEM"))
    {
        return;
    }
    if (1 != SSL_CTX_use_PrivateKey_file(m_context->get(), in_path, SSL_FILETYPE_PEM))
    {
        ThrowSSL("SSL_CTX_use_PrivateKey_file");
    }
}

void TETSSLSocketFactory::loadTrustedCertificates(const char* in_path)
{
    if (nullptr == in_path)
    {
        TALVO_THROW(TTransportException(TTransportException::BAD_ARGS, "loadTrustedCertificates: <path> is NULL"));
    }
    if (1 != SSL_CTX_load_verify_locations(m_context->get(), in_path, nullptr))
    {
        std::string errors;
        TEbuildErrors(errors, errno);
        TEUtils::ThrowStandardizedSSLException("SSL_CTX_load_verify_locations: " + errors, "DSCaCertsFileLoadError",
                                               m_settings.m_sslSettings);
    }
}

void TETSSLSocketFactory::randomize()
{
    RAND_poll();
}

void TETSSLSocketFactory::access(std::shared_ptr<AccessManager> in_manager)
{
    m_access = std::move(in_manager);
}

// The result is a byte count and no terminator is written: a six-byte phrase and a 1024-byte
// buffer give 6. 0 means that no pass phrase was supplied.
int TETSSLSocketFactory::passwordCallback(char* out_buffer, int in_size, int, void* in_userData)
{
    if ((nullptr == in_userData) || (in_size <= 0))
    {
        return 0;
    }
    std::string password;
    static_cast<TETSSLSocketFactory*>(in_userData)->getPassword(password, in_size);
    const size_t length = std::min(password.size(), static_cast<size_t>(in_size));
    std::memcpy(out_buffer, password.data(), length);
    // Wipes the local copy only. An empty string is fine: &password[0] then names its terminator
    // and the length is 0.
    OPENSSL_cleanse(&password[0], password.size());
    return static_cast<int>(length);
}

// The constructor loads the key while the object is still a plain TETSSLSocketFactory, so an
// override in a derived class is not reached then. The size is ignored because passwordCallback()
// limits the copy.
void TETSSLSocketFactory::getPassword(std::string& out_password, int)
{
    out_password = m_settings.m_sslSettings.m_clientPrivateKeyPwd;
}
}
}
