#include "ThriftExtension/WebBasedAuth/WebServer.h"

#include "DriverSupport/Logging/DSLogger.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Logging/LogHelpers.h"
#include "ThriftExtension/WebBasedAuth/WebConnection.h"
#include "ThriftExtension/thrift/TESettings.h"
#include "Tools/TalvoSocket.h"

#include <chrono>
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

    talvo_int64 WebServerElapsedSeconds(std::chrono::steady_clock::time_point in_start)
    {
        return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - in_start).count();
    }
}

WebServer::WebServer(const TESettings& in_settings, ILogger& in_log, int in_timeout, int in_port, bool in_incrementPort) :
    m_socket(-1),
    m_port(0),
    m_isInterrupted(false),
    m_log(in_log),
    m_timeout(in_timeout)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, WEB_SERVER_LOG_NAMESPACE, WEB_SERVER_LOG_CLASS, "WebServer");
    sock_init();
    const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    int port = in_port;
    m_socket = sock_bind(WEB_SERVER_HOST, port);
    while ((m_socket < 0) && in_settings.m_isEnableWebServerSocketBindRetry &&
           (WebServerElapsedSeconds(start) < in_timeout))
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(in_settings.m_webServerSocketBindRetryInterval));
        if (in_incrementPort)
        {
            ++port;
        }
        m_socket = sock_bind(WEB_SERVER_HOST, port);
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
        m_socket = sock_bind(WEB_SERVER_HOST, in_ports[i]);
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
}

void WebServer::FinishBinding()
{
    sock_setopt(m_socket, NOWAIT, 0);
    if (0 != sock_addr(m_socket, nullptr, &m_port, nullptr, 0))
    {
        // A socket that cannot say its port cannot be named in the redirect address.
        sock_close(m_socket);
        m_socket = -1;
        TALVO_THROW(WebAuthError(L"TEWebServerFailedToStartNoPort"));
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

void WebServer::AcceptConnections(std::chrono::steady_clock::time_point in_start,
                                  std::vector<WebConnection*>& io_connections, std::vector<int>& io_sockets,
                                  bool& out_isFailureStored)
{
    const char* const function = "DoExecute";
    while (true)
    {
        const int ready = sock_ready(m_socket, 0, 1);
        if (1 == ready)
        {
            int accepted = sock_accept(m_socket);
            if (0 <= accepted)
            {
                // Finished connections are reaped as they go, so only live ones count.
                size_t live = 0;
                for (WebConnection* connection : io_connections)
                {
                    if (connection->IsRunning())
                    {
                        ++live;
                    }
                    else
                    {
                        connection->Join();
                    }
                }
                if (MAX_CONNECTION_THREADS <= live)
                {
                    TALVO_LOG_WARNING(&m_log, WEB_SERVER_LOG_NAMESPACE, WEB_SERVER_LOG_CLASS, function,
                                      "%d connections are being served; closing the new one.",
                                      static_cast<int>(live));
                    sock_close(accepted);
                }
                else
                {
                    sock_setopt(accepted, NOWAIT, 1);
                    io_sockets.push_back(accepted);
                    WebConnection* connection = nullptr;
                    {
                        CriticalSectionLock lock(m_criticalSection);
                        connection = CreateConnection(accepted);
                    }
                    io_connections.push_back(connection);
                    try
                    {
                        connection->Start();
                    }
                    catch (const ErrorException& e)
                    {
                        // Never started: joining it returns at once, and its socket is closed below.
                        TALVO_LOG_ERROR(&m_log, WEB_SERVER_LOG_NAMESPACE, WEB_SERVER_LOG_CLASS, function, e);
                    }
                }
            }
        }
        else if (ready < 0)
        {
            // Keeps the loop's once-a-second pace on a socket the system refuses to poll.
            std::this_thread::sleep_for(std::chrono::seconds(1));
        }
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
    std::vector<WebConnection*> connections;
    std::vector<int> sockets;
    bool isFailureStored = false;
    try
    {
        AcceptConnections(start, connections, sockets, isFailureStored);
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
    for (WebConnection* connection : connections)
    {
        connection->Join();
    }
    for (int socket : sockets)
    {
        sock_close(socket);
    }
    bool hasToken = false;
    {
        CriticalSectionLock lock(m_criticalSection);
        hasToken = !m_context.IsNull() && !m_context->m_token.empty();
    }
    if (!hasToken && !isFailureStored)
    {
        if (connections.empty())
        {
            RecordError(WebAuthError(L"TEWebServerNoConnection", { talvo_wstring(std::to_string(m_timeout).c_str()) }));
        }
        else
        {
            std::string text;
            for (size_t i = 0; i < connections.size(); ++i)
            {
                const ErrorException* error = connections[i]->GetErrorException();
                if (nullptr != error)
                {
                    text += "Error from connection #" + std::to_string(i) + ": " +
                        DriverSupport::DSLoggerFactory::GetErrorMessageEnUS(*error).GetAsAnsiString(ENC_UTF8);
                }
            }
            RecordError(WebAuthError(L"TESSOFailedGetToken", { talvo_wstring(text.data(), static_cast<talvo_int32>(text.size()), ENC_UTF8) }));
        }
    }
    for (WebConnection* connection : connections)
    {
        delete connection;
    }
}
}
}
