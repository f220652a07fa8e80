#pragma once
// Reading the claims of a JWT without verifying its signature: only to learn when a token the
// driver holds expires. Split, Base64url and JSON; a library could replace it.

#include "Tools/TalvoTypes.h"

#include <string>

namespace Talvo
{
namespace ThriftExtension
{
    class TEJwt
    {
    public:
        /// The "exp" claim (Unix seconds) of the token's payload; throws "TEJwtDecodeError" for a
        /// token without a payload, a payload that is not Base64url JSON, or no integer "exp".
        static talvo_int64 GetExpiryClaim(const std::string& in_token);

        /// Standard Base64 of the Base64url text (padding added).
        static std::string Base64UrlToBase64(const std::string& in_text);

        TEJwt() = delete;
    };
}
}
