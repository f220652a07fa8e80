#pragma once
// Reading the claims of a JWT without verifying its signature: to learn when a token the driver
// holds expires and who issued it. Split, Base64url and JSON; a library could replace it.

#include "Tools/TalvoTypes.h"

#include <string>

namespace Talvo
{
namespace ThriftExtension
{
    /// What reading one claim of a token found.
    enum TEJwtClaimResult
    {
        /// The claim, of the type asked for.
        TE_JWT_CLAIM_FOUND,
        /// Not three parts joined by two dots.
        TE_JWT_NOT_DOTTED,
        /// The header or the payload is not Base64url of a JSON object.
        TE_JWT_NOT_DECODABLE,
        /// The payload has no such claim.
        TE_JWT_CLAIM_ABSENT,
        /// The claim is there with a value of another type.
        TE_JWT_CLAIM_WRONG_TYPE
    };

    class TEJwt
    {
    public:
        /// The "exp" claim (Unix seconds) of the token's payload; throws "TEJwtDecodeError" for a
        /// token without a payload, a payload that is not Base64url JSON, or no integer "exp".
        static talvo_int64 GetExpiryClaim(const std::string& in_token);

        /// The string claim in_name of the token's payload; out_value is set only when found.
        static TEJwtClaimResult GetStringClaim(
            const std::string& in_token,
            const char* in_name,
            std::string& out_value);

        TEJwt() = delete;
    };
}
}
