#pragma once
// Makes the credentials a connection authenticates with; the security object hands these out.

#include <vector>

namespace Talvo
{
namespace DSI
{
    class ICredentials;

    /// Owned by whoever asked the driver for it.
    class ICredentialFactory
    {
    public:
        virtual ~ICredentialFactory() {}

        /// The current user's local credentials, owned by the caller; null when there are none.
        virtual ICredentials* GetLocalCredentials() { return nullptr; }

        /// Acceptor side: takes a client's token and fills out_token with the answer; the
        /// authenticated credentials (owned by the caller) once established, else null.
        virtual ICredentials* GetAuthenticatedCredentials(const std::vector<unsigned char>& /*in_token*/,
                                                          std::vector<unsigned char>& out_token)
        {
            out_token.clear();
            return nullptr;
        }
    };
}
}
