#include "Support/PlatformAbstraction/BinaryFile.h"

#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ProductException.h"
#include "Support/Exceptions/SupportError.h"

#include "common/RecordingLogger.h"
#include "common/TempDirectory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace Talvo::Support;

namespace
{
    talvo_wstring Wide(const std::string& in_text)
    {
        return talvo_wstring(in_text.data(), static_cast<talvo_int32>(in_text.size()), ENC_UTF8);
    }

    std::string Narrow(const talvo_wstring& in_text)
    {
        return in_text.GetAsAnsiString(ENC_UTF8);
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
            char buffer[256];
            size_t got;
            while ((got = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
            {
                content.append(buffer, got);
            }
            std::fclose(file);
        }
        return content;
    }

    // The key of the error that in_action throws, or "" when it throws none.
    template <typename Action>
    std::string ThrownKey(Action in_action, std::vector<std::string>* out_params = nullptr)
    {
        try
        {
            in_action();
        }
        catch (const ErrorException& e)
        {
            EXPECT_EQ(SUPPORT_ERROR, e.GetComponentId());
            if (nullptr != out_params)
            {
                for (const LocalizableString& param : e.GetMessageParams())
                {
                    out_params->push_back(Narrow(param.GetText()));
                }
            }
            return Narrow(e.GetMessageKeyOrText());
        }
        return std::string();
    }

    class BinaryFileTest : public testing::Test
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

TEST_F(BinaryFileTest, OpenFailuresNameTheirCause)
{
    WriteFile(m_dir.File("exists"), "x");
    struct Case
    {
        const char* m_name;
        talvo_wstring m_path;
        FileOpenMode m_mode;
        const char* m_key;
        size_t m_paramCount;
    };
    const Case cases[] = {
        { "NULL path", talvo_wstring(), OPENMODE_READONLY, "InvalidFileName", 1 },
        { "empty path", talvo_wstring::Empty(), OPENMODE_WRITEONLY, "InvalidFileName", 1 },
        { "directory", Wide(m_dir.Path()), OPENMODE_READONLY, "CannotOpenFileIsDir", 1 },
        { "missing file read", Wide(m_dir.File("missing")), OPENMODE_READONLY, "CannotOpenFile", 2 },
        { "missing folder write", Wide(m_dir.File("no/such")), OPENMODE_WRITEONLY, "CannotOpenFile", 2 },
        { "existing only", Wide(m_dir.File("missing")), OPENMODE_READWRITE_EXISTING, "CannotOpenFile", 2 },
        { "bad mode", Wide(m_dir.File("exists")), static_cast<FileOpenMode>(8), "UnrecognizedOpenMode", 0 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        std::vector<std::string> params;
        EXPECT_EQ(c.m_key, ThrownKey([&] { BinaryFile file(c.m_path, c.m_mode, nullptr, true, false); }, &params));
        EXPECT_EQ(c.m_paramCount, params.size());

        // Without the throw flag the failure is logged and the file stays closed.
        if (0 != std::string("UnrecognizedOpenMode").compare(c.m_key))
        {
            TalvoTest::RecordingLogger log;
            BinaryFile file(c.m_path, c.m_mode, &log, false, false);
            EXPECT_FALSE(file.IsOpen());
            EXPECT_EQ(1u, log.GetRecords().size());
        }
    }
}

TEST_F(BinaryFileTest, CreatedFilePermissions)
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
            BinaryFile file(Wide(path), OPENMODE_WRITEONLY, nullptr, true, c.m_isOwnerOnly);
            EXPECT_TRUE(file.IsOpen());
        }
        struct stat status;
        ASSERT_EQ(0, stat(path.c_str(), &status));
        EXPECT_EQ(c.m_expected, status.st_mode & 0777);
    }
}

TEST_F(BinaryFileTest, OwnerOnlyFileIsNotOpenedThroughLink)
{
    const std::string target = m_dir.File("target");
    WriteFile(target, "keep");
    const std::string link = m_dir.File("link");
    ASSERT_EQ(0, symlink(target.c_str(), link.c_str()));
    EXPECT_EQ("CannotOpenFile", ThrownKey([&] { BinaryFile file(Wide(link), OPENMODE_WRITEONLY, nullptr, true, true); }));
    EXPECT_EQ("keep", ReadFile(target));
}

TEST_F(BinaryFileTest, OwnerOnlyFileOfAnotherUserIsRefusedUntouched)
{
    const std::string path = m_dir.File("planted");
    WriteFile(path, "keep");
    if (0 != chown(path.c_str(), 65534, 65534))
    {
        GTEST_SKIP() << "files cannot be given to another user here";
    }
    for (const FileOpenMode mode : { OPENMODE_WRITEONLY, OPENMODE_READWRITE_EXISTING, OPENMODE_READ_APPEND })
    {
        EXPECT_EQ("CannotOpenFile", ThrownKey([&] { BinaryFile file(Wide(path), mode, nullptr, true, true); }));
    }
    EXPECT_EQ("keep", ReadFile(path));
    // Without the owner-only flag the file is opened as before.
    BinaryFile shared(Wide(path), OPENMODE_READONLY, nullptr, true, false);
}

TEST_F(BinaryFileTest, WriteSeekReadAndModes)
{
    const std::string path = m_dir.File("data");
    {
        BinaryFile file(Wide(path), OPENMODE_READWRITE_NEW, nullptr, true, false);
        file.SetErrorMode(IFile::ERROR_THROW_EXCEPTION);
        EXPECT_EQ(10, file.Write("0123456789", 10));
        EXPECT_EQ(10, file.GetPosition());

        struct SeekCase
        {
            talvo_int64 m_offset;
            IFile::SeekDirection m_direction;
            talvo_int64 m_position;
        };
        const SeekCase seeks[] = {
            { 2, IFile::DIRECTION_FROM_START, 2 },
            { 3, IFile::DIRECTION_FORWARD, 5 },
            { 1, IFile::DIRECTION_BACKWARD, 4 },
            { 4, IFile::DIRECTION_FROM_END, 6 },
        };
        for (const SeekCase& s : seeks)
        {
            EXPECT_EQ(s.m_position, file.Seek(s.m_offset, s.m_direction));
        }
        char buffer[8] = {};
        EXPECT_EQ(4, file.Read(buffer, sizeof(buffer)));
        EXPECT_EQ("6789", std::string(buffer, 4));
        EXPECT_EQ(0, file.Read(buffer, sizeof(buffer)));
        EXPECT_TRUE(file.GetName() == Wide(path));
        EXPECT_GE(file.GetFD(), 0);
    }

    // Append mode writes behind the existing bytes.
    {
        BinaryFile file(Wide(path), OPENMODE_APPEND, nullptr, true, false);
        EXPECT_EQ(2, file.Write("ab", 2));
    }
    EXPECT_EQ("0123456789ab", ReadFile(path));

    // Write-only mode empties the file.
    {
        BinaryFile file(Wide(path), OPENMODE_WRITEONLY, nullptr, true, false);
    }
    EXPECT_EQ("", ReadFile(path));
}

TEST_F(BinaryFileTest, ReadFullyShortOfDataFails)
{
    const std::string path = m_dir.File("short");
    WriteFile(path, "abc");
    BinaryFile file(Wide(path), OPENMODE_READONLY, nullptr, true, false);
    char buffer[4];

    // Return-value mode: false, no exception.
    EXPECT_EQ(IFile::ERROR_THROW_EXCEPTION, file.GetErrorMode());
    file.SetErrorMode(IFile::ERROR_RETURN_VALUE);
    EXPECT_FALSE(file.ReadFully(buffer, 4));

    file.Seek(0, IFile::DIRECTION_FROM_START);
    EXPECT_TRUE(file.ReadFully(buffer, 3));
    EXPECT_EQ("abc", std::string(buffer, 3));

    file.Seek(0, IFile::DIRECTION_FROM_START);
    file.SetErrorMode(IFile::ERROR_THROW_EXCEPTION);
    EXPECT_EQ("ReadFullyEOF", ThrownKey([&] { file.ReadFully(buffer, 4); }));
}

TEST_F(BinaryFileTest, RejectedArgumentsByErrorMode)
{
    const std::string path = m_dir.File("args");
    BinaryFile file(Wide(path), OPENMODE_READWRITE_NEW, nullptr, true, false);
    BinaryFile closed(Wide(m_dir.File("closed")), OPENMODE_WRITEONLY, nullptr, true, false);
    closed.Close();
    char buffer[4];

    struct Case
    {
        const char* m_key;
        BinaryFile* m_file;
        void* m_buffer;
        talvo_int64 m_size;
        bool m_isRead;
    };
    const Case cases[] = {
        { "BinaryFileRWNullBuffer", &file, nullptr, 4, true },
        { "BinaryFileRWNullBuffer", &file, nullptr, 4, false },
        { "BinaryFileNegSize", &file, buffer, -1, true },
        { "BinaryFileNegSize", &file, buffer, -1, false },
        { "BinaryFileNotOpen", &closed, buffer, 4, true },
        { "BinaryFileNotOpen", &closed, buffer, 4, false },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.m_key) + (c.m_isRead ? " read" : " write"));
        auto call = [&c] {
            return c.m_isRead ? c.m_file->Read(c.m_buffer, c.m_size) : c.m_file->Write(c.m_buffer, c.m_size);
        };
        TalvoTest::RecordingLogger log;
        c.m_file->SetErrorMode(IFile::ERROR_RETURN_VALUE);
        EXPECT_EQ(-1, call());
        c.m_file->SetErrorMode(IFile::ERROR_THROW_EXCEPTION);
        EXPECT_EQ(c.m_key, ThrownKey(call));
    }
    EXPECT_EQ("InvalidArgument", ThrownKey([&] { file.SetErrorMode(static_cast<IFile::ErrorMode>(2)); }));
}

TEST_F(BinaryFileTest, ExtendGrowsClearEmptiesReOpenSwitchesMode)
{
    const std::string path = m_dir.File("grow");
    BinaryFile file(Wide(path), OPENMODE_READWRITE_NEW, nullptr, true, false);
    file.SetErrorMode(IFile::ERROR_THROW_EXCEPTION);
    EXPECT_EQ(3, file.Write("abc", 3));
    EXPECT_EQ(8, file.Extend(8));
    EXPECT_EQ(0, file.GetPosition());
    char buffer[8];
    EXPECT_TRUE(file.ReadFully(buffer, 8));
    EXPECT_EQ(std::string("abc\0\0\0\0\0", 8), std::string(buffer, 8));
    EXPECT_EQ("BinaryFileExtendTooSmall", ThrownKey([&] { file.Extend(4); }));
    EXPECT_EQ("BinaryFileNegSize", ThrownKey([&] { file.Extend(-1); }));

    EXPECT_TRUE(file.Clear());
    EXPECT_EQ(0, file.GetPosition());
    EXPECT_EQ("", ReadFile(path));

    EXPECT_EQ(2, file.Write("xy", 2));
    EXPECT_TRUE(file.ReOpen(OPENMODE_READONLY));
    EXPECT_EQ(-1, [&] { file.SetErrorMode(IFile::ERROR_RETURN_VALUE); return file.Write("z", 1); }());
    EXPECT_EQ(2, file.Read(buffer, 8));
    EXPECT_EQ("xy", std::string(buffer, 2));
    EXPECT_EQ("UnrecognizedOpenMode", ThrownKey([&] { file.ReOpen(static_cast<FileOpenMode>(0)); }));
    // A refused mode leaves the file open.
    EXPECT_TRUE(file.IsOpen());
}

TEST_F(BinaryFileTest, AdoptedStream)
{
    const std::string path = m_dir.File("adopted");
    FILE* stream = std::fopen(path.c_str(), "w+b");
    ASSERT_NE(nullptr, stream);
    {
        BinaryFile file(Wide(path), stream, nullptr);
        EXPECT_EQ(fileno(stream), file.GetFD());
        EXPECT_EQ(5, file.Write("hello", 5));
    }
    EXPECT_EQ("hello", ReadFile(path));
    EXPECT_EQ("CannotOpenFile", ThrownKey([&] { BinaryFile file(Wide(path), nullptr, nullptr); }));
}
