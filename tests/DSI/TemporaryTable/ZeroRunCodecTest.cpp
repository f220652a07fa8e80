// The zero-run image of plain row blocks: round trips over the shapes a block takes, images no
// larger than the bytes plus their record headers, and damaged images refused.

#include "DSI/TemporaryTable/ZeroRunCodec.h"

#include <gtest/gtest.h>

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
        ZeroRunCodec::Encode(in_data.data(), in_data.size(), image);
        return image;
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
        struct Case
        {
            const char* name;
            std::vector<talvo_uint8> data;
            size_t largestImage;
        } cases[] = {
            {"one byte", {7}, 3},
            {"one zero", {0}, 2},
            {"all zeros", std::vector<talvo_uint8>(1 << 20, 0), 5},
            {"no zeros", Bytes(std::string(300, 'x')), 303},
            {"short zero runs stay literal", Bytes(std::string("ab\0\0\0cd\0e", 9)), 11},
            {"a run of exactly eight", Bytes(std::string("ab\0\0\0\0\0\0\0\0cd", 12)), 8},
            {"zeros at the end", Bytes(std::string("abc\0\0", 5)), 7},
            {"declared-width cells", cells, 50 * 24},
            {"zeros in a third of the bytes", scattered, 10000 + 10000 / 4},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            const std::vector<talvo_uint8> image = Encoded(c.data);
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
