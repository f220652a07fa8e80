// Enciphered swap files: byte-level reads and writes over whole enciphered blocks, the logical
// size, the block cache, and failures of the file underneath.

#include "Support/PlatformAbstraction/EncryptedRandomAccessFile.h"

#include "Support/Exceptions/ProductException.h"
#include "Support/Exceptions/SupportException.h"
#include "Support/PlatformAbstraction/EncryptedBlockIOSingleCache.h"
#include "Support/PlatformAbstraction/OpenSslAes256BlockEncryption.h"
#include "Support/PlatformAbstraction/Platform.h"
#include "common/ErrorText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace Talvo::Support;

namespace
{
    using FileBytes = std::vector<talvo_uint8>;

    // A file in memory whose n-th write, read or seek fails (0: none). Like a swap file it takes
    // no write that starts past its end.
    class VectorFile : public IFile
    {
    public:
        explicit VectorFile(FileBytes& io_bytes) : m_bytes(io_bytes) {}

        bool IsOpen() const override { return true; }
        bool Flush() override { return true; }
        ErrorMode GetErrorMode() const override { return m_mode; }
        talvo_wstring GetName() const override { return talvo_wstring("vector"); }
        talvo_int64 GetPosition() override { return m_position; }
        using IFile::Read;
        using IFile::Write;

        talvo_int64 Read(talvo_thirdparty_zrk::span<talvo_uint8> out_buffer) override
        {
            if (++m_reads == m_failRead)
            {
                return -1;
            }
            const talvo_size_t available = (m_position < static_cast<talvo_int64>(m_bytes.size())) ? m_bytes.size() - m_position : 0;
            const talvo_size_t count = std::min(available, out_buffer.size());
            if (0 == count)
            {
                return 0;
            }
            std::memcpy(out_buffer.data(), m_bytes.data() + m_position, count);
            m_position += static_cast<talvo_int64>(count);
            return static_cast<talvo_int64>(count);
        }

        bool ReOpen(FileOpenMode) override { return true; }

        talvo_int64 Seek(talvo_int64 in_offset, SeekDirection in_direction) override
        {
            if (++m_seeks == m_failSeek)
            {
                return -1;
            }
            switch (in_direction)
            {
                case DIRECTION_FORWARD: m_position += in_offset; break;
                case DIRECTION_BACKWARD: m_position -= in_offset; break;
                case DIRECTION_FROM_START: m_position = in_offset; break;
                default: m_position = static_cast<talvo_int64>(m_bytes.size()) - in_offset; break;
            }
            return m_position;
        }

        void SetErrorMode(ErrorMode in_mode) override { m_mode = in_mode; }

        talvo_int64 Write(talvo_thirdparty_zrk::span<const talvo_uint8> in_data) override
        {
            if (++m_writes == m_failWrite)
            {
                return -1;
            }
            if (static_cast<talvo_int64>(m_bytes.size()) < m_position)
            {
                ++m_writesPastEnd;
                return -1;
            }
            if (m_bytes.size() < m_position + in_data.size())
            {
                m_bytes.resize(m_position + in_data.size());
            }
            std::memcpy(m_bytes.data() + m_position, in_data.data(), in_data.size());
            m_position += static_cast<talvo_int64>(in_data.size());
            return static_cast<talvo_int64>(in_data.size());
        }

        talvo_int64 Extend(talvo_int64 in_size) override
        {
            m_bytes.resize(static_cast<size_t>(in_size));
            return in_size;
        }

        bool Clear() override
        {
            m_bytes.clear();
            m_position = 0;
            return true;
        }

        void Close() override {}

        FileBytes& m_bytes;
        talvo_int64 m_position = 0;
        ErrorMode m_mode = ERROR_RETURN_VALUE;
        int m_writes = 0;
        int m_reads = 0;
        int m_seeks = 0;
        int m_failWrite = 0;
        int m_failRead = 0;
        int m_failSeek = 0;
        int m_writesPastEnd = 0;
    };

    class EncryptedRandomAccessFileTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            Platform::InitializePlatform(false, Platform::ODBC_DRIVER);
            m_underlying = new VectorFile(m_disk);
            m_file.Attach(new EncryptedRandomAccessFile(AutoPtr<IFile>(m_underlying), nullptr));
        }

        void TearDown() override
        {
            m_file.Clear();
            Platform::UninitializePlatform();
        }

        talvo_int64 Put(talvo_int64 in_position, const std::string& in_text)
        {
            EXPECT_EQ(in_position, m_file->Seek(in_position, IFile::DIRECTION_FROM_START));
            return m_file->Write(in_text.data(), static_cast<talvo_int64>(in_text.size()));
        }

        std::string Get(talvo_int64 in_position, size_t in_size)
        {
            EXPECT_EQ(in_position, m_file->Seek(in_position, IFile::DIRECTION_FROM_START));
            std::string text(in_size, '\0');
            const talvo_int64 got = m_file->Read(&text[0], static_cast<talvo_int64>(in_size));
            text.resize(static_cast<size_t>(std::max<talvo_int64>(got, 0)));
            return text;
        }

        bool DiskHolds(const std::string& in_text) const
        {
            return m_disk.end() != std::search(m_disk.begin(), m_disk.end(), in_text.begin(), in_text.end());
        }

        FileBytes m_disk;
        VectorFile* m_underlying = nullptr;
        AutoPtr<EncryptedRandomAccessFile> m_file;
    };

    TEST_F(EncryptedRandomAccessFileTest, SmallWritesBecomeOneEncipheredBlock)
    {
        EXPECT_EQ(10, m_file->Write("PLAINTEXT1", 10));
        EXPECT_EQ(10, m_file->Write("PLAINTEXT2", 10));
        EXPECT_EQ("PLAINTEXT1PLAINTEXT2", Get(0, 20));
        EXPECT_TRUE(m_file->Flush());
        EXPECT_EQ(4096u, m_disk.size());
        EXPECT_FALSE(DiskHolds("PLAINTEXT"));
        // Past the logical end nothing more comes back, whatever the disk holds.
        EXPECT_EQ("", Get(20, 10));
        EXPECT_EQ("TEXT2", Get(15, 100));
        EXPECT_EQ(20, m_file->Seek(0, IFile::DIRECTION_FROM_END));
    }

    TEST_F(EncryptedRandomAccessFileTest, WritesAcrossBlocksAndPositionsInTheVector)
    {
        const std::string hundred(100, 'x');
        EXPECT_EQ(100, Put(4050, hundred));
        EXPECT_EQ(hundred, Get(4050, 100));
        EXPECT_EQ(std::string(4050, '\0'), Get(0, 4050));
        EXPECT_TRUE(m_file->Flush());
        EXPECT_EQ(8192u, m_disk.size());

        // One plaintext block at two offsets: two different ciphertexts.
        const std::string block(4096, 'B');
        EXPECT_EQ(4096, Put(0, block));
        EXPECT_EQ(4096, Put(4096, block));
        EXPECT_TRUE(m_file->Flush());
        EXPECT_FALSE(std::equal(m_disk.begin(), m_disk.begin() + 4096, m_disk.begin() + 4096));
        EXPECT_EQ(block + block, Get(0, 8192));
    }

    TEST_F(EncryptedRandomAccessFileTest, RandomWritesReadBackAsAPlainFileWould)
    {
        std::mt19937 random(21);
        std::string model;
        for (int i = 0; i < 300; ++i)
        {
            if (0 == i % 13)
            {
                // Grown by less or more than a block; the new bytes are zeros.
                model.resize(model.size() + random() % 6000, '\0');
                ASSERT_EQ(static_cast<talvo_int64>(model.size()),
                          m_file->Extend(static_cast<talvo_int64>(model.size())));
            }
            // Now and then past the end, leaving blocks unwritten before the write.
            const talvo_int64 position = random() % (model.size() + 1 + ((0 == i % 5) ? 9000 : 0));
            const size_t size = 1 + random() % ((0 == i % 10) ? 9000 : 300);
            std::string text(size, '\0');
            for (char& c : text)
            {
                c = static_cast<char>('a' + random() % 26);
            }
            ASSERT_EQ(static_cast<talvo_int64>(size), Put(position, text));
            if (model.size() < position + size)
            {
                model.resize(position + size, '\0');
            }
            model.replace(static_cast<size_t>(position), size, text);
            if (0 == i % 7)
            {
                const talvo_int64 from = random() % (model.size() + 100);
                const size_t length = random() % 10000;
                const std::string expected = (static_cast<size_t>(from) < model.size()) ? model.substr(from, length) : "";
                ASSERT_EQ(expected, Get(from, length)) << i;
            }
        }
        EXPECT_EQ(model, Get(0, model.size()));
        EXPECT_TRUE(m_file->Flush());
        EXPECT_FALSE(DiskHolds(model.substr(100, 32)));
    }

    // Writes and extends that leave blocks behind them unwritten, as a hash join's partition
    // file does (it extends by a slot and writes slots at their offsets): the file underneath
    // is never written past its end, and every skipped byte reads back as zero.
    TEST_F(EncryptedRandomAccessFileTest, WritesAndExtendsPastTheEndReadBackZerosBeforeThem)
    {
        // Where the file stands: no seek, which would write the cached block back.
        const talvo_int64 here = -1;
        struct Step
        {
            talvo_int64 m_position;
            // Written there; empty: Extend to m_position instead.
            std::string m_text;
        };
        struct Case
        {
            const char* m_what;
            std::vector<Step> m_steps;
        };
        const std::string block(4096, 's');
        const Case cases[] = {
            {"a write three blocks on", {{12288, "late"}}},
            {"a write inside a block past the end", {{5, "x"}, {9000, "y"}}},
            {"an extend, then a write before its end", {{12289, ""}, {100, "early"}}},
            {"slots extended and written in turn",
             {{8192, ""}, {0, block + block}, {16384, ""}, {8192, block + block}}},
            {"a slot written before the one extended last",
             {{16384, ""}, {8192, block}, {0, block}}},
            {"a short write, then whole blocks after it",
             {{0, "head"}, {here, block + block + block}}},
            {"an extend, then a write after it", {{5000, ""}, {here, block + "tail"}}},
            {"an extend by less than a block", {{10, "ten bytes!"}, {30, ""}, {40, "z"}}},
        };
        // One case: a failed step ends it, not the test.
        const auto run = [&](const Case& c) {
            m_disk.clear();
            m_underlying = new VectorFile(m_disk);
            m_file.Attach(new EncryptedRandomAccessFile(AutoPtr<IFile>(m_underlying), nullptr));
            std::string model;
            for (const Step& step : c.m_steps)
            {
                const talvo_int64 position =
                    (here == step.m_position) ? m_file->GetPosition() : step.m_position;
                const size_t end = static_cast<size_t>(position) + step.m_text.size();
                model.resize(std::max(model.size(), end), '\0');
                if (step.m_text.empty())
                {
                    ASSERT_EQ(position, m_file->Extend(position));
                    continue;
                }
                model.replace(static_cast<size_t>(position), step.m_text.size(), step.m_text);
                const talvo_int64 size = static_cast<talvo_int64>(step.m_text.size());
                ASSERT_EQ(size, (here == step.m_position) ? m_file->Write(step.m_text.data(), size)
                                                          : Put(position, step.m_text));
            }
            EXPECT_EQ(model, Get(0, model.size() + 10));
            EXPECT_TRUE(m_file->Flush());
            EXPECT_EQ(model, Get(0, model.size()));
            EXPECT_EQ(0, m_underlying->m_writesPastEnd);
            EXPECT_EQ((model.size() + 4095) / 4096 * 4096, m_disk.size());
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_what);
            run(c);
        }
    }

    TEST_F(EncryptedRandomAccessFileTest, ExtendOnlyGrowsTheLogicalSize)
    {
        ASSERT_EQ(5, m_file->Write("hello", 5));
        EXPECT_EQ(5, m_file->Extend(5));
        EXPECT_EQ(-1, m_file->Extend(4));
        EXPECT_EQ(-1, m_file->Extend(-1));
        EXPECT_EQ(10000, m_file->Extend(10000));
        EXPECT_EQ(10000, m_file->Seek(0, IFile::DIRECTION_FROM_END));
        EXPECT_EQ(std::string("hello") + std::string(5, '\0'), Get(0, 10));
        m_file->SetErrorMode(IFile::ERROR_THROW_EXCEPTION);
        EXPECT_THROW(m_file->Extend(9999), ProductException);
        EXPECT_THROW(m_file->Extend(-2), ProductException);
        EXPECT_TRUE(m_file->Clear());
        EXPECT_EQ(0, m_file->Seek(0, IFile::DIRECTION_FROM_END));
        EXPECT_EQ("", Get(0, 10));
    }

    TEST_F(EncryptedRandomAccessFileTest, FailuresOfTheFileUnderneathComeOut)
    {
        struct Case
        {
            const char* m_what;
            int VectorFile::*m_failure;
            int VectorFile::*m_count;
        };
        const Case cases[] = {{"write", &VectorFile::m_failWrite, &VectorFile::m_writes},
                              {"read", &VectorFile::m_failRead, &VectorFile::m_reads},
                              {"seek", &VectorFile::m_failSeek, &VectorFile::m_seeks}};
        for (const Case& c : cases)
        {
            for (IFile::ErrorMode mode : {IFile::ERROR_RETURN_VALUE, IFile::ERROR_THROW_EXCEPTION})
            {
                SCOPED_TRACE(std::string(c.m_what) + " " + std::to_string(mode));
                m_disk.clear();
                m_underlying = new VectorFile(m_disk);
                m_file.Attach(new EncryptedRandomAccessFile(AutoPtr<IFile>(m_underlying), nullptr));
                ASSERT_EQ(4096, m_file->Write(std::string(4096, 'a').data(), 4096));
                m_file->SetErrorMode(mode);
                // The next call of the kind fails: a write over two blocks reads block 0 back,
                // and caching block 1 writes block 0 out.
                m_underlying->*c.m_failure = m_underlying->*c.m_count + 1;
                bool isReported = false;
                try
                {
                    isReported = (4094 != m_file->Seek(4094, IFile::DIRECTION_FROM_START)) ||
                                 (4 != m_file->Write("wxyz", 4)) || !m_file->Flush();
                }
                catch (const SupportException&)
                {
                    isReported = true;
                }
                EXPECT_TRUE(isReported);
            }
        }
    }

    TEST_F(EncryptedRandomAccessFileTest, TheCacheRefusesBadBlockNumbersAndRanges)
    {
        FileBytes disk;
        VectorFile file(disk);
        OpenSslAes256BlockEncryption cipher(nullptr);
        EncryptedBlockIOSingleCache cache(file, cipher);
        FileBytes block(4096, 7);
        const std::string negative = "HY000|3|SwapEncryptionError|EncryptedBlockIOSingleCache::";
        EXPECT_EQ(negative + "WriteBlock|Invalid negative block index", TalvoTest::ErrorOf([&] { cache.WriteBlock(-1, block.data(), false); }));
        EXPECT_EQ(negative + "ReadBlock|Invalid negative block index", TalvoTest::ErrorOf([&] { cache.ReadBlock(-1, block.data()); }));
        EXPECT_EQ(negative + "UpdateBlock|Invalid negative block index", TalvoTest::ErrorOf([&] { cache.UpdateBlock(-1, block.data(), 0, 1); }));
        EXPECT_EQ(negative + "UpdateBlock|Invalid offset or size or trying to update past a block boundaries",
                  TalvoTest::ErrorOf([&] { cache.UpdateBlock(0, block.data(), 4095, 2); }));
        EXPECT_EQ(negative + "DoReadBlock|Disk read error", TalvoTest::ErrorOf([&] { cache.UpdateBlock(3, block.data(), 0, 1); }));
        // A cached block reaches the disk only when flushed.
        cache.WriteBlock(2, block.data(), true);
        EXPECT_TRUE(disk.empty());
        cache.Flush();
        EXPECT_EQ(3u * 4096, disk.size());
        FileBytes back(4096);
        cache.Clear();
        EXPECT_TRUE(disk.empty());
    }
}
