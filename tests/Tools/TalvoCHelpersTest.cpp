#include "Tools/TalvoCHelpers.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
    // A destination with guard bytes on both sides to catch writes outside it.
    struct GuardedBuffer
    {
        static constexpr size_t GUARD = 4;
        explicit GuardedBuffer(size_t in_size) : m_size(in_size)
        {
            std::memset(m_bytes, '#', sizeof(m_bytes));
        }
        char* Data() { return m_bytes + GUARD; }
        bool GuardsIntact() const
        {
            for (size_t i = 0; i < GUARD; ++i)
            {
                if ('#' != m_bytes[i] || '#' != m_bytes[GUARD + m_size + i])
                {
                    return false;
                }
            }
            return true;
        }
        size_t m_size;
        char m_bytes[64];
    };
}

TEST(TalvoCHelpersTest, StrncpyCopiesAtMostCountAndTerminates)
{
    struct Case
    {
        size_t destSize;
        const char* source;
        size_t count;
        const char* result;
    };
    const Case cases[] = {
        {8, "abc", 8, "abc"},
        {8, "abcdef", 3, "abc"},
        {4, "abcdef", 4, "abc"}, // count equal to the size leaves room for the terminator
        {4, "abc", 4, "abc"},
        {4, "", 4, ""},
        {1, "abc", 1, ""},
        {4, "abc", 0, ""},
        {4, nullptr, 2, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.source ? c.source : "(null)") + " count " + std::to_string(c.count));
        GuardedBuffer buffer(c.destSize);
        EXPECT_EQ(buffer.Data(), talvo_strncpy(buffer.Data(), c.destSize, c.source, c.count));
        EXPECT_STREQ(c.result, buffer.Data());
        EXPECT_TRUE(buffer.GuardsIntact());
    }

    GuardedBuffer empty(0);
    talvo_strncpy(empty.Data(), 0, "abc", 0);
    EXPECT_TRUE(empty.GuardsIntact());
}

TEST(TalvoCHelpersTest, MemcpyCopiesUpToTheDestinationSize)
{
    GuardedBuffer buffer(5);
    EXPECT_EQ(buffer.Data(), talvo_memcpy(buffer.Data(), 5, "12345", 5));
    EXPECT_EQ(0, std::memcmp(buffer.Data(), "12345", 5));
    EXPECT_TRUE(buffer.GuardsIntact());

    talvo_memcpy(buffer.Data(), 5, "ab", 2);
    EXPECT_EQ(0, std::memcmp(buffer.Data(), "ab345", 5));
    talvo_memcpy(nullptr, 0, nullptr, 0); // nothing to copy, nothing touched
}

TEST(TalvoCHelpersDeathTest, CopyLargerThanDestinationEndsProcess)
{
    char destination[4];
    EXPECT_DEATH(talvo_memcpy(destination, 4, "12345", 5),
                 "TABORT called at talvo_memcpy:[0-9]+ in .*: in_destSize = 4 < 5 = in_size_toCopy\n");
    EXPECT_DEATH(talvo_strncpy(destination, 4, "12345", 5),
                 "TABORT called at talvo_strncpy:[0-9]+ in .*: in_destSize = 4 < 5 = in_size_toCopy\n");
}

TEST(TalvoCHelpersTest, SprintfReportsCutOutput)
{
    struct Case
    {
        size_t size;
        int result;
        const char* text;
    };
    const Case cases[] = {
        {16, 5, "ab 42"},
        {6, 5, "ab 42"}, // exactly fits with its terminator
        {5, -1, "ab 4"}, // cut short, still terminated
        {1, -1, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.size);
        GuardedBuffer buffer(c.size);
        EXPECT_EQ(c.result, talvo_sprintf(buffer.Data(), c.size, "%s %d", "ab", 42));
        EXPECT_STREQ(c.text, buffer.Data());
        EXPECT_TRUE(buffer.GuardsIntact());
    }
    GuardedBuffer none(0);
    EXPECT_EQ(-1, talvo_sprintf(none.Data(), 0, "x"));
    EXPECT_TRUE(none.GuardsIntact());
}

TEST(TalvoCHelpersTest, FprintfReturnsCount)
{
    FILE* stream = std::tmpfile();
    ASSERT_NE(nullptr, stream);
    EXPECT_EQ(7, talvo_fprintf(stream, "%s=%d", "abc", 123));
    std::rewind(stream);
    char read[16] = {};
    ASSERT_NE(nullptr, std::fgets(read, sizeof(read), stream));
    EXPECT_STREQ("abc=123", read);
    std::fclose(stream);
}

TEST(TalvoCHelpersTest, GetenvBothForms)
{
    ASSERT_EQ(0, setenv("TALVO_CHELPERS_TEST", "value=1", 1));
    char* copy = talvo_getenv("TALVO_CHELPERS_TEST");
    ASSERT_NE(nullptr, copy);
    EXPECT_STREQ("value=1", copy);
    EXPECT_NE(std::getenv("TALVO_CHELPERS_TEST"), copy); // a copy, not the environment's text
    std::free(copy);

    char* value = nullptr;
    unsigned long length = 99;
    talvo_getenv(&value, &length, "TALVO_CHELPERS_TEST");
    EXPECT_STREQ("value=1", value);
    EXPECT_EQ(7u, length);

    ASSERT_EQ(0, unsetenv("TALVO_CHELPERS_TEST"));
    EXPECT_EQ(nullptr, talvo_getenv("TALVO_CHELPERS_TEST"));
    talvo_getenv(&value, &length, "TALVO_CHELPERS_TEST");
    EXPECT_EQ(nullptr, value);
    EXPECT_EQ(0u, length);
}

TEST(TalvoCHelpersTest, StrerrorGivesSystemText)
{
    EXPECT_EQ(std::string(std::strerror(ENOENT)), talvo_strerror(ENOENT));
    EXPECT_FALSE(talvo_strerror(123456).empty());
}
