#pragma once
// The client-credentials grant: one form POST of the client id and secret to the token endpoint,
// no user and no refresh token; renewal is a new DoAuth.

#include "DriverOAuthSupport/Core/OAuthProvider.h"

namespace Talvo
{
namespace DriverOAuthSupport
{
    /// The grant type of client credentials, with a secret or a JWT assertion.
    inline const std::string CLIENT_CREDENTIAL_GRANT_TYPE = "client_credentials";

    /// Keys of the result map of DoAuth.
    enum ClientCredentialResultKey : talvo_uint16
    {
        /// The token's scope: the reply's, else the configured one; only when not empty.
        CLIENT_CREDENTIAL_RESULT_SCOPE = 3,
        CLIENT_CREDENTIAL_RESULT_ACCESS_TOKEN = 4,
        CLIENT_CREDENTIAL_RESULT_TOKEN_TYPE = 5,
        /// Seconds until the token expires, as decimal text.
        CLIENT_CREDENTIAL_RESULT_EXPIRES_IN = 6
    };

    class ClientCredentialAuth : public OAuthProvider
    {
    public:
        /// in_log may be null; neither argument is owned.
        ClientCredentialAuth(OAuthSettings& in_settings, Support::ILogger* in_log);

        ~ClientCredentialAuth() override;

        /// Obtains a token and fills out_results (only on success).
        void DoAuth(std::map<talvo_uint16, std::string>& out_results) override;

        /// The stored token, never refreshed: the caller asks IsExpired and calls DoAuth.
        const std::string& GetAccessToken() override;
    };
}
}
