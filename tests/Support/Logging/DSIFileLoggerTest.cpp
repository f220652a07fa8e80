/*
 * Exercises DSIFileLogger against real files in a temporary folder. Records pass a level and a
 * namespace filter, and the first one that passes creates the file. When the next record would
 * pass the size limit, the file is renamed to ".1" and older files move up, up to the file count.
 * Files that others could read or write, or that are reached through a link, are refused and the
 * records go to stderr. Tests that read the files back mostly close the logger first by ending its
 * block.
 */
#include "Support/Logging/DSIFileLogger.h"

#include "Support/PlatformAbstraction/TalvoSettingReader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <thread>
#include <vector>

using namespace Talvo::Support;
using Talvo::DSI::DSIFileLogger;

namespace
{
    talvo_wstring W(const std::string& in_text)
    {
        return talvo_wstring(in_text.data(), static_cast<talvo_int32>(in_text.size()), ENC_UTF8);
    }

    // A file that is missing or cannot be opened gives an empty list, so callers that need the
    // file to exist check that separately.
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

    bool Exists(const std::string& in_path)
    {
        return std::filesystem::exists(in_path);
    }

    // Sequence number that LogNumbered put at the end of a line.
    int NumberOf(const std::string& in_line)
    {
        // Without a '#', rfind gives npos, and adding 1 wraps it to 0: the whole line is then
        // parsed, and a line starting with a month name yields 0.
        return std::atoi(in_line.substr(in_line.rfind('#') + 1).c_str());
    }

    // Writes the numbers from in_from up to but not including in_to, so 0 and 40 end with record
    // #39. The number lets a test find lost, repeated or reordered lines.
    void LogNumbered(DSIFileLogger& io_logger, int in_from, int in_to)
    {
        for (int i = in_from; i < in_to; ++i)
        {
            io_logger.LogInfo("Ns", "Cls", "Fn", "record #%d", i);
        }
    }

    // Gives each test a folder of its own, so files and rotations of one test cannot be seen by
    // another.
    class DSIFileLoggerTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // Must be a writable array, because mkdtemp replaces the X characters in place with
            // the name it chose.
            char pattern[] = "/tmp/talvo-log-XXXXXX";
            ASSERT_NE(nullptr, ::mkdtemp(pattern));
            m_dir = pattern;
            m_path = m_dir + "/driver.log";
        }

        void TearDown() override
        {
            // The environment belongs to the whole process, so a variable left set would reach the
            // tests that run later.
            for (const char* name : { "LogPath", "LogFileSize", "LogFileCount", "LogLevel", "LogNamespace" })
            {
                ::unsetenv(name);
            }
            TalvoSettingReader::Finalize();
            std::filesystem::remove_all(m_dir);
        }

        std::string m_dir;
        std::string m_path;
    };
}

TEST_F(DSIFileLoggerTest, WritesCommonLinesToAnOwnerOnlyFile)
{
    {
        // LOG_DEBUG lets the info and error records through and drops the trace record, which
        // leaves two lines.
        DSIFileLogger logger(W(m_path), LOG_DEBUG, "", 0, 0);
        logger.LogInfo("Talvo::ODBC", "Connection", "SQLConnect", "connected to %s:%d", "host", 10000);
        logger.LogTrace("Talvo::ODBC", "Connection", "SQLConnect", "too detailed");
        logger.LogError("Talvo::ODBC", "Connection", "SQLConnect", "second");
    }
    const std::vector<std::string> lines = ReadLines(m_path);
    ASSERT_EQ(2u, lines.size());
    // The level is padded to five characters, hence the two blanks after INFO and the single one
    // around ERROR.
    const std::regex first(
        "[A-Z][a-z]{2} [0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}\\.[0-9]{3} INFO  [0-9]+ "
        "Talvo::ODBC::Connection::SQLConnect: connected to host:10000");
    EXPECT_TRUE(std::regex_match(lines[0], first)) << lines[0];
    EXPECT_NE(std::string::npos, lines[1].find(" ERROR ")) << lines[1];

    struct stat info = {};
    ASSERT_EQ(0, ::stat(m_path.c_str(), &info));
    // Masking with 0777 drops the file type bits, leaving read and write for the owner and nothing
    // for others.
    EXPECT_EQ(0600u, info.st_mode & 0777u);

    // A second logger on the same path appends.
    {
        DSIFileLogger logger(W(m_path), LOG_INFO, "", 0, 0);
        logger.LogInfo("Ns", "Cls", "Fn", "third");
    }
    EXPECT_EQ(3u, ReadLines(m_path).size());
}

TEST_F(DSIFileLoggerTest, NoFileWithoutRecords)
{
    {
        // At LOG_OFF even a fatal record is dropped. The second logger accepts every level but
        // just one namespace, which Talvo::ODBC does not match. Creating and destroying both must
        // leave no file behind.
        DSIFileLogger silent(W(m_path), LOG_OFF, "", 0, 0);
        silent.LogFatal("Ns", "Cls", "Fn", "not at level OFF");
        DSIFileLogger filtered(W(m_path), LOG_TRACE, "Talvo::Fenro", 0, 0);
        filtered.LogFatal("Talvo::ODBC", "Cls", "Fn", "other namespace");
    }
    EXPECT_FALSE(Exists(m_path));
}

TEST_F(DSIFileLoggerTest, RotatesAtTheSizeLimitKeepingTheFileCount)
{
    const talvo_uint64 maxSize = 300;
    {
        // A count of 3 includes the live file, so the numbered ones stop at ".2" and the oldest
        // records are lost.
        DSIFileLogger logger(W(m_path), LOG_INFO, "", maxSize, 3);
        LogNumbered(logger, 0, 40);
    }
    EXPECT_TRUE(Exists(m_path));
    EXPECT_TRUE(Exists(m_path + ".1"));
    EXPECT_TRUE(Exists(m_path + ".2"));
    EXPECT_FALSE(Exists(m_path + ".3"));

    // Oldest to newest the kept files hold an unbroken run of records ending with the last one,
    // and none passes the limit.
    std::vector<std::string> all;
    // The highest number is the oldest file, so this order puts the records back in the order they
    // were written.
    for (const std::string& path : { m_path + ".2", m_path + ".1", m_path })
    {
        SCOPED_TRACE(path);
        EXPECT_LE(std::filesystem::file_size(path), maxSize);
        const std::vector<std::string> lines = ReadLines(path);
        EXPECT_FALSE(lines.empty());
        all.insert(all.end(), lines.begin(), lines.end());
    }
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(39, NumberOf(all.back()));
    // Early records may be gone, but a gap or repeat between neighbours would mean that a rotation
    // dropped or doubled a line.
    for (size_t i = 1; i < all.size(); ++i)
    {
        EXPECT_EQ(NumberOf(all[i - 1]) + 1, NumberOf(all[i])) << all[i];
    }
    struct stat info = {};
    // Checks that a file which has been through rotation is still private to its owner.
    ASSERT_EQ(0, ::stat((m_path + ".2").c_str(), &info));
    EXPECT_EQ(0600u, info.st_mode & 0777u);
}

TEST_F(DSIFileLoggerTest, RotationCostDoesNotGrowWithTheFileCount)
{
    // A rotation must move only the files that exist: a count of 3,000,000 once made each
    // rotation take seconds under the log's lock.
    const auto start = std::chrono::steady_clock::now();
    {
        // A line with its newline takes at least 51 bytes here, so two pass the limit of 100 and
        // each record gets its own file. That gives many rotations from few records.
        DSIFileLogger logger(W(m_path), LOG_INFO, "", 100, 3000000);
        LogNumbered(logger, 0, 20);
    }
    // The bound is loose so that a slow machine passes, while a cost that grows with the count of
    // 3,000,000 does not.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));

    // Nothing is lost: the files hold every record, oldest in the highest number.
    std::vector<std::string> all;
    // Starts at 1 for the live file and goes up while a numbered file exists, ending at the number
    // of files. This relies on the numbers having no holes.
    int files = 1;
    while (Exists(m_path + "." + std::to_string(files)))
    {
        ++files;
    }
    ASSERT_GT(files, 3);
    for (int number = files - 1; number >= 0; --number)
    {
        const std::vector<std::string> lines = ReadLines(0 == number ? m_path : m_path + "." + std::to_string(number));
        all.insert(all.end(), lines.begin(), lines.end());
    }
    ASSERT_EQ(20u, all.size());
    for (int i = 0; i < 20; ++i)
    {
        EXPECT_EQ(i, NumberOf(all[static_cast<size_t>(i)]));
    }
}

TEST_F(DSIFileLoggerTest, RotationKeepsOlderFilesAcrossAMissingNumber)
{
    const auto write = [](const std::string& in_path, const std::string& in_text) {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the logger looks at the file.
        std::ofstream(in_path) << in_text << "\n";
    };
    // With its newline the file has 291 bytes, leaving 9 of the 300, so a single record is enough
    // to force a rotation.
    write(m_path, std::string(290, 'a'));
    write(m_path + ".1", "older");
    write(m_path + ".3", "oldest");  // ".2" is missing
    ::chmod(m_path.c_str(), 0600);    // a log others may read is not reused
    {
        DSIFileLogger logger(W(m_path), LOG_INFO, "", 300, 5);
        LogNumbered(logger, 0, 1);
    }
    ASSERT_EQ(std::vector<std::string>{ std::string(290, 'a') }, ReadLines(m_path + ".1"));
    // "older" must leave \".1\" for the live file, while "oldest" may stay at ".3" or move up, so
    // the test accepts any of ".2" to ".4". A multiset also shows a line that was copied instead
    // of moved.
    std::multiset<std::string> kept;
    for (int number = 2; number <= 4; ++number)
    {
        for (const std::string& line : ReadLines(m_path + "." + std::to_string(number)))
        {
            kept.insert(line);
        }
    }
    EXPECT_EQ((std::multiset<std::string>{ "older", "oldest" }), kept);
    EXPECT_FALSE(Exists(m_path + ".5"));
}

TEST_F(DSIFileLoggerTest, CountOfOneEmptiesTheFile)
{
    {
        // With one file there is no numbered file to move to, so reaching the limit empties the
        // log and writing goes on in it. Earlier records are lost, but the newest, #19, must
        // remain.
        DSIFileLogger logger(W(m_path), LOG_INFO, "", 300, 1);
        LogNumbered(logger, 0, 20);
    }
    EXPECT_FALSE(Exists(m_path + ".1"));
    const std::vector<std::string> lines = ReadLines(m_path);
    ASSERT_FALSE(lines.empty());
    EXPECT_LT(lines.size(), 20u);
    EXPECT_EQ(19, NumberOf(lines.back()));
}

TEST_F(DSIFileLoggerTest, ExistingFileNearTheLimitIsRotatedFirst)
{
    {
        std::ofstream existing(m_path);
        // 290 characters and a newline make 291 bytes. A logger that counted just its own output
        // would start at 0 and append past the limit of 300.
        existing << std::string(290, 'x') << "\n";
    }
    ::chmod(m_path.c_str(), 0600); // a log others may read is not reused
    {
        DSIFileLogger logger(W(m_path), LOG_INFO, "", 300, 5);
        LogNumbered(logger, 0, 1);
    }
    ASSERT_TRUE(Exists(m_path + ".1"));
    EXPECT_EQ(291u, std::filesystem::file_size(m_path + ".1"));
    const std::vector<std::string> lines = ReadLines(m_path);
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ(0, NumberOf(lines[0]));
}

TEST_F(DSIFileLoggerTest, UnwritableFileSendsRecordsToStdErr)
{
    // The parent folder does not exist, and the record must still reach the user. stderr is
    // captured before the first record, since that is when the file is opened.
    DSIFileLogger logger(W(m_dir + "/missing-folder/driver.log"), LOG_INFO, "", 0, 0);
    ::testing::internal::CaptureStderr();
    logger.LogWarning("Ns", "Cls", "Fn", "kept on stderr");
    const std::string captured = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, captured.find(" WARN  ")) << captured;
    EXPECT_NE(std::string::npos, captured.find("Ns::Cls::Fn: kept on stderr\n")) << captured;
}

// The log folder may be shared: what another user planted at the log's path is never written
// through or reused; the records go to stderr and the planted target stays as it was.
TEST_F(DSIFileLoggerTest, PlantedLinksAndForeignFilesAreRefused)
{
    struct Case
    {
        const char* m_name;
        bool m_isLink;         // the log path is a symbolic link to the target
        bool m_targetExists;   // a dangling link when false
        mode_t m_mode;         // of the target (or of the file at the log path)
        bool m_isOtherUser;    // the target belongs to another user (needs root to set up)
        bool m_isRotation;     // planted before a one-file rotation empties the log
    };
    const Case cases[] = {
        { "link to an own private file", true, true, 0600, false, false },
        { "dangling link", true, false, 0600, false, false },
        { "world-readable own file", false, true, 0644, false, false },
        { "group-writable own file", false, true, 0620, false, false },
        { "private file of another user", false, true, 0600, true, false },
        { "link planted before the log is emptied", true, true, 0600, false, true },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        // Giving a file to another user takes root, so the row is skipped for other callers and
        // the remaining rows still run.
        if (c.m_isOtherUser && (0 != ::geteuid()))
        {
            continue;
        }
        // Clears what the previous row planted, so each row starts with an empty folder.
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directory(m_dir);
        const std::string target = m_dir + "/target";
        // For a link the content goes into the target, otherwise straight to the log path. The
        // checks below look at the same file to see that it was left alone.
        const std::string planted = c.m_isLink ? target : m_path;
        // Building the logger opens nothing yet, so the file planted below is in place before the
        // first record. A count of 1 makes the rotation empty the file instead of renaming it.
        DSIFileLogger logger(W(m_path), LOG_INFO, "", 300, c.m_isRotation ? 1 : 3);
        if (c.m_isRotation)
        {
            // The open file is nearly full, so the next record empties the file at the path.
            logger.LogInfo("Ns", "Cls", "Fn", "%s", std::string(200, 'x').c_str());
            // Frees the path for the link while the logger still holds the moved file open. The
            // next record needs a rotation and so has to go back to the path, where it meets the
            // link.
            std::filesystem::rename(m_path, m_dir + "/moved");
        }
        if (c.m_targetExists)
        {
            {
                std::ofstream file(planted);
                file << "planted\n";
            }
            // Sets the mode explicitly, because the one given at creation depends on the umask of
            // the process.
            ASSERT_EQ(0, ::chmod(planted.c_str(), c.m_mode));
            if (c.m_isOtherUser)
            {
                ASSERT_EQ(0, ::chown(planted.c_str(), 65534, 65534));
            }
        }
        if (c.m_isLink)
        {
            ASSERT_EQ(0, ::symlink(target.c_str(), m_path.c_str()));
        }
        ::testing::internal::CaptureStderr();
        // In the rotation row the first record took over 200 bytes, so this one cannot fit in 300
        // and triggers the emptying. In the other rows it is the first record and triggers the
        // open.
        logger.LogInfo("Ns", "Cls", "Fn", "%s", std::string(200, 'y').c_str());
        logger.LogWarning("Ns", "Cls", "Fn", "not for the planted file");
        const std::string captured = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(std::string::npos, captured.find("Ns::Cls::Fn: not for the planted file\n")) << captured;
        if (c.m_targetExists)
        {
            EXPECT_EQ(std::vector<std::string>{ "planted" }, ReadLines(planted));
        }
        else
        {
            // Opening a dangling link for creation would normally create its target, so a target
            // that appears shows that the link was followed.
            EXPECT_FALSE(Exists(target));
        }
    }
}

// Uses the constructor that takes just a file name and reads the folder, both limits, level and
// namespace from the settings, which the environment supplies here. The two loggers use different
// names, so the second does not see the files of the first.
TEST_F(DSIFileLoggerTest, FileNameFormTakesFolderLimitsAndLevelFromSettings)
{
    ::setenv("LogPath", m_dir.c_str(), 1);
    ::setenv("LogFileSize", "300", 1);
    ::setenv("LogFileCount", "2", 1);
    ::setenv("LogLevel", "LOG_INFO", 1);
    ::setenv("LogNamespace", "Talvo", 1);
    {
        DSIFileLogger logger(W("settings.log"));
        EXPECT_EQ(m_dir + "/settings.log", logger.GetFilePath());
        EXPECT_EQ(LOG_INFO, logger.GetLogLevel());
        EXPECT_EQ("Talvo", logger.GetLogNamespace());
        for (int i = 0; i < 30; ++i)
        {
            // The namespace setting "Talvo" also admits Talvo::ODBC, so the filter matches by
            // leading part and not by the whole name.
            logger.LogInfo("Talvo::ODBC", "Cls", "Fn", "record #%d", i);
        }
    }
    EXPECT_TRUE(Exists(m_dir + "/settings.log.1"));
    // A count of 2 means the live file and ".1".
    EXPECT_FALSE(Exists(m_dir + "/settings.log.2"));
    EXPECT_LE(std::filesystem::file_size(m_dir + "/settings.log"), 300u);

    // Unreadable or zero limits fall back to the defaults: nothing rotates here.
    ::setenv("LogFileSize", "abc", 1);
    ::setenv("LogFileCount", "0", 1);
    {
        DSIFileLogger logger(W("defaults.log"));
        for (int i = 0; i < 30; ++i)
        {
            logger.LogInfo("Talvo::ODBC", "Cls", "Fn", "record #%d", i);
        }
    }
    // 30 records are well over 1000 bytes, so the earlier limit of 300 would have rotated the
    // file. All of them in one file show that it no longer applies.
    EXPECT_EQ(30u, ReadLines(m_dir + "/defaults.log").size());
    EXPECT_FALSE(Exists(m_dir + "/defaults.log.1"));
}

TEST_F(DSIFileLoggerTest, ConcurrentWritersLoseNoLinesAcrossRotations)
{
    const int threadCount = 4;
    // Must match the 200 written in the thread lambda, or the final count is wrong.
    const int perThread = 200;
    {
        // Enough files are kept that every line survives the rotations.
        DSIFileLogger logger(W(m_path), LOG_INFO, "", 2000, 1000);
        std::vector<std::thread> threads;
        for (int t = 0; t < threadCount; ++t)
        {
            // Each thread gets its own range, thread 2 from 2000 to 2199, so no number occurs
            // twice. t is copied because the loop changes it; the logger is shared by reference.
            threads.emplace_back([&logger, t] { LogNumbered(logger, t * 1000, t * 1000 + 200); });
        }
        for (std::thread& thread : threads)
        {
            // All threads must finish before the block ends, since they still use the logger until
            // then.
            thread.join();
        }
    }
    // Lines from different threads may come in any order, so a set of numbers is compared and not
    // a sequence.
    std::set<int> seen;
    const std::regex line("[A-Z][a-z]{2} [0-9]{2} [0-9:]{8}\\.[0-9]{3} INFO  [0-9]+ Ns::Cls::Fn: record #[0-9]+");
    for (int index = 0; index < 1000; ++index)
    {
        const std::string path = (0 == index) ? m_path : m_path + "." + std::to_string(index);
        if (!Exists(path))
        {
            break;
        }
        for (const std::string& text : ReadLines(path))
        {
            // The whole line has to match, so two records mixed into one line fail here even if
            // both numbers could be found.
            EXPECT_TRUE(std::regex_match(text, line)) << text;
            seen.insert(NumberOf(text));
        }
    }
    // 4 threads with 200 records give 800 different numbers; a smaller set means that a line was
    // lost in a rotation or overwritten by another thread.
    EXPECT_EQ(static_cast<size_t>(threadCount * perThread), seen.size());
}
