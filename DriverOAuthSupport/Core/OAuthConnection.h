#pragma once
// The connection base of drivers that sign in with OAuth 2.0: the credentials-text and refresh
// attributes, which keys are sensitive, and the SQLSTATE chosen for rejected OAuth tokens.

#include "DriverOAuthSupport/Core/OAuthSettings.h"
#include "DriverSupport/Core/DSCommonConnection.h"
#include "Support/Exceptions/SQLState.h"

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

        using DriverSupport::DSCommonConnection::Connect;

        /// Reads "OAuthErrorSQLStates", then the common connect.
        void Connect(const DSI::ConnectionSettingsRequest& in_request) override;

        /// 122 (the credentials text) is a wide string, 123 (refresh) a 16-bit integer.
        Support::AttributeType GetCustomPropertyType(talvo_int32 in_key) override;
        bool IsCustomProperty(talvo_int32 in_key) override;

        /// The OAuth keys whose values are masked, in any letter case, and everything the common
        /// connection masks.
        bool IsSensitiveAttribute(const Support::talvo_wstring& in_name) override;

        using DriverSupport::DSCommonConnection::UpdateConnectionSettings;

        /// Offers "OAuthErrorSQLStates", then the common verification.
        void UpdateConnectionSettings(const DSI::ConnectionSettingsRequest& in_request,
                                      DriverSupport::DSResponseMap& io_responses) override;

        virtual void VerifyTokenRefreshSqlState(const DriverSupport::DSSettingsMap& in_settings,
                                                DriverSupport::DSResponseMap& io_responses);

        /// "28000" or "08006"; anything else keeps the current state.
        virtual void ReadTokenRefreshSqlState(const DriverSupport::DSSettingsMap& in_settings,
                                              const DriverSupport::DSConnectionSettingProperties& in_properties);

        /// Names of the OAuth keys whose values are never logged.
        static const std::vector<std::string>& GetConnSettingsToBlur();

        /// The SQLSTATE of errors about an expired or unobtainable OAuth token.
        const Support::SQLState& GetTokenRefreshSqlState() const { return m_tokenRefreshSqlState; }

    protected:
        /// in_credentials (may be null) is not owned.
        OAuthConnection(DSI::IEnvironment* in_environment, DSI::ICredentials* in_credentials);

        Support::SQLState m_tokenRefreshSqlState;
    };
}
}
