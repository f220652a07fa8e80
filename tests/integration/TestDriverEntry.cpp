// The loadable test driver: the ODBC layer with the test data store behind it, for clients that
// go through a real driver manager.

#include "TestStore/TestStore.h"

namespace
{
    // Loading only installs the data-store factory; the first environment starts the driver.
    [[maybe_unused]] const bool s_testStoreInstalled = (TalvoTest::InstallTestStore(), true);
}
