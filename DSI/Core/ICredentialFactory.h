#pragma once
// Makes the credentials a connection authenticates with; the security object hands these out.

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
    };
}
}
