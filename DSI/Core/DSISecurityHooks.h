#pragma once
// How start-up creates and destroys the process-wide security object (the GSS-API wrapper's
// owner), which lives in a layer above this library, and how the driver asks it for credential
// factories.

namespace Talvo
{
namespace Support
{
    class ILogger;
}

namespace DSI
{
    class ICredentialFactory;

    /// Called under the start-up lock: m_create fills the security object's holder, m_destroy
    /// deletes it and empties the holder. Either may be null.
    struct DSISecurityHooks
    {
        void (*m_create)();
        void (*m_destroy)();
    };

    /// Asks the security object for a new credential factory logging to in_log, owned by the
    /// caller.
    typedef ICredentialFactory* (*CredentialFactoryHook)(Support::ILogger* in_log);

    /// Installs the hooks of the layer that owns the security object; { nullptr, nullptr }
    /// removes them.
    void SetDSISecurityHooks(const DSISecurityHooks& in_hooks);

    /// Installs (or with null removes) the credential-factory hook of that same layer.
    void SetCredentialFactoryHook(CredentialFactoryHook in_hook);

    /// Creates the security object through the installed hook; without one there is none, and
    /// asking for a credential factory later fails as it does before start-up.
    void CreateSecurityObject();

    /// Destroys the security object through the installed hook, if any.
    void DestroySecurityObject();

    /// A new credential factory from the security object, logging to in_log. Fails the assertion
    /// "s_instance" while no security object exists (before start-up made one, after shut-down
    /// destroyed it) or no hook can reach it.
    ICredentialFactory* CreateCredentialFactory(Support::ILogger* in_log);
}
}
