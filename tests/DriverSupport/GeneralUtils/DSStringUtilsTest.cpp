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
}
