#pragma once
// This driver's environment object: it makes the connections.

#include "DSI/Core/DSIEnvironment.h"

namespace Talvo
{
namespace Fenro
{
    class FenroEnvironment : public DSI::DSIEnvironment
    {
    public:
        explicit FenroEnvironment(DSI::IDriver* in_driver);

        ~FenroEnvironment() override;

        /// A new connection without credentials, owned by the caller.
        DSI::IConnection* CreateConnection() override;

        /// A new connection with the user's local credentials (not owned by it).
        DSI::IConnection* CreateConnection(DSI::ICredentials* in_credentials) override;
    };
}
}
