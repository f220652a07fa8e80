#include "TestStore/TestStore.h"

#include "DSI/Core/DSIDriverFactory.h"

#include <unistd.h>

using namespace Talvo::DSI;

namespace TalvoTest
{
    namespace
    {
        IDriver* MakeTestStoreDriver(unsigned long& out_instanceId)
        {
            out_instanceId = static_cast<unsigned long>(::getpid());
            return new TestStoreDriver();
        }
    }

    TestStoreDriver::TestStoreDriver()
    {
    }

    IEnvironment* TestStoreDriver::CreateEnvironment()
    {
        return new TestStoreEnvironment(this);
    }

    IConnection* TestStoreEnvironment::CreateConnection()
    {
        // Connections arrive with the connection layer.
        return nullptr;
    }

    void InstallTestStore()
    {
        SetDSIDriverFactory(&MakeTestStoreDriver);
    }

    void UninstallTestStore()
    {
        SetDSIDriverFactory(nullptr);
    }
}
