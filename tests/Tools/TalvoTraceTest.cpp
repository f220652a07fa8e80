/*
 * Sets the trace level, options and target file through setting strings and checks which lines
 * then reach the file. The mode is shared by the whole process, so the tests that change it leave
 * it switched off for the next one, and the file tests share a fixture that gives each its own
 * path. Other tests cover reading the environment on first use, several threads tracing at once,
 * and aborts, which run in a child process.
 */
#include "Tools/TalvoTrace.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace Talvo;

namespace
{
    // Each test points the trace at its own file and switches it off afterwards.
    class TalvoTraceFileTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
            m_path = testing::TempDir() + "talvo_trace_" + info->name() + ".log";
            // A file left by an earlier run would add its lines to those of a test that appends.
            std::remove(m_path.c_str());
        }

        void TearDown() override
        {
            // Tracing goes off first, so that no later trace call writes to the path being
            // removed.
            _talvo_trace_check(nullptr);
            std::remove(m_path.c_str());
        }

        // The setting is the level, then option letters, then a colon and the path, so "1t"
        // becomes "1t:" followed by m_path.
        void Configure(const std::string& in_levelAndOptions)
        {
            _talvo_trace_check((in_levelAndOptions + ":" + m_path).c_str());
        }

        std::vector<std::string> ReadLines() const
        {
            // A file that does not exist reads as no lines, so tests that expect no output need
            // not care whether it was created.
            std::ifstream in(m_path);
            std::vector<std::string> lines;
            std::string line;
            while (std::getline(in, line))
            {
                lines.push_back(line);
            }
            return lines;
        }

        std::string m_path;
    };
}

TEST(TalvoTraceTest, SettingValueGivesLevelAndOptions)
{
    struct Case
    {
        const char* value;
        int mode;
    };
    // Leading blanks are skipped, option letters count in either case and unknown ones are
    // ignored. The level is capped at 255, and level 0 drops the options too, so "0dta" gives
    // plain 0.
    const Case cases[] = {
        {nullptr, 0},
        {"", 0},
        {"0", 0},
        {"0dta", 0},
        {"abc", 0},
        {"1", 1},
        {"  3", 3},
        {"4d", 4 | TALVO_TRACE_OPT_DUMP},
        {"4D", 4 | TALVO_TRACE_OPT_DUMP},
        {"2ta", 2 | TALVO_TRACE_OPT_STAMP | TALVO_TRACE_OPT_APPEND},
        {"2xq", 2},
        {"255", 255},
        {"999", 255},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value ? c.value : "(null)");
        _talvo_trace_check(c.value);
        EXPECT_EQ(c.mode, talvo_trace_mode.load());
        // The options lie in bits outside the level mask: "4d" has a mode above 4 but the level 4.
        EXPECT_EQ(c.mode & TALVO_TRACE_LEVEL_MASK, talvo_trace_level());
        // No value in the table names a file, so the output stays on standard error.
        EXPECT_EQ(stderr, talvo_trace_file());
    }
    _talvo_trace_check(nullptr);
}

TEST(TalvoTraceTest, UnsetModeReadsEnvironmentOnFirstUse)
{
    ASSERT_EQ(0, setenv("TR4CE", "2t", 1));
    // The unset marker puts the trace back to its state before first use, so the next query reads
    // the variable.
    talvo_trace_mode.store(TALVO_TRACE_MODE_UNSET);
    EXPECT_EQ(2, talvo_trace_level());
    EXPECT_EQ(2 | TALVO_TRACE_OPT_STAMP, talvo_trace_mode.load());

    // Once determined, a changed environment is not read again.
    ASSERT_EQ(0, setenv("TR4CE", "4", 1));
    EXPECT_EQ(2, talvo_trace_level());

    ASSERT_EQ(0, unsetenv("TR4CE"));
    talvo_trace_mode.store(TALVO_TRACE_MODE_UNSET);
    EXPECT_EQ(0, talvo_trace_level());
    EXPECT_EQ(0, talvo_trace_mode.load());
}

TEST(TalvoTraceTest, UnopenableFileFallsBackToStandardError)
{
    // The directory is missing, so opening fails, but the level stays in force.
    _talvo_trace_check("1:/nonexistent-dir/trace.log");
    EXPECT_EQ(1, talvo_trace_level());
    EXPECT_EQ(stderr, talvo_trace_file());
    _talvo_trace_check(nullptr);
}

TEST_F(TalvoTraceFileTest, WritesLinesUpToTheLevel)
{
    // Level 2 lets levels 1 and 2 through and drops the call at level 3, which leaves four lines
    // from five calls.
    Configure("2");
    talvo_trace(1, "Open", "Conn.cpp", 42, "error %d", 7);
    talvo_trace(2, "Open", "Conn.cpp", 43, "detail %s", "x");
    talvo_trace(3, "Open", "Conn.cpp", 44, "finer");
    talvo_trace(1, nullptr, nullptr, 0, "no place");
    TALVO_TRACE(1, "macro %s", "line");

    const std::vector<std::string> lines = ReadLines();
    ASSERT_EQ(4u, lines.size());
    EXPECT_EQ("Conn.cpp:42 Open: error 7", lines[0]);
    EXPECT_EQ("Conn.cpp:43 Open: detail x", lines[1]);
    // A null file and function are written as empty text, with the separators kept.
    EXPECT_EQ(":0 : no place", lines[2]);
    EXPECT_NE(std::string::npos, lines[3].find("TalvoTraceTest.cpp:"));
    // The TEST_F macro puts the body into a method named TestBody, which is the function name the
    // trace macro picks up.
    EXPECT_NE(std::string::npos, lines[3].find(" TestBody: macro line"));
}

TEST_F(TalvoTraceFileTest, OffWritesNothing)
{
    Configure("0");
    // Level 0 is not above the configured 0, yet it stays silent, because 0 means off and not a
    // lowest level.
    talvo_trace(0, "F", "f.c", 1, "level zero");
    talvo_trace(1, "F", "f.c", 1, "level one");
    talvo_tstack(0, "F", "f.c", 1);
    EXPECT_TRUE(ReadLines().empty());
}

TEST_F(TalvoTraceFileTest, LongLinesAreWrittenWhole)
{
    Configure("1");
    // The bar after the 5000 characters shows that the tail of the line was not cut off.
    const std::string longText(5000, 'q');
    talvo_trace(1, "F", "f.c", 1, "%s|", longText.c_str());
    const std::vector<std::string> lines = ReadLines();
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ("f.c:1 F: " + longText + "|", lines[0]);
}

TEST_F(TalvoTraceFileTest, StampOptionPrefixesTimeAndThread)
{
    Configure("1t");
    talvo_trace(1, "Fn", "f.c", 9, "stamped");
    const std::vector<std::string> lines = ReadLines();
    ASSERT_EQ(1u, lines.size());
    // Date, time with six decimals and a numeric thread id stand before the usual place and
    // message.
    EXPECT_TRUE(std::regex_match(
        lines[0], std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{6} \d+ f\.c:9 Fn: stamped)")))
        << lines[0];
}

TEST_F(TalvoTraceFileTest, AppendOptionKeepsEarlierContent)
{
    {
        // The inner scope closes the stream, so this line is in the file before the trace opens
        // it.
        std::ofstream out(m_path);
        out << "earlier\n";
    }
    Configure("1a");
    talvo_trace(1, "F", "f.c", 1, "later");
    _talvo_trace_check(nullptr);
    EXPECT_EQ((std::vector<std::string>{"earlier", "f.c:1 F: later"}), ReadLines());

    // Without the append option opening truncates the file, so both earlier lines are gone.
    Configure("1");
    talvo_trace(1, "F", "f.c", 1, "fresh");
    EXPECT_EQ((std::vector<std::string>{"f.c:1 F: fresh"}), ReadLines());
}

TEST_F(TalvoTraceFileTest, StackIsWrittenOnlyWhenTheLevelAllows)
{
    Configure("1");
    talvo_tstack(2, "F", "f.c", 1);
    EXPECT_TRUE(ReadLines().empty());

    talvo_tstack(1, "F", "f.c", 1);
    const std::vector<std::string> lines = ReadLines();
    // The heading and at least one frame.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ("f.c:1 F: Current stack trace:", lines[0]);
    for (size_t i = 1; i < lines.size(); ++i)
    {
        EXPECT_EQ(0u, lines[i].find("\tat ")) << lines[i];
    }
}

TEST_F(TalvoTraceFileTest, DumpNeedsDumpOptionAndLevelFour)
{
    // 15 letters, a newline and the byte 1 make 17 bytes: one full dump row of 16 and a second row
    // with a single byte.
    const char data[] = "ABCDEFGHIJKLMNO\n\x01";
    Configure("3d");
    talvo_tdump("buf", data, 17);
    Configure("4");
    talvo_tdump("buf", data, 17);
    EXPECT_TRUE(ReadLines().empty());

    Configure("4d");
    talvo_tdump("buf", data, 17);
    const std::vector<std::string> lines = ReadLines();
    ASSERT_EQ(3u, lines.size());
    EXPECT_EQ("Dump of buf (17 bytes):", lines[0]);
    EXPECT_EQ("00000000  41 42 43 44 45 46 47 48 49 4a 4b 4c 4d 4e 4f 0a  |ABCDEFGHIJKLMNO.|",
              lines[1]);
    // The offset is hexadecimal, so the second row starts at 10. The short row is padded to keep
    // the text column in place, and unprintable bytes show as dots.
    EXPECT_EQ("00000010  01                                               |.|", lines[2]);
}

TEST_F(TalvoTraceFileTest, TracingKeepsErrno)
{
    Configure("1");
    // Set after Configure, because opening the file may itself change errno.
    errno = EACCES;
    talvo_trace(1, "F", "f.c", 1, "x");
    talvo_tstack(1, "F", "f.c", 1);
    EXPECT_EQ(EACCES, errno);
}

TEST_F(TalvoTraceFileTest, ConcurrentLinesStayWhole)
{
    Configure("1");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        // The number is captured by value, since the loop changes t while the threads run.
        threads.emplace_back([t] {
            for (int i = 0; i < 200; ++i)
            {
                talvo_trace(1, "Worker", "w.c", t, "thread %d line %d end", t, i);
            }
        });
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    const std::vector<std::string> lines = ReadLines();
    ASSERT_EQ(800u, lines.size());
    // The back reference ties the number in the place to the one in the message, so a line mixed
    // from two threads does not match.
    const std::regex whole(R"(w\.c:(\d) Worker: thread \1 line \d+ end)");
    for (const std::string& line : lines)
    {
        EXPECT_TRUE(std::regex_match(line, whole)) << line;
    }
}

TEST_F(TalvoTraceFileTest, RacingFirstUseOpensTheFileOnce)
{
    // The environment is changed only while no other thread runs, as setenv must not race with
    // readers of it.
    ASSERT_EQ(0, setenv("TR4CE", ("1:" + m_path).c_str(), 1));
    talvo_trace_mode.store(TALVO_TRACE_MODE_UNSET);
    std::atomic<bool> go(false);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
    {
        threads.emplace_back([&go, t] {
            // The threads spin here until all have been started, so that their first trace calls
            // come close together and compete to open the file.
            while (!go)
            {
            }
            talvo_trace(1, "First", "f.c", t, "first use");
        });
    }
    go = true;
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    ASSERT_EQ(0, unsetenv("TR4CE"));
    // A second opening would have truncated the lines written before it.
    EXPECT_EQ(8u, ReadLines().size());
}

TEST(TalvoTraceDeathTest, TabortWritesPlaceAndReasonThenEnds)
{
    // The block runs in a child process whose error output is matched as a regular expression,
    // hence the escaped dot.
    EXPECT_DEATH(
        {
            tabort_helper helper("Copy", "tools.c", 12, "n <= size");
            helper.OutputAbortMessage("Assertion failed: %s", "n <= size");
        },
        "TABORT called at Copy:12 in tools\\.c: Assertion failed: n <= size\n");
    EXPECT_DEATH(TALVO_TASSERT(1 + 1 == 3), "TABORT called at .*Assertion failed: 1 \\+ 1 == 3");
}
