#include "Support/PlatformAbstraction/TextFile.h"

#include "Support/Exceptions/ErrorException.h"

#include "common/RecordingLogger.h"
#include "common/TempDirectory.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace Talvo::Support;

namespace TextFileTestScope
{

namespace
{
    talvo_wstring Wide(const std::string& in_text)
    {
        return talvo_wstring(in_text.data(), static_cast<talvo_int32>(in_text.size()), ENC_UTF8);
    }

    void WriteFile(const std::string& in_path, const std::string& in_content)
    {
        FILE* file = std::fopen(in_path.c_str(), "wb");
        ASSERT_NE(nullptr, file);
        std::fwrite(in_content.data(), 1, in_content.size(), file);
        std::fclose(file);
    }

    std::string ReadFile(const std::string& in_path)
    {
        std::string content;
        FILE* file = std::fopen(in_path.c_str(), "rb");
        if (nullptr != file)
        {
            int c;
            while (EOF != (c = std::fgetc(file)))
            {
                content.push_back(static_cast<char>(c));
            }
            std::fclose(file);
        }
        return content;
    }

    template <typename Action>
    std::string ThrownKey(Action in_action)
    {
        try
        {
            in_action();
        }
        catch (const ErrorException& e)
        {
            return e.GetMessageKeyOrText().GetAsAnsiString(ENC_UTF8);
        }
        return std::string();
    }

    // Whether another process could take a write lock on the file right now (without waiting).
    bool CanOtherProcessLock(const std::string& in_path)
    {
        const pid_t child = fork();
        if (0 == child)
        {
            const int descriptor = open(in_path.c_str(), O_RDWR);
            struct flock lock;
            std::memset(&lock, 0, sizeof(lock));
            lock.l_type = F_WRLCK;
            lock.l_whence = SEEK_SET;
            _exit((descriptor >= 0 && 0 == fcntl(descriptor, F_SETLK, &lock)) ? 0 : 1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return WIFEXITED(status) && (0 == WEXITSTATUS(status));
    }

    class TextFileTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            ASSERT_FALSE(m_dir.Path().empty());
            m_oldMask = umask(022);
        }

        void TearDown() override { umask(m_oldMask); }

        TalvoTest::TempDirectory m_dir;
        mode_t m_oldMask = 0;
    };
}

TEST_F(TextFileTest, ReadLineKeepsCarriageReturnAndReturnsLastLineWithoutFeed)
{
    const std::string longLine(10000, 'x');
    struct Case
    {
        const char* m_name;
        std::string m_content;
        std::vector<std::string> m_lines;
    };
    const Case cases[] = {
        { "empty file", "", {} },
        { "one line with feed", "a\n", { "a" } },
        { "last line without feed", "a\nb", { "a", "b" } },
        { "carriage return kept", "a\r\nb\r\n", { "a\r", "b\r" } },
        { "empty lines", "\n\nc\n", { "", "", "c" } },
        { "long line", longLine + "\nend", { longLine, "end" } },
        { "embedded NUL", std::string("a\0b\n", 4), { std::string("a\0b", 3) } },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        const std::string path = m_dir.File("lines");
        WriteFile(path, c.m_content);
        TextFile file(Wide(path), OPENMODE_READWRITE_EXISTING, nullptr, true, false);
        std::vector<std::string> lines;
        std::string line = "stale";
        while (file.ReadLine(line))
        {
            lines.push_back(line);
        }
        EXPECT_EQ(c.m_lines, lines);
        EXPECT_EQ("", line);
    }
}

TEST_F(TextFileTest, OpenModesAndFailures)
{
    const std::string missing = m_dir.File("missing");
    // Mode 4 never creates.
    EXPECT_EQ("CannotOpenFile",
              ThrownKey([&] { TextFile file(Wide(missing), OPENMODE_READWRITE_EXISTING, nullptr, true, false); }));
    {
        TalvoTest::RecordingLogger log;
        TextFile file(Wide(missing), OPENMODE_READWRITE_EXISTING, &log, false, false);
        EXPECT_FALSE(file.IsOpen());
        EXPECT_EQ(1u, log.GetRecords().size());
        EXPECT_EQ("IOErrorWContext", ThrownKey([&] { file.WriteLine("x"); }));
    }
    EXPECT_NE(0, access(missing.c_str(), F_OK));

    // Mode 5 creates, and empties an existing file.
    const std::string path = m_dir.File("data");
    WriteFile(path, "old content\n");
    {
        TextFile file(Wide(path), OPENMODE_READWRITE_NEW, nullptr, true, false);
        std::string line;
        EXPECT_FALSE(file.ReadLine(line));
        file.WriteLine(std::string("first"));
        file.WriteLine("second");
    }
    EXPECT_EQ("first\nsecond\n", ReadFile(path));

    // Clear empties and starts again at the beginning.
    {
        TextFile file(Wide(path), OPENMODE_READWRITE_EXISTING, nullptr, true, false);
        file.Clear();
        file.WriteLine("third");
        file.Flush();
        EXPECT_EQ("third\n", ReadFile(path));
    }
}

TEST_F(TextFileTest, CreatedFilePermissions)
{
    struct Case
    {
        bool m_isOwnerOnly;
        mode_t m_expected;
    };
    const Case cases[] = { { true, 0600 }, { false, 0644 } };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_isOwnerOnly ? "owner only" : "shared");
        const std::string path = m_dir.File(c.m_isOwnerOnly ? "private" : "shared");
        {
            TextFile file(Wide(path), OPENMODE_WRITEONLY, nullptr, true, c.m_isOwnerOnly);
            file.WriteLine("secret");
        }
        struct stat status;
        ASSERT_EQ(0, stat(path.c_str(), &status));
        EXPECT_EQ(c.m_expected, status.st_mode & 0777);
    }
}

TEST_F(TextFileTest, LockFileExcludesOtherProcessesUntilClose)
{
    const std::string path = m_dir.File("locked");
    TextFile file(Wide(path), OPENMODE_READWRITE_NEW, nullptr, true, true);
    EXPECT_TRUE(CanOtherProcessLock(path));
    file.LockFile();
    EXPECT_FALSE(CanOtherProcessLock(path));
    // A second lock on the same object is refused rather than silently counted.
    EXPECT_EQ("IOErrorWContext", ThrownKey([&] { file.LockFile(); }));
    file.WriteLine("held");
    file.Close();
    EXPECT_TRUE(CanOtherProcessLock(path));
    EXPECT_EQ("held\n", ReadFile(path));
}

TEST_F(TextFileTest, LockOnReadOnlyFileFails)
{
    const std::string path = m_dir.File("readonly");
    WriteFile(path, "x\n");
    TextFile file(Wide(path), OPENMODE_READONLY, nullptr, true, false);
    EXPECT_EQ("IOErrorWContext", ThrownKey([&] { file.LockFile(); }));
}
}
