// The error-emulation block read from the connection keys: the two entry lists, the SQLSTATE
// emulation checks, the switch that keeps everything else unread, and the warning lines.

#include "Fenro/FenroTestSupport.h"

#include "DSI/Core/DSICoreTestSupport.h"
#include "Fenro/Core/FenroConnection.h"
#include "Fenro/Utils/FenroErrorEmulationSettings.h"
#include "Fenro/Utils/FenroSettings.h"
#include "Support/Exceptions/ErrorException.h"
#include "common/RecordingLogger.h"

#include <gtest/gtest.h>

using namespace Talvo::Fenro;
using Talvo::Support::talvo_wstring;

namespace
{
// Writes each entry as key=status/retry-after/flags, with "h" for a Retry-After header and "f" for
// a failed request, "-" standing for off. The entry 1:503:5:0:1 gives "1=503/5/-f". Entries are
// joined by one blank, so a whole map compares as one string.
std::string Describe(const FenroHTTPRespEmulationMap& in_map)
{
    std::string text;
    for (const auto& entry : in_map)
    {
        text += (text.empty() ? "" : " ") + std::to_string(entry.first) + "=" + std::to_string(entry.second.m_statusCode) +
            "/" + std::to_string(entry.second.m_retryAfter) + "/" + (entry.second.m_isWithRetryAfterHeader ? "h" : "-") +
            (entry.second.m_isFailRequest ? "f" : "-");
    }
    return text;
}

// Writes key=kind and then "b" for an error before sending or "a" for one after it, so 0:1:0 reads
// "0=0b".
std::string Describe(const FenroFetchErrorEmulationMap& in_map)
{
    std::string text;
    for (const auto& entry : in_map)
    {
        text += (text.empty() ? "" : " ") + std::to_string(entry.first) + "=" +
            std::to_string(entry.second.m_errorKind) + (entry.second.m_isBeforeSending ? "b" : "a");
    }
    return text;
}

// Counts records, not occurrences: a record that holds the text twice adds one. The tests use it
// to show that a warning was written exactly once.
size_t CountContaining(const TalvoTest::RecordingLogger& in_log, const std::string& in_text)
{
    size_t count = 0;
    for (const std::string& record : in_log.GetRecords())
    {
        count += (std::string::npos != record.find(in_text)) ? 1 : 0;
    }
    return count;
}

TEST(FenroErrorEmulationSettingsTest, HttpResponseEntries)
{
    struct Case
    {
        const char* m_value;
        // The map after parsing, which starts as "99=500/1/h-"; or "kept" when it is left.
        const char* m_expected;
        // Null leaves the log unchecked for that case; it does not claim that nothing was logged.
        const char* m_warning;
    };
    // The parts are key, status, retry-after, header flag and fail flag, and parts left off the
    // end take 429, 1, on and off. A repeated key starts again from these defaults, so 2:429 loses
    // the 5 and the 0 of the earlier entry. A wrong number of parts skips that entry with a
    // warning, while a part that cannot be read refuses the whole list, even the good "1" in
    // "1,x:503". An empty status at the end is taken as missing, but an empty part in the middle
    // is refused. The key -1 wraps to the largest 64-bit value.
    const Case cases[] = {
        { "3", "3=429/1/h-", nullptr },
        { "3:", "3=429/1/h-", nullptr },
        { "1:503:5:0:1", "1=503/5/-f", nullptr },
        { "2:503:5:0,2:429", "2=429/1/h-", nullptr },
        { "1,2:1:2:3:4:5,3", "1=429/1/h- 3=429/1/h-", "It has 6 components" },
        { "1,,3", "1=429/1/h- 3=429/1/h-", "It has 0 components" },
        { "-1", "18446744073709551615=429/1/h-", nullptr },
        { "1,x:503", "kept", "Malformed HTTPRespEmulationInfo pair:" },
        { "1:503:70000", "kept", "Malformed HTTPRespEmulationInfo pair:" },
        { "1:503::1", "kept", "Malformed HTTPRespEmulationInfo pair:" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_value);
        TalvoTest::RecordingLogger log;
        FenroHTTPRespEmulationMap map;
        // The seed entry tells the two outcomes apart: a parsed list replaces the map, so 99 is
        // gone, and a refused one must leave it as it was. The fields not set here show the
        // defaults, 1 and "h-".
        map[99].m_statusCode = 500;
        const bool isParsed = ParseHTTPRespEmulationInfo(c.m_value, map, log);
        EXPECT_EQ(c.m_expected, isParsed ? Describe(map) : std::string("kept"));
        if (!isParsed)
        {
            EXPECT_EQ("99=500/1/h-", Describe(map));
        }
        if (nullptr != c.m_warning)
        {
            EXPECT_EQ(1u, CountContaining(log, c.m_warning));
        }
    }
}

TEST(FenroErrorEmulationSettingsTest, FetchErrorEntries)
{
    struct Case
    {
        const char* m_value;
        const char* m_expected;
    };
    // The order here is key, before-sending flag, kind: 0:1:0 is key 0, before sending, kind 0. A
    // key alone gives kind 1 after sending. The kinds 7 and -1 are not taken and leave kind 1, and
    // a flag of 2 does not count as "before". Four parts skip the entry, so "1:1:1:1,2" keeps just
    // key 2, and a key that is no number refuses the list.
    const Case cases[] = {
        { "0:1:0", "0=0b" },
        { "1:0:7", "1=1a" },
        { "4", "4=1a" },
        { "5:2:3", "5=3a" },
        { "6:1:-1", "6=1b" },
        { "1:1:1:1,2", "2=1a" },
        { "1,z", "kept" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_value);
        TalvoTest::RecordingLogger log;
        FenroFetchErrorEmulationMap map;
        const bool isParsed = ParseFetchErrEmulationInfo(c.m_value, map, log);
        EXPECT_EQ(c.m_expected, isParsed ? Describe(map) : std::string("kept"));
    }
    TalvoTest::RecordingLogger log;
    FenroFetchErrorEmulationMap map;
    ParseFetchErrEmulationInfo("1:1:1:1", map, log);
    // The wide gap inside the text is part of the logged message, so it has to stay for the search
    // to match.
    EXPECT_EQ(1u, CountContaining(log, "Malformed FetchErrEmulationInfo tuple \"1:1:1:1\". It has 4 components but "
                                       "                            the number of components should be between 1 "
                                       "and 3 (inclusive)."));
}

class FenroErrorEmulationReadTest : public testing::Test
{
protected:
    // Builds the key map, runs the reader and turns the outcome into text: "no error", or the
    // component id, the message key and its parameters. The settings and the log are members, so a
    // second call in one test works on what the first one left.
    std::string Read(std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> in_pairs)
    {
        Talvo::DriverSupport::DSSettingsMap keys;
        for (const auto& pair : in_pairs)
        {
            keys[talvo_wstring(pair.first)] = Talvo::Support::Variant(talvo_wstring(pair.second));
        }
        try
        {
            ReadErrorEmulationSettings(keys, m_properties, m_log, m_settings);
        }
        catch (const Talvo::Support::ErrorException& e)
        {
            return std::to_string(e.GetComponentId()) + "|" + TalvoTest::Describe(e);
        }
        return "no error";
    }

    Talvo::Support::CriticalSection m_a, m_b, m_c;
    // The settings are given the addresses of the locks above, which therefore have to be declared
    // before them.
    FenroSettings m_settings{ &m_a, &m_b, &m_c };
    Talvo::DriverSupport::DSConnectionSettingProperties m_properties;
    TalvoTest::RecordingLogger m_log;
};

TEST_F(FenroErrorEmulationReadTest, NothingIsReadWhileOff)
{
    // The main switch is absent. The blank API name would be an error with the switch on, as
    // SqlStateEmulationChecks shows, so "no error" proves that the checks are skipped too, not
    // just the assignments.
    EXPECT_EQ("no error", Read({ { L"HTTPRetryRespEmulationInfo", L"3" },
                                 { L"ConvertDeleteStmtToSelect1", L"1" },
                                 { L"ApiCallForSqlStateEmulation", L" " },
                                 { L"EnableTestServerReturnsEmptyCatalog", L"true" } }));
    EXPECT_FALSE(m_settings.m_isErrorEmulationEnabled);
    EXPECT_TRUE(m_settings.m_httpRespEmulationInfo.empty());
    EXPECT_FALSE(m_settings.m_isConvertDeleteStmtToSelect1);
    EXPECT_FALSE(m_settings.m_isEnableTestServerReturnsEmptyCatalog);
    EXPECT_EQ(0u, CountContaining(m_log, "WARN"));
}

TEST_F(FenroErrorEmulationReadTest, SwitchesAndOneLineNamingThem)
{
    // "1" and "TRUE" both turn a switch on. The last two values carry blanks on each side, which
    // must be gone from the stored settings.
    EXPECT_EQ("no error", Read({ { L"EnableErrorEmulation", L"1" },
                                 { L"HTTPRetryRespEmulationInfo", L"2:503" },
                                 { L"FetchErrEmulationInfo", L"0:1:0" },
                                 { L"ConvertDeleteStmtToSelect1", L"TRUE" },
                                 { L"SuppressReconnect", L"1" },
                                 { L"UseBlockingExecuteStatementFor1stInsert", L"1" },
                                 { L"EnableTestSetMaxRowsInResult", L"1" },
                                 { L"ApiCallForSqlStateEmulation", L" ExecuteStatement " },
                                 { L"EmulatedSqlState", L" 08S01 " } }));
    EXPECT_TRUE(m_settings.m_isErrorEmulationEnabled);
    EXPECT_EQ("2=503/1/h-", Describe(m_settings.m_httpRespEmulationInfo));
    EXPECT_EQ("0=0b", Describe(m_settings.m_fetchErrEmulationInfo));
    EXPECT_TRUE(m_settings.m_isConvertDeleteStmtToSelect1);
    EXPECT_TRUE(m_settings.m_isSuppressReconnect);
    // Read only with one of the INSERT transport switches.
    EXPECT_FALSE(m_settings.m_isUseBlockingExecuteStatementFor1stInsert);
    EXPECT_TRUE(m_settings.m_isEnableTestSetMaxRowsInResult);
    EXPECT_EQ("ExecuteStatement", m_settings.m_apiCallForSqlStateEmulation);
    EXPECT_EQ("08S01", m_settings.m_emulatedSqlState);
    // No key was given for this one: it is the default once emulation is on.
    EXPECT_TRUE(m_settings.m_isFetchErrEmulationForSelectOnly);

    EXPECT_EQ(1u, CountContaining(m_log, "WARNING: Error emulation feature has been enabled"));
    EXPECT_EQ(1u, CountContaining(m_log, "TestSetMaxRowsInResult emulation is enabled"));
    // The names come in the reader's own order, not in the order of the keys above. The
    // blocking-execute switch is missing because it was not taken up, and the emulated state is
    // covered by the API name.
    EXPECT_EQ(1u, CountContaining(m_log, "WARN Talvo::Gravlin::GVConnection::ReadErrorEmulationSettings: WARNING!!! "
                                         "Error emulations in force: HTTPRetryRespEmulationInfo, FetchErrEmulationInfo, "
                                         "SuppressReconnect, ConvertDeleteStmtToSelect1, EnableTestSetMaxRowsInResult, "
                                         "ApiCallForSqlStateEmulation."));

    // The same blocking key again, now together with an INSERT transport switch, which is what
    // lets it be read. The earlier check saw it false, so this call must have set it.
    Read({ { L"EnableErrorEmulation", L"1" },
           { L"InsertStmtTTransportExceptionAtExecuteStatement", L"1" },
           { L"UseBlockingExecuteStatementFor1stInsert", L"1" } });
    EXPECT_TRUE(m_settings.m_isUseBlockingExecuteStatementFor1stInsert);
}

TEST_F(FenroErrorEmulationReadTest, SqlStateEmulationChecks)
{
    struct Case
    {
        const wchar_t* m_api;
        const wchar_t* m_state;
        const char* m_expected;
    };
    // A blank API name is refused and shown with its blanks. The state must have exactly five
    // characters, so "42S0" with four and "42S021" with six both fail, and a missing state fails
    // with an empty parameter.
    const Case cases[] = {
        { L"OpenSession", L"42S02", "no error" },
        { L"  ", L"42S02", "100|FenroInvalidApiCallForSqlStateEmulationError|  " },
        { L"OpenSession", L"42S0", "100|FenroInvalidEmulatedSqlStateError|42S0" },
        { L"OpenSession", L"42S021", "100|FenroInvalidEmulatedSqlStateError|42S021" },
        { L"OpenSession", nullptr, "100|FenroInvalidEmulatedSqlStateError|" },
    };
    for (const Case& c : cases)
    {
        // The expected text serves as the trace since the state may be null and the inputs are
        // wide strings.
        SCOPED_TRACE(c.m_expected);
        // Null leaves the key out altogether, which is not the same input as a key with an empty
        // value.
        if (nullptr == c.m_state)
        {
            EXPECT_EQ(c.m_expected, Read({ { L"EnableErrorEmulation", L"1" }, { L"ApiCallForSqlStateEmulation", c.m_api } }));
        }
        else
        {
            EXPECT_EQ(c.m_expected, Read({ { L"EnableErrorEmulation", L"1" },
                                           { L"ApiCallForSqlStateEmulation", c.m_api },
                                           { L"EmulatedSqlState", c.m_state } }));
        }
    }
}
}

namespace
{
// Takes its set-up from the driver fixture, whose environment creates the connections, so the
// settings are reached through a real connect and not by calling the reader.
class FenroErrorEmulationConnectTest : public FenroTest::FenroDriverTest
{
};

TEST_F(FenroErrorEmulationConnectTest, ReadAtConnect)
{
    Talvo::Support::AutoPtr<FenroConnection> connection(
        static_cast<FenroConnection*>(m_environment->CreateConnection()));
    Talvo::DSI::DSIConnSettingRequestMap settings;
    // make_pair turns the literals of different lengths into plain pointers, so all the pairs have
    // one type and can stand in one list.
    for (const auto& pair : { std::make_pair(L"Host", L"localhost"), std::make_pair(L"Port", L"10000"),
                              std::make_pair(L"EnableErrorEmulation", L"1"),
                              std::make_pair(L"ConvertDeleteStmtToSelect1", L"1") })
    {
        settings[talvo_wstring(pair.first)] = Talvo::Support::Variant(talvo_wstring(pair.second));
    }
    const FenroTest::Request request(settings);
    EXPECT_EQ("no error", FenroTest::ErrorOf([&] { connection->Connect(request); }));
    // Read back from the connection's own settings, which shows that the connect passes its keys
    // on to the reader.
    EXPECT_TRUE(connection->GetSettings().m_isErrorEmulationEnabled);
    EXPECT_TRUE(connection->GetSettings().m_isConvertDeleteStmtToSelect1);
    // A bad emulated SQLSTATE fails the connect.
    Talvo::Support::AutoPtr<FenroConnection> second(static_cast<FenroConnection*>(m_environment->CreateConnection()));
    // The map still holds the keys of the first connect, emulation switch included. With a valid
    // API name, the four-character state is the one thing left to refuse.
    settings[talvo_wstring(L"ApiCallForSqlStateEmulation")] = Talvo::Support::Variant(talvo_wstring(L"OpenSession"));
    settings[talvo_wstring(L"EmulatedSqlState")] = Talvo::Support::Variant(talvo_wstring(L"42S0"));
    const FenroTest::Request bad(settings);
    // On the way out of a connect the error also has a SQLSTATE, HY000, in front of the component
    // id and the message key.
    EXPECT_EQ("HY000|100|FenroInvalidEmulatedSqlStateError", FenroTest::ErrorOf([&] { second->Connect(bad); }));
}
}
