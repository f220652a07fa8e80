/*
 * Pins the exact text of a log line and the printf-style message formatting. LocalTime builds an
 * instant from local clock fields, so the expected strings do not depend on the machine's time
 * zone, and Line appends one record with the fixed number 4242 to an empty string. Format wraps
 * FormatStringV, which takes a va_list and cannot be called with plain arguments.
 */
#include "Support/Logging/LogLineFormat.h"
#include "Support/PlatformAbstraction/StringUtilities.h"

#include <gtest/gtest.h>

#include <clocale>
#include <ctime>
#include <string>

using namespace Talvo::Support;

namespace
{
    // A wall-clock instant that shows as the given local time.
    struct timespec LocalTime(int in_year, int in_month, int in_day, int in_hour, int in_minute, int in_second,
                              long in_milliseconds)
    {
        struct tm local = {};
        // struct tm counts years from 1900 and months from 0, so March 2026 is stored as 126 and
        // 2.
        local.tm_year = in_year - 1900;
        local.tm_mon = in_month - 1;
        local.tm_mday = in_day;
        local.tm_hour = in_hour;
        local.tm_min = in_minute;
        local.tm_sec = in_second;
        // Lets mktime work out whether daylight saving applies to that date.
        local.tm_isdst = -1;
        struct timespec result = {};
        result.tv_sec = std::mktime(&local);
        // 45 ms becomes 45,999,999 ns, which must show as .045 and not .046; even 999 ms stays
        // below a full second.
        result.tv_nsec = in_milliseconds * 1000000 + 999999;  // sub-millisecond part is cut, not rounded
        return result;
    }

    std::string Line(const struct timespec& in_time, int in_level, const char* in_message)
    {
        std::string line;
        AppendLogLine(line, in_time, in_level, 4242, "Talvo::Support", "Cls", "Fn", in_message);
        return line;
    }

    // The attribute is on a separate declaration because GCC does not accept it on a function
    // definition. It makes the compiler check the arguments against the format.
    std::string Format(const char* in_format, ...) __attribute__((format(printf, 1, 2)));
    std::string Format(const char* in_format, ...)
    {
        va_list arguments;
        va_start(arguments, in_format);
        std::string result = FormatStringV(in_format, arguments);
        va_end(arguments);
        return result;
    }
}

TEST(LogLineFormatTest, LineLayoutForEveryLevel)
{
    const struct timespec when = LocalTime(2026, 3, 5, 7, 8, 9, 45);
    struct Case
    {
        int m_level;
        const char* m_expected;
    };
    // Level names take five columns, so WARN and INFO are followed by two blanks.
    const Case cases[] = {
        { 1, "Mar 05 07:08:09.045 FATAL 4242 Talvo::Support::Cls::Fn: msg\n" },
        { 2, "Mar 05 07:08:09.045 ERROR 4242 Talvo::Support::Cls::Fn: msg\n" },
        { 3, "Mar 05 07:08:09.045 WARN  4242 Talvo::Support::Cls::Fn: msg\n" },
        { 4, "Mar 05 07:08:09.045 INFO  4242 Talvo::Support::Cls::Fn: msg\n" },
        { 5, "Mar 05 07:08:09.045 DEBUG 4242 Talvo::Support::Cls::Fn: msg\n" },
        { 6, "Mar 05 07:08:09.045 TRACE 4242 Talvo::Support::Cls::Fn: msg\n" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_level);
        EXPECT_EQ(c.m_expected, Line(when, c.m_level, "msg"));
    }
}

TEST(LogLineFormatTest, TimeFieldsArePaddedAndMonthNamesIgnoreProcessLocale)
{
    // A host application may switch the C locale; log lines must not change with it.
    const char* previous = std::setlocale(LC_TIME, nullptr);
    // Copied at once, because a later setlocale call may overwrite the returned string.
    const std::string saved = (nullptr == previous) ? "C" : previous;
    std::setlocale(LC_TIME, "de_DE.UTF-8");
    const std::string december = Line(LocalTime(2026, 12, 31, 23, 59, 59, 999), 4, "");
    const std::string january = Line(LocalTime(2026, 1, 1, 0, 0, 0, 0), 4, "");
    std::setlocale(LC_TIME, saved.c_str());

    EXPECT_EQ("Dec 31 23:59:59.999 INFO  4242 Talvo::Support::Cls::Fn: \n", december);
    EXPECT_EQ("Jan 01 00:00:00.000 INFO  4242 Talvo::Support::Cls::Fn: \n", january);
}

TEST(LogLineFormatTest, MessageFormattingHandlesLongAndPercentText)
{
    EXPECT_EQ("a 1 b", Format("%s %d %s", "a", 1, "b"));
    EXPECT_EQ("100%", Format("%d%%", 100));
    // Long enough to show a result cut off at a small fixed buffer.
    const std::string longText(5000, 'x');
    EXPECT_EQ(longText, Format("%s", longText.c_str()));
    EXPECT_EQ("", Format("%s", ""));
}
