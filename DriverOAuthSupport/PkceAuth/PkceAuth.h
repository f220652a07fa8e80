#pragma once
// The token side of the browser sign-in: redeems the authorization code with its PKCE verifier at
// the token endpoint, and renews the access token with the refresh token once it has expired.
// The sign-in puts the code, the verifier ("Auth_Token_Secret") and the redirect URI
// ("Auth_CompletedRedirectUri") into the settings before DoAuth.

#include "DriverOAuthSupport/Core/OAuthProvider.h"

namespace Talvo
{
namespace DriverOAuthSupport
{
    /// Keys of the result map of DoAuth; the sign-in stores them as "Auth_RefreshToken",
    /// "Auth_AccessToken" and "Auth_Expires".
    enum PkceResultKey : talvo_uint16
    {
        /// Possibly empty.
        PKCE_RESULT_REFRESH_TOKEN = 5,
        PKCE_RESULT_ACCESS_TOKEN = 6,
        /// Seconds since 1970, as decimal text.
        PKCE_RESULT_EXPIRES_AT = 7
    };

    class PkceAuth : public OAuthProvider
    {
    public:
        /// Starts from the tokens and expiry the settings hold ("Auth_AccessToken",
        /// "Auth_RefreshToken", "Auth_Expires"); in_log may be null.
        PkceAuth(OAuthSettings& in_settings, Support::ILogger* in_log);

        ~PkceAuth() override;

        /// With an expired token: the refresh grant, else the code. io_results gets key 5 (the
        /// refresh token), 6 (the access token) and 7 (the expiry, seconds since 1970).
        void DoAuth(std::map<talvo_uint16, std::string>& io_results) override;

        /// One refresh request; throws on failure.
        void ObtainAccessTokenFromRefreshToken() override;

        /// One authorization-code request; true when it brings an access token.
        bool GetTokensFromAuthCode(const std::string& in_code);
    };
}
}
