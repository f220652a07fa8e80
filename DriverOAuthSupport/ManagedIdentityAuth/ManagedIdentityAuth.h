#pragma once
// Tokens of the managed identity of the cloud machine the application runs on, from the
// instance-metadata endpoint: one GET per token, no secret. With an Azure workspace it first
// obtains a token for the management endpoint, which the exchange and the transport send along.

#include "DriverOAuthSupport/Core/OAuthProvider.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

namespace Talvo
{
namespace DriverOAuthSupport
{
    class ManagedIdentityAuth : public OAuthProvider
    {
    public:
        /// in_settings outlives the provider; in_log may be null.
        ManagedIdentityAuth(OAuthSettings& in_settings, Support::ILogger* in_log);

        ~ManagedIdentityAuth() override;

        /// The management token first when a workspace needs it ("AzureSPManagementToken" of the
        /// settings), then the access token; io_results stays untouched.
        void DoAuth(std::map<talvo_uint16, std::string>& io_results) override;

        /// The stored token; never refreshes.
        const std::string& GetAccessToken() override;

        /// The management token and the workspace, when a workspace is set.
        void SetMandatoryTokenExchangeHeader() override;

        /// One token request for in_resource; the expiry becomes the earlier of the current one
        /// and this token's.
        std::string GetAADToken(const std::string& in_resource);

    private:
        /// The management endpoint whose token the workspace needs; empty when none is needed.
        Support::talvo_wstring m_azureManagementEndpoint;
    };
}
}
