#pragma once
// Builds one backend connection at a time: socket, transport layers, binary protocol and RPC
// client inside the thread-safe wrapper. The only place where settings become a transport stack.

#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/CriticalSection.h"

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
    class TEHttpProxySslSocketFactory;
    class TEKerberosTokenFactory;
}

namespace Fenro
{
    class FenroCurrentDatabaseManager;
    class FenroSettings;
    class FenroTCLIServiceIf;

    class FenroHiveCxnFactory
    {
    public:
        /// in_credentials may be null (no Kerberos token source).
        FenroHiveCxnFactory(FenroSettings& in_settings, Support::ILogger& in_log, DSI::ICredentials* in_credentials,
                            FenroCurrentDatabaseManager* in_currentDatabaseManager);

        ~FenroHiveCxnFactory();

        /// A new thread-safe HiveServer2 connection, owned by the caller.
        FenroTCLIServiceIf* CreateHS2Cxn(bool in_forceServiceDiscovery);

        FenroTCLIServiceIf* CreateThreadSafeHS2CxnWithoutServiceDiscovery();

        /// The opened RPC client over a socket or SASL stack; out_socket receives its socket.
        apache::hive::service::cli::thrift::TCLIServiceIf* CreateNonThreadSafeHS2NonHttpCxn(
            apache::thrift::transport::TSocket*& out_socket);

        /// Shared by every TLS socket of the connection, so they share one TLS context.
        ThriftExtension::TEHttpProxySslSocketFactory* GetTSslSocketFactory();

        ThriftExtension::TEKerberosTokenFactory* GetKerberosTokenFactory();

        /// Shuts down the socket a connection is being built on, from another thread, so that a
        /// login time-out does not wait on an unresponsive server.
        void AbortPendingCxn();

    private:
        Support::CriticalSection m_lock;
        Support::AutoPtr<ThriftExtension::TEHttpProxySslSocketFactory> m_sslSocketFactory;
        FenroSettings& m_settings;
        Support::ILogger& m_log;
        DSI::ICredentials* m_credentials;
        Support::AutoPtr<ThriftExtension::TEKerberosTokenFactory> m_kerberosTokenFactory;
        FenroCurrentDatabaseManager* m_currentDatabaseManager;

        /// The socket of the stack being opened (guarded by m_lock); null outside an open.
        apache::thrift::transport::TSocket* m_pendingSocket;
    };
}
}
