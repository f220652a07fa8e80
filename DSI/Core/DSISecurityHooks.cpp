#include "DSI/Core/DSISecurityHooks.h"

namespace Talvo
{
namespace DSI
{
namespace
{
    // Changed and used only under the start-up lock.
    DSISecurityHooks s_hooks = { nullptr, nullptr };
}

    void SetDSISecurityHooks(const DSISecurityHooks& in_hooks)
    {
        s_hooks = in_hooks;
    }

    void CreateSecurityObject()
    {
        if (nullptr != s_hooks.m_create)
        {
            s_hooks.m_create();
        }
    }

    void DestroySecurityObject()
    {
        if (nullptr != s_hooks.m_destroy)
        {
            s_hooks.m_destroy();
        }
    }
}
}
