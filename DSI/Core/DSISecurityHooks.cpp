#include "DSI/Core/DSISecurityHooks.h"

#include "Support/Exceptions/AssertHelpers.h"

#include <atomic>

namespace Talvo
{
namespace DSI
{
namespace
{
    // Changed and used only under the start-up lock.
    DSISecurityHooks s_hooks = { nullptr, nullptr };

    // Installed before start-up; read by connections afterwards.
    std::atomic<CredentialFactoryHook> s_credentialFactoryHook(nullptr);

    // Set by start-up, cleared by shut-down, read by any thread asking for credentials.
    std::atomic<bool> s_securityObjectExists(false);
}

    void SetDSISecurityHooks(const DSISecurityHooks& in_hooks)
    {
        s_hooks = in_hooks;
    }

    void SetCredentialFactoryHook(CredentialFactoryHook in_hook)
    {
        s_credentialFactoryHook.store(in_hook);
    }

    void CreateSecurityObject()
    {
        if (nullptr != s_hooks.m_create)
        {
            s_hooks.m_create();
            s_securityObjectExists.store(true);
        }
    }

    void DestroySecurityObject()
    {
        // Cleared first so that nobody reaches an object being deleted.
        s_securityObjectExists.store(false);
        if (nullptr != s_hooks.m_destroy)
        {
            s_hooks.m_destroy();
        }
    }

    ICredentialFactory* CreateCredentialFactory(Support::ILogger* in_log)
    {
        CredentialFactoryHook hook = s_credentialFactoryHook.load();
        TALVO_ASSERT_MSG(s_securityObjectExists.load() && (nullptr != hook), "%s", "s_instance");
        return hook(in_log);
    }
}
}
