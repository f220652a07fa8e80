/*
 * Builds the connections a Hive client talks through, from a bare socket up to a service client
 * that is ready or wrapped for use by several threads. The HiveServer1 and HiveServer2 paths share
 * one socket helper, which picks TLS, proxy or direct, sets the time-outs and registers the socket
 * before any traffic. The protocol, transport and client are then stacked on that socket, and the
 * transport is opened once the client exists. With service discovery, servers are tried one after
 * another through the same direct path. Two scope objects tie a time-out cap and an abort watch to
 * the current thread, while the factory keeps its own abort list, for the establishment phase,
 * under its lock.
 */
#include "Fenro/HiveClient/FenroHiveCxnFactory.h"

#include "DriverSupport/Network/Uri.h"
#include "Fenro/HiveClient/FenroKSDMClient.h"
#include "Fenro/HiveClient/FenroOCITokenRefreshClient.h"
#include "Fenro/HiveClient/FenroSessionManager.h"
#include "Fenro/HiveClient/FenroTCLIServiceHTTPClient.h"
#include "Fenro/HiveClient/FenroTCLIServiceThreadSafeClient.h"
#include "Fenro/HiveClient/FenroThriftHiveThreadSafeClient.h"
#include "Fenro/HiveClient/FenroTETHttpClient.h"
#include "Fenro/HiveClient/TCLIHTTPServiceTestClient.h"
#include "Fenro/Utils/FenroSettings.h"
#include "Fenro/Utils/FenroText.h"
#include "Protocol/BoundedBinaryProtocol.h"
#include "Protocol/ProtocolLimits.h"
#include "Protocol/TCLIServiceGuardedClient.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Logging/LogHelpers.h"
#include "ThriftExtension/Utils/TEKerberosTokenFactory.h"
#include "ThriftExtension/thrift/transport/TEHttpProxySslSocket.h"
#include "ThriftExtension/thrift/transport/TETCLIServiceIfTestClient.h"
#include "ThriftExtension/thrift/transport/TETHttpClient.h"
#include "ThriftExtension/thrift/transport/TETHttpTestClient.h"
#include "ThriftExtension/thrift/transport/TETSSLSocket.h"
#include "ThriftExtension/thrift/transport/TETSocket.h"
#include "ThriftExtension/thrift/transport/sasltransport/TETSaslClientTransport.h"

#include <thrift/Thrift.h>

using namespace Talvo::Support;
using apache::thrift::transport::TSocket;
using apache::thrift::transport::TTransport;

namespace Talvo
{
namespace Fenro
{
namespace
{
    const char* const LOG_NAMESPACE = "Talvo::Gravlin";
    // Log entries carry this class name rather than the name of the C++ type, so a search of the
    // log has to use it.
    const char* const LOG_CLASS = "GVHiveCxnFactory";

    // Zero means no cap. Being per thread, it affects sockets created on the thread that set it
    // and no others.
    thread_local int t_socketTimeoutCapMs = 0;
    // The innermost live watch of this thread, or null when there is none.
    thread_local FenroSocketWatch* t_socketWatch = nullptr;

    // Returns a configured socket that both the factory and the thread's watch can abort. It is
    // still unopened, except after a plain proxy tunnel for a non-HTTP transport, where the
    // CONNECT exchange has already taken place.
    std::shared_ptr<TSocket> CreateTSocket(FenroHiveCxnFactory& in_factory, FenroSettings& in_settings,
                                           ILogger& in_log)
    {
        const std::string& host = in_settings.m_host;
        const int port = in_settings.m_port;
        // True when an unencrypted connection has to go through the proxy. The TLS case is
        // excluded because the TLS socket factory creates that socket itself.
        const bool isPlainTunnel = !in_settings.m_sslSettings.m_isSslEnabled && in_settings.m_proxy &&
                                   !in_settings.m_isHostInProxyIgnoreList;
        std::shared_ptr<ThriftExtension::TETSocket> socket;
        if (in_settings.m_sslSettings.m_isSslEnabled)
        {
            socket = in_factory.GetTSslSocketFactory()->createSocket(host, port, &in_log);
        }
        else if (!isPlainTunnel)
        {
            socket = std::make_shared<ThriftExtension::TETSocket>(host, port, in_settings);
        }
        else
        {
            // The socket dials the proxy here; the real host and port are only named later, in the
            // CONNECT request.
            socket = std::make_shared<ThriftExtension::TETSocket>(
                in_settings.m_proxy->GetHost(), static_cast<int>(in_settings.m_proxy->GetPort()), in_settings);
        }
        // Time-outs and abort hold from the first byte: a proxy's CONNECT exchange runs here.
        int timeoutMs = in_settings.m_socketTimeout * 1000;
        const int capMs = FenroSocketTimeoutCap::Get();
        // The cap can only shorten the wait, and a configured value of zero or less counts as
        // longer than any cap. With a setting of 60 the time-out is 60000 ms: a cap of 5000
        // replaces it, a cap of 90000 does not. With a setting of 0, either cap applies.
        if ((0 < capMs) && ((timeoutMs <= 0) || (capMs < timeoutMs)))
        {
            timeoutMs = capMs;
            // The connect time-out is set here only when the cap wins; otherwise the socket keeps
            // the one it was created with.
            socket->setConnTimeout(capMs);
        }
        socket->setRecvTimeout(timeoutMs);
        socket->setSendTimeout(timeoutMs);
        socket->setConfiguration(Protocol::MakeProtocolConfiguration(in_settings.m_thriftMaxMessageSize));
        // Registration comes before the open below, so that an abort from another thread can reach
        // a socket that is still blocked in connecting or in the proxy exchange.
        in_factory.TrackSocket(socket);
        FenroSocketWatch::Keep(socket);
        // In HTTP mode no tunnel is opened here and the socket is returned unopened, even though
        // it points at the proxy.
        if (isPlainTunnel && (ThriftExtension::TE_TRANSPORT_HTTP != in_settings.m_transportMode))
        {
            socket->open();
            apache::thrift::transport::TETHttpClient::OpenTunnelThroughProxy(*socket, host, std::to_string(port), in_settings);
        }
        TALVO_LOG_DEBUG(&in_log, LOG_NAMESPACE, LOG_CLASS, "CreateTSocket", "+++++ exit +++++");
        return socket;
    }

    // Stacks a binary protocol on a SASL or a buffered transport over a new socket. The caller
    // must open the transport, and receives the socket separately because the protocol only
    // exposes the transport around it.
    std::shared_ptr<apache::thrift::protocol::TProtocol> CreateNonHttpTProtocol(FenroHiveCxnFactory& in_factory,
                                                                                FenroSettings& in_settings,
                                                                                ILogger& in_log,
                                                                                std::shared_ptr<TSocket>& out_socket)
    {
        out_socket = CreateTSocket(in_factory, in_settings, in_log);
        std::shared_ptr<TTransport> transport;
        // A server of type FENRO_SHARK_SERVER gets the buffered transport even when the settings
        // ask for SASL.
        if ((FENRO_SHARK_SERVER != in_settings.m_serverType) &&
            (ThriftExtension::TE_TRANSPORT_SASL == in_settings.m_transportMode))
        {
            ThriftExtension::TETSaslClientTransport::UseCustomPlugins(true);
            transport = std::make_shared<ThriftExtension::TETSaslClientTransport>(out_socket, in_settings,
                                                                                   in_settings.m_host, in_log);
        }
        else
        {
            // The socket's configuration carries ThriftMaxMessageSize up to the protocol.
            transport = std::make_shared<Protocol::ReplyBufferedTransport>(out_socket, out_socket->getConfiguration());
        }
        TALVO_LOG_DEBUG(&in_log, LOG_NAMESPACE, LOG_CLASS, "CreateNonHttpTTransport", "+++++ exit +++++: ");
        if (FENRO_SHARK_SERVER == in_settings.m_serverType)
        {
            return Protocol::BoundedBinaryProtocol::MakeHiveServer1(transport);
        }
        return std::make_shared<Protocol::BoundedBinaryProtocol>(transport);
    }
}

// Nested caps only tighten. Inside an outer cap of 5000, a cap of 8000 leaves 5000 in force and a
// cap of 2000 lowers it to 2000. Zero or a negative value changes nothing.
FenroSocketTimeoutCap::FenroSocketTimeoutCap(int in_milliseconds) : m_outer(t_socketTimeoutCapMs)
{
    if ((0 < in_milliseconds) && ((0 == m_outer) || (in_milliseconds < m_outer)))
    {
        t_socketTimeoutCapMs = in_milliseconds;
    }
}

FenroSocketTimeoutCap::~FenroSocketTimeoutCap()
{
    // Restores the value saved on entry, so caps must end in reverse order of creation and on the
    // thread that created them. Sockets already made keep their time-outs.
    t_socketTimeoutCapMs = m_outer;
}

int FenroSocketTimeoutCap::Get()
{
    return t_socketTimeoutCapMs;
}

// Becomes the thread's current watch and remembers the one it replaces. Until it ends, new sockets
// go to this watch alone, not to the outer one.
FenroSocketWatch::FenroSocketWatch() : m_isAborted(false), m_outer(t_socketWatch)
{
    t_socketWatch = this;
}

FenroSocketWatch::~FenroSocketWatch()
{
    t_socketWatch = m_outer;
}

// May be called from a thread other than the one creating sockets. The flag stays set, so a socket
// that arrives after this call is aborted on arrival by Keep.
void FenroSocketWatch::Abort()
{
    CriticalSectionLock lock(m_lock);
    m_isAborted = true;
    for (const std::weak_ptr<ThriftExtension::TETSocket>& kept : m_sockets)
    {
        // The watch holds weak pointers and does not extend a socket's life. Locking one keeps the
        // socket alive during Abort, and sockets that are already gone are skipped.
        if (std::shared_ptr<ThriftExtension::TETSocket> socket = kept.lock())
        {
            socket->Abort();
        }
    }
}

// Hands a socket to the calling thread's current watch, and does nothing when the thread has none.
void FenroSocketWatch::Keep(const std::shared_ptr<ThriftExtension::TETSocket>& in_socket)
{
    FenroSocketWatch* watch = t_socketWatch;
    if (nullptr == watch)
    {
        return;
    }
    // Testing the flag and adding to the list happen under one lock. Without it, an Abort running
    // between the two steps would miss this socket.
    CriticalSectionLock lock(watch->m_lock);
    if (watch->m_isAborted)
    {
        in_socket->Abort();
        return;
    }
    watch->m_sockets.push_back(in_socket);
}

// Null credentials or a null database manager are accepted here. The first matters when a Kerberos
// token factory is requested, the second when a HiveServer1 connection is created.
FenroHiveCxnFactory::FenroHiveCxnFactory(FenroSettings& in_settings, ILogger& in_log, DSI::ICredentials* in_credentials,
                                         FenroCurrentDatabaseManager* in_currentDatabaseManager) :
    m_settings(in_settings),
    m_log(in_log),
    m_credentials(in_credentials),
    m_currentDatabaseManager(in_currentDatabaseManager),
    m_isEstablishing(false),
    m_isAborted(false)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "GVHiveCxnFactory");
}

FenroHiveCxnFactory::~FenroHiveCxnFactory()
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "~GVHiveCxnFactory");
}

// Returns an opened client whose session is already initialized; the caller owns it.
Apache::Hadoop::Hive::ThriftHiveIf* FenroHiveCxnFactory::CreateHS1Cxn()
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "CreateHS1Cxn");
    TALVO_ASSERT(nullptr != m_currentDatabaseManager);
    std::shared_ptr<TSocket> socket;
    std::shared_ptr<apache::thrift::protocol::TProtocol> protocol =
        CreateNonHttpTProtocol(*this, m_settings, m_log, socket);
    // The AutoPtr owns the client until the session is set up, so an exception from the open or
    // the initialization frees it.
    AutoPtr<Apache::Hadoop::Hive::ThriftHiveIf> client(new FenroThriftHiveThreadSafeClient(protocol, &m_log));
    protocol->getTransport()->open();
    FenroSessionManager::InitializeHS1Session(*client, m_settings, *m_currentDatabaseManager, m_log);
    return client.Detach();
}

// Connects directly when discovery is off or a host is already set. Since discovery stores the
// server it found in the settings, later calls go straight to that server unless
// in_forceServiceDiscovery is true.
FenroTCLIServiceIf* FenroHiveCxnFactory::CreateHS2Cxn(bool in_forceServiceDiscovery)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "CreateHS2Cxn");
    const talvo_int32 mode = m_settings.m_serviceDiscoveryMode;
    if ((FENRO_SD_NONE == mode) || (!m_settings.m_host.empty() && !in_forceServiceDiscovery))
    {
        return CreateThreadSafeHS2CxnWithoutServiceDiscovery();
    }
    if (FENRO_SD_KSDM != mode)
    {
        TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, FENRO_ERROR,
                                   talvo_wstring(L"FenroUnrecognizedServiceDiscoveryModeError"),
                                   std::vector<talvo_wstring>{ talvo_wstring(std::to_string(mode)) }));
    }
    return CreateHS2CxnThroughKsdm();
}

// Tries discovered servers in turn until one connects. The loop ends either by returning a
// connection or by throwing once discovery has no server left.
FenroTCLIServiceIf* FenroHiveCxnFactory::CreateHS2CxnThroughKsdm()
{
    // Log entries name the calling method, not this one.
    const char* const function = "CreateHS2Cxn";
    TALVO_LOG_DEBUG(&m_log, LOG_NAMESPACE, LOG_CLASS, function, "Starting to discover server via KSDM status endpoints.");
    FenroKSDMClient discovery(m_settings, m_log);
    std::string errors;
    // Decides which error is raised at the end: servers were found but none accepted a connection,
    // or no server was found at all.
    bool isAttemptFailed = false;
    for (;;)
    {
        AutoPtr<FenroServerCxnInfo> server = discovery.GetNextServer(errors);
        if (server.IsNull())
        {
            TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, FENRO_ERROR,
                                       talvo_wstring(isAttemptFailed ? L"FenroUnableToConnectToAnyDiscoveredServersError"
                                                                     : L"FenroUnableToDiscoverAnyServerError"),
                                       std::vector<talvo_wstring>{ talvo_wstring(errors) }));
        }
        const int port = static_cast<int>(server->m_port);
        TALVO_LOG_DEBUG(&m_log, LOG_NAMESPACE, LOG_CLASS, function,
                        "Attempting to connect to server %s:%d discovered from KSDM status endpoint.",
                        server->m_host.c_str(), port);
        // The transport's twins too: the Kerberos principal names the server found, not the
        // endpoint list.
        m_settings.m_host = server->m_host;
        // These four assignments must come before the connection attempt, because the socket and
        // transport code read host and port from the settings and not from arguments.
        m_settings.m_port = server->m_port;
        m_settings.m_transportHost = server->m_host;
        m_settings.m_transportPort = server->m_port;
        std::string message;
        bool isUnknown = false;
        // A failed attempt must not leave the loop, so exceptions are turned into text here and
        // the next server gets its turn.
        try
        {
            return CreateThreadSafeHS2CxnWithoutServiceDiscovery();
        }
        catch (const ErrorException& e)
        {
            message = EnglishTextOrKey(e);
        }
        catch (const apache::thrift::TException& e)
        {
            message = e.what();
        }
        catch (...)
        {
            TALVO_LOG_DEBUG(&m_log, LOG_NAMESPACE, LOG_CLASS, function,
                            "Unknown error occurred while trying to connect to server %s:%d discovered from KSDM "
                            "status endpoint.",
                            server->m_host.c_str(), port);
            message = "Unknown error";
            // Prevents a second log entry below for a failure that has just been logged.
            isUnknown = true;
        }
        if (!isUnknown)
        {
            TALVO_LOG_DEBUG(&m_log, LOG_NAMESPACE, LOG_CLASS, function,
                            "Error occurred while trying to connect to server %s:%d discovered from KSDM status "
                            "endpoint. Error details: %s",
                            server->m_host.c_str(), port, message.c_str());
        }
        // The text grows with each failed server, so the final error lists the attempts in the
        // order they were made.
        errors += "\t\nError occurred while attempting to connect to host discovered via KSDM: " + server->m_host +
                  ". Error Message: " + message;
        isAttemptFailed = true;
    }
}

// Wraps a plain client in the thread-safe one. The two transports differ in timing: the non-HTTP
// client is opened before this method returns, whereas the HTTP client connects later.
FenroTCLIServiceIf* FenroHiveCxnFactory::CreateThreadSafeHS2CxnWithoutServiceDiscovery()
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "CreateThreadSafeHS2CxnWithoutServiceDiscovery");
    if (ThriftExtension::TE_TRANSPORT_HTTP == m_settings.m_transportMode)
    {
        TALVO_LOG_DEBUG(&m_log, LOG_NAMESPACE, LOG_CLASS, "CreateThreadSafeHS2CxnWithoutServiceDiscovery",
                        "Create HS2 HTTP transport.");
        // The HTTP wrapper builds its stack, and with it its socket, when an RPC first needs it.
        AutoPtr<FenroTCLIServiceHTTPClient> http(new FenroTCLIServiceHTTPClient(m_settings, *this, m_log));
        FenroTCLIServiceIf* wrapper =
            new FenroTCLIServiceThreadSafeClient(http.Get(), m_settings, &m_log, http->GetTSocketPtrRef());
        // Ownership is released only after the wrapper has been constructed; if its constructor
        // throws, the AutoPtr still frees the client.
        http.Detach();
        return wrapper;
    }
    TALVO_LOG_DEBUG(&m_log, LOG_NAMESPACE, LOG_CLASS, "CreateThreadSafeHS2CxnWithoutServiceDiscovery",
                    "Create HS2 non-HTTP transport.");
    // Filled in by the call on the next line, so the client has to be created before the wrapper
    // that receives this pointer.
    TSocket* socket = nullptr;
    AutoPtr<hs2::TCLIServiceIf> client(CreateNonThreadSafeHS2NonHttpCxn(socket));
    FenroTCLIServiceIf* wrapper = new FenroTCLIServiceThreadSafeClient(client.Get(), m_settings, &m_log, socket);
    client.Detach();
    return wrapper;
}

// Returns an opened client owned by the caller. The pointer in out_socket is borrowed and must not
// be deleted; it is valid only as long as the client's transport keeps the socket alive.
hs2::TCLIServiceIf* FenroHiveCxnFactory::CreateNonThreadSafeHS2NonHttpCxn(TSocket*& out_socket)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "CreateNonThreadSafeHS2NonHttpCxn");
    std::shared_ptr<TSocket> socket;
    std::shared_ptr<apache::thrift::protocol::TProtocol> protocol =
        CreateNonHttpTProtocol(*this, m_settings, m_log, socket);
    // Set before the open, so the caller's variable is filled even when opening fails and throws.
    out_socket = socket.get();
    AutoPtr<Protocol::TCLIServiceGuardedClient> client(new Protocol::TCLIServiceGuardedClient(protocol));
    protocol->getTransport()->open();
    return client.Detach();
}

// Builds and opens the HTTP stack. When in_stackHttpSettings is given it takes the place of the
// HTTP settings shared through m_settings; null means the shared ones are used.
ThriftExtension::TETCLIServiceWebBasedAuthClient* FenroHiveCxnFactory::CreateNonThreadSafeHS2HttpCxn(
    TSocket*& out_socket, ThriftExtension::TEHTTPSettings* in_stackHttpSettings)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "CreateNonThreadSafeHS2HttpCxn");
    // Fetched before the socket is created, so that missing Kerberos credentials raise their error
    // before any socket has been registered.
    ThriftExtension::TEKerberosTokenFactory* const tokenFactory =
        (ThriftExtension::TE_HTTP_NEGOTIATE == m_settings.m_httpAuthType) ? GetKerberosTokenFactory() : nullptr;
    std::shared_ptr<TSocket> socket = CreateTSocket(*this, m_settings, m_log);
    const std::string port = std::to_string(m_settings.m_port);
    ThriftExtension::TEHTTPSettings& http =
        (nullptr != in_stackHttpSettings) ? *in_stackHttpSettings : m_settings.m_httpSettings;
    // True for a bearer token obtained by SAML2, or by OAuth2 with the browser flow. Other OAuth2
    // flows do not count.
    const bool isBrowserSignIn = (ThriftExtension::TE_HTTP_BEARER_TOKEN == m_settings.m_httpAuthType) &&
        ((ThriftExtension::TE_TOKEN_SAML2 == m_settings.m_tokenAuthType) ||
         ((ThriftExtension::TE_TOKEN_OAUTH2 == m_settings.m_tokenAuthType) &&
          (ThriftExtension::TE_FLOW_BROWSER == m_settings.m_bearerTokenFlow)));
    std::shared_ptr<apache::thrift::transport::TETHttpClient> transport;
    // An emulation switch alone does not select the test transport. Without a browser sign-in the
    // regular transport is used, though the same switch can still select a test client further
    // down.
    if (isBrowserSignIn && (http.m_enableHttpApiRetryEmulationTest || http.m_enableHttpApiIdleEmulationTest))
    {
        transport = std::make_shared<apache::thrift::transport::TETHttpTestClient>(
            socket, m_settings.m_host, port, m_settings, tokenFactory, &m_log, http);
    }
    else
    {
        transport = std::make_shared<FenroTETHttpClient>(socket, m_settings.m_host, port, m_settings,
                                                         m_settings.m_oauthSettings, tokenFactory, &m_log,
                                                         in_stackHttpSettings);
    }
    // The lock is handed over only when the stack has HTTP settings of its own.
    if (nullptr != in_stackHttpSettings)
    {
        transport->SetNetworkWaitLock(&m_httpStateLock);
    }
    std::shared_ptr<apache::thrift::protocol::TProtocol> protocol =
        std::make_shared<Protocol::BoundedBinaryProtocol>(transport);
    AutoPtr<ThriftExtension::TETCLIServiceWebBasedAuthClient> client;
    const bool isTestClient = http.m_enableHttpApiRetryEmulationTest || http.m_enableHttpApiIdleEmulationTest ||
        m_settings.m_testClientSettings.m_isEnableSslErrorEmulation || !http.m_expectedAuthCookiesForTesting.empty() ||
        !http.m_expectedSspForTesting.empty();
    // The first match wins: a server of type FENRO_DFI gets its token-refreshing client even when
    // error emulation or one of the test switches is on.
    if (FENRO_DFI == m_settings.m_serverType)
    {
        client.Attach(new FenroOCITokenRefreshClient(protocol, m_settings, m_log, in_stackHttpSettings));
    }
    else if (m_settings.m_isErrorEmulationEnabled && !m_settings.m_httpRespEmulationInfo.empty())
    {
        client.Attach(new TCLIHTTPServiceTestClient(protocol, &m_log, m_settings, m_settings, in_stackHttpSettings));
    }
    else if (isTestClient)
    {
        client.Attach(
            new ThriftExtension::TETCLIServiceIfTestClient(protocol, m_settings, m_log, in_stackHttpSettings));
    }
    else
    {
        client.Attach(
            new ThriftExtension::TETCLIServiceWebBasedAuthClient(protocol, m_settings, m_log, in_stackHttpSettings));
    }
    protocol->getTransport()->open();
    // Assigned last, so out_socket is left untouched when the open throws, unlike in the non-HTTP
    // variant.
    out_socket = socket.get();
    return client.Detach();
}

// Marks the start or the end of the phase in which AbortPendingCxn has an effect. Either way the
// abort flag and the socket list are reset, so an earlier abort does not carry over into the next
// establishment.
void FenroHiveCxnFactory::SetEstablishing(bool in_isEstablishing)
{
    CriticalSectionLock lock(m_lock);
    m_isEstablishing = in_isEstablishing;
    m_isAborted = false;
    m_establishmentSockets.clear();
}

// Remembers a socket made while a connection is being established, and ignores it at other times.
// After an abort, the socket is aborted at once instead of being stored, so later steps of the
// same establishment fail too.
void FenroHiveCxnFactory::TrackSocket(const std::shared_ptr<ThriftExtension::TETSocket>& in_socket)
{
    CriticalSectionLock lock(m_lock);
    if (!m_isEstablishing)
    {
        return;
    }
    if (m_isAborted)
    {
        in_socket->Abort();
        return;
    }
    m_establishmentSockets.push_back(in_socket);
}

// Aborts the sockets of the connection being established. Once SetEstablishing(false) has run it
// does nothing, so a finished connection is not torn down by a late call.
void FenroHiveCxnFactory::AbortPendingCxn()
{
    CriticalSectionLock lock(m_lock);
    if (!m_isEstablishing)
    {
        return;
    }
    m_isAborted = true;
    for (const std::weak_ptr<ThriftExtension::TETSocket>& tracked : m_establishmentSockets)
    {
        if (std::shared_ptr<ThriftExtension::TETSocket> socket = tracked.lock())
        {
            socket->Abort();
        }
    }
}

// Creates the TLS socket factory on first use and returns the same one afterwards. The pointer
// stays owned by this object, and the lock keeps two threads from creating it twice.
ThriftExtension::TEHttpProxySslSocketFactory* FenroHiveCxnFactory::GetTSslSocketFactory()
{
    CriticalSectionLock lock(m_lock);
    if (m_sslSocketFactory.IsNull())
    {
        m_sslSocketFactory.Attach(new ThriftExtension::TEHttpProxySslSocketFactory(m_settings, &m_log));
    }
    return m_sslSocketFactory.Get();
}

// Works like the TLS factory getter but needs credentials. When they are null it throws before
// anything is stored, so a later call makes the same check again.
ThriftExtension::TEKerberosTokenFactory* FenroHiveCxnFactory::GetKerberosTokenFactory()
{
    CriticalSectionLock lock(m_lock);
    if (m_kerberosTokenFactory.IsNull())
    {
        if (nullptr == m_credentials)
        {
            TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, FENRO_ERROR, talvo_wstring(L"FenroNoKerberosCredentials")));
        }
        m_kerberosTokenFactory.Attach(new ThriftExtension::TEKerberosTokenFactory(m_settings, *m_credentials, m_log));
    }
    return m_kerberosTokenFactory.Get();
}
}
}
