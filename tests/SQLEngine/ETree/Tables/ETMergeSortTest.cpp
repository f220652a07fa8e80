// The external merge sort: many runs under small memory limits against a stable sort written
// here, equal keys in input order, the empty and one-block sources, too few blocks and a cancel
// in the middle of a pass.

#include "SQLEngine/ETree/Tables/ETMergeSort.h"

#include "DSI/Core/DSICoreTestSupport.h"
#include "DSI/Core/DSIDriverSingleton.h"
#include "DSI/Memory/TestMemoryContext.h"
#include "DSI/TemporaryTable/RowBlock.h"
#include "DSI/TemporaryTable/RowBlockProperties.h"
#include "DSI/TemporaryTable/RowStoreTestSupport.h"
#include "DSI/TemporaryTable/SwapManager.h"
#include "SQLEngine/DSIExt/DSIExtCellComparatorFactory.h"
#include "SQLEngine/DSIExt/DSIExtCustomBehaviorProvider.h"
#include "SQLEngine/ETree/Tables/ETKeySet.h"
#include "SQLEngine/ETree/Tables/ETMSSwapAssistant.h"
#include "SQLEngine/ETree/Tables/ETRowComparator.h"
#include "Support/PlatformAbstraction/Platform.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "common/CountOf.h"
#include "common/ErrorText.h"
#include "common/RecordingLogger.h"
#include "common/TempDirectory.h"

#include <gtest/gtest.h>

#include <sqlext.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Talvo::DSI;
using namespace Talvo::SQLEngine;
using Talvo::Support::AutoPtr;

namespace
{
    // One input row: its key (none for NULL) and its place in the input.
    struct Row
    {
        std::optional<talvo_int32> key;
        talvo_int32 sequence;
    };

    // The threshold equals the maximum, so the limit passed in is the only bound that the sort
    // meets.
    MemoryManagerSettings LimitedMemory(talvo_uint64 in_limit)
    {
        MemoryManagerSettings settings;
        settings.m_maximumMemorySize = in_limit;
        settings.m_lowMemoryThreshold = in_limit;
        return settings;
    }

    // Rows with many duplicate keys, some NULL, in no order.
    std::vector<Row> InputOf(talvo_int32 in_count, talvo_int32 in_distinctKeys)
    {
        std::vector<Row> rows;
        for (talvo_int32 i = 0; i < in_count; ++i)
        {
            // The product is taken in 64 bits, as 32 would overflow beyond some 271,000 rows.
            // Subtracting half the range also gives negative keys: with 5 distinct keys, row 1 has
            // 7919 % 5 = 4, less 2, so key 2.
            const talvo_int32 key = static_cast<talvo_int32>((static_cast<talvo_int64>(i) * 7919) % in_distinctKeys) - in_distinctKeys / 2;
            // Row 0 and every 13th row after it get a NULL key, so 40 rows hold four: 0, 13, 26
            // and 39. With one distinct key all other keys are 0, but these NULLs remain.
            rows.push_back(Row{(0 == i % 13) ? std::optional<talvo_int32>() : key, i});
        }
        return rows;
    }

    // The order a stable sort gives: by key, NULLs as the highest keys; with
    // in_isSequenceKey equal keys then by their place in the input, from the last.
    std::vector<talvo_int32> ExpectedOrder(std::vector<Row> in_rows, bool in_isAscending, bool in_isSequenceKey = false)
    {
        std::stable_sort(in_rows.begin(), in_rows.end(), [=](const Row& in_left, const Row& in_right) {
            // 1LL << 40 lies above every 32-bit key, so NULLs come last ascending and first
            // descending, which is what SQL_NC_HIGH asks of the sort.
            const talvo_int64 left = in_left.key ? *in_left.key : (1LL << 40);
            const talvo_int64 right = in_right.key ? *in_right.key : (1LL << 40);
            if ((left == right) && in_isSequenceKey)
            {
                // Descending by input place whatever the direction of the first key.
                return in_right.sequence < in_left.sequence;
            }
            // Descending swaps the operands instead of negating the result. Equal keys then answer
            // false both ways, and the stable sort keeps them in input order in either direction.
            return in_isAscending ? (left < right) : (right < left);
        });
        std::vector<talvo_int32> sequences;
        for (const Row& row : in_rows)
        {
            sequences.push_back(row.sequence);
        }
        return sequences;
    }

    class ETMergeSortTest : public ::testing::Test, public TalvoTest::RowStoreColumns
    {
    protected:
        void SetUp() override
        {
            // The platform and the swap path have to be in place before a test makes its first
            // swap manager.
            Talvo::Support::Platform::InitializePlatform(false, Talvo::Support::Platform::ODBC_DRIVER);
            ::setenv("SWAPFILEPATH", m_folder.Path().c_str(), 1);
            // Column 0 holds the key and column 1 the input place, by which SequencesOf recognizes
            // the rows after the sort.
            AddColumn(SQL_INTEGER);
            AddColumn(SQL_INTEGER);
        }

        // The swap managers are locals of the test bodies and are gone by now; the folder and the
        // memory managers last until the fixture is destroyed.
        void TearDown() override
        {
            ::unsetenv("SWAPFILEPATH");
            Talvo::Support::Platform::UninitializePlatform();
        }

        // A source of in_rows in blocks of in_blockSize bytes, owning at least in_minBlocks blocks,
        // under a memory limit of in_memoryBlocks blocks.
        AutoPtr<SwapManager> Source(const std::vector<Row>& in_rows, talvo_uint64 in_blockSize, talvo_size_t in_minBlocks,
                                    talvo_uint64 in_memoryBlocks, bool in_compress = false)
        {
            // Made only to learn how much memory one block takes with this size and compression,
            // so that the limit can be given in blocks.
            const RowBlockProperties properties(&m_columns, nullptr, 256, in_blockSize, in_compress);
            m_memories.emplace_back(new MemoryManager(LimitedMemory(in_memoryBlocks * properties.GetBlockMemorySize())));
            // The reference survives later additions to m_memories, since the vector holds
            // pointers and not the managers themselves.
            MemoryManager& memory = *m_memories.back();
            AutoPtr<SwapManager> source(new SwapManager(m_context, in_blockSize, &m_columns, nullptr, 256, in_minBlocks,
                                                        new ETMSSwapAssistant(memory.ChooseBlockCount(in_memoryBlocks), memory),
                                                        in_compress, memory));
            for (const Row& row : in_rows)
            {
                RowBlock* block = source->AppendRow();
                // A missing key is written as a null pointer with length 0, which is how a cell
                // becomes NULL.
                block->WriteData(0, row.key ? &*row.key : nullptr, row.key ? 4 : 0);
                block->WriteData(1, &row.sequence, 4);
            }
            return source;
        }

        // The sequence numbers of every row, from row 0 on.
        static std::vector<talvo_int32> SequencesOf(SwapManager& in_manager)
        {
            std::vector<talvo_int32> sequences;
            RowBlock* block = nullptr;
            // Rows are asked for in ascending order, and MoveToRow exchanges the block behind the
            // pointer whenever the row lies elsewhere.
            for (talvo_uint64 row = 0; row < in_manager.GetRowCount(); ++row)
            {
                in_manager.MoveToRow(block, row, true);
                talvo_uint32 length = 0;
                // Starts at -1, which is no input place, so a cell that was not copied would show
                // up in the comparison.
                talvo_int32 sequence = -1;
                std::memcpy(&sequence, block->GetCellBuffer(length, 1, row), 4);
                sequences.push_back(sequence);
            }
            return sequences;
        }

        // Metadata and collation are borrowed from m_columns, so the key info must not outlive the
        // fixture's columns.
        ETColumnKeyInfo Key(bool in_isAscending, talvo_uint16 in_column = 0)
        {
            const IColumn& column = *m_columns.GetColumn(in_column);
            return ETColumnKeyInfo{in_column, column.GetMetadata(), column.GetCollation(), in_isAscending};
        }

        TalvoTest::TempDirectory m_folder;
        TalvoTest::TestMemoryContext m_context;
        // One per source: a swap manager keeps using the memory manager it was made with.
        std::vector<std::unique_ptr<MemoryManager>> m_memories;
        // Passed to each sort, and set by the comparators of the cancel test while a sort is
        // running.
        std::atomic<bool> m_isCanceled{false};
    };

    TEST_F(ETMergeSortTest, ManyRunsComeBackSortedWithEqualKeysInInputOrder)
    {
        struct Case
        {
            const char* name;
            talvo_int32 rows;
            talvo_int32 distinctKeys;
            talvo_uint64 blockSize;
            // Upper bound for the blocks merged in one group. A value such as 256 leaves the bound
            // to the number of blocks or to memory.
            talvo_size_t fanIn;
            // Blocks that the source owns from the start. The sort needs three, as the test with
            // two shows.
            talvo_size_t minBlocks;
            // The memory manager's limit, in blocks of this case's size.
            talvo_uint64 memoryBlocks;
            bool ascending;
            // This and the next member have defaults, so that the plain cases can leave them out.
            bool compressed = false;
            // The input place as a second, descending key.
            bool sequenceKey = false;
        };
        const Case cases[] = {
            {"two blocks", 40, 5, 400, 256, 3, 8, true},
            {"ten blocks, fan-in 4", 250, 17, 400, 4, 3, 8, true},
            {"fan-in 2, several passes", 300, 9, 400, 2, 3, 6, false},
            {"tight memory: the owned blocks bound the groups", 2000, 31, 400, 256, 3, 4, true},
            {"many blocks, all keys equal", 1500, 1, 400, 8, 4, 6, true},
            {"larger blocks, distinct keys", 3000, 100000, 4096, 16, 3, 5, false},
            {"runs of one row", 60, 7, 1, 4, 3, 8, true},
            {"compressed blocks", 2000, 31, 400, 8, 3, 6, true, true},
            {"two keys, the second descending", 1500, 9, 400, 8, 3, 6, false, false, true},
            {"compressed, all first keys equal, two keys", 1500, 1, 400, 4, 3, 6, true, true, true},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            const std::vector<Row> input = InputOf(c.rows, c.distinctKeys);
            AutoPtr<SwapManager> manager = Source(input, c.blockSize, c.minBlocks, c.memoryBlocks, c.compressed);
            // With fewer than two blocks there would be nothing to merge and the case would prove
            // little.
            ASSERT_LE(2u, manager->GetBlockCount());
            std::vector<ETColumnKeyInfo> keys = {Key(c.ascending)};
            if (c.sequenceKey)
            {
                // Descending input place is the reverse of what stability alone gives, so ignoring
                // the second key cannot yield the expected order.
                keys.push_back(Key(false, 1));
            }
            const ETKeySet keySet(keys, nullptr, SQL_NC_HIGH);
            ETRowComparator comparator(keySet);
            {
                // The inner scope destroys the sorter before any row is read: the sorted manager
                // must not depend on it.
                ETMergeSort sorter(c.fanIn, comparator);
                // Sort takes the pointer by reference and leaves the sorted manager in it.
                sorter.Sort(manager, m_isCanceled);
            }
            ASSERT_FALSE(manager.IsNull());
            EXPECT_EQ(static_cast<talvo_uint64>(c.rows), manager->GetRowCount());
            // The result owns as many blocks as a source needs, so it could itself be sorted
            // again.
            EXPECT_LE(3u, manager->GetOwnedBlockCount());
            EXPECT_EQ(ExpectedOrder(input, c.ascending, c.sequenceKey), SequencesOf(*manager));
        }
    }

    // A driver whose log records the sort's debug lines.
    class LoggingDriver : public TalvoTest::TestDriver
    {
    public:
        // Hands out the address of a member, so the driver must live as long as anything may still
        // log.
        Talvo::Support::ILogger* GetDriverLog() override { return &m_log; }

        TalvoTest::RecordingLogger m_log;
    };

    // Registers the driver for one test, also when the test stops early.
    struct Registration
    {
        explicit Registration(LoggingDriver& in_driver) { DSIDriverSingleton::SetInstance(&in_driver, 1); }

        // Withdraws the pointer while the driver, declared before the registration, is still
        // alive. The static encryption flag is put back too, as it would otherwise carry over into
        // later tests.
        ~Registration()
        {
            DSIDriverSingleton::SetInstance(nullptr, 0);
            DSIDriverSingleton::m_encryptSwapFile = false;
        }
    };

    TEST_F(ETMergeSortTest, EachPassMergesGroupsOfTheFanIn)
    {
        const RowBlockProperties properties(&m_columns, nullptr, 256, 400, false);
        // Exactly ten full blocks, however many rows fit in one. The expected pass counts rest on
        // that number.
        const talvo_int32 rows = static_cast<talvo_int32>(10 * properties.GetRowsPerBlock());
        struct Case
        {
            talvo_size_t fanIn;
            // Each pass divides the block count by the fan-in, rounding up, until one run is left.
            // Fan-in 2 gives 10 -> 5 -> 3 -> 2 -> 1, four passes; fan-in 3 gives 10 -> 4 -> 2 ->
            // 1, three.
            size_t passes;
        };
        // Ten blocks with memory to spare: 10 -> 3 (4, 4, 2) -> 1 with fan-in 4, and so on.
        const Case cases[] = {{4, 2}, {2, 4}, {3, 3}, {10, 1}, {256, 1}};
        LoggingDriver driver;
        const Registration registration(driver);
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.fanIn);
            // The log is counted as a whole below, so lines of the previous case would be added to
            // this one.
            driver.m_log.ClearRecords();
            const std::vector<Row> input = InputOf(rows, 23);
            // 64 blocks of memory leave the fan-in as the only bound on a group.
            AutoPtr<SwapManager> manager = Source(input, 400, 3, 64);
            ASSERT_EQ(10u, manager->GetBlockCount());
            const ETKeySet keySet({Key(true)}, nullptr, SQL_NC_HIGH);
            ETRowComparator comparator(keySet);
            ETMergeSort(c.fanIn, comparator).Sort(manager, m_isCanceled);
            // Counts passes by a debug line of the sort. Rewording that line, or writing it other
            // than once per pass, breaks this check.
            EXPECT_EQ(c.passes, TalvoTest::CountOf(driver.m_log.GetText(), "Swap the destination and source."));
            EXPECT_EQ(ExpectedOrder(input, true), SequencesOf(*manager));
        }
    }

    TEST_F(ETMergeSortTest, EmptyAndOneBlockSources)
    {
        const ETKeySet keySet({Key(true)}, nullptr, SQL_NC_LOW);
        ETRowComparator comparator(keySet);

        AutoPtr<SwapManager> empty = Source({}, 400, 3, 8);
        // Kept for its address: an empty source must come back as the very same manager, not as a
        // new empty one.
        SwapManager* const original = empty.Get();
        ETMergeSort(256, comparator).Sort(empty, m_isCanceled);
        EXPECT_EQ(original, empty.Get());
        EXPECT_EQ(0u, empty->GetRowCount());

        // Under NULLs low the NULL rows 1 and 5 lead, then the -2 rows 2 and 4, then the 3 rows 0
        // and 3.
        const std::vector<Row> input = {{3, 0}, {std::nullopt, 1}, {-2, 2}, {3, 3}, {-2, 4}, {std::nullopt, 5}};
        // With memory to spare, and with no room beyond the blocks the source owns: the
        // destination takes one of them.
        for (const talvo_uint64 memoryBlocks : {8, 3})
        {
            SCOPED_TRACE(memoryBlocks);
            AutoPtr<SwapManager> single = Source(input, 400, 3, memoryBlocks);
            ASSERT_EQ(1u, single->GetBlockCount());
            // From here on only compared as an address and not dereferenced, because the sort
            // replaces the manager even when a single block needs no merging.
            SwapManager* const oneBlock = single.Get();
            ETMergeSort(256, comparator).Sort(single, m_isCanceled);
            ASSERT_FALSE(single.IsNull());
            EXPECT_NE(oneBlock, single.Get());
            EXPECT_LE(3u, single->GetOwnedBlockCount());
            // NULLs low, ascending, ties in input order.
            EXPECT_EQ((std::vector<talvo_int32>{1, 5, 2, 4, 0, 3}), SequencesOf(*single));
        }
    }

    TEST_F(ETMergeSortTest, ASourceOwningTwoBlocksIsRefused)
    {
        // Two owned blocks and a limit of two: enough to hold the 200 rows by swapping, but not
        // enough to read two runs while writing a third block.
        AutoPtr<SwapManager> manager = Source(InputOf(200, 7), 400, 2, 2);
        ASSERT_LE(2u, manager->GetBlockCount());
        const ETKeySet keySet({Key(true)}, nullptr, SQL_NC_HIGH);
        ETRowComparator comparator(keySet);
        EXPECT_THROW(ETMergeSort(256, comparator).Sort(manager, m_isCanceled), std::runtime_error);
        // Sort has taken the source even though it failed, so the caller is left with a null
        // pointer and without the rows.
        EXPECT_TRUE(manager.IsNull());
    }

    // Orders integers and sets the cancel flag at the n-th comparison.
    class CancelingFactory : public DSIExtCellComparatorFactory
    {
    public:
        class Canceling : public ICellComparator
        {
        public:
            Canceling(std::atomic<bool>& io_flag, int in_after) : m_flag(io_flag), m_left(in_after) {}

            // The lengths are ignored, as both cells are 4-byte integers. The cells are read
            // without a null test, so NULL keys must be settled before this is called.
            talvo_int32 Compare(const void* in_left, talvo_uint32, const void* in_right, talvo_uint32) const override
            {
                // Counts down first, so the flag is set at exactly the n-th call. Later calls go
                // below zero and do not set it again.
                if (0 == --m_left)
                {
                    m_flag.store(true);
                }
                talvo_int32 left;
                talvo_int32 right;
                std::memcpy(&left, in_left, 4);
                std::memcpy(&right, in_right, 4);
                return (left < right) ? -1 : ((right < left) ? 1 : 0);
            }

        private:
            std::atomic<bool>& m_flag;
            // Mutable because Compare is const but has to count.
            mutable int m_left;
        };

        CancelingFactory(std::atomic<bool>& io_flag, int in_after) : m_flag(io_flag), m_after(in_after) {}

        AutoPtr<ICellComparator> MakeNewCellComparator(const Talvo::Support::SqlTypeMetadata&) override
        {
            // Each comparator gets a countdown of its own, and the column's type is not looked at,
            // so this factory suits integer keys only.
            return AutoPtr<ICellComparator>(new Canceling(m_flag, m_after));
        }

    private:
        std::atomic<bool>& m_flag;
        int m_after;
    };

    class CancelingProvider : public DSIExtCustomBehaviorProvider
    {
    public:
        CancelingProvider(std::atomic<bool>& io_flag, int in_after) : m_flag(io_flag), m_after(in_after) {}

        // Runs only when called, so the test has to call it before it hands the provider to a key
        // set.
        void InitializeCellComparatorFactory() override { m_cellComparatorFactory.Attach(new CancelingFactory(m_flag, m_after)); }

    private:
        // A reference and not a copy: the comparator must set the same flag that Sort watches.
        std::atomic<bool>& m_flag;
        int m_after;
    };

    TEST_F(ETMergeSortTest, ACancelDuringAPassEndsTheSortWithAnError)
    {
        // Early in the first pass, in a later pass, and before the sort starts.
        for (int after : {1, 500, 4000})
        {
            SCOPED_TRACE(after);
            // The previous round left the flag set, which would cancel this sort before its first
            // comparison.
            m_isCanceled.store(false);
            // Fan-in 2 over 1200 rows in small blocks makes many passes, so the later countdowns
            // end well inside the work.
            AutoPtr<SwapManager> manager = Source(InputOf(1200, 50), 400, 3, 5);
            CancelingProvider provider(m_isCanceled, after);
            provider.InitializeCellComparatorFactory();
            const ETKeySet keySet({Key(true)}, &provider, SQL_NC_HIGH);
            ETRowComparator comparator(keySet);
            // HY008 is the ODBC state for a canceled operation. The cancel has to surface as an
            // error, not as a partly sorted result.
            EXPECT_EQ("HY008|4|OperationCanceled",
                      TalvoTest::ErrorOf([&] { ETMergeSort(2, comparator).Sort(manager, m_isCanceled); }));
            // As with the refused source, the rows are not given back after a cancel.
            EXPECT_TRUE(manager.IsNull());
        }
        // Set before the sort starts, so no special provider is needed and the default comparators
        // serve.
        m_isCanceled.store(true);
        AutoPtr<SwapManager> manager = Source(InputOf(100, 5), 400, 3, 5);
        const ETKeySet keySet({Key(true)}, nullptr, SQL_NC_HIGH);
        ETRowComparator comparator(keySet);
        EXPECT_EQ("HY008|4|OperationCanceled", TalvoTest::ErrorOf([&] { ETMergeSort(2, comparator).Sort(manager, m_isCanceled); }));
    }
}
