#pragma once
// How start-up creates and destroys the process-wide security object (the GSS-API wrapper's
// owner), which lives in a layer above this library.

namespace Talvo
{
namespace DSI
{
    /// Called under the start-up lock: m_create fills the security object's holder, m_destroy
    /// deletes it and empties the holder. Either may be null.
    struct DSISecurityHooks
    {
        void (*m_create)();
        void (*m_destroy)();
    };

    /// Installs the hooks of the layer that owns the security object; { nullptr, nullptr }
    /// removes them.
    void SetDSISecurityHooks(const DSISecurityHooks& in_hooks);

    /// Creates the security object through the installed hook; without one there is none, and
    /// asking for a credential factory later fails as it does before start-up.
    void CreateSecurityObject();

    /// Destroys the security object through the installed hook, if any.
    void DestroySecurityObject();
}
}
