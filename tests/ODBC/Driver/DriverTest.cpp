// The driver object: start-up over the test store, environments, handle lookups, tear-down.

#include "ODBC/Driver/Driver.h"

#include "ODBC/Attributes/EnvironmentAttributes.h"
#include "ODBC/Connection/Connection.h"
#include "ODBC/Descriptor/AppDescriptor.h"
#include "ODBC/Environment/Environment.h"
#include "ODBC/ODBCDriverTestSupport.h"
#include "ODBC/Statement/Statement.h"
#include "Support/PlatformAbstraction/Platform.h"

#include <sql.h>

#include <cstdint>

using namespace Talvo::ODBC;
using namespace Talvo::Support;
using namespace TalvoTest;

namespace
{
    // Makes a handle value from a number, either one the driver never issued or one it is expected
    // to issue.
    void* H(std::uintptr_t in_value) { return reinterpret_cast<void*>(in_value); }

    // Records the environments a test allocates so that TearDown can free what is left. This
    // matters because the driver is shared by the whole process and goes away only with its last
    // environment.
    class DriverTest : public ODBCDriverTest
    {
    protected:
        void TearDown() override
        {
            // Whatever a test left, the driver goes, so the next test starts from nothing.
            if (nullptr != m_handles[0])
            {
                for (void* handle : m_handles)
                {
                    if (nullptr != handle)
                    {
                        // Freeing the last environment hands the driver to this pointer, which
                        // destroys it at the end of the block. That happens before the base
                        // tear-down runs.
                        AutoPtr<Driver> driver;
                        Driver::GetDriverUnchecked()->FreeEnvironment(handle, driver);
                    }
                }
            }
            ODBCDriverTest::TearDown();
        }

        // The first call also starts the driver, so settings have to be written before it. The
        // handle goes into the first empty slot; there are four, and a fifth open environment
        // would not be recorded.
        void* Allocate()
        {
            void* handle = nullptr;
            EXPECT_EQ(SQL_SUCCESS, Driver::GetDriver()->CreateEnvironment(&handle));
            for (void*& slot : m_handles)
            {
                if (nullptr == slot)
                {
                    slot = handle;
                    break;
                }
            }
            return handle;
        }

        short Free(void* in_handle, AutoPtr<Driver>& out_driver)
        {
            const short result = Driver::GetDriverUnchecked()->FreeEnvironment(in_handle, out_driver);
            for (void*& slot : m_handles)
            {
                // The slot is cleared only when freeing succeeded, so a handle that was refused
                // stays recorded for TearDown.
                slot = (slot == in_handle && SQL_SUCCESS == result) ? nullptr : slot;
            }
            return result;
        }

        void* m_handles[4] = {nullptr, nullptr, nullptr, nullptr};
    };
}

TEST_F(DriverTest, LastEnvironmentHandsTheDriverBack)
{
    void* first = Allocate();
    void* second = Allocate();
    ASSERT_NE(nullptr, first);
    Driver* driver = Driver::GetDriverUnchecked();
    EXPECT_EQ(first, static_cast<void*>(driver->GetEnvironment(first)));
    EXPECT_NE(nullptr, Platform::GetPlatform());

    AutoPtr<Driver> taken;
    // A value that was never issued is refused and leaves both environments in place.
    EXPECT_EQ(SQL_INVALID_HANDLE, Free(H(0x10), taken));
    EXPECT_EQ(SQL_SUCCESS, Free(first, taken));
    // The second environment is still open, so the driver is not handed over yet.
    EXPECT_TRUE(taken.IsNull());
    // A freed environment is no longer found, nor freed twice.
    EXPECT_EQ(nullptr, driver->GetEnvironment(first));
    EXPECT_EQ(SQL_INVALID_HANDLE, Free(first, taken));

    EXPECT_EQ(SQL_SUCCESS, Free(second, taken));
    // The caller now owns the driver. It is no longer reachable through GetDriverUnchecked,
    // although the object is still alive in taken.
    EXPECT_EQ(driver, taken.Get());
    EXPECT_THROW(Driver::GetDriverUnchecked(), std::exception);
    // Destroying the driver is what stops the platform, so it is done before the check below.
    taken.Attach(nullptr);
    // Everything the driver started is stopped again.
    EXPECT_EQ(nullptr, Platform::GetPlatform());
}

TEST_F(DriverTest, ValidatedHandlesAreSmallNumbersOfOneCounter)
{
    WriteSettings("EnableODBCHandleValidation=1\n");
    void* first = Allocate();
    void* second = Allocate();
    EXPECT_EQ(H(1), first);
    EXPECT_EQ(H(2), second);
    Driver* driver = Driver::GetDriverUnchecked();
    // The number 1 belongs to an environment, so looking it up as another kind finds nothing.
    // Values 0 and 3 were not issued at all.
    EXPECT_EQ(nullptr, driver->GetConnection(H(1)));
    EXPECT_EQ(nullptr, driver->GetStatement(H(2)));
    EXPECT_EQ(nullptr, driver->GetDescriptor(H(1)));
    EXPECT_EQ(nullptr, driver->GetEnvironment(H(0)));
    EXPECT_EQ(nullptr, driver->GetEnvironment(H(3)));
    AutoPtr<Driver> taken;
    EXPECT_EQ(SQL_SUCCESS, Free(first, taken));
    EXPECT_EQ(nullptr, driver->GetEnvironment(H(1)));
    // The freed number is used again: the next handle is 1, not 3. The second environment kept the
    // driver, and with it the counter, alive in between.
    EXPECT_EQ(H(1), Allocate());
}

TEST_F(DriverTest, UnvalidatedHandlesAreAddressesAndStillChecked)
{
    void* handle = Allocate();
    Driver* driver = Driver::GetDriverUnchecked();
    Environment* environment = driver->GetEnvironment(handle);
    ASSERT_NE(nullptr, environment);
    // Without the validation setting the handle is the environment's own address, unlike the small
    // numbers in the test above.
    EXPECT_EQ(static_cast<void*>(environment), handle);
    // The environment's address is no connection, statement or descriptor.
    EXPECT_EQ(nullptr, driver->GetConnection(handle));
    EXPECT_EQ(nullptr, driver->GetStatement(handle));
    EXPECT_EQ(nullptr, driver->GetAppDescriptor(handle));
}

TEST_F(DriverTest, SwitchesFromTheSettings)
{
    // Switches accept words as well as digits: "no" reads as false just as "1" reads as true. They
    // are static members filled at start-up, so the file is written before Allocate.
    WriteSettings("DisableOdbcAsyncExecution=1\nSqlGetDataCanBeCancelledOrRunAsynchronously=no\n");
    Allocate();
    EXPECT_TRUE(Driver::s_disableOdbcAsyncExecution);
    EXPECT_FALSE(Driver::s_allowSqlGetDataToBeCancelledOrRunAsynchronously);
    // The data-store driver's default for increased statement concurrency is 1.
    EXPECT_TRUE(Driver::s_allowIncreasedStmtConc);
    EXPECT_NE(nullptr, Driver::GetDriverUnchecked()->GetSemantics());
    EXPECT_NE(nullptr, Driver::GetDriverUnchecked()->GetDSILog());
}

TEST_F(DriverTest, AStartUpFailureLeavesNoDriver)
{
    // Narrow text in UTF-16 or UTF-32 does not end in one zero byte, so neither may be the
    // application's narrow encoding; start-up names the setting.
    for (const char* encoding : {"UTF-16", "UTF-32", "UTF-16BE"})
    {
        SCOPED_TRACE(encoding);
        // Each pass starts the driver anew, which works only because the failed attempt before it
        // left nothing behind.
        WriteSettings(std::string("ANSIENCODING=") + encoding + "\n");
        try
        {
            // Called directly, not through Allocate, since the error is expected before there is
            // an environment to record.
            Driver::GetDriver();
            ADD_FAILURE() << "start-up accepted the encoding";
        }
        catch (const std::exception& e)
        {
            EXPECT_NE(std::string::npos, std::string(e.what()).find("ANSIENCODING")) << e.what();
        }
        // Also checks that a failed start-up has taken down the platform.
        EXPECT_EQ(nullptr, Platform::GetPlatform());
    }
    EXPECT_THROW(Driver::GetDriverUnchecked(), std::exception);
    EXPECT_EQ(nullptr, Platform::GetPlatform());
    // The next attempt, with good settings, starts afresh.
    WriteSettings("");
    // Going through Allocate records the environment, so TearDown frees it and the driver with it.
    EXPECT_NE(nullptr, Allocate());
}
