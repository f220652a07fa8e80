/*
 * Checks the DSIDriver base class through TestDriver: the default of each property, the settings
 * and driver manager that change those defaults, and the objects the driver hands out. Most tests
 * prepare the environment first and then build a new driver, because its properties take their
 * values from that environment. DSIDriverProperties is tested separately for its mapping from ODBC
 * information codes to property keys. The last group replaces the security layer with plain
 * function hooks and follows the security object through creation and destruction. Log prefix,
 * hooks and security object are process-wide, so the order of steps inside those tests matters.
 */
#include "DSI/Core/DSIDriver.h"

#include "DSI/Core/DSIDriverProperties.h"
#include "DSI/Core/DSISecurityHooks.h"
#include "DSI/Core/ICredentialFactory.h"
#include "DSI/Core/DSICoreTestSupport.h"
#include "DSI/Core/ODBCSemantics.h"
#include "DSI/Core/ServerSemantics.h"
#include "DSI/Core/UtilityFactory.h"
#include "Support/Exceptions/DSIException.h"
#include "Support/Exceptions/DiagState.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/StartupInitException.h"
#include "Support/Logging/DSIFileLogger.h"
#include "Support/Messages/DSIMessageSource.h"
#include "Support/PlatformAbstraction/DirectoryUtil.h"
#include "Support/PlatformAbstraction/Platform.h"

#include <gtest/gtest.h>

#include <sqlext.h>

#include <memory>
#include <stdexcept>
#include <string>

using namespace Talvo::DSI;
using namespace Talvo::Support;
using namespace TalvoTest;

namespace
{
    using DSIDriverTest = DSICoreTest;

    // Widens the integer kinds a property can have to one type, so that a single table can hold
    // the expected values. Signed values are sign-extended: an Int32 of -1 becomes
    // 18446744073709551615 and cannot pass for a small expected number. Any other kind, such as
    // text, throws and fails the test instead of comparing something meaningless.
    talvo_uint64 ReadNumber(const AttributeData& in_value)
    {
        switch (in_value.GetType())
        {
            case ATTR_INT32:
                return static_cast<talvo_uint64>(in_value.GetInt32Value());
            case ATTR_UINT32:
                return in_value.GetUInt32Value();
            case ATTR_INT16:
                return static_cast<talvo_uint64>(in_value.GetInt16Value());
            case ATTR_UINT16:
                return in_value.GetUInt16Value();
            case ATTR_UINT_NATIVE:
                return in_value.GetUIntNativeValue();
            default:
                throw std::logic_error("not a number");
        }
    }

    TEST_F(DSIDriverTest, EveryKeyHasItsDefaultOfTheTableKind)
    {
        TestDriver driver;
        for (const DSIDriverPropertyInfo& row : DSI_DRIVER_PROPERTY_TABLE)
        {
            SCOPED_TRACE(row.m_name);
            const AttributeData* value = driver.GetProperty(row.m_key);
            // An ASSERT, because the next check dereferences the pointer; a missing default ends
            // the test here, with the row's name in the trace.
            ASSERT_NE(nullptr, value);
            EXPECT_EQ(row.m_type, value->GetType());
        }

        struct Case
        {
            DSIDriverPropertyKey m_key;
            talvo_uint64 m_number;
        };
        // Holds the 34 numeric defaults. The five text properties are checked after the loop, and
        // DSI_DRIVER_STRING_DATA_ENCODING is left to a test of its own because its value depends
        // on the platform and the settings.
        const Case numbers[] = {
            { DSI_DRIVER_ACTIVE_ENVIRONMENTS, 0 },
            { DSI_DRIVER_ASYNC_MODE, SQL_AM_STATEMENT },
            { DSI_DRIVER_FILE_USAGE, SQL_FILE_NOT_SUPPORTED },
            { DSI_DRIVER_MAXIMUM_RETRIEVE_DATA_FOR_LENGTH, 65532 },
            { DSI_DRIVER_MAXIMUM_PUSH_PARAM_DATA_CHUNK_SIZE, 65532 },
            { DSI_DRIVER_MAXIMUM_RETRIEVE_DATA_CHUNK_SIZE, 65532 },
            { DSI_DRIVER_USE_NATIVE_SQL, 0 },
            { DSI_DRIVER_ODBC_INTERFACE_CONFORMANCE, SQL_OIC_CORE },
            { DSI_DRIVER_RETRIEVE_DATA_ANY_ORDER, 1 },
            { DSI_DRIVER_STANDARD_CLI_CONFORMANCE, SQL_SCC_ISO92_CLI },
            { DSI_DRIVER_WIDE_STRING_DATA_ENCODING, ENC_UTF16_LE },
            { DSI_DRIVER_KEEP_NUMSTRING_LEADING_ZERO, 0 },
            { DSI_DRIVER_MEMORY_MANAGER_STRATEGY, 3 },
            { DSI_DRIVER_MEMORY_MANAGER_MEMORY_LIMIT, 2048 },
            { DSI_DRIVER_LOCAL_CREDENTIALS, 0 },
            { DSI_DRIVER_PAD_LEADING_INTERVAL_FIELD, 0 },
            { DSI_DRIVER_PASSDOWN_METADATA_FILTERS, 1 },
            { DSI_DRIVER_MEMORY_MANAGER_THRESHOLD_PERCENT, 80 },
            { DSI_DRIVER_KEEP_TIMESTAMPSTRING_FRACTION_ZERO, 0 },
            { DSI_DRIVER_KEEP_TIMESTRING_FRACTION_ZERO, 0 },
            { DSI_DRIVER_TRUNCATE_NUMSTRING_ZERO, 1 },
            { DSI_DRIVER_ASYNC_DBC_FUNCTIONS, SQL_ASYNC_DBC_CAPABLE },
            { DSI_DRIVER_ALLOW_INCREASED_STMT_CONCURRENCY, 1 },
            { DSI_DRIVER_APPROX_NUMERIC_SIZE_FROM_PRECISION, 1 },
            { DSI_DRIVER_MEMORY_MANAGER_SWAP_DISK_LIMIT, 0 },
            { DSI_DRIVER_ENABLE_DEFAULT_ENCODING_FOR_BINARY_CONVERSION, 0 },
            { DSI_DRIVER_ENCRYPT_SWAP_FILE, 0 },
            { DSI_DRIVER_VERIFY_SETTINGS_ON_CONNECT, 1 },
            { DSI_DRIVER_NO_DELAYED_AUTOCOMMIT_OFF, 0 },
            { DSI_DRIVER_STATE_FROM_RESULT_TYPE, 0 },
            { DSI_DRIVER_ACCEPT_TRANSLATE_ATTRIBUTES, 0 },
            { DSI_DRIVER_RESERVED_38, 1 },
            { DSI_DRIVER_RESERVED_39, 1 },
            { DSI_DRIVER_QUERY_LOG_LEVEL, 4 },
        };
        for (const Case& c : numbers)
        {
            // Keys start at 1 and the table rows follow key order, so key 1 is found in row 0.
            // Only the trace label relies on this; the value itself is looked up by key.
            SCOPED_TRACE(DSI_DRIVER_PROPERTY_TABLE[c.m_key - 1].m_name);
            EXPECT_EQ(c.m_number, ReadNumber(*driver.GetProperty(c.m_key)));
        }

        EXPECT_EQ("", Narrow(driver.GetProperty(DSI_DRIVER_DRIVER_NAME)->GetWStringValue()));
        // An empty name and a null one are different states: the driver name defaults to empty
        // text, while DSI_DRIVER_RESERVED_24 below is null.
        EXPECT_FALSE(driver.GetProperty(DSI_DRIVER_DRIVER_NAME)->GetWStringValue().IsNull());
        EXPECT_EQ("03.80", Narrow(driver.GetProperty(DSI_DRIVER_DRIVER_ODBC_VER)->GetWStringValue()));
        EXPECT_EQ("10.03.1003", Narrow(driver.GetProperty(DSI_DRIVER_DRIVER_VER)->GetWStringValue()));
        EXPECT_EQ("1995", Narrow(driver.GetProperty(DSI_DRIVER_XOPEN_CLI_YEAR)->GetWStringValue()));
        EXPECT_TRUE(driver.GetProperty(DSI_DRIVER_RESERVED_24)->GetWStringValue().IsNull());
    }

    TEST_F(DSIDriverTest, KeysOutsideTheTableThrowDSIDriverPropNotFound)
    {
        TestDriver driver;
        // 0 and 41 lie just outside the valid keys 1 to 40, and -1 shows that a negative key is
        // refused and reported with its sign.
        for (talvo_int32 key : { 0, 41, -1 })
        {
            SCOPED_TRACE(key);
            try
            {
                driver.GetProperty(static_cast<DSIDriverPropertyKey>(key));
                ADD_FAILURE() << "no error";
            }
            catch (const DSIException& e)
            {
                // Describe joins the message key and its parameters with a bar, so key 41 has to
                // give "DSIDriverPropNotFound|41".
                EXPECT_EQ("DSIDriverPropNotFound|" + std::to_string(key), Describe(e));
                EXPECT_EQ(DSI_ERROR, e.GetComponentId());
                EXPECT_EQ(DIAG_GENERAL_ERROR, e.GetStateKey());
                EXPECT_EQ(-1, e.GetRowNumber());
                EXPECT_EQ(-1, e.GetColumnNumber());
            }
        }
    }

    TEST_F(DSIDriverTest, DriverVersionTextAndItsLengthCheck)
    {
        TestDriver driver;
        // The third number does not appear in the text: 1, 2, 9, 3 gives "01.02.0003", with major
        // and minor padded to two digits and the build to four.
        driver.SetDefaultDriverVersion(1, 2, 9, 3);
        EXPECT_EQ("01.02.0003", Narrow(driver.GetProperty(DSI_DRIVER_DRIVER_VER)->GetWStringValue()));

        // Numbers that do not fit "MM.mm.BBBB" fail and leave the stored version alone.
        struct Case
        {
            talvo_int32 m_major, m_minor, m_build;
        };
        // Each case makes the text 11 characters long where 10 are allowed: "100.01.0001",
        // "01.01.12345" and "-10.01.0001". In the last one the minus sign takes the extra place.
        for (const Case& c : { Case{ 100, 1, 1 }, Case{ 1, 1, 12345 }, Case{ -10, 1, 1 } })
        {
            // Packs major and build into one number that tells the cases apart: 100000001, 1012345
            // and -9999999.
            SCOPED_TRACE(c.m_major * 1000000 + c.m_build);
            try
            {
                driver.SetDefaultDriverVersion(c.m_major, c.m_minor, 0, c.m_build);
                ADD_FAILURE() << "no assertion";
            }
            catch (const std::runtime_error& e)
            {
                EXPECT_NE(std::string::npos, std::string(e.what()).find("SetDefaultDriverVersion"));
            }
        }
        EXPECT_EQ("01.02.0003", Narrow(driver.GetProperty(DSI_DRIVER_DRIVER_VER)->GetWStringValue()));
    }

    TEST_F(DSIDriverTest, OdbcVersionFollowsTheDriverManager)
    {
        struct Case
        {
            const char* m_manager;
            const char* m_version;
        };
        // Only the DDDM_NAME manager lowers the version to 03.52. An unknown manager, here an
        // empty name, gets the same 03.80 as unixODBC and iODBC.
        const Case cases[] = {
            { DDDM_NAME, "03.52" },
            { UNIXODBC_DM_NAME, "03.80" },
            { IODBC_DM_NAME, "03.80" },
            { "", "03.80" },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_manager);
            // Replaces the unixODBC instance made by the fixture before the driver is built. The
            // instance of the last case is removed by the fixture's TearDown.
            DMCharacteristicsSingleton::SetInstance(new DMCharacteristics(c.m_manager, "1"));
            TestDriver driver;
            EXPECT_EQ(c.m_version, Narrow(driver.GetProperty(DSI_DRIVER_DRIVER_ODBC_VER)->GetWStringValue()));
        }
    }

    TEST_F(DSIDriverTest, MemoryManagerSettingsFallBackWhenUnsetOrOutOfRange)
    {
        struct Case
        {
            const char* m_setting;
            const char* m_value;
            DSIDriverPropertyKey m_key;
            talvo_uint64 m_expected;
        };
        // Covers the edges of each range: a strategy is 1 to 3, a memory limit must be above 0,
        // and a percentage may be 0 to 100 inclusive. A value outside the range gives the default
        // and is not clamped, so 101 percent becomes 80, not 100. Text with trailing characters is
        // refused as a whole, so "12x" gives 2048, not 12. Encryption is switched on by exactly
        // "1"; neither "true" nor " 1" with a leading space will do.
        const Case cases[] = {
            { "MemoryManagerStrategy", "1", DSI_DRIVER_MEMORY_MANAGER_STRATEGY, 1 },
            { "MemoryManagerStrategy", "2", DSI_DRIVER_MEMORY_MANAGER_STRATEGY, 2 },
            { "MemoryManagerStrategy", "3", DSI_DRIVER_MEMORY_MANAGER_STRATEGY, 3 },
            { "MemoryManagerStrategy", "4", DSI_DRIVER_MEMORY_MANAGER_STRATEGY, 3 },
            { "MemoryManagerStrategy", "0", DSI_DRIVER_MEMORY_MANAGER_STRATEGY, 3 },
            { "MemoryManagerStrategy", "70000", DSI_DRIVER_MEMORY_MANAGER_STRATEGY, 3 },
            { "MemoryManagerStrategy", "", DSI_DRIVER_MEMORY_MANAGER_STRATEGY, 3 },
            { "MemoryManagerMemoryLimit", "4096", DSI_DRIVER_MEMORY_MANAGER_MEMORY_LIMIT, 4096 },
            { "MemoryManagerMemoryLimit", "0", DSI_DRIVER_MEMORY_MANAGER_MEMORY_LIMIT, 2048 },
            { "MemoryManagerMemoryLimit", "-5", DSI_DRIVER_MEMORY_MANAGER_MEMORY_LIMIT, 2048 },
            { "MemoryManagerMemoryLimit", "12x", DSI_DRIVER_MEMORY_MANAGER_MEMORY_LIMIT, 2048 },
            { "MemoryManagerThresholdPercent", "100", DSI_DRIVER_MEMORY_MANAGER_THRESHOLD_PERCENT, 100 },
            { "MemoryManagerThresholdPercent", "0", DSI_DRIVER_MEMORY_MANAGER_THRESHOLD_PERCENT, 0 },
            { "MemoryManagerThresholdPercent", "101", DSI_DRIVER_MEMORY_MANAGER_THRESHOLD_PERCENT, 80 },
            { "MemoryManagerThresholdPercent", "abc", DSI_DRIVER_MEMORY_MANAGER_THRESHOLD_PERCENT, 80 },
            { "MemoryManagerSwapDiskLimit", "512", DSI_DRIVER_MEMORY_MANAGER_SWAP_DISK_LIMIT, 512 },
            { "MemoryManagerSwapDiskLimit", "lots", DSI_DRIVER_MEMORY_MANAGER_SWAP_DISK_LIMIT, 0 },
            { "EncryptSwapFile", "1", DSI_DRIVER_ENCRYPT_SWAP_FILE, 1 },
            { "EncryptSwapFile", "true", DSI_DRIVER_ENCRYPT_SWAP_FILE, 0 },
            { "EncryptSwapFile", " 1", DSI_DRIVER_ENCRYPT_SWAP_FILE, 0 },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.m_setting) + "=" + c.m_value);
            // Set before the driver is built and removed again at the end of the pass, so each
            // case sees only its own setting. TearDown unsets the name a second time, which does
            // no harm for a variable that is already gone.
            SetEnv(c.m_setting, c.m_value);
            TestDriver driver;
            EXPECT_EQ(c.m_expected, ReadNumber(*driver.GetProperty(c.m_key)));
            ::unsetenv(c.m_setting);
        }
    }

    TEST_F(DSIDriverTest, StringEncodingComesFromTheApplicationEncodingSettings)
    {
        SetEnv("TALVO_APP_ANSI_ENCODING", "ISO-8859-2");
        {
            // The driver lives in its own block, so a new one is built after the variable changes;
            // the encoding is taken up during construction.
            TestDriver driver;
            EXPECT_EQ(ENC_ISO_8859_2, driver.GetProperty(DSI_DRIVER_STRING_DATA_ENCODING)->GetInt16Value());
        }

        // Without a setting the platform's application encoding is used.
        ::unsetenv("TALVO_APP_ANSI_ENCODING");
        {
            TestDriver driver;
            // Rules out a hollow match: without this check, the comparison below would also
            // succeed if both sides were ENC_INVALID.
            EXPECT_NE(ENC_INVALID, talvo_wstring::s_appCharEncoding);
            EXPECT_EQ(talvo_wstring::s_appCharEncoding,
                      driver.GetProperty(DSI_DRIVER_STRING_DATA_ENCODING)->GetInt16Value());
        }

        // A name that is no encoding is a start-up error, not silently replaced.
        SetEnv("TALVO_APP_ANSI_ENCODING", "no-such-encoding");
        // The exception leaves the constructor, so a driver with an unknown encoding never comes
        // into being.
        EXPECT_THROW(TestDriver(), StartupInitException);
    }

    TEST_F(DSIDriverTest, SetPropertyReplacesTheValueAndConversionFlagsFollowIt)
    {
        TestDriver driver;
        // These answers match the default properties: truncation starts at 1 and is on, the other
        // four start at 0 and are off.
        EXPECT_FALSE(driver.ShouldNumericToStringKeepLeadingZero());
        EXPECT_TRUE(driver.ShouldNumericToStringTruncateZero());
        EXPECT_FALSE(driver.IsPaddingIntervalLeadingField());
        EXPECT_FALSE(driver.IsKeepTimestampZeroFraction());
        EXPECT_FALSE(driver.IsKeepTimeZeroFraction());

        driver.SetProperty(DSI_DRIVER_KEEP_NUMSTRING_LEADING_ZERO, AttributeData::MakeNewUInt32AttributeData(1).Detach());
        // Uses 2 because a plain test for non-zero would take it as on. Truncation also starts on,
        // so the change to off proves that the accessor follows the new value.
        driver.SetProperty(DSI_DRIVER_TRUNCATE_NUMSTRING_ZERO, AttributeData::MakeNewUInt32AttributeData(2).Detach());
        driver.SetProperty(DSI_DRIVER_PAD_LEADING_INTERVAL_FIELD, AttributeData::MakeNewUInt32AttributeData(1).Detach());
        driver.SetProperty(DSI_DRIVER_KEEP_TIMESTAMPSTRING_FRACTION_ZERO,
                           AttributeData::MakeNewUInt32AttributeData(1).Detach());
        driver.SetProperty(DSI_DRIVER_KEEP_TIMESTRING_FRACTION_ZERO, AttributeData::MakeNewUInt32AttributeData(1).Detach());
        // The same driver object answers differently now, so the flags are not frozen when the
        // driver is built.
        EXPECT_TRUE(driver.ShouldNumericToStringKeepLeadingZero());
        // Only exactly 1 switches a flag on.
        EXPECT_FALSE(driver.ShouldNumericToStringTruncateZero());
        EXPECT_TRUE(driver.IsPaddingIntervalLeadingField());
        EXPECT_TRUE(driver.IsKeepTimestampZeroFraction());
        EXPECT_TRUE(driver.IsKeepTimeZeroFraction());

        driver.SetProperty(DSI_DRIVER_DRIVER_NAME, AttributeData::MakeNewWStringAttributeData(talvo_wstring("Fenro")).Detach());
        EXPECT_EQ("Fenro", Narrow(driver.GetProperty(DSI_DRIVER_DRIVER_NAME)->GetWStringValue()));

        // A null value is refused and the stored one stays.
        EXPECT_THROW(driver.SetProperty(DSI_DRIVER_DRIVER_NAME, nullptr), std::runtime_error);
        EXPECT_EQ("Fenro", Narrow(driver.GetProperty(DSI_DRIVER_DRIVER_NAME)->GetWStringValue()));
    }

    TEST_F(DSIDriverTest, InstanceLocationUnloadingAndMessageSource)
    {
        TestDriver driver;
        // Until an instance ID is set, the ID is 0 and the location is null. SetInstanceID also
        // fills in the location, which is why both are checked again after the call.
        EXPECT_EQ(0u, driver.GetInstanceID());
        EXPECT_TRUE(driver.GetDriverLocation().IsNull());
        driver.SetInstanceID(4242);
        EXPECT_EQ(4242u, driver.GetInstanceID());
        EXPECT_TRUE(driver.GetDriverLocation() == DirectoryUtil::GetDirectoryPath());

        EXPECT_FALSE(driver.IsDriverUnloading());
        driver.SetDriverUnloadingFlag();
        EXPECT_TRUE(driver.IsDriverUnloading());

        EXPECT_EQ(nullptr, driver.GetEventHandler());

        // Every caller shares the one source.
        SharedPtr<DSIMessageSource> first = driver.GetMessageSource();
        SharedPtr<DSIMessageSource> second = driver.GetMessageSource();
        ASSERT_FALSE(first.IsNull());
        // Compares the raw pointers: two separate sources with the same content would not be
        // enough.
        EXPECT_EQ(first.Get(), second.Get());
    }

    TEST_F(DSIDriverTest, FactoriesAreNewOwnedObjects)
    {
        TestDriver driver;
        // Both factories are alive at the same time, so their addresses can differ only if they
        // are two objects; a freed first one could have had its address reused. The AutoPtr
        // wrappers delete what the driver created.
        AutoPtr<UtilityFactory> first(driver.CreateUtilityFactory());
        AutoPtr<UtilityFactory> second(driver.CreateUtilityFactory());
        ASSERT_FALSE(first.IsNull());
        EXPECT_NE(first.Get(), second.Get());

        AutoPtr<ODBCSemantics> odbcSemantics(driver.CreateODBCSemantics());
        EXPECT_FALSE(odbcSemantics.IsNull());
        // The server semantics read the version of the driver that made them.
        driver.SetDefaultDriverVersion(7, 8, 0, 9);
        // Made after the version was changed, so the text must be the new 07.08.0009 and not the
        // default 10.03.1003. It is declared after the driver and therefore destroyed before it.
        AutoPtr<ServerSemantics> serverSemantics(driver.CreateServerSemantics());
        ASSERT_FALSE(serverSemantics.IsNull());
        EXPECT_EQ("07.08.0009", Narrow(serverSemantics->GetDSIIVersion()));
    }

    TEST_F(DSIDriverTest, DriverLogIsMadeOnceAndNamedWithTheOptionalPrefix)
    {
        {
            // The case without a prefix has to come first: once a prefix has been built it is kept
            // for the rest of the process, and the empty result could no longer be seen.
            TestDriver driver;
            ILogger* log = driver.GetDriverLog();
            ASSERT_NE(nullptr, log);
            EXPECT_EQ(log, driver.GetDriverLog());
            // Casting to a reference throws std::bad_cast if the log is of another type, so the
            // test fails cleanly instead of using a null pointer.
            const std::string path = dynamic_cast<DSIFileLogger&>(*log).GetFilePath();
            // The folder comes from the LogPath variable that the fixture points at its scratch
            // directory.
            EXPECT_EQ(m_dir.File("driver.log"), path);
            EXPECT_EQ("", Narrow(DSIDriver::GetDriverLogPrefix()));
        }

        SetEnv("UseLogPrefix", "TRUE");
        // Built from the same platform calls at run time, since user and process differ on each
        // run. User "u1" in process 12 would give "u1_12_", and the log file "u1_12_driver.log".
        const std::string prefix =
            Narrow(Platform::GetCurrentUserName()) + "_" + Narrow(Platform::GetDriverProcessId()) + "_";
        EXPECT_EQ(prefix, Narrow(DSIDriver::GetDriverLogPrefix()));
        // A second driver is needed, because a driver keeps the log it made on first request.
        TestDriver driver;
        EXPECT_EQ(m_dir.File(prefix + "driver.log"),
                  dynamic_cast<DSIFileLogger&>(*driver.GetDriverLog()).GetFilePath());

        // Once built, the prefix stays even when the setting goes off.
        ::unsetenv("UseLogPrefix");
        EXPECT_EQ(prefix, Narrow(DSIDriver::GetDriverLogPrefix()));
    }

    TEST(DSIDriverPropertiesTest, MapsExactlyTheEightDriverInfoCodes)
    {
        struct Case
        {
            talvo_int32 m_code;
            DSIDriverPropertyKey m_key;
        };
        const Case cases[] = {
            { SQL_ACTIVE_ENVIRONMENTS, DSI_DRIVER_ACTIVE_ENVIRONMENTS },
            { SQL_ASYNC_MODE, DSI_DRIVER_ASYNC_MODE },
            { SQL_ASYNC_DBC_FUNCTIONS, DSI_DRIVER_ASYNC_DBC_FUNCTIONS },
            { SQL_DRIVER_ODBC_VER, DSI_DRIVER_DRIVER_ODBC_VER },
            { SQL_FILE_USAGE, DSI_DRIVER_FILE_USAGE },
            { SQL_ODBC_INTERFACE_CONFORMANCE, DSI_DRIVER_ODBC_INTERFACE_CONFORMANCE },
            { SQL_STANDARD_CLI_CONFORMANCE, DSI_DRIVER_STANDARD_CLI_CONFORMANCE },
            { SQL_XOPEN_CLI_YEAR, DSI_DRIVER_XOPEN_CLI_YEAR },
        };
        const DSIDriverProperties& properties = DSIDriverProperties::GetInstance();
        int mapped = 0;
        // The range must reach past 10000, because ODBC numbers some of these codes there, such as
        // SQL_XOPEN_CLI_YEAR at 10000 and SQL_ASYNC_DBC_FUNCTIONS at 10023.
        for (talvo_int32 code = 0; code <= 20000; ++code)
        {
            DSIDriverPropertyKey key = DSI_DRIVER_ACTIVE_ENVIRONMENTS;
            if (properties.MapDriverInfoKeyToDSIDriverPropKey(code, key))
            {
                ++mapped;
            }
        }
        // A total of 8, together with the eight distinct codes checked below, shows that no other
        // code in the range is mapped.
        EXPECT_EQ(8, mapped);
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_code);
            // Starts with a key that no case expects, so a call that returns true without writing
            // the key fails the comparison.
            DSIDriverPropertyKey key = DSI_DRIVER_QUERY_LOG_LEVEL;
            ASSERT_TRUE(properties.MapDriverInfoKeyToDSIDriverPropKey(c.m_code, key));
            EXPECT_EQ(c.m_key, key);
        }
    }

    /// Stands in for the layer that owns the security object: records the log each credential
    /// factory is built for.
    struct FakeSecurityLayer
    {
        // Keeps the log pointer it was given without owning it, so a test can compare it with the
        // driver's log.
        struct Factory : public ICredentialFactory
        {
            explicit Factory(ILogger* in_log) : m_log(in_log) {}
            ILogger* m_log;
        };

        // The hooks are plain function pointers without a context argument, so the calls are
        // counted in static members. Neither function makes or frees anything itself.
        static void Create() { ++s_creates; }
        static void Destroy() { ++s_destroys; }
        static ICredentialFactory* MakeFactory(ILogger* in_log) { return new Factory(in_log); }

        // Static counters carry over from one test to the next; the fixture sets them to 0 so that
        // each test can expect exact counts.
        static int s_creates;
        static int s_destroys;
    };
    int FakeSecurityLayer::s_creates = 0;
    int FakeSecurityLayer::s_destroys = 0;

    class DSIDriverCredentialTest : public DSICoreTest
    {
    protected:
        void SetUp() override
        {
            DSICoreTest::SetUp();
            FakeSecurityLayer::s_creates = 0;
            FakeSecurityLayer::s_destroys = 0;
        }

        void TearDown() override
        {
            // Destroys the object while the destroy hook is still installed, then removes the
            // hooks, and only then lets the base fixture take away settings and driver manager
            // data.
            DestroySecurityObject();
            SetDSISecurityHooks({ nullptr, nullptr });
            SetCredentialFactoryHook(nullptr);
            DSICoreTest::TearDown();
        }

        /// The base's own answer (the test driver replaces it).
        static std::unique_ptr<ICredentialFactory> Ask(TestDriver& in_driver)
        {
            // The qualified name bypasses virtual dispatch. A plain call would reach the override
            // in TestDriver and return null without touching the security object.
            return std::unique_ptr<ICredentialFactory>(in_driver.DSIDriver::CreateCredentialFactory());
        }

        // Passes only if the request fails on the assertion about s_instance. An exception not
        // derived from std::runtime_error is not caught here and fails the test by itself.
        static void ExpectNoSecurityObject(TestDriver& in_driver)
        {
            try
            {
                Ask(in_driver);
                ADD_FAILURE() << "no assertion";
            }
            catch (const std::runtime_error& e)
            {
                const std::string message = e.what();
                EXPECT_NE(std::string::npos, message.find("Assertion Failed")) << message;
                // Compares the last 12 characters, the length of ": s_instance". For a message of
                // 50 characters that is the part from position 38, so a different failed assertion
                // is not accepted.
                EXPECT_EQ(": s_instance", message.substr(message.size() - std::string(": s_instance").size()))
                    << message;
            }
        }
    };

    TEST_F(DSIDriverCredentialTest, FactoryComesFromTheSecurityObjectWithTheDriverLog)
    {
        // Both hooks must be in place before CreateSecurityObject, because creating without a
        // creation hook makes no object.
        SetDSISecurityHooks({ &FakeSecurityLayer::Create, &FakeSecurityLayer::Destroy });
        SetCredentialFactoryHook(&FakeSecurityLayer::MakeFactory);
        CreateSecurityObject();
        ASSERT_EQ(1, FakeSecurityLayer::s_creates);

        TestDriver driver;
        std::unique_ptr<ICredentialFactory> first = Ask(driver);
        std::unique_ptr<ICredentialFactory> second = Ask(driver);
        ASSERT_NE(nullptr, first.get());
        ASSERT_NE(nullptr, second.get());
        // A new factory each time, owned by the caller, each logging to the driver log.
        EXPECT_NE(first.get(), second.get());
        // The static_cast is valid because MakeFactory, the installed hook, builds nothing but
        // this Factory type. The pointers can be compared because a driver returns the same log on
        // each request.
        EXPECT_EQ(driver.GetDriverLog(), static_cast<FakeSecurityLayer::Factory*>(first.get())->m_log);
        EXPECT_EQ(driver.GetDriverLog(), static_cast<FakeSecurityLayer::Factory*>(second.get())->m_log);
    }

    TEST_F(DSIDriverCredentialTest, WithoutASecurityObjectTheRequestFailsAnAssertion)
    {
        // One driver goes through five situations in a row, each building on the hooks and object
        // left by the one before, so the blocks cannot be reordered.
        TestDriver driver;
        {
            SCOPED_TRACE("no hooks at all");
            ExpectNoSecurityObject(driver);
        }

        // Installing hooks does not create anything; the object appears only with the explicit
        // CreateSecurityObject call further down.
        SetCredentialFactoryHook(&FakeSecurityLayer::MakeFactory);
        SetDSISecurityHooks({ &FakeSecurityLayer::Create, &FakeSecurityLayer::Destroy });
        {
            SCOPED_TRACE("hooks installed, start-up has not created the object");
            ExpectNoSecurityObject(driver);
        }

        CreateSecurityObject();
        // The one successful request shows that the hooks themselves work, so the failures around
        // it come from the missing object. The temporary owner frees the factory at once.
        EXPECT_NE(nullptr, Ask(driver).get());
        DestroySecurityObject();
        EXPECT_EQ(1, FakeSecurityLayer::s_destroys);
        {
            SCOPED_TRACE("after shut-down destroyed the object");
            ExpectNoSecurityObject(driver);
        }

        // With a null creation hook CreateSecurityObject returns normally but leaves no object
        // behind, so the failure comes only when a factory is requested.
        SetDSISecurityHooks({ nullptr, nullptr });
        CreateSecurityObject();
        {
            SCOPED_TRACE("start-up without a creation hook makes no object");
            ExpectNoSecurityObject(driver);
        }

        SetDSISecurityHooks({ &FakeSecurityLayer::Create, &FakeSecurityLayer::Destroy });
        CreateSecurityObject();
        // The object exists this time, but the factory hook that leads to it is gone, and the
        // request ends in the same assertion. TearDown destroys this object through the hook
        // installed above.
        SetCredentialFactoryHook(nullptr);
        {
            SCOPED_TRACE("an object with no way to reach it");
            ExpectNoSecurityObject(driver);
        }
    }
}
