#pragma once
// TLS contexts built from a connection's SSL settings, and the factory that hands out TLS sockets
// sharing one context.

#include <memory>
#include <set>
#include <string>

typedef struct ssl_ctx_st SSL_CTX;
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
    class TESettings;
    class TETSSLSocket;

    /// The text of OpenSSL's error queue, which it empties: reason texts joined by "; " ("SSL
    /// error # " and the code when OpenSSL has none), else the system's message for the saved errno,
    /// else "error code: " and the errno. Each error's reason code goes to out_reasons when given.
    void TEbuildErrors(std::string& out_errors, int in_savedErrno, std::set<int>* out_reasons = nullptr);

    /// Owns one client SSL_CTX with the connection's protocol floor.
    class TESSLContext
    {
    public:
        explicit TESSLContext(const DriverSupport::DSSSLSettings& in_settings);

        virtual ~TESSLContext();

        TESSLContext(const TESSLContext&) = delete;
        TESSLContext& operator=(const TESSLContext&) = delete;

        /// A new session object; the caller frees it.
        SSL* createSSL();

        SSL_CTX* get() { return m_context; }

    private:
        SSL_CTX* m_context;
    };

    class TETSSLSocketFactory
    {
    public:
        /// Builds the context: client certificate and key with two-way TLS, the trusted CAs and the
        /// verification rules. The settings must outlive the factory and its sockets.
        TETSSLSocketFactory(TESettings& in_settings, Support::ILogger* in_logger);

        virtual ~TETSSLSocketFactory();

        TETSSLSocketFactory(const TETSSLSocketFactory&) = delete;
        TETSSLSocketFactory& operator=(const TETSSLSocketFactory&) = delete;

        /// A socket to host and port, not yet connected; the debug socket when the connection logs
        /// its transport and a logger is given.
        virtual std::shared_ptr<TETSSLSocket> createSocket(const std::string& in_host, int in_port,
                                                           Support::ILogger* in_logger);

        virtual void ciphers(const std::string& in_list);
        virtual void authenticate(bool in_required);
        virtual void loadCertificate(const char* in_path, const char* in_format = "PEM");
        virtual void loadPrivateKey(const char* in_path, const char* in_format = "PEM");
        virtual void loadTrustedCertificates(const char* in_path);
        virtual void randomize();
        virtual void server(bool in_isServer) { m_server = in_isServer; }
        virtual bool server() const { return m_server; }

        /// A check of each peer after its handshake, shared by every later socket.
        virtual void access(std::shared_ptr<apache::thrift::transport::AccessManager> in_manager);

        /// OpenSSL's pass-phrase callback; in_userData is the factory. Copies at most in_size bytes.
        static int passwordCallback(char* out_buffer, int in_size, int in_rwflag, void* in_userData);

    protected:
        /// The client key's pass phrase.
        virtual void getPassword(std::string& out_password, int in_size);

        /// Gives a new socket the server flag and the access manager.
        void setup(const std::shared_ptr<TETSSLSocket>& in_socket);

        std::shared_ptr<TESSLContext> m_context;
        TESettings& m_settings;
        Support::ILogger* m_logger;

    private:
        void LoadTrustStore();

        bool m_server;
        std::shared_ptr<apache::thrift::transport::AccessManager> m_access;
    };
}
}
