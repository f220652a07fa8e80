#pragma once
// The HTTP transport of every HiveServer2 connection in HTTP mode: the transport base does the
// HTTP itself, and its hooks here keep a bearer token present and fresh through the OAuth
// providers, renew an expired one where the flow allows, and turn the transport's Retry-After
// decisions into the driver's errors, a retry signal or a time-out.

#include "DriverOAuthSupport/Core/OAuthKeys.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "ThriftExtension/thrift/transport/TETHttpClient.h"

#include <memory>
#include <string>

namespace Talvo
{
namespace DriverOAuthSupport
{
    class OAuthProvider;
    class OAuthSettings;
}

namespace Fenro
{
    class FenroTETHttpClient : public virtual apache::thrift::transport::TETHttpClient
    {
    public:
        /// in_port is decimal text; the HTTP path comes from in_settings. A null in_httpSettings
        /// means the settings' own HTTP settings.
        FenroTETHttpClient(std::shared_ptr<apache::thrift::transport::TTransport> in_transport,
                           const std::string& in_host, const std::string& in_port,
                           ThriftExtension::TESettings& in_settings, DriverOAuthSupport::OAuthSettings& in_oauthSettings,
                           ThriftExtension::ITEKerberosTokenFactory* in_krbTokenFactory, Support::ILogger* in_logger,
                           ThriftExtension::TEHTTPSettings* in_httpSettings = nullptr);

        ~FenroTETHttpClient() override;

    protected:
        /// Before each bearer request: obtains, refreshes or exchanges the token of the flow.
        void CheckOAuthAccessToken() override;

        /// Renews the token where the flow allows it, then throws TEOAuthTokenExpiredException.
        void HandleAccessTokenExpired(const char* in_text) override;

        void HandleDisabledRetryAfter(ThriftExtension::TERetryAfterSettings& io_entry) override;
        void HandleMissingRetryAfterValues(ThriftExtension::TERetryAfterSettings& io_entry) override;
        void HandleRetryException(ThriftExtension::TERetryAfterSettings& io_entry) override;
        void HandleTimeout(ThriftExtension::TERetryAfterSettings& io_entry) override;

        /// A new provider of in_type, owned by the caller.
        virtual Support::AutoPtr<DriverOAuthSupport::OAuthProvider> CreateProvider(
            DriverOAuthSupport::OAuthType in_type);

    private:
        /// Creates the provider of in_type when there is none yet; the first one fixes the type.
        void EnsureProvider(DriverOAuthSupport::OAuthType in_type);

        /// A new token from the provider, stored as the settings' access token.
        void FetchToken();

        /// The token of a flow whose provider fetches its own (client credentials, managed
        /// identity, JWT assertion): fetched on first use and again once it has expired.
        void CheckProviderToken(DriverOAuthSupport::OAuthType in_type);

        /// Fills the JWT assertion's claims and header from the OAuth settings.
        void FillJwtAssertion();

        /// The token the application passed in, exchanged when needed.
        void CheckPassedInToken();

        /// The server's error text kept for the Retry-After response, or in_fallback.
        std::string ServerErrorText(const char* in_fallback) const;

        ThriftExtension::TESettings& m_teSettings;
        DriverOAuthSupport::OAuthSettings& m_oauthSettings;
        Support::ILogger* m_log;
        Support::AutoPtr<DriverOAuthSupport::OAuthProvider> m_provider;
    };
}
}
