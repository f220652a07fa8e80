#include "Fenro/HiveClient/FenroHiveCxnFactory.h"

#include "DriverSupport/Network/Uri.h"
#include "Fenro/Core/FenroSettings.h"
#include "Fenro/HiveClient/FenroKSDMClient.h"
#include "Fenro/HiveClient/FenroTCLIServiceThreadSafeClient.h"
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
#include "ThriftExtension/thrift/transport/TETHttpClient.h"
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
    const char* const LOG_CLASS = "GVHiveCxnFactory";

    thread_local int t_socketTimeoutCapMs = 0;

    std::shared_ptr<TSocket> CreateTSocket(FenroHiveCxnFactory& in_factory, FenroSettings& in_settings,
                                           ILogger& in_log)
    {
        const std::string& host = in_settings.m_host;
        const int port = in_settings.m_port;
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
            socket = std::make_shared<ThriftExtension::TETSocket>(
                in_settings.m_proxy->GetHost(), static_cast<int>(in_settings.m_proxy->GetPort()), in_settings);
        }
        // Time-outs and abort hold from the first byte: a proxy's CONNECT exchange runs here.
        int timeoutMs = in_settings.m_socketTimeout * 1000;
        const int capMs = FenroSocketTimeoutCap::Get();
        if ((0 < capMs) && ((timeoutMs <= 0) || (capMs < timeoutMs)))
        {
            timeoutMs = capMs;
            socket->setConnTimeout(capMs);
        }
        socket->setRecvTimeout(timeoutMs);
        socket->setSendTimeout(timeoutMs);
        socket->setConfiguration(Protocol::MakeProtocolConfiguration(in_settings.m_thriftMaxMessageSize));
        in_factory.TrackSocket(socket);
        if (isPlainTunnel && (ThriftExtension::TE_TRANSPORT_HTTP != in_settings.m_transportMode))
        {
            socket->open();
            apache::thrift::transport::TETHttpClient::OpenTunnelThroughProxy(*socket, host, std::to_string(port), in_settings);
        }
        TALVO_LOG_DEBUG(&in_log, LOG_NAMESPACE, LOG_CLASS, "CreateTSocket", "+++++ exit +++++");
        return socket;
    }

    std::shared_ptr<apache::thrift::protocol::TProtocol> CreateNonHttpTProtocol(FenroHiveCxnFactory& in_factory,
                                                                                FenroSettings& in_settings,
                                                                                ILogger& in_log,
                                                                                std::shared_ptr<TSocket>& out_socket)
    {
        out_socket = CreateTSocket(in_factory, in_settings, in_log);
        std::shared_ptr<TTransport> transport;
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
        return std::make_shared<Protocol::BoundedBinaryProtocol>(transport);
    }
}

FenroSocketTimeoutCap::FenroSocketTimeoutCap(int in_milliseconds) : m_outer(t_socketTimeoutCapMs)
{
    if ((0 < in_milliseconds) && ((0 == m_outer) || (in_milliseconds < m_outer)))
    {
        t_socketTimeoutCapMs = in_milliseconds;
    }
}

FenroSocketTimeoutCap::~FenroSocketTimeoutCap()
{
    t_socketTimeoutCapMs = m_outer;
}

int FenroSocketTimeoutCap::Get()
{
    return t_socketTimeoutCapMs;
}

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

FenroTCLIServiceIf* FenroHiveCxnFactory::CreateHS2CxnThroughKsdm()
{
    const char* const function = "CreateHS2Cxn";
    TALVO_LOG_DEBUG(&m_log, LOG_NAMESPACE, LOG_CLASS, function, "Starting to discover server via KSDM status endpoints.");
    FenroKSDMClient discovery(m_settings, m_log);
    std::string errors;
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
        m_settings.m_port = server->m_port;
        m_settings.m_transportHost = server->m_host;
        m_settings.m_transportPort = server->m_port;
        std::string message;
        bool isUnknown = false;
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
            isUnknown = true;
        }
        if (!isUnknown)
        {
            TALVO_LOG_DEBUG(&m_log, LOG_NAMESPACE, LOG_CLASS, function,
                            "Error occurred while trying to connect to server %s:%d discovered from KSDM status "
                            "endpoint. Error details: %s",
                            server->m_host.c_str(), port, message.c_str());
        }
        errors += "\t\nError occurred while attempting to connect to host discovered via KSDM: " + server->m_host +
                  ". Error Message: " + message;
        isAttemptFailed = true;
    }
}

FenroTCLIServiceIf* FenroHiveCxnFactory::CreateThreadSafeHS2CxnWithoutServiceDiscovery()
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "CreateThreadSafeHS2CxnWithoutServiceDiscovery");
    if (ThriftExtension::TE_TRANSPORT_HTTP == m_settings.m_transportMode)
    {
        TALVO_LOG_DEBUG(&m_log, LOG_NAMESPACE, LOG_CLASS, "CreateThreadSafeHS2CxnWithoutServiceDiscovery",
                        "Create HS2 HTTP transport.");
        // The HTTP client wrapper and its transport come with the HTTP stack.
        TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, FENRO_ERROR, talvo_wstring(L"FenroHttpTransportUnavailable")));
    }
    TALVO_LOG_DEBUG(&m_log, LOG_NAMESPACE, LOG_CLASS, "CreateThreadSafeHS2CxnWithoutServiceDiscovery",
                    "Create HS2 non-HTTP transport.");
    TSocket* socket = nullptr;
    AutoPtr<hs2::TCLIServiceIf> client(CreateNonThreadSafeHS2NonHttpCxn(socket));
    FenroTCLIServiceIf* wrapper = new FenroTCLIServiceThreadSafeClient(client.Get(), m_settings, &m_log, socket);
    client.Detach();
    return wrapper;
}

hs2::TCLIServiceIf* FenroHiveCxnFactory::CreateNonThreadSafeHS2NonHttpCxn(TSocket*& out_socket)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "CreateNonThreadSafeHS2NonHttpCxn");
    std::shared_ptr<TSocket> socket;
    std::shared_ptr<apache::thrift::protocol::TProtocol> protocol =
        CreateNonHttpTProtocol(*this, m_settings, m_log, socket);
    out_socket = socket.get();
    AutoPtr<Protocol::TCLIServiceGuardedClient> client(new Protocol::TCLIServiceGuardedClient(protocol));
    protocol->getTransport()->open();
    return client.Detach();
}

void FenroHiveCxnFactory::SetEstablishing(bool in_isEstablishing)
{
    CriticalSectionLock lock(m_lock);
    m_isEstablishing = in_isEstablishing;
    m_isAborted = false;
    m_establishmentSockets.clear();
}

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

ThriftExtension::TEHttpProxySslSocketFactory* FenroHiveCxnFactory::GetTSslSocketFactory()
{
    CriticalSectionLock lock(m_lock);
    if (m_sslSocketFactory.IsNull())
    {
        m_sslSocketFactory.Attach(new ThriftExtension::TEHttpProxySslSocketFactory(m_settings, &m_log));
    }
    return m_sslSocketFactory.Get();
}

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
