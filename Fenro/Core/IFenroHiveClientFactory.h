#pragma once
// How a connection reaches the backend connection layer: the client factory it creates on first
// use, and the clients that factory makes. The backend layer installs the maker of its factory;
// tests install doubles.

#include "Fenro/Core/IFenroHiveClient.h"
#include "Tools/TalvoTypes.h"

#include <string>
#include <vector>

namespace Talvo
{
namespace DSI
{
    class ICredentials;
}

namespace Support
{
    class ILogger;
    class IWarningListener;
}

namespace Fenro
{
    class FenroCurrentDatabaseManager;
    class IFenroInitialNamespace;
    class FenroSettings;
    class FenroSSPropertyManager;

    /// The connection's client factory. Deleting it closes the session and the pooled backend
    /// connections.
    class IFenroHiveClientFactory
    {
    public:
        virtual ~IFenroHiveClientFactory() {}

        /// A new client, owned by the caller.
        virtual IFenroHiveClient* CreateClient(Support::IWarningListener* in_listener) = 0;

        /// Closes the pooled backend connections so that new ones are made.
        virtual void ResetBackendConnections() = 0;

        /// Applies the connection's current socket time-out to the pooled connections.
        virtual void UpdateHS2BackendCxnsSocketTimeout() = 0;

        /// Applies the session configuration again (connection reset).
        virtual void ReinitializeSession() = 0;

        /// The session's initial namespace (the session manager) once it exists, else null.
        virtual IFenroInitialNamespace* GetInitialNamespace() { return nullptr; }

        /// The protocol version the server answered at OpenSession (the session manager's).
        virtual talvo_int32 GetProtocolVersion() = 0;

        /// Called from another thread while an establishment may be under way: shuts down every
        /// socket it opened or is opening, so that it fails at once instead of waiting on the
        /// server or a proxy.
        virtual void AbortPendingEstablishment() = 0;

        /// Open and close the span that AbortPendingEstablishment reaches: from before the first
        /// socket to after the connection test has returned.
        virtual void BeginEstablishment() {}
        virtual void EndEstablishment() {}

        /// A disconnect begins: every exchange its teardown makes ends by the steady-clock time
        /// in_deadlineMs (milliseconds).
        virtual void BeginTeardown(talvo_int64 /*in_deadlineMs*/) {}
    };

    /// What a client factory is built with; everything is owned by the connection.
    struct FenroClientFactoryContext
    {
        FenroSettings& m_settings;
        Support::ILogger& m_log;
        Support::IWarningListener* m_warningListener;
        DSI::ICredentials* m_credentials;
        FenroCurrentDatabaseManager* m_currentDatabaseManager;
        /// Told of every new session and around every statement; may be null.
        const std::vector<FenroSSPropertyManager*>* m_ssPropertyManagers;
    };

    typedef IFenroHiveClientFactory* (*FenroHiveClientFactoryMaker)(const FenroClientFactoryContext& in_context);

    /// Installs the maker of client factories (null removes it). Without one, establishing a
    /// backend connection fails with "FenroBackendLayerUnavailable".
    void SetFenroHiveClientFactoryMaker(FenroHiveClientFactoryMaker in_maker);

    FenroHiveClientFactoryMaker GetFenroHiveClientFactoryMaker();

    /// Installs in_maker only when no maker is installed (the driver's own factory; tests that
    /// installed a double keep it).
    void SetDefaultFenroHiveClientFactoryMaker(FenroHiveClientFactoryMaker in_maker);
}
}
