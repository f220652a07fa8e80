#pragma once
// The issuer of an access token, read for the mandatory token exchange. The signature is not
// verified: the issuer only decides whether the token is exchanged at the server's host.

#include <string>

namespace Talvo
{
namespace DriverOAuthSupport
{
    /// What reading the issuer found; each failure has its own warning in the issuer check.
    enum class OAuthJWTIssuerRead
    {
        /// out_issuer holds the "iss" claim.
        ISSUER_READ,
        /// The token is not three parts joined by dots (an opaque token, for one).
        NOT_JWT,
        /// The header or the payload is not Base64url or not a JSON object.
        NOT_DECODABLE,
        /// The payload has no "iss" claim.
        NO_ISSUER
    };

    /// Reads the "iss" claim of in_token. An "iss" that is not a JSON string throws HY000,
    /// component 870, "OAuthJWTIssClaimNotString".
    OAuthJWTIssuerRead ReadJWTIssuer(const std::string& in_token, std::string& out_issuer);
}
}
