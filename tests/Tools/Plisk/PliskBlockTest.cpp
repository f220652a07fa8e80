// Plisk block images: the byte-exact forms of each column type, round trips of random columns
// across blocks, and damaged images.

#include "Tools/Plisk/Plisk.h"

#include "Tools/Plisk/PliskColumnCodes.h"
#include "Tools/Plisk/PliskUlen.h"
#include "Tools/Plisk/PliskUlenVec.h"
#include "Tools/TalvoCityHash.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace Talvo;
using Bytes = std::vector<unsigned char>;

namespace
{
    // One cell as the tests write it: NULL, a number's bytes or a string.
    struct Cell
    {
        // NULL needs its own flag because an empty string also has no bytes: NULL_CELL and
        // Text("") differ in this field alone.
        bool m_isNull;
        std::string m_bytes;
    };

    // The cell holds the value's bytes in native order, so T must have the width of the column it
    // goes into: talvo_int32 gives the 4 bytes that a PLISK_I32 column takes.
    template <typename T>
    Cell Number(T in_value)
    {
        return Cell{false, std::string(reinterpret_cast<const char*>(&in_value), sizeof(T))};
    }

    Cell Text(const std::string& in_text)
    {
        return Cell{false, in_text};
    }

    // The bytes stay empty so that a NULL read back by Decode, which returns this same cell,
    // compares equal in Same.
    const Cell NULL_CELL = {true, ""};

    // Encodes one block of columns (cells column by column) and returns its image.
    Bytes Encode(enplisk_s* io_encoder, const std::vector<std::vector<Cell>>& in_columns)
    {
        // Columns are filled one after the other, not row by row. The encoder takes that as long
        // as all columns have the same number of values when the block is saved; otherwise
        // enplisk_save returns -1.
        for (talvo_uint32 c = 0; c < in_columns.size(); ++c)
        {
            for (const Cell& cell : in_columns[c])
            {
                // A NULL goes in as length -1 with a null pointer. An empty string also passes a
                // length, 0, so it stays apart from NULL.
                enplisk_putval(io_encoder, c, cell.m_isNull ? nullptr : cell.m_bytes.data(),
                               cell.m_isNull ? -1 : static_cast<talvo_int32>(cell.m_bytes.size()));
            }
        }
        // The size has to be asked for after the last value is put, since it must cover the whole
        // block. It is room to write into, not the final length. The 0xEE fill makes a byte that
        // the save skipped stand out in the exact comparisons, where a zero could pass for real
        // data.
        Bytes image(enplisk_size(io_encoder), 0xEE);
        const talvo_int64 written = enplisk_save(io_encoder, image.data());
        EXPECT_GE(written, 0);
        // Cuts the buffer to the bytes really written. A failed save returns a negative number,
        // which is raised to 0 here: cast directly to size_t it would ask for an enormous vector.
        // The test has already been marked as failed by then, and the caller gets an empty image.
        image.resize(static_cast<size_t>(std::max<talvo_int64>(written, 0)));
        return image;
    }

    // Uses a fresh encoder, so nothing learned from an earlier block affects the image. Tests
    // about what carries over from block to block keep one encoder and call Encode themselves.
    Bytes EncodeOnce(const std::vector<COLTYPE>& in_types, const std::vector<std::vector<Cell>>& in_columns)
    {
        enplisk_s* encoder = enplisk_create(static_cast<talvo_uint32>(in_types.size()), in_types.data(), 0);
        const Bytes image = Encode(encoder, in_columns);
        enplisk_destroy(encoder);
        return image;
    }

    // Decodes an image into cells; false when it does not load.
    bool Decode(const std::vector<COLTYPE>& in_types, const Bytes& in_image, std::vector<std::vector<Cell>>& out_columns)
    {
        deplisk_s* decoder = deplisk_create(static_cast<talvo_uint32>(in_types.size()), in_types.data(), 0);
        const bool loaded = (0 == deplisk_load(decoder, in_image.data(), in_image.size()));
        // Done whether or not the load worked, so a caller that reuses one output vector finds
        // empty columns after a failure and not the cells of the previous image.
        out_columns.assign(in_types.size(), std::vector<Cell>());
        if (loaded)
        {
            const talvo_uint32 rows = deplisk_rows(decoder);
            // deplisk_map fills one val_s for each cell, so the array needs rows times columns
            // entries. The cast makes the product a size_t before it can wrap in 32 bits.
            std::vector<val_s> cells(static_cast<size_t>(rows) * in_types.size());
            deplisk_map(decoder, cells.data());
            for (size_t c = 0; c < in_types.size(); ++c)
            {
                for (talvo_uint32 r = 0; r < rows; ++r)
                {
                    // Cells lie column by column: with 3 rows, row 2 of column 1 is at 1 * 3 + 2 =
                    // 5. A negative length means NULL, and 0 is an empty string. The bytes are
                    // copied into the cell, so the result outlives the decoder destroyed below.
                    const val_s& value = cells[c * rows + r];
                    out_columns[c].push_back((value.len < 0) ? NULL_CELL
                                                             : Text(std::string(static_cast<const char*>(value.ptr),
                                                                                static_cast<size_t>(value.len))));
                }
            }
        }
        deplisk_destroy(decoder);
        return loaded;
    }

    // Compares raw bytes, so numbers must match bit for bit: 0.0 and -0.0 would count as different
    // here, while two NaNs with the same bits would count as equal.
    bool Same(const std::vector<std::vector<Cell>>& in_left, const std::vector<std::vector<Cell>>& in_right)
    {
        if (in_left.size() != in_right.size())
        {
            return false;
        }
        for (size_t c = 0; c < in_left.size(); ++c)
        {
            // Checked before the rows are walked, because the inner loop indexes both sides by the
            // left side's row count.
            if (in_left[c].size() != in_right[c].size())
            {
                return false;
            }
            for (size_t r = 0; r < in_left[c].size(); ++r)
            {
                if ((in_left[c][r].m_isNull != in_right[c][r].m_isNull) || (in_left[c][r].m_bytes != in_right[c][r].m_bytes))
                {
                    return false;
                }
            }
        }
        return true;
    }

    // The image is the row count, then for each column a type byte, a flags byte and the data.
    // Without rows there are no column sections at all. A column of only NULLs has flags 0x01 and
    // no data, so 200 NULLs take as much room after the count as one does; only the count grows,
    // to two bytes.
    TEST(PliskBlockTest, RowCountsAndAllNullColumns)
    {
        EXPECT_EQ((Bytes{0x00}), EncodeOnce({PLISK_I32}, {{}}));
        EXPECT_EQ((Bytes{0x01, 0xE3, 0x01}), EncodeOnce({PLISK_I32}, {{NULL_CELL}}));
        EXPECT_EQ((Bytes{0x05, 0xE0, 0x01}), EncodeOnce({PLISK_ETC}, {{NULL_CELL, NULL_CELL}}));
        const Bytes many = EncodeOnce({PLISK_U08}, {std::vector<Cell>(200, NULL_CELL)});
        EXPECT_EQ((Bytes{0x02, 0x91, 0xE6, 0x01}), many);
    }

    TEST(PliskBlockTest, IntegersAreBitLengthsAndLowBits)
    {
        // Codes 0, 1, 2, 9: widths 0, 1, 2, 4 (spread 4 in 3 bits), then 0 from the 2 and 1 0 0
        // from the 9.
        const Bytes image = EncodeOnce({PLISK_I32}, {{Number<talvo_int32>(0), Number<talvo_int32>(1), Number<talvo_int32>(-1),
                                                      Number<talvo_int32>(5)}});
        // The last byte holds the low bits, first value in the lowest position. A code's top 1 bit
        // is implied by its width, so 0 and 1 store nothing, 2 (binary 10) stores 0, and 9 (binary
        // 1001) stores 001, lowest bit first. That is 0, 1, 0, 0 from bit 0 up, which makes 0x02.
        EXPECT_EQ((Bytes{0x09, 0xE3, 0x02, 0x09, 0x00, 0x03, 0x88, 0x08, 0x02}), image);

        std::vector<std::vector<Cell>> decoded;
        ASSERT_TRUE(Decode({PLISK_I32}, image, decoded));
        ASSERT_EQ(4u, decoded[0].size());
        const talvo_int32 expected[] = {0, 1, -1, 5};
        for (int r = 0; r < 4; ++r)
        {
            talvo_int32 value = 0;
            std::memcpy(&value, decoded[0][r].m_bytes.data(), 4);
            EXPECT_EQ(expected[r], value);
        }
    }

    // A positive v has the code 2v - 1 and a negative v the code -2v, so 300 gives 599 and -3
    // gives 6. The smallest 32-bit and 64-bit values would need 2^32 and 2^64, one more than their
    // width can hold, and take the all-ones code instead. That code is free, because the largest
    // value ends at 2^32 - 3 or 2^64 - 3. The narrower types need no such exception: -128 is
    // simply 256.
    TEST(PliskBlockTest, IntegerCodesAtTheLimits)
    {
        struct Case
        {
            COLTYPE m_type;
            talvo_int64 m_value;
            talvo_uint64 m_code;
        };
        const Case cases[] = {
            {PLISK_I32, 2, 3},
            {PLISK_I32, -2, 4},
            {PLISK_I32, std::numeric_limits<talvo_int32>::max(), 0xFFFFFFFDu},
            {PLISK_I32, std::numeric_limits<talvo_int32>::min(), 0xFFFFFFFFu},
            {PLISK_I08, -128, 256},
            {PLISK_I16, 300, 599},
            {PLISK_I64, std::numeric_limits<talvo_int64>::min(), 0xFFFFFFFFFFFFFFFFULL},
            {PLISK_I64, -3, 6},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::to_string(c.m_type) + " " + std::to_string(c.m_value));
            unsigned char bytes[8];
            // Copies all 8 bytes, though a narrower column uses just the first ones. Those are the
            // low-order bytes on a little-endian machine, which this test relies on.
            std::memcpy(bytes, &c.m_value, 8);
            EXPECT_EQ(c.m_code, plisk_integer_code(c.m_type, bytes));
            const talvo_uint64 back = plisk_integer_value(c.m_type, c.m_code);
            // Only the type's own width is compared, so what the decoder leaves in the bytes above
            // it is not part of the contract.
            EXPECT_EQ(0, std::memcmp(&back, bytes, plisk_type_width[c.m_type]));
        }
    }

    // The encoded length varies from 0 to 8 bytes and is not part of the bytes themselves, so the
    // decoder has to be given the count. Both zeros take no bytes at all, which is why the sign of
    // zero is lost.
    TEST(PliskBlockTest, DoublesTakeShortDecimalForms)
    {
        struct Case
        {
            double m_value;
            Bytes m_bytes;
        };
        const Case cases[] = {
            {0.1, {0x3F, 0xE0}},
            {12.5, {0x40, 0x4F, 0x40}},
            {0.0, {}},
            {-0.0, {}},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_value);
            unsigned char bytes[8];
            const talvo_uint32 count = plisk_double_encode(c.m_value, bytes);
            EXPECT_EQ(c.m_bytes, Bytes(bytes, bytes + count));
        }
        unsigned char bytes[8];
        // Values without a shorter form take the full 8 bytes. 0.07 is among them, so having few
        // decimal digits is not enough to be stored short.
        for (double value : {0.07, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::denorm_min()})
        {
            SCOPED_TRACE(value);
            EXPECT_EQ(8u, plisk_double_encode(value, bytes));
        }
        // Every double reads back bit for bit, but for the sign of zero.
        std::mt19937_64 random(5);
        for (int i = 0; i < 20000; ++i)
        {
            double value = 0;
            if (0 == i % 2)
            {
                // Gives values from -1000.000 to 999.999 in steps of 0.001, which exercise the
                // decimal forms. The cast to a signed type must come before the subtraction, or
                // small remainders would wrap to huge unsigned numbers.
                value = static_cast<double>(static_cast<talvo_int64>(random() % 2000000) - 1000000) / 1000.0;
            }
            else
            {
                const talvo_uint64 bits = random();
                // Any bit pattern may come up here, including NaNs, infinities and subnormals, so
                // the checks below need a branch for NaN, which never equals itself.
                std::memcpy(&value, &bits, sizeof(value));
            }
            const talvo_uint32 count = plisk_double_encode(value, bytes);
            const double back = plisk_double_decode(bytes, count);
            if (std::isnan(value))
            {
                EXPECT_TRUE(std::isnan(back));
            }
            else if (0.0 == value)
            {
                EXPECT_EQ(0.0, back);
            }
            else
            {
                ASSERT_EQ(0, std::memcmp(&value, &back, sizeof(value))) << value;
            }
        }
    }

    TEST(PliskBlockTest, StringsShareAPrefixAndADictionary)
    {
        // The third value repeats the first, so the dictionary has two entries and row 2 refers to
        // entry 0. Both entries begin with "abc", which is stored once, leaving one byte each: '1'
        // and '2'.
        const Bytes image = EncodeOnce({PLISK_ETC}, {{Text("abc1"), Text("abc2"), Text("abc1")}});
        // Flags: values, references, prefix. References 0 1 0; prefix 3; widths 1 1; D abc12.
        const Bytes expected = {0x07, 0xE0, 0x0E, 0x07, 0x00, 0x01, 0x02, 0x07, 0x05, 0x01, 0x00, 'a', 'b', 'c', '1', '2'};
        EXPECT_EQ(expected, image);
        std::vector<std::vector<Cell>> decoded;
        ASSERT_TRUE(Decode({PLISK_ETC}, image, decoded));
        EXPECT_TRUE(Same({{Text("abc1"), Text("abc2"), Text("abc1")}}, decoded));
    }

    // The encoder remembers from one block to the next whether the dictionary paid off, so the
    // three Encode calls must use the same encoder and keep this order.
    TEST(PliskBlockTest, ADictionaryThatDoesNotPayIsSkippedForABlock)
    {
        // The temporary array of types exists only until this statement ends, so the test works
        // only with an encoder that keeps no pointer to it.
        enplisk_s* encoder = enplisk_create(1, std::vector<COLTYPE>{PLISK_ETC}.data(), 0);
        const std::vector<std::vector<Cell>> distinct = {{Text("x"), Text("y"), Text("z")}};
        const std::vector<std::vector<Cell>> repeats = {{Text("q"), Text("q"), Text("r"), Text("q")}};
        // All distinct: no references.
        EXPECT_EQ(0, Encode(encoder, distinct)[2] & PLISK_FLAG_REFS);
        // The next block skips the dictionary even with repeats; the third tries it again.
        EXPECT_EQ(0, Encode(encoder, repeats)[2] & PLISK_FLAG_REFS);
        EXPECT_NE(0, Encode(encoder, repeats)[2] & PLISK_FLAG_REFS);
        enplisk_destroy(encoder);
    }

    // One encoder writes all 60 blocks, while Decode creates a new decoder for each. So a save has
    // to leave the encoder empty for the next block, and every image has to be readable without
    // the ones before it.
    TEST(PliskBlockTest, RandomColumnsRoundTripAcrossBlocks)
    {
        const std::vector<COLTYPE> types = {PLISK_ETC, PLISK_I08, PLISK_I16, PLISK_I32, PLISK_I64, PLISK_DBL,
                                            PLISK_U08, PLISK_U16, PLISK_U32, PLISK_U64, PLISK_FLT, PLISK_ETC};
        enplisk_s* encoder = enplisk_create(static_cast<talvo_uint32>(types.size()), types.data(), 0);
        std::mt19937_64 random(3);
        int referenceBlocks = 0;
        for (int block = 0; block < 60; ++block)
        {
            const talvo_uint32 rows = static_cast<talvo_uint32>(random() % 300);
            // Gives 0, 30, 60 or 90 percent NULLs, so both full and nearly empty columns occur.
            const int nullPercent = static_cast<int>(random() % 4) * 30;
            std::vector<std::vector<Cell>> columns(types.size());
            for (size_t c = 0; c < types.size(); ++c)
            {
                for (talvo_uint32 r = 0; r < rows; ++r)
                {
                    if (static_cast<int>(random() % 100) < nullPercent)
                    {
                        columns[c].push_back(NULL_CELL);
                        continue;
                    }
                    const talvo_uint64 bits = random();
                    if (PLISK_ETC == types[c])
                    {
                        // Repeats and a common prefix in the first string column, long text in the last.
                        std::string text = (0 == c) ? ("customer-" + std::to_string(random() % 20))
                                                    : std::string(random() % 80, static_cast<char>('a' + random() % 3));
                        columns[c].push_back(Text(text));
                    }
                    else if (PLISK_DBL == types[c])
                    {
                        // Doubles are built from numbers and not from raw bits, since Same
                        // compares bytes: a -0.0 would come back as 0.0 and fail. Even bits give
                        // two-decimal values up to 99.98, odd ones large whole numbers.
                        columns[c].push_back(Number<double>((0 == bits % 2) ? static_cast<double>(bits % 10000) / 100.0
                                                                             : static_cast<double>(bits)));
                    }
                    else
                    {
                        // Small and large magnitudes alike.
                        const talvo_uint64 value = (0 == bits % 3) ? (bits >> 60) : bits;
                        // Takes the low-order bytes of the value on a little-endian machine, as
                        // many as the column type is wide. PLISK_FLT cells are made here too, so
                        // they are arbitrary bit patterns, and the shifted values from 0 to 15 are
                        // zero or tiny subnormals.
                        columns[c].push_back(Cell{false, std::string(reinterpret_cast<const char*>(&value),
                                                                     plisk_type_width[types[c]])});
                    }
                }
            }
            const Bytes image = Encode(encoder, columns);
            std::vector<std::vector<Cell>> decoded;
            ASSERT_TRUE(Decode(types, image, decoded)) << block;
            ASSERT_TRUE(Same(columns, decoded)) << block;
            // Damaged: one extra byte, one byte less.
            Bytes longer = image;
            // A load must use up the image exactly, so even a single zero byte after the last
            // section is an error.
            longer.push_back(0);
            EXPECT_FALSE(Decode(types, longer, decoded));
            // Cutting a one-byte image would leave the empty image, which DamagedImagesLeaveNoRows
            // covers.
            if (image.size() > 1)
            {
                EXPECT_FALSE(Decode(types, Bytes(image.begin(), image.end() - 1), decoded));
            }
            // Counts the blocks that had at least one row, so the check after the loop shows that
            // the run was not mostly empty blocks.
            referenceBlocks += (rows > 0) ? 1 : 0;
        }
        EXPECT_GT(referenceBlocks, 40);
        enplisk_destroy(encoder);
    }

    TEST(PliskBlockTest, SkewedStringsAreHuffmanCoded)
    {
        std::mt19937 random(9);
        std::vector<std::vector<Cell>> columns(1);
        for (int r = 0; r < 100; ++r)
        {
            std::string text;
            for (int i = 0; i < 30; ++i)
            {
                // About seven of eight characters are 'e', which gives that letter a very short
                // code. The random rest makes the strings differ, so the saving has to come from
                // the coding and not from repeated values.
                text += (0 == random() % 8) ? static_cast<char>('a' + random() % 26) : 'e';
            }
            columns[0].push_back(Text(text));
        }
        const Bytes image = EncodeOnce({PLISK_ETC}, columns);
        EXPECT_NE(0, image[2] & PLISK_FLAG_HUFF);
        // The text is 100 strings of 30 characters, 3000 bytes, so the image has to stay below
        // 2250 bytes with all its tables and lengths.
        EXPECT_LT(image.size(), 3000u * 3 / 4);
        std::vector<std::vector<Cell>> decoded;
        ASSERT_TRUE(Decode({PLISK_ETC}, image, decoded));
        EXPECT_TRUE(Same(columns, decoded));
    }

    TEST(PliskBlockTest, DifferentRowCountsAreRefused)
    {
        enplisk_s* encoder = enplisk_create(2, std::vector<COLTYPE>{PLISK_I32, PLISK_I32}.data(), 0);
        const talvo_int32 one = 1;
        // Column 0 gets one value and column 1 none. The mismatch shows only when the block is
        // saved, as values may arrive column by column.
        enplisk_putval(encoder, 0, &one, 4);
        Bytes image(enplisk_size(encoder));
        EXPECT_EQ(-1, enplisk_save(encoder, image.data()));
        enplisk_destroy(encoder);
    }

    TEST(PliskBlockTest, CreationChecksVersionAndTypes)
    {
        const COLTYPE good[] = {PLISK_I32};
        const COLTYPE bad[] = {11};
        // Cleared first so that the EINVAL seen below must come from the refused call and not from
        // earlier code.
        errno = 0;
        EXPECT_EQ(nullptr, enplisk_create(1, good, 1));
        EXPECT_EQ(EINVAL, errno);
        EXPECT_EQ(nullptr, enplisk_create(0, good, 0));
        EXPECT_EQ(nullptr, enplisk_create(1, bad, 0));
        EXPECT_EQ(nullptr, deplisk_create(1, good, 1));
        EXPECT_EQ(nullptr, deplisk_create(1, bad, 0));
        // The last argument is the highest version the caller asks for: 1 is refused above, 0 is
        // what the other tests pass, and -1 is accepted as well.
        enplisk_s* encoder = enplisk_create(1, good, -1);
        ASSERT_NE(nullptr, encoder);
        EXPECT_GT(enplisk_mem(encoder), 200u);
        enplisk_destroy(encoder);
    }

    TEST(PliskBlockTest, DamagedImagesLeaveNoRows)
    {
        const std::vector<COLTYPE> types = {PLISK_I32};
        // One decoder takes all the images in turn, so a failed load must leave it with no rows
        // and ready for the next load.
        deplisk_s* decoder = deplisk_create(1, types.data(), 0);
        struct Case
        {
            const char* m_what;
            Bytes m_image;
        };
        const Case cases[] = {
            {"empty", {}},
            {"truncated count", {0x02}},
            {"wrong type byte", {0x01, 0xE0, 0x01}},
            {"flags 0", {0x01, 0xE3, 0x00}},
            {"string flags on a number", {0x01, 0xE3, 0x06}},
            {"no section", {0x01}},
            {"widths short", {0x05, 0xE3, 0x02, 0x05}},
            {"bits short", {0x03, 0xE3, 0x02, 0x01, 0x0B, 0x00}},
            // Counts and sizes no image of this length can hold: refused before any allocation.
            {"2^30 widths for 2 rows", {0x05, 0xE3, 0x02, 0x08, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00}},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_what);
            // The empty case passes size 0, and the data pointer of an empty vector may be null,
            // so the size has to be looked at before any byte is read.
            EXPECT_EQ(1, deplisk_load(decoder, c.m_image.data(), c.m_image.size()));
            EXPECT_EQ(0u, deplisk_rows(decoder));
        }
        deplisk_destroy(decoder);

        // One 4 GiB string in a handful of bytes.
        const std::vector<COLTYPE> strings = {PLISK_ETC};
        deplisk_s* stringDecoder = deplisk_create(1, strings.data(), 0);
        const Bytes huge = {0x01, 0xE0, 0x02, 0x01, 0x1E, 0xFE, 0xFE, 0xFE, 0xFF, 0x00, 'x'};
        // The string is declared without Huffman coding, so its bytes would have to be in the
        // image, and only the single 'x' is. The load must notice this from the lengths alone.
        EXPECT_EQ(1, deplisk_load(stringDecoder, huge.data(), huge.size()));
        deplisk_destroy(stringDecoder);
    }

    // A byte-string column section of a hand-made image: flags, references (none when empty),
    // prefix (none when 0), widths, then the data as given.
    Bytes StringSection(unsigned char in_flags, const std::vector<talvo_uint32>& in_refs, talvo_uint32 in_prefix,
                        const std::vector<talvo_uint32>& in_widths, const Bytes& in_data)
    {
        // The flags are written as given and not checked against the other arguments. The caller
        // must set PLISK_FLAG_REFS and PLISK_FLAG_PREFIX exactly when it passes references and a
        // prefix, or the decoder would read the parts that follow as something else.
        Bytes section = {0xE0, in_flags};
        const auto appendVector = [&section](const std::vector<talvo_uint32>& in_entries) {
            ULENVEC vector = ULENVEC_INIT;
            for (talvo_uint32 entry : in_entries)
            {
                ulenvec_push(&vector, entry);
            }
            const size_t start = section.size();
            // Makes room for the largest form, then trims to the end that ulenvec_save returns.
            // The position is kept as an offset, because growing the section may move its bytes
            // and leave an earlier pointer dangling.
            section.resize(start + ulenvec_size(&vector));
            section.resize(static_cast<size_t>(ulenvec_save(&vector, section.data() + start) - section.data()));
            ulenvec_exit(&vector);
        };
        if (!in_refs.empty())
        {
            appendVector(in_refs);
        }
        if (0 != in_prefix)
        {
            unsigned char count[ULEN_MAX_SIZE];
            // ulen_save fills the buffer and returns the end of what it wrote, so the call
            // supplies the range's end and has already run when insert starts copying.
            section.insert(section.end(), count, ulen_save(count, in_prefix));
        }
        appendVector(in_widths);
        section.insert(section.end(), in_data.begin(), in_data.end());
        return section;
    }

    Bytes Image(talvo_uint32 in_rows, const std::vector<Bytes>& in_sections)
    {
        Bytes image(ULEN_MAX_SIZE);
        // The count has a variable length, so the buffer starts at the maximum size and is cut to
        // the bytes used before the sections are appended.
        image.resize(static_cast<size_t>(ulen_save(image.data(), in_rows) - image.data()));
        for (const Bytes& section : in_sections)
        {
            image.insert(image.end(), section.begin(), section.end());
        }
        return image;
    }

    // A few bytes can declare gigabytes, so the load has to add up what the values would take once
    // laid out, over all columns and with the prefix counted again for each distinct value.
    TEST(PliskBlockTest, StringsDeclaringMoreThanABlockHoldsAreRefused)
    {
        constexpr unsigned char PLAIN = PLISK_FLAG_VALUES;
        constexpr unsigned char HUFF = PLISK_FLAG_VALUES | PLISK_FLAG_HUFF;
        constexpr unsigned char REFS_PREFIX_HUFF = HUFF | PLISK_FLAG_REFS | PLISK_FLAG_PREFIX;
        // The Huffman form of a single repeated byte: any length in five bytes.
        const Bytes repeated = {0x00, 0x00, 0x00, 0x00, 'z'};
        constexpr talvo_uint32 MIB = 1u << 20;
        struct Case
        {
            const char* m_what;
            talvo_uint32 m_columns;
            Bytes m_image;
            bool m_loads;
            talvo_int64 m_longest;  // the longest value once mapped
        };
        // Two columns of 600 MiB add up to 1200 MiB, more than the single 1024 MiB column that is
        // also refused. A 4 MiB prefix under two distinct values needs about 8 MiB and loads, its
        // longest value being the prefix plus 2 bytes. The same idea with 4096 values of 1 MiB
        // comes to 4 GiB, and 65536 values of 32 KiB to 2 GiB, so both are refused however small
        // their images are.
        const Case cases[] = {
            // Three small columns, then 872 MB of one byte that joining with its prefix doubles.
            {"found by fuzzing", 4,
             {0x07, 0xE0, 0x1E, 0x07, 0x00, 0x01, 0xB4, 0x07, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
              0xE0, 0x1E, 0x07, 0x00, 0x01, 0xB4, 0x07, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
              0xE0, 0x02, 0x07, 0x05, 0x00, 0x00, 0xFF, 0xFA, 0x04, 0x00, 0x01,
              0xE0, 0x1E, 0x07, 0x00, 0x01, 0x01, 0x02, 0x07, 0x05, 0x02, 0x07, 0x1E, 0x07, 0x00, 0x01, 0xB4, 0x07, 0x05,
              0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
             false, 0},
            {"repeated bytes within the block", 2,
             Image(2, {StringSection(HUFF, {}, 0, {MIB, 3 * MIB}, repeated), StringSection(HUFF, {}, 0, {1, 17}, repeated)}),
             true, 3 * MIB},
            {"one repeated column past the block", 1, Image(1, {StringSection(HUFF, {}, 0, {1u << 30}, repeated)}), false, 0},
            {"two repeated columns, each within the block", 2,
             Image(1, {StringSection(HUFF, {}, 0, {600 * MIB}, repeated), StringSection(HUFF, {}, 0, {600 * MIB}, repeated)}),
             false, 0},
            {"a repeated prefix shared by few values", 1,
             Image(3, {StringSection(REFS_PREFIX_HUFF, {0, 1, 0}, 4 * MIB, {0, 2}, repeated)}), true, 4 * MIB + 2},
            // Each of 4096 distinct values takes the 1 MiB prefix again once laid out whole.
            {"a repeated prefix shared by many values", 1,
             Image(4096, {StringSection(HUFF | PLISK_FLAG_PREFIX, {}, MIB, std::vector<talvo_uint32>(4096, 0), repeated)}),
             false, 0},
            {"a plain prefix shared by many values", 1,
             Image(1u << 16, {StringSection(PLAIN | PLISK_FLAG_PREFIX, {}, 1u << 15, std::vector<talvo_uint32>(1u << 16, 0),
                                            Bytes(1u << 15, 'p'))}),
             false, 0},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_what);
            const std::vector<COLTYPE> types(c.m_columns, PLISK_ETC);
            deplisk_s* decoder = deplisk_create(c.m_columns, types.data(), 0);
            const bool loaded = (0 == deplisk_load(decoder, c.m_image.data(), c.m_image.size()));
            EXPECT_EQ(c.m_loads, loaded);
            // Mapping an image that should not have loaded would lay out what it declares.
            if (loaded && c.m_loads)
            {
                const talvo_uint32 rows = deplisk_rows(decoder);
                std::vector<val_s> cells(static_cast<size_t>(rows) * c.m_columns);
                deplisk_map(decoder, cells.data());
                talvo_int64 longest = 0;
                for (const val_s& cell : cells)
                {
                    longest = std::max(longest, cell.len);
                    // The images that load contain nothing but 'z', so reading the last byte of
                    // each value shows that it was laid out to its full length. NULL and empty
                    // values have no last byte and are let through by the first test.
                    EXPECT_TRUE((cell.len <= 0) || ('z' == static_cast<const char*>(cell.ptr)[cell.len - 1]));
                }
                EXPECT_EQ(c.m_longest, longest);
            }
            deplisk_destroy(decoder);
        }
    }
}

namespace
{
    TEST(CityHash32Test, EveryLengthReadsOnlyItsBytes)
    {
        // Each length in its own exact-size buffer: a read past the end shows under ASan. The hash
        // of the same bytes does not change, and the lengths' hashes differ.
        std::vector<talvo_uint32> hashes;
        for (size_t length = 0; length <= 100; ++length)
        {
            std::vector<unsigned char> bytes(length);
            for (size_t i = 0; i < length; ++i)
            {
                // Multiplying by the odd number 31 keeps the bytes of one buffer distinct: they
                // run 7, 38, 69 and so on, and wrap from 255 at index 8 to 30 at index 9. Each
                // buffer is also the start of the next longer one, so differing hashes show that
                // the added byte or the length counts.
                bytes[i] = static_cast<unsigned char>(i * 31 + 7);
            }
            // An empty vector may have a null data pointer, so length 0 gets a real address
            // instead.
            const unsigned char* data = bytes.empty() ? reinterpret_cast<const unsigned char*>("") : bytes.data();
            hashes.push_back(CityHash32(data, length));
            EXPECT_EQ(hashes.back(), CityHash32(std::vector<unsigned char>(bytes).data(), length));
        }
        std::sort(hashes.begin(), hashes.end());
        // Sorting brings equal hashes next to each other, so finding no equal neighbours proves
        // that all 101 are different.
        EXPECT_EQ(hashes.end(), std::adjacent_find(hashes.begin(), hashes.end()));
    }
}
