#pragma once
// The driver base of every driver on the Thrift transports: the standard driver log, the
// Kerberos credential factory and local credentials for every new connection.

#include "DriverSupport/Core/DSCommonDriver.h"

namespace Talvo
{
namespace ThriftExtension
{
    class TEDriver : public DriverSupport::DSCommonDriver
    {
    public:
        ~TEDriver() override;

        /// A new credential factory of the process's security object, logging to the driver
        /// log; owned by the caller.
        DSI::ICredentialFactory* CreateCredentialFactory() override;

    protected:
        /// Installs the driver log under the standard driver log file name.
        TEDriver();

        /// Driver property 20 = 1: every new connection gets the user's local credentials.
        virtual void SetDriverPropertyValues();
    };
}
}
