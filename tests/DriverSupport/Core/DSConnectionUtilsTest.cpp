// Resolving one setting between the connection settings, the driver-wide configuration and
// aliases; typed reading and its error policies; prompting marks; masked logging; custom
// properties and the delegation user id.

#include "DriverSupport/Core/DSConnectionUtils.h"

#include "DriverSupport/Core/DSDriverSupportError.h"
#include "DSI/Client/ConnectionSetting.h"
#include "DriverSupport/DSTestSupport.h"
#include "common/RecordingLogger.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Talvo::DriverSupport;
using Talvo::Support::talvo_wstring;
using DSTest::ErrorOf;
using DSTest::Settings;

namespace
{
// Driver-wide values: Both (also in the connection settings), DriverOnly, and an alias A2 of
// the key Aliased.
const char* const DRIVER_WIDE_INI =
    "[Driver]\n"
    "Both=driver\n"
    "DriverOnly=fromDriver\n"
    "A2=aliasFromDriver\n"
    "DriverConfigTakePrecedenceTestKey=x\n"
    "SSP_spark.shared=driver\n";

::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new DSTest::DriverWideEnvironment(DRIVER_WIDE_INI));

// Builds the lookup options for one test row. The two flags decide whether driver-wide values are
// consulted and, if so, whether they beat the connection settings.
DSConnectionSettingProperties Properties(bool in_driverWide, bool in_precedence)
{
    DSConnectionSettingProperties properties;
    properties.m_useDriverWideConfigs = in_driverWide;
    properties.m_driverConfigTakesPrecedence = in_precedence;
    // The list order is the search order: with A1=a and A2=b both supplied, the table below
    // expects a. A2 is also in the driver-wide text, so the one key Aliased can be resolved from
    // either source.
    properties.m_keyAliases[L"Aliased"] = {L"A1", L"A2"};
    return properties;
}

// Matches a substring anywhere in the records gathered so far. A test that reuses one log has to
// clear it between calls, or a record from an earlier call could satisfy a later check.
bool HasRecord(const TalvoTest::RecordingLogger& in_log, const std::string& in_text)
{
    const auto& records = in_log.GetRecords();
    return std::any_of(records.begin(), records.end(),
                       [&](const std::string& r) { return std::string::npos != r.find(in_text); });
}

// Each row is one lookup. The return value tells whether any source had the key, and the out value
// tells which source won.
TEST(DSConnectionUtilsTest, ResolutionTable)
{
    struct Case
    {
        const char* m_key;
        bool m_driverWide;
        bool m_precedence;
        DSTest::Pairs m_settings;
        const char* m_expected; // null: not found
    };
    // With precedence on, the key and its aliases are all looked up driver-wide before any
    // connection setting counts: Aliased with A1=a supplied still gives aliasFromDriver. Without
    // precedence the driver-wide file is only a fallback, so Both gives conn. ConnOnly shows that
    // precedence doesn't hide a key the file lacks. The both/BOTH row shows that letter case is
    // ignored.
    const Case cases[] = {
        {"Both", false, false, {{"Both", "conn"}}, "conn"},
        {"Both", true, false, {{"Both", "conn"}}, "conn"},
        {"Both", true, true, {{"Both", "conn"}}, "driver"},
        {"both", true, true, {{"BOTH", "conn"}}, "driver"},
        {"DriverOnly", false, false, {}, nullptr},
        {"DriverOnly", true, false, {}, "fromDriver"},
        {"DriverOnly", true, true, {}, "fromDriver"},
        {"ConnOnly", true, true, {{"ConnOnly", "c"}}, "c"},
        {"Aliased", false, false, {{"A2", "b"}}, "b"},
        {"Aliased", false, false, {{"A1", "a"}, {"A2", "b"}}, "a"},
        {"Aliased", false, false, {{"Aliased", "self"}, {"A1", "a"}}, "self"},
        {"Aliased", true, false, {}, "aliasFromDriver"},
        {"Aliased", true, true, {{"A1", "a"}}, "aliasFromDriver"},
        {"Missing", true, false, {{"Other", "o"}}, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.m_key) + (c.m_driverWide ? " driver-wide" : "") + (c.m_precedence ? " precedence" : ""));
        TalvoTest::RecordingLogger log;
        // A lookup that finds nothing must leave the caller's value alone, so callers can preset a
        // default. The marker text makes an unwanted write visible.
        talvo_wstring value(L"untouched");
        // The false after the log makes the setting optional, so a missing key comes back as a
        // false return and not as an exception.
        const bool found = DSConnectionUtils::ReadSetting(talvo_wstring(c.m_key), Settings(c.m_settings), value, log,
                                                          false, Properties(c.m_driverWide, c.m_precedence));
        EXPECT_EQ(nullptr != c.m_expected, found);
        EXPECT_EQ(c.m_expected ? c.m_expected : "untouched", DSTest::Narrow(value));
    }
}

// The log must let a reader follow the search: which alias was tried, which source answered, and
// when the search moved on to the driver-wide values.
TEST(DSConnectionUtilsTest, RecordsShowWhereAValueCameFrom)
{
    TalvoTest::RecordingLogger log;
    talvo_wstring value;
    // Only A2 is supplied, so the search has to record the attempt on A1 before it records the
    // success on A2.
    DSConnectionUtils::ReadSetting(L"Aliased", Settings({{"A2", "b"}}), value, log, false, Properties(false, false));
    EXPECT_TRUE(HasRecord(log, "Attempting to read alias A1 of Aliased from connection string/DSN."));
    EXPECT_TRUE(HasRecord(log, "Successfully read alias A2 of Aliased from connection string/DSN."));

    // Drops the alias records so that the next checks can only be met by the read that follows.
    log.ClearRecords();
    DSConnectionUtils::ReadSetting(L"DriverOnly", Settings({}), value, log, false, Properties(true, false));
    EXPECT_TRUE(HasRecord(log, "DriverOnly not available from connection string/DSN. Reading it from driver wide configurations."));
    EXPECT_TRUE(HasRecord(log, "Successfully read DriverOnly from driver-wide configurations."));

    log.ClearRecords();
    // Nothing has no entry in the alias map, and the reader is expected to say so in the log.
    DSConnectionUtils::ReadSetting(L"Nothing", Settings({}), value, log, false, Properties(false, false));
    EXPECT_TRUE(HasRecord(log, "No alias available for Nothing."));
}

// A required setting that can't be found raises an error naming the key the user is expected to
// set, whatever other names were tried.
TEST(DSConnectionUtilsTest, RequiredReadsNameThePrimaryKey)
{
    TalvoTest::RecordingLogger log;
    const DSConnectionSettingProperties properties = Properties(false, false);
    talvo_wstring value;
    EXPECT_EQ("28000|2|DSIReqSettingNotFound|Host",
              ErrorOf([&] { DSConnectionUtils::ReadSetting(L"Host", Settings({}), value, log, true, properties); }));
    // Passing AltHost as an alternate doesn't change the message: the parameter is still Host.
    EXPECT_EQ("28000|2|DSIReqSettingNotFound|Host", ErrorOf([&] {
                  DSConnectionUtils::ReadSetting(L"Host", Settings({}), value, log, true, properties, L"AltHost");
              }));
    // The alternate key alone satisfies the requirement, and its value lands in the same out
    // parameter.
    EXPECT_TRUE(DSConnectionUtils::ReadSetting(L"Host", Settings({{"AltHost", "h2"}}), value, log, true, properties,
                                               L"AltHost"));
    EXPECT_EQ("h2", DSTest::Narrow(value));
}

// This switch is stricter than the boolean reader tested below: the text 1 turns it on, while true
// does not, and a missing key counts as off.
TEST(DSConnectionUtilsTest, PrecedenceNeedsExactlyOne)
{
    TalvoTest::RecordingLogger log;
    EXPECT_FALSE(DSConnectionUtils::IsDriverConfigTakePrecedence(Settings({{"DriverConfigTakePrecedence", "true"}}), log, {}));
    EXPECT_TRUE(DSConnectionUtils::IsDriverConfigTakePrecedence(Settings({{"DriverConfigTakePrecedence", "1"}}), log, {}));
    EXPECT_FALSE(DSConnectionUtils::IsDriverConfigTakePrecedence(Settings({}), log, {}));
}

// In the typed readers the return value means that a usable value was read, not what the value
// was. The properties choose what happens to text that can't be converted.
TEST(DSConnectionUtilsTest, TypedReaders)
{
    TalvoTest::RecordingLogger log;
    DSConnectionSettingProperties lenient;
    DSConnectionSettingProperties strict;
    strict.m_throwOnInvalidValue = true;

    // Starts as true so that the write of false is visible. The text yes is found, hence the true
    // return, but it reads as false; TRUE in capitals reads as true.
    bool flag = true;
    EXPECT_TRUE(DSConnectionUtils::ReadBooleanSetting(L"B", Settings({{"B", "yes"}}), flag, false, log, lenient));
    EXPECT_FALSE(flag);
    EXPECT_TRUE(DSConnectionUtils::ReadBooleanSetting(L"B", Settings({{"B", "TRUE"}}), flag, false, log, lenient));
    EXPECT_TRUE(flag);
    flag = false;
    EXPECT_FALSE(DSConnectionUtils::ReadBooleanSetting(L"B", Settings({}), flag, false, log, lenient));
    EXPECT_FALSE(flag);

    // 65536 is one more than 16 bits can hold. With the lenient properties the reader returns
    // false, logs a warning and leaves 7 in place.
    talvo_uint16 port = 7;
    EXPECT_FALSE(DSConnectionUtils::ReadUInt16Setting(L"N", Settings({{"N", "65536"}}), port, false, log, lenient));
    EXPECT_EQ(7, port);
    EXPECT_TRUE(HasRecord(log, "WARN Talvo::DriverSupport::DSConnectionUtils::ReadUInt16Setting: Error occurred while reading setting N."));
    // The same input under the strict properties must raise an error. Comparing with "no error"
    // pins only that it throws, not the exact text.
    EXPECT_NE("no error", ErrorOf([&] {
                  DSConnectionUtils::ReadUInt16Setting(L"N", Settings({{"N", "65536"}}), port, false, log, strict);
              }));
    // 65535 is the largest value that fits, so it must pass even under the strict properties.
    EXPECT_TRUE(DSConnectionUtils::ReadUInt16Setting(L"N", Settings({{"N", "65535"}}), port, false, log, strict));
    EXPECT_EQ(65535, port);

    talvo_int32 signedValue = 0;
    EXPECT_TRUE(DSConnectionUtils::ReadInt32Setting(L"N", Settings({{"N", "-12"}}), signedValue, false, log, strict));
    EXPECT_EQ(-12, signedValue);

    // 2.5 has an exact binary form, which is why plain equality works here without a tolerance.
    double number = 0;
    EXPECT_TRUE(DSConnectionUtils::ReadDouble64Setting(L"N", Settings({{"N", "2.5"}}), number, false, log, strict));
    EXPECT_EQ(2.5, number);

    // This reader handles bad text differently from ReadUInt16Setting: -1 gives a false return
    // even under the strict properties, with no exception, and the 3 stays.
    unsigned long native = 3;
    EXPECT_FALSE(DSConnectionUtils::ReadUnsignedNativeSetting(L"N", Settings({{"N", "-1"}}), native, false, log, strict));
    EXPECT_EQ(3u, native);

    std::string text;
    EXPECT_TRUE(DSConnectionUtils::ReadUTF8StringSetting(L"S", Settings({{"S", "value"}}), text, false, log, lenient));
    EXPECT_EQ("value", text);
}

// Verification doesn't throw for a missing key. It adds a response for the key and marks it
// required only when no permitted source supplies it.
TEST(DSConnectionUtilsTest, VerifyRequiredSettingMarksSuppliedKeysOptional)
{
    TalvoTest::RecordingLogger log;
    struct Case
    {
        const char* m_key;
        bool m_driverWide;
        DSTest::Pairs m_settings;
        const char* m_alternate;
        bool m_required;
    };
    // The two DriverOnly rows differ only in the driver-wide flag: when the file is consulted the
    // key is optional, otherwise the user still has to supply it. Aliases and the alternate key
    // count as supplied too.
    const Case cases[] = {
        {"Missing", false, {}, nullptr, true},
        {"DriverOnly", true, {}, nullptr, false},
        {"DriverOnly", false, {}, nullptr, true},
        {"Aliased", false, {{"A1", "x"}}, nullptr, false},
        {"Aliased", true, {}, nullptr, false},
        {"Missing", false, {{"Alt", "x"}}, "Alt", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_key);
        // A fresh map for each row, since the size check below expects exactly the one entry this
        // call adds.
        DSResponseMap responses;
        // A row without an alternate passes an empty string, because a null pointer must not reach
        // the string constructor.
        DSConnectionUtils::VerifyRequiredSetting(talvo_wstring(c.m_key), Settings(c.m_settings), responses, log,
                                                 Properties(c.m_driverWide, false),
                                                 c.m_alternate ? talvo_wstring(c.m_alternate) : talvo_wstring());
        // Asserted rather than expected, as the next line dereferences the first entry.
        ASSERT_EQ(1u, responses.size());
        EXPECT_EQ(c.m_required, responses.begin()->second->IsRequired());
    }
}

// Settings are logged by name with secret values replaced, so a log can show which keys were set
// without giving away what they held.
TEST(DSConnectionUtilsTest, LogConnectionSettingsMasksEverySecret)
{
    TalvoTest::RecordingLogger log;
    // Names added by the caller are masked as well. The supplied key is mykeyname in lower case,
    // so the match has to ignore case.
    const std::vector<std::string> further = {"MyKeyName"};
    DSConnectionUtils::LogConnectionSettings(
        log,
        Settings({{"pwd", "hidden1"}, {"ProxyPWD", "hidden2"}, {"Auth_AccessToken", "hidden3"},
                  {"Auth_Client_Secret", "hidden4"}, {"KeyPassPhrase", "hidden5"}, {"ClientPrivateKeyPWD", "hidden6"},
                  {"mykeyname", "hidden7"}, {"Host", "h"}, {"UID", "user"},
                  {"AuthorizationUrl", "https://idp.example/token?key=hidden8#hidden9"}}),
        &further, Talvo::Support::CaseInsensitiveBehaviour::CI_DEFAULT, true);
    // Each secret value contains the word hidden, including the query and the fragment of the URL,
    // so a single search covers them all. A new secret key added to the settings above should
    // follow the same pattern.
    EXPECT_FALSE(HasRecord(log, "hidden"));
    // The key stays readable and only its value is replaced, by a fixed mask that doesn't reveal
    // the length.
    EXPECT_TRUE(HasRecord(log, "pwd: *****"));
    EXPECT_TRUE(HasRecord(log, "Auth_AccessToken: *****"));
    EXPECT_TRUE(HasRecord(log, "Host: h"));
    EXPECT_TRUE(HasRecord(log, "UID: user"));
    // An endpoint without its query and fragment, which may hold anything.
    EXPECT_TRUE(HasRecord(log, "AuthorizationUrl: https://idp.example/token"));
    // The prefix ties the test to OpenSSL 3; linking another major version makes this line fail.
    EXPECT_TRUE(HasRecord(log, "DSSSLHelperMethods::LogSslVersion: OpenSSL Version: OpenSSL 3"));
}

// Custom properties are connection settings whose key starts with a prefix. The tests cover which
// keys are taken, how they are renamed and which source wins.
TEST(DSConnectionUtilsTest, CustomProperties)
{
    std::map<std::string, std::string> properties;
    DSConnectionUtils::ExtractCustProps(Settings({{"SSP_spark.x", "1"}, {"SSP_", "none"}, {"Other", "o"},
                                                  {"SSP_spark.shared", "conn"}}),
                                        L"SSP_", properties, false, false, false, true);
    // The prefix is cut off, so SSP_spark.x becomes spark.x. Other has no prefix and SSP_ would
    // leave an empty name, so neither appears.
    EXPECT_EQ((std::map<std::string, std::string>{{"spark.x", "1"}, {"spark.shared", "conn"}}), properties);

    properties.clear();
    // Only the first flag differs from the call above. It brings in the driver-wide value, which
    // then replaces conn for the same key.
    DSConnectionUtils::ExtractCustProps(Settings({{"SSP_spark.shared", "conn"}}), L"SSP_", properties, true, false,
                                        false, true);
    EXPECT_EQ("driver", properties["spark.shared"]);

    properties.clear();
    // The prefix matches in spite of the different case. Here the stored key keeps its prefix and
    // is lower-cased as a whole: SSP_Spark.Y becomes ssp_spark.y.
    DSConnectionUtils::ExtractCustProperty(L"ssp_", L"SSP_Spark.Y", L"2", properties, true, false, false);
    EXPECT_EQ("2", properties["ssp_spark.y"]);
}

// The user id is returned in the letter case that a second setting asks for, and that setting is
// accepted under two spellings.
TEST(DSConnectionUtilsTest, DelegationUserId)
{
    TalvoTest::RecordingLogger log;
    DSConnectionSettingProperties properties;
    // Has to run before the reads below, which get their aliases from this map.
    DSConnectionUtils::AddDelegationUIDAliasKey(properties.m_keyAliases);
    const auto behaviour = Talvo::Support::CaseInsensitiveBehaviour::CI_DEFAULT;
    // Without the setting the result is a null string, which callers can tell apart from a
    // supplied value.
    EXPECT_TRUE(DSConnectionUtils::GetDelegationUID(log, Settings({}), properties, behaviour).IsNull());
    // The case option is trimmed and compared without regard to case, so " Upper " works and
    // dbuser becomes DBUSER.
    EXPECT_EQ("DBUSER", DSTest::Narrow(DSConnectionUtils::GetDelegationUID(
                            log, Settings({{"DelegationUID", "dbuser"}, {"DelegationUserIDCase", " Upper "}}),
                            properties, behaviour)));
    EXPECT_EQ("dbuser", DSTest::Narrow(DSConnectionUtils::GetDelegationUID(
                            log, Settings({{"DelegationUID", "DBUser"}, {"DelegationUIDCase", "lower"}}), properties,
                            behaviour)));
    // With keep the mixed case of the supplied id comes back unchanged.
    EXPECT_EQ("DbUser", DSTest::Narrow(DSConnectionUtils::GetDelegationUID(
                            log, Settings({{"DelegationUID", "DbUser"}, {"DelegationUserIDCase", "keep"}}), properties,
                            behaviour)));
}
}
