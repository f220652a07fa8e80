// Splitting, counts with a unit letter, and log file sizes.

#include "DriverSupport/GeneralUtils/DSStringUtils.h"

#include "common/RecordingLogger.h"

#include <gtest/gtest.h>

using namespace Talvo::DriverSupport;

namespace
{
TEST(DSStringUtilsTest, Split)
{
    std::vector<std::string> pieces{"kept"};
    DSStringUtils::Split("a,,b,", ',', pieces, true);
    EXPECT_EQ((std::vector<std::string>{"kept", "a", "", "b", ""}), pieces);
    pieces.clear();
    DSStringUtils::Split("a,,b,", ',', pieces, false);
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), pieces);
    pieces.clear();
    DSStringUtils::Split("", ',', pieces, true);
    EXPECT_EQ((std::vector<std::string>{""}), pieces);
    pieces.clear();
    DSStringUtils::Split("", ',', pieces, false);
    EXPECT_TRUE(pieces.empty());
}

TEST(DSStringUtilsTest, SplitAndTrim)
{
    EXPECT_EQ((std::vector<std::string>{ "429", "", "503", "" }), DSStringUtils::SplitAndTrim(" 429 , \t,503,", ',', true));
    EXPECT_EQ((std::vector<std::string>{ "429", "503" }), DSStringUtils::SplitAndTrim(" 429 , \t,503,", ',', false));
    EXPECT_EQ((std::vector<std::string>{ "a b" }), DSStringUtils::SplitAndTrim(" a b ", ',', false));
    EXPECT_TRUE(DSStringUtils::SplitAndTrim("", ',', false).empty());
    EXPECT_TRUE(DSStringUtils::SplitAndTrim(" ", ',', false).empty());
}

TEST(DSStringUtilsTest, ParseNumericValueWithMultiplier)
{
    struct Case
    {
        const char* m_text;
        bool m_ok;
        talvo_uint64 m_value;
        const char* m_warning; // a record that must appear, or null
    };
    const Case cases[] = {
        {"  64K", true, 65536, nullptr},
        {"64 x", true, 64 * 7, "No matching multiplier found for 64 x, using default multiplier 7."},
        {"10 kilobytes", true, 10240, nullptr},
        {"10ms", true, 10485760, nullptr},
        {"2 G", true, 2147483648ULL, nullptr},
        {"K64", false, 0, "Malformed value string: K64"},
        {"", false, 0, "Empty value string."},
        {"   ", false, 0, "Malformed value string: "},
        {"-1", false, 0, "Malformed value string: -1"},
        {"18446744073709551615b", true, 18446744073709551615ULL, nullptr},
        {"18446744073709551615K", false, 0, "Value too large: 18446744073709551615K"},
        {"18446744073709551616", false, 0, "Malformed value string: 18446744073709551616"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_text);
        TalvoTest::RecordingLogger log;
        talvo_uint64 value = 99;
        EXPECT_EQ(c.m_ok, DSStringUtils::ParseNumericValueStrWithMiltiplier(c.m_text, 7, value, nullptr, &log));
        EXPECT_EQ(c.m_ok ? c.m_value : 99, value);
        if (nullptr != c.m_warning)
        {
            bool found = false;
            for (const std::string& record : log.GetRecords())
            {
                found = found || (record.find(std::string("WARN ") + "Talvo::DriverSupport::DSStringUtils") == 0 &&
                                  record.find(c.m_warning) != std::string::npos);
            }
            EXPECT_TRUE(found);
        }
    }
    DSMultiplierMap own = {{'x', 3}};
    talvo_uint64 value = 0;
    EXPECT_TRUE(DSStringUtils::ParseNumericValueStrWithMiltiplier("5x", 1, value, &own, nullptr));
    EXPECT_EQ(15u, value);
}

TEST(DSStringUtilsTest, MaxFileSize)
{
    struct Case
    {
        const char* m_text;
        talvo_uint64 m_size;
    };
    const talvo_uint64 fallback = 123;
    const Case cases[] = {
        {"20971520", 20971520}, {"10MB", 10485760}, {"10 M", 10485760}, {"10m", 10485760}, {"1.5G", 1610612736},
        {"512", 512}, {"0.4K", 409}, {"KB", fallback}, {"   ", fallback}, {"", fallback}, {"5KiB", fallback},
        {"-5M", fallback}, {"abc", fallback}, {"99999999999G", 18446744073709551615ULL}, {"1 kb ", 1024},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_text);
        EXPECT_EQ(c.m_size, DSStringUtils::ConvertStringToMaxFileSize(c.m_text, fallback));
    }
}

// Peer text for a log line or an error: control characters and the bidirectional controls, which
// would make a line show other text than it holds, are escaped; other text passes whole.
TEST(DSStringUtilsTest, CutAndEscape)
{
    struct Case
    {
        const char* m_name;
        std::string m_text;
        size_t m_maxBytes;
        std::string m_shown;
    };
    const Case cases[] = {
        {"plain", "plain text", 64, "plain text"},
        {"line breaks and a tab", "a\nb\r\tc", 64, "a\\nb\\r\\tc"},
        {"escape and delete", "x\x1B[2Jy\x7F", 64, "x\\x1B[2Jy\\x7F"},
        {"right-to-left override", "admin\xE2\x80\xAEtxt.exe", 64, "admin\\u202Etxt.exe"},
        {"every bidirectional control",
         "\xD8\x9C\xE2\x80\x8E\xE2\x80\x8F\xE2\x80\xAA\xE2\x80\xAB\xE2\x80\xAC\xE2\x80\xAD\xE2\x80\xAE"
         "\xE2\x81\xA6\xE2\x81\xA7\xE2\x81\xA8\xE2\x81\xA9",
         256,
         "\\u061C\\u200E\\u200F\\u202A\\u202B\\u202C\\u202D\\u202E\\u2066\\u2067\\u2068\\u2069"},
        // Their neighbours are text: a dash, a zero-width joiner, a narrow no-break space, an
        // Arabic letter.
        {"neighbours of the controls", "\xE2\x80\x93\xE2\x80\x8D\xE2\x80\xAF\xE2\x81\xA5\xD8\x9B\xD8\xA7", 64,
         "\xE2\x80\x93\xE2\x80\x8D\xE2\x80\xAF\xE2\x81\xA5\xD8\x9B\xD8\xA7"},
        {"cut on a character's boundary", "ab\xE2\x80\xAE" "cd", 4, "ab..."},
        {"a lone lead byte at the end", "ab\xE2\x80", 64, "ab\xE2\x80"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        EXPECT_EQ(c.m_shown, DSStringUtils::CutAndEscape(c.m_text, c.m_maxBytes));
    }
}
}
