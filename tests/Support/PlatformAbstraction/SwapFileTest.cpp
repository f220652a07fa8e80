// Swap files: anonymous creation, the process-wide disk limit, and what a swap file refuses.

#include "Support/PlatformAbstraction/SwapFile.h"

#include "Support/Exceptions/InvalidArgumentException.h"
#include "common/ErrorText.h"
#include "common/TempDirectory.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace Talvo::Support;

namespace
{
    // Counts what a directory listing shows. Skipping each name that begins with a dot drops "."
    // and "..", which every folder lists, so an empty folder gives 0. The folder must exist,
    // because the handle is read without a check.
    size_t EntriesIn(const std::string& in_folder)
    {
        size_t count = 0;
        DIR* const folder = opendir(in_folder.c_str());
        for (dirent* entry = readdir(folder); nullptr != entry; entry = readdir(folder))
        {
            count += ('.' == entry->d_name[0]) ? 0 : 1;
        }
        closedir(folder);
        return count;
    }

    class SwapFileTest : public ::testing::Test
    {
    protected:
        // The limit belongs to the process, not to a file, so a limit left behind would make
        // writes in later tests fail. Zero stands for no limit.
        void TearDown() override { SwapFile::SetSwapFileLimit(0); }

        TalvoTest::TempDirectory m_dir;
    };

    TEST_F(SwapFileTest, TheFileHasNoNameAndNoHeir)
    {
        SwapFile file(talvo_wstring(m_dir.Path() + "/"), nullptr);
        EXPECT_TRUE(file.IsOpen());
        // The file is open but the folder lists nothing: the name is already gone, so the system
        // frees the space once the last descriptor is closed, even if the process dies.
        EXPECT_EQ(0u, EntriesIn(m_dir.Path()));
        // One separator between the folder and the name.
        EXPECT_EQ(std::string::npos, file.GetName().GetAsAnsiString(ENC_UTF8).find("//"));
        // With close-on-exec set, a program started from this process does not inherit the
        // descriptor.
        EXPECT_NE(0, fcntl(file.GetFD(), F_GETFD) & FD_CLOEXEC);
        struct stat status;
        ASSERT_EQ(0, fstat(file.GetFD(), &status));
        // The mask drops the file type bits and leaves the permissions: read and write for the
        // owner, nothing for others.
        EXPECT_EQ(0600u, status.st_mode & 0777);

        // Names differ from file to file.
        SwapFile other(talvo_wstring(m_dir.Path()), nullptr);
        EXPECT_NE(file.GetName().GetAsAnsiString(ENC_UTF8), other.GetName().GetAsAnsiString(ENC_UTF8));
    }

    TEST_F(SwapFileTest, AMissingFolderGivesItsKey)
    {
        const std::string missing = m_dir.Path() + "/none";
        const std::string error = TalvoTest::ErrorOf([&] { SwapFile file(talvo_wstring(missing), nullptr); });
        // Position 0 makes this a prefix match, so the text after the folder is left open.
        EXPECT_EQ(0u, error.find("HY000|3|CannotGenerateTempFileName|" + missing + "|")) << error;
    }

    TEST_F(SwapFileTest, WritesPastTheEndCountAgainstTheLimit)
    {
        SwapFile::SetSwapFileLimit(1 << 20);
        {
            // The inner block ends the file's life before the final check that its space was given
            // back.
            SwapFile file(talvo_wstring(m_dir.Path()), nullptr);
            const std::vector<talvo_uint8> mebibyte(1 << 20, 0x11);
            // Exactly 1048576 bytes fit, so the limit itself may be reached.
            ASSERT_EQ(1 << 20, file.Write(mebibyte.data(), static_cast<talvo_int64>(mebibyte.size())));
            EXPECT_EQ(1u << 20, SwapFile::GetUsedSwapDiskSize());
            // Overwriting takes no more room.
            ASSERT_EQ(0, file.Seek(0, IFile::DIRECTION_FROM_START));
            EXPECT_EQ(100, file.Write(mebibyte.data(), 100));
            ASSERT_EQ(1 << 20, file.Seek(0, IFile::DIRECTION_FROM_END));
            const talvo_uint8 one = 1;
            // One byte more would make 1048577 in use, which is over the limit.
            EXPECT_EQ("HY000|3|SwapLimitErr", TalvoTest::ErrorOf([&] { file.Write(&one, 1); }));
            // From here the same refusal comes back as -1 instead of an exception.
            file.SetErrorMode(IFile::ERROR_RETURN_VALUE);
            EXPECT_EQ(-1, file.Write(&one, 1));
            EXPECT_EQ(-1, file.Extend((1 << 20) + 1));
            EXPECT_EQ(1u << 20, file.GetFileSize());
            // A limit below what is in use is refused; none is always accepted.
            EXPECT_THROW(SwapFile::SetSwapFileLimit(1000), InvalidArgumentException);
            SwapFile::SetSwapFileLimit(0);
            // The refused writes did not move the position, so this byte lands at the end and the
            // size becomes 1048577.
            EXPECT_EQ(1, file.Write(&one, 1));
            EXPECT_EQ((1 << 20) + 1, file.Seek(0, IFile::DIRECTION_FROM_END));
        }
        EXPECT_EQ(0u, SwapFile::GetUsedSwapDiskSize());
    }

    TEST_F(SwapFileTest, BytesComeBackAndGoBackToTheLimit)
    {
        SwapFile file(talvo_wstring(m_dir.Path()), nullptr);
        ASSERT_EQ(5, file.Write("hello", 5));
        ASSERT_EQ(0, file.Seek(0, IFile::DIRECTION_FROM_START));
        char back[16] = {};
        // Asking for 16 bytes gives the 5 that exist; the zeroed buffer ends the text.
        EXPECT_EQ(5, file.Read(back, sizeof(back)));
        EXPECT_EQ("hello", std::string(back));
        // Extend takes the wanted total size, not an increment: 5 bytes become 4096, and 4096 are
        // counted as used.
        EXPECT_EQ(4096, file.Extend(4096));
        EXPECT_EQ(4096u, SwapFile::GetUsedSwapDiskSize());
        EXPECT_EQ(4096, file.Extend(4096));
        // The message carries the wanted size 10, the file's name and its present size 4096.
        EXPECT_EQ("HY000|3|BinaryFileExtendTooSmall|Talvo::Support::SwapFile|10|" + file.GetName().GetAsAnsiString(ENC_UTF8) + "|4096",
                  TalvoTest::ErrorOf([&] { file.Extend(10); }));
        // Clearing gives the space back but leaves the file open, so the next write works.
        EXPECT_TRUE(file.Clear());
        EXPECT_EQ(0u, SwapFile::GetUsedSwapDiskSize());
        ASSERT_EQ(3, file.Write("abc", 3));
        EXPECT_EQ(0u, TalvoTest::ErrorOf([&] { file.ReOpen(OPENMODE_READWRITE_NEW); }).find("HY000|3|CannotReopenSwapFile|"));
        file.SetErrorMode(IFile::ERROR_RETURN_VALUE);
        EXPECT_FALSE(file.ReOpen(OPENMODE_READWRITE_NEW));
        // Closing returns the three bytes at once, while the object still exists.
        file.Close();
        EXPECT_EQ(0u, SwapFile::GetUsedSwapDiskSize());
    }
}
