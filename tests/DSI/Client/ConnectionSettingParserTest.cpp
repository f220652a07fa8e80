/*
 * Checks how connection strings are split into key and value pairs, how such pairs are written
 * back, and that the two directions agree. Tables of texts drive most tests: W turns UTF-8 into
 * the library's string, the parser fills a settings map and a raw map, and Dump turns a map into
 * plain pairs for comparison. The building tests go the other way through MakeMap and then mostly
 * parse the result again. Both BuildConnectionString overloads are covered, the one for plain
 * values and the one for ConnectionSetting objects, along with FormatAttrValue for a single value.
 */
#include "DSI/Client/ConnectionSettingParser.h"

#include "Support/Exceptions/DiagState.h"
#include "Support/Exceptions/SupportException.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using Talvo::DSI::ConnectionSetting;
using Talvo::DSI::ConnectionSettingMap;
using Talvo::DSI::ConnectionSettingParser;
using Talvo::DSI::ConnSettingMap;
using Talvo::Support::DIAG_GENERAL_ERROR;
using Talvo::Support::ENC_UTF8;
using Talvo::Support::SupportException;
using Talvo::Support::talvo_wstring;
using Talvo::Support::Variant;

namespace
{
    // A vector, so comparing two of them also compares the order of the pairs.
    typedef std::vector<std::pair<std::string, std::string> > Pairs;

    // Test texts are UTF-8 whatever the application encoding of the test process is.
    talvo_wstring W(const std::string& in_utf8)
    {
        // The length is a count of bytes, not of characters: "\xC3\xA9" is one character but
        // passes 2.
        return talvo_wstring(in_utf8.data(), static_cast<talvo_int32>(in_utf8.size()), ENC_UTF8);
    }

    std::string U8(const talvo_wstring& in_text)
    {
        return in_text.GetAsAnsiString(ENC_UTF8);
    }

    // Pairs come out in the map's own order, so expected lists must be written in that order too.
    Pairs Dump(const ConnSettingMap& in_map)
    {
        Pairs out;
        for (const auto& entry : in_map)
        {
            out.emplace_back(U8(entry.first), U8(entry.second.GetWStringValue()));
        }
        return out;
    }

    // emplace does not replace, so of two keys the map holds equal only the first would stay.
    ConnSettingMap MakeMap(const Pairs& in_pairs)
    {
        ConnSettingMap map;
        for (const auto& p : in_pairs)
        {
            map.emplace(W(p.first), Variant(W(p.second)));
        }
        return map;
    }

    // in_param: the one message parameter expected (the message has a placeholder for it).
    void ExpectParseError(const talvo_wstring& in_text,
                          ConnSettingMap& io_settings,
                          ConnSettingMap& io_raw,
                          const char* in_param)
    {
        try
        {
            ConnectionSettingParser::ParseConnectionString(in_text, io_settings, io_raw);
            ADD_FAILURE() << "string was accepted";
        }
        catch (const SupportException& e)
        {
            EXPECT_EQ(DIAG_GENERAL_ERROR, e.GetStateKey());
            EXPECT_EQ(talvo_wstring("InvalidConnStr"), e.GetMessageKeyOrText());
            // ASSERT leaves the helper here if the count is wrong, so front() below is not called
            // on an empty list.
            ASSERT_EQ(1u, e.GetMessageParams().size());
            EXPECT_EQ(in_param, U8(e.GetMessageParams().front().GetText()));
        }
    }

    // One accepted text with the maps it must produce. In "P={x}}y}" the doubled brace stands for
    // one "}" and the last brace closes the value, so the setting is "x}y" while the raw text
    // stays "{x}}y}". Where a key is repeated, as in "A=1;a=2", the first value stays.
    struct ParseCase
    {
        const char* text;
        Pairs settings;
        // Empty when the raw values equal the settings.
        Pairs raw;
        // The expected return value: true when a DRIVER key is read before any DSN key, false when
        // DSN comes first or neither is there. "DSN=a;DRIVER=b" gives false, "Driver=b;dsn=a"
        // gives true, and an empty "DRIVER=" counts as well.
        bool isDriver;
    };

    // Maps are listed in their case-insensitive key order.
    const ParseCase kParseCases[] = {
        {"DSN=Sales;Host=h1;Desc={a;b}",
         {{"Desc", "a;b"}, {"DSN", "Sales"}, {"Host", "h1"}},
         {{"Desc", "{a;b}"}, {"DSN", "Sales"}, {"Host", "h1"}},
         false},
        {"driver={X Driver};Host=h1", {{"driver", "X Driver"}, {"Host", "h1"}},
         {{"driver", "{X Driver}"}, {"Host", "h1"}}, true},
        {"DSN=a;DRIVER=b", {{"DRIVER", "b"}, {"DSN", "a"}}, {}, false},
        {"Driver=b;dsn=a", {{"Driver", "b"}, {"dsn", "a"}}, {}, true},
        {"Host=h;DRIVER=", {{"DRIVER", ""}, {"Host", "h"}}, {}, true},
        {"A=1;a=2", {{"A", "1"}}, {}, false},
        {"P={x}}y}", {{"P", "x}y"}}, {{"P", "{x}}y}"}}, false},
        {"P={}}}", {{"P", "}"}}, {{"P", "{}}}"}}, false},
        {"P={}", {{"P", ""}}, {{"P", "{}"}}, false},
        {"P={ a = b ;{ }", {{"P", " a = b ;{ "}}, {{"P", "{ a = b ;{ }"}}, false},
        {"A=;B=2", {{"A", ""}, {"B", "2"}}, {}, false},
        {"A=", {{"A", ""}}, {}, false},
        {"A==;B=x=y", {{"A", "="}, {"B", "x=y"}}, {}, false},
        {"A={1}B=2", {{"A", "1"}, {"B", "2"}}, {{"A", "{1}"}, {"B", "2"}}, false},
        {"A=x{y}}z;B={q}  ;C=3", {{"A", "x{y}}z"}, {"B", "q"}, {"C", "3"}},
         {{"A", "x{y}}z"}, {"B", "{q}"}, {"C", "3"}}, false},
        {";;A=1;;", {{"A", "1"}}, {}, false},
        {";", {}, {}, false},
        {" ;", {}, {}, false},
        {"", {}, {}, false},
        // Blanks: the key is trimmed, a value loses its leading blanks but keeps its trailing ones.
        {" Key \t=  v w ;Next=\tx", {{"Key", "v w "}, {"Next", "x"}}, {}, false},
        {"A=1  ", {{"A", "1  "}}, {}, false},
        {"A=1;  \r\n", {{"A", "1"}}, {}, false},
        {"A={1}  ", {{"A", "1"}}, {{"A", "{1}"}}, false},
        // Only the byte white space is trimmed from a key, so a key with U+0085 or U+00A0 at an
        // edge keeps it (unixODBC does not read "\xC2\xA0DRIVER" as DRIVER either).
        {"\xC2\xA0=1", {{"\xC2\xA0", "1"}}, {}, false},
        {" \xC2\x85K \xC2\x85\t=1", {{"\xC2\x85K \xC2\x85", "1"}}, {}, false},
        {"\xC2\xA0" "DRIVER=d;DSN=s", {{"DSN", "s"}, {"\xC2\xA0" "DRIVER", "d"}}, {}, false},
        // Multi-byte characters are never taken for delimiters.
        {"\xD0\x9A\xD0\xBB\xD1\x8E\xD1\x87=\xC3\xA9t\xC3\xA9;B={\xE2\x82\xAC}}}",
         {{"B", "\xE2\x82\xAC}"}, {"\xD0\x9A\xD0\xBB\xD1\x8E\xD1\x87", "\xC3\xA9t\xC3\xA9"}},
         {{"B", "{\xE2\x82\xAC}}}"}, {"\xD0\x9A\xD0\xBB\xD1\x8E\xD1\x87", "\xC3\xA9t\xC3\xA9"}},
         false},
    };

    struct ErrorCase
    {
        const char* text;
        // What stays in the settings map: pairs stored before the error.
        Pairs settings;
        // The message parameter: the fault and where it stands.
        const char* param;
    };

    // Positions start at 1 and count characters, not bytes: in the row with two multi-byte
    // characters before ";", the ";" is byte 6 but character 3. In "P={abc}}" the final "}}" reads
    // as an escaped brace, so the value never closes and the error points back to its "{". Blanks
    // at the end are an error after an empty segment, as in "A=1;;  ", though the accepted cases
    // allow them straight after a pair.
    const ErrorCase kErrorCases[] = {
        {"=1", {}, "the \"=\" at character 1 has no key before it"},
        {" =1", {}, "the \"=\" at character 2 has no key before it"},
        {"A=1;=2", {{"A", "1"}}, "the \"=\" at character 5 has no key before it"},
        {"A=1;B", {{"A", "1"}}, "the key at character 5 has no \"=\""},
        {"A", {}, "the key at character 1 has no \"=\""},
        {"P={abc", {}, "the \"{\" at character 3 has no closing \"}\""},
        {"P={abc}}", {}, "the \"{\" at character 3 has no closing \"}\""},
        {"A=1;P={x}};Q=2", {{"A", "1"}}, "the \"{\" at character 7 has no closing \"}\""},
        {"   ", {}, "the key at character 1 has no \"=\""},
        {";  ", {}, "the key at character 2 has no \"=\""},
        {"A=1;;  ", {{"A", "1"}}, "the key at character 6 has no \"=\""},
        // Keys holding ";", "{" or "}": driver managers split them differently, and no such key
        // can be written back, so the error names the character and where it stands.
        {"X;Y=1", {}, "a key holds \";\" at character 2"},
        {"A=1;B;DRIVER=x", {{"A", "1"}}, "a key holds \";\" at character 6"},
        {"{A}=1", {}, "a key holds \"{\" at character 1"},
        {"A=1;B}=2", {{"A", "1"}}, "a key holds \"}\" at character 6"},
        {"\xC3\xA9\xE2\x82\xAC;B=1", {}, "a key holds \";\" at character 3"},
        // Found by fuzzing (bytes FF 0E "==;" C2 85 ";" C2 85 "=" 06 "="): the second key is
        // U+0085 ";" U+0085, which Unicode trimming once turned into the unwritable key ";".
        {"\xFF\x0E==;\xC2\x85;\xC2\x85=\x06=", {{"\xEF\xBF\xBD\x0E", "="}},
         "a key holds \";\" at character 7"},
    };
}

TEST(ConnectionSettingParserTest, ParsesValuesRawTextsAndDriverFlag)
{
    for (const ParseCase& c : kParseCases)
    {
        SCOPED_TRACE(c.text);
        ConnSettingMap settings;
        ConnSettingMap raw;
        EXPECT_EQ(c.isDriver, ConnectionSettingParser::ParseConnectionString(W(c.text), settings, raw));
        EXPECT_EQ(c.settings, Dump(settings));
        // An empty raw list stands for "same as settings", so a row cannot ask for an empty raw
        // map beside filled settings.
        EXPECT_EQ(c.raw.empty() ? c.settings : c.raw, Dump(raw));
    }
}

TEST(ConnectionSettingParserTest, RejectsMalformedStringsKeepingEarlierPairs)
{
    for (const ErrorCase& c : kErrorCases)
    {
        SCOPED_TRACE(c.text);
        ConnSettingMap settings;
        ConnSettingMap raw;
        ExpectParseError(W(c.text), settings, raw, c.param);
        EXPECT_EQ(c.settings, Dump(settings));
        // The raw map is held to the same list, which works only while the pairs ahead of the
        // fault have unbraced values.
        EXPECT_EQ(c.settings, Dump(raw));
    }

    ConnSettingMap settings;
    ConnSettingMap raw;
    // A default-constructed string is NULL and is refused, unlike the empty string "", which
    // parses to no pairs.
    ExpectParseError(talvo_wstring(), settings, raw, "it is NULL");
    EXPECT_TRUE(settings.empty());
}

TEST(ConnectionSettingParserTest, KeysAlreadyInTheSettingsMapWin)
{
    // These keys differ in case from those in the text below, so the test also shows that matching
    // ignores case.
    ConnSettingMap settings = MakeMap({{"host", "old"}, {"DRIVER", "mine"}});
    ConnSettingMap raw = MakeMap({{"Extra", "r"}});

    // The dropped DRIVER pair still decides the result.
    EXPECT_TRUE(ConnectionSettingParser::ParseConnectionString(W("driver=x;HOST=new;extra=1;Port=2"), settings, raw));
    // HOST=new leaves both the old value and the old spelling "host" in place; only extra and Port
    // are added.
    EXPECT_EQ((Pairs{{"DRIVER", "mine"}, {"extra", "1"}, {"host", "old"}, {"Port", "2"}}), Dump(settings));
    // A raw text already present is kept; keys dropped from the settings never reach it.
    EXPECT_EQ((Pairs{{"Extra", "r"}, {"Port", "2"}}), Dump(raw));
}

TEST(ConnectionSettingParserTest, BuildsWithDriverOrDsnFirst)
{
    struct Case
    {
        const char* name;
        Pairs map;
        // True asks for the DRIVER key at the front, false for the DSN key. Only that one key
        // moves and the rest keep map order; if it is not in the map, nothing moves.
        bool driverFirst;
        const char* expected;
    };
    const Case cases[] = {
        {"DSN first", {{"DSN", "x"}, {"UID", "u"}, {"Port", "1"}}, false, "DSN=x;Port=1;UID=u;"},
        {"no DRIVER key", {{"DSN", "x"}, {"UID", "u"}, {"Port", "1"}}, true, "DSN=x;Port=1;UID=u;"},
        {"DRIVER moved", {{"A", "1"}, {"Driver", "d"}}, true, "Driver=d;A=1;"},
        {"dsn moved", {{"A", "1"}, {"dsn", "s"}, {"Driver", "d"}}, false, "dsn=s;A=1;Driver=d;"},
        {"DRIVER not moved", {{"A", "1"}, {"Driver", "d"}}, false, "A=1;Driver=d;"},
        {"single pair", {{"Z", "9"}}, true, "Z=9;"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, U8(ConnectionSettingParser::BuildConnectionString(MakeMap(c.map), c.driverFirst)));
    }

    const talvo_wstring empty = ConnectionSettingParser::BuildConnectionString(ConnSettingMap(), true);
    // The result must be empty but not NULL, because ParseConnectionString accepts the one and
    // throws on the other.
    EXPECT_FALSE(empty.IsNull());
    EXPECT_EQ(0, empty.GetLength());

    ConnSettingMap noValue;
    // A Variant without a value is written like an empty text, so the key is still in the string.
    noValue.emplace(W("K"), Variant());
    EXPECT_EQ("K=;", U8(ConnectionSettingParser::BuildConnectionString(noValue, false)));
}

TEST(ConnectionSettingParserTest, BuiltValuesAreBracedOnlyWhereParsingWouldChangeThem)
{
    struct Case
    {
        const char* value;
        // Braces go round a value that holds ";" or "}", starts with "{", or has a blank at either
        // end. Each "}" inside is doubled first: "x}y" becomes "x}}y" and then "{x}}y}". An "="
        // needs none, since the parser ends the key at the first "=" and leaves later ones in the
        // value.
        const char* written;
    };
    const Case cases[] = {
        {"plain", "plain"},
        {"a b", "a b"},
        {"x=y", "x=y"},
        {"?", "?"},
        {"", ""},
        {"a;b", "{a;b}"},
        {"{x}", "{{x}}}"},
        {"x}y", "{x}}y}"},
        {"}", "{}}}"},
        {"{", "{{}"},
        {" lead", "{ lead}"},
        {"trail\t", "{trail\t}"},
        {" ", "{ }"},
        {"\xC3\xA9;", "{\xC3\xA9;}"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        const ConnSettingMap map = MakeMap({{"K", c.value}});
        const talvo_wstring built = ConnectionSettingParser::BuildConnectionString(map, false);
        EXPECT_EQ(std::string("K=") + c.written + ";", U8(built));

        ConnSettingMap parsed;
        ConnSettingMap raw;
        ConnectionSettingParser::ParseConnectionString(built, parsed, raw);
        // Only the settings are compared; the raw map would hold the braces that were added.
        EXPECT_EQ(Dump(map), Dump(parsed));
    }
}

TEST(ConnectionSettingParserTest, BuildLeavesOutKeysThatWouldNotReadBack)
{
    // Keys from elsewhere than the parser (data source entries, the driver's own): written as
    // they are, these would break the string or smuggle in pairs ("PWD=x;UID" adds PWD).
    const Pairs map = {{"", "e"},
                       {" Lead", "1"},
                       {"Trail\t", "2"},
                       {"PWD=x;UID", "u"},
                       {"A;B", "3"},
                       {"{K}", "4"},
                       {"Ok Key", "5"},
                       {"\xC2\x85U\xC2\xA0", "6"}};
    // Two keys are left. The blank inside "Ok Key" is kept by the parser, and U+0085 and U+00A0 at
    // the edges are not among the characters it trims, so both read back unchanged.
    const talvo_wstring built = ConnectionSettingParser::BuildConnectionString(MakeMap(map), false);
    EXPECT_EQ("Ok Key=5;\xC2\x85U\xC2\xA0=6;", U8(built));

    ConnectionSettingMap settings;
    for (const auto& p : map)
    {
        // A required setting is written without the "*" that marks an optional one, so the
        // expected text below equals that of the plain map.
        ConnectionSetting setting(Talvo::DSI::SETTING_REQUIRED);
        setting.InsertValue(Variant(W(p.second)));
        settings.emplace(W(p.first), setting);
    }
    EXPECT_EQ("Ok Key=5;\xC2\x85U\xC2\xA0=6;", U8(ConnectionSettingParser::BuildConnectionString(settings)));
}

TEST(ConnectionSettingParserTest, ParsedSettingsSurviveBuildAndParseAgain)
{
    for (const ParseCase& c : kParseCases)
    {
        SCOPED_TRACE(c.text);
        ConnSettingMap settings;
        ConnSettingMap raw;
        const bool isDriver = ConnectionSettingParser::ParseConnectionString(W(c.text), settings, raw);

        // Passing the parse result on puts the deciding key first again. For "DSN=a;DRIVER=b" the
        // map lists DRIVER first; with false the builder writes "DSN=a;DRIVER=b;", which again
        // parses to false. In plain map order it would parse to true.
        const talvo_wstring built = ConnectionSettingParser::BuildConnectionString(settings, isDriver);
        SCOPED_TRACE(U8(built));
        ConnSettingMap again;
        ConnSettingMap againRaw;
        EXPECT_EQ(isDriver, ConnectionSettingParser::ParseConnectionString(built, again, againRaw));
        // Raw texts may differ after a round trip: "A={1}" is stored as "1" and written back as
        // "A=1;", without its braces.
        EXPECT_EQ(Dump(settings), Dump(again));
    }
}

TEST(ConnectionSettingParserTest, BuildsBrowseConnectRequests)
{
    ConnectionSetting host(Talvo::DSI::SETTING_REQUIRED);
    host.SetLabel(W("Host name"));
    host.InsertValue(Variant(W("?")));
    ConnectionSetting port(Talvo::DSI::SETTING_OPTIONAL);
    port.InsertValue(Variant(W("443")));
    port.InsertValue(Variant(W("10000")));

    ConnectionSettingMap map;
    // PORT goes in ahead of HOST, but the output follows the map's order.
    map.emplace(W("PORT"), port);
    map.emplace(W("HOST"), host);
    // HOST is required, so it has no prefix, and its label follows the key after a colon. PORT is
    // optional and gets "*", and its two values become a comma-separated list in braces.
    EXPECT_EQ("HOST:Host name=?;*PORT={443,10000};", U8(ConnectionSettingParser::BuildConnectionString(map)));

    struct Case
    {
        const char* name;
        ConnectionSetting setting;
        std::vector<const char*> values;
        const char* label;
        const char* expected;
    };
    // Not const, because the loop below adds each row's label and values to its setting. In the
    // last row the "}" of "x}" is doubled and the list is joined inside one pair of braces, giving
    // "{x}},y;z}"; the ";" needs no escape there.
    Case cases[] = {
        {"no values", ConnectionSetting(Talvo::DSI::SETTING_REQUIRED), {}, nullptr, "K={};"},
        {"empty label", ConnectionSetting(Talvo::DSI::SETTING_OPTIONAL), {"v"}, "", "*K=v;"},
        {"processed", ConnectionSetting(Talvo::DSI::SETTING_PROCESSED), {"done"}, "L", "K:L=done;"},
        {"single value needing braces", ConnectionSetting(Talvo::DSI::SETTING_REQUIRED), {"a;b}"}, nullptr,
         "K={a;b}}};"},
        {"brace inside a list", ConnectionSetting(Talvo::DSI::SETTING_REQUIRED), {"x}", "y;z"}, nullptr,
         "K={x}},y;z};"},
    };
    for (Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A null label means SetLabel is not called at all, while "" sets an empty label. Neither
        // writes a colon.
        if (nullptr != c.label)
        {
            c.setting.SetLabel(W(c.label));
        }
        for (const char* v : c.values)
        {
            c.setting.InsertValue(Variant(W(v)));
        }
        ConnectionSettingMap one;
        one.emplace(W("K"), c.setting);
        const talvo_wstring built = ConnectionSettingParser::BuildConnectionString(one);
        EXPECT_EQ(c.expected, U8(built));

        // Whatever the values, the request stays one well-formed pair.
        ConnSettingMap parsed;
        ConnSettingMap raw;
        ConnectionSettingParser::ParseConnectionString(built, parsed, raw);
        // Only the count is checked, because the pair does not read back as it was set: "*" and
        // the label become part of the key, and a list becomes one text such as "443,10000".
        EXPECT_EQ(1u, parsed.size());
    }

    const talvo_wstring empty = ConnectionSettingParser::BuildConnectionString(ConnectionSettingMap());
    EXPECT_FALSE(empty.IsNull());
    EXPECT_EQ(0, empty.GetLength());
}

TEST(ConnectionSettingParserTest, FormatAttrValueBracesWhatParsingWouldAlter)
{
    struct Case
    {
        const char* value;
        // More characters call for braces here than in BuildConnectionString, which leaves "x=y"
        // and "?" plain. Doubling works the same way: "}}" becomes four braces, and the outer pair
        // makes "{}}}}}".
        const char* formatted;
    };
    const Case cases[] = {
        {"abc", "abc"},
        {"a b", "a b"},
        {"", ""},
        {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},
        {"a;b", "{a;b}"},
        {"a}b", "{a}}b}"},
        {"x=y", "{x=y}"},
        {"}}", "{}}}}}"},
        {"a!", "{a!}"},
        {"(", "{(}"},
        {")", "{)}"},
        {"*", "{*}"},
        {",", "{,}"},
        {"?", "{?}"},
        {"@", "{@}"},
        {"[", "{[}"},
        {"]", "{]}"},
        {"{", "{{}"},
        {" lead", "{ lead}"},
        {"trail ", "{trail }"},
        {"\t", "{\t}"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        const talvo_wstring formatted = ConnectionSettingParser::FormatAttrValue(W(c.value));
        EXPECT_EQ(c.formatted, U8(formatted));

        ConnSettingMap parsed;
        ConnSettingMap raw;
        // FormatAttrValue returns the value alone, so a key and "=" are put in front to make a
        // string that can be parsed.
        ConnectionSettingParser::ParseConnectionString(W("K=") + formatted, parsed, raw);
        EXPECT_EQ((Pairs{{"K", c.value}}), Dump(parsed));
    }

    // NULL input is turned into an empty text here, not refused as the parser does.
    const talvo_wstring fromNull = ConnectionSettingParser::FormatAttrValue(talvo_wstring());
    EXPECT_FALSE(fromNull.IsNull());
    EXPECT_EQ(0, fromNull.GetLength());
}
