// Reading the SAML sign-in keys, the server-side properties given as keys and the User-Agent text.

#include "ThriftExtension/Utils/TEConnectionUtils.h"

#include "DriverSupport/DSTestSupport.h"
#include "ThriftExtension/thrift/TESettings.h"
#include "common/RecordingLogger.h"

#include <gtest/gtest.h>

using namespace Talvo::ThriftExtension;
using Talvo::DriverSupport::DSConnectionSettingProperties;

namespace
{
::testing::Environment* const g_environment = ::testing::AddGlobalTestEnvironment(
    new DSTest::DriverWideEnvironment("[Driver]\nSSOWebServerPort=7777\nSSP_from.ini=ini\n"));

// With driver-wide settings switched on, the [Driver] section registered in g_environment takes
// part in each read. That is why every expected property map below also holds an entry made from
// SSP_from.ini.
DSConnectionSettingProperties Properties()
{
    DSConnectionSettingProperties properties;
    properties.m_useDriverWideConfigs = true;
    return properties;
}

const char* const THRIFT_AGENT = "Thrift/0.17.0 (C++/THttpClient)";
// The test environment names the driver "Talvo Gravlin/ODBC: Driver", version 3.1.4.15.
const std::string PRODUCT = "TalvoGravlin/ODBC:Driver/3.1.4.15";

TEST(TESignInSettingsTest, ServerSidePropertiesFromKeys)
{
    struct Case
    {
        const char* m_name;
        DSTest::Pairs m_keys;
        // Expected value of the lower-case switch after the call, not an input.
        bool m_lowerCase;
        std::map<std::string, std::string> m_expected;
    };
    // The SSP_ prefix is cut off and the rest changes case: "SSP_spark.sql.ANSI.enabled" becomes
    // "spark.sql.ansi.enabled". Upper case needs LCaseSspKeyName=0 as well, because lower case
    // wins when both are on. The driver-wide name goes through the same conversion, hence
    // FROM.INI. "SSP_BDS_Region" is exempt and becomes "BDS_Region", but just with the prefix in
    // capitals and the handling switched on; otherwise it ends as "bds_region".
    const Case cases[] = {
        { "default switches lower-case the name", { { "SSP_spark.sql.ANSI.enabled", "true" } }, true,
          { { "spark.sql.ansi.enabled", "true" }, { "from.ini", "ini" } } },
        { "upper case when lower case is off",
          { { "SSP_spark.sql.ansi.enabled", "true" }, { "LCaseSspKeyName", "0" }, { "UCaseSspKeyName", "1" } }, false,
          { { "SPARK.SQL.ANSI.ENABLED", "true" }, { "FROM.INI", "ini" } } },
        { "lower case wins over upper case", { { "SSP_Ab", "1" }, { "UCaseSspKeyName", "1" } }, true,
          { { "ab", "1" }, { "from.ini", "ini" } } },
        { "the prefix in any letter case", { { "ssp_X", "1" } }, true, { { "x", "1" }, { "from.ini", "ini" } } },
        { "SSP_BDS_ becomes a BDS_ property with its case kept", { { "SSP_BDS_Region", "eu" } }, true,
          { { "BDS_Region", "eu" }, { "from.ini", "ini" } } },
        { "a direct BDS_ key wins", { { "SSP_BDS_Region", "eu" }, { "BDS_Region", "us" } }, true,
          { { "BDS_Region", "us" }, { "from.ini", "ini" } } },
        { "ssp_BDS_ in small letters is no BDS property", { { "ssp_BDS_Region", "eu" } }, true,
          { { "bds_region", "eu" }, { "from.ini", "ini" } } },
        { "BDS handling off", { { "SSP_BDS_Region", "eu" }, { "EnableBdsSspHandling", "0" } }, true,
          { { "bds_region", "eu" }, { "from.ini", "ini" } } },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        TalvoTest::RecordingLogger log;
        TESettings settings;
        // The connect handler's starting values.
        settings.m_isApplySSPWithQueries = true;
        // Most cases give no LCaseSspKeyName and expect true, so the switch must be on before the
        // call.
        settings.m_isConvertSspKeyToLCase = true;
        TEConnectionUtils::ReadSspSettings(DSTest::Settings(c.m_keys), Properties(), log, settings);
        // The whole map is compared, so a property too many fails as well as a missing one.
        EXPECT_EQ(c.m_expected, settings.m_serverSideProperties);
        EXPECT_EQ(c.m_lowerCase, settings.m_isConvertSspKeyToLCase);
    }
}

// The text is built in a fixed order: product, Thrift agent, then one ending. Text already in the
// settings is taken first, then UserAgentEntry, then the application name. The legacy form leaves
// the product out and joins earlier text with ";".
TEST(TESignInSettingsTest, UserAgent)
{
    struct Case
    {
        const char* m_name;
        DSTest::Pairs m_keys;
        // Content of m_httpUserAgent before the call; the same field receives the result.
        const char* m_previous;
        bool m_useAppName;
        // A trailing space marks the cases in which the executable's name follows. It differs
        // between test runners, so the loop checks its form instead of its text.
        std::string m_expected;
    };
    // The blanks around " Tool/1.2 (x) " are trimmed, while those inside stay. In the last case
    // CR, LF, 0x01 and 0x7F disappear and "Hd/1" is left, so no line break reaches the header.
    const Case cases[] = {
        { "no keys: the application name ends it", {}, "", true, PRODUCT + " " + THRIFT_AGENT + " " },
        { "application name off", { { "UseAppNameAsDefaultUserAgentEntry", "0" } }, "", true,
          PRODUCT + " " + THRIFT_AGENT },
        { "an entry replaces the application name", { { "UserAgentEntry", " Tool/1.2 (x) " } }, "", true,
          PRODUCT + " " + THRIFT_AGENT + " Tool/1.2 (x)" },
        { "text already there wins over the entry", { { "UserAgentEntry", "Tool/1.2" } }, "Hd/1", true,
          PRODUCT + " " + THRIFT_AGENT + " Hd/1" },
        { "legacy", { { "UseLegacyUserAgent", "1" } }, "", true, THRIFT_AGENT },
        { "legacy after a previous value", { { "UseLegacyUserAgent", "1" } }, "Hd/1", true,
          std::string(THRIFT_AGENT) + ";Hd/1" },
        { "control characters are dropped", {}, "Hd\r\n/1\x01\x7f", true, PRODUCT + " " + THRIFT_AGENT + " Hd/1" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        TalvoTest::RecordingLogger log;
        TESettings settings;
        settings.m_isUseAppNameAsDefaultUserAgentEntry = c.m_useAppName;
        // This has to be set before the call, since the reader both uses and replaces it.
        settings.m_httpUserAgent = c.m_previous;
        TEConnectionUtils::ReadUserAgentSettings(DSTest::Settings(c.m_keys), settings, log, Properties());
        // back() needs a non-empty string, which each expectation in the table is.
        if (c.m_expected.back() == ' ')
        {
            // The executable's name follows; it has no control characters and no extension.
            ASSERT_EQ(0u, settings.m_httpUserAgent.find(c.m_expected));
            // The assertion above stops the test unless the text begins with the expected part, so
            // cutting at its length is valid.
            const std::string name = settings.m_httpUserAgent.substr(c.m_expected.size());
            EXPECT_FALSE(name.empty());
            // A slash here would mean that the folder was not removed from the executable's path.
            EXPECT_EQ(std::string::npos, name.find_first_of("/ \r\n"));
        }
        else
        {
            EXPECT_EQ(c.m_expected, settings.m_httpUserAgent);
        }
    }
}

// "Tool/1 x" has loose text after the version, unlike the bracketed "(x)" accepted above. The test
// asks that the read fails, not with which error.
TEST(TESignInSettingsTest, BadUserAgentEntryFailsTheConnect)
{
    TalvoTest::RecordingLogger log;
    TESettings settings;
    EXPECT_NE("no error", DSTest::ErrorOf([&] {
        TEConnectionUtils::ReadUserAgentSettings(DSTest::Settings({ { "UserAgentEntry", "Tool/1 x" } }), settings, log,
                                                 Properties());
    }));
}

TEST(TESignInSettingsTest, SamlKeys)
{
    // The call names handed to the reader. It is expected to copy them into the settings just when
    // the retry is on, so an empty list afterwards stands for "off".
    const std::set<std::string> names = { "ExecuteStatement", "OpenSession" };
    struct Case
    {
        const char* m_name;
        DSTest::Pairs m_keys;
        // Used when the connection has no key for the retry; the cases with a key show it
        // overriding this default in both directions.
        bool m_retryDefault;
        // Name of the connection key that may turn on m_isSamlCookieCachingSwitch. The same
        // "ExtraSwitch" entry has no effect unless the caller passes its name here.
        const char* m_extraKey;
        talvo_uint16 m_port;
        bool m_namesCopied;
        bool m_extraSwitch;
    };
    // The driver-wide section sets SSOWebServerPort=7777 and Properties() lets it be read, yet the
    // first case expects 0: this port is taken from the connection string alone.
    const Case cases[] = {
        { "defaults: the driver-wide port is not used", {}, true, "", 0, true, false },
        { "port from the connection string", { { "SSOWebServerPort", "8443" } }, true, "", 8443, true, false },
        { "retry switched off by key", { { "SSOEnableNonIdempotentApiCallRetryOnTokenExpired", "0" } }, true, "", 0,
          false, false },
        { "retry switched on by key", { { "SSOEnableNonIdempotentApiCallRetryOnTokenExpired", "1" } }, false, "", 0,
          true, false },
        { "a further switch named by the caller", { { "ExtraSwitch", "1" } }, false, "ExtraSwitch", 0, false, true },
        { "a further switch not named", { { "ExtraSwitch", "1" } }, false, "", 0, false, false },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        TalvoTest::RecordingLogger log;
        TESettings settings;
        TEConnectionUtils::ReadSAMLSettings(DSTest::Settings(c.m_keys), settings, Properties(), c.m_retryDefault,
                                            names, log, c.m_extraKey);
        EXPECT_EQ(c.m_port, settings.m_samlSettings.m_ssoWebServerPort);
        EXPECT_EQ(c.m_namesCopied, !settings.m_samlSettings.m_nonIdempotentApiCallNames.empty());
        EXPECT_EQ(c.m_extraSwitch, settings.m_samlSettings.m_isSamlCookieCachingSwitch);
    }

    TalvoTest::RecordingLogger log;
    // New settings, so nothing set by the table above can satisfy the checks that follow.
    TESettings settings;
    TEConnectionUtils::ReadSAMLSettings(
        DSTest::Settings({ { "SSOClientIdentifierHeader", "X-Id" }, { "SSOWebServerTimeout", "30" },
                           { "SSOIgnoreDriverNoPrompt", "0" }, { "EnableSamlCookieCaching", "true" } }),
        settings, Properties(), true, names, log, "");
    EXPECT_EQ("X-Id", settings.m_samlSettings.m_ssoClientIdentifierHeader);
    // No key is given for this header, so this is its default name, next to the other header,
    // which was replaced.
    EXPECT_EQ("X-Hive-Token-Response-Port", settings.m_samlSettings.m_ssoTokenResponsePortHeader);
    EXPECT_EQ(30, settings.m_samlSettings.m_ssoWebServerTimeout);
    EXPECT_FALSE(settings.m_samlSettings.m_isSsoIgnoreDriverNoPrompt);
    // "true" switches a setting on just as "1" does in the table.
    EXPECT_TRUE(settings.m_samlSettings.m_isEnableSamlCookieCaching);
}
}
