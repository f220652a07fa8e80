#pragma once
// The loopback web server of the browser sign-ins: listening sockets on 127.0.0.1 and on ::1 at
// the same port (the redirect address names localhost, which a browser may reach on either),
// bound by the constructor, and a thread that accepts connections and serves each on a connection
// thread of the flow's own kind until a token arrives, the server is interrupted or the timeout
// passes.
//
// Use: construct (binds; throws), Start, GetPort for the redirect address, open the browser,
// Join, then GetErrorException and the flow's getters, and destroy.

#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/Thread.h"

#include <chrono>
#include <string>
#include <vector>

namespace Talvo
{
namespace Support
{
    class CriticalSection;
    class ErrorException;
    class ILogger;
}

namespace ThriftExtension
{
    class TESettings;
    class WebConnection;

    /// What the connections of one server found; every member is read and written under *m_lock.
    class WebConnectionContext
    {
    public:
        WebConnectionContext() : m_lock(nullptr), m_isFailureAnswered(false) {}

        virtual ~WebConnectionContext() {}

        /// The owning server's critical section; not owned.
        Support::CriticalSection* m_lock;
        /// The token the flow waits for; empty until a connection stores it.
        std::string m_token;
        /// Set once a connection has answered a response that brings no token (an OAuth error, a
        /// SAML failure), or took a cloud sign-in redirect without a usable token. With no
        /// timeout the server ends its wait on it, since nothing else would.
        bool m_isFailureAnswered;
    };

    class WebServer : public Support::Thread
    {
    public:
        /// Most connection threads alive at once; further connections wait in the listen queue
        /// until one ends (each ends within WebConnection::IO_TIMEOUT_SECONDS when idle).
        static constexpr size_t MAX_CONNECTION_THREADS = 16;
        /// Most connection errors that "TESSOFailedGetToken" lists: those of the first connections
        /// that failed, in the order they were accepted.
        static constexpr size_t MAX_REPORTED_CONNECTION_ERRORS = 8;

        /// Binds in_port (0: a port the system picks). With bind retry on, a busy port is tried
        /// again after each retry interval until in_timeout seconds have passed, one port higher
        /// each time with in_incrementPort. Throws "TEWebServerFailedToStartPortConflicts" with the
        /// last port tried, or "TEWebServerFailedToStartNoPort" for port 0.
        WebServer(const TESettings& in_settings, Support::ILogger& in_log, int in_timeout, int in_port,
                  bool in_incrementPort);

        /// Binds the first free port of the list, without retries. Throws
        /// "TEWebServerFailedToStartNoPort" for an empty list and
        /// "TEWebServerFailedToStartPortConflicts" with the first port when none is free.
        WebServer(const TESettings& in_settings, Support::ILogger& in_log, int in_timeout,
                  std::vector<unsigned short>& in_ports);

        /// Interrupts, joins, and closes the listening socket.
        ~WebServer() override;

        /// Ends the wait within about a second.
        void Interrupt();

        /// The error recorded when the wait ended without a token; null otherwise. Kept by the
        /// server; read after Join.
        Support::ErrorException* GetErrorException();

        /// The shared context; null until the first connection. Once made it is never replaced and
        /// lives as long as the server, but connection threads write it: read its members only
        /// while holding its m_lock.
        WebConnectionContext* GetWebConnectionContext();

        /// The bound port.
        int GetPort() const { return m_port; }

        /// A copy of the token; empty when none came.
        std::string GetToken();

    protected:
        /// The accept loop.
        void DoExecute() override;

        /// Called with the server lock held: creates the flow's context in m_context on first use,
        /// and returns a new connection thread, not started, for the accepted socket.
        virtual WebConnection* CreateConnection(int& io_socket) = 0;

        Support::AutoPtr<WebConnectionContext> m_context;
        int m_socket;
        /// The listener on ::1 at m_port; -1 where the system has no IPv6 loopback.
        int m_socket6;
        int m_port;
        bool m_isInterrupted;
        Support::ILogger& m_log;
        int m_timeout;
        Support::AutoPtr<Support::ErrorException> m_errorException;

    private:
        /// The connections of one wait that are not yet joined, with their sockets, and the
        /// errors of the first ones that failed.
        struct Connections;

        /// Binds both loopback addresses at in_port (0: one the system picks for the first, a few
        /// times over when another process holds it on the second); false, with no socket left,
        /// when the port is taken on either. The system lacking IPv6 leaves m_socket6 at -1.
        bool BindLoopback(int in_port);

        /// Non-blocking mode, after a successful bind.
        void FinishBinding();

        /// Records in_error, replacing an earlier one.
        void RecordError(const Support::ErrorException& in_error);

        /// The loop of DoExecute: accepts and starts connections until the wait ends, and frees
        /// each one that has finished.
        void AcceptConnections(std::chrono::steady_clock::time_point in_start, Connections& io_connections,
                               bool& out_isFailureStored);

        /// Accepts the connection waiting on in_listener and starts its thread; while too many
        /// live, leaves it queued for a moment.
        void AcceptConnection(int in_listener, Connections& io_connections);
    };
}
}
