/*
 * Registers drivers with the process-wide DSIDriverSingleton and checks what that leaves behind:
 * the chunk sizes copied from driver properties, the global log sink, and the folder handed out by
 * GetVuziroriFilePath. A driver that logs into memory lets the tests count which log a warning
 * reached. The singleton's state is static and outlives a test, so a guard object clears the
 * registration while the driver still exists. Settings reach the code through environment
 * variables that the shared fixture removes afterwards. The cache size test needs no driver and
 * runs without the fixture.
 */
#include "DSI/Core/DSIDriverSingleton.h"

#include "DSI/Core/DSICoreTestSupport.h"
#include "Support/Logging/ILogger.h"
#include "common/RecordingLogger.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <sys/stat.h>

using namespace Talvo::DSI;
using namespace Talvo::Support;
using namespace TalvoTest;

namespace
{
    /// A driver whose log is a recording logger, so registration and warnings can be seen.
    class RecordingDriver : public TestDriver
    {
    public:
        // Hands out a pointer to a member, so the global logger must let go of it before this
        // driver is destroyed.
        ILogger* GetDriverLog() override { return &m_log; }

        // Starts at LOG_WARNING, the level the tests log at and the level of the warning about
        // encrypted folders.
        RecordingLogger m_log{ LOG_WARNING };
    };

    /// Clears the registration before the registered driver goes away.
    struct Registration
    {
        // Locals are destroyed in reverse order, so a Registration has to be declared after the
        // drivers it covers. The encryption flag is static too and is put back here directly.
        ~Registration()
        {
            DSIDriverSingleton::SetInstance(nullptr, 0);
            DSIDriverSingleton::m_encryptSwapFile = false;
        }
    };

    class DSIDriverSingletonTest : public DSICoreTest
    {
    protected:

        // A path that cannot be read counts as no directory, which lets a test ask about a folder
        // that must not exist.
        bool IsDirectory(const std::string& in_path)
        {
            struct stat info;
            return (0 == ::stat(in_path.c_str(), &info)) && S_ISDIR(info.st_mode);
        }
    };

    TEST_F(DSIDriverSingletonTest, RegistrationCopiesChunkSizesAndSwapsTheGlobalLogSink)
    {
        RecordingDriver first;
        RecordingDriver second;
        Registration registration;
        // Three different values, so that a size copied into the wrong static field shows up. The
        // FOR_LENGTH property is the one that ends up in m_maxExtraRetrieveDataChunkSize.
        first.SetProperty(DSI_DRIVER_MAXIMUM_RETRIEVE_DATA_CHUNK_SIZE, AttributeData::MakeNewInt32AttributeData(1).Detach());
        first.SetProperty(DSI_DRIVER_MAXIMUM_PUSH_PARAM_DATA_CHUNK_SIZE, AttributeData::MakeNewInt32AttributeData(2).Detach());
        first.SetProperty(DSI_DRIVER_MAXIMUM_RETRIEVE_DATA_FOR_LENGTH, AttributeData::MakeNewInt32AttributeData(3).Detach());
        DSIDriverSingleton::SetInstance(&first, 77);

        EXPECT_EQ(&first, DSIDriverSingleton::GetDSIDriver());
        EXPECT_EQ(77u, first.GetInstanceID());
        EXPECT_EQ(1, DSIDriverSingleton::m_maxRetrieveDataChunkSize);
        EXPECT_EQ(2, DSIDriverSingleton::m_maxPushParamDataChunkSize);
        EXPECT_EQ(3, DSIDriverSingleton::m_maxExtraRetrieveDataChunkSize);
        EXPECT_EQ("/tmp/", Narrow(DSIDriverSingleton::m_vuziroriPath));

        ILogger::GetGlobalLogger().LogWarning("ns", "cls", "fn", "one");
        EXPECT_EQ(1u, first.m_log.GetRecords().size());

        // Registering the same driver again keeps its log a sink.
        DSIDriverSingleton::SetInstance(&first, 77);
        // The count must go from 1 to exactly 2: a sink dropped on re-registration would leave 1,
        // a sink added twice would give 3.
        ILogger::GetGlobalLogger().LogWarning("ns", "cls", "fn", "two");
        EXPECT_EQ(2u, first.m_log.GetRecords().size());

        DSIDriverSingleton::SetInstance(&second, 78);
        ILogger::GetGlobalLogger().LogWarning("ns", "cls", "fn", "three");
        // The replaced driver stays at 2 records while the new one gets its first. The second
        // driver never set a chunk size, so its default 65532 replaces the 1 copied earlier.
        EXPECT_EQ(2u, first.m_log.GetRecords().size());
        EXPECT_EQ(1u, second.m_log.GetRecords().size());
        EXPECT_EQ(65532, DSIDriverSingleton::m_maxRetrieveDataChunkSize);

        DSIDriverSingleton::SetInstance(nullptr, 0);
        EXPECT_EQ(nullptr, DSIDriverSingleton::GetDSIDriver());
        ILogger::GetGlobalLogger().LogWarning("ns", "cls", "fn", "four");
        EXPECT_EQ(1u, second.m_log.GetRecords().size());
    }

    TEST_F(DSIDriverSingletonTest, NegativeChunkSizeIsRefusedWithItsName)
    {
        struct Case
        {
            DSIDriverPropertyKey m_key;
            const char* m_text;
        };
        // One key per case is set to -1 and the other two keep their valid defaults, so the
        // message has to name the offending property.
        const Case cases[] = {
            { DSI_DRIVER_MAXIMUM_RETRIEVE_DATA_CHUNK_SIZE,
              "DSI_DRIVER_MAXIMUM_RETRIEVE_DATA_CHUNK_SIZE was -1, must be non-negative." },
            { DSI_DRIVER_MAXIMUM_PUSH_PARAM_DATA_CHUNK_SIZE,
              "DSI_DRIVER_MAXIMUM_PUSH_PARAM_DATA_CHUNK_SIZE was -1, must be non-negative." },
            { DSI_DRIVER_MAXIMUM_RETRIEVE_DATA_FOR_LENGTH,
              "DSI_DRIVER_MAXIMUM_RETRIEVE_DATA_FOR_LENGTH was -1, must be non-negative." },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_text);
            RecordingDriver driver;
            Registration registration;
            driver.SetProperty(c.m_key, AttributeData::MakeNewInt32AttributeData(-1).Detach());
            try
            {
                DSIDriverSingleton::SetInstance(&driver, 1);
                ADD_FAILURE() << "no assertion";
            }
            catch (const std::runtime_error& e)
            {
                EXPECT_NE(std::string::npos, std::string(e.what()).find(c.m_text)) << e.what();
            }
            // A refused registration must not leave the driver reachable through the singleton.
            EXPECT_EQ(nullptr, DSIDriverSingleton::GetDSIDriver());
        }
    }

    TEST_F(DSIDriverSingletonTest, VuziroriFolderIsCreatedAndRecordedOnce)
    {
        // Must run before SetInstance: with no driver registered, asking for the path throws.
        EXPECT_THROW(DSIDriverSingleton::GetVuziroriFilePath(), std::runtime_error);

        SetEnv("SWAPFILEPATH", m_dir.File("swap"));
        RecordingDriver driver;
        Registration registration;
        DSIDriverSingleton::SetInstance(&driver, 1);
        // The setting has no trailing slash, but the path handed out does.
        const std::string expected = m_dir.File("swap") + "/";

        EXPECT_EQ(expected, Narrow(DSIDriverSingleton::GetVuziroriFilePath()));
        EXPECT_TRUE(IsDirectory(expected));
        struct stat status;
        ASSERT_EQ(0, ::stat(expected.c_str(), &status));
        // The mask drops the file type bits of st_mode; what remains must give access to the owner
        // alone.
        EXPECT_EQ(0700u, status.st_mode & 0777u);
        EXPECT_EQ(1, driver.m_folderCalls);
        EXPECT_EQ(expected, Narrow(driver.GetVuziroriFileFolder()));

        // The folder exists now: the same path, not recorded again.
        EXPECT_EQ(expected, Narrow(DSIDriverSingleton::GetVuziroriFilePath()));
        EXPECT_EQ(1, driver.m_folderCalls);
    }

    TEST_F(DSIDriverSingletonTest, EncryptedSwapNeverHandsOutAPlainFolder)
    {
        SetEnv("SWAPFILEPATH", m_dir.File("swap"));
        SetEnv("EncryptSwapFile", "1");
        RecordingDriver driver;
        Registration registration;
        DSIDriverSingleton::SetInstance(&driver, 1);
        ASSERT_TRUE(DSIDriverSingleton::m_encryptSwapFile);

        // Asks twice so that a first refusal cannot turn into a plain path later. Each call logs
        // its own warning, hence the 2 records expected below.
        for (int call = 0; call < 2; ++call)
        {
            SCOPED_TRACE(call);
            EXPECT_TRUE(DSIDriverSingleton::GetVuziroriFilePath().IsNull());
        }
        EXPECT_FALSE(IsDirectory(m_dir.File("swap")));
        EXPECT_EQ(0, driver.m_folderCalls);
        ASSERT_EQ(2u, driver.m_log.GetRecords().size());
        EXPECT_EQ("WARN Talvo::DSI::DSIDriverSingleton::GetVuziroriFilePath: "
                  "Cannot create encrypted folder for Vuzirori on Non-Windows platform currently",
                  driver.m_log.GetRecords()[0]);
    }

    TEST(DSIDriverSingletonCacheTest, L2CacheSizeFallsBackAndIsCached)
    {
        // The fallback is 256 * 1024 = 262144. The static field is read directly to show that the
        // first call stored it.
        EXPECT_EQ(262144, DSIDriverSingleton::GetL2CacheSize());
        EXPECT_EQ(262144, DSIDriverSingleton::m_l2CacheSize.load());
        EXPECT_EQ(262144, DSIDriverSingleton::GetL2CacheSize());
    }
}
