#pragma once
// The connection base of drivers that sign in with OAuth 2.0: it holds the OAuth settings and
// answers which keys are sensitive.

#include "DriverOAuthSupport/Core/OAuthSettings.h"
#include "DriverSupport/Core/DSCommonConnection.h"

#include <string>
#include <vector>

namespace Talvo
{
namespace DSI
{
    class ICredentials;
}

namespace DriverOAuthSupport
{
    class OAuthConnection : public DriverSupport::DSCommonConnection
    {
    public:
        ~OAuthConnection() override;

        /// The OAuth keys whose values are masked, in any letter case, and everything the common
        /// connection masks.
        bool IsSensitiveAttribute(const Support::talvo_wstring& in_name) override;

        /// Names of the OAuth keys whose values are never logged.
        static std::vector<std::string> GetConnSettingsToBlur();

        OAuthSettings& GetOAuthSettings() { return m_oauthSettings; }

    protected:
        /// in_credentials (may be null) is not owned.
        OAuthConnection(DSI::IEnvironment* in_environment, DSI::ICredentials* in_credentials);

        OAuthSettings m_oauthSettings;
    };
}
}
