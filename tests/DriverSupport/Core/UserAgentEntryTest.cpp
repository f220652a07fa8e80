// "UserAgentEntry": the HTTP product and comment grammar.

#include "DriverSupport/Core/DSConnectionUtils.h"

#include "DriverSupport/DSTestSupport.h"
#include "common/RecordingLogger.h"

#include <gtest/gtest.h>

using namespace Talvo::DriverSupport;
using DSTest::ErrorOf;

namespace
{
// An entry is an optional product name with an optional version after a slash, followed by any
// number of comments in parentheses. An error names the part that failed and, for a bad character,
// the character itself.
TEST(UserAgentEntryTest, Grammar)
{
    // Spaces around the slash are accepted but not inside the name, so My Tool/1.2 reports the
    // space. Bad characters are tried at the start, middle and end of a part, so a check of one
    // position wouldn't pass. For text with several faults the first one counts:
    // MyTool\r\nX-Injected: 1 reports \r, not the colon. Line breaks are refused even at the very
    // end, where trimming could have dropped them.
    const std::pair<const char*, const char*> cases[] = {
        {"MyTool/1.2 (linux; x64)", "no error"},
        {"MyTool", "no error"},
        {"MyTool/1.2", "no error"},
        {"(only a comment)", "no error"},
        {"", "no error"},
        {"MyTool (a)(b)", "no error"},
        {"MyTool (a) (b)", "no error"},
        {"MyTool (a/b)", "no error"},
        {"MyTool (caf\xC3\xA9)", "no error"},
        {"/1.2", "HY000|110|UserAgentEmptyProductName"},
        {"MyTool/", "HY000|110|UserAgentEmptyProductVer"},
        {"My Tool/1.2", "HY000|110|InvalidCharacterInUserAgentProductName| "},
        {"MyTool/1;2", "HY000|110|InvalidCharacterInUserAgentProductVer|;"},
        {"@Tool", "HY000|110|InvalidCharacterInUserAgentProductName|@"},
        {"T@ol", "HY000|110|InvalidCharacterInUserAgentProductName|@"},
        {"Tool@", "HY000|110|InvalidCharacterInUserAgentProductName|@"},
        {"MyTool/@1", "HY000|110|InvalidCharacterInUserAgentProductVer|@"},
        {"MyTool/1@", "HY000|110|InvalidCharacterInUserAgentProductVer|@"},
        {"MyTool\r\nX-Injected: 1", "HY000|110|InvalidCharacterInUserAgentProductName|\r"},
        {"MyTool\r\n/1.0", "HY000|110|InvalidCharacterInUserAgentProductName|\r"},
        {"MyTool/1.0\n", "HY000|110|InvalidCharacterInUserAgentProductVer|\n"},
        {"MyTool (a)\r\n", "HY000|110|UserAgentCommentNotEnclosedInParen"},
        {" \tMyTool / 1.2 \t(x) ", "no error"},
        {"MyTool (a)x(b)", "HY000|110|InvalidCharacterInUserAgentComment|x"},
        {"MyTool (a))", "HY000|110|InvalidCharacterInUserAgentComment|)"},
        {"MyTool (a(b))", "HY000|110|InvalidCharacterInUserAgentComment|("},
        {"MyTool (a\nb)", "HY000|110|InvalidCharacterInUserAgentComment|\n"},
        {"MyTool (", "HY000|110|UserAgentCommentNotEnclosedInParen"},
        {"MyTool (abc", "HY000|110|UserAgentCommentNotEnclosedInParen"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.first);
        // ErrorOf returns a std::string, so this compares the text and not the pointers.
        EXPECT_EQ(c.second, ErrorOf([&] { DSConnectionUtils::ValidateUserAgentEntry(c.first); }));
    }
}

// Reading takes the entry from the settings and trims it. A missing entry is an error only when it
// is required.
TEST(UserAgentEntryTest, ReadingTrims)
{
    TalvoTest::RecordingLogger log;
    DSConnectionSettingProperties properties;
    // The marker shows that an optional entry that is missing leaves the caller's string alone.
    std::string entry("kept");
    EXPECT_FALSE(DSConnectionUtils::ReadUserAgentSettings(DSTest::Settings({}), entry, false, log, properties));
    EXPECT_EQ("kept", entry);
    EXPECT_TRUE(DSConnectionUtils::ReadUserAgentSettings(DSTest::Settings({{"UserAgentEntry", "  MyTool / 1.2  ( x ) "}}),
                                                         entry, false, log, properties));
    // Only the outer blanks go; those around the slash and inside the comment are kept as typed.
    EXPECT_EQ("MyTool / 1.2  ( x )", entry);
    EXPECT_EQ("28000|2|DSIReqSettingNotFound|UserAgentEntry", ErrorOf([&] {
                  DSConnectionUtils::ReadUserAgentSettings(DSTest::Settings({}), entry, true, log, properties);
              }));
}
}
