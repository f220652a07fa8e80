// Feeds arbitrary bytes to the loopback web server's connections as the browser's request, over
// a socket pair that stands for the accepted socket, and to the query and form parser. The first
// byte picks the kind of connection (bit 2: the cloud sign-in's, else bit 0: SAML or OAuth) and
// the piece size the bytes arrive in (bit 1). A connection must
// end on the peer's close, never read beyond its buffer, and store only values without control
// characters.

#include "Support/PlatformAbstraction/CriticalSection.h"
#include "ThriftExtension/WebBasedAuth/WebConnectionOAuth2.h"
#include "ThriftExtension/WebBasedAuth/WebConnectionOCI.h"
#include "ThriftExtension/WebBasedAuth/WebConnectionSAMLSSO.h"
#include "ThriftExtension/WebBasedAuth/WebServerOAuth2.h"
#include "ThriftExtension/WebBasedAuth/WebServerOCI.h"
#include "ThriftExtension/WebBasedAuth/WebServerSAMLSSO.h"
#include "Support/Logging/ILogger.h"
#include "Tools/TalvoSocket.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

namespace
{
    /// Discards every line.
    class SilentLogger : public Talvo::Support::ILogger
    {
    public:
        std::string GetLocale() override { return "en-US"; }
        Talvo::Support::LogLevel GetLogLevel() const override { return Talvo::Support::LOG_TRACE; }
        void SetLocale(const std::string&) override {}
        void SetLogLevel(Talvo::Support::LogLevel) override {}
        void LogDebug(const char*, const char*, const char*, const char*, ...) override {}
        void LogError(const char*, const char*, const char*, const Talvo::Support::ErrorException&) override {}
        void LogError(const char*, const char*, const char*, const char*, ...) override {}
        void LogFatal(const char*, const char*, const char*, const char*, ...) override {}
        void LogFunctionEntrance(const char*, const char*, const char*) override {}
        void LogInfo(const char*, const char*, const char*, const char*, ...) override {}
        void LogTrace(const char*, const char*, const char*, const char*, ...) override {}
        void LogWarning(const char*, const char*, const char*, const char*, ...) override {}
    };

    bool HasControl(const std::string& in_value)
    {
        return Talvo::ThriftExtension::HasControlCharacter(in_value);
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* in_data, std::size_t in_size)
{
    using namespace Talvo::ThriftExtension;
    if (0 == in_size)
    {
        return 0;
    }
    SilentLogger log;
    const std::string bytes(reinterpret_cast<const char*>(in_data) + 1, in_size - 1);
    for (const auto& parameter : WebConnection::ParseQuery(bytes, log))
    {
        (void)parameter;
    }

    Talvo::sock_init();
    int sockets[2] = { -1, -1 };
    if (0 != ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets))
    {
        return 0;
    }
    Talvo::sock_setopt(sockets[0], Talvo::NOWAIT, 1);
    Talvo::Support::CriticalSection lock;
    bool isInterrupted = false;
    const bool isSaml = 0 != (in_data[0] & 1);
    std::unique_ptr<WebConnectionContext> context;
    std::unique_ptr<WebConnection> connection;
    if (0 != (in_data[0] & 4))
    {
        WebConnectionContextOCI* oci = new WebConnectionContextOCI();
        oci->m_nonce = "n";
        context.reset(oci);
        context->m_lock = &lock;
        connection.reset(new WebConnectionOCI(log, 0, sockets[0], *context, isInterrupted));
    }
    else if (isSaml)
    {
        WebConnectionContextSAMLSSO* saml = new WebConnectionContextSAMLSSO();
        saml->m_signInOrigins = { WebConnectionSAMLSSO::OriginOf("https://idp.example/sso"),
                                  WebConnectionSAMLSSO::OriginOf(bytes) };
        context.reset(saml);
        context->m_lock = &lock;
        connection.reset(new WebConnectionSAMLSSO(log, 0, sockets[0], *context, isInterrupted));
    }
    else
    {
        context.reset(new WebConnectionContextOAuth2());
        context->m_lock = &lock;
        connection.reset(new WebConnectionOAuth2(log, 0, sockets[0], *context, isInterrupted, "state"));
    }
    connection->Start();
    // Drains the pages, which may outgrow the socket's buffer, until the connection's end closes.
    std::thread reader([&sockets]() {
        char buffer[4096];
        while (0 < ::recv(sockets[1], buffer, sizeof(buffer), 0))
        {
        }
    });
    const size_t piece = (in_data[0] & 2) ? 1 : bytes.size();
    for (size_t offset = 0; offset < bytes.size(); offset += piece)
    {
        if (::send(sockets[1], bytes.data() + offset, std::min(piece, bytes.size() - offset), MSG_NOSIGNAL) < 0)
        {
            break;
        }
    }
    // The peer's close ends every read that still waits.
    ::shutdown(sockets[1], SHUT_WR);
    connection->Join();
    if (HasControl(context->m_token))
    {
        std::abort();
    }
    connection.reset();
    ::close(sockets[0]);
    reader.join();
    ::close(sockets[1]);
    return 0;
}
