// The hash-aggregation stores and the merger of their runs, against groups computed in a
// std::map: growth, flushes under small memory limits, intermediate merges, NULL and empty keys,
// all-NULL variable-length states, reset and refill, too little memory, corrupt runs and cancel.

#include "SQLEngine/ETree/Tables/ETHashMapFixedLengthAggState.h"
#include "SQLEngine/ETree/Tables/ETHashMapVarLengthAggState.h"

#include "DSI/Memory/TestMemoryContext.h"
#include "DSI/TemporaryTable/FileFactory.h"
#include "DSI/TemporaryTable/RowList.h"
#include "SQLEngine/ETree/Tables/ETAggStateAllocator.h"
#include "SQLEngine/ETree/Tables/ETHashMapRecords.h"
#include "SQLEngine/ETree/Tables/ETSortedHashMapMergerFixedLengthAggState.h"
#include "SQLEngine/ETree/Tables/IHashMapEntryMerge.h"
#include "Support/PlatformAbstraction/IFile.h"
#include "Support/PlatformAbstraction/Platform.h"
#include "Tools/TalvoCityHash.h"
#include "common/ErrorText.h"
#include "common/SwapFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <future>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace Talvo;
using namespace Talvo::DSI;
using namespace Talvo::SQLEngine;
using Talvo::Support::AutoPtr;

namespace
{
    constexpr talvo_uint64 HASH_MIB = 1048576;

    MemoryManagerSettings HashAggMemory(talvo_uint64 in_limit)
    {
        MemoryManagerSettings settings;
        settings.m_maximumMemorySize = in_limit;
        settings.m_lowMemoryThreshold = in_limit;
        return settings;
    }

    // A group key as the aggregation encodes it: a NULL flag byte, then the value's bytes.
    std::string KeyOf(const std::optional<std::string>& in_value)
    {
        // A NULL is the single byte 1, an empty text the single byte 0, and "a" the bytes 0 and
        // 'a', so no two different inputs encode alike.
        return in_value ? ('\0' + *in_value) : std::string(1, '\1');
    }

    talvo_int64 Int64At(const val_s& in_value)
    {
        // Copied out because a state inside a packed row need not be aligned for a 64-bit read.
        talvo_int64 value = 0;
        std::memcpy(&value, in_value.ptr, sizeof(value));
        return value;
    }

    // SUM and COUNT in columns 1 and 2.
    class SumAndCount : public IHashMapEntryMerge
    {
    public:
        void MergeEntries(const std::vector<val_s>& in_left, const std::vector<val_s>& in_right,
                          std::vector<val_s>& out_entry) override
        {
            // Both results are computed before either is written, so out_entry may share its
            // storage with one of the inputs. Its fields must already point at 8 writable bytes
            // each; the pointers themselves stay as they are.
            const talvo_int64 sum = Int64At(in_left[1]) + Int64At(in_right[1]);
            const talvo_int64 count = Int64At(in_left[2]) + Int64At(in_right[2]);
            std::memcpy(const_cast<void*>(out_entry[1].ptr), &sum, sizeof(sum));
            std::memcpy(const_cast<void*>(out_entry[2].ptr), &count, sizeof(count));
        }

        void MergeEntries(ETAllocator&, const std::vector<val_s>& in_left, ETAllocator&, const std::vector<val_s>& in_right,
                          ETAllocator&, std::vector<val_s>& out_entry) override
        {
            // Sums and counts lie in the row itself and hold no handles, so the allocators play no
            // part.
            MergeEntries(in_left, in_right, out_entry);
        }
    };

    std::string DataOf(ETAllocator& in_allocator, const val_s& in_state)
    {
        // A handle means something only in the allocator that created it, so the caller must pass
        // the one that belongs to the state. Handle 0 marks a state without a value and must be
        // ruled out before this call.
        const talvo_uint64 handle = GetVarStateHandle(in_state);
        talvo_uint32 length = 0;
        std::memcpy(&length, static_cast<const unsigned char*>(in_state.ptr) + VAR_STATE_LENGTH_OFFSET, sizeof(length));
        return std::string(static_cast<const char*>(in_allocator.GetAllocation(handle)), length);
    }

    // Sets a MIN state of column 1 to in_value, in in_allocator.
    void StoreMin(ETAllocator& in_allocator, const val_s& in_state, const std::string& in_value)
    {
        // The block is created and filled before the state names it: if Create throws, the state
        // still has its former handle and length. The state's bytes are changed in place, so an
        // entry found in a store is updated without another Insert.
        const talvo_uint64 handle = in_allocator.Create(in_value.size());
        std::memcpy(in_allocator.GetAllocation(handle), in_value.data(), in_value.size());
        SetVarStateHandle(in_state, handle);
        const talvo_uint32 length = static_cast<talvo_uint32>(in_value.size());
        std::memcpy(static_cast<unsigned char*>(const_cast<void*>(in_state.ptr)) + VAR_STATE_LENGTH_OFFSET, &length,
                    sizeof(length));
    }

    // MIN of strings in column 1 (handle 0 while every input was NULL).
    class MinOfText : public IHashMapEntryMerge
    {
    public:
        explicit MinOfText(ETAllocator& in_allocator) : m_allocator(in_allocator) {}

        void MergeEntries(const std::vector<val_s>& in_left, const std::vector<val_s>& in_right,
                          std::vector<val_s>& out_entry) override
        {
            // States within one store share one allocator, so it serves for both inputs and the
            // result.
            MergeEntries(m_allocator, in_left, m_allocator, in_right, m_allocator, out_entry);
        }

        void MergeEntries(ETAllocator& in_leftAllocator, const std::vector<val_s>& in_left, ETAllocator& in_rightAllocator,
                          const std::vector<val_s>& in_right, ETAllocator& out_allocator, std::vector<val_s>& out_entry) override
        {
            // Nothing is written when the left side wins, here or below, so out_entry must already
            // hold the left state on entry.
            if (0 == GetVarStateHandle(in_right[1]))
            {
                return;
            }
            // A copy, so the text stays valid while StoreMin creates a block in what may be the
            // same allocator.
            const std::string right = DataOf(in_rightAllocator, in_right[1]);
            // The handle test has to come first: DataOf cannot read a left state that has no value
            // yet.
            if ((0 == GetVarStateHandle(in_left[1])) || (right < DataOf(in_leftAllocator, in_left[1])))
            {
                StoreMin(out_allocator, out_entry[1], right);
            }
        }

    private:
        ETAllocator& m_allocator;
    };

    // Exposes what the tests observe of a store, and lets them flush and shrink the merge budget.
    template <typename Store>
    class Observed : public Store
    {
    public:
        using Store::Store;

        size_t SlotCount() const { return this->m_hashMapVec.size(); }
        size_t RunCount() const { return this->m_runs.size(); }

        // Writes a run as a full row buffer would.
        void FlushNow()
        {
            // Read before the flush and handed back afterwards, so the emptied table keeps the
            // number of slots it had grown to.
            const size_t slots = this->m_hashMapVec.size();
            this->Flush();
            this->ResetInternal(slots);
        }

        // A budget of 0 becomes the least that merges five runs at once.
        talvo_uint32 m_mergeBudget = 0;
        bool m_isBudgetSmall = false;

    protected:
        AutoPtr<ETSortedHashMapMerger> CreateHashmapMerger() override
        {
            if (m_isBudgetSmall)
            {
                // Overwritten right before the merger is made, so the rows were collected under
                // the normal budget and only the merge runs short.
                this->m_reservedBytes = m_mergeBudget;
            }
            return Store::CreateHashmapMerger();
        }
    };

    struct Group
    {
        talvo_int64 sum = 0;
        talvo_int64 count = 0;
    };

    class ETHashMapTest : public ::testing::Test
    {
    protected:
        MemoryManager& Memory(talvo_uint64 in_limit)
        {
            // Replaces the manager of an earlier store, which must be gone by then. A test with
            // two statements on one manager therefore calls this once and builds its stores
            // itself.
            m_memory.reset(new MemoryManager(HashAggMemory(in_limit)));
            return *m_memory;
        }

        std::unique_ptr<Observed<ETHashMapFixedLengthAggState>> FixedStore(
            talvo_uint64 in_memoryLimit)
        {
            return std::make_unique<Observed<ETHashMapFixedLengthAggState>>(
                m_fixedForm, 8, AutoPtr<IHashMapEntryMerge>(new SumAndCount()), m_allocator,
                m_context, Memory(in_memoryLimit));
        }

        static void Add(ETHashMap& io_store, const std::string& in_key, talvo_int64 in_value)
        {
            const talvo_int64 one = 1;
            std::vector<val_s> out;
            // The key travels apart from the states and comes back as field 0, with the sum in 1
            // and the count in 2. A new key stores (value, 1) and a present one is merged by
            // SumAndCount: adding 0 and then 5 leaves (5, 2).
            io_store.Insert(in_key.data(), static_cast<talvo_uint32>(in_key.size()),
                            {val_s{&in_value, 8}, val_s{&one, 8}}, out);
        }

        // Every group read back, in the order read.
        static std::vector<std::pair<std::string, Group>> ReadAll(ETHashMap& io_store)
        {
            std::vector<std::pair<std::string, Group>> groups;
            std::vector<val_s> entry;
            ETAllocator* allocator = nullptr;
            while (io_store.MoveToNextRow())
            {
                io_store.GetRow(entry, allocator);
                // Key and numbers are copied at once, since the entry only points at memory that
                // the store may reuse on the next move.
                groups.emplace_back(std::string(static_cast<const char*>(entry[0].ptr), static_cast<size_t>(entry[0].len)),
                                    Group{Int64At(entry[1]), Int64At(entry[2])});
            }
            return groups;
        }

        static void ExpectSameGroups(const std::map<std::string, Group>& in_expected,
                                     const std::vector<std::pair<std::string, Group>>& in_groups)
        {
            // Equal sizes, no group twice and each expected group found together prove that the
            // two sets are the same; without the size check a surplus group would go unseen.
            ASSERT_EQ(in_expected.size(), in_groups.size());
            std::map<std::string, Group> read;
            for (const auto& group : in_groups)
            {
                EXPECT_TRUE(read.emplace(group.first, group.second).second) << "group read twice";
            }
            for (const auto& group : in_expected)
            {
                const auto found = read.find(group.first);
                // Ends the comparison before the missing entry is dereferenced.
                ASSERT_NE(read.end(), found);
                EXPECT_EQ(group.second.sum, found->second.sum);
                EXPECT_EQ(group.second.count, found->second.count);
            }
        }

        // Ascending by (CityHash32, key bytes), a prefix first.
        static void ExpectHashOrder(const std::vector<std::pair<std::string, Group>>& in_groups)
        {
            // The pair compares hashes first and looks at the key only when they are equal;
            // std::string compares bytes as unsigned values and puts a prefix first.
            auto rank = [](const std::string& in_key) {
                return std::make_pair(CityHash32(reinterpret_cast<const unsigned char*>(in_key.data()), in_key.size()), in_key);
            };
            for (size_t i = 1; i < in_groups.size(); ++i)
            {
                // Strictly less, so a group that comes out twice in a row fails here as well.
                ASSERT_LT(rank(in_groups[i - 1].first), rank(in_groups[i].first)) << "at group " << i;
            }
        }

        TalvoTest::SwapFolder m_swapFolder;
        TalvoTest::TestMemoryContext m_context;
        std::unique_ptr<MemoryManager> m_memory;
        ETAggStateAllocator m_allocator;
        RowForm m_fixedForm{3, {8, 8, 8}};
        RowForm m_varForm{2, {8, 8}};
    };

    // Keys with duplicates; every 97th row has a NULL key and every 89th an empty one.
    std::string InputKey(talvo_int64 in_row, talvo_int64 in_distinct)
    {
        // Tested before the empty key, so a multiple of both, such as 0 or 97 * 89 = 8633, gets
        // the NULL key. Other rows are scattered: with 1500 distinct keys, row 1 gives k419, the
        // rest of 7919 by 1500.
        if (0 == in_row % 97)
        {
            return KeyOf(std::nullopt);
        }
        if (0 == in_row % 89)
        {
            return KeyOf(std::string());
        }
        return KeyOf("k" + std::to_string((in_row * 7919) % in_distinct));
    }

    TEST_F(ETHashMapTest, GroupsComeBackWholeWithAmpleAndSmallMemory)
    {
        struct Case
        {
            const char* name;
            talvo_uint64 memoryLimit;
            talvo_int64 rows;
            talvo_int64 distinct;
            bool isFlushed;
        };
        const Case cases[] = {
            {"ample, in memory", 256 * HASH_MIB, 20000, 3000, false},
            {"ample, the buffer grows", 256 * HASH_MIB, 80000, 70000, false},
            {"small, several runs", 4 * HASH_MIB, 130000, 110000, true},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            auto store = FixedStore(c.memoryLimit);
            std::map<std::string, Group> expected;
            for (talvo_int64 row = 0; row < c.rows; ++row)
            {
                const std::string key = InputKey(row, c.distinct);
                Add(*store, key, row);
                expected[key].sum += row;
                ++expected[key].count;
            }
            // Looked at before the read, so the runs counted are those that the inserts caused.
            EXPECT_EQ(c.isFlushed, store->RunCount() > 0);
            const auto groups = ReadAll(*store);
            ExpectSameGroups(expected, groups);
            // The groups equal the reference by now, so finding both keys in the reference shows
            // that the NULL and the empty key really took part.
            EXPECT_NE(expected.end(), expected.find(KeyOf(std::nullopt)));
            EXPECT_NE(expected.end(), expected.find(KeyOf(std::string())));
            // Only a merge of runs promises an order; groups read straight from memory come in no
            // order a caller may rely on.
            if (c.isFlushed)
            {
                ExpectHashOrder(groups);
            }
        }
    }

    TEST_F(ETHashMapTest, TheTableGrowsOnceLoadReachesThreeQuarters)
    {
        auto store = FixedStore(256 * HASH_MIB);
        // Three quarters of 8191 slots are 6143.25, so 6144 keys just pass the mark. The table
        // still has its first size after them, because growing is left to the next new key.
        for (talvo_int64 i = 0; i < 6144; ++i)
        {
            Add(*store, KeyOf(std::to_string(i)), i);
        }
        EXPECT_EQ(8191u, store->SlotCount());
        Add(*store, KeyOf(std::to_string(6144)), 0);
        EXPECT_EQ(16381u, store->SlotCount());
        // A present key merges; the count stays.
        Add(*store, KeyOf(std::to_string(6144)), 5);
        std::vector<val_s> entry;
        const std::string key = KeyOf(std::to_string(6144));
        // Looks the key up after the table has grown, so the entry must have found its new slot.
        ASSERT_TRUE(store->Find(key.data(), static_cast<talvo_uint32>(key.size()), entry));
        EXPECT_EQ(5, Int64At(entry[1]));
        EXPECT_EQ(2, Int64At(entry[2]));
        EXPECT_EQ(6145u, ReadAll(*store).size());
    }

    TEST_F(ETHashMapTest, ManyRunsMergeInPassesAsInOne)
    {
        // Twenty runs with a budget that reads five at once: intermediate runs are appended to
        // the file and merged again.
        for (const bool isBudgetSmall : {false, true})
        {
            SCOPED_TRACE(isBudgetSmall ? "intermediate merges" : "one pass");
            auto store = FixedStore(256 * HASH_MIB);
            store->m_isBudgetSmall = isBudgetSmall;
            std::map<std::string, Group> expected;
            for (talvo_int64 row = 0; row < 20000; ++row)
            {
                const std::string key = InputKey(row, 1500);
                Add(*store, key, row);
                expected[key].sum += row;
                ++expected[key].count;
                // Fires after rows 999, 1999 and so on up to 19999, the last row included, so
                // nothing is left in memory and the count of runs below is exact.
                if (999 == row % 1000)
                {
                    store->FlushNow();
                }
            }
            EXPECT_EQ(20u, store->RunCount());
            const auto groups = ReadAll(*store);
            ExpectSameGroups(expected, groups);
            ExpectHashOrder(groups);
        }
    }

    TEST_F(ETHashMapTest, ResetAfterAMergeFillsAgainFromMemory)
    {
        auto store = FixedStore(4 * HASH_MIB);
        for (talvo_int64 row = 0; row < 100000; ++row)
        {
            Add(*store, KeyOf(std::to_string(row)), row);
        }
        // Without runs there would be no merge, and the reset below would be tried on a store that
        // never left memory.
        ASSERT_GT(store->RunCount(), 0u);
        EXPECT_EQ(100000u, ReadAll(*store).size());
        store->Reset();
        EXPECT_EQ(0u, store->RunCount());
        std::map<std::string, Group> expected;
        for (talvo_int64 row = 0; row < 300; ++row)
        {
            // At most 40 numbered keys besides the NULL and the empty one, few enough to stay in
            // memory, so the run count must remain 0 after the read.
            const std::string key = InputKey(row, 40);
            Add(*store, key, row);
            expected[key].sum += row;
            ++expected[key].count;
        }
        ExpectSameGroups(expected, ReadAll(*store));
        EXPECT_EQ(0u, store->RunCount());
        // Runs written after a reset start in the emptied file.
        store->Reset();
        expected.clear();
        for (talvo_int64 row = 0; row < 300; ++row)
        {
            const std::string key = InputKey(row, 40);
            // Doubled, so that sums left over from the round before the reset would not match.
            Add(*store, key, 2 * row);
            expected[key].sum += 2 * row;
            ++expected[key].count;
            // Splits the rows evenly: 0 to 149 go to a run, 150 to 299 stay in memory, and most
            // keys occur on both sides.
            if (149 == row)
            {
                store->FlushNow();
            }
        }
        ExpectSameGroups(expected, ReadAll(*store));
        // The rows still in memory went out as a last run before the merge.
        EXPECT_EQ(2u, store->RunCount());
    }

    TEST_F(ETHashMapTest, TooLittleMemoryIsAnError)
    {
        // A limit below the least first row buffer (64 KiB).
        EXPECT_EQ("HY001|4|HashAggInsufficientMemory", TalvoTest::ErrorOf([&] { FixedStore(HASH_MIB / 32); }));
        // An entry larger than the emptied row buffer grows it while the limit allows.
        auto store = FixedStore(4 * HASH_MIB);
        Add(*store, KeyOf("a"), 1);
        const std::string large = KeyOf(std::string(3 * HASH_MIB, 'x'));
        EXPECT_EQ("no error", TalvoTest::ErrorOf([&] { Add(*store, large, 1); }));
        // The small group stored before the large one must come back too, wherever it was moved to
        // make room.
        ExpectSameGroups({{KeyOf("a"), Group{1, 1}}, {large, Group{1, 1}}}, ReadAll(*store));
        // Past the limit it cannot.
        store->Reset();
        // One flag byte more than 4 MiB, so this entry alone passes the limit and emptying the
        // buffer cannot help.
        const std::string huge = KeyOf(std::string(4 * HASH_MIB, 'x'));
        EXPECT_EQ("HY001|4|HashAggInsufficientMemory", TalvoTest::ErrorOf([&] { Add(*store, huge, 1); }));
    }

    // Memory that another statement holds is waited for, by the first row buffer and by a buffer
    // that must grow for one entry, up to the query's time-out.
    TEST_F(ETHashMapTest, TheStoreWaitsForMemoryThatAnotherStatementHolds)
    {
        // Both statements must draw on the same manager, which FixedStore would replace; hence the
        // lambda below that builds a store on this one.
        MemoryManager& memory = Memory(4 * HASH_MIB);
        TalvoTest::TestMemoryContext other;
        MemoryTokenGuard held(memory);
        // The other statement runs a call: an open result between its calls is not waited for.
        memory.EnterQueryCall(&other);
        auto makeStore = [&](const TalvoTest::TestMemoryContext& in_context)
        {
            return std::make_unique<Observed<ETHashMapFixedLengthAggState>>(
                m_fixedForm, 8, AutoPtr<IHashMapEntryMerge>(new SumAndCount()), m_allocator,
                in_context, memory);
        };
        // Runs in_step on another thread: it must wait while the other statement holds its
        // memory, and succeed once it is released.
        auto expectWaitThenSuccess = [&](std::function<void()> in_step) {
            // The launch policy forces a thread of its own; a deferred call would not start until
            // get() and could not be seen waiting.
            std::future<std::string> waiting = std::async(std::launch::async, [&] { return TalvoTest::ErrorOf(in_step); });
            // Still running after 200 ms counts as waiting. A step that has ended by then did not
            // wait, and its result goes into the failure message.
            if (std::future_status::timeout != waiting.wait_for(std::chrono::milliseconds(200)))
            {
                ADD_FAILURE() << "did not wait: " << waiting.get();
                return;
            }
            memory.ReleaseMemoryResources(held.Get());
            // An upper bound only: the step normally ends soon after the release, and a waiter
            // that is not woken fails here.
            ASSERT_EQ(std::future_status::ready, waiting.wait_for(std::chrono::seconds(20)));
            EXPECT_EQ("no error", waiting.get());
        };

        // The first row buffer takes an eighth of the limit, 512 KiB: a quarter MiB is left.
        const talvo_uint64 mostOfIt = 3 * HASH_MIB + 3 * HASH_MIB / 4;
        ASSERT_TRUE(memory.AllocateBlockOrWait(other, held.Get(), mostOfIt));
        std::unique_ptr<Observed<ETHashMapFixedLengthAggState>> store;
        {
            SCOPED_TRACE("the first row buffer");
            expectWaitThenSuccess([&] { store = makeStore(m_context); });
        }
        {
            SCOPED_TRACE("a buffer grown for one entry");
            // With 1.5 MiB held elsewhere at most 2.5 MiB are left, too little for a key of 2.75
            // MiB; after the release the limit of 4 MiB has room for it.
            ASSERT_TRUE(memory.AllocateBlockOrWait(other, held.Get(), HASH_MIB + HASH_MIB / 2));
            const std::string key = KeyOf(std::string(2 * HASH_MIB + 3 * HASH_MIB / 4, 'k'));
            expectWaitThenSuccess([&] { Add(*store, key, 1); });
            ExpectSameGroups({{key, Group{1, 1}}}, ReadAll(*store));
        }
        // Gives the store's memory back, without which the other statement could not take its 3.75
        // MiB again.
        store.reset();

        // With a time-out the wait ends in the store's error.
        TalvoTest::TestMemoryContext limited(100);
        ASSERT_TRUE(memory.AllocateBlockOrWait(other, held.Get(), mostOfIt));
        // Nobody releases the memory this time, so only the time-out of this context can end the
        // wait.
        EXPECT_EQ("HY001|4|HashAggInsufficientMemory", TalvoTest::ErrorOf([&] { makeStore(limited); }));
        memory.ReleaseMemoryResources(held.Get());
        // The manager is a fixture member and outlives both local contexts, so what it recorded
        // under their addresses is removed while they still exist.
        memory.LeaveQueryCall(&other);
        memory.CleanupMemoryRecords(&other);
        memory.CleanupMemoryRecords(&limited);
    }

    TEST_F(ETHashMapTest, ACancelStopsAFlush)
    {
        auto store = FixedStore(256 * HASH_MIB);
        Add(*store, KeyOf("a"), 1);
        // Set after the insert, so the flush is the first step to meet it.
        m_context.m_isCanceled = true;
        EXPECT_EQ("HY008|4|OperationCanceled", TalvoTest::ErrorOf([&] { store->FlushNow(); }));
    }

    TEST_F(ETHashMapTest, ACancelStopsAnIntermediateMerge)
    {
        // Twenty runs and a budget that reads five at once: the runs are merged into longer ones
        // before the first group comes.
        auto store = FixedStore(256 * HASH_MIB);
        store->m_isBudgetSmall = true;
        for (talvo_int64 row = 0; row < 20000; ++row)
        {
            Add(*store, InputKey(row, 1500), row);
            if (999 == row % 1000)
            {
                store->FlushNow();
            }
        }
        // Set only now, because each flush above would have stopped at it, as in the test before.
        m_context.m_isCanceled = true;
        // The merge begins with the first move, so the error comes from here and not from the
        // inserts.
        EXPECT_EQ("HY008|4|OperationCanceled", TalvoTest::ErrorOf([&] { store->MoveToNextRow(); }));
    }

    TEST_F(ETHashMapTest, ARunEndingInsideARecordIsCorrupt)
    {
        MemoryManager& memory = Memory(256 * HASH_MIB);
        AutoPtr<Support::IFile> file = FileFactory::Create(nullptr, memory);
        file->SetErrorMode(Support::IFile::ERROR_THROW_EXCEPTION);
        const std::string key = KeyOf("a");
        const talvo_int64 zero = 0;
        const std::vector<val_s> values = {val_s{key.data(), static_cast<talvo_int64>(key.size())}, val_s{&zero, 8},
                                           val_s{&zero, 8}};
        // The size is asked for first, since the encoding writes into a buffer that the caller
        // provides.
        std::vector<unsigned char> row(rowform_size(m_fixedForm.Get(), values.data()));
        rowform_put(m_fixedForm.Get(), values.data(), row.data());
        std::vector<unsigned char> scratch;
        WriteFixedLengthRecord(*file, 7, row.data(), static_cast<talvo_uint32>(row.size()),
                               scratch);
        SumAndCount merger;
        // The message carries the name of the file, which is known only once the file exists, so
        // the expected text is put together here.
        const std::string expected = "HY000|4|HashmapFileCorrupted|" + file->GetName().GetAsAnsiString(Support::ENC_UTF8);
        EXPECT_EQ(expected, TalvoTest::ErrorOf(
                                [&]
                                {
                                    // The run is declared to end at byte 10, inside the only
                                    // record written. The error must come from the constructor
                                    // already, which therefore reads into the runs it is given.
                                    ETSortedHashMapMergerFixedLengthAggState(
                                        m_fixedForm, 8, 40, {{0, 10}}, merger, *file, 1 * HASH_MIB,
                                        m_allocator, m_context);
                                }));
    }

    TEST_F(ETHashMapTest, VariableLengthStatesSpillAndMergeBack)
    {
        // MIN of strings over 256 bytes, some groups with only NULL inputs; the allocator's limit
        // cannot grow, so the store flushes whenever it runs short.
        for (const bool isBudgetSmall : {false, true})
        {
            SCOPED_TRACE(isBudgetSmall ? "intermediate merges" : "one pass");
            Observed<ETHashMapVarLengthAggState> store(
                m_varForm, 8, {1}, AutoPtr<IHashMapEntryMerge>(new MinOfText(m_allocator)),
                m_allocator, m_context, Memory(6 * HASH_MIB));
            store.m_isBudgetSmall = isBudgetSmall;
            std::map<std::string, std::optional<std::string>> expected;
            for (talvo_int64 row = 0; row < 12000; ++row)
            {
                // 31 shares no factor with 6000, so 12,000 rows visit each group exactly twice,
                // 6000 rows apart: rows 1 and 6001 both fall into group 31.
                const talvo_int64 group = (row * 31) % 6000;
                const std::string key = KeyOf("g" + std::to_string(group));
                // Groups that are multiples of 7 see only NULL inputs.
                std::optional<std::string> value;
                if (0 != group % 7)
                {
                    // The second visit comes with another letter, as 6000 leaves 20 when divided
                    // by 26. Row 0 brings 'a' and row 6000 'u', which is larger; row 6 brings 'g'
                    // and row 6006 'a', which is smaller. So the minimum is kept for some groups
                    // and replaced for others.
                    value = std::string(1000, 'a' + static_cast<char>(row % 26)) + std::to_string(row);
                }
                std::vector<val_s> entry;
                // A group that was flushed is no longer found and starts again from an empty
                // state; the merge later joins the two through MinOfText.
                if (!store.Find(key.data(), static_cast<talvo_uint32>(key.size()), entry))
                {
                    unsigned char empty[VAR_STATE_SIZE] = {};
                    store.Insert(key.data(), static_cast<talvo_uint32>(key.size()), {val_s{empty, VAR_STATE_SIZE}}, entry);
                }
                // The entry points at the state inside the store, so StoreMin changes the stored
                // group itself.
                if (value && ((0 == GetVarStateHandle(entry[1])) || (*value < DataOf(m_allocator, entry[1]))))
                {
                    StoreMin(m_allocator, entry[1], *value);
                }
                // Comes after the last use of entry, because a flush empties the buffer into which
                // its fields point.
                store.TriggerFlush();
                // The lookup adds the group even without a value, so the 858 multiples of 7 below
                // 6000 are expected back with no minimum.
                std::optional<std::string>& min = expected[key];
                if (value && (!min || (*value < *min)))
                {
                    min = value;
                }
            }
            // More runs than five, so the small budget merges in passes.
            EXPECT_GT(store.RunCount(), 5u);
            std::map<std::string, std::optional<std::string>> read;
            std::vector<val_s> entry;
            ETAllocator* allocator = nullptr;
            while (store.MoveToNextRow())
            {
                // Also names the allocator to which the handles of this entry belong; after a
                // merge it need not be m_allocator.
                store.GetRow(entry, allocator);
                ASSERT_NE(nullptr, allocator);
                const std::string key(static_cast<const char*>(entry[0].ptr), static_cast<size_t>(entry[0].len));
                std::optional<std::string> min;
                if (0 != GetVarStateHandle(entry[1]))
                {
                    min = DataOf(*allocator, entry[1]);
                }
                EXPECT_TRUE(read.emplace(key, min).second);
            }
            EXPECT_EQ(expected, read);
        }
    }
}

namespace
{
    // Two keys of the same 32-bit hash, found by the birthday search.
    std::pair<std::string, std::string> SameHashKeys()
    {
        std::map<talvo_uint32, std::string> seen;
        // Has no bound but ends soon: for a 32-bit hash the chance of a collision reaches one half
        // at about 77,000 keys.
        for (talvo_int64 i = 0;; ++i)
        {
            const std::string key = KeyOf("c" + std::to_string(i));
            const talvo_uint32 hash = CityHash32(reinterpret_cast<const unsigned char*>(key.data()), key.size());
            const auto found = seen.emplace(hash, key);
            if (!found.second)
            {
                // std::minmax gives references, but the return type holds strings, so both keys
                // are copied before the map and the local key go away. The smaller key comes
                // first, on which the test below relies.
                return std::minmax(found.first->second, key);
            }
        }
    }

    TEST_F(ETHashMapTest, KeysOfOneHashStayApartAndComeOutInKeyOrder)
    {
        const auto keys = SameHashKeys();
        // In one run, and one key in each of two runs (the heap then orders them).
        for (const bool isSplit : {false, true})
        {
            SCOPED_TRACE(isSplit ? "two runs" : "one run");
            auto store = FixedStore(256 * HASH_MIB);
            // The larger key goes in first, so the order of insertion cannot be mistaken for key
            // order.
            Add(*store, keys.second, 2);
            if (isSplit)
            {
                store->FlushNow();
            }
            // When split, the first run holds only the larger key with 2, and the second run both
            // keys with 1 and 20. The merge must then keep equal hashes apart by their bytes and
            // still add 2 + 20 = 22 over two rows.
            Add(*store, keys.first, 1);
            Add(*store, keys.second, 20);
            std::vector<val_s> entry;
            // A lookup that trusted the hash alone could return the other key's sum here.
            ASSERT_TRUE(store->Find(keys.first.data(), static_cast<talvo_uint32>(keys.first.size()), entry));
            EXPECT_EQ(1, Int64At(entry[1]));
            store->FlushNow();
            const auto groups = ReadAll(*store);
            ASSERT_EQ(2u, groups.size());
            EXPECT_EQ(keys.first, groups[0].first);
            EXPECT_EQ(1, groups[0].second.sum);
            EXPECT_EQ(keys.second, groups[1].first);
            EXPECT_EQ(22, groups[1].second.sum);
            EXPECT_EQ(2, groups[1].second.count);
        }
    }

    TEST_F(ETHashMapTest, RecordsLargerThanAReadBufferAreReadWhole)
    {
        // Keys of 40,000 bytes do not fit the smallest per-run buffer of 16 KiB.
        auto store = FixedStore(256 * HASH_MIB);
        store->m_isBudgetSmall = true;
        std::map<std::string, Group> expected;
        for (talvo_int64 row = 0; row < 60; ++row)
        {
            // Letter and digit repeat together only after 63 rows, so the 60 rows give 60
            // different keys. Keys with the same letter differ in their last byte alone, which a
            // record cut short would lose.
            const std::string key = KeyOf(std::string(40000, static_cast<char>('a' + row % 7)) + std::to_string(row % 9));
            Add(*store, key, row);
            expected[key].sum += row;
            ++expected[key].count;
            // Makes six runs of ten rows, one more than the small budget reads at once, so these
            // records pass through an intermediate run as well.
            if (9 == row % 10)
            {
                store->FlushNow();
            }
        }
        ExpectSameGroups(expected, ReadAll(*store));
    }
}
