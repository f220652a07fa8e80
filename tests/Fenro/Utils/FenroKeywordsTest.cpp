// The keyword list reported through SQL_KEYWORDS: by the server's Hive version, and the
// "Keywords" setting cleaned of ODBC reserved words.

#include "Fenro/Utils/FenroUtils.h"

#include "Fenro/Utils/FenroSettings.h"
#include "Support/PlatformAbstraction/CriticalSection.h"

#include <gtest/gtest.h>

#include <algorithm>

using Talvo::Fenro::FenroUtils;
using Talvo::Support::talvo_wstring;

namespace
{
// Checks two functions that fill a keyword string in place: one builds the list for a Hive
// version, the other tidies a list given as a setting. The expected lists for older versions are
// cut step by step from the newest one, so each keyword is spelled out in one place. Results are
// turned into UTF-8 text before they are compared.
std::string Narrow(const talvo_wstring& in_text)
{
    return in_text.GetAsAnsiString(Talvo::Support::ENC_UTF8);
}

const std::string NEWEST =
    "CACHE,CONF,CUBE,DATABASE,DAYOFWEEK,EXCHANGE,EXTENDED,FLOOR,FOLLOWING,GROUPING,IF,IMPORT,LATERAL,LESS,MACRO,"
    "MORE,OUT,OVER,PARTIALSCAN,PARTITION,PERCENT,PRECEDING,RANGE,READS,REDUCE,REGEXP,RLIKE,ROLLUP,ROW,START,SYNC,"
    "TABLESAMPLE,TRANSFORM,TRIGGER,UNBOUNDED,UNIQUEJOIN,UTC_TMESTAMP,WINDOW";

// Removes the first match of each word together with its comma. The comma added for the search
// lets the last word match too: taking B from "A,B" erases from index 2 to the end, and the comma
// left behind is popped. An absent word changes nothing and gives no sign.
std::string Without(std::string in_list, std::initializer_list<const char*> in_words)
{
    for (const char* word : in_words)
    {
        const std::string item = std::string(word) + ",";
        const size_t found = (in_list + ",").find(item);
        if (std::string::npos != found)
        {
            in_list.erase(found, item.size());
            if (!in_list.empty() && (',' == in_list.back()))
            {
                in_list.pop_back();
            }
        }
    }
    return in_list;
}

TEST(FenroKeywordsTest, ListFollowsTheHiveVersion)
{
    const std::string v22 = Without(NEWEST, { "SYNC" });
    const std::string v21 = Without(v22, { "DAYOFWEEK", "FLOOR" });
    const std::string v20 = Without(v21, { "CACHE" });
    const std::string v1 = Without(v20, { "REGEXP", "RLIKE", "START" });
    struct Case
    {
        talvo_uint16 major;
        talvo_uint16 minor;
        std::string expected;
        // Written by hand, because Without passes silently over a word it can't find; the expected
        // list would then hold one word too many.
        size_t count;
    };
    const Case cases[] = {
        { 4, 0, NEWEST, 38 }, { 3, 0, NEWEST, 38 }, { 2, 3, v22, 37 }, { 2, 2, v22, 37 }, { 2, 1, v21, 35 },
        { 2, 0, v20, 34 },    { 1, 2, v1, 31 },     { 0, 7, v1, 31 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.major) + "." + std::to_string(c.minor));
        // The settings keep to these by pointer, so they are declared first and destroyed last.
        Talvo::Support::CriticalSection a, b, d;
        Talvo::Fenro::FenroSettings settings(&a, &b, &d);
        settings.m_hiveMajorVersion = c.major;
        settings.m_hiveMinorVersion = c.minor;
        // Not empty at the start, so a list appended to the old text instead of replacing it fails
        // the comparison.
        talvo_wstring keywords(L"previous");
        FenroUtils::GetKeywordsString(settings, keywords);
        EXPECT_EQ(c.expected, Narrow(keywords));
        EXPECT_EQ(c.count, static_cast<size_t>(std::count(c.expected.begin(), c.expected.end(), ',') + 1));
    }
}

TEST(FenroKeywordsTest, SettingIsCleanedOfReservedWords)
{
    struct Case
    {
        const wchar_t* setting;
        const char* expected;
    };
    // Kept items come back sorted and without duplicates: "b,a,b,select" holds b twice and gives
    // "a,b,select".
    const Case cases[] = {
        { L"b,a,b,select", "a,b,select" },      // lower-case "select" is not the reserved word
        { L"b, SELECT ,a", "a,b" },             // trimmed, then the reserved word removed
        { L",a,b", "" },                        // an empty first item ends the list
        { L"a,,b", "a" },                       // and so does one in the middle
        { L"x\\,y,a", "a,x\\,y" },              // an escaped comma stays in its item
        { L"MACRO,CUBE,", "CUBE,MACRO" },
        { L"", "" },
    };
    for (const Case& c : cases)
    {
        talvo_wstring keywords(c.setting);
        SCOPED_TRACE(Narrow(keywords));
        FenroUtils::RemoveODBCReservedWords(keywords);
        EXPECT_EQ(c.expected, Narrow(keywords));
    }
}
}
