#pragma once
// The local credentials a data-store connection may authenticate with.

#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <functional>

namespace Talvo
{
namespace DSI
{
    class ISecurityContext;

    /// Kept alive by the connection that received them; what they hold is the data store's.
    class ICredentials
    {
    public:
        virtual ~ICredentials() {}

        /// A new context for in_target (a service principal), owned by the caller.
        virtual ISecurityContext* GetSecurityContext(const Support::talvo_wstring& in_target) = 0;

        /// The same with the credentials of in_principal.
        virtual ISecurityContext* GetSecurityContext(const Support::talvo_wstring& in_principal,
                                                     const Support::talvo_wstring& in_target) = 0;

        /// The principal the credentials stand for.
        virtual Support::talvo_wstring GetName() = 0;

        /// Runs in_action as the credentials' user (on the calling thread).
        virtual void ExecuteAs(const std::function<void()>& in_action) = 0;
    };
}
}
