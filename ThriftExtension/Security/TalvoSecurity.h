#pragma once
// The process-wide security object and the Kerberos credentials it hands out. Credentials are
// acquired lazily: making a factory or a connection's local credentials never touches GSS-API,
// so connections can be allocated on machines without a Kerberos library.

#include "DSI/Core/ICredentialFactory.h"
#include "DSI/Core/ICredentials.h"

namespace Talvo
{
namespace Support
{
    class ILogger;
}

namespace ThriftExtension
{
    /// The running user's Kerberos credentials; nothing is acquired until a security context is
    /// asked for.
    class TalvoLocalCredentials : public DSI::ICredentials
    {
    public:
        /// in_log (may be null) is borrowed.
        explicit TalvoLocalCredentials(Support::ILogger* in_log) : m_log(in_log) {}

        Support::ILogger* GetLog() const { return m_log; }

    private:
        Support::ILogger* m_log;
    };

    class TalvoCredentialFactory : public DSI::ICredentialFactory
    {
    public:
        /// in_log (may be null) is borrowed.
        explicit TalvoCredentialFactory(Support::ILogger* in_log) : m_log(in_log) {}

        /// New local credentials in initiate mode, owned by the caller.
        DSI::ICredentials* GetLocalCredentials() override;

    private:
        Support::ILogger* m_log;
    };

    /// One per process, between driver start-up and shut-down.
    class TalvoSecurity
    {
    public:
        /// Makes the process's object (once); the driver's start-up calls it.
        static void Create();

        /// Deletes the process's object; shut-down calls it.
        static void Destroy();

        /// The process's object; null outside start-up and shut-down.
        static TalvoSecurity* GetInstance();

        /// A new factory over this object, owned by the caller.
        DSI::ICredentialFactory* CreateCredentialFactory(Support::ILogger* in_log);

        /// The credential-factory hook of the driver's start-up: the process object's factory.
        static DSI::ICredentialFactory* CreateCredentialFactoryHook(Support::ILogger* in_log);

    private:
        TalvoSecurity() {}
    };
}
}
