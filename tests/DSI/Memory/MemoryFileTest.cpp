// In-memory files: blocks made where data is written, reads of what was never written, seeks
// at their limits, and both error modes.

#include "DSI/Memory/MemoryFile.h"

#include "DSI/Memory/MemoryManager.h"
#include "Support/Exceptions/DSIException.h"
#include "Support/Exceptions/InvalidArgumentException.h"
#include "Support/Exceptions/ProductException.h"
#include "common/ErrorText.h"
#include "common/NarrowText.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

using namespace Talvo::DSI;
using namespace Talvo::Support;

namespace
{
    constexpr talvo_size_t BLOCK = 16384;
    // What the manager charges for one block: the data and 32 bytes more, 16416 in all. The tests
    // count blocks by dividing the allocated size by this.
    constexpr talvo_uint64 BLOCK_COST = BLOCK + 32;
    constexpr talvo_int64 INT64_LIMIT = std::numeric_limits<talvo_int64>::max();

    // A manager with room for in_blocks blocks of the test's size.
    MemoryManagerSettings RoomFor(talvo_uint64 in_blocks)
    {
        MemoryManagerSettings settings;
        settings.m_maximumMemorySize = in_blocks * BLOCK_COST;
        settings.m_lowMemoryThreshold = settings.m_maximumMemorySize;
        return settings;
    }

    // Byte i is i * 7 + 1 cut to 8 bits: 1, 8, 15 and so on. Neighbouring bytes differ, so data
    // read back one place off does not compare equal.
    std::vector<talvo_uint8> Pattern(talvo_size_t in_size)
    {
        std::vector<talvo_uint8> bytes(in_size);
        for (talvo_size_t i = 0; i < in_size; ++i)
        {
            bytes[i] = static_cast<talvo_uint8>(i * 7 + 1);
        }
        return bytes;
    }

    TEST(MemoryFileTest, WritesMakeBlocksOnlyWhereTheyTouch)
    {
        // Lives outside the inner scope, so the last check can see that the file gave back its
        // blocks when it was destroyed.
        MemoryManager manager(RoomFor(8));
        {
            MemoryFile file(BLOCK, manager);
            EXPECT_EQ("MemoryFile", TalvoTest::Narrow(file.GetName()));
            const talvo_uint8 one = 42;
            EXPECT_EQ(1, file.Write(&one, 1));
            // A single byte already costs a whole block.
            EXPECT_EQ(BLOCK_COST, manager.GetAllocatedMemorySize());
            // Ending exactly at the block's end makes no second block.
            const std::vector<talvo_uint8> rest = Pattern(BLOCK - 1);
            EXPECT_EQ(static_cast<talvo_int64>(BLOCK - 1), file.Write(rest.data(), rest.size()));
            EXPECT_EQ(BLOCK_COST, manager.GetAllocatedMemorySize());
            EXPECT_EQ(static_cast<talvo_int64>(BLOCK), file.GetPosition());

            // Across three blocks, read back from a position inside the first.
            const std::vector<talvo_uint8> big = Pattern(2 * BLOCK + 10);
            // Starts at 16384 and is 32778 bytes long, so it fills the second and third blocks and
            // puts 10 bytes in a fourth.
            EXPECT_EQ(static_cast<talvo_int64>(big.size()), file.Write(big.data(), big.size()));
            EXPECT_EQ(4 * BLOCK_COST, manager.GetAllocatedMemorySize());
            EXPECT_EQ(static_cast<talvo_int64>(BLOCK), file.Seek(BLOCK, IFile::DIRECTION_FROM_START));
            std::vector<talvo_uint8> back(big.size() + 100);
            // Asks for 100 bytes more than there are. The read stops at the end and returns what
            // it got.
            EXPECT_EQ(static_cast<talvo_int64>(big.size()), file.Read(back.data(), back.size()));
            back.resize(big.size());
            EXPECT_EQ(big, back);
            // At the end of the file a read returns 0, which is not an error.
            EXPECT_EQ(0, file.Read(back.data(), 1));
        }
        EXPECT_EQ(0u, manager.GetAllocatedMemorySize());
    }

    TEST(MemoryFileTest, RefusedMemoryStopsAWriteWhereItGot)
    {
        for (IFile::ErrorMode mode : {IFile::ERROR_RETURN_VALUE, IFile::ERROR_THROW_EXCEPTION})
        {
            SCOPED_TRACE(mode);
            // A new manager for each mode, so both start with the same room for two blocks.
            MemoryManager manager(RoomFor(2));
            MemoryFile file(BLOCK, manager);
            file.SetErrorMode(mode);
            const std::vector<talvo_uint8> big = Pattern(3 * BLOCK);
            if (IFile::ERROR_RETURN_VALUE == mode)
            {
                // Three blocks are asked for and two fit, so the write returns a short count of
                // 32768. In the other mode it throws, but only after the same bytes went in.
                EXPECT_EQ(static_cast<talvo_int64>(2 * BLOCK), file.Write(big.data(), big.size()));
            }
            else
            {
                EXPECT_EQ("HY000|2|DSIMemAllocErr", TalvoTest::ErrorOf([&] { file.Write(big.data(), big.size()); }));
            }
            // What went in stays written.
            EXPECT_EQ(static_cast<talvo_int64>(2 * BLOCK), file.GetPosition());
            // An offset of 0 from the end returns the length, which grew by the bytes stored and
            // not by those asked for.
            EXPECT_EQ(static_cast<talvo_int64>(2 * BLOCK), file.Seek(0, IFile::DIRECTION_FROM_END));
            // No block at all: -1, or the error.
            const talvo_uint8 one = 1;
            if (IFile::ERROR_RETURN_VALUE == mode)
            {
                EXPECT_EQ(-1, file.Write(&one, 1));
            }
            else
            {
                EXPECT_EQ("HY000|2|DSIMemAllocErr", TalvoTest::ErrorOf([&] { file.Write(&one, 1); }));
            }
            // The refused attempts left no charge behind.
            EXPECT_EQ(2 * BLOCK_COST, manager.GetAllocatedMemorySize());
        }
    }

    TEST(MemoryFileTest, SeeksPastTheEndGrowOnlyTheLength)
    {
        MemoryManager manager(RoomFor(8));
        MemoryFile file(BLOCK, manager);
        // Moving forward past the end is allowed and makes an empty file 100 bytes long.
        EXPECT_EQ(100, file.Seek(100, IFile::DIRECTION_FORWARD));
        EXPECT_EQ(0u, manager.GetAllocatedMemorySize());
        const talvo_uint8 one = 9;
        EXPECT_EQ(1, file.Write(&one, 1));
        EXPECT_EQ(BLOCK_COST, manager.GetAllocatedMemorySize());
        // From the end the offset counts backwards: 101 - 101 is position 0.
        EXPECT_EQ(0, file.Seek(101, IFile::DIRECTION_FROM_END));
        // Filled with 0xEE so that the zeros checked below must have come from the read. Bytes 0
        // to 99 were not written, but they lie in the block made for byte 100, and there they read
        // as 0.
        std::vector<talvo_uint8> back(200, 0xEE);
        EXPECT_EQ(101, file.Read(back.data(), back.size()));
        EXPECT_EQ(std::vector<talvo_uint8>(100, 0), std::vector<talvo_uint8>(back.begin(), back.begin() + 100));
        EXPECT_EQ(9, back[100]);

        // A gap never written: a read that starts in it fails; one that reaches it stops there.
        EXPECT_EQ(3 * static_cast<talvo_int64>(BLOCK), file.Seek(3 * BLOCK, IFile::DIRECTION_FROM_START));
        // Position 49152 is the start of the fourth block. The second and third are not made.
        EXPECT_EQ(1, file.Write(&one, 1));
        EXPECT_EQ(static_cast<talvo_int64>(BLOCK - 10), file.Seek(BLOCK - 10, IFile::DIRECTION_FROM_START));
        // From 16374 there are 10 bytes left in the first block. The read returns those and stops
        // at the missing one.
        EXPECT_EQ(10, file.Read(back.data(), back.size()));
        // The position is now 16384, inside the gap, so there is nothing to return before the
        // failure.
        EXPECT_EQ(-1, file.Read(back.data(), back.size()));
        file.SetErrorMode(IFile::ERROR_THROW_EXCEPTION);
        EXPECT_EQ("HY000|2|SwapReadError", TalvoTest::ErrorOf([&] { file.Read(back.data(), back.size()); }));

        // A seek far out makes no block and costs no memory.
        EXPECT_EQ(INT64_LIMIT - 1, file.Seek(INT64_LIMIT - 1, IFile::DIRECTION_FROM_START));
        EXPECT_EQ(2 * BLOCK_COST, manager.GetAllocatedMemorySize());

        // A file with a length but no block at all. Even position 0 lies in a gap, so the read
        // fails where the unwritten bytes of an existing block would have given zeros.
        MemoryFile far(BLOCK, manager);
        far.SetErrorMode(IFile::ERROR_THROW_EXCEPTION);
        EXPECT_EQ(100000, far.Seek(100000, IFile::DIRECTION_FORWARD));
        EXPECT_EQ(0, far.Seek(0, IFile::DIRECTION_FROM_START));
        EXPECT_EQ("HY000|2|SwapReadError", TalvoTest::ErrorOf([&] { far.Read(back.data(), 1); }));
    }

    TEST(MemoryFileTest, SeeksOutOfRangeChangeNothing)
    {
        struct Case
        {
            talvo_int64 m_offset;
            IFile::SeekDirection m_direction;
            talvo_int64 m_expected;  // -1: refused
            // The direction named in the error. Refused seeks from the end are reported as
            // DIRECTION_BACKWARD, since they too step back from a position.
            const char* m_word;
        };
        // From position 5 in a file of 10 bytes.
        const talvo_int64 INT64_FLOOR = std::numeric_limits<talvo_int64>::min();
        // Negative offsets move the other way: -5 forward goes from 5 to 0. A result below 0 is
        // refused, as 5 - 6 is, and so is one past the largest value, as 5 + INT64_LIMIT is. The
        // largest value itself is a valid position.
        const Case cases[] = {
            {3, IFile::DIRECTION_FORWARD, 8, ""},
            {-5, IFile::DIRECTION_FORWARD, 0, ""},
            {INT64_LIMIT, IFile::DIRECTION_FORWARD, -1, "DIRECTION_FORWARD"},
            {5, IFile::DIRECTION_BACKWARD, 0, ""},
            {6, IFile::DIRECTION_BACKWARD, -1, "DIRECTION_BACKWARD"},
            {INT64_FLOOR, IFile::DIRECTION_BACKWARD, -1, "DIRECTION_BACKWARD"},
            {-INT64_LIMIT, IFile::DIRECTION_BACKWARD, -1, "DIRECTION_BACKWARD"},
            {0, IFile::DIRECTION_FROM_END, 10, ""},
            {10, IFile::DIRECTION_FROM_END, 0, ""},
            {11, IFile::DIRECTION_FROM_END, -1, "DIRECTION_BACKWARD"},
            {INT64_FLOOR, IFile::DIRECTION_FROM_END, -1, "DIRECTION_BACKWARD"},
            {INT64_LIMIT, IFile::DIRECTION_FROM_START, INT64_LIMIT, ""},
        };
        // One block is enough because each file is destroyed before the next is made. If one kept
        // its block, the next first write would fail.
        MemoryManager manager(RoomFor(1));
        const std::vector<talvo_uint8> ten = Pattern(10);
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::to_string(c.m_offset) + " " + std::to_string(c.m_direction));
            for (IFile::ErrorMode mode : {IFile::ERROR_RETURN_VALUE, IFile::ERROR_THROW_EXCEPTION})
            {
                MemoryFile file(BLOCK, manager);
                ASSERT_EQ(10, file.Write(ten.data(), ten.size()));
                ASSERT_EQ(5, file.Seek(5, IFile::DIRECTION_BACKWARD));
                file.SetErrorMode(mode);
                // A seek that is accepted behaves the same in both modes.
                if ((c.m_expected >= 0) || (IFile::ERROR_RETURN_VALUE == mode))
                {
                    EXPECT_EQ(c.m_expected, file.Seek(c.m_offset, c.m_direction));
                }
                else
                {
                    EXPECT_EQ(std::string("HY000|3|MemFileSeekError|") + std::to_string(c.m_offset) + "|" + c.m_word + "|5",
                              TalvoTest::ErrorOf([&] { file.Seek(c.m_offset, c.m_direction); }));
                }
                // A refused seek leaves the position at 5.
                EXPECT_EQ((c.m_expected >= 0) ? c.m_expected : 5, file.GetPosition());
                // The length follows the position only past the old end: a seek to 8 leaves it at
                // 10, a seek to INT64_LIMIT takes it there.
                EXPECT_EQ(std::max<talvo_int64>(10, file.GetPosition()), file.Seek(0, IFile::DIRECTION_FROM_END));
            }
        }
        // A negative position is a caller's bug.
        MemoryFile file(BLOCK, manager);
        // Throws although this file is still in the mode that returns values, and so does the
        // unknown direction below.
        EXPECT_THROW(file.Seek(-1, IFile::DIRECTION_FROM_START), std::runtime_error);
        EXPECT_THROW(file.Seek(0, static_cast<IFile::SeekDirection>(7)), std::runtime_error);
    }

    TEST(MemoryFileTest, ExtendOnlyGrows)
    {
        MemoryManager manager(RoomFor(1));
        MemoryFile file(BLOCK, manager);
        const std::vector<talvo_uint8> ten = Pattern(10);
        ASSERT_EQ(10, file.Write(ten.data(), ten.size()));
        // The present length is accepted and changes nothing. Only a smaller one is refused.
        EXPECT_EQ(10, file.Extend(10));
        EXPECT_EQ(-1, file.Extend(9));
        EXPECT_EQ(-1, file.Extend(-1));
        EXPECT_EQ(50, file.Extend(50));
        EXPECT_EQ(50, file.Seek(0, IFile::DIRECTION_FROM_END));
        // Byte 50 still falls in the block that the write made, so the cost stays the same.
        EXPECT_EQ(BLOCK_COST, manager.GetAllocatedMemorySize());
        file.SetErrorMode(IFile::ERROR_THROW_EXCEPTION);
        // Two different errors: a size that is valid but below the present 50, and a negative one,
        // which is reported as such without the present length.
        EXPECT_EQ("HY000|3|BinaryFileExtendTooSmall|Talvo::DSI::MemoryFile|49|MemoryFile|50", TalvoTest::ErrorOf([&] { file.Extend(49); }));
        EXPECT_EQ("HY000|3|BinaryFileNegSize|Talvo::Support|BinaryFile|Extend|MemoryFile|-3", TalvoTest::ErrorOf([&] { file.Extend(-3); }));
    }

    TEST(MemoryFileTest, TruncatingReopensEmptyTheFile)
    {
        struct Case
        {
            FileOpenMode m_mode;
            bool m_empties;
        };
        const Case cases[] = {{OPENMODE_READONLY, false}, {OPENMODE_WRITEONLY, true}, {OPENMODE_APPEND, false},
                              {OPENMODE_READWRITE_EXISTING, false}, {OPENMODE_READWRITE_NEW, true}};
        MemoryManager manager(RoomFor(1));
        const std::vector<talvo_uint8> ten = Pattern(10);
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_mode);
            MemoryFile file(BLOCK, manager);
            ASSERT_EQ(10, file.Write(ten.data(), ten.size()));
            EXPECT_TRUE(file.ReOpen(c.m_mode));
            // A reopen that keeps the data does not rewind either: the position stays at 10, where
            // the write ended.
            EXPECT_EQ(c.m_empties ? 0 : 10, file.GetPosition());
            // Emptying gives the block back at once, without waiting for the file to be destroyed.
            EXPECT_EQ(c.m_empties ? 0u : BLOCK_COST, manager.GetAllocatedMemorySize());
            // Must succeed both on a file that still holds data and on one that the reopen has
            // already emptied.
            EXPECT_TRUE(file.Clear());
            EXPECT_EQ(0, file.Seek(0, IFile::DIRECTION_FROM_END));
            EXPECT_EQ(0u, manager.GetAllocatedMemorySize());
        }
    }

    TEST(MemoryFileTest, BadArgumentsFailByTheErrorMode)
    {
        MemoryManager manager(RoomFor(1));
        MemoryFile file(BLOCK, manager);
        talvo_uint8 byte = 0;
        EXPECT_EQ(-1, file.Write(nullptr, 1));
        EXPECT_EQ(-1, file.Read(nullptr, 1));
        // Writing nothing is no error, and it makes no block.
        EXPECT_EQ(0, file.Write(&byte, 0));
        EXPECT_EQ(0, file.Read(&byte, 1));
        // A write whose end would not fit a signed 64-bit position.
        ASSERT_EQ(INT64_LIMIT - 1, file.Seek(INT64_LIMIT - 1, IFile::DIRECTION_FROM_START));
        // The position is one below the limit, so two bytes would end one past it. This is refused
        // before any block is made, as the size check below shows.
        EXPECT_EQ(-1, file.Write(Pattern(2).data(), 2));
        EXPECT_EQ(0u, manager.GetAllocatedMemorySize());

        // An unknown mode throws even while the file is set to return values, since no valid mode
        // could report it.
        EXPECT_THROW(file.SetErrorMode(static_cast<IFile::ErrorMode>(2)), InvalidArgumentException);
        file.SetErrorMode(IFile::ERROR_THROW_EXCEPTION);
        EXPECT_THROW(file.Write(nullptr, 1), InvalidArgumentException);
        // The earlier refusal did not move the position, so the same write is out of range again
        // and now throws.
        EXPECT_THROW(file.Write(Pattern(2).data(), 2), InvalidArgumentException);
        EXPECT_THROW(file.Read(nullptr, 1), InvalidArgumentException);
        EXPECT_TRUE(file.IsOpen());
        EXPECT_TRUE(file.Flush());
        file.Close();
        // Closing does not end the file's use: it still counts as open.
        EXPECT_TRUE(file.IsOpen());
    }
}
