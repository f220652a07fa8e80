// Start-up and shut-down of the process-wide objects: order, use counting, threads, and what a
// failure half-way leaves behind. The test doubles record what happens to them in one list.

#include "DSI/Core/SharedSingletonManager.h"

#include "DSI/Core/DSIDriver.h"
#include "DSI/Core/DSIDriverFactory.h"
#include "DSI/Core/DSIDriverSingleton.h"
#include "DSI/Core/DSISecurityHooks.h"
#include "DSI/Core/UtilityFactory.h"
#include "Support/Logging/ILogger.h"
#include "Support/PlatformAbstraction/ITask.h"
#include "Support/PlatformAbstraction/SingletonWrapperT.h"
#include "Support/PlatformAbstraction/TalvoSettingReader.h"
#include "Support/PlatformAbstraction/ThreadPool.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"
#include "Support/TypedDataWrapper/AttributeData.h"
#include "Support/TypedDataWrapper/SqlCDataPool.h"
#include "Support/TypedDataWrapper/SqlCDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadataFactory.h"
#include "Support/TypedDataWrapper/SqlConverterFactory.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "Tools/TalvoTrace.h"
#include "common/TempDirectory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace Talvo::DSI;
using namespace Talvo::Support;

namespace
{
    // Guards s_events, since the pool's worker thread and the threads that tests start all record
    // into the one list.
    std::mutex s_eventsLock;
    std::vector<std::string> s_events;

    void Record(const std::string& in_event)
    {
        std::lock_guard<std::mutex> lock(s_eventsLock);
        s_events.push_back(in_event);
    }

    // Hands over the list and leaves it empty in one step under the lock, so two calls in a row
    // split the events into what came before the first call and what came between the two.
    std::vector<std::string> TakeEvents()
    {
        std::lock_guard<std::mutex> lock(s_eventsLock);
        std::vector<std::string> events;
        events.swap(s_events);
        return events;
    }

    /// Where a start-up is made to fail; "" for nowhere.
    std::string s_failAt;
    /// How: "null" returns no object, anything else throws.
    std::string s_failHow;
    // Makes TestDriver::GetProperty throw for the driver version and for no other key.
    bool s_versionUnreadable = false;
    // Not reset between tests, unlike s_driversMade, so a driver that outlives its test also shows
    // up in the checks of later ones. Both counters are atomic because start-ups may run on
    // several threads.
    std::atomic<int> s_driversAlive(0);
    std::atomic<int> s_driversMade(0);

    /// Records in_step, then fails there when asked to, else makes the object.
    template <typename T, typename Maker>
    T* MaybeFail(const std::string& in_step, Maker in_make)
    {
        // Recorded before the failure, so a step that fails still stands in the list as one that
        // was reached.
        Record(in_step);
        if (s_failAt == in_step)
        {
            if ("null" == s_failHow)
            {
                return nullptr;
            }
            throw std::runtime_error("failure injected at " + in_step);
        }
        // The new object belongs to the caller. T has to be named at each call because it appears
        // only in the return type and cannot be deduced from the maker.
        return in_make();
    }

    // Factories whose destruction shows in the list.
    class TestConverterFactory : public SqlConverterFactory
    {
    public:
        ~TestConverterFactory() override { Record("~SqlConverterFactory"); }
    };
    class TestDataFactory : public SqlDataFactory
    {
    public:
        ~TestDataFactory() override { Record("~SqlDataFactory"); }
    };
    class TestDataTypeUtilities : public SqlDataTypeUtilities
    {
    public:
        ~TestDataTypeUtilities() override { Record("~SqlDataTypeUtilities"); }
    };
    // Passes both encodings to the base class, so a test can read back from the finished factory
    // what start-up handed to it.
    class TestTypeMetadataFactory : public SqlTypeMetadataFactory
    {
    public:
        TestTypeMetadataFactory(EncodingType in_char, EncodingType in_wchar) : SqlTypeMetadataFactory(in_char, in_wchar) {}
        ~TestTypeMetadataFactory() override { Record("~SqlTypeMetadataFactory"); }
    };
    class TestCDataTypeUtilities : public SqlCDataTypeUtilities
    {
    public:
        ~TestCDataTypeUtilities() override { Record("~SqlCDataTypeUtilities"); }
    };
    class TestCTypeMetadataFactory : public SqlCTypeMetadataFactory
    {
    public:
        ~TestCTypeMetadataFactory() override { Record("~SqlCTypeMetadataFactory"); }
    };

    // Makes the six recording factories, each through MaybeFail, so a test can break any one of
    // the six steps by its name. Its own destructor records too, because start-up is expected to
    // be done with it, and destroy it, before Initialize returns.
    class TestUtilityFactory : public UtilityFactory
    {
    public:
        ~TestUtilityFactory() override { Record("~UtilityFactory"); }
        SqlConverterFactory* CreateSqlConverterFactory() override
        {
            // The explicit base type lets the lambda's derived pointer convert on return and gives
            // the null case the same type.
            return MaybeFail<SqlConverterFactory>("CreateSqlConverterFactory", [&]() { return new TestConverterFactory(); });
        }
        SqlDataFactory* CreateSqlDataFactory() override
        {
            return MaybeFail<SqlDataFactory>("CreateSqlDataFactory", [&]() { return new TestDataFactory(); });
        }
        SqlDataTypeUtilities* CreateSqlDataTypeUtilities() override
        {
            return MaybeFail<SqlDataTypeUtilities>("CreateSqlDataTypeUtilities", [&]() { return new TestDataTypeUtilities(); });
        }
        SqlTypeMetadataFactory* CreateSqlTypeMetadataFactory(EncodingType in_char, EncodingType in_wchar) override
        {
            return MaybeFail<SqlTypeMetadataFactory>("CreateSqlTypeMetadataFactory", [&]() { return new TestTypeMetadataFactory(in_char, in_wchar); });
        }
        SqlCDataTypeUtilities* CreateSqlCDataTypeUtilities() override
        {
            return MaybeFail<SqlCDataTypeUtilities>("CreateSqlCDataTypeUtilities", [&]() { return new TestCDataTypeUtilities(); });
        }
        SqlCTypeMetadataFactory* CreateSqlCTypeMetadataFactory() override
        {
            return MaybeFail<SqlCTypeMetadataFactory>("CreateSqlCTypeMetadataFactory", [&]() { return new TestCTypeMetadataFactory(); });
        }
    };

    // Runs for the pool's worker threads. Each event other than THREAD_EVENT_STARTED is recorded
    // as an end.
    void OnWorkerEvent(ThreadEventID in_event, void*)
    {
        Record(THREAD_EVENT_STARTED == in_event ? "worker started" : "worker ended");
    }

    /// Wide and narrow data encodings the driver announces; start-up must hand them on.
    const EncodingType DRIVER_WCHAR_ENCODING = ENC_UTF32_LE;
    const EncodingType DRIVER_CHAR_ENCODING = 5; // latin1

    // The driver under test. It counts its lifetime, announces its encodings as properties, and on
    // destruction takes a snapshot of which process-wide objects are still there.
    class TestDriver : public DSIDriver
    {
    public:
        // The encodings are set in the constructor because start-up reads them from the finished
        // driver before it makes the type metadata factory.
        TestDriver()
        {
            ++s_driversAlive;
            ++s_driversMade;
            SetProperty(DSI_DRIVER_WIDE_STRING_DATA_ENCODING,
                        AttributeData::MakeNewInt16AttributeData(DRIVER_WCHAR_ENCODING).Detach());
            SetProperty(DSI_DRIVER_STRING_DATA_ENCODING,
                        AttributeData::MakeNewInt16AttributeData(DRIVER_CHAR_ENCODING).Detach());
        }

        ~TestDriver() override
        {
            --s_driversAlive;
            // Everything but the asynchronous pool and the settings is gone by now.
            std::ostringstream state;
            // The flags print as 0 or 1, and the first two share one field: "factories=00" means
            // that neither the converter factory nor the type metadata factory is left.
            // "registered=0" means that DSIDriverSingleton stopped handing out this driver before
            // its destructor ran.
            state << "~driver factories=" << SqlConverterFactorySingleton::HasInstance()
                  << SqlTypeMetadataFactorySingleton::HasInstance()
                  << " pool=" << SingletonWrapperT<ThreadPool>::HasInstance()
                  << " registered=" << (nullptr != DSIDriverSingleton::GetDSIDriver());
            Record(state.str());
        }

        IEnvironment* CreateEnvironment() override { return nullptr; }
        ICredentialFactory* CreateCredentialFactory() override { return nullptr; }

        // The first step after security. A failure here comes when no data factory exists yet,
        // which makes it the shortest case that must still take down both a driver and security.
        UtilityFactory* CreateUtilityFactory() override
        {
            return MaybeFail<UtilityFactory>("CreateUtilityFactory", []() { return new TestUtilityFactory(); });
        }

        ThreadEventHandler GetEventHandler() override { return &OnWorkerEvent; }

        // Throws for the version key alone. The other keys still reach the base class, so start-up
        // gets its encodings and only the reading of the version is disturbed.
        const AttributeData* GetProperty(DSIDriverPropertyKey in_key) const override
        {
            if (s_versionUnreadable && (DSI_DRIVER_DRIVER_VER == in_key))
            {
                throw std::runtime_error("version unreadable");
            }
            return DSIDriver::GetProperty(in_key);
        }

        // Records before it passes the call on, which places "unloading" in the list ahead of
        // whatever the base class does.
        void SetDriverUnloadingFlag() override
        {
            Record("unloading");
            DSIDriver::SetDriverUnloadingFlag();
        }
    };

    // The driver factory that SetUp installs. The marker is read through TalvoSettingReader and
    // put into the event text, so the expected "marker=from-ini" matches only if the settings were
    // already loaded when this ran.
    IDriver* MakeTestDriver(unsigned long& out_instanceId)
    {
        // The settings reader must be in place before the driver factory runs.
        Record("DSIDriverFactory marker=" + TalvoSettingReader::ReadSetting("StartupMarker"));
        // Set before the driver is made. The first test reads the number back with GetInstanceID
        // to see that start-up passed it on to the driver.
        out_instanceId = 4242;
        return MaybeFail<IDriver>("new driver", []() { return new TestDriver(); });
    }

    // Has no return value, so a failure here is a throw whatever s_failHow says. The event is
    // recorded first, and the expected lists show that DestroySecurity is called even after this
    // has thrown.
    void CreateSecurity()
    {
        Record("security created");
        if ("security created" == s_failAt)
        {
            throw std::runtime_error("failure injected at security");
        }
    }
    void DestroySecurity() { Record("security destroyed"); }

    class RecordingTask : public ITask
    {
    public:
        void Run() override { Record("task ran"); }
    };

    // Asks after the platform, the driver, the six factories and both pools. A new process-wide
    // object has to be added here, or the checks after each test will not notice that it stays
    // behind.
    bool AnyProcessWideObjectLeft()
    {
        return (nullptr != Platform::GetPlatform()) || (nullptr != DSIDriverSingleton::GetDSIDriver()) ||
               SqlConverterFactorySingleton::HasInstance() || SqlDataFactorySingleton::HasInstance() ||
               SqlDataTypeUtilitiesSingleton::HasInstance() || SqlTypeMetadataFactorySingleton::HasInstance() ||
               SqlCDataTypeUtilitiesSingleton::HasInstance() || SqlCTypeMetadataFactorySingleton::HasInstance() ||
               SingletonWrapperT<SqlCDataPool>::HasInstance() || SingletonWrapperT<ThreadPool>::HasInstance();
    }

    class SharedSingletonManagerTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // Stops the test at once, since the settings file and the log both need the directory.
            ASSERT_FALSE(m_dir.Path().empty());
            m_ini = m_dir.File("talvo.ini");
            // Level 6 is the value the restart test expects to find again as LOG_TRACE.
            WriteIni("6");
            ::setenv("TALVOINI", m_ini.c_str(), 1);
            // Installed afresh for each test, because TearDown takes the factory and the hooks out
            // again.
            SetDSIDriverFactory(&MakeTestDriver);
            SetDSISecurityHooks({ &CreateSecurity, &DestroySecurity });
            s_failAt.clear();
            s_failHow.clear();
            s_versionUnreadable = false;
            s_driversMade = 0;
            // Drops what earlier tests recorded, so the first list a test takes holds its own
            // events.
            TakeEvents();
        }

        void TearDown() override
        {
            SetDSIDriverFactory(nullptr);
            SetDSISecurityHooks({ nullptr, nullptr });
            ::unsetenv("TALVOINI");
            // Checked after each test of the fixture, so a test that forgets an Uninitialize fails
            // here even if its own checks pass.
            EXPECT_FALSE(AnyProcessWideObjectLeft());
            EXPECT_EQ(0, s_driversAlive.load());
        }

        // Replaces the whole file. Settings are picked up during start-up, so a test that wants
        // others calls this before Initialize. Extra lines land in the [Driver] section and must
        // bring their own line ends. The stream is a temporary, so the file is written out and
        // closed when the statement ends.
        void WriteIni(const std::string& in_logLevel, const std::string& in_moreLines = std::string())
        {
            std::ofstream(m_ini) << "[Driver]\nStartupMarker=from-ini\nLogLevel=" << in_logLevel
                                 << "\nLogPath=" << m_dir.Path() << "\n" << in_moreLines;
        }

        // Gives an empty text if there is no log file, so the test with logging off need not care
        // whether the file was made at all.
        std::string ReadDriverLog() const
        {
            std::ifstream in(m_dir.File(Narrow(DSIDriver::GetDriverLogPrefix()) + "driver.log"));
            std::stringstream text;
            text << in.rdbuf();
            return text.str();
        }

        static std::string Narrow(const talvo_wstring& in_text) { return in_text.GetAsAnsiString(ENC_UTF8); }

        // Moves on by one character after each hit, so overlapping hits count too: "aa" is found
        // twice in "aaa".
        static size_t Count(const std::string& in_text, const std::string& in_what)
        {
            size_t count = 0;
            for (size_t at = in_text.find(in_what); std::string::npos != at; at = in_text.find(in_what, at + 1))
            {
                ++count;
            }
            return count;
        }

        TalvoTest::TempDirectory m_dir;
        std::string m_ini;
    };
}

TEST_F(SharedSingletonManagerTest, FirstUseBuildsInOrderAndLastUseTearsDownInOrder)
{
    SharedSingletonManager::Initialize(Platform::ODBC_DRIVER);

    // The full list in exact order: the driver comes before security, and security before the
    // factories. "~UtilityFactory" at its end shows that the utility factory is gone before
    // Initialize returns.
    const std::vector<std::string> startUp = {
        "DSIDriverFactory marker=from-ini", "new driver", "security created", "CreateUtilityFactory",
        "CreateSqlConverterFactory", "CreateSqlDataFactory", "CreateSqlDataTypeUtilities",
        "CreateSqlTypeMetadataFactory", "CreateSqlCDataTypeUtilities", "CreateSqlCTypeMetadataFactory",
        "~UtilityFactory",
    };
    EXPECT_EQ(startUp, TakeEvents());

    IDriver* driver = DSIDriverSingleton::GetDSIDriver();
    // Must stop the test on null, since the next line uses the pointer.
    ASSERT_NE(nullptr, driver);
    EXPECT_EQ(4242u, driver->GetInstanceID());
    ASSERT_NE(nullptr, Platform::GetPlatform());
    EXPECT_TRUE(Platform::GetPlatform()->IsDriverType(Platform::ODBC_DRIVER));

    // The driver answers the conversion switches of both process-wide factories.
    EXPECT_EQ(driver, SqlConverterFactorySingleton::GetInstance()->GetConversionFlagsSource());
    // Both must name the same driver object, so the switches have a single source.
    EXPECT_EQ(driver, SqlTypeMetadataFactorySingleton::GetInstance()->GetConversionFlagsSource());
    // The encodings are set from the driver before the type metadata factory is made.
    EXPECT_EQ(DRIVER_WCHAR_ENCODING, talvo_wstring::s_databaseWCharEncoding);
    EXPECT_EQ(DRIVER_CHAR_ENCODING, talvo_wstring::s_databaseCharEncoding);
    EXPECT_EQ(DRIVER_WCHAR_ENCODING, SqlTypeMetadataFactorySingleton::GetInstance()->GetSqlWCharEncoding());
    EXPECT_EQ(DRIVER_CHAR_ENCODING, SqlTypeMetadataFactorySingleton::GetInstance()->GetSqlCharEncoding());
    // This pool does not come from the utility factory and so leaves no event. It has to be asked
    // for directly.
    EXPECT_TRUE(SingletonWrapperT<SqlCDataPool>::HasInstance());

    // The asynchronous pool runs with the driver's event handler.
    RecordingTask task;
    // The task lives on this test's stack and is posted by reference. Uninitialize has to be done
    // with the worker before the test returns, which the expected "worker ended" confirms.
    SingletonWrapperT<ThreadPool>::GetInstance()->PostTask(task);

    SharedSingletonManager::Uninitialize();
    std::vector<std::string> tearDown = TakeEvents();
    // The worker's events interleave with nothing after its task, but may come before teardown.
    std::vector<std::string> workerEvents;
    std::vector<std::string> ordered;
    // Splits the list in two and keeps the order within each part. For example "worker started",
    // "unloading", "task ran" becomes "worker started", "task ran" on one side and "unloading" on
    // the other. "worker ended" stays with the ordered events because its place is fixed: after
    // the driver's destructor.
    for (const std::string& event : tearDown)
    {
        (("worker started" == event) || ("task ran" == event) ? workerEvents : ordered).push_back(event);
    }
    // Not the reverse of the order of creation: the two C type factories go first, then the other
    // four in the order they were made. The driver goes after security, and its snapshot says
    // pool=1 because the asynchronous pool ends last.
    const std::vector<std::string> expectedTearDown = {
        "unloading", "~SqlCDataTypeUtilities", "~SqlCTypeMetadataFactory", "~SqlConverterFactory",
        "~SqlDataFactory", "~SqlDataTypeUtilities", "~SqlTypeMetadataFactory", "security destroyed",
        "~driver factories=00 pool=1 registered=0", "worker ended",
    };
    EXPECT_EQ(expectedTearDown, ordered);
    EXPECT_EQ((std::vector<std::string>{ "worker started", "task ran" }), workerEvents);
}

TEST_F(SharedSingletonManagerTest, OnlyTheLastOfSeveralUsesTearsDown)
{
    SharedSingletonManager::Initialize(Platform::ODBC_DRIVER);
    // The second start-up adds a use and builds nothing, so the driver count below stays at 1.
    SharedSingletonManager::Initialize(Platform::ODBC_DRIVER);
    IDriver* driver = DSIDriverSingleton::GetDSIDriver();
    EXPECT_EQ(1, s_driversMade.load());

    SharedSingletonManager::Uninitialize();
    // One use is left, so the first shutdown must leave the very same driver in place and not a
    // new one.
    EXPECT_EQ(driver, DSIDriverSingleton::GetDSIDriver());
    EXPECT_TRUE(SqlConverterFactorySingleton::HasInstance());
    EXPECT_TRUE(SqlCTypeMetadataFactorySingleton::HasInstance());
    EXPECT_NE(nullptr, Platform::GetPlatform());
    EXPECT_EQ(1, s_driversAlive.load());

    SharedSingletonManager::Uninitialize();
    EXPECT_FALSE(AnyProcessWideObjectLeft());
}

TEST_F(SharedSingletonManagerTest, UsesFromManyThreadsBuildOnceWhileOneIsHeld)
{
    // This outer use keeps the count from falling to 0 while the threads run. At most 9 uses are
    // held at once, and none of the 400 inner pairs may build or tear down.
    SharedSingletonManager::Initialize(Platform::ODBC_DRIVER);
    std::vector<std::thread> threads;
    std::atomic<int> mismatches(0);
    IDriver* driver = DSIDriverSingleton::GetDSIDriver();
    for (int t = 0; t < 8; ++t)
    {
        threads.emplace_back([&]() {
            for (int i = 0; i < 50; ++i)
            {
                SharedSingletonManager::Initialize(Platform::ODBC_DRIVER);
                // Compares with the driver of the outer use. A different pointer would mean that
                // an inner pair had torn everything down and built it again.
                if (DSIDriverSingleton::GetDSIDriver() != driver)
                {
                    ++mismatches;
                }
                SharedSingletonManager::Uninitialize();
            }
        });
    }
    for (std::thread& thread : threads)
    {
        // The threads hold references to locals of this test, so all of them must end before it
        // returns.
        thread.join();
    }
    EXPECT_EQ(0, mismatches.load());
    EXPECT_EQ(1, s_driversMade.load());
    SharedSingletonManager::Uninitialize();
}

// Here no outer use is held, so the count may fall to 0 and rise again at any moment, and
// start-ups run against shutdowns of other threads.
TEST_F(SharedSingletonManagerTest, UsesFromManyThreadsPairUpStartsAndShutdowns)
{
    std::vector<std::thread> threads;
    std::atomic<int> missing(0);
    for (int t = 0; t < 6; ++t)
    {
        threads.emplace_back([&]() {
            for (int i = 0; i < 20; ++i)
            {
                SharedSingletonManager::Initialize(Platform::ODBC_DRIVER);
                // Between a thread's own start and shutdown everything is in place.
                if (!SqlDataFactorySingleton::HasInstance() || (nullptr == DSIDriverSingleton::GetDSIDriver()))
                {
                    ++missing;
                }
                SharedSingletonManager::Uninitialize();
            }
        });
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    EXPECT_EQ(0, missing.load());
    // How many drivers are made depends on how the threads overlap: from 1, if some use is held
    // throughout, to 120, if each of the 6 times 20 pairs runs alone.
    EXPECT_GE(s_driversMade.load(), 1);
    EXPECT_EQ(0, s_driversAlive.load());
}

TEST_F(SharedSingletonManagerTest, StartingAgainBuildsANewDriverAndLogsVersionsAgain)
{
    SharedSingletonManager::Initialize(Platform::ODBC_DRIVER);
    EXPECT_EQ(LOG_TRACE, DSIDriverSingleton::GetDSIDriver()->GetDriverLog()->GetLogLevel());
    SharedSingletonManager::Uninitialize();
    SharedSingletonManager::Initialize(Platform::ODBC_DRIVER);
    EXPECT_EQ(2, s_driversMade.load());
    EXPECT_EQ(LOG_TRACE, DSIDriverSingleton::GetDSIDriver()->GetDriverLog()->GetLogLevel());
    SharedSingletonManager::Uninitialize();

    // Read after the last shutdown. A count of 2 needs two things: each start-up writes its lines
    // anew, and the second start-up does not wipe the log of the first.
    const std::string log = ReadDriverLog();
    EXPECT_EQ(2u, Count(log, "SDK Version: 10.03.04.1003")) << log;
    EXPECT_EQ(2u, Count(log, "DSII Version: ")) << log;
    EXPECT_EQ(2u, Count(log, "Executing binary located at /")) << log;
}

TEST_F(SharedSingletonManagerTest, UnreadableVersionIsLoggedAndStartUpGoesOn)
{
    // The exception comes from GetProperty while the version lines are written. Start-up must
    // catch it: the version line is lost, the exception's text goes to the log instead, and the
    // line about the binary still follows.
    s_versionUnreadable = true;
    SharedSingletonManager::Initialize(Platform::ODBC_DRIVER);
    EXPECT_NE(nullptr, DSIDriverSingleton::GetDSIDriver());
    SharedSingletonManager::Uninitialize();

    const std::string log = ReadDriverLog();
    EXPECT_EQ(1u, Count(log, "SDK Version: ")) << log;
    EXPECT_EQ(0u, Count(log, "DSII Version: ")) << log;
    EXPECT_EQ(1u, Count(log, "version unreadable")) << log;
    EXPECT_EQ(1u, Count(log, "Executing binary located at ")) << log;
}

TEST_F(SharedSingletonManagerTest, NoVersionLinesWithTheLogOffAndTheTraceOff)
{
    // The trace level belongs to the process and may be on before the test starts. The test then
    // has no ground to stand on and is skipped.
    if (0 != talvo_trace_level())
    {
        GTEST_SKIP() << "the debug trace is on in this process";
    }
    // Replaces the file from SetUp before the first start-up reads it.
    WriteIni("0");
    SharedSingletonManager::Initialize(Platform::ODBC_DRIVER);
    EXPECT_EQ(LOG_OFF, DSIDriverSingleton::GetDSIDriver()->GetDriverLog()->GetLogLevel());
    SharedSingletonManager::Uninitialize();
    EXPECT_EQ(0u, Count(ReadDriverLog(), "Version")) << ReadDriverLog();
}

TEST_F(SharedSingletonManagerTest, LoggingToStandardErrorFollowsTheSetting)
{
    // The last case has no such line at all and expects the same as an explicit 0.
    const struct
    {
        const char* m_line;
        bool m_isOn;
    } cases[] = { { "TRACETOSTDERR=1\n", true }, { "TRACETOSTDERR=0\n", false }, { "", false } };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.m_line);
        WriteIni("0", test.m_line);
        SharedSingletonManager::Initialize(Platform::ODBC_DRIVER);
        // Asked while the use is held, so the answer is the one that start-up set from the file.
        EXPECT_EQ(test.m_isOn, Platform::IsLogToStdErr());
        SharedSingletonManager::Uninitialize();
    }
    // The flag is static, so it is put back to off even when one of the checks above has failed.
    Platform::SetLogToStdErr(false);
}

TEST_F(SharedSingletonManagerTest, TraceSettingStartsTheTraceWhenItIsOff)
{
    if (0 != talvo_trace_level())
    {
        GTEST_SKIP() << "the debug trace is on in this process";
    }
    const std::string traceFile = m_dir.File("trace.txt");
    // The value holds the level and the file, parted by a colon: "3:" and a path give level 3 with
    // output to that path.
    WriteIni("0", "TR4CE=3:" + traceFile + "\n");
    SharedSingletonManager::Initialize(Platform::ODBC_DRIVER);
    EXPECT_EQ(3, talvo_trace_level());
    SharedSingletonManager::Uninitialize();
    // The trace outlasts the shutdown. Without this it would stay on for later tests, and those
    // that need it off would be skipped.
    _talvo_trace_check("0");

    // With the log off, the version lines still reach a trace that is on.
    std::ifstream in(traceFile);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(1u, Count(text.str(), "SDK Version: 10.03.04.1003")) << text.str();
}

// A refused start-up must not count as a use. With one success and one refusal the count is 1, so
// a single shutdown brings it to 0. Had the refusal been counted, the objects would still be there
// at the last check.
TEST_F(SharedSingletonManagerTest, RefusedDriverTypeLeavesNoUseBehind)
{
    SharedSingletonManager::Initialize(Platform::ODBC_DRIVER);
    EXPECT_THROW(SharedSingletonManager::Initialize(Platform::SERVER), std::runtime_error);
    // One shutdown matches the one start-up that succeeded.
    SharedSingletonManager::Uninitialize();
    EXPECT_FALSE(AnyProcessWideObjectLeft());
}

namespace
{
    // One way to break a start-up. The step must match a recorded step's text exactly, or nothing
    // fails.
    struct FailureCase
    {
        const char* m_step;
        const char* m_how;
        /// What the failed start-up made and destroyed again, in order.
        std::vector<std::string> m_events;
    };

    // Defined ahead of the table that copies it: objects in one source file are initialised in the
    // order they are defined.
    const std::string DRIVER_GONE = "~driver factories=00 pool=1 registered=0";

    // A failed "new driver" leaves nothing to undo. From security on, the driver has to go too. A
    // null from CreateSqlDataTypeUtilities does not stop the calls after it: the three later
    // factories are still made and go before "unloading", the two earlier ones after it. A throw
    // from the last step finds five factories made, and all five go before "unloading".
    const FailureCase kFailures[] = {
        { "new driver", "null", { "DSIDriverFactory marker=from-ini", "new driver" } },
        { "new driver", "throw", { "DSIDriverFactory marker=from-ini", "new driver" } },
        { "security created", "throw",
          { "DSIDriverFactory marker=from-ini", "new driver", "security created", "unloading", "security destroyed",
            DRIVER_GONE } },
        { "CreateUtilityFactory", "null",
          { "DSIDriverFactory marker=from-ini", "new driver", "security created", "CreateUtilityFactory",
            "unloading", "security destroyed", DRIVER_GONE } },
        { "CreateSqlDataTypeUtilities", "null",
          { "DSIDriverFactory marker=from-ini", "new driver", "security created", "CreateUtilityFactory",
            "CreateSqlConverterFactory", "CreateSqlDataFactory", "CreateSqlDataTypeUtilities",
            "CreateSqlTypeMetadataFactory", "CreateSqlCDataTypeUtilities", "CreateSqlCTypeMetadataFactory",
            "~UtilityFactory", "~SqlTypeMetadataFactory", "~SqlCDataTypeUtilities", "~SqlCTypeMetadataFactory",
            "unloading", "~SqlConverterFactory", "~SqlDataFactory", "security destroyed", DRIVER_GONE } },
        { "CreateSqlCTypeMetadataFactory", "throw",
          { "DSIDriverFactory marker=from-ini", "new driver", "security created", "CreateUtilityFactory",
            "CreateSqlConverterFactory", "CreateSqlDataFactory", "CreateSqlDataTypeUtilities",
            "CreateSqlTypeMetadataFactory", "CreateSqlCDataTypeUtilities", "CreateSqlCTypeMetadataFactory",
            "~UtilityFactory", "~SqlConverterFactory", "~SqlDataFactory", "~SqlDataTypeUtilities",
            "~SqlTypeMetadataFactory", "~SqlCDataTypeUtilities", "unloading", "security destroyed", DRIVER_GONE } },
    };
}

TEST_F(SharedSingletonManagerTest, FailureHalfWayLeavesNothingAndTheNextStartBuildsAnew)
{
    for (const FailureCase& failure : kFailures)
    {
        SCOPED_TRACE(std::string(failure.m_step) + " " + failure.m_how);
        s_failAt = failure.m_step;
        s_failHow = failure.m_how;
        s_driversMade = 0;
        // Drops the events of the good start-up and shutdown that ended the previous round.
        TakeEvents();

        // Takes any exception, as the cases fail in different ways. What counts is the list of
        // events and that nothing is left.
        EXPECT_ANY_THROW(SharedSingletonManager::Initialize(Platform::ODBC_DRIVER));
        EXPECT_EQ(failure.m_events, TakeEvents());
        EXPECT_FALSE(AnyProcessWideObjectLeft());
        EXPECT_EQ(0, s_driversAlive.load());

        // The count went back to 0: the next start-up runs from the beginning.
        s_failAt.clear();
        SharedSingletonManager::Initialize(Platform::ODBC_DRIVER);
        EXPECT_NE(nullptr, DSIDriverSingleton::GetDSIDriver());
        EXPECT_EQ(1, s_driversAlive.load());
        // One shutdown must be enough. A use left over from the failed start-up would keep the
        // objects alive and fail the next check.
        SharedSingletonManager::Uninitialize();
        EXPECT_FALSE(AnyProcessWideObjectLeft());
    }
}

// Outside the fixture, so no start-up has been counted when the shutdown is called. The name ends
// in DeathTest so that GoogleTest runs it ahead of the tests that start threads.
TEST(SharedSingletonManagerDeathTest, UnpairedShutdownEndsTheProcess)
{
    // Runs the child process from the beginning of the program, not as a bare fork, so it does not
    // depend on threads alive in the parent.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(SharedSingletonManager::Uninitialize(), "Assertion Failed: g_initCount");
}

TEST(DSIDriverFactoryTest, WithoutAnInstalledFactoryStartUpFailsAndLeavesNothing)
{
    // Outside the fixture, whose SetUp would install a factory. The platform and the settings may
    // already be set up when the missing factory is noticed, so they must be taken down again too.
    SetDSIDriverFactory(nullptr);
    EXPECT_THROW(SharedSingletonManager::Initialize(Platform::ODBC_DRIVER), std::runtime_error);
    EXPECT_FALSE(AnyProcessWideObjectLeft());
}
