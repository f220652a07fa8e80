/*
 * Translates the result of the JWT claim reader into the outcomes the issuer check tells apart,
 * and throws for an issuer of the wrong type. The caller should use out_issuer only after
 * ISSUER_READ.
 */
#include "DriverOAuthSupport/Core/OAuthJWTIssuer.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "ThriftExtension/Jwt/TEJwt.h"

namespace Talvo
{
namespace DriverOAuthSupport
{
OAuthJWTIssuerRead ReadJWTIssuer(const std::string& in_token, std::string& out_issuer)
{
    switch (ThriftExtension::TEJwt::GetStringClaim(in_token, "iss", out_issuer))
    {
        case ThriftExtension::TE_JWT_CLAIM_FOUND:
            return OAuthJWTIssuerRead::ISSUER_READ;
        case ThriftExtension::TE_JWT_NOT_DOTTED:
            return OAuthJWTIssuerRead::NOT_JWT;
        case ThriftExtension::TE_JWT_NOT_DECODABLE:
            return OAuthJWTIssuerRead::NOT_DECODABLE;
        case ThriftExtension::TE_JWT_CLAIM_ABSENT:
            return OAuthJWTIssuerRead::NO_ISSUER;
        // Leaves the switch to reach the throw below; without a default label, compilers can warn
        // when a new claim result is not handled.
        case ThriftExtension::TE_JWT_CLAIM_WRONG_TYPE:
            break;
    }
    TALVO_THROW(Support::ErrorException(Support::DIAG_GENERAL_ERROR, Support::OAUTH_ERROR,
                                        Support::talvo_wstring(L"OAuthJWTIssClaimNotString")));
}
}
}
