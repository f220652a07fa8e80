#pragma once
// The HiveServer2 client of OCI connections: the browser sign-in client that, once a session
// token is known, has the driver-wide refresh manager keep the token alive.

#include "ThriftExtension/thrift/transport/TETCLIServiceOCIWebBasedAuthClient.h"

namespace Talvo
{
namespace DriverSupport
{
    class DSHeartbeatManager;
}

namespace Fenro
{
    class OCITokenRefreshHandler;

    class FenroOCITokenRefreshClient : public ThriftExtension::TETCLIServiceOCIWebBasedAuthClient
    {
    public:
        /// A null in_httpSettings means the HTTP settings inside in_settings.
        FenroOCITokenRefreshClient(std::shared_ptr<apache::thrift::protocol::TProtocol> in_protocol,
                                   ThriftExtension::TESettings& in_settings, Support::ILogger& in_log,
                                   ThriftExtension::TEHTTPSettings* in_httpSettings = nullptr);

        /// Takes its refresh handler off the manager first.
        ~FenroOCITokenRefreshClient() override;

        /// The base's sign-in; then, once a token is known, registers the refresh.
        bool BrowserAuthenticationIfNeeded() override;

        /// Registers the refresh of the current token once; none for a token already expired.
        void RegisterTokenRefreshHandler();

    protected:
        /// The driver's OCI token-refresh manager; null without the driver.
        virtual DriverSupport::DSHeartbeatManager* GetTokenRefreshManager();

    private:
        /// Owned by the manager; kept to take it off when the client goes.
        OCITokenRefreshHandler* m_refreshHandler;
    };
}
}
