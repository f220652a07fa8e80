#include "Support/PlatformAbstraction/DirectoryUtil.h"
#include "Support/PlatformAbstraction/FileOpenMode.h"
#include "Support/PlatformAbstraction/FileSystemUtils.h"
#include "Support/PlatformAbstraction/FileUtils.h"

#include "Support/Exceptions/ErrorException.h"

#include "common/TempDirectory.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// The file's own names, apart from the other test files of its unity batch.
namespace FileSystemTestScope
{

using namespace Talvo::Support;

namespace
{
    talvo_wstring Wide(const std::string& in_text)
    {
        return talvo_wstring(in_text.data(), static_cast<talvo_int32>(in_text.size()), ENC_UTF8);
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
}

TEST(FileOpenModeTest, FlagsAndModeStrings)
{
    struct Case
    {
        int m_mode;
        int m_flags;
        const char* m_modeString;
    };
    const Case cases[] = {
        { 1, O_RDONLY, "rb" },
        { 2, O_WRONLY | O_CREAT | O_TRUNC, "wb" },
        { 3, O_WRONLY | O_CREAT | O_APPEND, "ab" },
        { 4, O_RDWR, "r+b" },
        { 5, O_RDWR | O_CREAT | O_TRUNC, "w+b" },
        { 6, O_RDWR | O_CREAT | O_APPEND, "a+b" },
        { 7, O_RDWR | O_CREAT | O_TRUNC, "w+b" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_mode);
        EXPECT_EQ(c.m_flags, GetOpenFlags(static_cast<FileOpenMode>(c.m_mode)));
        EXPECT_STREQ(c.m_modeString, FileUtils::GetModeString(static_cast<FileOpenMode>(c.m_mode)));
    }

    const int badModes[] = { 0, 8, -1 };
    for (int mode : badModes)
    {
        SCOPED_TRACE(mode);
        EXPECT_EQ("UnrecognizedOpenMode", ThrownKey([mode] { GetOpenFlags(static_cast<FileOpenMode>(mode)); }));
        EXPECT_EQ("UnrecognizedOpenMode",
                  ThrownKey([mode] { FileUtils::GetModeString(static_cast<FileOpenMode>(mode)); }));
    }
}

TEST(FileSystemUtilsTest, CreateDirectory)
{
    TalvoTest::TempDirectory dir;
    ASSERT_FALSE(dir.Path().empty());
    const mode_t oldMask = umask(022);

    const std::string path = dir.File("made");
    EXPECT_TRUE(FileSystemUtils::CreateDirectory(Wide(path)));
    struct stat status;
    ASSERT_EQ(0, stat(path.c_str(), &status));
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    EXPECT_EQ(0755u, status.st_mode & 0777);

    // An existing folder is not an error.
    EXPECT_FALSE(FileSystemUtils::CreateDirectory(Wide(path)));

    // A file in the way, a missing parent and an empty path are.
    const std::string file = dir.File("plain");
    FILE* stream = std::fopen(file.c_str(), "w");
    ASSERT_NE(nullptr, stream);
    std::fclose(stream);
    EXPECT_EQ("CannotOpenFile", ThrownKey([&] { FileSystemUtils::CreateDirectory(Wide(file)); }));
    EXPECT_EQ("CannotOpenFile", ThrownKey([&] { FileSystemUtils::CreateDirectory(Wide(dir.File("a/b"))); }));
    EXPECT_EQ("CannotOpenFile", ThrownKey([&] { FileSystemUtils::CreateDirectory(talvo_wstring::Empty()); }));

    umask(oldMask);
    EXPECT_TRUE(FileSystemUtils::GetFileSeparator() == talvo_wstring(L"/"));
}

TEST(DirectoryUtilTest, IsPathRelative)
{
    struct Case
    {
        const char* m_path;
        bool m_isRelative;
    };
    const Case cases[] = {
        { "/etc/odbc.ini", false },
        { "/", false },
        { "odbc.ini", true },
        { "./odbc.ini", true },
        { "~/odbc.ini", true },
        { "", true },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_path);
        EXPECT_EQ(c.m_isRelative, DirectoryUtil::IsPathRelative(c.m_path));
    }
}

TEST(DirectoryUtilTest, BinaryPathIsTheObjectHoldingThisCode)
{
    // Linked statically into this test, the code lives in the test executable itself; linked
    // as the library's shared copy, in that copy beside it.
    char executable[PATH_MAX];
    ASSERT_NE(nullptr, realpath("/proc/self/exe", executable));
    std::string expected(executable);
#ifdef TALVO_SHARED_TEST_LIBS
    expected = expected.substr(0, expected.rfind('/')) + "/libSupport_shared.so";
#endif

    EXPECT_EQ(expected, DirectoryUtil::GetBinaryPath().GetAsAnsiString(ENC_UTF8));
    EXPECT_EQ(expected.substr(0, expected.rfind('/')), DirectoryUtil::GetDirectoryPath().GetAsAnsiString(ENC_UTF8));
}
}  // namespace FileSystemTestScope
