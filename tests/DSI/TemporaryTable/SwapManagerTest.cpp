// The swap manager and its disk device: reservations, appending and reading through swap in
// every mode, moving blocks between managers, the pool, and the device's images and failures.

#include "DSI/TemporaryTable/SwapManager.h"

#include "DSI/Core/DSIDriverSingleton.h"
#include "DSI/TemporaryTable/DiskSwapDevice.h"
#include "DSI/TemporaryTable/RowStoreFaults.h"
#include "DSI/TemporaryTable/RowBlock.h"
#include "DSI/TemporaryTable/RowStoreTestSupport.h"
#include "DSI/TemporaryTable/SwapDeviceFactory.h"
#include "Support/Exceptions/InvalidOperationException.h"
#include "Support/PlatformAbstraction/Platform.h"
#include "Support/PlatformAbstraction/SwapFile.h"
#include "common/ErrorText.h"
#include "common/TempDirectory.h"

#include <gtest/gtest.h>

#include <sql.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

using namespace Talvo::DSI;
using namespace Talvo::Support;

namespace
{
    // INTEGER and VARCHAR(20): 40-byte records, 10 to a 400-byte block.
    constexpr talvo_uint64 BLOCK_SIZE = 400;
    // What the tests expect the memory manager to be charged for one block: its 400 bytes of data
    // plus the fixed overhead. Memory checks compare exact multiples of this value, so it has to
    // follow any change in how a block is accounted.
    constexpr talvo_uint64 BLOCK_MEMORY = BLOCK_SIZE + RowBlockProperties::BLOCK_OVERHEAD;

    // Matches a whole entry, wherever it stands in the log, so "release 0" is not found by an
    // entry for another block number.
    bool Contains(const std::vector<std::string>& in_log, const std::string& in_entry)
    {
        return in_log.end() != std::find(in_log.begin(), in_log.end(), in_entry);
    }

    // Shared setting of the tests. The column list inherited from RowStoreColumns gives Make its
    // layout, and a test has to call Memory or FailingMemory before Make, because Make takes the
    // last memory manager in m_memories and does not check for an empty list.
    class SwapManagerTest : public ::testing::Test, public TalvoTest::RowStoreColumns
    {
    protected:
        // The folder and the columns have to stand before a manager is made: the columns fix its
        // record layout, and the environment variable decides where a swap device puts its file.
        void SetUp() override
        {
            Platform::InitializePlatform(false, Platform::ODBC_DRIVER);
            ASSERT_FALSE(m_folder.Path().empty());
            ::setenv("SWAPFILEPATH", m_folder.Path().c_str(), 1);
            // The flag is static and outlives the test, so its value is kept here and put back in
            // TearDown.
            m_savedEncrypt = DSIDriverSingleton::m_encryptSwapFile;
            AddColumn(SQL_INTEGER);
            AddColumn(SQL_VARCHAR, 20);
        }

        // Undoes the state that belongs to the process rather than the fixture: file wrapper, swap
        // limit, encryption flag and environment. It runs after a failed assertion too, so a limit
        // or wrapper left in place by an aborted test does not reach the next one.
        void TearDown() override
        {
            FileFactory::SetFileWrapper(nullptr);
            SwapFile::SetSwapFileLimit(0);
            DSIDriverSingleton::m_encryptSwapFile = m_savedEncrypt;
            ::unsetenv("SWAPFILEPATH");
            Platform::UninitializePlatform();
        }

        // Adds a memory manager and makes it the one that Make uses. The older ones stay alive in
        // m_memories, so managers built on them keep working, and the returned reference survives
        // growth of the vector because it refers to the heap object, not to the vector's element.
        MemoryManager& Memory(talvo_uint64 in_limit, talvo_uint16 in_strategy = 2)
        {
            MemoryManagerSettings settings;
            settings.m_strategy = in_strategy;
            settings.m_maximumMemorySize = in_limit;
            settings.m_lowMemoryThreshold = in_limit;
            m_memories.emplace_back(new MemoryManager(settings));
            return *m_memories.back();
        }

        // As Memory, refusing what TalvoTest::g_faultPlan says.
        MemoryManager& FailingMemory(talvo_uint64 in_limit)
        {
            MemoryManagerSettings settings;
            settings.m_strategy = 2;
            settings.m_maximumMemorySize = settings.m_lowMemoryThreshold = in_limit;
            m_memories.emplace_back(new TalvoTest::FailingMemoryManager(settings, TalvoTest::g_faultPlan));
            return *m_memories.back();
        }

        // Builds a manager over the fixture's columns and the newest memory manager, with an
        // assistant that records into m_log. In the tests a cap of 2 sends blocks to swap once two
        // are resident, even with plenty of memory, while the default of 0 leaves swapping to the
        // memory limit.
        std::unique_ptr<SwapManager> Make(talvo_size_t in_minBlocks, bool in_compressed, talvo_size_t in_cap = 0,
                                          talvo_uint64 in_blockSize = BLOCK_SIZE)
        {
            return std::unique_ptr<SwapManager>(new SwapManager(m_context, in_blockSize, &m_columns, nullptr, 256, in_minBlocks,
                                                                new TalvoTest::RecordingSwapAssistant(in_cap, m_log),
                                                                in_compressed, *m_memories.back()));
        }

        static std::string TextOf(talvo_int32 in_row) { return "row" + std::to_string(in_row); }

        // The swap bytes that AppendRows of in_rows rows leaves under a cap of two blocks, in a
        // manager of its own: plain images hold what the rows take.
        talvo_uint64 SwappedAfter(talvo_int32 in_rows)
        {
            // This memory manager becomes the last in m_memories, so a caller has to call Memory
            // again before its own Make.
            Memory(1ULL << 30);
            std::unique_ptr<SwapManager> manager = Make(2, false, 2);
            AppendRows(*manager, 0, in_rows);
            // The size is read while the manager still lives; its destructor runs after the return
            // value is computed and gives the swap bytes back. For 40 rows the cap of two leaves
            // blocks 2 and 3 in memory, so the result covers two images.
            return SwapFile::GetUsedSwapDiskSize();
        }

        // Row i holds i and "row<i>", with NULL text in every seventh row.
        static void AppendRows(SwapManager& io_manager, talvo_int32 in_first, talvo_int32 in_count)
        {
            for (talvo_int32 i = in_first; i < in_first + in_count; ++i)
            {
                // The block has to be fetched anew for each row, since the append may start
                // another block when the current one is full.
                RowBlock* const block = io_manager.AppendRow();
                block->WriteData(0, &i, 4);
                const std::string text = TextOf(i);
                // NULL is passed as a null data pointer; the length handed over beside it is still
                // that of the unused text. Row 0 counts as a seventh row, so the first text is
                // NULL.
                block->WriteData(1, (0 == i % 7) ? nullptr : text.data(), static_cast<talvo_uint32>(text.size()));
            }
        }

        // Row in_row as "<number>/<text>", "N" for NULL text.
        static std::string RowAt(SwapManager& io_manager, RowBlock*& io_block, talvo_uint64 in_row)
        {
            // The caller's block pointer goes in and out: it starts as null, and the manager
            // changes it when the row lies in another block. The same pointer has to be handed to
            // the next call.
            io_manager.MoveToRow(io_block, in_row, true);
            talvo_uint32 length = 0;
            // Cells are addressed by the row's number in the whole store, not by its position in
            // the block.
            const void* number = io_block->GetCellBuffer(length, 0, in_row);
            talvo_int32 value = 0;
            // Copied out byte by byte, so nothing depends on how the cell is aligned.
            std::memcpy(&value, number, 4);
            const void* text = io_block->GetCellBuffer(length, 1, in_row);
            // The text is built from pointer and length, as a cell is not taken to end with a zero
            // byte. Length here is that of column 1, which overwrote the one from column 0.
            return std::to_string(value) + "/" + ((nullptr == text) ? "N" : std::string(static_cast<const char*>(text), length));
        }

        // Mirror of what AppendRows writes, in the format of RowAt: row 7 gives "7/N" and row 8
        // gives "8/row8". The two have to change together.
        static std::string Expected(talvo_int32 in_row) { return std::to_string(in_row) + "/" + ((0 == in_row % 7) ? "N" : TextOf(in_row)); }

        TalvoTest::TempDirectory m_folder;
        TalvoTest::TestMemoryContext m_context;
        // Made by Memory; Make uses the last one.
        std::vector<std::unique_ptr<MemoryManager>> m_memories;
        // Shared by the assistants of all managers a test makes, in the order of events. A test
        // that repeats its steps has to clear it first, or entries of an earlier pass satisfy a
        // later check.
        std::vector<std::string> m_log;
        bool m_savedEncrypt = false;
        // Read by the operations of the fault test at the time they run, so one table of
        // operations serves both modes.
        bool m_compressed = false;
    };

    TEST_F(SwapManagerTest, TheReservationBecomesBlocksAtTheFirstRow)
    {
        MemoryManager& memory = Memory(1ULL << 30);
        {
            std::unique_ptr<SwapManager> manager = Make(3, true);
            // Three minimum blocks and one cache block for the encoder are charged on
            // construction, although no block exists yet.
            EXPECT_EQ(4 * BLOCK_MEMORY, memory.GetQueryMemoryUsage(&m_context));
            EXPECT_EQ(0u, manager->GetOwnedBlockCount());
            AppendRows(*manager, 0, 1);
            // A cache block for the encoder and 3 pool blocks, one of them now in service.
            EXPECT_EQ(3u, manager->GetOwnedBlockCount());
            // The total is the same as before the row: the blocks were paid for from the
            // reservation, not on top of it.
            EXPECT_EQ(4 * BLOCK_MEMORY, memory.GetAllocatedMemorySize());
            // The whole log is compared, so this also shows that the other two pool blocks were
            // not put in service.
            EXPECT_EQ(std::vector<std::string>{"add 0"}, m_log);
        }
        // The manager went with the inner scope and has to have returned both its blocks and its
        // cache block.
        EXPECT_EQ(0u, memory.GetAllocatedMemorySize());

        // A reservation the limit cannot hold leaves nothing behind.
        Memory(2 * BLOCK_MEMORY);
        // Three blocks are asked for where two fit, so construction itself throws.
        EXPECT_EQ("HY000|2|DSIMemAllocErr", TalvoTest::ErrorOf([&] { Make(3, false); }));
        EXPECT_EQ(0u, m_memories.back()->GetAllocatedMemorySize());
    }

    TEST_F(SwapManagerTest, RowsComeBackThroughSwapInAnyOrder)
    {
        struct Case
        {
            talvo_uint16 m_strategy;
            bool m_compressed;
            bool m_encrypted;
        };
        const Case cases[] = {
            {2, false, false}, {2, true, false}, {2, false, true}, {2, true, true}, {3, false, false}, {3, true, true},
        };
        // Thirty plain blocks of ten rows, against two that may stay resident.
        constexpr talvo_int32 ROWS = 300;
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::to_string(c.m_strategy) + (c.m_compressed ? " compressed" : " plain") +
                         (c.m_encrypted ? " encrypted" : ""));
            // Set before the manager is made, because the swap file that it opens later follows
            // this flag.
            DSIDriverSingleton::m_encryptSwapFile = c.m_encrypted;
            // Room for the minimum and a cache block only: nearly every block goes to swap.
            MemoryManager& memory = Memory(3 * BLOCK_MEMORY, c.m_strategy);
            {
                std::unique_ptr<SwapManager> manager = Make(2, c.m_compressed, 2);
                AppendRows(*manager, 0, ROWS);
                // Closes the last, possibly part-filled block, so that reading starts from a
                // finished store.
                manager->MarkFinishedWriting(false);
                ASSERT_NE(nullptr, manager->GetSwapDevice());
                EXPECT_LE(manager->GetOwnedBlockCount(), 2u);
                EXPECT_LT(0u, SwapFile::GetUsedSwapDiskSize());

                std::vector<talvo_int32> order(ROWS);
                std::iota(order.begin(), order.end(), 0);
                // The fixed seed gives the same order on each run, so a failing row can be
                // reproduced. Neighbouring reads mostly fall in different blocks and force
                // swapping in and out.
                std::shuffle(order.begin(), order.end(), std::mt19937(61));
                RowBlock* block = nullptr;
                for (talvo_int32 row : order)
                {
                    ASSERT_EQ(Expected(row), RowAt(*manager, block, row)) << row;
                }
                // Reading 300 rows did not raise the use of memory: two resident blocks, and one
                // more for the encoder's cache when compressed.
                EXPECT_EQ((c.m_compressed ? 3 : 2) * BLOCK_MEMORY, memory.GetAllocatedMemorySize());
            }
            // The swap space belongs to the manager's device and is given back when the manager is
            // destroyed at the end of the scope above.
            EXPECT_EQ(0u, SwapFile::GetUsedSwapDiskSize());
            EXPECT_EQ(0u, memory.GetAllocatedMemorySize());
        }
    }

    // A plain block holds its texts at their declared widths; its swap image holds what the
    // values take, enciphered or not, and the rows come back whole.
    TEST_F(SwapManagerTest, APlainImageTakesItsValuesNotTheirDeclaredWidths)
    {
        // A column set of its own, in place of the fixture's narrow one. It is declared outside
        // the loop so that it outlives the managers that are given a pointer to its columns.
        TalvoTest::RowStoreColumns wide;
        wide.AddColumn(SQL_INTEGER);
        wide.AddColumn(SQL_VARCHAR, 4000);
        wide.AddColumn(SQL_VARCHAR, 4000);
        constexpr talvo_int32 ROWS = 2000;
        // With a little over 8000 bytes a record, a block holds about eight rows, so 2000 rows
        // make some 250 blocks, of which two stay in memory.
        constexpr talvo_uint64 WIDE_BLOCK = 64 * 1024;
        for (bool encrypted : {false, true})
        {
            SCOPED_TRACE(encrypted ? "encrypted" : "plain");
            DSIDriverSingleton::m_encryptSwapFile = encrypted;
            MemoryManager& memory = Memory(1ULL << 30);
            // Built directly because Make is tied to the fixture's columns. The cap of 2 causes
            // the swapping here, as the memory limit of 1 GB is never reached.
            std::unique_ptr<SwapManager> manager(new SwapManager(m_context, WIDE_BLOCK, &wide.m_columns, nullptr, 256, 2,
                                                                 new TalvoTest::RecordingSwapAssistant(2, m_log), false,
                                                                 memory));
            for (talvo_int32 i = 0; i < ROWS; ++i)
            {
                RowBlock* const block = manager->AppendRow();
                block->WriteData(0, &i, 4);
                const std::string text = TextOf(i);
                // The two texts are NULL in different rows: row 7 lacks only the first, row 9 only
                // the second and row 21 both.
                block->WriteData(1, (0 == i % 7) ? nullptr : text.data(), static_cast<talvo_uint32>(text.size()));
                block->WriteData(2, (0 == i % 3) ? nullptr : text.data(), static_cast<talvo_uint32>(text.size()));
            }
            manager->MarkFinishedWriting(false);
            // About 30 bytes of values and cell headers a row; 8 KB of declared cells.
            const talvo_uint64 swapped = SwapFile::GetUsedSwapDiskSize();
            EXPECT_LT(0u, swapped);
            // The bound is 128,000 bytes for 2000 rows, while images of the declared widths would
            // take about 16 million, so a return to full-width images cannot pass.
            EXPECT_GT(ROWS * 64u, swapped);
            RowBlock* block = nullptr;
            // Goes backwards from the last row, so after the resident blocks each further block
            // has to come from swap.
            for (talvo_int32 row = ROWS - 1; row >= 0; row -= 3)
            {
                ASSERT_EQ(Expected(row), RowAt(*manager, block, row)) << row;
                talvo_uint32 length = 0;
                // Uses the block that RowAt has just positioned on this row, so no second move is
                // needed.
                const void* text = block->GetCellBuffer(length, 2, static_cast<talvo_uint64>(row));
                ASSERT_EQ((0 == row % 3) ? "N" : TextOf(row),
                          (nullptr == text) ? "N" : std::string(static_cast<const char*>(text), length));
            }
        }
    }

    TEST_F(SwapManagerTest, WithoutSwappingMemoryRunsOut)
    {
        for (talvo_uint16 strategy : {1, 2})
        {
            SCOPED_TRACE(strategy);
            // Without this, entries from the pass with strategy 1 would still be there for the
            // check of strategy 2.
            m_log.clear();
            Memory(2 * BLOCK_MEMORY, strategy);
            std::unique_ptr<SwapManager> manager = Make(2, false);
            // Twenty rows fill exactly the two blocks that the limit allows; the next row needs a
            // third.
            AppendRows(*manager, 0, 20);
            if (1 == strategy)
            {
                // Strategy 1 has no swap to fall back on, so row 20 fails with the memory error
                // and no device is made.
                EXPECT_EQ("HY000|2|DSIMemAllocErr", TalvoTest::ErrorOf([&] { AppendRows(*manager, 20, 1); }));
                EXPECT_EQ(nullptr, manager->GetSwapDevice());
                continue;
            }
            AppendRows(*manager, 20, 1);
            // Under strategy 2 the same row succeeds because block 0 is let go to make room, and
            // row 3, which was in that block, is then read back.
            EXPECT_TRUE(Contains(m_log, "release 0"));
            RowBlock* block = nullptr;
            EXPECT_EQ(Expected(3), RowAt(*manager, block, 3));
        }
    }

    TEST_F(SwapManagerTest, CompressedBlocksKeepTheirRowCount)
    {
        // Each block's row estimate follows what its rows took in the encoder; the encoder's
        // buffers keep their largest size, which must not shrink every later block.
        Memory(1ULL << 30);
        // One minimum block, no cap and plenty of memory, so the row estimate alone decides when a
        // block ends.
        std::unique_ptr<SwapManager> manager = Make(1, true, 0, 16384);
        std::vector<talvo_uint32> rowsPerBlock;
        for (talvo_int32 i = 0; i < 60000; ++i)
        {
            RowBlock* const block = manager->AppendRow();
            // AppendRow has already counted the new row, so a count of one marks the first row of
            // a fresh block. The estimate is taken here, once for each block.
            if ((0 == block->GetNumRows() - 1) || rowsPerBlock.empty())
            {
                rowsPerBlock.push_back(block->GetWritableRows());
            }
            block->WriteData(0, &i, 4);
            const std::string text = TextOf(i);
            block->WriteData(1, text.data(), static_cast<talvo_uint32>(text.size()));
        }
        // Has to hold before the code below: it makes index 1 valid and keeps the subtraction of 5
        // from wrapping around in an unsigned type.
        ASSERT_LT(10u, rowsPerBlock.size());
        // The second block is the yardstick, since the first was sized before any block of this
        // manager had been finished.
        const talvo_uint32 first = rowsPerBlock[1];
        for (size_t b = rowsPerBlock.size() - 5; b < rowsPerBlock.size(); ++b)
        {
            // Each of the last five blocks has to be planned for more than half the rows of the
            // second. An estimate that shrinks from block to block would fall below that long
            // before row 60,000.
            EXPECT_GT(rowsPerBlock[b] * 2, first) << b;
        }
    }

    TEST_F(SwapManagerTest, ReadingEndsTheBlockBeingAppended)
    {
        Memory(1ULL << 30);
        std::unique_ptr<SwapManager> manager = Make(1, false);
        AppendRows(*manager, 0, 3);
        RowBlock* block = nullptr;
        // The result tells whether the caller's block changed: true here, going from null to block
        // 0, and false below for row 2, which lies in the same block.
        EXPECT_TRUE(manager->MoveToRow(block, 1, true));
        // The move to a row closed the block that was still being filled and handed it to the
        // assistant.
        EXPECT_TRUE(Contains(m_log, "append 0"));
        EXPECT_FALSE(manager->MoveToRow(block, 2, true));
        EXPECT_EQ(nullptr, manager->GetSwapDevice());

        // The old block had room, yet the next row starts a new one.
        AppendRows(*manager, 3, 1);
        // Three rows are in block 0, which has room for ten, and row 3 is alone in block 1.
        EXPECT_EQ(2u, manager->GetBlockCount());
        EXPECT_EQ(4u, manager->GetRowCount());
        EXPECT_TRUE(Contains(m_log, "retrieve 0"));
        EXPECT_TRUE(manager->MoveToRow(block, 3, false));
        EXPECT_EQ(3u, block->GetStartRowNum());
        // Rows 0 to 3 exist, so 4, equal to the row count, is the first number out of range.
        EXPECT_EQ("HY000|2|SwapInvalidRowNum", TalvoTest::ErrorOf([&] { manager->MoveToRow(block, 4, true); }));
    }

    TEST_F(SwapManagerTest, ResetReopensAFinishedManager)
    {
        Memory(1ULL << 30);
        for (bool compressed : {false, true})
        {
            SCOPED_TRACE(compressed);
            std::unique_ptr<SwapManager> manager = Make(1, compressed);
            AppendRows(*manager, 0, 25);
            manager->MarkFinishedWriting(true);
            // A finished manager refuses new rows until Reset opens it again.
            EXPECT_THROW(manager->AppendRow(), InvalidOperationException);
            const talvo_size_t owned = manager->GetOwnedBlockCount();
            manager->Reset();
            EXPECT_EQ(0u, manager->GetRowCount());
            // Reset drops the rows but keeps the blocks and their memory for reuse.
            EXPECT_EQ(owned, manager->GetOwnedBlockCount());
            // Values 100 and 200 are not multiples of seven, so their texts are not NULL and show
            // up in the comparison.
            AppendRows(*manager, 100, 1);
            RowBlock* block = nullptr;
            // A reused block shows the new row only.
            EXPECT_EQ("100/row100", RowAt(*manager, block, 0));
            EXPECT_EQ(0u, block->GetStartRowNum());
            EXPECT_EQ(1u, block->GetNumRows());

            // Reset while a block is being written: its rows do not reach the next block.
            manager->Reset();
            // Five rows leave the block half full and still open for writing when the next Reset
            // comes.
            AppendRows(*manager, 0, 5);
            manager->Reset();
            AppendRows(*manager, 200, 1);
            // The pointer dates from before the two resets, so it is dropped and the next move
            // starts without a current block.
            block = nullptr;
            EXPECT_EQ("200/row200", RowAt(*manager, block, 0));
            EXPECT_EQ(1u, block->GetNumRows());
        }
    }

    TEST_F(SwapManagerTest, BlocksMoveBetweenManagersWithTheirMemory)
    {
        // Exactly the four blocks that 40 rows need, so nothing is free for a second manager.
        MemoryManager& memory = Memory(4 * BLOCK_MEMORY);
        std::unique_ptr<SwapManager> source = Make(1, false);
        AppendRows(*source, 0, 40);
        // Empties the blocks into the source's pool, from which they can be given away without
        // touching any rows.
        source->Reset();
        ASSERT_EQ(4u, source->GetOwnedBlockCount());
        ASSERT_EQ(4 * BLOCK_MEMORY, memory.GetAllocatedMemorySize());

        // No free memory: the new manager takes its blocks from the source.
        std::unique_ptr<SwapManager> target(new SwapManager(*source, 2));
        EXPECT_EQ(2u, target->GetOwnedBlockCount());
        EXPECT_EQ(2u, source->GetOwnedBlockCount());
        EXPECT_EQ(4 * BLOCK_MEMORY, memory.GetAllocatedMemorySize());

        // The target has two and is to reach three, so one block moves and the source is left with
        // its minimum of one.
        EXPECT_TRUE(source->TransferBlocksUntilDestinationReachesNumber(*target, 3));
        EXPECT_EQ(3u, target->GetOwnedBlockCount());
        // At its minimum a manager gives nothing.
        EXPECT_FALSE(source->TransferBlocksUntilDestinationReachesNumber(*target, 9));
        EXPECT_EQ(3u, target->GetOwnedBlockCount());
        EXPECT_EQ(1u, source->GetOwnedBlockCount());
        // Neither way of getting a block is open: the memory limit is used up and the source is at
        // its minimum. The failed construction has to leave the source's count and the memory as
        // they were.
        EXPECT_EQ("HY000|2|DSIMemAllocErr", TalvoTest::ErrorOf([&] { SwapManager tooMany(*source, 1); }));
        EXPECT_EQ(1u, source->GetOwnedBlockCount());
        EXPECT_EQ(4 * BLOCK_MEMORY, memory.GetAllocatedMemorySize());

        // The memory went with the blocks: freeing the target frees its three.
        target.reset();
        EXPECT_EQ(BLOCK_MEMORY, memory.GetAllocatedMemorySize());
        source.reset();
        EXPECT_EQ(0u, memory.GetAllocatedMemorySize());
    }

    TEST_F(SwapManagerTest, FreePoolKeepsTheMinimum)
    {
        MemoryManager& memory = Memory(1ULL << 30);
        std::unique_ptr<SwapManager> manager = Make(3, false);
        AppendRows(*manager, 0, 50);
        manager->Reset();
        // Fifty rows made five blocks, all of them idle in the pool after Reset. FreePool gives
        // back the two above the minimum of three, and a second call finds nothing more to free.
        ASSERT_EQ(5u, manager->GetOwnedBlockCount());
        manager->FreePool();
        EXPECT_EQ(3u, manager->GetOwnedBlockCount());
        EXPECT_EQ(3 * BLOCK_MEMORY, memory.GetAllocatedMemorySize());
        manager->FreePool();
        EXPECT_EQ(3 * BLOCK_MEMORY, memory.GetAllocatedMemorySize());
    }

    TEST_F(SwapManagerTest, TheSwapLimitFailsTheSwapOutAndKeepsTheRows)
    {
        // Measured first, as SwappedAfter puts its own memory manager last in the list and lets
        // its swap space go before returning.
        const talvo_uint64 twoImages = SwappedAfter(40);
        MemoryManager& memory = Memory(2 * BLOCK_MEMORY);
        {
            std::unique_ptr<SwapManager> manager = Make(2, false, 2);
            // Two images fit, the third does not.
            SwapFile::SetSwapFileLimit(twoImages + 1);
            AppendRows(*manager, 0, 40);
            // Row 40 needs a fifth block, so a third image would have to be written, and that
            // write is refused. Only the first three fields of the error are compared; the rest
            // varies with the file.
            const std::string error = TalvoTest::ErrorPrefix([&] { AppendRows(*manager, 40, 1); }, 3);
            EXPECT_EQ("HY000|2|SwapFileErr", error);
            EXPECT_EQ(twoImages, SwapFile::GetUsedSwapDiskSize());
            // The row that failed is not counted, so the next append would take the same number.
            EXPECT_EQ(40u, manager->GetRowCount());
            // The block that could not go out stays resident with its rows.
            RowBlock* block = nullptr;
            // Rows 20 to 39 are in the two resident blocks, so these reads need no swap traffic
            // and work while the disk is full.
            for (talvo_int32 row = 39; row >= 20; --row)
            {
                ASSERT_EQ(Expected(row), RowAt(*manager, block, row)) << row;
            }
            // Reading a swapped block back needs room to swap another out.
            EXPECT_EQ("HY000|2|SwapFileErr", TalvoTest::ErrorPrefix([&] { RowAt(*manager, block, 0); }, 3));
            // Zero lifts the limit. That all 40 rows then come back shows that neither failure, on
            // append or on read, cost the manager a block.
            SwapFile::SetSwapFileLimit(0);
            for (talvo_int32 row = 0; row < 40; ++row)
            {
                ASSERT_EQ(Expected(row), RowAt(*manager, block, row)) << row;
            }
        }
        EXPECT_EQ(0u, SwapFile::GetUsedSwapDiskSize());
        EXPECT_EQ(0u, memory.GetAllocatedMemorySize());
    }

    TEST_F(SwapManagerTest, EveryFailureLeavesNothingBehind)
    {
        // The n-th swap-out fails on the disk limit, or the n-th block is refused memory: the
        // error comes out, and once the manager is gone no memory or swap disk is counted.
        struct Case
        {
            talvo_uint64 m_memoryBlocks;
            talvo_uint64 m_diskImages;
        };
        // Memory of 0 or 1 block already fails the minimum of two, and 2 blocks fail it in
        // compressed mode, which needs a cache block as well. The later cases get past
        // construction and reach the disk limit at different points.
        const Case cases[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}, {3, 3}, {3, 5}, {4, 8}};
        // About one plain image's bytes.
        const talvo_uint64 plainImage = SwappedAfter(30);
        for (bool compressed : {false, true})
        {
            for (const Case& c : cases)
            {
                SCOPED_TRACE(std::to_string(c.m_memoryBlocks) + " blocks, " + std::to_string(c.m_diskImages) + " images" +
                             (compressed ? ", compressed" : ""));
                MemoryManager& memory = Memory(c.m_memoryBlocks * BLOCK_MEMORY);
                // A case with 0 images sets no limit at all, so with enough memory such a run goes
                // through to the end. The measured size holds for plain images only; compressed
                // runs count a whole block for each image.
                SwapFile::SetSwapFileLimit(c.m_diskImages * (compressed ? BLOCK_SIZE : plainImage));
                const std::string error = TalvoTest::ErrorPrefix(
                    [&] {
                        // Owned by the lambda, so the manager is destroyed on every way out,
                        // including an exception or a failed assertion, before memory and disk are
                        // checked below.
                        std::unique_ptr<SwapManager> manager = Make(2, compressed, 2);
                        AppendRows(*manager, 0, 120);
                        manager->MarkFinishedWriting(true);
                        RowBlock* block = nullptr;
                        for (talvo_int32 row = 119; row >= 0; row -= 7)
                        {
                            ASSERT_EQ(Expected(row), RowAt(*manager, block, row));
                        }
                    },
                    3);
                if ("no error" != error)
                {
                    // Which limit is met first differs from case to case, so either error is
                    // accepted, but no other.
                    EXPECT_TRUE(("HY000|2|DSIMemAllocErr" == error) || ("HY000|2|SwapFileErr" == error)) << error;
                }
                EXPECT_EQ(0u, memory.GetAllocatedMemorySize());
                EXPECT_EQ(0u, SwapFile::GetUsedSwapDiskSize());
                SwapFile::SetSwapFileLimit(0);
            }
        }
    }

    TEST_F(SwapManagerTest, TheDeviceWritesEachImageOnce)
    {
        Memory(1ULL << 30);
        std::unique_ptr<SwapManager> manager = Make(1, false);
        // Driven directly, without the manager's own rows: the manager supplies the layout, and
        // the blocks below belong to the test.
        DiskSwapDevice device(*manager);
        const RowBlockProperties& layout = manager->GetBlockProperties();
        RowBlock first(layout);
        RowBlock second(layout);
        RowBlock inside(layout);
        // Makes a block as an append would: open it for writing, give it its first row number with
        // no rows, then add the rows. Only the number column is written, and its value equals the
        // row number.
        const auto fill = [](RowBlock& io_block, talvo_uint64 in_start, talvo_int32 in_rows) {
            io_block.PrepareWrite();
            io_block.Update(in_start, 0);
            for (talvo_int32 i = 0; i < in_rows; ++i)
            {
                ASSERT_TRUE(io_block.AppendRow());
                const talvo_int32 value = static_cast<talvo_int32>(in_start) + i;
                io_block.WriteData(0, &value, 4);
            }
        };
        fill(first, 0, 8);
        fill(second, 8, 8);
        // Rows 4 and 5 lie within the range of the first block.
        fill(inside, 4, 2);
        device.FlushBlock(first);
        // The image holds the rows' bytes, not the block's zeros.
        const talvo_uint64 firstImage = SwapFile::GetUsedSwapDiskSize();
        EXPECT_LT(0u, firstImage);
        EXPECT_GT(BLOCK_SIZE / 2, firstImage);
        // Rows that already have an image are not written again. The same block, and a block whose
        // rows lie inside an earlier image, leave both the image count and the disk use unchanged.
        device.FlushBlock(first);
        device.FlushBlock(inside);
        EXPECT_EQ(1u, device.GetImageCount());
        EXPECT_EQ(firstImage, SwapFile::GetUsedSwapDiskSize());
        device.FlushBlock(second);
        EXPECT_EQ(2u, device.GetImageCount());
        const talvo_uint64 secondImage = SwapFile::GetUsedSwapDiskSize() - firstImage;
        EXPECT_LT(0u, secondImage);

        RowBlock target(layout);
        talvo_uint64 firstRow = 0;
        talvo_uint32 rowCount = 0;
        // Any row of an image finds it: row 10 lies in the image of rows 8 to 15, and the call
        // returns that range as first row 8 and count 8.
        device.ReadBlock(10, target, firstRow, rowCount);
        EXPECT_EQ(8u, firstRow);
        EXPECT_EQ(8u, rowCount);
        // The read fills the bytes only; the block has to be told its row range before cells can
        // be addressed by row number.
        target.Update(firstRow, rowCount);
        talvo_uint32 length = 0;
        // Row 10 holds the value 10, compared as its four bytes with the lowest first.
        EXPECT_EQ(0, std::memcmp("\x0a\0\0\0", target.GetCellBuffer(length, 0, 10), 4));
        // Row 16 is the first one after the last image, and no image covers it.
        EXPECT_THROW(device.ReadBlock(16, target, firstRow, rowCount), InvalidOperationException);

        // After a reset the next image goes to the start of an empty file.
        device.Reset();
        EXPECT_EQ(0u, SwapFile::GetUsedSwapDiskSize());
        EXPECT_THROW(device.ReadBlock(0, target, firstRow, rowCount), InvalidOperationException);
        // The reset forgot the earlier image of these rows, so the same block is written again and
        // takes the same space as before.
        device.FlushBlock(second);
        EXPECT_EQ(secondImage, SwapFile::GetUsedSwapDiskSize());
        device.ReadBlock(8, target, firstRow, rowCount);
        EXPECT_EQ(8u, firstRow);
    }

    // A plain block whose zero runs do not pay for their records goes to the file as its bytes
    // up to the zeros that end it, enciphered or not, and comes back whole.
    TEST_F(SwapManagerTest, ABlockWhoseRunsDoNotPayIsWrittenAsItsBytes)
    {
        constexpr talvo_int32 FULL_ROWS = 1000;
        constexpr talvo_int32 PART_ROWS = 400;
        constexpr talvo_uint64 RECORD = BLOCK_SIZE / 10;
        // Numbers with no zero byte and 20-character texts: the only runs of eight zeros or more
        // are the NULL texts of every tenth row, 32 bytes of 400.
        const auto text = [](talvo_int32 in_row) { return "text" + std::to_string(1000000000000000 + in_row); };
        const auto fill = [&text](RowBlock& io_block, talvo_int32 in_start, talvo_int32 in_rows) {
            io_block.PrepareWrite();
            io_block.Update(static_cast<talvo_uint64>(in_start), 0);
            for (talvo_int32 i = in_start; i < in_start + in_rows; ++i)
            {
                ASSERT_TRUE(io_block.AppendRow());
                const talvo_int32 value = 0x01010101 + i;
                io_block.WriteData(0, &value, 4);
                const std::string cell = text(i);
                // NULL falls on rows ending in 3, so rows 999 and 1399, the last of the two
                // blocks, hold text. The sizes expected below rely on that.
                io_block.WriteData(1, (3 == i % 10) ? nullptr : cell.data(), static_cast<talvo_uint32>(cell.size()));
            }
        };
        for (bool encrypted : {false, true})
        {
            SCOPED_TRACE(encrypted ? "encrypted" : "plain");
            DSIDriverSingleton::m_encryptSwapFile = encrypted;
            Memory(1ULL << 30);
            // The block size is 1000 records of 40 bytes, so the first block is filled to the brim
            // and the second is 400 rows full, with zeros behind them.
            std::unique_ptr<SwapManager> manager = Make(1, false, 0, FULL_ROWS * RECORD);
            DiskSwapDevice device(*manager);
            const RowBlockProperties& layout = manager->GetBlockProperties();
            RowBlock full(layout);
            RowBlock part(layout);
            fill(full, 0, FULL_ROWS);
            fill(part, FULL_ROWS, PART_ROWS);
            // Each image ends with the last text, before its four bytes of padding (the enciphered
            // file counts its space by pages).
            device.FlushBlock(full);
            const talvo_uint64 fullImage = SwapFile::GetUsedSwapDiskSize();
            device.FlushBlock(part);
            if (!encrypted)
            {
                // 1000 records of 40 bytes less 4 give 39,996 bytes; the second image takes
                // 15,996, not the size of its whole block.
                EXPECT_EQ(FULL_ROWS * RECORD - 4, fullImage);
                EXPECT_EQ(PART_ROWS * RECORD - 4, SwapFile::GetUsedSwapDiskSize() - fullImage);
            }

            RowBlock target(layout);
            // First and last row of each image, alternating between the two, so the same target
            // block is refilled from a long image after a short one and the other way round.
            for (talvo_int32 row : {FULL_ROWS + PART_ROWS - 1, 0, FULL_ROWS, FULL_ROWS - 1})
            {
                talvo_uint64 firstRow = 0;
                talvo_uint32 rowCount = 0;
                device.ReadBlock(static_cast<talvo_uint64>(row), target, firstRow, rowCount);
                target.Update(firstRow, rowCount);
                for (talvo_uint64 i = firstRow; i < firstRow + rowCount; ++i)
                {
                    talvo_uint32 length = 0;
                    const void* number = target.GetCellBuffer(length, 0, i);
                    talvo_int32 value = 0;
                    std::memcpy(&value, number, 4);
                    ASSERT_EQ(0x01010101 + static_cast<talvo_int32>(i), value) << i;
                    const void* cell = target.GetCellBuffer(length, 1, i);
                    ASSERT_EQ((3 == i % 10) ? "N" : text(static_cast<talvo_int32>(i)),
                              (nullptr == cell) ? "N" : std::string(static_cast<const char*>(cell), length))
                        << i;
                }
            }
            device.Reset();
        }
    }

    // A plain image that does not rebuild exactly one block (its bytes damaged on the disk) is
    // refused with the device's error, never handed out as rows.
    TEST_F(SwapManagerTest, ADamagedPlainImageIsRefused)
    {
        // Reads come back with their last byte changed.
        class DamagingFile : public TalvoTest::FailingFile
        {
        public:
            using FailingFile::FailingFile;
            using FailingFile::Read;

            // Flips the top bit of the last byte read and still reports the full count, so the
            // caller sees a successful read. An empty or failed read has no byte to change and
            // passes through.
            talvo_int64 Read(talvo_thirdparty_zrk::span<talvo_uint8> out_buffer) override
            {
                const talvo_int64 read = FailingFile::Read(out_buffer);
                if (0 < read)
                {
                    out_buffer[static_cast<size_t>(read - 1)] ^= 0x80;
                }
                return read;
            }
        };
        // Has to be in place before the manager opens its swap file, since the wrapper is applied
        // when a file is made.
        FileFactory::SetFileWrapper([](AutoPtr<IFile> in_file) {
            return AutoPtr<IFile>(new DamagingFile(std::move(in_file), TalvoTest::g_faultPlan));
        });
        Memory(1ULL << 30);
        std::unique_ptr<SwapManager> manager = Make(2, false, 2);
        // Three blocks under a cap of two send block 0 to disk, so reading row 0 goes through the
        // damaged file.
        AppendRows(*manager, 0, 30);
        RowBlock* block = nullptr;
        const std::string error = TalvoTest::ErrorOf([&] { RowAt(*manager, block, 0); });
        // Searching backwards from position 0 can only match at the start, so this tests for the
        // prefix. The next check shows that the error came from the device's own read.
        EXPECT_EQ(0u, error.rfind("HY000|2|SwapFileErr|", 0)) << error;
        EXPECT_NE(std::string::npos, error.find("|Talvo::DSI::DiskSwapDevice::ReadBlock|")) << error;
    }

    TEST_F(SwapManagerTest, DevicesFollowTheStrategyAndTheFolder)
    {
        Memory(1ULL << 30, 1);
        std::unique_ptr<SwapManager> inMemory = Make(1, false);
        // Strategy 1 works in memory only, and the factory answers with a null pointer rather than
        // an error.
        EXPECT_TRUE(SwapDeviceFactory::CreateSwapDevice(inMemory.get()).IsNull());
        EXPECT_EQ("HY000|3|InvalidNullParam", TalvoTest::ErrorOf([] { SwapDeviceFactory::CreateSwapDevice(nullptr); }));

        Memory(1ULL << 30, 3);
        std::unique_ptr<SwapManager> swapping = Make(1, false);
        // The temporary that owns the device lives to the end of the statement, and the raw
        // pointer is only compared with null.
        EXPECT_NE(nullptr, dynamic_cast<DiskSwapDevice*>(SwapDeviceFactory::CreateSwapDevice(swapping.get()).Get()));
        ::setenv("SWAPFILEPATH", m_folder.File("missing").c_str(), 1);
        // The manager already existed when the folder changed, so the variable is looked up when
        // the device is made. A folder that does not exist fails there, not at the first write.
        EXPECT_EQ("HY000|3|CannotGenerateTempFileName",
                  TalvoTest::ErrorPrefix([&] { SwapDeviceFactory::CreateSwapDevice(swapping.get()); }, 3));
    }

    TEST_F(SwapManagerTest, EveryFaultComesOutAndLeavesNothingBehind)
    {
        // Each operation runs with the n-th call of its swap file, or the n-th reservation or
        // allocation, failing, n = 1, 2, ... until a run makes fewer calls. The error comes out
        // as the device's or the manager's (a refused allocation may only send blocks to swap),
        // rows read are right, and once the managers are gone no memory or swap disk is counted.
        TalvoTest::FaultMessages messages;
        struct Operation
        {
            const char* m_name;
            // Memory for the run: the managers' minimum blocks and their encoders' cache blocks.
            talvo_uint64 m_memoryBlocks;
            // Makes its managers as locals, so they are gone when the call returns or throws and
            // the counts can be checked right after it.
            std::function<void()> m_run;
        };
        const auto readAll = [](SwapManager& io_manager, talvo_int32 in_rows, talvo_int32 in_offset) {
            std::vector<talvo_int32> order(in_rows);
            std::iota(order.begin(), order.end(), 0);
            std::shuffle(order.begin(), order.end(), std::mt19937(61));
            RowBlock* block = nullptr;
            for (talvo_int32 row : order)
            {
                // The offset ties row numbers to values: after Reset and an append from 100, row 0
                // holds 100. The NULL pattern follows the value, not the row number.
                ASSERT_EQ(Expected(row + in_offset), RowAt(io_manager, block, row)) << row;
            }
        };
        const Operation operations[] = {
            {"swap out", 3,
             [&] {
                 std::unique_ptr<SwapManager> manager = Make(2, m_compressed, 2);
                 AppendRows(*manager, 0, 30);
                 manager->MarkFinishedWriting(true);
             }},
            {"swap in in any order", 3,
             [&] {
                 std::unique_ptr<SwapManager> manager = Make(2, m_compressed, 2);
                 AppendRows(*manager, 0, 30);
                 manager->MarkFinishedWriting(false);
                 readAll(*manager, 30, 0);
             }},
            {"reset and append again", 3,
             [&] {
                 std::unique_ptr<SwapManager> manager = Make(2, m_compressed, 2);
                 AppendRows(*manager, 0, 30);
                 manager->Reset();
                 AppendRows(*manager, 100, 30);
                 readAll(*manager, 30, 100);
             }},
            {"blocks moved to another manager", 5,
             [&] {
                 // In compressed mode the five blocks are two and a cache block for the source and
                 // one and a cache block for the target.
                 std::unique_ptr<SwapManager> source = Make(2, m_compressed, 2);
                 AppendRows(*source, 0, 30);
                 std::unique_ptr<SwapManager> target(new SwapManager(*source, 1));
                 source->TransferBlocksUntilDestinationReachesNumber(*target, 2);
                 AppendRows(*target, 0, 30);
                 readAll(*target, 30, 0);
                 // The source is read last, after giving up blocks while it still held rows; those
                 // rows have to be intact.
                 readAll(*source, 30, 0);
             }},
        };
        struct Kind
        {
            const char* m_name;
            // Null: the memory manager fails in place of the file.
            FileFactory::FileWrapper m_wrapper;
            // The one error that a failure of this kind may surface as; the memory kind may also
            // show none.
            const char* m_error;
        };
        const Kind kinds[] = {
            {"swap file", TalvoTest::FailingFactoryFile, "HY000|2|SwapFileErr"},
            {"enciphered swap file", TalvoTest::FailingFileUnderCipher, "HY000|2|SwapFileErr"},
            {"memory", nullptr, "HY000|2|DSIMemAllocErr"},
        };
        for (const Kind& kind : kinds)
        {
            FileFactory::SetFileWrapper(kind.m_wrapper);
            for (const Operation& operation : operations)
            {
                for (bool compressed : {false, true})
                {
                    m_compressed = compressed;
                    // Number of the call that fails. Declared outside the loop because its final
                    // value is checked afterwards.
                    talvo_uint64 n = 1;
                    int errors = 0;
                    for (; n < 1000; ++n)
                    {
                        SCOPED_TRACE(std::string(kind.m_name) + ", " + operation.m_name + (compressed ? ", compressed" : "") +
                                     ", call " + std::to_string(n));
                        // A fresh plan clears the counts of the previous run, and it has to be
                        // ready before the memory manager and files that consult it are made.
                        TalvoTest::g_faultPlan = TalvoTest::FileFaultPlan();
                        TalvoTest::g_faultPlan.m_failAt = n;
                        // The managers of the previous run are already gone, so nothing refers to
                        // these memory managers any more.
                        m_memories.clear();
                        const talvo_uint64 limit = operation.m_memoryBlocks * BLOCK_MEMORY;
                        MemoryManager& memory = (nullptr == kind.m_wrapper) ? FailingMemory(limit) : Memory(limit);
                        const std::string error = messages.ErrorOf([&] { operation.m_run(); });
                        EXPECT_EQ(0u, memory.GetAllocatedMemorySize());
                        EXPECT_EQ(0u, SwapFile::GetUsedSwapDiskSize());
                        // No failure was injected, so the run made fewer than n calls. It has to
                        // succeed, and larger values of n would only repeat it.
                        if (0 == TalvoTest::g_faultPlan.m_failures)
                        {
                            EXPECT_EQ("no error", error);
                            break;
                        }
                        // A file failure has to come out as an error each time. A refused
                        // allocation may be absorbed by swapping, so a memory run without an error
                        // is accepted, its rows having been checked by the operation itself.
                        if ((nullptr != kind.m_wrapper) || ("no error" != error))
                        {
                            EXPECT_EQ(kind.m_error, error);
                            ++errors;
                        }
                    }
                    // Ending at 3 or later means that calls 1 and 2 were both made and failed.
                    // Together with the error count this catches a fault plan that is not
                    // connected, which would end each loop at once.
                    EXPECT_LT(2u, n);
                    EXPECT_LT(0, errors);
                }
            }
        }
        FileFactory::SetFileWrapper(nullptr);
    }
}
