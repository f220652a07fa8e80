// The provider of each OAuth flow: one case per type.

#include "DriverOAuthSupport/Core/OAuthProvider.h"

#include "DriverOAuthSupport/ClientCredentialAuth/ClientCredentialAuth.h"
#include "DriverOAuthSupport/ManagedIdentityAuth/ManagedIdentityAuth.h"
#include "DriverOAuthSupport/PkceAuth/PkceAuth.h"
#include "DriverOAuthSupport/ServiceAuthJWT/StandardizedServiceAuthJWT.h"
#include "DriverOAuthSupport/TokenExchange/TokenExchange.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"

#include <string>

namespace Talvo
{
namespace DriverOAuthSupport
{
// Returns the concrete flow behind the base pointer, and the caller owns it. Each call builds a
// new provider with no token shared between calls. A flow added to OAuthType needs its own case
// here, otherwise it ends in the throw after the switch.
Support::AutoPtr<OAuthProvider> OAuthProvider::CreateOAuthProvider(
    OAuthType in_type,
    OAuthSettings& in_settings,
    Support::ILogger* in_log)
{
    switch (in_type)
    {
        case OAUTH_SERVICE_JWT:
            return Support::AutoPtr<OAuthProvider>(new StandardizedServiceAuthJWT(in_settings, in_log));
        case OAUTH_CLIENT_CREDENTIALS:
            return Support::AutoPtr<OAuthProvider>(new ClientCredentialAuth(in_settings, in_log));
        case OAUTH_BROWSER_PKCE:
            return Support::AutoPtr<OAuthProvider>(new PkceAuth(in_settings, in_log));
        case OAUTH_MANAGED_IDENTITY:
            return Support::AutoPtr<OAuthProvider>(new ManagedIdentityAuth(in_settings, in_log));
        case OAUTH_TOKEN_EXCHANGE:
            return Support::AutoPtr<OAuthProvider>(new TokenExchange(in_settings, in_log));
        default:
            break;
    }
    // Reached when no case returned. The parameter is the enum's number, not its name, so an
    // in_type of 42 without a case is reported as "42".
    TALVO_THROW(Support::ErrorException(Support::DIAG_GENERAL_ERROR, Support::OAUTH_ERROR,
                                        Support::talvo_wstring(L"OAuthUnknownMech"),
                                        { Support::talvo_wstring(std::to_string(static_cast<int>(in_type))) }));
}

namespace
{
    /// A provider seen through the transport's interface.
    class TransportTokenProvider : public ThriftExtension::ITEOAuthTokenProvider
    {
    public:
        // Takes over the provider: the caller's pointer is moved from, and the flow lives as long
        // as this wrapper.
        explicit TransportTokenProvider(Support::AutoPtr<OAuthProvider> in_provider) : m_provider(std::move(in_provider))
        {
        }

        // The keys in out_results are those of the wrapped flow; nothing is translated, and an
        // exception from the flow passes through unchanged.
        void DoAuth(std::map<talvo_uint16, std::string>& out_results) override { m_provider->DoAuth(out_results); }

    private:
        Support::AutoPtr<OAuthProvider> m_provider;
    };
}

Support::AutoPtr<ThriftExtension::ITEOAuthTokenProvider> OAuthProvider::CreateBrowserFlowProvider(
    OAuthSettings& in_settings,
    Support::ILogger& in_log,
    bool in_isMandatoryTokenExchange)
{
    // Owned from here on, so a throw before the return frees it.
    Support::AutoPtr<OAuthProvider> provider = CreateOAuthProvider(OAUTH_BROWSER_PKCE, in_settings, &in_log);
    if (in_isMandatoryTokenExchange)
    {
        // This has to happen before the move below: the wrapper keeps the provider private and
        // forwards DoAuth alone, so the caller could not enable the exchange later.
        provider->EnableMandatoryTokenExchange();
    }
    return Support::AutoPtr<ThriftExtension::ITEOAuthTokenProvider>(new TransportTokenProvider(std::move(provider)));
}
}
}
