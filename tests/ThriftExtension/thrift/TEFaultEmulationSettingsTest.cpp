// The HTTP API retry emulation: its status cycles, its table of API names, the reader of its
// connection keys, and the status-range syntax it uses.

#include "ThriftExtension/Utils/TEConnectionUtils.h"
#include "ThriftExtension/thrift/TESettings.h"

#include "common/RecordingLogger.h"

#include <gtest/gtest.h>

using namespace Talvo::ThriftExtension;
using Talvo::Support::talvo_wstring;

namespace
{
// Passed as both name sets of AddEmulationSetting and of the reader. Its size, 21, also serves as
// the mark of an expanded ALL, and its sorted order is the order in which the invalid-name error
// lists the valid names.
const std::set<std::string> API_NAMES = { "CancelDelegationToken", "CancelOperation", "CloseOperation", "CloseSession",
                                          "ExecuteStatement", "FetchResults", "GetCatalogs", "GetColumns",
                                          "GetCrossReference", "GetDelegationToken", "GetFunctions", "GetInfo",
                                          "GetOperationStatus", "GetPrimaryKeys", "GetResultSetMetadata",
                                          "GetSchemas", "GetTableTypes", "GetTables", "GetTypeInfo", "OpenSession",
                                          "RenewDelegationToken" };

/// "<key>|<parameter>" of the error in_call throws, or "no error".
template <typename F>
std::string ErrorOf(F in_call)
{
    // Only ErrorException is turned into text. Any other exception leaves the helper and fails the
    // running test.
    try
    {
        in_call();
    }
    catch (const Talvo::Support::ErrorException& e)
    {
        // The key comes first, so callers can test for the start of the text, as in
        // "TETestError|The value of ...".
        std::string text = e.GetMessageKeyOrText().GetAsAnsiString(Talvo::Support::ENC_UTF8);
        for (const auto& parameter : e.GetMessageParams())
        {
            text += "|" + parameter.GetText().GetAsAnsiString(Talvo::Support::ENC_UTF8);
        }
        return text;
    }
    return "no error";
}

/// The status lines of in_calls successive calls, "-" for a call that is not emulated.
std::string Cycle(TEHttpApiRetryEmulationTestSetting in_setting, int in_calls)
{
    // One client serves the whole run, so a "-" after a "503" also shows that
    // ApplyEmulationSettings clears m_isEmulate on the real call.
    TETHttpTestClientSettings client;
    std::string result;
    for (int i = 0; i < in_calls; ++i)
    {
        // in_setting was taken by value, and its position in the cycle carries over from one pass
        // of the loop to the next.
        in_setting.ApplyEmulationSettings(client);
        // "HTTP/1.1 " is nine characters long, so substr(9, 3) is the status code. It is read only
        // when m_isEmulate is set, because substr throws on a line shorter than nine characters.
        result += (result.empty() ? "" : ",") + (client.m_isEmulate ? client.m_statusLine.substr(9, 3) : std::string("-"));
    }
    return result;
}

TEST(TEFaultEmulationSettingsTest, StatusesCycleWithOneRealCallBetweenRounds)
{
    TalvoTest::RecordingLogger log;
    // A count of 3 gives three emulated calls and then a real one, so eight calls show the cycle
    // of four twice.
    EXPECT_EQ("503,503,503,-,503,503,503,-", Cycle(TEHttpApiRetryEmulationTestSetting({ 503 }, 3, log, true), 8));
    // Codes are used in ascending order, not as written. The count is the number of emulated calls
    // before the real one, not of passes through the codes: 2 gives 429, 503, then "-".
    EXPECT_EQ("429,503,-,429,503,-", Cycle(TEHttpApiRetryEmulationTestSetting({ 503, 429 }, 2, log, true), 6));
    // With a count of 0 every call is a real one.
    EXPECT_EQ("-,-,-", Cycle(TEHttpApiRetryEmulationTestSetting({ 503 }, 0, log, true), 3));
    EXPECT_EQ("TETestError|The TEHttpStatusRanges passed in to the TEHttpApiRetryEmulationTestSetting function "
              "cannot be empty. Please check the HttpApiRetryEmulationTestSettings configuration.",
              ErrorOf([&] { TEHttpApiRetryEmulationTestSetting({}, 1, log, true); }));
}

TEST(TEFaultEmulationSettingsTest, NamesAreUniqueWithoutRegardToCaseAndAllStandsAlone)
{
    TalvoTest::RecordingLogger log;
    const TEHttpApiRetryEmulationTestSetting setting({ 503 }, 1, log, true);
    TEHttpApiRetryEmulationTestSettings table;
    table.AddEmulationSetting("FetchResults", setting, API_NAMES, API_NAMES);
    EXPECT_NE(nullptr, table.GetEmulationSetting("fetchresults"));
    // The table already holds FetchResults, and the error quotes the name as spelled in the second
    // call.
    EXPECT_NE(std::string::npos,
              ErrorOf([&] { table.AddEmulationSetting("FETCHRESULTS", setting, API_NAMES, API_NAMES); })
                  .find("more than one emulation configurations defined for the API call \"FETCHRESULTS\""));
    // The lower-case "all" is recognised too, and is refused here because the table already has an
    // entry.
    EXPECT_NE(std::string::npos, ErrorOf([&] { table.AddEmulationSetting("all", setting, API_NAMES, API_NAMES); })
                                     .find("has to be the only configuration"));
    // Names are checked exactly against the valid ones.
    EXPECT_NE(std::string::npos, ErrorOf([&] { table.AddEmulationSetting("fetchResultz", setting, API_NAMES, API_NAMES); })
                                     .find("The API call name \"fetchResultz\" passed in is not valid. The valid API "
                                           "call names are (CancelDelegationToken, CancelOperation,"));

    // A fresh table is needed, since ALL is accepted only where nothing else is configured.
    TEHttpApiRetryEmulationTestSettings all;
    all.AddEmulationSetting("ALL", setting, API_NAMES, API_NAMES);
    // ALL is stored as one entry for each name, not as a single entry of its own.
    EXPECT_EQ(API_NAMES.size(), all.m_settings.size());
}

TEST(TEFaultEmulationSettingsTest, StatusRanges)
{
    struct Case
    {
        const char* m_text;
        // Codes in the set after the call, also when it throws.
        size_t m_count;
        // A piece of the expected message, or null when parsing must succeed.
        const char* m_error;
    };
    // Both ends of a range count, so 500-502 gives 3, and the long row gives 1 + 1 + 3 + 192 =
    // 197. The row ending in 65535 reaches the top of talvo_uint16, where a 16-bit loop counter
    // would wrap. "500+" leaves one code behind because 500 is stored before the empty part after
    // the plus is rejected.
    const Case cases[] = {
        { "500", 1, nullptr },
        { "500-502", 3, nullptr },
        { "500-500", 1, nullptr },
        { "429+500-502", 4, nullptr },
        { "65530-65535", 6, nullptr },
        { "400+402+404-406+408-599", 197, nullptr },
        { "", 0, "Unable to find any valid HTTP status code ranges. Please check your configuration." },
        { "500,502", 0, "Unable to convert the HTTP status code string '500,502' into an unsigned integer." },
        { "502-500", 0,
          "The second number in the HTTP status code range 500 should not be smaller than the first number in the "
          "HTTP status code range 502." },
        { "500-501-502", 0,
          "The expected number of sub components in a HTTP status code range is either 1 or 2, but 3 was found." },
        { "500+", 1, "The expected number of sub components in a HTTP status code range is either 1 or 2, but 0 was found." },
        { "65536", 0, "Unable to convert the HTTP status code string '65536'" },
    };
    TalvoTest::RecordingLogger log;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_text);
        // Declared inside the loop so that codes from one row don't add to the next row's count.
        std::set<talvo_uint16> codes;
        const std::string error = ErrorOf([&] { TEConnectionUtils::ParseHttpStatusRanges(c.m_text, codes, log); });
        EXPECT_EQ(c.m_count, codes.size());
        if (nullptr == c.m_error)
        {
            EXPECT_EQ("no error", error);
        }
        else
        {
            // Position 0 means the text starts with this key; the message piece below may stand
            // anywhere after it.
            EXPECT_EQ(0u, error.find("TEStatusRangesParsingError|")) << error;
            EXPECT_NE(std::string::npos, error.find(c.m_error)) << error;
        }
    }
}

TEST(TEFaultEmulationSettingsTest, ReaderOfTheRetryEmulationKeys)
{
    struct Case
    {
        // Null leaves the key out of the map, which is a different case from "0".
        const char* m_enable;
        const char* m_value;
        // A non-empty value is compared as a prefix, an empty one exactly.
        const char* m_result;
    };
    // The result lists each API with its first status and send flag, or the error text's start.
    const Case cases[] = {
        { nullptr, nullptr, "" },
        { "0", nullptr, "" },
        { "1", "ExecuteStatement-FetchResults:2:503:1,GetOperationStatus:1:429",
          "ExecuteStatement=503/send;FetchResults=503/send;GetOperationStatus=429/send;" },
        { "1", "GetInfo:1:500:false", "GetInfo=500/hold;" },
        { "1", " GetInfo :1:500 ", "GetInfo=500/send;" },
        { "1", "GetInfo: 1:500", "TETestError|Unable to convert the emulation count string ' 1'" },
        { "1", "ALL:1:503", "ALL/hold" },
        { "1", nullptr, "TETestError|The EnableHttpApiRetryEmulationTest is enabled but" },
        { "0", "GetInfo:1:500", "TETestError|The HttpApiRetryEmulationTestSettings is passed in" },
        { "1", " ", "TETestError|The value of HttpApiRetryEmulationTestSettings does not contain" },
        { "1", "GetInfo:1", "TETestError|The expected number of components in an emulation setting is 3 to 4 but the "
                            "actual number of components is 2." },
        { "1", "GetInfo:x:500", "TETestError|Unable to convert the emulation count string 'x'" },
        { "1", "GetInfo:1:500:maybe", "TETestError|Unable to convert the send to server string 'maybe'" },
        { "1", ":1:500", "TEEmptyApiCallNameError|HttpApiRetryEmulationTestSettings" },
        { "1", "GetInfo- :1:500", "TEEmptyApiCallNameError|HttpApiRetryEmulationTestSettings" },
        { "1", "GetInfo:1:5x0", "TEStatusRangesParsingError|" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_value ? c.m_value : "<absent>");
        Talvo::DSI::DSIConnSettingRequestMap map;
        if (nullptr != c.m_enable)
        {
            map[talvo_wstring(L"EnableHttpApiRetryEmulationTest")] = Talvo::Support::Variant(talvo_wstring(c.m_enable));
        }
        if (nullptr != c.m_value)
        {
            map[talvo_wstring(L"HttpApiRetryEmulationTestSettings")] = Talvo::Support::Variant(talvo_wstring(c.m_value));
        }
        TalvoTest::RecordingLogger log;
        TESettings settings;
        const std::string error = ErrorOf([&] {
            TEConnectionUtils::ReadHttpApiRetryEmulationTestSettings(map, settings, {}, API_NAMES, API_NAMES, log);
        });
        std::string result;
        auto& table = settings.m_httpSettings.m_httpApiRetryEmulationTestSettings.m_settings;
        // The other rows configure at most three APIs, so a table as large as API_NAMES can only
        // come from ALL. It is summed up by its first entry's flag.
        if (API_NAMES.size() == table.size())
        {
            result = std::string("ALL/") + (table.begin()->second.IsSendToServer() ? "send" : "hold");
        }
        else
        {
            for (auto& entry : table)
            {
                TETHttpTestClientSettings client;
                // Applying the entry once yields the first status of its cycle; the rows that get
                // here have a count of at least 1, so the status line is filled.
                entry.second.ApplyEmulationSettings(client);
                result += entry.first + "=" + client.m_statusLine.substr(9, 3) + "/" +
                    (client.m_isSendToServer ? "send" : "hold") + ";";
            }
        }
        // An error replaces the summary, whatever entries the table holds by then.
        if ("no error" != error)
        {
            result = error;
        }
        // find("") returns 0 for any string, so the prefix check below would accept every result
        // for an empty expectation.
        if ('\0' == c.m_result[0])
        {
            EXPECT_EQ("", result);
        }
        else
        {
            EXPECT_EQ(0u, result.find(c.m_result)) << result;
        }
    }
}
}
