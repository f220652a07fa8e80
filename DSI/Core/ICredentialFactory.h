#pragma once
// Makes the credentials a connection authenticates with; the security object hands these out.

namespace Talvo
{
namespace DSI
{
    /// Owned by whoever asked the driver for it.
    class ICredentialFactory
    {
    public:
        virtual ~ICredentialFactory() {}
    };
}
}
