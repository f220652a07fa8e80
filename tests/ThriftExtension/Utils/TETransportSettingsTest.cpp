// Reading the transport keys: keep-alive seconds, multi-socket fetch, conversion strategy,
// catalog switches, custom HTTP headers (and the values refused for request lines), browse
// connect requests and environment variables.

#include "ThriftExtension/Utils/TEConnectionUtils.h"

#include "DSI/Client/ConnectionSetting.h"
#include "DriverSupport/DSTestSupport.h"
#include "Support/Exceptions/ErrorException.h"
#include "ThriftExtension/thrift/TESettings.h"
#include "common/RecordingLogger.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Talvo::ThriftExtension;
using Talvo::DriverSupport::DSConnectionSettingProperties;

namespace
{
::testing::Environment* const g_environment = ::testing::AddGlobalTestEnvironment(
    new DSTest::DriverWideEnvironment("[Driver]\nhttp.header.X-Both=ini\nhttp.header.X-Ini=only\n"));

// Driver-wide values take part in the reads. With the default argument a key in the connection
// string has precedence over the same key in the [Driver] section.
DSConnectionSettingProperties Properties(bool in_driverWideWins = false)
{
    DSConnectionSettingProperties properties;
    properties.m_useDriverWideConfigs = true;
    properties.m_driverConfigTakesPrecedence = in_driverWideWins;
    return properties;
}

// Looks for the text anywhere within any record collected so far. A logger used for several reads
// keeps the earlier records, so the check that a text is absent must come before a later read that
// logs it.
bool Logged(const TalvoTest::RecordingLogger& in_log, const std::string& in_text)
{
    const auto& records = in_log.GetRecords();
    return std::any_of(records.begin(), records.end(),
                       [&](const std::string& r) { return std::string::npos != r.find(in_text); });
}

// The keys are given in milliseconds and stored in whole seconds. 1500 is rounded up to 2.
// 2147483648000 would be 2147483648 seconds, one more than the largest signed 32-bit value, and is
// cut to 2147483647. Zero stays zero, and a missing key gives 10 for the time and 3 for the
// interval.
TEST(TETransportSettingsTest, KeepAliveInWholeSeconds)
{
    struct Case
    {
        const char* m_time;
        const char* m_interval;
        talvo_uint64 m_timeSeconds;
        talvo_uint64 m_intervalSeconds;
        // Null means that nothing at all may be logged, not merely that no message is compared.
        const char* m_message;
    };
    const Case cases[] = {
        { nullptr, nullptr, 10, 3, nullptr },
        { "1500", nullptr, 2, 3, "OS does not support millisecond for m_tcpKeepaliveTime, will round it up to 2 second" },
        { "0", "4000", 0, 4, "m_tcpKeepaliveTime is 0, will use the system default" },
        { "2147483648000", nullptr, 2147483647, 3,
          "The maximum value support for m_tcpKeepaliveTime is 2147483647, change it to 2147483647 second" },
        { nullptr, "2147483648000", 10, 2147483647,
          "The maximum value support for m_tcpKeepaliveInterval is 2147483647, change it to 2147483647 second" },
    };
    for (const Case& c : cases)
    {
        // "-" stands in the trace for a missing key, because a std::string can't be made from
        // null.
        SCOPED_TRACE(std::string(c.m_time ? c.m_time : "-") + "/" + (c.m_interval ? c.m_interval : "-"));
        Talvo::DSI::DSIConnSettingRequestMap map;
        // A null value leaves the key out of the map, which is a different case from a key with an
        // empty value.
        if (c.m_time)
        {
            map[Talvo::Support::talvo_wstring(L"TcpKeepaliveTime")] = Talvo::Support::Variant(Talvo::Support::talvo_wstring(c.m_time));
        }
        if (c.m_interval)
        {
            map[Talvo::Support::talvo_wstring(L"TcpKeepaliveInterval")] =
                Talvo::Support::Variant(Talvo::Support::talvo_wstring(c.m_interval));
        }
        // The logger is opened at LOG_INFO, and the case without keys must leave it empty even at
        // that level.
        TalvoTest::RecordingLogger log(Talvo::Support::LOG_INFO);
        TESettings settings;
        TEConnectionUtils::ReadConnectionSetting(map, settings, log, Properties());
        EXPECT_EQ(c.m_timeSeconds, settings.m_tcpKeepaliveTime);
        EXPECT_EQ(c.m_intervalSeconds, settings.m_tcpKeepaliveInterval);
        if (nullptr == c.m_message)
        {
            EXPECT_TRUE(log.GetRecords().empty());
        }
        else
        {
            EXPECT_TRUE(Logged(log, c.m_message));
        }
    }
}

TEST(TETransportSettingsTest, MultiSocketFetchStrategyAndCatalogKeys)
{
    TalvoTest::RecordingLogger log;
    TESettings off;
    // Multi-socket fetch is off here, so the invalid 0 is passed over without a warning and the
    // default of 5 stays.
    TEConnectionUtils::ReadConnectionSetting(DSTest::Settings({ { "MaxNumMultiSocketFetchHandlers", "0" } }), off, log,
                                             Properties());
    EXPECT_EQ(5u, off.m_multiSocketFetchSettings.m_maxNumMultiSocketFetchHandlers);
    // This has to be checked before the next read, which uses the same logger and does log this
    // text.
    EXPECT_FALSE(Logged(log, "out of valid range"));

    TESettings on;
    // One read with several values outside what is accepted: strategy 7 ends as 2, "ab" leaves the
    // query time-out unset and is logged, and "yes" does not count as true for EnableTLSSNI.
    TEConnectionUtils::ReadConnectionSetting(
        DSTest::Settings({ { "EnableMultiSocketFetch", "1" }, { "MaxNumMultiSocketFetchHandlers", "0" },
                           { "CharacterEncodingConversionStrategy", "7" }, { "Catalog", "" },
                           { "QueryTimeoutOverride", "ab" }, { "EnableTLSSNI", "yes" } }),
        on, log, Properties());
    EXPECT_EQ(5u, on.m_multiSocketFetchSettings.m_maxNumMultiSocketFetchHandlers);
    EXPECT_TRUE(Logged(log, "The passed in configuration MaxNumMultiSocketFetchHandlers = 0 is out of valid range, "
                            "changing to the default value 5"));
    // Switched on along with multi-socket fetch although no key asks for it; the read into
    // "chosen" shows that its own key can still turn it off.
    EXPECT_TRUE(on.m_isEnableRowSetMaterializationInFetchThread);
    EXPECT_EQ(2, on.m_charEncConversionStrategy);
    // An empty Catalog still counts as given, which keeps "chosen as empty" apart from "not
    // chosen".
    EXPECT_TRUE(on.m_isCatalogSetByUser);
    EXPECT_EQ("", on.m_initialCatalog);
    EXPECT_FALSE(on.m_isQueryTimeoutOverrideSet);
    EXPECT_TRUE(Logged(log, "Error occurred while trying to convert ab to unsigned native"));
    EXPECT_FALSE(on.m_isEnableTlsSni);

    TESettings chosen;
    TEConnectionUtils::ReadConnectionSetting(
        DSTest::Settings({ { "EnableMultiSocketFetch", "true" }, { "EnableRowSetMaterializationInFetchThread", "0" },
                           { "CharacterEncodingConversionStrategy", "1" }, { "QueryTimeoutOverride", "30" },
                           { "ExpectedAuthCookiesForTesting", "a,,b" } }),
        chosen, log, Properties());
    EXPECT_FALSE(chosen.m_isEnableRowSetMaterializationInFetchThread);
    EXPECT_EQ(1, chosen.m_charEncConversionStrategy);
    EXPECT_TRUE(chosen.m_isQueryTimeoutOverrideSet);
    EXPECT_EQ(30u, chosen.m_queryTimeoutOverride);
    // The empty entry between the two commas is kept.
    EXPECT_EQ((std::vector<std::string>{ "a", "", "b" }), chosen.m_httpSettings.m_expectedAuthCookiesForTesting);
}

TEST(TETransportSettingsTest, CustomHttpHeadersAndWhatIsRefused)
{
    TESettings settings;
    // The prefix is matched in any letter case and cut off, while the rest keeps its case:
    // "HTTP.HEADER.X-Upper" gives "X-Upper". The bare prefix names no header and is passed over.
    // X-Ini comes from the driver-wide section, and X-Both shows the connection string winning
    // while the last argument is false.
    TEConnectionUtils::ExtractCustHTTPHeaders(
        DSTest::Settings({ { "http.header.X-Trace", "1" }, { "HTTP.HEADER.X-Upper", "2" }, { "http.header.", "none" },
                           { "http.header.X-Both", "connection" } }),
        settings, false);
    EXPECT_EQ((std::map<std::string, std::string>{ { "X-Both", "connection" }, { "X-Ini", "only" }, { "X-Trace", "1" },
                                                   { "X-Upper", "2" } }),
              settings.m_customHttpHeaders);
    // The same conflict over X-Both with the last argument true: now the driver-wide value wins.
    TESettings iniWins;
    TEConnectionUtils::ExtractCustHTTPHeaders(DSTest::Settings({ { "http.header.X-Both", "connection" } }), iniWins, true);
    EXPECT_EQ("ini", iniWins.m_customHttpHeaders["X-Both"]);

    struct Case
    {
        const char* m_key;
        const char* m_value;
        const char* m_error;
    };
    // A space or colon can't be part of a header name, and a line break in a value would end the
    // header and begin another line. Host, Content-Length and Transfer-Encoding say where a
    // request goes and where its body ends, so they can't be set as custom headers; "host" shows
    // that letter case makes no difference.
    const Case cases[] = {
        { "http.header.X Bad", "value-1", "TEInvalidHttpHeaderNameError|http.header.X Bad" },
        { "http.header.X:Bad", "value-2", "TEInvalidHttpHeaderNameError|http.header.X:Bad" },
        { "http.header.X-Ok", "a\r\nInjected: 1", "TEInvalidHttpHeaderValueError|http.header.X-Ok" },
        { "http.header.X-Ok", "a\nb", "TEInvalidHttpHeaderValueError|http.header.X-Ok" },
        { "http.header.host", "evil", "TEReservedHttpHeaderError|http.header.host" },
        { "http.header.Content-Length", "1", "TEReservedHttpHeaderError|http.header.Content-Length" },
        { "http.header.Transfer-Encoding", "chunked", "TEReservedHttpHeaderError|http.header.Transfer-Encoding" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_key);
        TESettings refused;
        // Stays as it is when nothing is thrown, so the comparison then fails with a readable
        // text.
        std::string error = "no error";
        try
        {
            TEConnectionUtils::ExtractCustHTTPHeaders(DSTest::Settings({ { c.m_key, c.m_value } }), refused, false);
        }
        catch (const Talvo::Support::ErrorException& e)
        {
            // at(0) throws when the error has no parameter, so that case fails the test instead of
            // reading past the end.
            error = DSTest::Narrow(e.GetMessageKeyOrText()) + "|" + DSTest::Narrow(e.GetMessageParams().at(0).GetText());
        }
        EXPECT_EQ(c.m_error, error);
        // The error may name the key but must not repeat the value, since a header can carry
        // credentials. None of the values in the table occurs in its own key or error name, so a
        // match here means the value leaked.
        EXPECT_EQ(std::string::npos, error.find(c.m_value));
    }
    // The length is needed: built from the literal alone, the string would end at the NUL and hold
    // just "a".
    std::string valueWithNul("a\0b", 3);
    Talvo::DSI::DSIConnSettingRequestMap nul;
    // The map is filled by hand and the length passed on again, so that the NUL reaches the
    // reader.
    nul[Talvo::Support::talvo_wstring(L"http.header.X-Nul")] =
        Talvo::Support::Variant(Talvo::Support::talvo_wstring(valueWithNul.data(), 3, Talvo::Support::ENC_UTF8));
    TESettings nulSettings;
    EXPECT_THROW(TEConnectionUtils::ExtractCustHTTPHeaders(nul, nulSettings, false), Talvo::Support::ErrorException);

    TalvoTest::RecordingLogger log;
    // The last literal is split because a hex escape takes in every hex digit that follows:
    // "\x01b" would be a single character.
    for (const char* host : { "a b", "a\tb", "a\x01" "b" })
    {
        TESettings hostSettings;
        // The error names the key "Host" and not the refused text.
        EXPECT_EQ("HY000|200|TEInvalidHttpHostError|Host", DSTest::ErrorOf([&] {
                      TEConnectionUtils::ReadConnectionSetting(DSTest::Settings({ { "Host", host } }), hostSettings, log,
                                                               Properties());
                  }));
    }
    // Blanks at either end are trimmed before the check, so only the inner ones of the cases above
    // are refused.
    TESettings trimmed;
    TEConnectionUtils::ReadConnectionSetting(DSTest::Settings({ { "Host", " ok.example " } }), trimmed, log, Properties());
    EXPECT_EQ("ok.example", trimmed.m_transportHost);
}

TEST(TETransportSettingsTest, BrowseRequestsAndEnvironment)
{
    TalvoTest::RecordingLogger log;
    Talvo::DSI::DSIConnSettingResponseMap requests;
    // ApplySSPWithQueries is already among the settings, so it must not be asked for again, even
    // with an empty value. Three other settings remain to be requested.
    TEConnectionUtils::UpdateConnectionSettings(DSTest::Settings({ { "ApplySSPWithQueries", "" } }), requests, log,
                                                Properties());
    EXPECT_EQ(3u, requests.size());
    EXPECT_EQ(requests.end(), requests.find(Talvo::Support::talvo_wstring(L"ApplySSPWithQueries")));
    for (auto& request : requests)
    {
        // All of the requests are optional, so a browse connect can go on without an answer to
        // them.
        EXPECT_FALSE(request.second->IsRequired());
    }

    ::setenv("TALVO_TE_TEST_VARIABLE", "value", 1);
    EXPECT_EQ("value", DSTest::Narrow(TEConnectionUtils::ReadEnvVar(Talvo::Support::talvo_wstring(L"TALVO_TE_TEST_VARIABLE"), log)));
    ::unsetenv("TALVO_TE_TEST_VARIABLE");
    // A variable that does not exist gives a null text, which callers can tell from one that is
    // set but empty. The variable is removed just before for this.
    EXPECT_TRUE(TEConnectionUtils::ReadEnvVar(Talvo::Support::talvo_wstring(L"TALVO_TE_TEST_VARIABLE"), log).IsNull());
}
}
