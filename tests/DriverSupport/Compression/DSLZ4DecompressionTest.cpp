// LZ4 frames made at test time by the lz4 command, decompressed in place or to a known size.

#include "DriverSupport/Compression/DSLZ4Decompression.h"

#include "DriverSupport/DSTestSupport.h"
#include "common/FileText.h"
#include "common/RecordingLogger.h"
#include "common/TempDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>

namespace
{
using Talvo::DriverSupport::DSLZ4FDcompress;

class DSLZ4DecompressionTest : public ::testing::Test
{
protected:
    // The lz4 command's frame of in_plain; in_options go on its command line.
    std::string Compress(const std::string& in_plain, const std::string& in_options = "")
    {
        const std::string in = m_dir.File("plain" + std::to_string(m_files));
        const std::string out = m_dir.File("frame" + std::to_string(m_files++));
        std::ofstream(in, std::ios::binary) << in_plain;
        const std::string command = "lz4 -q -f " + in_options + " '" + in + "' '" + out + "'";
        EXPECT_EQ(0, std::system(command.c_str())) << command;
        return TalvoTest::ReadFileText(out);
    }

    // Text that compresses, yet differs from line to line.
    static std::string Plain(size_t in_size)
    {
        std::string text;
        text.reserve(in_size + 32);
        for (size_t i = 0; text.size() < in_size; ++i)
        {
            text += "row " + std::to_string(i * 7919 % 100003) + ";";
        }
        text.resize(in_size);
        return text;
    }

    std::string Decompress(std::string io_data, size_t in_max = Talvo::DriverSupport::DS_LZ4F_DEFAULT_MAX_DECOMPRESSED_SIZE)
    {
        DSLZ4FDcompress(io_data, io_data.size(), m_log, "File x: ", in_max);
        return io_data;
    }

    TalvoTest::TempDirectory m_dir;
    TalvoTest::RecordingLogger m_log;
    int m_files = 0;
};

TEST_F(DSLZ4DecompressionTest, FramesComeBackAsTheirBytes)
{
    struct Case
    {
        const char* name;
        size_t size;
        const char* options;
    };
    const Case cases[] = {
        {"empty frame", 0, ""},
        {"one byte", 1, ""},
        {"small", 1000, ""},
        {"exactly one output block", Talvo::DriverSupport::DS_LZ4F_OUTPUT_BLOCK_SIZE, ""},
        {"several output blocks", 9 * 1024 * 1024 + 17, ""},
        {"linked blocks with checksums", 5 * 1024 * 1024, "--content-size -BD -BX"},
        {"small frame blocks", 300 * 1024, "-B4"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string plain = Plain(c.size);
        EXPECT_EQ(plain, Decompress(Compress(plain, c.options)));
    }
}

TEST_F(DSLZ4DecompressionTest, ConcatenatedFramesComeBackToBack)
{
    const std::string first = Plain(5 * 1024 * 1024 + 3);
    const std::string second = "the second frame";
    const std::string third = Plain(1000);
    EXPECT_EQ(first + second + third, Decompress(Compress(first) + Compress(second) + Compress(third)));
}

TEST_F(DSLZ4DecompressionTest, NoInputLeavesTheDataAlone)
{
    std::string data = "not compressed";
    DSLZ4FDcompress(data, 0, m_log, "P: ");
    EXPECT_EQ("not compressed", data);
    std::string empty;
    DSLZ4FDcompress(empty, 10, m_log, "P: ");
    EXPECT_TRUE(empty.empty());
    bool logged = false;
    for (const std::string& record : m_log.GetRecords())
    {
        logged = logged || (record.find("P: No compressed data passed in.") != std::string::npos);
    }
    EXPECT_TRUE(logged);
}

TEST_F(DSLZ4DecompressionTest, OnlyThePrefixOfTheBufferIsRead)
{
    const std::string frame = Compress("abc");
    std::string data = frame + "trailing bytes that are not a frame";
    DSLZ4FDcompress(data, frame.size(), m_log, "P: ");
    EXPECT_EQ("abc", data);
}

TEST_F(DSLZ4DecompressionTest, BadInputFailsAndLeavesTheDataAsItWas)
{
    const std::string plain = Plain(6 * 1024 * 1024);
    const std::string frame = Compress(plain);
    std::string corrupt = frame;
    corrupt[0] = '\x00'; // magic number
    std::string badBlock = frame;
    badBlock[frame.size() / 2] ^= 0x5A;
    badBlock[frame.size() / 2 + 1] ^= 0x5A;

    struct Case
    {
        const char* name;
        std::string input;
        const char* expected; // error text up to LZ4's own reason
    };
    const Case cases[] = {
        {"truncated inside a block", frame.substr(0, frame.size() / 2), "HY000|110|DSLZ4FDecompressionError|F: |LZ4F_decompress|input ends inside a frame"},
        {"truncated before the end mark", frame.substr(0, frame.size() - 4), "HY000|110|DSLZ4FDecompressionError|F: |LZ4F_decompress|input ends inside a frame"},
        {"header only", frame.substr(0, 7), "HY000|110|DSLZ4FDecompressionError|F: |LZ4F_decompress|input ends inside a frame"},
        {"bad magic number", corrupt, "HY000|110|DSLZ4FDecompressionError|F: |LZ4F_decompress|ERROR_frameType_unknown"},
        {"bytes changed in a block", badBlock, "HY000|110|DSLZ4FDecompressionError|F: |LZ4F_decompress|ERROR_"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string data = c.input;
        const std::string error = DSTest::ErrorOf([&] { DSLZ4FDcompress(data, data.size(), m_log, "F: "); });
        EXPECT_EQ(0u, error.rfind(c.expected, 0)) << error;
        EXPECT_EQ(c.input, data);
        // The thread's next decompression starts clean after the failed one.
        EXPECT_EQ(plain, Decompress(frame));
    }
}

TEST_F(DSLZ4DecompressionTest, OutputAboveTheBoundFails)
{
    // A few kilobytes of frame that claim 64 MiB of zeros.
    const std::string frame = Compress(std::string(64 * 1024 * 1024, '\0'));
    ASSERT_LT(frame.size(), 1024u * 1024u);
    std::string data = frame;
    EXPECT_EQ("HY000|110|DSLZ4FDecompressionError|F: |LZ4F_decompress|decompressed data exceeds 10485760 bytes",
              DSTest::ErrorOf([&] { DSLZ4FDcompress(data, data.size(), m_log, "F: ", 10 * 1024 * 1024); }));
    EXPECT_EQ(frame, data);
    EXPECT_EQ(std::string(64 * 1024 * 1024, '\0'), Decompress(frame, 64 * 1024 * 1024));
}

TEST_F(DSLZ4DecompressionTest, KnownSizeGivesExactlyThatManyBytesOrFails)
{
    const std::string plain = Plain(5 * 1024 * 1024 + 11);
    const std::string frame = Compress(plain);
    const std::string small = Compress("abc");
    std::string corrupt = frame;
    corrupt[0] = '\x00';
    const size_t size = plain.size();
    struct Case
    {
        const char* name;
        std::string input;
        size_t expectedSize;
        std::string result; // the bytes, or the error up to LZ4's own reason
    };
    const Case cases[] = {
        {"one frame", frame, size, plain},
        {"two frames back to back", frame + small, size + 3, plain + "abc"},
        {"nothing expected, nothing given", "", 0, ""},
        {"nothing given", "", 7, "HY000|110|DSLZ4FMissingCompressedDataError|F: |7"},
        {"nothing expected", small, 0,
         "HY000|110|DSLZ4FIncorrectExpectedDecompressedDataSizeError|F: |" + std::to_string(small.size())},
        {"trailing bytes after the frame", frame + "junk!", size, "HY000|110|DSLZ4FCompressedDataMissedError|F: |5"},
        {"a second frame beyond the size", frame + small, size, "HY000|110|DSLZ4FCompressedDataMissedError|F: |" +
                                                                  std::to_string(small.size())},
        {"expected more than the frames hold", frame + small, size + 4,
         "HY000|110|DSLZ4FDecompressedDataSmallerThanExpectedError|F: |" + std::to_string(size + 3) + "|" +
             std::to_string(size + 4)},
        {"truncated inside a block", frame.substr(0, frame.size() / 2), size,
         "HY000|110|DSLZ4FDecompressedDataSmallerThanExpectedError|F: |"},
        {"truncated end mark", frame.substr(0, frame.size() - 4), size,
         "HY000|110|DSLZ4FDecompressionError|F: |LZ4F_decompress|the frame does not end where the expected size is "
         "reached"},
        {"bad magic number", corrupt, size, "HY000|110|DSLZ4FDecompressionError|F: |LZ4F_decompress|ERROR_frameType_unknown"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string result;
        const std::string error = DSTest::ErrorOf(
            [&] { result = DSLZ4FDcompress(m_log, c.input.data(), c.input.size(), c.expectedSize, "F: "); });
        if ("no error" == error)
        {
            EXPECT_EQ(c.result.size(), result.size());
            EXPECT_TRUE(c.result == result);
        }
        else
        {
            EXPECT_EQ(0u, error.rfind(c.result, 0)) << error;
        }
    }
}

// Fed in pieces, every split point included, the frames give what the whole input gives.
TEST_F(DSLZ4DecompressionTest, PiecesGiveWhatTheWholeInputGives)
{
    const std::string plain = Plain(150000);
    const std::string frame = Compress(plain, "-B4 -BD --content-size");
    const std::string small = Compress("abc");
    struct Case
    {
        const char* name;
        std::string input;
        size_t expectedSize;
    };
    const size_t size = plain.size();
    const Case cases[] = {
        {"one frame", frame, size},
        {"two frames back to back", frame + small, size + 3},
        {"nothing given", "", 7},
        {"nothing expected", small, 0},
        {"trailing bytes after the frame", frame + "junk!", size},
        {"a second frame beyond the size", frame + small, size},
        {"expected more than the frames hold", frame + small, size + 4},
        {"truncated inside a block", frame.substr(0, frame.size() / 2), size},
        {"truncated end mark", frame.substr(0, frame.size() - 4), size},
    };
    const size_t pieceSizes[] = {1, 3, 7, 4093, 65537};
    // The pieces' trace records (several per piece fed) are not read here: keeping them made the
    // test twenty times slower.
    TalvoTest::RecordingLogger pieceLog(Talvo::Support::LOG_DEBUG);
    for (const Case& c : cases)
    {
        std::string whole;
        const std::string wholeError = DSTest::ErrorOf(
            [&] { whole = DSLZ4FDcompress(m_log, c.input.data(), c.input.size(), c.expectedSize, "F: "); });
        for (const size_t piece : pieceSizes)
        {
            SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(piece));
            std::string result(c.expectedSize, '\0');
            const std::string error = DSTest::ErrorOf([&] {
                Talvo::DriverSupport::DSLZ4FStreamDecompressor stream(pieceLog, &result[0], c.expectedSize, "F: ");
                for (size_t at = 0; at < c.input.size(); at += piece)
                {
                    stream.Feed(c.input.data() + at, std::min(piece, c.input.size() - at));
                }
                stream.Finish();
            });
            EXPECT_EQ(wholeError, error);
            if ("no error" == error)
            {
                EXPECT_TRUE(whole == result);
            }
        }
    }
}
}
