#include "ThriftExtension/WebBasedAuth/WebServer.h"

#include "DriverSupport/Logging/DSLogger.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Logging/LogHelpers.h"
#include "ThriftExtension/WebBasedAuth/WebConnection.h"
#include "ThriftExtension/thrift/TESettings.h"
#include "Tools/TalvoSocket.h"

#include <cerrno>
#include <chrono>
#include <iterator>
#include <map>
#include <thread>

using namespace Talvo::Support;

namespace Talvo
{
namespace ThriftExtension
{
namespace
{
    const char* const WEB_SERVER_LOG_NAMESPACE = "Talvo::ThriftExtension";
    const char* const WEB_SERVER_LOG_CLASS = "WebServer";
    const char* const WEB_SERVER_HOST = "127.0.0.1";
    const char* const WEB_SERVER_HOST6 = "::1";
    /// Ports the system picks before one is found free on both addresses.
    const int PICKED_PORT_ATTEMPTS = 10;
    /// The pause after a failed accept, whose connection stays queued.
    const int ACCEPT_FAILURE_PAUSE_MS = 100;
    /// The pause while every connection thread is busy and connections wait to be accepted.
    const int FULL_PAUSE_MS = 20;

    talvo_int64 WebServerElapsedSeconds(std::chrono::steady_clock::time_point in_start)
    {
        return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - in_start).count();
    }
}

WebServer::WebServer(const TESettings& in_settings, ILogger& in_log, int in_timeout, int in_port, bool in_incrementPort) :
    m_socket(-1),
    m_socket6(-1),
    m_port(0),
    m_isInterrupted(false),
    m_log(in_log),
    m_timeout(in_timeout)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, WEB_SERVER_LOG_NAMESPACE, WEB_SERVER_LOG_CLASS, "WebServer");
    sock_init();
    const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    int port = in_port;
    bool isBound = BindLoopback(port);
    while (!isBound && in_settings.m_isEnableWebServerSocketBindRetry && (WebServerElapsedSeconds(start) < in_timeout))
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(in_settings.m_webServerSocketBindRetryInterval));
        if (in_incrementPort)
        {
            ++port;
        }
        isBound = BindLoopback(port);
    }
    if (m_socket < 0)
    {
        if (0 != port)
        {
            TALVO_THROW(WebAuthError(L"TEWebServerFailedToStartPortConflicts",
                                       { talvo_wstring(std::to_string(port).c_str()) }));
        }
        TALVO_THROW(WebAuthError(L"TEWebServerFailedToStartNoPort"));
    }
    FinishBinding();
}

WebServer::WebServer(const TESettings& /*in_settings*/, ILogger& in_log, int in_timeout,
                     std::vector<unsigned short>& in_ports) :
    m_socket(-1),
    m_socket6(-1),
    m_port(0),
    m_isInterrupted(false),
    m_log(in_log),
    m_timeout(in_timeout)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, WEB_SERVER_LOG_NAMESPACE, WEB_SERVER_LOG_CLASS, "WebServer");
    sock_init();
    if (in_ports.empty())
    {
        TALVO_THROW(WebAuthError(L"TEWebServerFailedToStartNoPort"));
    }
    for (size_t i = 0; (i < in_ports.size()) && (m_socket < 0); ++i)
    {
        BindLoopback(in_ports[i]);
    }
    if (m_socket < 0)
    {
        TALVO_THROW(WebAuthError(L"TEWebServerFailedToStartPortConflicts",
                                   { talvo_wstring(std::to_string(in_ports[0]).c_str()) }));
    }
    FinishBinding();
}

WebServer::~WebServer()
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, WEB_SERVER_LOG_NAMESPACE, WEB_SERVER_LOG_CLASS, "~WebServer");
    Interrupt();
    Join();
    sock_close(m_socket);
    sock_close(m_socket6);
}

bool WebServer::BindLoopback(int in_port)
{
    for (int attempt = 0; attempt < ((0 == in_port) ? PICKED_PORT_ATTEMPTS : 1); ++attempt)
    {
        m_socket = sock_bind(WEB_SERVER_HOST, in_port);
        if (m_socket < 0)
        {
            return false;
        }
        // A socket that cannot say its port cannot be named in the redirect address.
        if (0 != sock_addr(m_socket, nullptr, &m_port, nullptr, 0))
        {
            sock_close(m_socket);
            m_socket = -1;
            TALVO_THROW(WebAuthError(L"TEWebServerFailedToStartNoPort"));
        }
        // Another process listening on [::1] at the port would receive what the browser sends
        // to localhost there: the port counts as taken.
        errno = 0;
        m_socket6 = sock_bind(WEB_SERVER_HOST6, m_port);
        if ((0 <= m_socket6) || (EADDRINUSE != errno))
        {
            return true;
        }
        TALVO_LOG_WARNING(&m_log, WEB_SERVER_LOG_NAMESPACE, WEB_SERVER_LOG_CLASS, "WebServer",
                          "Port %d of ::1 is held by another process; the sign-in does not use it.", m_port);
        sock_close(m_socket);
        m_socket = -1;
    }
    return false;
}

void WebServer::FinishBinding()
{
    // accept follows a poll, and the connection it announced may be gone by then: a blocking
    // accept would hold the loop, and Interrupt and Join with it, until another one came.
    sock_setopt(m_socket, NOWAIT, 1);
    if (0 <= m_socket6)
    {
        sock_setopt(m_socket6, NOWAIT, 1);
    }
}

void WebServer::Interrupt()
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, WEB_SERVER_LOG_NAMESPACE, WEB_SERVER_LOG_CLASS, "Interrupt");
    CriticalSectionLock lock(m_criticalSection);
    m_isInterrupted = true;
}

ErrorException* WebServer::GetErrorException()
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, WEB_SERVER_LOG_NAMESPACE, WEB_SERVER_LOG_CLASS, "GetErrorException");
    CriticalSectionLock lock(m_criticalSection);
    return m_errorException.Get();
}

WebConnectionContext* WebServer::GetWebConnectionContext()
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, WEB_SERVER_LOG_NAMESPACE, WEB_SERVER_LOG_CLASS, "GetWebConnectionContext");
    CriticalSectionLock lock(m_criticalSection);
    return m_context.Get();
}

std::string WebServer::GetToken()
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, WEB_SERVER_LOG_NAMESPACE, WEB_SERVER_LOG_CLASS, "GetToken");
    CriticalSectionLock lock(m_criticalSection);
    return m_context.IsNull() ? std::string() : m_context->m_token;
}

void WebServer::RecordError(const ErrorException& in_error)
{
    CriticalSectionLock lock(m_criticalSection);
    m_errorException.Attach(new ErrorException(in_error));
}

struct WebServer::Connections
{
    struct Entry
    {
        WebConnection* m_connection;
        int m_socket;
        /// Its place among the accepted connections, from 0.
        size_t m_number;
    };

    ~Connections() { Reap(true); }

    /// Joins the connections that have finished (every one with in_isAll, in order of creation),
    /// closes their sockets, keeps the first errors and frees them.
    void Reap(bool in_isAll)
    {
        size_t kept = 0;
        for (size_t i = 0; i < m_live.size(); ++i)
        {
            const Entry entry = m_live[i];
            if (!in_isAll && entry.m_connection->IsRunning())
            {
                m_live[kept++] = entry;
                continue;
            }
            entry.m_connection->Join();
            sock_close(entry.m_socket);
            const ErrorException* error = entry.m_connection->GetErrorException();
            if (nullptr != error)
            {
                m_errors[entry.m_number] =
                    DriverSupport::DSLoggerFactory::GetErrorMessageEnUS(*error).GetAsAnsiString(ENC_UTF8);
                if (MAX_REPORTED_CONNECTION_ERRORS < m_errors.size())
                {
                    m_errors.erase(std::prev(m_errors.end()));
                }
            }
            delete entry.m_connection;
        }
        m_live.resize(kept);
    }

    std::vector<Entry> m_live;
    size_t m_acceptedCount = 0;
    /// The en-US texts of the first connections that failed, by number.
    std::map<size_t, std::string> m_errors;
};

void WebServer::AcceptConnection(int in_listener, Connections& io_connections)
{
    io_connections.Reap(false);
    if (MAX_CONNECTION_THREADS <= io_connections.m_live.size())
    {
        // Left queued, not refused: the browser's redirect may be among the waiting connections,
        // and a live one ends within its I/O time-out, when the oldest waiting one is taken.
        std::this_thread::sleep_for(std::chrono::milliseconds(FULL_PAUSE_MS));
        return;
    }
    int accepted = sock_accept(in_listener);
    if (-1 == accepted)
    {
        // Out of descriptors, say: the connection stays queued and the socket readable.
        std::this_thread::sleep_for(std::chrono::milliseconds(ACCEPT_FAILURE_PAUSE_MS));
        return;
    }
    if (accepted < 0)
    {
        // Gone between the poll and the accept.
        return;
    }
    sock_setopt(accepted, NOWAIT, 1);
    WebConnection* connection = nullptr;
    try
    {
        CriticalSectionLock lock(m_criticalSection);
        connection = CreateConnection(accepted);
    }
    catch (...)
    {
        sock_close(accepted);
        throw;
    }
    io_connections.m_live.push_back({ connection, accepted, io_connections.m_acceptedCount++ });
    try
    {
        connection->Start();
    }
    catch (const ErrorException& e)
    {
        // Never started: it counts as finished, and the next reap closes its socket.
        TALVO_LOG_ERROR(&m_log, WEB_SERVER_LOG_NAMESPACE, WEB_SERVER_LOG_CLASS, "DoExecute", e);
    }
}

void WebServer::AcceptConnections(std::chrono::steady_clock::time_point in_start, Connections& io_connections,
                                  bool& out_isFailureStored)
{
    while (true)
    {
        const int listeners[] = { m_socket, m_socket6 };
        const int ready = sock_ready_any(listeners, 2, 1);
        if (0 < ready)
        {
            AcceptConnection(listeners[ready - 1], io_connections);
        }
        else if (ready < 0)
        {
            // Keeps the loop's once-a-second pace on a socket the system refuses to poll.
            std::this_thread::sleep_for(std::chrono::seconds(1));
        }
        // Finished connections give their socket and memory back while the wait goes on.
        io_connections.Reap(false);
        {
            CriticalSectionLock lock(m_criticalSection);
            if ((!m_context.IsNull() && !m_context->m_token.empty()) || m_isInterrupted)
            {
                break;
            }
            // Without a timeout nothing else would end the wait after an error response.
            if ((0 == m_timeout) && !m_context.IsNull() && m_context->m_isFailureAnswered)
            {
                out_isFailureStored = true;
                break;
            }
        }
        if ((0 != m_timeout) && (m_timeout <= WebServerElapsedSeconds(in_start)))
        {
            break;
        }
    }
}

void WebServer::DoExecute()
{
    const char* const function = "DoExecute";
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, WEB_SERVER_LOG_NAMESPACE, WEB_SERVER_LOG_CLASS, function);
    const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    Connections connections;
    bool isFailureStored = false;
    try
    {
        AcceptConnections(start, connections, isFailureStored);
    }
    catch (...)
    {
        // The connections already started still use the context: stop and join them below.
        TALVO_LOG_ERROR(&m_log, WEB_SERVER_LOG_NAMESPACE, WEB_SERVER_LOG_CLASS, function,
                        "The accept loop failed; ending the wait.");
        CriticalSectionLock lock(m_criticalSection);
        m_isInterrupted = true;
    }
    {
        // A wait that ended without a token ends the connections' waits too: each counts its
        // timeout from its own start, and with none an idle connection would never end.
        CriticalSectionLock lock(m_criticalSection);
        if (m_context.IsNull() || m_context->m_token.empty())
        {
            m_isInterrupted = true;
        }
    }
    connections.Reap(true);
    bool hasToken = false;
    {
        CriticalSectionLock lock(m_criticalSection);
        hasToken = !m_context.IsNull() && !m_context->m_token.empty();
    }
    if (hasToken || isFailureStored)
    {
        return;
    }
    if (0 == connections.m_acceptedCount)
    {
        RecordError(WebAuthError(L"TEWebServerNoConnection", { talvo_wstring(std::to_string(m_timeout).c_str()) }));
        return;
    }
    std::string text;
    for (const std::pair<const size_t, std::string>& error : connections.m_errors)
    {
        text += "Error from connection #" + std::to_string(error.first) + ": " + error.second;
    }
    RecordError(WebAuthError(L"TESSOFailedGetToken", { talvo_wstring(text.data(), static_cast<talvo_int32>(text.size()), ENC_UTF8) }));
}
}
}
