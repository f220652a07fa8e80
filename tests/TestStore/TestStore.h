#pragma once
// A small data store of our own behind the DSI bases, through which the ODBC layer is tested
// before the real driver exists. Its answers come from tables.

#include "DSI/Core/DSIDriver.h"
#include "DSI/Core/DSIEnvironment.h"

namespace TalvoTest
{
    /// The test store's driver: the DSI driver's defaults plus what a concrete driver must add.
    class TestStoreDriver : public Talvo::DSI::DSIDriver
    {
    public:
        TestStoreDriver();

        Talvo::DSI::IEnvironment* CreateEnvironment() override;
        Talvo::DSI::ICredentialFactory* CreateCredentialFactory() override { return nullptr; }

        using DSIDriver::SetProperty;
    };

    class TestStoreEnvironment : public Talvo::DSI::DSIEnvironment
    {
    public:
        explicit TestStoreEnvironment(Talvo::DSI::IDriver* in_driver) : DSIEnvironment(in_driver) {}

        Talvo::DSI::IConnection* CreateConnection() override;
        using DSIEnvironment::CreateConnection;
    };

    /// Installs the test store as the driver that start-up creates (null factory removes it).
    void InstallTestStore();
    void UninstallTestStore();
}
