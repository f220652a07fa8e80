#pragma once
// How start-up creates the data store's driver, which lives in a layer above this library.

namespace Talvo
{
namespace DSI
{
    class IDriver;

    /// Creates the data store's driver: sets out_instanceId to the process id, sets the product
    /// information (which may point the settings reader at another ini file) and returns a new
    /// driver owned by the caller.
    typedef IDriver* (*DSIDriverFactoryFunction)(unsigned long& out_instanceId);

    /// Installs the data store's driver factory (null removes it). The layer that supplies the
    /// driver installs it before the first environment is allocated.
    void SetDSIDriverFactory(DSIDriverFactoryFunction in_factory);

    /// Calls the installed factory. Without one, fails the assertion "s_driverFactory".
    IDriver* DSIDriverFactory(unsigned long& out_instanceId);
}
}
