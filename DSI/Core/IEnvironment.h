#pragma once
// The data store's side of an ODBC environment handle.

#include "DSI/Core/DSIEnvPropertyKey.h"
#include "Support/PlatformAbstraction/SharedPtr.h"

namespace Talvo
{
namespace Support
{
    class AttributeData;
    class ILogger;
    class IWarningListener;
}

namespace DSI
{
    class DSIMessageSource;
    class IConnection;
    class ICredentials;
    class IDriver;

    /// Creates the data store's connections and keeps the environment attributes the ODBC
    /// layer forwards.
    class IEnvironment
    {
    public:
        virtual ~IEnvironment();

        /// The parent driver's message source.
        virtual Support::SharedPtr<DSIMessageSource> GetMessageSource() = 0;

        virtual Support::IWarningListener* GetWarningListener() = 0;

        /// Stores the listener (not owned), replacing an earlier one.
        virtual void RegisterWarningListener(Support::IWarningListener* in_listener) = 0;

        /// A new connection, owned by the caller.
        virtual IConnection* CreateConnection() = 0;

        /// A new connection for local credentials, owned by the caller.
        virtual IConnection* CreateConnection(ICredentials* in_credentials) = 0;

        /// The parent driver's log.
        virtual Support::ILogger* GetLog() = 0;

        virtual IDriver* GetParentDriver() = 0;

        /// The stored value, still owned by the environment; an unknown key throws
        /// "DSIEnvPropNotFound".
        virtual const Support::AttributeData* GetProperty(DSIEnvPropertyKey in_key) = 0;

        /// Stores in_value, taking ownership (also when it fails).
        virtual void SetProperty(DSIEnvPropertyKey in_key, Support::AttributeData* in_value) = 0;

    protected:
        IEnvironment();
    };
}
}
