// Connect steps for staging, Arrow and result files, cancellation and reconnect: defaults,
// corrections, errors, the keys skipped with Arrow off, and allowed local staging paths made
// canonical.

#include "Fenro/FenroTestSupport.h"

#include "DSI/Core/DSIConnPropertyKey.h"
#include "DriverSupport/DSTestSupport.h"
#include "DriverSupport/Logging/DSLogger.h"
#include "Fenro/Core/FenroConnection.h"
#include "common/FileText.h"
#include "common/TempDirectory.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <functional>

using namespace FenroTest;
using Talvo::Fenro::FenroConnection;
using Talvo::Fenro::FenroSettings;
using Talvo::Support::AutoPtr;
using Talvo::Support::talvo_wstring;

namespace
{
::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new DSTest::DriverWideEnvironment("[Driver]\n"));


// Connect puts a new connection into m_connection on each call, and Settings and LogCount read
// whichever connection is there. One test can therefore run many connects, but its checks must
// come before the next one.
class FenroResultSettingsTest : public FenroDriverFixture<::testing::Test>
{
protected:
    // The connection goes first because m_environment, which made it, belongs to the base fixture
    // and is torn down after it.
    void TearDown() override
    {
        m_connection.Attach(nullptr);
        FenroDriverFixture<::testing::Test>::TearDown();
    }

    // Returns "no error", or the failure as text in the form "HY000|100|MessageKey", so that a row
    // can compare success and failure in the same way.
    std::string Connect(const Pairs& in_pairs)
    {
        // Logs in a folder of this test: the counts below must not see another run's lines.
        Pairs pairs = { { "Host", "localhost" }, { "Port", "10000" }, { "LogLevel", "6" },
                               { "LogPath", m_logDir.Path() } };
        pairs.insert(pairs.end(), in_pairs.begin(), in_pairs.end());
        const Talvo::DSI::DSIConnSettingRequestMap settings = SettingsOf(pairs);
        // The cast is unchecked and relies on this environment making FenroConnection objects.
        // Attach replaces the connection of the previous call, so references taken from Settings
        // before this point must not be used after it.
        m_connection.Attach(static_cast<FenroConnection*>(m_environment->CreateConnection()));
        const Request request(settings);
        return ErrorOf([&] { m_connection->Connect(request); });
    }

    const FenroSettings& Settings() const { return m_connection->GetSettings(); }

    // Reads the whole log file of the current connection at each call. The search resumes one
    // character after the last hit, so overlapping matches count too: "aa" is found twice in
    // "aaa".
    size_t LogCount(const std::string& in_text) const
    {
        const std::string log = TalvoTest::ReadFileText(m_connection->GetDSLogger()->GetFilePath());
        size_t count = 0;
        for (size_t at = log.find(in_text); std::string::npos != at; at = log.find(in_text, at + 1))
        {
            ++count;
        }
        return count;
    }

    // Lives as long as the fixture, so all the connects of one test log into the same folder. It
    // is declared before m_connection so that the connection would be destroyed before the folder.
    TalvoTest::TempDirectory m_logDir;
    AutoPtr<FenroConnection> m_connection;
};

// A row runs one connect and then up to three checks: the error text, the resulting settings and a
// log line. To cover a new key, add a row here rather than a test.
TEST_F(FenroResultSettingsTest, ValuesCorrectionsAndErrors)
{
    struct Case
    {
        const char* name;
        Pairs keys;
        std::string error;
        // Left null in the rows that expect a connect error, where no settings are examined.
        std::function<void(const FenroSettings&)> check;
        // Text that must occur exactly once in the log, or null to check nothing there.
        const char* logged;
    };
    // The rows separate values that are corrected from values that are refused.
    // MaxBytesPerFetchRequest is corrected at both ends: 1000 is raised to 5120, and
    // 9223372036854775808, which is 2^63, becomes LLONG_MAX instead of turning negative. The
    // straggler quantile accepts 0 and 1 themselves but refuses 1.01. For the download retries -1
    // is still a legal value, while -2 fails the connect.
    const Case cases[] = {
        { "defaults", {}, "no error",
          [](const FenroSettings& s) {
              EXPECT_EQ(3600000, s.m_stagingTimeout);
              // 900000 milliseconds are 15 minutes. The retry interval below is kept in seconds,
              // so the two can't be compared directly.
              EXPECT_EQ(900000, s.m_stagingRetrySettings.m_retryTimeoutMs);
              EXPECT_EQ(30, s.m_stagingRetrySettings.m_defaultRetryIntervalSec);
              EXPECT_EQ((std::vector<std::string>{ "408", "429", "502", "503", "504" }),
                        s.m_stagingRetrySettings.m_retriableHttpCodes);
              EXPECT_EQ((std::vector<std::string>{ "--", "/*" }), s.m_nonRowcountQueryPrefixes);
              // 314572800 is 300 * 1024 * 1024. The Arrow-off row below expects the same number,
              // so a change of the default must be made in both places.
              EXPECT_EQ(314572800, s.m_maxBytesPerFetchReq);
              EXPECT_TRUE(s.m_isEnableAsyncQueryCancellation);
              EXPECT_FALSE(s.m_isErrorEmulationEnabled);
              // Null means that the key was not given, which differs from a given value that says
              // no.
              EXPECT_TRUE(s.m_isEnableCloudFetchResultFileSizeCheck.IsNull());
          },
          nullptr },
        { "small fetch request", { { "MaxBytesPerFetchRequest", "1000" } }, "no error",
          [](const FenroSettings& s) { EXPECT_EQ(5120, s.m_maxBytesPerFetchReq); }, nullptr },
        { "fetch request above the signed range", { { "MaxBytesPerFetchRequest", "9223372036854775808" } }, "no error",
          [](const FenroSettings& s) { EXPECT_EQ(LLONG_MAX, s.m_maxBytesPerFetchReq); }, nullptr },
        { "negative staging times",
          { { "StagingTimeout", "-5" }, { "StagingRetryTimeout", "-1" }, { "StagingDefaultRetryInterval", "-2" } },
          "no error",
          [](const FenroSettings& s) {
              // Negative times are no error: each falls back to its default, so these three
              // numbers match those of the defaults row.
              EXPECT_EQ(3600000, s.m_stagingTimeout);
              EXPECT_EQ(900000, s.m_stagingRetrySettings.m_retryTimeoutMs);
              EXPECT_EQ(30, s.m_stagingRetrySettings.m_defaultRetryIntervalSec);
          },
          "Invalid staging retry timeout specified -1. Using default timeout instead: 900000" },
        { "retriable codes trimmed", { { "StagingRetriableCode", " 500 , 502" } }, "no error",
          [](const FenroSettings& s) {
              // A given list replaces the default one instead of adding to it: 408, 429, 503 and
              // 504 are gone. An empty value, as in the next row, leaves no codes at all and does
              // not bring the defaults back.
              EXPECT_EQ((std::vector<std::string>{ "500", "502" }), s.m_stagingRetrySettings.m_retriableHttpCodes);
          },
          nullptr },
        { "no retriable codes", { { "StagingRetriableCode", "" } }, "no error",
          [](const FenroSettings& s) { EXPECT_TRUE(s.m_stagingRetrySettings.m_retriableHttpCodes.empty()); }, nullptr },
        { "quantile 0 and multiplier 0", { { "StragglerDownloadQuantile", "0" }, { "StragglerDownloadMultiplier", "0" } },
          "no error", [](const FenroSettings& s) { EXPECT_EQ(0.0, s.m_stragglerDownloadQuantile); }, nullptr },
        { "quantile 1", { { "StragglerDownloadQuantile", "1" } }, "no error",
          [](const FenroSettings& s) { EXPECT_EQ(1.0, s.m_stragglerDownloadQuantile); }, nullptr },
        { "quantile 1.01", { { "StragglerDownloadQuantile", "1.01" } },
          "HY000|100|FenroStragglerDownloadQuantileOutOfBoundsError", nullptr, nullptr },
        { "negative multiplier", { { "StragglerDownloadMultiplier", "-0.5" } },
          "HY000|100|FenroStragglerDownloadMultiplierNegativeError", nullptr, nullptr },
        { "no download retries", { { "MaxConsecutiveResultFileDownloadRetries", "-1" } }, "no error",
          [](const FenroSettings& s) { EXPECT_EQ(-1, s.m_maxConsecutiveResultFileDownloadRetries); }, nullptr },
        { "download retries below -1",
          { { "MaxConsecutiveResultFileDownloadRetries", "-2" } },
          "HY000|100|FenroInvalidResultFileDownloadRetriesError", nullptr,
          nullptr },
        { "bad expiry ranges", { { "ResultFileUrlExpiryHttpCodeRanges", "4x0" } }, "HY000|200|TEStatusRangesParsingError",
          nullptr, nullptr },
        { "expiry ranges", { { "ResultFileUrlExpiryHttpCodeRanges", "403+410-411" } }, "no error",
          [](const FenroSettings& s) {
              // A plus sign separates the items and a hyphen spans a range with both ends
              // included, so "403+410-411" gives three codes. "4x0" in the row above can't be read
              // and fails the connect.
              EXPECT_EQ((std::set<talvo_uint16>{ 403, 410, 411 }), s.m_resultFileUrlExpiryHttpCodes);
          },
          "Value read for resultFileUrlExpiryHttpCodeRangesStr: 403+410-411" },
        { "Arrow off skips the result-file keys",
          { { "EnableArrow", "0" },
            { "MaxBytesPerFetchRequest", "1000" },
            { "EnableQueryResultDownload", "0" },
            { "StragglerDownloadQuantile", "5" },
            { "EnableCloudFetchResultFileSizeCheck", "1" } },
          "no error",
          [](const FenroSettings& s) {
              EXPECT_FALSE(s.m_enableArrow);
              // Were the key read, 1000 would have been raised to 5120. The untouched default
              // shows that it was skipped.
              EXPECT_EQ(314572800, s.m_maxBytesPerFetchReq);
              EXPECT_TRUE(s.m_isEnableQueryResultDownload);
              // The given 5 lies outside 0 to 1 and would fail the connect if it were read, so "no
              // error" is itself part of this check.
              EXPECT_EQ(0.6, s.m_stragglerDownloadQuantile);
          },
          nullptr },
        { "download off skips the download keys",
          { { "EnableQueryResultDownload", "0" }, { "MaxConsecutiveResultFileDownloadRetries", "3" },
            { "EnableCloudFetchResultFileSizeCheck", "yes" } },
          "no error",
          [](const FenroSettings& s) {
              // Here Arrow stays on and only EnableQueryResultDownload is 0. That is enough to
              // ignore the given 3 and keep the default of 10.
              EXPECT_EQ(10, s.m_maxConsecutiveResultFileDownloadRetries);
              EXPECT_TRUE(s.m_isEnableCloudFetchResultFileSizeCheck.IsNull());
          },
          nullptr },
        { "download keys", { { "MaxConsecutiveResultFileDownloadRetries", "3" }, { "EnableCloudFetchResultFileSizeCheck", "yes" } },
          "no error",
          [](const FenroSettings& s) {
              // The same two keys as in the row before, now with downloads left on, so both values
              // arrive.
              EXPECT_EQ(3, s.m_maxConsecutiveResultFileDownloadRetries);
              // The value is kept as the text that was given; "yes" is not turned into a boolean
              // at this stage.
              EXPECT_EQ("yes", s.m_isEnableCloudFetchResultFileSizeCheck.GetAsAnsiString(Talvo::Support::ENC_UTF8));
          },
          nullptr },
        { "straggler emulation",
          { { "EnableStragglerDownloadEmulation", "1" }, { "NumStragglers", "2" }, { "StragglerSleepDuration", "3" } },
          "no error",
          [](const FenroSettings& s) {
              EXPECT_EQ(2u, s.m_cloudFetchTestSettings.m_numStragglers);
              // The key is in seconds and the setting in milliseconds: 3 becomes 3000.
              EXPECT_EQ(3000u, s.m_cloudFetchTestSettings.m_stragglerSleepDurationMs);
          },
          "WARNING!!! The configuration EnableStragglerDownloadEmulation is passed in." },
        { "expected fetch size switch", { { "ExpectedMaxBytesPerFetchRequest", "2048" } }, "no error",
          [](const FenroSettings& s) {
              // Giving this key also turns on error emulation, which is off in the defaults row.
              // The protocol version switch below has the same side effect.
              EXPECT_TRUE(s.m_isErrorEmulationEnabled);
              EXPECT_TRUE(s.m_isExpectedMaxBytesPerFetchRequestSet);
              // Stored as given: 2048 is not raised to the 5120 that MaxBytesPerFetchRequest has
              // as its lower bound.
              EXPECT_EQ(2048, s.m_expectedMaxBytesPerFetchRequest);
          },
          "WARNING!!! The configuration ExpectedMaxBytesPerFetchRequest is passed in." },
        { "protocol version test switch", { { "TestOpenSessionReqMaxClientProtocolVer", "1" } }, "no error",
          [](const FenroSettings& s) { EXPECT_TRUE(s.m_isErrorEmulationEnabled); },
          "WARNING!!! The configuration TestOpenSessionReqMaxClientProtocolVer is enabled." },
        { "empty prefixes", { { "NonRowcountQueryPrefixes", "" } }, "no error",
          [](const FenroSettings& s) { EXPECT_TRUE(s.m_nonRowcountQueryPrefixes.empty()); }, nullptr },
        { "prefixes kept untrimmed", { { "NonRowcountQueryPrefixes", "--, #" } }, "no error",
          [](const FenroSettings& s) {
              // Unlike the retriable codes, a blank after the comma belongs to the prefix, so "--,
              // #" gives " #" with its leading space.
              EXPECT_EQ((std::vector<std::string>{ "--", " #" }), s.m_nonRowcountQueryPrefixes);
          },
          nullptr },
        { "HiveServer1 cancels synchronously", { { "SparkServerType", "1" } }, "no error",
          [](const FenroSettings& s) { EXPECT_FALSE(s.m_isEnableAsyncQueryCancellation); }, nullptr },
        { "direct results testing needs direct results",
          { { "EnableDirectResults", "0" }, { "EnableDirectResultsTesting", "1" }, { "EnableLogParameters", "1" } },
          "no error",
          [](const FenroSettings& s) {
              EXPECT_FALSE(s.m_enableDirectResults);
              // The testing key was set to 1 but loses to EnableDirectResults being 0. The connect
              // still succeeds.
              EXPECT_FALSE(s.m_isEnableDirectResultsTesting);
              EXPECT_TRUE(s.m_enableLogParameters);
          },
          nullptr },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // An unexpected result ends the whole test here, because the settings and log of such a
        // connect would make the checks below meaningless.
        ASSERT_EQ(c.error, Connect(c.keys));
        if (c.check)
        {
            c.check(Settings());
        }
        if (nullptr != c.logged)
        {
            // Exactly one occurrence is wanted, so a warning written twice fails just as an absent
            // one does.
            EXPECT_EQ(1u, LogCount(c.logged));
        }
    }
}

// Four list entries cover the possible outcomes: two are resolved and kept, two are dropped with a
// log line. A bad entry does not fail the connect.
TEST_F(FenroResultSettingsTest, AllowedLocalPathsAreCanonical)
{
    TalvoTest::TempDirectory dir;
    ASSERT_FALSE(dir.Path().empty());
    char real[PATH_MAX];
    // The temporary folder may itself be reached through a symbolic link. Resolving it first makes
    // root comparable with the canonical paths that the driver stores.
    ASSERT_NE(nullptr, ::realpath(dir.Path().c_str(), real));
    const std::string root(real);
    ASSERT_EQ(0, ::mkdir((root + "/data").c_str(), 0700));
    ASSERT_EQ(0, ::mkdir((root + "/other").c_str(), 0700));
    // The target is /other, so the canonical form of /link is /other and the link's own name must
    // not appear in the result.
    ASSERT_EQ(0, ::symlink((root + "/other").c_str(), (root + "/link").c_str()));

    // The first entry has blanks around it and a detour through "..", and both must go: "
    // root/data/../data " becomes "root/data".
    const std::string paths = " " + root + "/data/../data ,relative/dir," + root + "/link," + root + "/missing";
    ASSERT_EQ("no error", Connect({ { "StagingAllowedLocalPaths", paths } }));
    // The kept paths stand in the order in which they were given.
    EXPECT_EQ((std::vector<std::string>{ root + "/data", root + "/other" }), Settings().m_stagingAllowedLocalPaths);
    EXPECT_EQ(1u, LogCount("relative/dir is not a valid absolute path, the driver won't take it as an allowed staging "
                           "local path"));
    // The text stops after "error is: ", so the reason that follows in the log is not compared.
    EXPECT_EQ(1u, LogCount("Failed to set " + root + "/missing as allowed staging local path, error is: "));
}
}

namespace
{
// The first connect takes the keyword list that follows from the server, and the second gives its
// own list through the Keywords key.
TEST_F(FenroResultSettingsTest, KeywordsAndSettingsLogAtTheEndOfAConnect)
{
    // The test backend's server reports a Hive 2.x version of at least 2.2: all keywords but SYNC.
    ASSERT_EQ("no error", Connect({}));
    // The expected list holds for this Hive version only, so the test stops here if the backend
    // reports another one.
    ASSERT_EQ(2, Settings().m_hiveMajorVersion);
    ASSERT_LE(2, Settings().m_hiveMinorVersion);
    EXPECT_EQ("CACHE,CONF,CUBE,DATABASE,DAYOFWEEK,EXCHANGE,EXTENDED,FLOOR,FOLLOWING,GROUPING,IF,IMPORT,LATERAL,LESS,"
              "MACRO,MORE,OUT,OVER,PARTIALSCAN,PARTITION,PERCENT,PRECEDING,RANGE,READS,REDUCE,REGEXP,RLIKE,ROLLUP,ROW,"
              "START,TABLESAMPLE,TRANSFORM,TRIGGER,UNBOUNDED,UNIQUEJOIN,UTC_TMESTAMP,WINDOW",
              m_connection->GetProperty(Talvo::DSI::DSI_CONN_KEYWORDS)
                  ->GetWStringValue()
                  .GetAsAnsiString(Talvo::Support::ENC_UTF8));
    EXPECT_EQ(1u, LogCount("Server Type: SparkThriftServer (Spark 1.1 and later)"));
    EXPECT_EQ(1u, LogCount("Server Type mapped to internally: 2"));

    // The given list replaces the server's. It comes out sorted and without repeats, where case
    // does not count: "b" appears once, and "select" and "SELECT" leave a single "select".
    ASSERT_EQ("no error", Connect({ { "Keywords", "b,a,b,select,SELECT" }, { "SparkServerType", "2" } }));
    EXPECT_EQ("a,b,select", m_connection->GetProperty(Talvo::DSI::DSI_CONN_KEYWORDS)
                                ->GetWStringValue()
                                .GetAsAnsiString(Talvo::Support::ENC_UTF8));
    // The value 2 given in SparkServerType is logged as SharkServer2, whereas the connect without
    // the key logged SparkThriftServer with 2 as its internal type. The two numbers must not be
    // confused.
    EXPECT_EQ(1u, LogCount("Server Type: SharkServer2 (Shark 0.9.*)"));
}
}
