#include "Fenro/HiveClient/FenroHiveCxnFactory.h"

#include "DriverSupport/Network/Uri.h"
#include "Fenro/Core/FenroSettings.h"
#include "Fenro/HiveClient/FenroTCLIServiceThreadSafeClient.h"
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

#include <thrift/transport/TBufferTransports.h>

#include <sys/socket.h>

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

    std::shared_ptr<TSocket> CreateTSocket(FenroHiveCxnFactory& in_factory, FenroSettings& in_settings,
                                           ILogger& in_log)
    {
        const std::string& host = in_settings.m_host;
        const int port = in_settings.m_port;
        std::shared_ptr<TSocket> socket;
        if (in_settings.m_sslSettings.m_isSslEnabled)
        {
            socket = in_factory.GetTSslSocketFactory()->createSocket(host, port, &in_log);
        }
        else if (!in_settings.m_proxy || in_settings.m_isHostInProxyIgnoreList)
        {
            socket = std::make_shared<ThriftExtension::TETSocket>(host, port, in_settings);
        }
        else
        {
            socket = std::make_shared<ThriftExtension::TETSocket>(
                in_settings.m_proxy->GetHost(), static_cast<int>(in_settings.m_proxy->GetPort()), in_settings);
            if (ThriftExtension::TE_TRANSPORT_HTTP != in_settings.m_transportMode)
            {
                socket->open();
                apache::thrift::transport::TETHttpClient::OpenTunnelThroughProxy(*socket, host, std::to_string(port), in_settings);
            }
        }
        const int timeoutMs = in_settings.m_socketTimeout * 1000;
        socket->setRecvTimeout(timeoutMs);
        socket->setSendTimeout(timeoutMs);
        socket->setConfiguration(Protocol::MakeProtocolConfiguration(in_settings.m_thriftMaxMessageSize));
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
            transport = std::make_shared<apache::thrift::transport::TBufferedTransport>(out_socket);
        }
        TALVO_LOG_DEBUG(&in_log, LOG_NAMESPACE, LOG_CLASS, "CreateNonHttpTTransport", "+++++ exit +++++: ");
        return std::make_shared<Protocol::BoundedBinaryProtocol>(transport);
    }
}

FenroHiveCxnFactory::FenroHiveCxnFactory(FenroSettings& in_settings, ILogger& in_log, DSI::ICredentials* in_credentials,
                                         FenroCurrentDatabaseManager* in_currentDatabaseManager) :
    m_settings(in_settings),
    m_log(in_log),
    m_credentials(in_credentials),
    m_currentDatabaseManager(in_currentDatabaseManager),
    m_pendingSocket(nullptr)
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
    // Status-endpoint discovery comes with its client; until then every mode is refused here.
    TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, FENRO_ERROR,
                               talvo_wstring(L"FenroUnrecognizedServiceDiscoveryModeError"),
                               std::vector<talvo_wstring>{ talvo_wstring(std::to_string(mode)) }));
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
    {
        CriticalSectionLock lock(m_lock);
        m_pendingSocket = socket.get();
    }
    try
    {
        protocol->getTransport()->open();
    }
    catch (...)
    {
        CriticalSectionLock lock(m_lock);
        m_pendingSocket = nullptr;
        throw;
    }
    CriticalSectionLock lock(m_lock);
    m_pendingSocket = nullptr;
    return client.Detach();
}

void FenroHiveCxnFactory::AbortPendingCxn()
{
    CriticalSectionLock lock(m_lock);
    if ((nullptr != m_pendingSocket) && m_pendingSocket->isOpen())
    {
        ::shutdown(m_pendingSocket->getSocketFD(), SHUT_RDWR);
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
