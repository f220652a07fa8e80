/*
 * Drives a file log against real files in a scratch folder and compares the lines it leaves there.
 * The fixture puts the folder and the level OFF into the environment before a test builds its log,
 * so a test has to raise the level itself before anything is written. Logs live in an inner block
 * and are destroyed before ReadLines opens their file.
 */
#include "Support/Logging/DSILog.h"

#include "Support/PlatformAbstraction/TalvoSettingReader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

// The file's own names, apart from the other test files of its unity batch.
namespace DSILogTestScope
{

using namespace Talvo::Support;
using Talvo::DSI::DSILog;

namespace
{
    talvo_wstring W(const std::string& in_text)
    {
        return talvo_wstring(in_text.data(), static_cast<talvo_int32>(in_text.size()), ENC_UTF8);
    }

    std::vector<std::string> ReadLines(const std::string& in_path)
    {
        std::ifstream in(in_path);
        std::vector<std::string> lines;
        std::string line;
        while (std::getline(in, line))
        {
            lines.push_back(line);
        }
        return lines;
    }

    // A dump-style log: debug records are written bare, everything else in the common layout.
    class BareDebugLog : public DSILog
    {
    public:
        explicit BareDebugLog(const talvo_wstring& in_fileName) : DSILog(in_fileName) {}

        void FormatLogLine(LogLevel in_level, const char* in_namespace, const char* in_className,
                           const char* in_functionName, const char* in_message, std::string& out_line) override
        {
            // The replacement has to add its own newline. Other levels go on to the base layout,
            // so one file can hold both kinds of line.
            if (LOG_DEBUG == in_level)
            {
                out_line = std::string(in_message) + "\n";
                return;
            }
            DSILog::FormatLogLine(in_level, in_namespace, in_className, in_functionName, in_message, out_line);
        }
    };

    class DSILogTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // mkdtemp overwrites the six X in place, so the name has to be a writable array, and
            // m_dir is copied from it afterwards.
            char pattern[] = "/tmp/talvo-dsilog-XXXXXX";
            ASSERT_NE(nullptr, ::mkdtemp(pattern));
            m_dir = pattern;
            ::setenv("LogPath", m_dir.c_str(), 1);
            ::setenv("LogLevel", "OFF", 1);
        }

        void TearDown() override
        {
            ::unsetenv("LogPath");
            ::unsetenv("LogLevel");
            TalvoSettingReader::Finalize();
            std::filesystem::remove_all(m_dir);
        }

        std::string m_dir;
    };
}

TEST_F(DSILogTest, WritesThroughTheOverridableLineFormat)
{
    {
        BareDebugLog log(W("ParseTree.log"));
        EXPECT_EQ(m_dir + "/ParseTree.log", log.GetFilePath());
        EXPECT_EQ(LOG_OFF, log.GetLogLevel());
        log.LogTrace("Talvo::SQLEngine", "Cls", "Fn", "dropped at level OFF");

        // From here two of the three records pass: the first two match the namespace, while
        // Talvo::ODBC does not start with Talvo::SQLEngine and is dropped.
        log.SetLogLevel(LOG_TRACE);
        log.SetLogNamespace("Talvo::SQLEngine");
        log.LogDebug("Talvo::SQLEngine", "Cls", "Fn", "  node %d", 1);
        log.LogTrace("Talvo::SQLEngine", "PSParseTreeLog", "Dump", "done");
        log.LogTrace("Talvo::ODBC", "Cls", "Fn", "other namespace");
    }
    const std::vector<std::string> lines = ReadLines(m_dir + "/ParseTree.log");
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ("  node 1", lines[0]);
    // The time and the number after the level differ from run to run, so a pattern covers them.
    // regex_match has to cover the whole line, without the newline that getline removed.
    const std::regex common("[A-Z][a-z]{2} [0-9]{2} [0-9:]{8}\\.[0-9]{3} TRACE [0-9]+ "
                            "Talvo::SQLEngine::PSParseTreeLog::Dump: done");
    EXPECT_TRUE(std::regex_match(lines[1], common)) << lines[1];
}

TEST_F(DSILogTest, SetFilenameMovesLaterRecords)
{
    const std::string absolute = m_dir + "/second.log";
    {
        DSILog log(W("first.log"));
        log.SetLogLevel(LOG_DEBUG);
        log.LogDebug("Ns", "Cls", "Fn", "one");
        // An absolute name replaces the folder as well, whereas first.log was placed under
        // LogPath.
        log.SetFilename(W(absolute));
        EXPECT_EQ(absolute, log.GetFilePath());
        log.LogDebug("Ns", "Cls", "Fn", "two");
    }
    // One line in each file shows that the first record stays where it was and the second is not
    // written twice.
    EXPECT_EQ(1u, ReadLines(m_dir + "/first.log").size());
    const std::vector<std::string> second = ReadLines(absolute);
    ASSERT_EQ(1u, second.size());
    EXPECT_NE(std::string::npos, second[0].find("Ns::Cls::Fn: two"));
}
}  // namespace DSILogTestScope
