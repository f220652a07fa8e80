// The zero-run image of plain row blocks: which blocks are coded, round trips over the shapes a
// block takes, images no larger than the bytes plus their record headers, and damaged images
// refused.

#include "DSI/TemporaryTable/ZeroRunCodec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

using Talvo::DSI::ZeroRunCodec;

namespace
{
    std::vector<talvo_uint8> Bytes(const std::string& in_text)
    {
        return std::vector<talvo_uint8>(in_text.begin(), in_text.end());
    }

    std::vector<talvo_uint8> Encoded(const std::vector<talvo_uint8>& in_data)
    {
        std::vector<talvo_uint8> image;
        image.resize(ZeroRunCodec::Encode(in_data.data(), in_data.size(), image));
        return image;
    }

    void PutCount(size_t in_count, std::vector<talvo_uint8>& io_image)
    {
        for (; in_count >= 0x80; in_count >>= 7)
        {
            io_image.push_back(static_cast<talvo_uint8>(in_count | 0x80));
        }
        io_image.push_back(static_cast<talvo_uint8>(in_count));
    }

    // The image byte by byte: a zero run is counted when it starts or ends the block or is at
    // least eight long; the bytes between two counted runs are one literal.
    std::vector<talvo_uint8> ReferenceImage(const std::vector<talvo_uint8>& in_data)
    {
        std::vector<std::pair<size_t, size_t>> runs;
        for (size_t i = 0; i < in_data.size();)
        {
            size_t end = i;
            while ((end < in_data.size()) && (0 == in_data[end]))
            {
                ++end;
            }
            if ((0 == i) || (end == in_data.size()) || (end - i >= 8))
            {
                runs.emplace_back(i, end);
            }
            i = (end == i) ? i + 1 : end;
        }
        if (runs.empty() || (0 != runs.front().first))
        {
            runs.insert(runs.begin(), {0, 0});
        }
        std::vector<talvo_uint8> image;
        for (size_t r = 0; r < runs.size(); ++r)
        {
            const size_t literalEnd = (r + 1 < runs.size()) ? runs[r + 1].first : in_data.size();
            PutCount(runs[r].second - runs[r].first, image);
            PutCount(literalEnd - runs[r].second, image);
            image.insert(image.end(), in_data.begin() + runs[r].second, in_data.begin() + literalEnd);
        }
        return in_data.empty() ? std::vector<talvo_uint8>() : image;
    }

    // Whether the block's runs pay, byte by byte: the image of the block up to the end of the
    // sample after its first run, less the zeros still running there, takes at most three
    // quarters of the sample. A block whose last run begins by the sample's end pays.
    bool ReferencePays(const std::vector<talvo_uint8>& in_data)
    {
        size_t first = 0;
        while ((first < in_data.size()) && (0 == in_data[first]))
        {
            ++first;
        }
        size_t last = in_data.size();
        while ((last > first) && (0 == in_data[last - 1]))
        {
            --last;
        }
        const size_t sampleEnd = first + ZeroRunCodec::SAMPLE_LENGTH;
        if (sampleEnd >= last)
        {
            return true;
        }
        size_t end = sampleEnd;
        while (0 == in_data[end - 1])
        {
            --end;
        }
        const std::vector<talvo_uint8> sample(in_data.begin(), in_data.begin() + end);
        return 4 * ReferenceImage(sample).size() <= 3 * ZeroRunCodec::SAMPLE_LENGTH;
    }

    // The word scan gives the reference's image byte for byte: runs of every length near the
    // threshold, at every offset to the scan's groups and strides, and next to the block's ends.
    TEST(ZeroRunCodecTest, TheScanKeepsTheRunsTheByteRuleKeeps)
    {
        std::mt19937 random(5);
        std::vector<talvo_uint8> image(3, 0xEE);
        for (size_t length : {1, 7, 8, 9, 63, 64, 65, 130, 1000})
        {
            for (size_t runLength : {1, 3, 4, 6, 7, 8, 9, 15, 16, 70})
            {
                for (size_t at = 0; at < std::min<size_t>(length, 70); ++at)
                {
                    std::vector<talvo_uint8> data(length, 'x');
                    std::fill(data.begin() + at, data.begin() + std::min(length, at + runLength), 0);
                    SCOPED_TRACE(testing::Message() << length << " bytes, " << runLength << " zeros at " << at);
                    const std::vector<talvo_uint8> expected = ReferenceImage(data);
                    // A buffer kept from an earlier block is written over, not appended to.
                    ASSERT_EQ(expected.size(), ZeroRunCodec::Encode(data.data(), data.size(), image));
                    ASSERT_TRUE(std::equal(expected.begin(), expected.end(), image.begin()));
                }
            }
        }
        size_t uncoded = 0;
        for (int density : {2, 4, 8, 30})
        {
            for (int block = 0; block < 40; ++block)
            {
                // Zero runs of random lengths between random bytes, as cells of many widths leave.
                std::vector<talvo_uint8> data(100 + random() % 12000);
                for (size_t i = 0; i < data.size();)
                {
                    const size_t run = (0 == random() % density) ? 1 + random() % 20 : 0;
                    for (size_t j = 0; (j < run) && (i < data.size()); ++j)
                    {
                        data[i++] = 0;
                    }
                    if (i < data.size())
                    {
                        data[i++] = static_cast<talvo_uint8>(1 + random() % 255);
                    }
                }
                SCOPED_TRACE(testing::Message() << "density " << density << ", block " << block);
                if (ReferencePays(data))
                {
                    ASSERT_EQ(ReferenceImage(data), Encoded(data));
                }
                else
                {
                    ASSERT_EQ(0u, ZeroRunCodec::Encode(data.data(), data.size(), image));
                    ++uncoded;
                }
            }
        }
        // Both sides of the sample's rule were met.
        EXPECT_LT(10u, uncoded);
        EXPECT_GT(150u, uncoded);
    }

    // Rows of a literal and a run of eight zeros: the sample's image is the literal and two
    // bytes of counts a row, three quarters of the sample at a 16-byte literal. Whatever
    // follows the sample, a block whose runs do not pay there is not coded.
    TEST(ZeroRunCodecTest, TheSampleDecidesWhetherTheRunsPay)
    {
        std::vector<talvo_uint8> image;
        size_t coded = 0;
        for (size_t literal = 8; literal <= 24; ++literal)
        {
            std::vector<talvo_uint8> data;
            while (data.size() < 3 * ZeroRunCodec::SAMPLE_LENGTH)
            {
                data.insert(data.end(), literal, 'x');
                data.insert(data.end(), 8, 0);
            }
            // Past the sample, bytes whose runs would pay well.
            data.insert(data.end(), 2 * ZeroRunCodec::SAMPLE_LENGTH, 0);
            data.push_back('y');
            SCOPED_TRACE(testing::Message() << literal << "-byte literals");
            const talvo_size_t length = ZeroRunCodec::Encode(data.data(), data.size(), image);
            ASSERT_EQ(ReferencePays(data), 0 != length);
            if (0 != length)
            {
                ++coded;
                ASSERT_EQ(ReferenceImage(data), std::vector<talvo_uint8>(image.begin(), image.begin() + length));
            }
        }
        // Coded up to 15 or 16 bytes, as the sample's end falls.
        EXPECT_LE(8u, coded);
        EXPECT_GE(9u, coded);
    }

    TEST(ZeroRunCodecTest, EveryShapeComesBackWhole)
    {
        std::mt19937 random(17);
        // Cells as a plain block lays them out: an indicator, a length and a short value in a
        // slot of its declared width, the rest zero.
        std::vector<talvo_uint8> cells;
        for (int row = 0; row < 50; ++row)
        {
            std::vector<talvo_uint8> cell(4008, 0);
            cell[0] = 1;
            cell[4] = static_cast<talvo_uint8>(5 + row % 7);
            for (int i = 0; i < 5 + row % 7; ++i)
            {
                cell[8 + i] = static_cast<talvo_uint8>('a' + i);
            }
            cells.insert(cells.end(), cell.begin(), cell.end());
        }
        std::vector<talvo_uint8> scattered(10000);
        for (talvo_uint8& byte : scattered)
        {
            byte = (0 == random() % 3) ? 0 : static_cast<talvo_uint8>(random());
        }
        // Rows with no run of eight zeros, then the zeros of the rows not yet written.
        std::vector<talvo_uint8> partial;
        for (int row = 0; row < 300; ++row)
        {
            const std::string cell = std::string("\1\0\0\0", 4) + std::to_string(1000000 + row) + std::string(3, '\0');
            partial.insert(partial.end(), cell.begin(), cell.end());
        }
        const size_t partialRows = partial.size();
        partial.resize(64 * 1024, 0);
        // Cells at their declared widths after the sample, when the sample's runs do not pay.
        std::vector<talvo_uint8> denseThenCells(partial.begin(), partial.begin() + partialRows);
        denseThenCells.insert(denseThenCells.end(), cells.begin(), cells.end());
        // The other way round, coded.
        std::vector<talvo_uint8> cellsThenDense(cells);
        cellsThenDense.insert(cellsThenDense.end(), partial.begin(), partial.begin() + partialRows);
        // largestImage is 0 for a block left as its bytes up to trimmedLength.
        struct Case
        {
            const char* name;
            std::vector<talvo_uint8> data;
            size_t largestImage;
            size_t trimmedLength = 0;
        } cases[] = {
            {"one byte", {7}, 3},
            {"one zero", {0}, 2},
            {"all zeros", std::vector<talvo_uint8>(1 << 20, 0), 5},
            {"no zeros", Bytes(std::string(300, 'x')), 303},
            {"short zero runs stay literal", Bytes(std::string("ab\0\0\0cd\0e", 9)), 11},
            {"a run of exactly eight", Bytes(std::string("ab\0\0\0\0\0\0\0\0cd", 12)), 8},
            {"zeros at the end", Bytes(std::string("abc\0\0", 5)), 7},
            {"declared-width cells", cells, 50 * 24},
            {"zeros in a third of the bytes", scattered, 0,
             static_cast<size_t>(std::find_if(scattered.rbegin(), scattered.rend(), [](talvo_uint8 b) { return 0 != b; }).base() -
                                 scattered.begin())},
            // The last row's three zeros join the rest.
            {"rows without long runs before the zeros of the rest", partial, 0, partialRows - 3},
            // The last cell holds five bytes of its 4,000.
            {"rows without long runs before cells", denseThenCells, 0, denseThenCells.size() - 3995},
            {"cells before rows without long runs", cellsThenDense, 50 * 24 + partialRows + 3},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            const std::vector<talvo_uint8> image = Encoded(c.data);
            if (0 == c.largestImage)
            {
                EXPECT_TRUE(image.empty());
                EXPECT_EQ(c.trimmedLength, ZeroRunCodec::GetTrimmedLength(c.data.data(), c.data.size()));
                continue;
            }
            EXPECT_GE(c.largestImage, image.size());
            std::vector<talvo_uint8> back(c.data.size(), 0xEE);
            ASSERT_TRUE(ZeroRunCodec::Decode(image.data(), image.size(), back.data(), back.size()));
            EXPECT_TRUE(c.data == back);
        }
        EXPECT_TRUE(Encoded({}).empty());
        EXPECT_TRUE(ZeroRunCodec::Decode(nullptr, 0, nullptr, 0));
    }

    TEST(ZeroRunCodecTest, ADamagedImageIsRefused)
    {
        const std::vector<talvo_uint8> data = Bytes(std::string("abc\0\0\0\0\0\0\0\0\0\0def", 16));
        const std::vector<talvo_uint8> image = Encoded(data);
        ASSERT_EQ(Bytes(std::string("\0\3abc\12\3def", 10)), image);
        struct Case
        {
            const char* name;
            std::vector<talvo_uint8> image;
            size_t length;
        } cases[] = {
            {"cut inside the literal", std::vector<talvo_uint8>(image.begin(), image.end() - 1), data.size()},
            {"cut after a zero count", std::vector<talvo_uint8>(image.begin(), image.begin() + 1), data.size()},
            {"more bytes than the block", image, data.size() - 1},
            {"fewer bytes than the block", image, data.size() + 1},
            {"zeros past the block", Bytes(std::string("\x90\x4e\0", 3)), 10000 - 1},
            {"a count past 64 bits", Bytes(std::string("\xff\xff\xff\xff\xff\xff\xff\xff\xff\x7f\0", 11)), 16},
            {"a count that never ends", Bytes(std::string("\x80\x80\x80", 3)), 16},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            std::vector<talvo_uint8> out(c.length + 1, 0xEE);
            EXPECT_FALSE(ZeroRunCodec::Decode(c.image.data(), c.image.size(), out.data(), c.length));
            EXPECT_EQ(0xEE, out[c.length]) << "wrote past the block";
        }
    }
}
