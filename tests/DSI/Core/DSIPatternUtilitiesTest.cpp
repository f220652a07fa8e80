// LIKE matching of narrow names.

#include "DSI/Core/DSIPatternUtilities.h"

#include <gtest/gtest.h>

using Talvo::DSI::DSIPatternUtilities;

TEST(DSIPatternUtilitiesTest, LikeCompare)
{
    struct Case
    {
        const char* m_value;
        const char* m_pattern;
        const char* m_escape;
        bool m_matches;
    };
    const Case cases[] = {
        // Plain characters, case-sensitive, trailing blanks of the value only.
        { "abc", "abc", nullptr, true },
        { "ABC", "abc", nullptr, false },
        { "abc  ", "abc", nullptr, true },
        { "abc", "abc ", nullptr, false },
        { "abc x", "abc", nullptr, false },
        { "ab", "abc", nullptr, false },
        // Empty values and patterns.
        { "", "%%", nullptr, true },
        { "", "", nullptr, true },
        { "a", "", nullptr, false },
        { "   ", "", nullptr, true },
        { "", "_", nullptr, false },
        // Wildcards.
        { "abc", "a_c", nullptr, true },
        { "ac", "a_c", nullptr, false },
        { "abc", "%", nullptr, true },
        { "abc", "a%", nullptr, true },
        { "abc", "%c", nullptr, true },
        { "abcbc", "%bc", nullptr, true },
        { "abcbd", "%bc", nullptr, false },
        { "table_name", "%_%_%", nullptr, true },
        { "ab", "a%%%b", nullptr, true },
        { "a", "a%b", nullptr, false },
        { "abc", "%%c%%", nullptr, true },
        // Escapes: before a wildcard, before itself, before an ordinary character, at the end.
        { "a_c", "a!_c", "!", true },
        { "abc", "a!_c", "!", false },
        { "a%c", "a!%c", "!", true },
        { "abc", "a!%c", "!", false },
        { "a!c", "a!!c", "!", true },
        { "a!b", "a!b", "!", true },
        { "ab!", "ab!", "!", true },
        { "ab", "ab!", "!", false },
        // Only the first character of the escape counts; an empty escape is none.
        { "a_c", "a!_c", "!?", true },
        { "abc", "a_c", "", true },
        // An escape that is itself a wildcard character is no wildcard any more.
        { "a_c", "a__c", "_", true },
        { "abc", "a_c", "_", false },
        { "a%", "a%%", "%", true },
        { "ab", "a%", "%", false },
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(std::string("'") + test.m_value + "' LIKE '" + test.m_pattern + "' ESCAPE " +
                     (test.m_escape ? test.m_escape : "(none)"));
        EXPECT_EQ(test.m_matches, DSIPatternUtilities::LikeCompare(test.m_value, test.m_pattern, test.m_escape));
    }
}
