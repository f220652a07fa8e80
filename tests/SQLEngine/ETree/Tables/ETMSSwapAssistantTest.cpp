// The execution tree's swap assistant: its cap, which block it gives up, and a swap manager
// writing and reading through it.

#include "SQLEngine/ETree/Tables/ETMSSwapAssistant.h"

#include "DSI/Memory/TestMemoryContext.h"
#include "DSI/TemporaryTable/RowBlock.h"
#include "DSI/TemporaryTable/RowBlockProperties.h"
#include "DSI/TemporaryTable/RowStoreTestSupport.h"
#include "DSI/TemporaryTable/SwapManager.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "Support/Exceptions/InvalidOperationException.h"
#include "Support/PlatformAbstraction/Platform.h"
#include "common/TempDirectory.h"

#include <gtest/gtest.h>

#include <sql.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace Talvo::DSI;
using namespace Talvo::SQLEngine;
using namespace Talvo::Support;

namespace
{
    // Shared by the fixture's block properties and the swap manager of the last test, so a memory
    // limit computed from the former counts in blocks of the latter.
    constexpr talvo_uint64 BLOCK_SIZE = 400;

    // Puts the low-memory threshold at the maximum itself, so that one number describes the whole
    // limit of a test.
    MemoryManagerSettings MemoryOf(talvo_uint64 in_limit)
    {
        MemoryManagerSettings settings;
        settings.m_maximumMemorySize = in_limit;
        settings.m_lowMemoryThreshold = in_limit;
        return settings;
    }

    class ETMSSwapAssistantTest : public ::testing::Test, public TalvoTest::RowStoreColumns
    {
    protected:
        // The column has to exist before the properties are built over m_columns. The 1 GiB limit
        // is far above what these blocks need, so refusals come from the cap unless a test brings
        // its own memory manager.
        ETMSSwapAssistantTest() : m_memory(MemoryOf(1ULL << 30))
        {
            AddColumn(SQL_INTEGER);
            m_properties.reset(new RowBlockProperties(&m_columns, nullptr, 256, BLOCK_SIZE, false));
        }

        // A block of 10 rows from in_firstRow.
        RowBlock* Block(talvo_uint64 in_firstRow)
        {
            // The fixture keeps ownership and hands out a raw pointer. It stays valid as the
            // vector grows, because only the unique_ptrs move.
            m_blocks.emplace_back(new RowBlock(*m_properties));
            // Gives the block a row range without writing rows: 10 becomes rows 10 to 19.
            m_blocks.back()->Update(in_firstRow, 10);
            return m_blocks.back().get();
        }

        MemoryManager m_memory;
        std::unique_ptr<RowBlockProperties> m_properties;
        // Declared after m_properties, so the blocks are destroyed before the properties they were
        // built from.
        std::vector<std::unique_ptr<RowBlock>> m_blocks;
    };

    TEST_F(ETMSSwapAssistantTest, TheCapLimitsNewBlocks)
    {
        // A cap of 1 is refused, while 0 is accepted and means no cap.
        EXPECT_THROW(ETMSSwapAssistant(1, m_memory), SEInvalidArgumentException);
        ETMSSwapAssistant capped(2, m_memory);
        ETMSSwapAssistant open(0, m_memory);
        for (talvo_uint64 first : {0, 10, 20})
        {
            // With a cap of 2 the answer is yes at 0 and 10 and no at 20, when two blocks are
            // resident.
            EXPECT_EQ(first < 20, capped.CanAllocNewBlock(*m_properties)) << first;
            EXPECT_TRUE(open.CanAllocNewBlock(*m_properties)) << first;
            // AddBlock does not enforce the cap: the third block is taken although
            // CanAllocNewBlock has just said no, hence the count of 3 below.
            capped.AddBlock(Block(first));
            open.AddBlock(Block(first));
        }
        EXPECT_EQ(3u, capped.GetResidentBlockCount());
        // A second block starting at row 20 is refused, and the failed add leaves the count alone.
        EXPECT_THROW(capped.AddBlock(Block(20)), SEInvalidOperationException);
        // A block starting inside a resident one overlaps it.
        EXPECT_THROW(capped.AddBlock(Block(25)), SEInvalidOperationException);
        EXPECT_EQ(3u, capped.GetResidentBlockCount());

        // Without the memory for one block nothing new is made, cap or not.
        MemoryManager tight(MemoryOf(m_properties->GetBlockMemorySize() - 1));
        EXPECT_FALSE(ETMSSwapAssistant(0, tight).CanAllocNewBlock(*m_properties));

        // A clone takes over the cap but not the blocks: it starts empty and refuses again after
        // two.
        AutoPtr<ISwapAssistant> clone = capped.Clone();
        EXPECT_EQ(0u, clone->GetResidentBlockCount());
        clone->AddBlock(Block(0));
        clone->AddBlock(Block(10));
        EXPECT_FALSE(clone->CanAllocNewBlock(*m_properties));
        capped.Reset();
        EXPECT_EQ(0u, capped.GetResidentBlockCount());
        // Row 5 lay in the block of rows 0 to 9 until the reset.
        EXPECT_EQ(nullptr, capped.GetResidentBlock(5));
    }

    TEST_F(ETMSSwapAssistantTest, TheBlockFinishedLastGoesFirst)
    {
        ETMSSwapAssistant assistant(0, m_memory);
        RowBlock* const first = Block(0);
        RowBlock* const second = Block(10);
        RowBlock* const third = Block(20);
        for (RowBlock* block : {first, second, third})
        {
            assistant.AddBlock(block);
        }
        // Nothing has been finished yet, so there is no block to give up; the answer is null, not
        // an exception.
        EXPECT_EQ(nullptr, assistant.ReleaseBlock());
        // Row 19 is the last of the second block, and row 30 is one past the end of the third.
        EXPECT_EQ(second, assistant.GetResidentBlock(19));
        EXPECT_EQ(nullptr, assistant.GetResidentBlock(30));

        assistant.OnFinishAppending(first);
        assistant.OnFinishRetrieving(third);
        // Finishing a block again does not make it the last one finished.
        assistant.OnFinishAppending(first);
        EXPECT_EQ(third, assistant.ReleaseBlock());
        EXPECT_EQ(first, assistant.ReleaseBlock());
        EXPECT_EQ(nullptr, assistant.ReleaseBlock());

        // A block in use again is neither swappable nor the last finished.
        assistant.OnFinishAppending(second);
        // Looking a block up by row marks it as in use, which takes back the finish above until
        // the block is finished again.
        EXPECT_EQ(second, assistant.GetResidentBlock(12));
        EXPECT_EQ(nullptr, assistant.ReleaseBlock());
        assistant.OnFinishRetrieving(second);
        EXPECT_EQ(second, assistant.ReleaseBlock());
        EXPECT_EQ(0u, assistant.GetResidentBlockCount());
    }

    TEST_F(ETMSSwapAssistantTest, ItWalksAndRendersItsBlocksInRowOrder)
    {
        ETMSSwapAssistant assistant(0, m_memory);
        RowBlock* const late = Block(512);
        RowBlock* const early = Block(0);
        // Added in descending row order, so that insertion order cannot pass for row order.
        assistant.AddBlock(late);
        assistant.AddBlock(early);
        // Only one block is swappable, yet the iterator has to return both.
        assistant.OnFinishRetrieving(late);

        AutoPtr<IResidentBlockIterator> blocks = assistant.GetResidentBlocks();
        ASSERT_TRUE(blocks->HasMore());
        EXPECT_EQ(early, blocks->Next());
        ASSERT_TRUE(blocks->HasMore());
        EXPECT_EQ(late, blocks->Next());
        EXPECT_FALSE(blocks->HasMore());
        EXPECT_THROW(blocks->Next(), InvalidOperationException);

        RowBlockStatusMap map;
        map[512] = RowBlockStatus{late, true};
        map[0] = RowBlockStatus{early, false};
        EXPECT_EQ("{0 -> Not-Swappable, 512 -> Swappable}", ETMSSwapAssistant::ToString(map));
        EXPECT_EQ("{}", ETMSSwapAssistant::ToString(RowBlockStatusMap()));
    }

    TEST_F(ETMSSwapAssistantTest, ASwapManagerSwapsThroughIt)
    {
        Platform::InitializePlatform(false, Platform::ODBC_DRIVER);
        TalvoTest::TempDirectory folder;
        ::setenv("SWAPFILEPATH", folder.Path().c_str(), 1);
        {
            // Room for three blocks only, which forces swapping. The scope ends the manager before
            // the path variable and the platform go away.
            MemoryManager memory(MemoryOf(3 * m_properties->GetBlockMemorySize()));
            TalvoTest::TestMemoryContext context;
            SwapManager manager(context, BLOCK_SIZE, &m_columns, nullptr, 256, 2,
                                new ETMSSwapAssistant(memory.ChooseBlockCount(2), memory), false, memory);
            for (talvo_int32 i = 0; i < 200; ++i)
            {
                manager.AppendRow()->WriteData(0, &i, 4);
            }
            // A swap device exists only if the 200 rows did not all stay in memory; without it the
            // loop below would test no swapping.
            ASSERT_NE(nullptr, manager.GetSwapDevice());
            RowBlock* block = nullptr;
            // Walks backwards from 199 to 1 in steps of 3, so blocks written out early have to be
            // read in again.
            for (talvo_int32 i = 199; i >= 0; i -= 3)
            {
                manager.MoveToRow(block, static_cast<talvo_uint64>(i), true);
                talvo_uint32 length = 0;
                talvo_int32 value = -1;
                std::memcpy(&value, block->GetCellBuffer(length, 0, static_cast<talvo_uint64>(i)), 4);
                ASSERT_EQ(i, value);
            }
        }
        ::unsetenv("SWAPFILEPATH");
        Platform::UninitializePlatform();
    }
}
