#pragma once
// The client-credentials grant in which the client proves itself with a JWT assertion signed by
// an RSA key from a PEM file instead of a secret. Every sign-in signs a new assertion; there is no
// refresh.

#include "DriverOAuthSupport/Core/OAuthProvider.h"
#include "DriverOAuthSupport/ServiceAuthJWT/JWTBuilder.h"
#include "Support/PlatformAbstraction/AutoPtr.h"

#include <map>
#include <string>

namespace Talvo
{
namespace DriverOAuthSupport
{
    /// Keys of the result map of DoAuth.
    enum ServiceJWTResultKey : talvo_uint16
    {
        /// Always empty.
        SERVICE_JWT_RESULT_EMPTY = 9,
        SERVICE_JWT_RESULT_ACCESS_TOKEN = 10,
        /// Seconds until the token expires, as decimal text.
        SERVICE_JWT_RESULT_EXPIRES_IN = 11
    };

    class StandardizedServiceAuthJWT : public OAuthProvider
    {
    public:
        /// Takes copies of the settings' claims and header fields; in_log may be null.
        StandardizedServiceAuthJWT(OAuthSettings& in_settings, Support::ILogger* in_log);

        ~StandardizedServiceAuthJWT() override;

        /// Signs a new assertion and requests a token with it; io_results gets key 9 (empty),
        /// 10 (the token) and 11 (seconds until it expires).
        void DoAuth(std::map<talvo_uint16, std::string>& io_results) override;

        /// Returns with a token when not forced; otherwise "OAuthNoRefreshToken".
        void RefreshAccessToken(bool in_force) override;

        /// Posts the token request for the current assertion.
        void DoPrivateKeyServiceAuth();

        /// The form body of the token request.
        virtual std::string GetHttpRequestParameters();

    private:
        Support::AutoPtr<JWT> m_jwt;
        std::map<std::string, std::string> m_jwtClaims;
        std::map<std::string, std::string> m_jwtHeader;
        std::string m_jwtAlgorithm;
        std::string m_keyFilePath;
        std::string m_keyPassPhrase;
    };
}
}
