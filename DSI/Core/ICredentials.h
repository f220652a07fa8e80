#pragma once
// The local credentials a data-store connection may authenticate with.

namespace Talvo
{
namespace DSI
{
    /// Kept alive by the connection that received them; what they hold is the data store's.
    class ICredentials
    {
    public:
        virtual ~ICredentials() {}
    };
}
}
