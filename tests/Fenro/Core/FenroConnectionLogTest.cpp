// The settings log written at the end of a connect: its labels against a golden copy, and the
// lines that depend on service discovery and Arrow.

#include "Fenro/Core/FenroConnection.h"

#include "Support/PlatformAbstraction/CriticalSection.h"
#include "common/FileText.h"
#include "common/RecordingLogger.h"

#include <gtest/gtest.h>

#include <cstdlib>

using Talvo::Fenro::FenroConnection;
using Talvo::Fenro::FenroSettings;

namespace
{
// Each test fills m_settings, has Write render the settings log through a recording logger, and
// inspects the resulting text. Write passes a fixed server version and a fixed last argument, so
// the text varies only with the settings, m_timeout and the log level. gtest builds a new fixture
// for each test, so changed settings do not leak from one test to the next, but they do carry over
// between the cases of a loop.
class FenroConnectionLogTest : public ::testing::Test
{
protected:
    std::string Write(Talvo::Support::LogLevel in_level = Talvo::Support::LOG_INFO)
    {
        TalvoTest::RecordingLogger log(in_level);
        FenroConnection::WriteConnectionSettingsLog(log, m_settings, "3.4.1", m_timeout, 3);
        std::string text;
        for (const std::string& record : log.GetRecords())
        {
            text += record + "\n";
        }
        return text;
    }

    // m_settings is built from the addresses of these three, so they are declared before it:
    // members are constructed in order of declaration and destroyed in reverse.
    Talvo::Support::CriticalSection m_a, m_b, m_c;
    FenroSettings m_settings{ &m_a, &m_b, &m_c };
    talvo_int32 m_timeout = 0;
};

TEST_F(FenroConnectionLogTest, MatchesTheGoldenLog)
{
    m_settings.m_host = "spark.example";
    m_settings.m_port = 10001;
    m_settings.m_serverType = Talvo::Fenro::FENRO_SHARK_SERVER2;
    m_settings.m_authMech = 3;
    m_settings.m_userName = "alice";
    m_settings.m_password = "pw-secret";
    m_settings.m_defaultStringColumnLength = 255;
    m_settings.m_delegationUid = "bob";
    m_settings.m_isEnableQueryCancellationTest = true;
    m_settings.m_isEnableCloudFetchResultFileSizeCheck = Talvo::Support::talvo_wstring(L"1");
    m_timeout = 30;
    const std::string text = Write();
    const char* root = std::getenv("TALVO_TEST_SOURCE_DIR");
    // This has to stop the test, because building a std::string from a null pointer is undefined.
    ASSERT_NE(nullptr, root);
    const std::string golden =
        TalvoTest::ReadFileText(std::string(root) + "/tests/Fenro/Core/ConnectionSettingsLog.golden");
    EXPECT_EQ(golden, text);
    // Checked apart from the golden copy, so that a golden file which itself contained the
    // password would still fail.
    EXPECT_EQ(std::string::npos, text.find("pw-secret"));
}

TEST_F(FenroConnectionLogTest, LinesThatDependOnTheSettings)
{
    struct Case
    {
        const char* name;
        Talvo::Fenro::FenroServiceDiscoveryMode mode;
        bool isArrow;
        talvo_int32 authMech;
        std::vector<const char*> present;
        std::vector<const char*> absent;
    };
    const Case cases[] = {
        { "no discovery, Arrow off", Talvo::Fenro::FENRO_SD_NONE, false, 0,
          { "m_enableArrow: disabled", "Service Discovery Mode: No Service Discovery" },
          { "KSDM", "ZooKeeper", "m_maxBytesPerFetchReq", "m_isEnableCloudFetchResultFileSizeCheck", "User name",
            "Realm" } },
        { "ZooKeeper, Kerberos", Talvo::Fenro::FENRO_SD_ZOOKEEPER, true, 1,
          { "ZooKeeper Ensemble: ", "ZooKeeper Namespace: /", "ZooKeeper timeout: 60000(ms)", "Realm: ",
            "m_maxBytesPerFetchReq: 314572800" },
          { "KSDM", "User name" } },
        { "KSDM, user name", Talvo::Fenro::FENRO_SD_KSDM, true, 2,
          { "KSDM Status Endpoints: ", "KSDMStatusRequestTimeout: 60000(ms)", "User name: " },
          { "ZooKeeper", "Realm" } },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // All three fields that vary are assigned on each pass, since m_settings is shared by the
        // cases. A new field in Case needs the same, or it keeps the value of the previous row.
        m_settings.m_serviceDiscoveryMode = c.mode;
        m_settings.m_enableArrow = c.isArrow;
        m_settings.m_authMech = c.authMech;
        const std::string text = Write();
        for (const char* line : c.present)
        {
            EXPECT_NE(std::string::npos, text.find(line)) << line;
        }
        for (const char* line : c.absent)
        {
            // The search matches anywhere in the text, so a short word such as "KSDM" rules out
            // all lines that contain it.
            EXPECT_EQ(std::string::npos, text.find(line)) << line;
        }
    }
}

TEST_F(FenroConnectionLogTest, TestSwitchWarningsFollowTheLogLevel)
{
    m_settings.m_isEnableCurlErrorEmulationForCloudFetch = true;
    m_settings.m_isEnableQueryCancellationTest = true;
    const std::string atWarn = Write(Talvo::Support::LOG_WARNING);
    EXPECT_NE(std::string::npos, atWarn.find("WARN Talvo::Gravlin::GVConnection::LogConnectionSettingMaps: WARNING: "
                                             "Curl error emulation"));
    EXPECT_NE(std::string::npos, atWarn.find("WARNING: Query cancellation test feature"));
    EXPECT_EQ(std::string::npos, atWarn.find("INFO"));
    // Above the warning level neither switch leaves a record, so Write has nothing to join and
    // returns an empty string.
    EXPECT_EQ("", Write(Talvo::Support::LOG_ERROR));
}
}
