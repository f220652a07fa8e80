// The HTTP retry keys: which calls are sent again on which statuses, and the Retry-After policy.

#include "ThriftExtension/Utils/TEConnectionUtils.h"

#include "DSI/Client/ConnectionSetting.h"
#include "DriverSupport/DSTestSupport.h"
#include "Support/Exceptions/ErrorException.h"
#include "ThriftExtension/thrift/TESettings.h"
#include "common/RecordingLogger.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <sstream>
#include <utility>

using namespace Talvo::ThriftExtension;
using Talvo::DriverSupport::DSConnectionSettingProperties;
using Talvo::Support::talvo_wstring;

namespace
{
// Feeds connection keys to the two retry-settings readers and checks the resulting settings,
// including what is left in them after a failed read. Keys builds the connection map, the reader
// fills a settings object, and Joined flattens its sets into text that can be compared with a
// table row. The first and third tests cover parsing, defaults and errors, while the second asks
// the filled settings whether a given call and status is retried. The name set below serves as
// both name arguments of the API retry reader.
const std::set<std::string> ALL_NAMES(std::begin(TE_HTTP_API_NAMES), std::end(TE_HTTP_API_NAMES));

// Builds the map a connection request would carry. Values are stored as text, even numbers and
// switches, so the readers under test do the conversion. A key listed twice would keep its last
// value.
Talvo::DSI::DSIConnSettingRequestMap Keys(std::initializer_list<std::pair<const wchar_t*, const char*>> in_keys)
{
    Talvo::DSI::DSIConnSettingRequestMap map;
    for (const auto& key : in_keys)
    {
        map[talvo_wstring(key.first)] = Talvo::Support::Variant(talvo_wstring(key.second));
    }
    return map;
}

// Joins items with commas in the container's own order. Streaming each item lets the same helper
// serve names and status codes: a set holding 502 and 429 gives "429,502", and an empty set gives
// "".
template <typename Set>
std::string Joined(const Set& in_items)
{
    std::string text;
    for (const auto& item : in_items)
    {
        std::ostringstream one;
        one << item;
        text += (text.empty() ? "" : ",") + one.str();
    }
    return text;
}

TEST(TEHttpRetrySettingsTest, ApiCallRetryKeys)
{
    struct Case
    {
        std::initializer_list<std::pair<const wchar_t*, const char*>> m_keys;
        bool m_enabled;
        // Number of distinct status codes stored, which is enough to tell the default ranges from
        // given ones without listing them. "429+500-502" gives 1 + 3 = 4.
        size_t m_codeCount;
        const char* m_names;  // nullptr: every default name but the two that may run twice
        // Stays at -1 when no interval is given, and also when the text is not a number ("soon"),
        // which is not treated as an error.
        long long m_interval;
        const char* m_error;
    };
    // The failing rows also fix the reading order. A bad status range leaves both codes and names
    // empty, so ranges are read before names, while a bad name leaves the 197 default codes in
    // place. Names are stored one by one: "GetInfo--GetTables" keeps GetInfo and then fails on the
    // empty name between the hyphens. Matching is case-sensitive, so "executestatement" is
    // rejected. With the switch off, a given name list is ignored.
    const Case cases[] = {
        { {}, false, 0, "", -1, "no error" },
        { { { L"EnableHttpApiRetry", "0" }, { L"RetriableHttpApiNames", "GetInfo" } }, false, 0, "", -1, "no error" },
        { { { L"EnableHttpApiRetry", "1" } }, true, 197, nullptr, -1, "no error" },
        { { { L"EnableHttpApiRetry", "true" }, { L"HttpApiRetryInterval", "7" },
            { L"RetriableHttpStatusCodeRanges", "429+500-502" }, { L"RetriableHttpApiNames", "ExecuteStatement-FetchResults" } },
          true, 4, "ExecuteStatement,FetchResults", 7, "no error" },
        { { { L"EnableHttpApiRetry", "1" }, { L"HttpApiRetryInterval", "soon" } }, true, 197, nullptr, -1, "no error" },
        { { { L"EnableHttpApiRetry", "1" }, { L"RetriableHttpApiNames", "executestatement" } }, true, 197, "", -1,
          "HY000|200|TEInvalidApiCallNameError|executestatement" },
        { { { L"EnableHttpApiRetry", "1" }, { L"RetriableHttpApiNames", "GetInfo--GetTables" } }, true, 197, "GetInfo",
          -1, "HY000|200|TEEmptyApiCallNameError|RetriableHttpApiNames" },
        { { { L"EnableHttpApiRetry", "1" }, { L"RetriableHttpApiNames", "" } }, true, 197, "", -1,
          "HY000|200|TEEmptyApiCallNameError|RetriableHttpApiNames" },
        { { { L"EnableHttpApiRetry", "1" }, { L"RetriableHttpStatusCodeRanges", "502-500" } }, true, 0, "", -1,
          "HY000|200|TEStatusRangesParsingError|The second number in the HTTP status code range 500 should not be smaller than "
          "the first number in the HTTP status code range 502." },
    };
    // ExecuteStatement and OpenSession are left out of the default names, because sending them
    // again could run a statement twice or open a second session.
    std::set<std::string> defaultRetried = ALL_NAMES;
    defaultRetried.erase("ExecuteStatement");
    defaultRetried.erase("OpenSession");
    for (const Case& c : cases)
    {
        const auto keys = Keys(c.m_keys);
        // Several rows share the same error text, so the number of keys is added to help tell them
        // apart in a failure message.
        SCOPED_TRACE(c.m_error + std::to_string(keys.size()));
        TalvoTest::RecordingLogger log(Talvo::Support::LOG_TRACE);
        TESettings settings;
        // The settings are declared outside the lambda so that they can be examined after an error
        // as well.
        EXPECT_EQ(c.m_error, DSTest::ErrorOf([&] {
                      TEConnectionUtils::ReadHttpApiRetrySettings(keys, settings, DSConnectionSettingProperties(), log,
                                                                  ALL_NAMES, ALL_NAMES);
                  }));
        const TEHTTPSettings& http = settings.m_httpSettings;
        EXPECT_EQ(c.m_enabled, http.m_enableHttpApiRetry);
        EXPECT_EQ(c.m_codeCount, http.m_retriableHttpStatusCodes.size());
        EXPECT_EQ(c.m_interval, http.m_httpApiRetryInterval);
        // A null name list selects the computed default. An empty string is different: it expects
        // that no name was stored.
        EXPECT_EQ(c.m_names ? std::string(c.m_names) : Joined(defaultRetried), Joined(http.m_retriableHttpApiNames));
    }
}

// Shows that the decision depends on the call and the status together. A 502 or 504 may arrive
// after the server has done the work, so by default ExecuteStatement is not sent again on them. On
// 401, 403, 429 and 503 it is, although its name is missing from the default list. Naming the call
// explicitly lifts this restriction.
TEST(TEHttpRetrySettingsTest, CallsThatMayHaveRunAreRetriedOnlyOnRefusalsUnlessNamed)
{
    TalvoTest::RecordingLogger log;
    TESettings byDefault;
    TEConnectionUtils::ReadHttpApiRetrySettings(Keys({ { L"EnableHttpApiRetry", "1" },
                                                       { L"RetriableHttpStatusCodeRanges", "401+403+429+500-599" } }),
                                                byDefault, DSConnectionSettingProperties(), log, ALL_NAMES, ALL_NAMES);
    // No ranges are given here, so the default codes apply. They include 502 but not 401, which is
    // why the last row expects no retry even for the named call.
    TESettings named;
    TEConnectionUtils::ReadHttpApiRetrySettings(Keys({ { L"EnableHttpApiRetry", "1" },
                                                       { L"RetriableHttpApiNames", "ExecuteStatement" } }),
                                                named, DSConnectionSettingProperties(), log, ALL_NAMES, ALL_NAMES);
    struct Case
    {
        const TESettings* m_settings;
        const char* m_call;
        talvo_uint16 m_status;
        bool m_isRetried;
    };
    // FetchResults with 400 fails on the status, which lies outside the given ranges. FetchResults
    // with 502 under the second settings fails on the name, since an explicit list replaces the
    // default one.
    const Case cases[] = {
        { &byDefault, "ExecuteStatement", 502, false }, { &byDefault, "ExecuteStatement", 504, false },
        { &byDefault, "OpenSession", 500, false },      { &byDefault, "ExecuteStatement", 429, true },
        { &byDefault, "ExecuteStatement", 503, true },  { &byDefault, "ExecuteStatement", 401, true },
        { &byDefault, "OpenSession", 403, true },       { &byDefault, "FetchResults", 502, true },
        { &byDefault, "FetchResults", 400, false },     { &named, "ExecuteStatement", 502, true },
        { &named, "FetchResults", 502, false },         { &named, "ExecuteStatement", 401, false },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.m_call) + " " + std::to_string(c.m_status));
        EXPECT_EQ(c.m_isRetried, c.m_settings->m_httpSettings.IsRetriableHttpApiCall(c.m_call, c.m_status));
    }
}

TEST(TEHttpRetrySettingsTest, RetryAfterKeys)
{
    struct Case
    {
        std::initializer_list<std::pair<const wchar_t*, const char*>> m_keys;
        // One string holds the whole outcome, with fields separated by semicolons. "on 60;on
        // 5;GetOperationStatus;;30;" means 429 enabled with timeout 60, 503 enabled with timeout
        // 5, one call name, no statuses, a default wait of 30 and no emulated code.
        const char* m_result;  // 429 entry; 503 entry; calls; statuses; default wait; emulated code
        const char* m_error;
    };
    // Given lists replace the prepared entries instead of adding to them. Blanks around call names
    // are trimmed, but a blank before a status code is a conversion error: "429, 502" stores 429
    // and then fails. A negative default wait such as -5 is stored as -1. Without
    // EnableRetryWithoutRetryAfterHeader the status set ends up empty, even though 503 was put in
    // beforehand.
    const Case cases[] = {
        { {}, "on 120;on 900;GetOperationStatus;;30;", "no error" },
        { { { L"RateLimitRetry", "0" }, { L"RateLimitRetryTimeout", "60" } }, "off 120;on 900;GetOperationStatus;;30;",
          "no error" },
        { { { L"RateLimitRetry", "1" }, { L"RateLimitRetryTimeout", "60" }, { L"TemporarilyUnavailableRetryTimeout", "5" } },
          "on 60;on 5;GetOperationStatus;;30;", "no error" },
        { { { L"ApiCallsAllowingDefaultRetryAfterVal", " GetInfo , FetchResults" }, { L"DefaultRetryAfterVal", "-5" } },
          "on 120;on 900;FetchResults,GetInfo;;-1;", "no error" },
        { { { L"EnableRetryWithoutRetryAfterHeader", "1" } }, "on 120;on 900;GetOperationStatus;503;30;", "no error" },
        { { { L"EnableRetryWithoutRetryAfterHeader", "1" }, { L"HttpRespCodesAllowingDefaultRetryAfterVal", "429,502" },
            { L"DefaultRetryAfterVal", "-1" } },
          "on 120;on 900;GetOperationStatus;429,502;-1;", "no error" },
        { { { L"EnableRetryWithoutRetryAfterHeader", "1" }, { L"HttpRespCodesAllowingDefaultRetryAfterVal", "429, 502" } },
          "on 120;on 900;GetOperationStatus;429;30;", "Support" },
        { { { L"EmulatedHttpRespCode", "503" }, { L"EmulateNoRetryAfter", "1" } },
          "on 120;on 900;GetOperationStatus;;30;503 no header", "no error" },
        { { { L"EmulatedHttpRespCode", "5030" } }, "on 120;on 900;GetOperationStatus;;30;", "Support" },
    };
    // The order of the types matches the order of the first two fields in the result. The count
    // passed to the reader must equal the length of this array.
    const TEHTTPResponseType types[] = { 429, 503 };
    for (const Case& c : cases)
    {
        const auto keys = Keys(c.m_keys);
        SCOPED_TRACE(c.m_result);
        TalvoTest::RecordingLogger log;
        TEHTTPSettings http;
        // As the settings-update handler prepares them.
        http.m_apiCallsAllowingDefaultRetryAfterVal.insert("GetOperationStatus");
        // This entry lets the rows tell apart a set that was cleared, one that was kept and one
        // that was replaced.
        http.m_httpRespCodesAllowingDefaultRetryAfterVal.insert(503);
        Talvo::DriverSupport::DSResponseMap requests;
        const std::string error = DSTest::ErrorOf([&] {
            TEConnectionUtils::ReadHTTPRetrySettings(keys, requests, http, log, DSConnectionSettingProperties(), types, 2);
        });
        // "Support" is a marker in the table, not an expected text. Such a row accepts any error,
        // because the wording belongs to the conversion code.
        if (std::string("Support") == c.m_error)
        {
            EXPECT_NE("no error", error);  // the support library's number conversion error
        }
        else
        {
            EXPECT_EQ(c.m_error, error);
        }
        const auto entry = [&](TEHTTPResponseType in_type) {
            // Using at() makes a missing entry throw instead of quietly creating a default one, so
            // the reader must have filled both types.
            const TERetryAfterSettings& e = http.m_retryAfterSettings.at(in_type);
            return std::string(e.m_isEnabled ? "on " : "off ") + std::to_string(e.m_timeout);
        };
        const std::string result = entry(429) + ";" + entry(503) + ";" + Joined(http.m_apiCallsAllowingDefaultRetryAfterVal) +
            ";" + Joined(http.m_httpRespCodesAllowingDefaultRetryAfterVal) + ";" +
            std::to_string(http.m_defaultRetryAfterVal) + ";" + http.m_emulatedHttpRespCode +
            (http.m_isEmulateNoRetryAfter ? " no header" : "");
        // Checked for failing rows too: values read before the error stay, and the emulated code
        // stays empty when "5030" is refused.
        EXPECT_EQ(c.m_result, result);
        // The keys of both types that the connection did not give are offered to browse connect.
        size_t absent = 0;
        for (const wchar_t* key : { L"RateLimitRetry", L"RateLimitRetryTimeout", L"TemporarilyUnavailableRetry",
                                    L"TemporarilyUnavailableRetryTimeout" })
        {
            absent += (keys.end() == keys.find(talvo_wstring(key))) ? 1 : 0;
        }
        // With no keys given, four requests are expected; with both RateLimit keys given, two
        // remain. The failing rows must still offer their four, so these keys have to be handled
        // before the value that fails.
        EXPECT_EQ(absent, requests.size());
    }
}
}
