// What a connection makes of the server it reaches: the properties and settings by reported
// version and protocol, the scan of the server's environment, the conversion masks, catalog
// validation, the statement object and the driver-wide services of the data layers, against
// doubles of the backend and data engine layers.

#include "Fenro/FenroTestSupport.h"

#include "DSI/Core/DSIConnPropertyKey.h"
#include "DSI/Core/DSIStmtPropertyKey.h"
#include "DriverSupport/Logging/DSLogger.h"
#include "Fenro/Core/FenroConnection.h"
#include "Fenro/Core/FenroStatement.h"
#include "Support/TypedDataWrapper/AttributeData.h"
#include "DSI/Client/IDataEngine.h"
#include "common/FileText.h"
#include "common/RecordingLogger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <thread>

using namespace FenroTest;
using namespace Talvo::DSI;
using Talvo::Fenro::FenroConnection;
using Talvo::Fenro::FenroSettings;
using Talvo::Fenro::FenroStatement;
using Talvo::Support::AttributeData;
using Talvo::Support::AutoPtr;
using Talvo::Support::talvo_wstring;

namespace
{
// A test writes what the server shall report into m_script, connects, and reads the outcome
// through the connection's properties and settings. m_script keeps its content between the
// connects of one test, so versions, protocols and counters set earlier still apply until they are
// overwritten.
class FenroServerFactsTest : public FenroDriverTest
{
protected:
    // Releases the connection while the environment that made it still exists, since the base
    // fixture's teardown follows.
    void TearDown() override
    {
        m_connection.Attach(nullptr);
        FenroDriverTest::TearDown();
    }

    // Returns "no error" or the error as text. Afterwards m_connection holds the connection that
    // Settings, UInt32, Text and LogText read.
    std::string Connect(const Pairs& in_pairs) { return ConnectNew(*m_environment, m_connection, in_pairs); }

    talvo_uint32 UInt32(DSIConnPropertyKey in_key) { return m_connection->GetProperty(in_key)->GetUInt32Value(); }

    std::string Text(DSIConnPropertyKey in_key)
    {
        return TalvoTest::Narrow(m_connection->GetProperty(in_key)->GetWStringValue());
    }

    // Deliberately writable: several tests change settings on an open connection and then call the
    // method that depends on them. The reference ends with the connection, so take it again after
    // each Connect.
    FenroSettings& Settings() { return m_connection->GetSettings(); }

    std::string LogText() const { return TalvoTest::ReadFileText(m_connection->GetDSLogger()->GetFilePath()); }

    AutoPtr<FenroConnection> m_connection;
};

// Each row is one connect. Rows that lie side by side differ in version, protocol or native mode,
// so a changed column shows where a capability begins.
TEST_F(FenroServerFactsTest, ServerFactsByReportedVersion)
{
    struct Case
    {
        const char* m_name;
        const char* m_version;
        // 0xA500 is the protocol without extensions, and a larger number means an extended server.
        // It varies independently of the version, as 1.5.2 with 0xA502 shows.
        int m_protocol;
        bool m_nativeQuery;
        // SQLGetInfo answers.
        talvo_uint32 m_aggregate;
        // This and the masks after it are ODBC bit masks, in which each bit stands for one
        // function or feature.
        talvo_uint32 m_string;
        talvo_uint32 m_numeric;
        talvo_uint32 m_timeDate;
        // Interval bits run from fractions of a second (1) up to years (256). 496 is
        // 16+32+64+128+256, days and longer; 510 adds seconds, minutes and hours; 511 adds the
        // fractions.
        talvo_uint32 m_addIntervals;
        talvo_uint32 m_diffIntervals;
        // 6662 stands for comparison, BETWEEN, LIKE, IS NULL and IS NOT NULL. 7687 is 1025 more,
        // which is EXISTS (1) and IN (1024), and is expected from the 2.0.1 row on.
        talvo_uint32 m_predicates;
        // 2 is the bit for UNION ALL alone; the bit for a plain UNION would be 1.
        talvo_uint32 m_union;
        // 23 is 1+2+4+16: subqueries in comparisons, in EXISTS, in IN, and correlated ones.
        // Quantified subqueries (8) are not reported.
        talvo_uint32 m_subqueries;
        // 6 is the database name (2) and IFNULL (4); 7 adds the user name (1), which these rows
        // expect from 3.4.0 on.
        talvo_uint32 m_system;
        // 2 reports CAST only, and 3 reports CONVERT as well. The 3 appears only in Spark 3 rows
        // without native queries.
        talvo_uint32 m_convert;
        // 7 is left, right and full outer joins. 127 sets all the ODBC outer join bits, including
        // nested joins and the remaining comparison operators.
        talvo_uint32 m_outerJoins;
        // Two digits, two digits and four digits, padded with zeros: 3.5.10 becomes 03.05.0010.
        const char* m_dbmsVersion;
        // Settings.
        int m_tableNameColumn;
        // Zero-based, like the table name column before it. Both move up by one between the 2.0.1
        // row and the 2.1 row, so they must change together.
        int m_isTempColumn;
        bool m_fetchFirst;
        bool m_insertValues;
        // The boundary lies inside 3.4: false for 3.4.0 and true for 3.4.1, so the patch number
        // matters here.
        bool m_timestampNtz;
        // All rows ask for 30 seconds. Only the 1.4.0 row ends at 0, because asynchronous
        // execution is off there.
        int m_socketTimeout;
        // Only the 0xA500 connects go without extensions. Among the others the protocol shows
        // through: 1.5.1 with 0xA501 gives 1.2.1, while 1.5.2 with 0xA502 gives 2.3.0.
        const char* m_hiveVersion;
    };
    const Case cases[] = {
        { "Spark SQL", "1.4.0", 0xA500, false, 127, 0, 8386431, 0, 496, 496, 6662, 2, 0, 0, 2, 7, "01.04.0000", 0, 1, false, false, false, 0, "0.13.1" },
        { "Spark SQL", "1.5.1", 0xA501, false, 127, 163581, 8388479, 687604, 510, 510, 6662, 2, 0, 0, 2, 7, "01.05.0001", 0, 1, false, false, false, 30, "1.2.1" },
        // Native queries on a server whose protocol precedes the native scalar functions.
        { "Spark SQL", "1.5.2", 0xA502, true, 127, 146681, 8386431, 687604, 510, 510, 6662, 2, 0, 0, 2, 7, "01.05.0002", 0, 1, false, false, false, 30, "2.3.0" },
        { "Spark SQL", "2.0.1", 0xA503, true, 127, 163581, 8388479, 687604, 510, 510, 7687, 2, 23, 0, 2, 7, "02.00.0001", 0, 1, false, true, false, 30, "2.3.0" },
        { "Spark SQL", "2.1", 0xA509, false, 127, 163581, 8388479, 687604, 510, 510, 7687, 2, 23, 0, 2, 7, "02.01.0000", 1, 2, true, true, false, 30, "2.3.0" },
        { "Spark SQL", "2.2", 0xA509, false, 127, 163581, 8388479, 687604, 510, 510, 7687, 2, 23, 0, 2, 7, "02.02.0000", 1, 2, true, true, false, 30, "2.3.0" },
        { "Spark SQL", "2.3", 0xA509, false, 127, 163581, 8388479, 687604, 510, 510, 7687, 2, 23, 0, 2, 7, "02.03.0000", 1, 2, true, true, false, 30, "2.3.0" },
        // The default mode on Spark 3 also writes CHAR_LENGTH and CHARACTER_LENGTH (0x300000) and,
        // from 3.1, TIMESTAMPDIFF in fractions of a second (511).
        { "Spark SQL", "3.0.0", 0xA509, false, 127, 12025855, 16777215, 1834495, 510, 510, 7687, 2, 23, 6, 3, 127, "03.00.0000", 1, 2, true, true, false, 30, "2.3.0" },
        { "Spark SQL", "3.0.1", 0xA509, false, 127, 12025855, 16777215, 1834495, 511, 510, 7687, 2, 23, 6, 3, 127, "03.00.0001", 1, 2, true, true, false, 30, "2.3.0" },
        { "Spark SQL", "3.4.0", 0xA509, false, 127, 12025855, 16777215, 1834495, 511, 511, 7687, 2, 23, 7, 3, 127, "03.04.0000", 1, 2, true, true, false, 30, "2.3.0" },
        { "Spark SQL", "3.4.1", 0xA509, false, 127, 12025855, 16777215, 1834495, 511, 511, 7687, 2, 23, 7, 3, 127, "03.04.0001", 1, 2, true, true, true, 30, "2.3.0" },
        { "Spark SQL", "3.5.10", 0xA509, false, 127, 12025855, 16777215, 1834495, 511, 511, 7687, 2, 23, 7, 3, 127, "03.05.0010", 1, 2, true, true, true, 30, "2.3.0" },
        // Native queries send the application's text: only what Spark's own SQL has.
        { "Spark SQL", "3.5.10", 0xA509, true, 127, 163581, 8388479, 687604, 511, 510, 7687, 2, 23, 0, 2, 7, "03.05.0010", 1, 2, true, true, true, 30, "2.3.0" },
        // The server's own text follows where the numbers do not say all of it.
        { "Spark SQL", "3.5.1-SNAPSHOT", 0xA509, false, 127, 12025855, 16777215, 1834495, 511, 511, 7687, 2, 23, 7, 3, 127, "03.05.0001 3.5.1-SNAPSHOT", 1, 2, true, true, true, 30, "2.3.0" },
        // A version without digits leaves the numbers at their defaults (0.8).
        { "Spark SQL", "release", 0xA509, false, 0, 0, 0, 0, 496, 496, 0, 0, 0, 0, 2, 7, "00.00.0000 release", 0, 1, false, false, false, 30, "2.3.0" },
        // The Livy name counts as Spark; its environment is not read.
        { "Livy JDBC", "2.4.0", 0xA500, false, 127, 163581, 8388479, 687604, 510, 510, 7687, 2, 23, 0, 2, 7, "02.04.0000", 1, 2, true, true, false, 30, "1.2.1" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.m_name) + " " + c.m_version + " " + std::to_string(c.m_protocol));
        m_script.m_serverName = c.m_name;
        m_script.m_serverVersion = c.m_version;
        m_script.m_protocolVersion = c.m_protocol;
        // The counter belongs to m_script and not to the connection, so it must be cleared for
        // each row.
        m_script.m_environmentReads = 0;
        // SocketTimeoutAfterConnected keeps the 30 seconds in force beyond the connect. Without it
        // the m_socketTimeout column could not tell the rows apart.
        ASSERT_EQ("no error", Connect({ { "SocketTimeout", "30" },
                                        { "SocketTimeoutAfterConnected", "1" },
                                        { "UseNativeQuery", c.m_nativeQuery ? "1" : "0" } }));
        EXPECT_EQ(c.m_aggregate, UInt32(DSI_CONN_AGGREGATE_FUNCTIONS));
        EXPECT_EQ(c.m_string, UInt32(DSI_CONN_STRING_FUNCTIONS));
        EXPECT_EQ(c.m_numeric, UInt32(DSI_CONN_NUMERIC_FUNCTIONS));
        EXPECT_EQ(c.m_timeDate, UInt32(DSI_CONN_TIMEDATE_FUNCTIONS));
        EXPECT_EQ(c.m_addIntervals, UInt32(DSI_CONN_TIMEDATE_ADD_INTERVALS));
        EXPECT_EQ(c.m_diffIntervals, UInt32(DSI_CONN_TIMEDATE_DIFF_INTERVALS));
        EXPECT_EQ(c.m_predicates, UInt32(DSI_CONN_SQL92_PREDICATES));
        EXPECT_EQ(c.m_union, UInt32(DSI_CONN_UNION));
        EXPECT_EQ(c.m_subqueries, UInt32(DSI_CONN_SUBQUERIES));
        EXPECT_EQ(c.m_system, UInt32(DSI_CONN_SYSTEM_FUNCTIONS));
        EXPECT_EQ(c.m_convert, UInt32(DSI_CONN_CONVERT_FUNCTIONS));
        EXPECT_EQ(c.m_outerJoins, UInt32(DSI_CONN_OJ_CAPABILITIES));
        EXPECT_EQ(c.m_dbmsVersion, Text(DSI_CONN_DBMS_VER));
        const FenroSettings& s = Settings();
        EXPECT_EQ(c.m_tableNameColumn, s.m_showTablesTableNameColIdx);
        EXPECT_EQ(c.m_isTempColumn, s.m_showTablesIsTempTableColIdx);
        // Read through IsCapabilitySet, unlike the plain flags in the next lines.
        EXPECT_EQ(c.m_fetchFirst, s.IsCapabilitySet(s.m_supportsFetchFirst));
        EXPECT_EQ(c.m_insertValues, s.m_supportsInsertValues);
        EXPECT_EQ(c.m_timestampNtz, s.m_isTimestampNtzSupported);
        EXPECT_EQ(c.m_socketTimeout, s.m_socketTimeout);
        EXPECT_EQ(c.m_hiveVersion, s.m_hiveVersion);
        // Hive 0.13 and older cannot update columns.
        EXPECT_EQ(std::string("0.13.1") != c.m_hiveVersion, s.m_updatableColumns);
        // 0xA500 itself does not count as extended, but 0xA501 does.
        EXPECT_EQ(0xA500 < c.m_protocol, s.m_isExtendedProtocolServer);
        EXPECT_TRUE(s.m_isConnectionEstablished);
        // The environment is read only for servers without the protocol extensions.
        EXPECT_EQ(((0xA500 == c.m_protocol) && (std::string("Livy JDBC") != c.m_name)) ? 1 : 0,
                  m_script.m_environmentReads.load());
    }
}

// Three versions of the same question: what the version decides against the key, what a key can
// switch off, and what a key can switch on.
TEST_F(FenroServerFactsTest, VersionDependentSwitchesAndKeysThatOverrideThem)
{
    // Spark 2.0 treats FETCH_FIRST as FETCH_NEXT whatever the key says; 1.5.2 and 2.x list
    // tables by query, 3.x does not unless told.
    m_script.m_serverVersion = "2.0.1";
    // The key asks for FETCH_FIRST, yet the capability must come out as not set.
    ASSERT_EQ("no error", Connect({ { "SupportsFetchFirst", "1" } }));
    EXPECT_FALSE(Settings().IsCapabilitySet(Settings().m_supportsFetchFirst));
    EXPECT_TRUE(Settings().m_getTablesWithQuery);
    EXPECT_EQ(0u, UInt32(DSI_CONN_ALTER_TABLE));
    EXPECT_EQ(2u, UInt32(DSI_CONN_UNION));

    m_script.m_serverVersion = "3.4.1";
    // On 3.4.1 timestamps without time zone and INSERT with VALUES are supported by default, as
    // the table in the test above shows. These keys take them away one by one.
    ASSERT_EQ("no error", Connect({ { "TimestampNTZAsString", "1" }, { "SupportsFetchPrior", "0" },
                                    { "SupportsInsertValues", "0" } }));
    FenroSettings& s = Settings();
    EXPECT_FALSE(s.m_isTimestampNtzSupported);
    EXPECT_FALSE(s.IsCapabilitySet(s.m_supportsFetchPrior));
    // Switching off FETCH_PRIOR leaves FETCH_FIRST alone, as the two are separate capabilities.
    EXPECT_TRUE(s.IsCapabilitySet(s.m_supportsFetchFirst));
    EXPECT_FALSE(s.m_supportsInsertValues);
    EXPECT_FALSE(s.m_getTablesWithQuery);
    EXPECT_FALSE(s.m_isGetColumnsWithQuery);
    EXPECT_TRUE(s.m_isSparkVersionAbove300);
    EXPECT_TRUE(s.m_isSupportsLeftScalarFuncNatively);
    EXPECT_TRUE(s.m_mixedCaseIdentifier);
    // 4 is ODBC's value for identifiers that keep mixed case. With MixedCaseIdentifier set to 0
    // the property becomes 2, lower case.
    EXPECT_EQ(4, m_connection->GetProperty(DSI_CONN_IDENTIFIER_CASE)->GetUInt16Value());

    // The opposite direction on the same server: the key turns the table query on, although 3.4.1
    // leaves it off by default.
    ASSERT_EQ("no error", Connect({ { "GetTablesWithQuery", "1" }, { "MixedCaseIdentifier", "0" },
                                    { "SupportsLeftScalarFuncNatively", "0" } }));
    EXPECT_TRUE(Settings().m_getTablesWithQuery);
    EXPECT_FALSE(Settings().m_isSupportsLeftScalarFuncNatively);
    EXPECT_EQ(2, m_connection->GetProperty(DSI_CONN_IDENTIFIER_CASE)->GetUInt16Value());

    // The name and version are asked for while unknown only.
    m_script.m_versionQueries = 0;
    ASSERT_EQ("no error", Connect({}));
    // One query serves the whole connect, even though both the name and the version are needed
    // from it.
    EXPECT_EQ(1, m_script.m_versionQueries.load());
}

// The version sets the default and the keys move it either way: 3.4.1 runs asynchronously unless
// it is told not to, and 1.4.0 does so only when asked.
TEST_F(FenroServerFactsTest, AsynchronousExecutionAndThePollInterval)
{
    struct Case
    {
        const char* m_version;
        Pairs m_pairs;
        bool m_async;
        // The interval keeps its default of 100 even where asynchronous execution is off, so it
        // says nothing about the mode.
        int m_interval;
    };
    const Case cases[] = {
        // An absent interval keeps the default pause.
        { "3.4.1", {}, true, 100 },
        { "3.4.1", { { "AsyncExecPollInterval", "250" } }, true, 250 },
        { "3.4.1", { { "ForceSynchronousExec", "1" } }, false, 100 },
        { "1.4.0", {}, false, 100 },
        { "1.4.0", { { "EnableAsyncExec", "1" } }, true, 100 },
        { "3.4.1", { { "SparkServerType", "1" }, { "AuthMech", "0" } }, false, 100 },
    };
    for (const Case& c : cases)
    {
        // Only the first key of a row appears in the trace, so put the telling key first when
        // adding a row.
        SCOPED_TRACE(std::string(c.m_version) + (c.m_pairs.empty() ? "" : " " + c.m_pairs[0].first));
        m_script.m_serverVersion = c.m_version;
        ASSERT_EQ("no error", Connect(c.m_pairs));
        EXPECT_EQ(c.m_async, Settings().m_useAsyncExec);
        EXPECT_EQ(c.m_interval, Settings().m_asyncExecPollInterval);
    }
    // Asynchronous metadata needs a protocol above 0xA508.
    m_script.m_protocolVersion = 0xA508;
    // The server version is still 3.4.1 from the last row, so the protocol is the only difference
    // between this connect and the next.
    ASSERT_EQ("no error", Connect({}));
    EXPECT_FALSE(Settings().m_useAsyncMetadata);
    m_script.m_protocolVersion = 0xA509;
    ASSERT_EQ("no error", Connect({}));
    EXPECT_TRUE(Settings().m_useAsyncMetadata);
}

// The two counters are never cleared in this test. Each expected value therefore covers all the
// connects up to that point.
TEST_F(FenroServerFactsTest, SocketTimeoutAfterConnect)
{
    // Without asynchronous execution the time-out after connect is 0; the pooled connections
    // are updated, or reset with the legacy switch.
    m_script.m_serverVersion = "1.4.0";
    ASSERT_EQ("no error", Connect({ { "SocketTimeout", "30" } }));
    EXPECT_EQ(0, Settings().m_socketTimeout);
    // One update for the pool and no reset: this is the path without the legacy switch.
    EXPECT_EQ(1, m_script.m_socketTimeoutUpdates.load());
    EXPECT_EQ(0, m_script.m_backendResets.load());
    ASSERT_EQ("no error", Connect({ { "SocketTimeout", "30" }, { "UseLegacySocketTimeoutReset", "1" } }));
    // The legacy switch takes the other path, and the update counter must stay at 1.
    EXPECT_EQ(1, m_script.m_backendResets.load());
    m_script.m_serverVersion = "3.4.1";
    ASSERT_EQ("no error", Connect({ { "SocketTimeout", "30" }, { "SocketTimeoutAfterConnected", "1" } }));
    EXPECT_EQ(30, Settings().m_socketTimeout);
    // Still 1 from the first connect. Neither the legacy reset nor a time-out that stays in force
    // adds an update.
    EXPECT_EQ(1, m_script.m_socketTimeoutUpdates.load());
}

// First the Hive version is taken from different environment rows, then the vendor. Both depend on
// the order in which the server lists its rows.
TEST_F(FenroServerFactsTest, EnvironmentScan)
{
    // With a higher protocol the environment would not be read at all, and none of the rows below
    // would have an effect.
    m_script.m_protocolVersion = 0xA500;
    m_script.m_serverVersion = "3.4.1";
    const std::pair<std::string, std::string> versionKey("spark.sql.hive.version", "1.2.1");
    // The path holds a decoy: hive-exec-9 has no version directly after "hive-" and must be passed
    // over, so that hive-2.1.jar gives 2.1.
    const std::pair<std::string, std::string> classPath("java.class.path", "/opt/lib/hive-exec-9:/opt/lib/hive-2.1.jar");
    struct Case
    {
        const char* m_name;
        std::vector<std::pair<std::string, std::string>> m_rows;
        Pairs m_pairs;
        const char* m_hiveVersion;
    };
    // The first row that yields a version wins, which is why swapping the same two rows changes
    // the result from 1.2.1 to 2.1. In the last case the jar would say 2.1, but the key keeps the
    // scan from being used and the version follows from Spark's.
    const Case cases[] = {
        { "key first", { versionKey, classPath }, {}, "1.2.1" },
        { "jar first", { classPath, versionKey }, {}, "2.1" },
        { "nothing found: from the Spark version", {}, {}, "1.2.1" },
        { "the environment not preferred", { classPath }, { { "UseHiveVersionFromSystemTable", "0" } }, "1.2.1" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        m_script.m_environment = c.m_rows;
        ASSERT_EQ("no error", Connect(c.m_pairs));
        EXPECT_EQ(c.m_hiveVersion, Settings().m_hiveVersion);
        // The driver's own queries run without the error emulation, and only those.
        EXPECT_TRUE(m_script.m_isEmulationSuspendedDuringScan.load());
        // The suspension must end with the scan; otherwise the emulation would stay off for the
        // application's queries.
        EXPECT_FALSE(Settings().m_isErrorEmulationSuspended);
    }

    struct Vendor
    {
        const char* m_key;
        const char* m_value;
        const char* m_vendor;
    };
    // Case does not count, and both key and value are searched. "mapr" needs a following character
    // other than "e": "mapr-5" and "MapRx" match, while "mapreduce", "MAPRE" and "mapr" at the
    // very end do not.
    const Vendor vendors[] = {
        { "java.class.path", "/opt/mapreduce/lib", "UNKNOWN" },
        { "java.class.path", "/opt/MAPRE", "UNKNOWN" },
        { "java.class.path", "/opt/lib/mapr", "UNKNOWN" },
        { "java.class.path", "/opt/mapr-5/lib", "MAPR" },
        { "java.class.path", "/opt/MapRx", "MAPR" },
        { "vendor.Cloudera.home", "x", "CLOUDERA" },
        { "java.home", "/usr/hortonworks/java", "HORTONWORKS" },
        { "dse", "DataStax Enterprise", "DATASTAX" },
        // The first pattern that matches wins, key before value.
        { "cloudera", "mapr-5", "CLOUDERA" },
    };
    for (const Vendor& v : vendors)
    {
        SCOPED_TRACE(std::string(v.m_key) + "=" + v.m_value);
        m_script.m_environment = { { v.m_key, v.m_value } };
        ASSERT_EQ("no error", Connect({}));
        EXPECT_EQ(v.m_vendor, Settings().m_distributionVendor);
    }
}

// The reported name does not mention Spark here, so the Java command in the environment has to
// decide whether the server is accepted.
TEST_F(FenroServerFactsTest, OnlySparkServersAreServed)
{
    m_script.m_protocolVersion = 0xA500;
    m_script.m_serverName = "Apache Hive";
    // An unrelated row in front of the command, so the scan has to pass over rows that say
    // nothing.
    const std::pair<std::string, std::string> before("user.dir", "/srv");
    struct Case
    {
        const char* m_command;
        const char* m_result;
    };
    const Case cases[] = {
        { "org.apache.hive.service.server.HiveServer2 --hiveconf a=b", "HY000|100|FenroConnectSparkDriverToHiveServerError" },
        { "org.example.Server", "HY000|100|FenroConnectSparkDriverToNonSparkServerError" },
        { "org.apache.spark.sql.hive.thriftserver.SharkServer2", "no error" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_command);
        // The key is written in mixed case with a "System:" prefix and must still be recognised.
        // The version 9.9 behind it is there to show whether the scan went on too far.
        m_script.m_environment = { before, { "System:Sun.Java.Command", c.m_command }, { "spark.sql.hive.version", "9.9" } };
        EXPECT_EQ(c.m_result, Connect({}));
    }
    // The scan stops at the Java command: the Hive version after it is not read.
    EXPECT_EQ("1.2.1", Settings().m_hiveVersion);
    // The command of the last row, stored in upper case, so that later comparisons with it need
    // upper-case text.
    EXPECT_EQ("ORG.APACHE.SPARK.SQL.HIVE.THRIFTSERVER.SHARKSERVER2", Settings().m_serverJavaCommand);

    // No environment at all: a server that does not say it is Spark is refused.
    m_script.m_environment.clear();
    // With no rows there is no command to judge by, and the result is the same error as for an
    // unknown server.
    EXPECT_EQ("HY000|100|FenroConnectSparkDriverToNonSparkServerError", Connect({}));

    // The test switch refuses the scan; servers with the protocol extensions need none.
    m_script.m_serverName = "Spark SQL";
    // The name says Spark again, so the refusal comes from the switch and not from the server's
    // identity.
    EXPECT_EQ("HY000|100|FenroSetDashVUsedError", Connect({ { "ThrowIfSetDashVUsed", "1" } }));
    m_script.m_protocolVersion = 0xA501;
    // The same switch with the next higher protocol: no scan is made, so there is nothing to
    // refuse.
    EXPECT_EQ("no error", Connect({ { "ThrowIfSetDashVUsed", "1" } }));
}

// Each environment value carries a marker of its own, so a failure names the row whose value
// reached the log.
TEST_F(FenroServerFactsTest, TheServersEnvironmentValuesStayOutOfTheLog)
{
    m_script.m_protocolVersion = 0xA500;
    // The rows take different routes: a password that nothing uses, a class path that gives the
    // Hive version, a vendor text, and the Java command. A value that the driver evaluates must
    // stay out of the log like one it ignores.
    m_script.m_environment = {
        { "javax.jdo.option.ConnectionPassword", "env-secret-1" },
        { "java.class.path", "/opt/hive-1.2.jar:/home/env-secret-2" },
        { "vendor", "cloudera env-secret-3" },
        { "system:sun.java.command", "org.apache.spark.deploy.SparkSubmit -Dpassword=env-secret-4" },
    };
    ASSERT_EQ("no error", Connect({ { "LogLevel", "6" } }));
    const std::string text = LogText();
    // The key is logged with its value masked. Finding this line and the next also proves that the
    // scan was logged, so the absence of the markers below means something.
    EXPECT_NE(std::string::npos, text.find("javax.jdo.option.ConnectionPassword=*****"));
    EXPECT_NE(std::string::npos, text.find("Distro vendor detected as CLOUDERA."));
    for (const char* secret : { "env-secret-1", "env-secret-2", "env-secret-3", "env-secret-4" })
    {
        EXPECT_EQ(std::string::npos, text.find(secret)) << secret;
    }
    // Taken from hive-1.2.jar in the class path: the value was read and used, although the log
    // does not show it.
    EXPECT_EQ("1.2", Settings().m_hiveVersion);
}

// A single connect serves all the rows. Each row overwrites the settings that the masks depend on
// and has the connection compute them again, so no server version has to be scripted for each
// combination.
TEST_F(FenroServerFactsTest, ConversionMasksByHiveTypeLevel)
{
    ASSERT_EQ("no error", Connect({}));
    struct Case
    {
        // True for native queries, where the masks hold only what a cast in Spark's own SQL can
        // give.
        bool m_native;
        bool m_wide;
        // Grows with the Hive version from 0 to 4, and each step adds types. Among the native
        // rows, level 1 brings TIMESTAMP, 2 DECIMAL as a source, 3 DATE and 4 the fixed-length
        // character type.
        int m_level;
        // One bit per target type. 29148 is DECIMAL 4, INTEGER 8, SMALLINT 16, REAL 64, DOUBLE
        // 128, VARCHAR 256, BIT 4096, TINYINT 8192 and BIGINT 16384. With wide types VARCHAR's 256
        // gives way to WVARCHAR's 8388608, which makes 8417500.
        talvo_uint32 m_integer;
        talvo_uint32 m_bit;
        talvo_uint32 m_char;
        talvo_uint32 m_wchar;
        // 160220 is 29148 plus TIMESTAMP (131072), and 192988 adds DATE (32768) to that.
        talvo_uint32 m_varchar;
        talvo_uint32 m_wvarchar;
        talvo_uint32 m_date;
        // 25052 is 29148 without BIT (4096), the one target that a DECIMAL lacks in the native
        // rows.
        talvo_uint32 m_decimal;
        talvo_uint32 m_timestamp;
        talvo_uint32 m_varbinary;
    };
    const Case cases[] = {
        // Numbers reach numbers, BIT and the variable character type; text reaches those and the
        // dates; dates reach text and dates; a DECIMAL no BIT; NUMERIC, CHAR(n) and VARBINARY nothing.
        { true, false, 0, 29148, 29148, 0, 0, 29148, 0, 0, 0, 0, 0 },
        { true, false, 1, 29148, 29148, 0, 0, 160220, 0, 0, 0, 131328, 0 },
        { true, false, 2, 29148, 29148, 0, 0, 160220, 0, 0, 25052, 131328, 0 },
        { true, false, 3, 29148, 29148, 0, 0, 192988, 0, 164096, 25052, 164096, 0 },
        { true, false, 4, 29148, 29148, 192988, 0, 192988, 0, 164096, 25052, 164096, 0 },
        { true, true, 0, 8417500, 8417500, 0, 0, 0, 8417500, 0, 0, 0, 0 },
        { true, true, 3, 8417500, 8417500, 0, 0, 0, 8581340, 8552448, 8413404, 8552448, 0 },
        { true, true, 4, 8417500, 8417500, 0, 8581340, 0, 8581340, 8552448, 8413404, 8552448, 0 },
        // The default mode on Spark 3 writes WVARCHAR as Spark's VARCHAR for every source that
        // reaches VARCHAR, NUMERIC and FLOAT (0x22) for every source that reaches DOUBLE,
        // LONGVARCHAR and WLONGVARCHAR (0x100200) for every one that reaches VARCHAR, CHAR and
        // WCHAR (0x200001) for integers, DECIMAL, text and dates, and VARBINARY reaches BINARY
        // and VARBINARY (0xC00). The engine converts no TIMESTAMP to the long character types.
        { false, false, 0, 0xB073FF, 0x9073FE, 0, 0, 0xB073FF, 0, 0, 0, 0, 0 },
        { false, false, 4, 0xB073FF, 0x9073FE, 0xB2F3FF, 0, 0xB2F3FF, 0, 0xB28301, 0xB063FF, 0x828100, 0xC00 },
        { false, true, 4, 0xB072FF, 0x9072FE, 0, 0xB2F2FF, 0, 0xB2F2FF, 0xB28201, 0xB062FF, 0x828000, 0xC00 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.m_native) + " " + std::to_string(c.m_wide) + " level " + std::to_string(c.m_level));
        // These writes stay in force after the loop, so the checks further down set again whatever
        // they depend on.
        Settings().m_useNativeQuery = c.m_native;
        Settings().m_useUnicodeSqlCharacterTypes = c.m_wide;
        Settings().m_hiveTypeLevel = c.m_level;
        m_connection->UpdateSQLtoSQLConversionsConnectionProperties();
        EXPECT_EQ(c.m_integer, UInt32(DSI_CONN_SUPPORTED_SQL_INTEGER_CONVERSIONS));
        EXPECT_EQ(c.m_bit, UInt32(DSI_CONN_SUPPORTED_SQL_BIT_CONVERSIONS));
        // DOUBLE has no column of its own because its mask equals that of BIT in each row.
        EXPECT_EQ(c.m_bit, UInt32(DSI_CONN_SUPPORTED_SQL_DOUBLE_CONVERSIONS));
        EXPECT_EQ(c.m_char, UInt32(DSI_CONN_SUPPORTED_SQL_CHAR_CONVERSIONS));
        EXPECT_EQ(c.m_wchar, UInt32(DSI_CONN_SUPPORTED_SQL_WCHAR_CONVERSIONS));
        EXPECT_EQ(c.m_varchar, UInt32(DSI_CONN_SUPPORTED_SQL_VARCHAR_CONVERSIONS));
        EXPECT_EQ(c.m_wvarchar, UInt32(DSI_CONN_SUPPORTED_SQL_WVARCHAR_CONVERSIONS));
        EXPECT_EQ(c.m_date, UInt32(DSI_CONN_SUPPORTED_SQL_DATE_CONVERSIONS));
        EXPECT_EQ(c.m_decimal, UInt32(DSI_CONN_SUPPORTED_SQL_DECIMAL_CONVERSIONS));
        EXPECT_EQ(c.m_timestamp, UInt32(DSI_CONN_SUPPORTED_SQL_TIMESTAMP_CONVERSIONS));
        EXPECT_EQ(c.m_varbinary, UInt32(DSI_CONN_SUPPORTED_SQL_VARBINARY_CONVERSIONS));
        // TIME and BINARY as sources convert to nothing in any of the rows, so the expected value
        // is fixed here.
        EXPECT_EQ(0u, UInt32(DSI_CONN_SUPPORTED_SQL_TIME_CONVERSIONS));
        EXPECT_EQ(0u, UInt32(DSI_CONN_SUPPORTED_SQL_BINARY_CONVERSIONS));
    }
    // Without a default string length nothing is padded: no CHAR(n) or WCHAR(n) target.
    Settings().m_useNativeQuery = false;
    Settings().m_useUnicodeSqlCharacterTypes = false;
    Settings().m_hiveTypeLevel = 4;
    // Only the length differs from the level 4 row with narrow types above, whose integer mask was
    // 0xB073FF.
    Settings().m_defaultStringColumnLength = 0;
    m_connection->UpdateSQLtoSQLConversionsConnectionProperties();
    // Taking away the bits 0x200001 leaves 0x9073FE.
    EXPECT_EQ(0xB073FFu & ~0x200001u, UInt32(DSI_CONN_SUPPORTED_SQL_INTEGER_CONVERSIONS));
    // Before Spark 3 the default mode writes none of them.
    Settings().m_defaultStringColumnLength = 255;
    // Changing the major version in the settings is enough, since the masks are computed from the
    // settings and not from a new question to the server.
    Settings().m_serverMajorVersion = 2;
    m_connection->UpdateSQLtoSQLConversionsConnectionProperties();
    // 8417756 is the native 29148 plus WVARCHAR (8388608). Both variable character types are
    // targets at the same time here, although the wide types are off.
    EXPECT_EQ(8417756u, UInt32(DSI_CONN_SUPPORTED_SQL_INTEGER_CONVERSIONS));
    EXPECT_EQ(0u, UInt32(DSI_CONN_SUPPORTED_SQL_VARBINARY_CONVERSIONS));
    // The Hive type level follows the Hive version the server reports.
    m_script.m_protocolVersion = 0xA500;
    struct Level
    {
        const char* m_hive;
        int m_level;
    };
    // The parts are compared as numbers: 0.10 ranks above 0.7, and 1.0 ranks with 0.13 despite its
    // smaller minor number. Levels stop at 4.
    for (const Level& l : { Level{ "0.7", 0 }, Level{ "0.10", 1 }, Level{ "0.11", 2 }, Level{ "0.12", 3 },
                            Level{ "0.13", 4 }, Level{ "1.0", 4 } })
    {
        m_script.m_environment = { { "spark.sql.hive.version", l.m_hive } };
        ASSERT_EQ("no error", Connect({}));
        EXPECT_EQ(l.m_level, Settings().m_hiveTypeLevel) << l.m_hive;
    }
}

// A version needs at least a major and a minor number to be readable; the patch is optional.
TEST_F(FenroServerFactsTest, ParsingVersions)
{
    struct Case
    {
        const char* m_text;
        bool m_parsed;
        int m_major;
        int m_minor;
        int m_patch;
    };
    // 70000 does not fit into 16 bits and is cut to 4464 without an error. On failure the expected
    // numbers are the starting values, as the outputs must not be touched.
    const Case cases[] = {
        { "3.5.0", true, 3, 5, 0 },
        // Without a hot-fix number the patch is left as it was.
        { "3.5", true, 3, 5, 99 },
        { "3.5.x", true, 3, 5, 99 },
        { "70000.1.2", true, 70000 & 0xFFFF, 1, 2 },
        { "", false, 7, 7, 99 },
        { "3", false, 7, 7, 99 },
        { "3.x.1", false, 7, 7, 99 },
        { "release", false, 7, 7, 99 },
    };
    for (const Case& c : cases)
    {
        // 7, 7 and 99 are markers that no row parses to, so an output left alone can be told from
        // one that was written.
        talvo_uint16 major = 7;
        talvo_uint16 minor = 7;
        talvo_uint16 patch = 99;
        TalvoTest::RecordingLogger log;
        EXPECT_EQ(c.m_parsed, FenroConnection::ParseVersionString(c.m_text, log, major, minor, &patch)) << c.m_text;
        EXPECT_EQ(c.m_major, major) << c.m_text;
        EXPECT_EQ(c.m_minor, minor) << c.m_text;
        EXPECT_EQ(c.m_patch, patch) << c.m_text;
        // A missing or unreadable hot-fix number of a readable version is logged.
        const bool isHotFixLogged =
            std::any_of(log.GetRecords().begin(), log.GetRecords().end(), [](const std::string& in_record) {
                return std::string::npos != in_record.find("Failed to extract the hot-fix version");
            });
        // 99 still in patch on a readable version means that the third number was absent or
        // unreadable, as in "3.5" and "3.5.x". An unreadable version such as "3.x.1" must not
        // produce this message.
        EXPECT_EQ(c.m_parsed && (99 == c.m_patch), isHotFixLogged) << c.m_text;
    }
}

// The rows cover the order of decisions: no catalog support, the driver's own catalog name, the
// empty name, validation switched off, and only then the server's list.
TEST_F(FenroServerFactsTest, CatalogValidation)
{
    ASSERT_EQ("no error", Connect({}));
    m_script.m_catalogs = { "main", "hive_metastore" };
    struct Case
    {
        bool m_catalogs;
        // Governs the name "spark", which the driver accepts in any case: "Spark" is valid without
        // asking the server. With this switch off, and the server-side one on, the name is
        // refused.
        bool m_syntheticDriverSide;
        // When this is on together with the driver-side switch, the name "spark" goes to the
        // server like any other. The scripted list does not hold it, so it is refused after one
        // query.
        bool m_syntheticServerSide;
        bool m_allowEmpty;
        // With validation off a name such as "anything" is accepted unseen. The empty name has a
        // switch of its own.
        bool m_validate;
        const char* m_name;
        bool m_valid;
        // 0 shows that the answer was found without the server, so an extra round trip fails the
        // row even if the verdict is right.
        int m_serverQueries;
    };
    const Case cases[] = {
        { false, true, true, false, true, "spark", true, 0 },
        { false, true, true, false, true, "main", false, 0 },
        { true, false, true, false, true, "SPARK", false, 0 },
        { true, true, false, false, true, "Spark", true, 0 },
        { true, true, true, false, true, "SPARK", false, 1 },
        { true, true, true, false, true, "", false, 0 },
        { true, true, true, true, false, "", true, 0 },
        { true, true, true, false, false, "anything", true, 0 },
        { true, true, true, false, true, "main", true, 1 },
        // Compared exactly.
        { true, true, true, false, true, "Main", false, 1 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        FenroSettings& s = Settings();
        // The switches are written straight into the open connection, which serves all the rows,
        // so each row must set all five.
        s.m_isServerSupportsCatalogs = c.m_catalogs;
        s.m_isSyntheticCatalogValidDriverSideCurrentCatalog = c.m_syntheticDriverSide;
        s.m_isSyntheticCatalogValidServerSideCurrentCatalog = c.m_syntheticServerSide;
        s.m_isAllowEmptyStringCurrentCatalog = c.m_allowEmpty;
        s.m_isValidateCatalogAgainstServer = c.m_validate;
        m_script.m_catalogQueries = 0;
        EXPECT_EQ(c.m_valid, m_connection->IsValidCatalog(talvo_wstring(c.m_name)));
        EXPECT_EQ(c.m_serverQueries, m_script.m_catalogQueries.load());
    }
}

// The first half looks at a connection that is never connected, the second at a reset of one that
// is.
TEST_F(FenroServerFactsTest, InitialPropertiesAndReset)
{
    m_connection.Attach(static_cast<FenroConnection*>(m_environment->CreateConnection()));
    EXPECT_EQ("Spark SQL", Text(DSI_CONN_DBMS_NAME));
    EXPECT_EQ("`", Text(DSI_CONN_IDENTIFIER_QUOTE_CHAR));
    EXPECT_EQ("\\", Text(DSI_CONN_SEARCH_PATTERN_ESCAPE));
    EXPECT_EQ(767, m_connection->GetProperty(DSI_CONN_MAX_COLUMN_NAME_LEN)->GetUInt16Value());
    // 1 is ODBC's value for the core level of SQL grammar.
    EXPECT_EQ(1, m_connection->GetProperty(DSI_CONN_ODBC_SQL_CONFORMANCE)->GetInt16Value());
    EXPECT_EQ(1024u, UInt32(DSI_CONN_PACKET_SIZE));
    // The application's login time-out survives the initial values.
    m_connection->SetProperty(DSI_CONN_LOGIN_TIMEOUT, AttributeData::MakeNewUInt32AttributeData(7).Detach());
    // Writing the initial values again sets the login time-out property back to 0. The 7 must be
    // saved in the settings before that happens, and the two checks below look at both places.
    m_connection->SetConnectionPropertyValues();
    EXPECT_EQ(7u, Settings().m_loginTimeout);
    EXPECT_EQ(0u, UInt32(DSI_CONN_LOGIN_TIMEOUT));

    // A reset writes the initial and the server's values again and re-applies the session.
    m_script.m_serverVersion = "2.3.0";
    // A session with a user, so that the reset has a server-side session to apply again.
    ASSERT_EQ("no error", Connect({ { "AuthMech", "3" }, { "UID", "ann" }, { "PWD", "p" } }));
    EXPECT_EQ("ann", Text(DSI_CONN_USER_NAME));
    m_connection->SetProperty(DSI_CONN_SQL92_PREDICATES, AttributeData::MakeNewUInt32AttributeData(1).Detach());
    // Together with the lines around it this spoils a server-dependent property, an initial
    // property and a setting. Each must come back from a different part of the reset.
    m_connection->SetProperty(DSI_CONN_DBMS_NAME, AttributeData::MakeNewWStringAttributeData(talvo_wstring("x")).Detach());
    Settings().m_serverMajorVersion = 0;
    m_connection->Reset();
    EXPECT_EQ(7687u, UInt32(DSI_CONN_SQL92_PREDICATES));
    EXPECT_EQ("Spark SQL", Text(DSI_CONN_DBMS_NAME));
    // From the scripted version 2.3.0, not the 0 written above.
    EXPECT_EQ(2, Settings().m_serverMajorVersion);
    EXPECT_EQ(1, m_script.m_reinitializedSessions.load());
}

// The WebHDFS keys only describe where temporary tables would go. Whether they are used depends on
// the server's Hive version and on the kind of authentication.
TEST_F(FenroServerFactsTest, TemporaryTablesFollowTheServersHiveVersion)
{
    struct Case
    {
        const char* m_version;
        int m_protocol;
        Pairs m_pairs;
        bool m_enabled;
    };
    // The folder contains a blank and an ampersand so that the URL encoding below has something to
    // do.
    const Pairs hdfsKeys = { { "WebHDFSHost", "nn" }, { "WebHDFSPort", "50071" },
                             { "HDFSTempTableDir", "/tmp/odbc dir/a&b" }, { "TempTableTTL", "7" },
                             { "HDFSUser", "hdfs" } };
    Pairs hdInsight = hdfsKeys;
    // The same keys with AuthMech 6. On 3.4.1, where they otherwise turn the tables on, this
    // mechanism leaves them off.
    hdInsight.insert(hdInsight.end(), { { "AuthMech", "6" }, { "UID", "u" }, { "PWD", "p" } });
    // The user's key is not honoured: only the server's Hive version turns the tables on.
    Pairs asked = { { "EnableTempTable", "1" } };
    const Case cases[] = {
        { "1.4.0", 0xA500, hdfsKeys, false }, // Hive 0.13.1
        { "1.4.0", 0xA500, asked, false },
        { "1.5.1", 0xA501, hdfsKeys, true },  // Hive 1.2.1
        { "3.4.1", 0xA509, hdfsKeys, true },  // Hive 2.3.0
        { "3.4.1", 0xA509, hdInsight, false },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.m_version) + " with " + std::to_string(c.m_pairs.size()) + " keys");
        m_script.m_serverVersion = c.m_version;
        m_script.m_protocolVersion = c.m_protocol;
        ASSERT_EQ("no error", Connect(c.m_pairs));
        const FenroSettings& s = Settings();
        EXPECT_EQ(c.m_enabled, s.m_enableTempTable);
        if (!c.m_enabled)
        {
            // No identifier is made while the tables are off, and the remaining checks would have
            // nothing to look at.
            EXPECT_EQ("", s.m_tempTableGuid);
            continue;
        }
        // Stops the test on a wrong length, because a character at index 12 is read below.
        ASSERT_EQ(32u, s.m_tempTableGuid.size());
        EXPECT_EQ(std::string::npos, s.m_tempTableGuid.find_first_not_of("0123456789abcdef"));
        // Index 12 is the thirteenth hexadecimal digit, where a UUID written without hyphens
        // carries its version number.
        EXPECT_EQ('4', s.m_tempTableGuid[12]) << "a version-4 identifier";
        EXPECT_EQ(32u, s.m_tempTableGuidLength);
        EXPECT_EQ("nn", s.m_webHdfsHost);
        EXPECT_EQ(50071, s.m_webHdfsPort);
        // Blank becomes %20 and the ampersand %26, but the slashes stay, since they separate the
        // folders of the path.
        EXPECT_EQ("/tmp/odbc%20dir/a%26b", s.m_encodedHdfsTempTableDir);
        EXPECT_EQ("/tmp/odbc%20dir/a%26b/talvotemp_" + s.m_tempTableGuid + "_timestamp",
                  s.m_tempTableTimestampFilePath);
        EXPECT_EQ(7u, s.m_tempTableTTL);
        EXPECT_EQ("hdfs", s.m_hdfsUser);
        // The notice concerns the EnableTempTable key, which the rows that get this far do not
        // give.
        EXPECT_EQ(std::string::npos, LogText().find("EnableTempTable is treated as off"));
    }

    // Without WebHDFS keys: the server's host and the default port and directory; each connect
    // its own identifier.
    m_script.m_serverVersion = "3.4.1";
    ASSERT_EQ("no error", Connect({}));
    // A copy, because the next Connect replaces the connection and its settings.
    const std::string first = Settings().m_tempTableGuid;
    EXPECT_EQ("localhost", Settings().m_webHdfsHost);
    EXPECT_EQ(50070, Settings().m_webHdfsPort);
    EXPECT_EQ("/tmp/talvo", Settings().m_encodedHdfsTempTableDir);
    EXPECT_EQ("/tmp/talvo/talvotemp_" + first + "_timestamp", Settings().m_tempTableTimestampFilePath);
    ASSERT_EQ("no error", Connect({}));
    EXPECT_EQ(32u, Settings().m_tempTableGuid.size());
    EXPECT_NE(first, Settings().m_tempTableGuid);
}

// The old server is imitated by changing the settings after a normal connect, which leaves the
// disconnect as the only thing under test.
TEST_F(FenroServerFactsTest, TemporaryTablesAreCleanedUpAtDisconnectOnOldServers)
{
    ASSERT_EQ("no error", Connect({}));
    // Connecting alone starts neither the HDFS manager nor the temporary table service.
    EXPECT_TRUE(m_script.m_serviceEvents.empty());
    FenroSettings& s = Settings();
    s.m_webHdfsHost = "namenode";
    s.m_enableTempTable = true;
    s.m_hiveMajorVersion = 0;
    // Hive 0.13, which counts as an old server for the cleanup.
    s.m_hiveMinorVersion = 13;
    m_connection->Disconnect();
    // Made so that its destruction drops the session's tables, then torn down before the HDFS
    // manager it uses.
    EXPECT_EQ((std::vector<std::string>{ "+hdfs", "+temp", "-temp", "-hdfs" }), m_script.m_serviceEvents);
    // The port is the default 50070, as only the host was changed above.
    EXPECT_EQ("namenode:50070", m_script.m_hdfsAddress);

    m_script.m_serviceEvents.clear();
    ASSERT_EQ("no error", Connect({}));
    // Only the flag is set this time and the Hive version stays as reported, so the flag alone
    // must not start the cleanup.
    Settings().m_enableTempTable = true;
    m_connection->Disconnect();
    EXPECT_TRUE(m_script.m_serviceEvents.empty()) << "a newer server keeps no driver-made tables";
}

// Follows a statement through its life: creation without cost, the client on first use,
// properties, release, and finally creation without a data engine.
TEST_F(FenroServerFactsTest, StatementObject)
{
    ASSERT_EQ("no error", Connect({}));
    // Connecting may already have created clients, so the checks compare with this count and not
    // with 0.
    const int clientsBefore = m_script.m_clientsCreated.load();
    {
        AutoPtr<IStatement> statement(m_connection->CreateStatement());
        // No server call, no client.
        EXPECT_EQ(clientsBefore, m_script.m_clientsCreated.load());
    }
    AutoPtr<IStatement> base(m_connection->CreateStatement());
    FenroStatement& statement = static_cast<FenroStatement&>(*base);
    // Two calls must give the same client. The count below then shows that the first call made it
    // and the second did not.
    EXPECT_EQ(&statement.GetClient(), &statement.GetClient());
    EXPECT_EQ(clientsBefore + 1, m_script.m_clientsCreated.load());
    EXPECT_FALSE(statement.IsMaxRowsSet());
    EXPECT_FALSE(statement.IsQueryTimeoutSet());
    // Setting 0, the value that also means no limit in ODBC, still counts as set. Whether a
    // property was set can therefore not be read from its value.
    statement.SetProperty(DSI_STMT_MAX_ROWS, AttributeData::MakeNewUIntNativeAttributeData(0).Detach());
    EXPECT_TRUE(statement.IsMaxRowsSet());
    EXPECT_FALSE(statement.IsQueryTimeoutSet());
    EXPECT_EQ(0u, statement.GetProperty(DSI_STMT_MAX_ROWS)->GetUIntNativeValue());
    statement.SetProperty(DSI_STMT_QUERY_TIMEOUT, AttributeData::MakeNewUIntNativeAttributeData(5).Detach());
    EXPECT_TRUE(statement.IsQueryTimeoutSet());
    const int deletedBefore = m_script.m_clientsDeleted.load();
    // Releases the statement, and its client has to go with it. The reference named statement is
    // dangling from here on.
    base.Attach(nullptr);
    EXPECT_EQ(deletedBefore + 1, m_script.m_clientsDeleted.load());

    // The native text is what the data engine would send, through UTF-8 both ways.
    talvo_wstring native;
    m_connection->ToNativeSQL(talvo_wstring(L"SELECT 'Gr\u00FC\u00DFe'"), native);
    // The literal is split before the "e" because a hexadecimal escape would otherwise take that
    // letter as another digit.
    EXPECT_EQ("native:SELECT 'Gr\xC3\xBC\xC3\x9F" "e'", native.GetAsAnsiString(Talvo::Support::ENC_UTF8));

    // Without the data engine layer, what needs it says so.
    Talvo::Fenro::SetFenroEngineServices(nullptr);
    // Making the statement still works without the services; only asking it for a data engine
    // fails.
    AutoPtr<IStatement> orphan(m_connection->CreateStatement());
    EXPECT_EQ("HY000|100|FenroDataEngineUnavailable", ErrorOf([&] { AutoPtr<IDataEngine>(orphan->CreateDataEngine()); }));
}
}

namespace
{
// The script's event list records creation with "+" and destruction with "-", so it shows both how
// many services were made and when they ended.
TEST_F(FenroServerFactsTest, DriverWideServicesOfTheDataLayers)
{
    auto& driver = static_cast<Talvo::Fenro::FenroDriver&>(*m_driver);
    m_connection.Attach(static_cast<FenroConnection*>(m_environment->CreateConnection()));
    EXPECT_TRUE(m_script.m_serviceEvents.empty()) << "nothing is made before it is used";

    // One manager under concurrent first use, built with the driver log whatever log is given.
    std::vector<std::thread> threads;
    // Sized before the threads start, so each thread writes to its own element and the vector
    // never moves.
    std::vector<const void*> seen(8, nullptr);
    for (size_t i = 0; i < seen.size(); ++i)
    {
        // The index is captured by value because the loop changes it while the threads run. The
        // connection's log is passed on purpose, since the check below expects the driver's log to
        // be used instead.
        threads.emplace_back([&, i] { seen[i] = driver.GetResultDownloadManager(*m_connection->GetLog()); });
    }
    for (std::thread& thread : threads)
    {
        // The joins must come before the results are read, as nothing else synchronises access to
        // them.
        thread.join();
    }
    // Eight equal pointers collapse into a set of one; a second manager made in a race would show
    // up here.
    EXPECT_EQ(1u, std::set<const void*>(seen.begin(), seen.end()).size());
    EXPECT_EQ(driver.GetDriverLog(), m_engineServices.m_lastLog.load());
    EXPECT_EQ((std::vector<std::string>{ "+download" }), m_script.m_serviceEvents);

    // Cleared so that the check after it can only be met by CreateUtilityFactory and not by the
    // log left over from the download manager.
    m_engineServices.m_lastLog = nullptr;
    AutoPtr<Talvo::DSI::UtilityFactory> utilities(driver.CreateUtilityFactory());
    EXPECT_NE(nullptr, utilities.Get());
    EXPECT_EQ(driver.GetDriverLog(), m_engineServices.m_lastLog.load());

    // The driver stops the manager when it goes.
    m_connection.Attach(nullptr);
    // The order matters: connection, then environment, then driver, each released before the
    // object that made it.
    m_environment.Attach(nullptr);
    m_driver.Attach(nullptr);
    // No second "+download" appears either, so making the utility factory did not start another
    // manager.
    EXPECT_EQ((std::vector<std::string>{ "+download", "-download" }), m_script.m_serviceEvents);
}
}
