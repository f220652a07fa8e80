/*
 * Exercises PartitionFile, which keeps chains of MemBlocks per partition in a swap file divided
 * into equal slots. The tests write blocks made by BlockOf, read them back through LoadPartition
 * with ReadAll, and compare the cells as strings. Size and reuse of the file are observed from
 * outside: a wrapper installed in DSI::FileFactory notes each Extend in two globals, which a test
 * must zero before it builds its PartitionFile. A SwapFolder fixture has to exist before the
 * PartitionFile, because its constructor installs the value types and points SWAPFILEPATH at a
 * temporary folder.
 */
#include "../../ETreeTestNodes.h"

#include "common/ErrorText.h"
#include "SwapFolder.h"
#include "DSI/TemporaryTable/FailingFile.h"

#include "DSI/Core/DSIResultTypes.h"
#include "DSI/TemporaryTable/FileFactory.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/MemBlock.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/PartitionFile.h"
#include "Support/TypedDataWrapper/DataRequest.h"
#include "Support/TypedDataWrapper/SqlData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Talvo;
using namespace Talvo::SQLEngine;

namespace
{
    struct PartitionFileFixture : JoinTest::SwapFolder
    {
        // A one-column block of the given cells.
        static std::unique_ptr<MemBlock> BlockOf(const std::vector<std::string>& in_cells)
        {
            std::unique_ptr<MemBlock> block(new MemBlock(1, 100));
            for (const std::string& cell : in_cells)
            {
                // With a single column each write completes a row, so the cells become rows 0, 1,
                // 2 and so on in the order given.
                block->WriteData(reinterpret_cast<const unsigned char*>(cell.data()),
                                 static_cast<talvo_int32>(cell.size()));
            }
            return block;
        }

        // The cells of a one-column block.
        static std::vector<std::string> CellsOf(MemBlock& in_block)
        {
            std::vector<std::string> cells;
            // One request serves all rows, so each cell is copied into a string before the next
            // retrieval reuses the buffer. NULL is not checked for; the blocks read here hold only
            // non-NULL cells.
            Support::DataRequest request(SQL_VARCHAR, false);
            for (talvo_uint32 row = 0; row < in_block.GetNumRows(); ++row)
            {
                in_block.RetrieveData(0, row, request.GetSqlData(), 0, DSI::RETRIEVE_ALL_DATA);
                cells.emplace_back(static_cast<const char*>(request.GetSqlData()->GetBuffer()),
                                   request.GetSqlData()->GetLength());
            }
            return cells;
        }

        // Every block of the partition, read once, with LoadPartition's answers.
        static std::vector<std::vector<std::string>> ReadAll(PartitionFile& io_file, talvo_uint64 in_partition,
                                                             std::vector<bool>* out_more = nullptr)
        {
            std::vector<std::vector<std::string>> blocks;
            MemBlock block(1, 100);
            bool more = true;
            while (more)
            {
                // LoadPartition fills the block and answers whether another one follows. The last
                // block therefore arrives together with false, and its cells must still be
                // collected before the loop ends.
                more = io_file.LoadPartition(in_partition, block);
                blocks.push_back(CellsOf(block));
                if (nullptr != out_more)
                {
                    out_more->push_back(more);
                }
            }
            return blocks;
        }
    };

    typedef std::vector<std::vector<std::string>> Blocks;

    // The largest size a partition file was extended to, and how often it was.
    talvo_int64 s_largestExtend = 0;

    // Global like the size above, so counts carry over from test to test until reset. A test that
    // checks only the size need not reset it.
    int s_extends = 0;

    TalvoTest::FileFaultPlan s_noFault;

    class SizeRecordingFile : public TalvoTest::FailingFile
    {
    public:
        explicit SizeRecordingFile(Support::AutoPtr<Support::IFile> in_file)
            : TalvoTest::FailingFile(std::move(in_file), s_noFault)
        {
        }

        // Notes the requested size before forwarding the call, so the size counts even if the base
        // class throws.
        talvo_int64 Extend(talvo_int64 in_newSize) override
        {
            s_largestExtend = std::max(s_largestExtend, in_newSize);
            ++s_extends;
            return TalvoTest::FailingFile::Extend(in_newSize);
        }
    };

    Support::AutoPtr<Support::IFile> RecordSize(Support::AutoPtr<Support::IFile> in_file)
    {
        return Support::AutoPtr<Support::IFile>(new SizeRecordingFile(std::move(in_file)));
    }
}

TEST(PartitionFileTest, APartitionReadsBackItsBlocksInOrderAndRewinds)
{
    PartitionFileFixture fixture;
    PartitionFile file;
    // Blocks of two rows, one row and one 3000-byte cell show that row counts and cell lengths are
    // restored block by block.
    const Blocks written = {{"a1", "a2"}, {"b"}, {std::string(3000, 'c')}};
    for (const std::vector<std::string>& cells : written)
    {
        file.WriteBlock(0, *PartitionFileFixture::BlockOf(cells));
    }
    std::vector<bool> more;
    EXPECT_EQ(written, PartitionFileFixture::ReadAll(file, 0, &more));
    // Three blocks give true, true, false: the answer tells of a following block, not of the
    // success of the load.
    EXPECT_EQ(std::vector<bool>({true, true, false}), more);
    // Rewound after its last block.
    EXPECT_EQ(written, PartitionFileFixture::ReadAll(file, 0));

    // Reset in the middle of a read starts again at the first block.
    MemBlock block(1, 100);
    // Leaves the partition standing at its second block, so the full read below succeeds only if
    // Reset went back to the first.
    EXPECT_TRUE(file.LoadPartition(0, block));
    file.Reset(0);
    EXPECT_EQ(written, PartitionFileFixture::ReadAll(file, 0));
}

TEST(PartitionFileTest, TheFileGrowsOverManySlotsAtOnceAndNeverPastThoseHandedOut)
{
    // Blocks of eight partitions written in turn, as a split spills its buckets: each write hands
    // out one slot, and the file grows only when a block lands past its end.
    PartitionFileFixture fixture;
    s_largestExtend = 0;
    s_extends = 0;
    // The wrapper is in place only while the PartitionFile is constructed, so the recorded sizes
    // come from that file alone.
    DSI::FileFactory::SetFileWrapper(RecordSize);
    PartitionFile file;
    DSI::FileFactory::SetFileWrapper(nullptr);
    constexpr talvo_uint64 partitions = 8;
    constexpr int blocksEach = 4;
    std::vector<Blocks> written(partitions);
    for (int b = 0; b < blocksEach; ++b)
    {
        for (talvo_uint64 p = 0; p < partitions; ++p)
        {
            // Each cell names its partition and its turn, such as "3/1", so a block that strayed
            // into another chain would show up in the comparison.
            written[p].push_back({std::to_string(p) + "/" + std::to_string(b)});
            file.WriteBlock(p, *PartitionFileFixture::BlockOf(written[p].back()));
        }
    }
    for (talvo_uint64 p = 0; p < partitions; ++p)
    {
        EXPECT_EQ(written[p], PartitionFileFixture::ReadAll(file, p)) << p;
    }
    // Every block and each partition's tail.
    const talvo_int64 handedOut = static_cast<talvo_int64>(partitions * (blocksEach + 1) * 8192);
    EXPECT_LE(s_largestExtend, handedOut);
    // The tails are slots handed out but not yet written, so the file may end up to eight slots
    // earlier, at 262,144 bytes.
    EXPECT_GE(s_largestExtend, handedOut - static_cast<talvo_int64>(partitions * 8192));
    // 32 blocks are written, so fewer than 16 extensions are allowed. Growing by one slot per
    // write would fail here.
    EXPECT_LT(s_extends, static_cast<int>(partitions * blocksEach) / 2);
}

TEST(PartitionFileTest, PartitionsWrittenInTurnKeepTheirOwnChains)
{
    PartitionFileFixture fixture;
    PartitionFile file;
    EXPECT_EQ(0u, file.GetNextPartitionSerialNum());
    EXPECT_EQ(1u, file.GetNextPartitionSerialNum());
    EXPECT_EQ(2u, file.GetNextPartitionSerialNum());
    // The chains differ in length, so the order of writes is 1a, 2a 2b, 1b 1c, 2c, 1d. Partition 2
    // is read first to show that reading does not depend on the order of writing.
    const Blocks first = {{"1a"}, {"1b", "1c"}, {"1d"}};
    const Blocks second = {{"2a", "2b"}, {"2c"}};
    for (size_t i = 0; i < first.size(); ++i)
    {
        file.WriteBlock(1, *PartitionFileFixture::BlockOf(first[i]));
        if (i < second.size())
        {
            file.WriteBlock(2, *PartitionFileFixture::BlockOf(second[i]));
        }
    }
    EXPECT_EQ(second, PartitionFileFixture::ReadAll(file, 2));
    EXPECT_EQ(first, PartitionFileFixture::ReadAll(file, 1));
}

TEST(PartitionFileTest, ARemovedPartitionGivesItsSlotsToLaterOnes)
{
    PartitionFileFixture fixture;
    s_largestExtend = 0;
    DSI::FileFactory::SetFileWrapper(RecordSize);
    PartitionFile file;
    DSI::FileFactory::SetFileWrapper(nullptr);
    const Blocks old = {{"o1"}, {"o2"}, {"o3"}};
    for (const std::vector<std::string>& cells : old)
    {
        file.WriteBlock(0, *PartitionFileFixture::BlockOf(cells));
    }
    // Three blocks and the tail.
    EXPECT_EQ(4 * 8192, s_largestExtend);
    // Only marks the partition. Its blocks stay readable for one more pass, and the slots come
    // free once the last block has been loaded.
    file.SetPartitionToRemove(0);
    EXPECT_EQ(old, PartitionFileFixture::ReadAll(file, 0));
    // Read for the last time: gone.
    MemBlock block(1, 100);
    EXPECT_THROW(file.LoadPartition(0, block), SEInvalidArgumentException);
    EXPECT_THROW(file.Reset(0), SEInvalidArgumentException);
    EXPECT_THROW(file.SetPartitionToRemove(0), std::runtime_error);

    // A partition of as many slots fits in the freed ones; one more grows the file.
    const Blocks first = {{"n1"}, {"n2"}, {"n3"}};
    for (const std::vector<std::string>& cells : first)
    {
        file.WriteBlock(1, *PartitionFileFixture::BlockOf(cells));
    }
    // Three blocks and a tail need four slots, just what partition 0 gave back, so the largest
    // size stays at 32,768 bytes.
    EXPECT_EQ(4 * 8192, s_largestExtend);
    file.WriteBlock(2, *PartitionFileFixture::BlockOf({"m1"}));
    // A new partition of one block takes two slots, the block and its tail: 4 + 2 = 6.
    EXPECT_EQ(6 * 8192, s_largestExtend);
    EXPECT_EQ(first, PartitionFileFixture::ReadAll(file, 1));
    EXPECT_EQ(Blocks({{"m1"}}), PartitionFileFixture::ReadAll(file, 2));
}

TEST(PartitionFileTest, TheSlotsGrowForTheLargestRow)
{
    PartitionFileFixture fixture;
    const struct
    {
        std::vector<talvo_uint32> m_rowSizes;
        // The expected sizes are 12 bytes short of 8192, 12,288 and 18,432, each slot half as
        // large again as the one before. A row needs 8 bytes besides its own: 8172 + 8 = 8180 just
        // fits, 8173 moves to the next size, and 12,269 + 8 = 12,277 exceeds 12,276.
        talvo_uint32 m_blockSize;
    } cases[] = {
        {{100}, 8180},
        {{8172}, 8180},
        {{8173}, 12276},
        {{9000}, 12276},
        {{9000, 100}, 12276},
        {{9000, 12269}, 18420},
    };
    for (const auto& c : cases)
    {
        // A new file for each case, since the size only grows within one: after 9000, a row of 100
        // leaves it at 12,276.
        PartitionFile file;
        talvo_uint32 blockSize = 0;
        for (const talvo_uint32 rowSize : c.m_rowSizes)
        {
            blockSize = file.SetBlockSize(rowSize);
        }
        EXPECT_EQ(c.m_blockSize, blockSize) << c.m_rowSizes.back();
        EXPECT_EQ(c.m_blockSize, file.GetBlockSize());
    }
    PartitionFile file;
    // 4,294,967,276 + 8 + 12 is exactly 2^32, which no longer fits in 32 bits. The request must
    // end in an error rather than wrap round to a tiny slot.
    EXPECT_EQ("HY001|2|DSIMemAllocErr", TalvoTest::ErrorPrefix([&] { file.SetBlockSize(4294967276u); }, 3));

    // A block whose saved form does not fit a slot is refused before anything is written.
    std::unique_ptr<MemBlock> large = PartitionFileFixture::BlockOf({std::string(8200, 'x')});
    EXPECT_THROW(file.WriteBlock(0, *large), std::runtime_error);
    // Raises the block size to 12,276, so the same 8200-byte cell now fits. Reading back exactly
    // one block shows that the refused write left nothing in the chain.
    file.SetBlockSize(9000);
    file.WriteBlock(0, *large);
    EXPECT_EQ(Blocks({{std::string(8200, 'x')}}), PartitionFileFixture::ReadAll(file, 0));
}
