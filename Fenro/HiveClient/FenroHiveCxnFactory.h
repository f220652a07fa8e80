#pragma once
// Builds one backend connection at a time: socket, transport layers, binary protocol and RPC
// client inside the thread-safe wrapper. The only place where settings become a transport stack.

#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/CriticalSection.h"

#include <memory>
#include <vector>

namespace Apache
{
namespace Hadoop
{
namespace Hive
{
    class ThriftHiveIf;
}
}
}

namespace apache
{
namespace thrift
{
namespace transport
{
    class TSocket;
}
}
namespace hive
{
namespace service
{
namespace cli
{
namespace thrift
{
    class TCLIServiceIf;
}
}
}
}
}

namespace Talvo
{
namespace DSI
{
    class ICredentials;
}

namespace Support
{
    class ILogger;
}

namespace ThriftExtension
{
    class TEHTTPSettings;
    class TEHttpProxySslSocketFactory;
    class TEKerberosTokenFactory;
    class TETCLIServiceWebBasedAuthClient;
    class TETSocket;
}

namespace Fenro
{
    class FenroCurrentDatabaseManager;
    class FenroSettings;
    class FenroTCLIServiceIf;

    /// While one lives, the sockets its thread makes wait at most in_milliseconds to connect,
    /// send and receive (SocketTimeout when that is shorter): a connection made inside a
    /// statement's query time-out does not wait on a frozen server beyond it. 0: no cap.
    class FenroSocketTimeoutCap
    {
    public:
        explicit FenroSocketTimeoutCap(int in_milliseconds);
        ~FenroSocketTimeoutCap();
        FenroSocketTimeoutCap(const FenroSocketTimeoutCap&) = delete;
        FenroSocketTimeoutCap& operator=(const FenroSocketTimeoutCap&) = delete;

        /// The calling thread's cap; 0 for none.
        static int Get();

    private:
        int m_outer;
    };

    /// While one lives, the sockets its thread makes for a new connection are kept in it, so that
    /// another thread can shut them down: a cancel of a call that waits on a new connection's
    /// handshake with a server that froze.
    class FenroSocketWatch
    {
    public:
        FenroSocketWatch();
        ~FenroSocketWatch();
        FenroSocketWatch(const FenroSocketWatch&) = delete;
        FenroSocketWatch& operator=(const FenroSocketWatch&) = delete;

        /// From any thread: shuts down the sockets kept, and every one made later in its life.
        void Abort();

        /// Keeps in_socket in the calling thread's watch, if one lives.
        static void Keep(const std::shared_ptr<ThriftExtension::TETSocket>& in_socket);

    private:
        Support::CriticalSection m_lock;
        std::vector<std::weak_ptr<ThriftExtension::TETSocket>> m_sockets;
        bool m_isAborted;
        FenroSocketWatch* m_outer;
    };

    class FenroHiveCxnFactory
    {
    public:
        /// in_credentials may be null (no Kerberos token source).
        FenroHiveCxnFactory(FenroSettings& in_settings, Support::ILogger& in_log, DSI::ICredentials* in_credentials,
                            FenroCurrentDatabaseManager* in_currentDatabaseManager);

        ~FenroHiveCxnFactory();

        /// A new HiveServer1 connection, opened and set up (server-side properties, current
        /// database), owned by the caller. Always a plain or TLS socket under a buffered
        /// transport.
        Apache::Hadoop::Hive::ThriftHiveIf* CreateHS1Cxn();

        /// A new thread-safe HiveServer2 connection, owned by the caller.
        FenroTCLIServiceIf* CreateHS2Cxn(bool in_forceServiceDiscovery);

        FenroTCLIServiceIf* CreateThreadSafeHS2CxnWithoutServiceDiscovery();

        /// The opened RPC client over a socket or SASL stack; out_socket receives its socket.
        apache::hive::service::cli::thrift::TCLIServiceIf* CreateNonThreadSafeHS2NonHttpCxn(
            apache::thrift::transport::TSocket*& out_socket);

        /// The opened RPC client of a new HTTP stack; out_socket receives its socket. With
        /// in_stackHttpSettings, the stack keeps its per-exchange HTTP state there, and its caller
        /// holds the HTTP state lock around every use of it: the stack lets the lock go while it
        /// waits on the network. Without, the stack works on the settings' own HTTP settings.
        ThriftExtension::TETCLIServiceWebBasedAuthClient* CreateNonThreadSafeHS2HttpCxn(
            apache::thrift::transport::TSocket*& out_socket,
            ThriftExtension::TEHTTPSettings* in_stackHttpSettings = nullptr);

        /// Guards what the HTTP connections of the connection share: the settings, the cookies
        /// and the accumulated Retry-After waits. Never held while a stack waits on the network.
        const Support::CriticalSection& GetHttpStateLock() const { return m_httpStateLock; }

        /// Shared by every TLS socket of the connection, so they share one TLS context.
        ThriftExtension::TEHttpProxySslSocketFactory* GetTSslSocketFactory();

        ThriftExtension::TEKerberosTokenFactory* GetKerberosTokenFactory();

        /// Between true and false, every socket this factory makes stays abortable by
        /// AbortPendingCxn, until the connection test (OpenSession) has returned too.
        void SetEstablishing(bool in_isEstablishing);

        /// From another thread, during an establishment: shuts down every socket it made, and
        /// refuses the sockets it would still make, so that a login time-out does not wait on an
        /// unresponsive server or proxy. Does nothing outside an establishment.
        void AbortPendingCxn();

        /// Called with each new socket before it opens.
        void TrackSocket(const std::shared_ptr<ThriftExtension::TETSocket>& in_socket);

    private:
        /// Tries the servers that the status endpoints name until one accepts the connection.
        FenroTCLIServiceIf* CreateHS2CxnThroughKsdm();

        Support::CriticalSection m_lock;
        Support::CriticalSection m_httpStateLock;
        Support::AutoPtr<ThriftExtension::TEHttpProxySslSocketFactory> m_sslSocketFactory;
        FenroSettings& m_settings;
        Support::ILogger& m_log;
        DSI::ICredentials* m_credentials;
        Support::AutoPtr<ThriftExtension::TEKerberosTokenFactory> m_kerberosTokenFactory;
        FenroCurrentDatabaseManager* m_currentDatabaseManager;

        /// Guarded by m_lock: whether an establishment runs, whether it was abandoned, and the
        /// sockets it made.
        bool m_isEstablishing;
        bool m_isAborted;
        std::vector<std::weak_ptr<ThriftExtension::TETSocket>> m_establishmentSockets;
    };
}
}
