#pragma once
// The browser flow's token provider as the HTTP connection's client uses it. The OAuth library,
// which lies above this one, supplies it (TETCLIServiceWebBasedAuthClient::SetOAuthProviderFactory).

#include "Tools/TalvoTypes.h"

#include <map>
#include <string>

namespace Talvo
{
namespace ThriftExtension
{
    class ITEOAuthTokenProvider
    {
    public:
        virtual ~ITEOAuthTokenProvider() {}

        /// Obtains a token: results 5 the refresh token, 6 the access token, 7 the expiry in Unix
        /// seconds as decimal text; a missing entry reads as empty. Throws when none is obtained.
        virtual void DoAuth(std::map<talvo_uint16, std::string>& out_results) = 0;
    };
}
}
