#pragma once
// A token handed in by the application, renewed at the token endpoint as it nears expiry: by the
// refresh-token grant when there is a refresh token, otherwise by presenting the token itself as
// a jwt-bearer assertion, and not at all without a renewal limit.

#include "DriverOAuthSupport/Core/OAuthProvider.h"

namespace Talvo
{
namespace DriverOAuthSupport
{
    class TokenExchange : public OAuthProvider
    {
    public:
        /// in_log may be null; neither argument is owned.
        TokenExchange(OAuthSettings& in_settings, Support::ILogger* in_log);

        ~TokenExchange() override;

        /// Renews the token when it can; without a token endpoint, or without a refresh token and
        /// a renewal limit, it sends nothing. Writes nothing into out_results.
        void DoAuth(std::map<talvo_uint16, std::string>& out_results) override;

        /// The stored token, never refreshed.
        const std::string& GetAccessToken() override;

        /// Takes the application's token, exchanged at once when the mandatory exchange asks.
        void SetAccessToken(std::string in_token) override;

        /// The refresh-token grant's body; the client secret only when there is one.
        std::string GetRefreshTokenData();

        /// The jwt-bearer grant's body with the current token as the assertion.
        std::string GetExchangeTokenData();
    };
}
}
