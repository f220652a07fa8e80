// The memory manager: settings, the accounting of each operation, waits, cancels and threads.

#include "DSI/Core/DSICoreTestSupport.h"
#include "DSI/Memory/IMemoryContext.h"
#include "DSI/Memory/MemoryFileBlock.h"
#include "DSI/Memory/MemoryManager.h"
#include "DSI/Memory/TestMemoryContext.h"
#include "Support/Exceptions/DSIException.h"
#include "Support/Exceptions/InvalidArgumentException.h"
#include "Support/Exceptions/OperationCanceledException.h"
#include "Support/Messages/DSIMessageSource.h"
#include "Support/TypedDataWrapper/AttributeData.h"
#include "common/ErrorText.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace Talvo::DSI;
using namespace Talvo::Support;
using Token = MemoryManager::Token;

namespace
{
    // One mebibyte in bytes, the unit in which the driver's limit and swap limit are given: a
    // setting of 3 becomes 3 * 1048576 bytes.
    constexpr talvo_uint64 MIB = 1ULL << 20;

    using TalvoTest::TestMemoryContext;

    // A threshold of 0 stands for the limit itself, so a test that passes none sees no effect of
    // the threshold before the memory is used up. The swap limit keeps the value that the settings
    // object is built with.
    MemoryManagerSettings Settings(talvo_uint64 in_limit, talvo_uint64 in_threshold = 0, talvo_uint16 in_strategy = 2)
    {
        MemoryManagerSettings settings;
        settings.m_strategy = in_strategy;
        settings.m_maximumMemorySize = in_limit;
        settings.m_lowMemoryThreshold = (0 == in_threshold) ? in_limit : in_threshold;
        return settings;
    }

    // These tests build drivers and so run on the core fixture. The manager tests further down
    // take their settings straight from Settings() and need no driver.
    class MemorySettingsTest : public TalvoTest::DSICoreTest
    {
    };

    // Each row goes through the whole chain: environment variables, a driver, the settings read
    // from it and a manager built from those. The values are compared after the settings step and
    // again on the manager, so a mismatch shows which step changed them.
    TEST_F(MemorySettingsTest, DriverSettingsGiveLimitThresholdStrategyAndSwapLimit)
    {
        // The first four fields are the raw texts of the settings, which lets a row hold an empty
        // or malformed value. The expected sizes are in bytes, while the texts count MiB and per
        // cent.
        struct Case
        {
            const char* m_strategy;
            const char* m_limit;
            const char* m_threshold;
            const char* m_swapLimit;
            talvo_uint16 m_expectedStrategy;
            talvo_uint64 m_expectedLimit;
            talvo_uint64 m_expectedThreshold;
            talvo_uint64 m_expectedSwapLimit;
        };
        // The default limit of 2147483648 bytes goes with a default threshold of 80 per cent:
        // 1717986918.4, cut to the 1717986918 that the table expects.
        const talvo_uint64 defaultLimit = 2048 * MIB;
        // The largest whole number of MiB that fits 64 bits: 2^44 - 1 MiB is 2^64 - 2^20 bytes.
        // One MiB more would be 2^64, which wraps to 0, and a row below tries just that.
        const talvo_uint64 largestLimit = ((1ULL << 44) - 1) << 20;
        // This limit fits 64 bits in bytes, about 1.05 * 10^18, but eighty times as much does not.
        // The expected value therefore divides by 100 before it multiplies, which loses nothing
        // because 10^12 is a multiple of 100.
        const talvo_uint64 trillion = 1000000000000ULL;
        const talvo_uint64 all = std::numeric_limits<talvo_uint64>::max();
        // The rows sit on both sides of each boundary. Strategies "0", "4" and "x" fall back to 3.
        // A threshold of 0 or 100 per cent is taken as given, but 101 falls back to 80. A limit of
        // 0 falls back to the default, whereas a swap limit of 0 stays 0.
        const Case cases[] = {
            {"", "", "", "", 3, defaultLimit, 1717986918ULL, 0},
            {"0", "0", "0", "0", 3, defaultLimit, 0, 0},
            {"4", "1", "100", "1", 3, MIB, MIB, MIB},
            {"x", "3", "101", "512", 3, 3 * MIB, 3 * MIB * 80 / 100, 512 * MIB},
            {"3", "17592186044415", "50", "17592186044415", 3, largestLimit, largestLimit / 2, largestLimit},
            // 2^44 MiB does not fit 64 bits: the limit falls back, the swap limit saturates.
            {"2", "17592186044416", "80", "17592186044416", 2, defaultLimit, 1717986918ULL, all},
            // 10^12 MiB times 80 % needs more than 64 bits on the way.
            {"2", "1000000000000", "80", "", 2, trillion << 20, (trillion << 20) / 100 * 80, 0},
            // Everything in memory: threshold at the limit, no swap limit.
            {"1", "10", "50", "7", 1, 10 * MIB, 10 * MIB, 0},
        };
        for (const Case& c : cases)
        {
            // Names the row by its four texts in a failure message, since the expectations below
            // are the same lines for every row.
            SCOPED_TRACE(std::string(c.m_strategy) + "/" + c.m_limit + "/" + c.m_threshold + "/" + c.m_swapLimit);
            SetEnv("MemoryManagerStrategy", c.m_strategy);
            SetEnv("MemoryManagerMemoryLimit", c.m_limit);
            SetEnv("MemoryManagerThresholdPercent", c.m_threshold);
            SetEnv("MemoryManagerSwapDiskLimit", c.m_swapLimit);
            // A new driver for every row, built after the variables are set, so that no value read
            // for an earlier row is carried over.
            TalvoTest::TestDriver driver;
            const MemoryManagerSettings settings = MemoryManagerSettings::FromDriver(&driver);
            EXPECT_EQ(c.m_expectedStrategy, settings.m_strategy);
            EXPECT_EQ(c.m_expectedLimit, settings.m_maximumMemorySize);
            EXPECT_EQ(c.m_expectedThreshold, settings.m_lowMemoryThreshold);
            EXPECT_EQ(c.m_expectedSwapLimit, settings.m_swapDiskLimit);

            // The manager must take the settings over unchanged, including the threshold of 0 in
            // the second row.
            MemoryManager manager(settings);
            EXPECT_EQ(c.m_expectedLimit, manager.GetMaximumMemorySize());
            EXPECT_EQ(c.m_expectedThreshold, manager.GetLowMemoryThreshold());
            EXPECT_EQ(c.m_expectedStrategy, manager.GetMemoryStrategy());
            // With strategy 1 everything stays in memory, so swapping is off; strategies 2 and 3
            // allow it.
            EXPECT_EQ(1 != c.m_expectedStrategy, manager.CanSwap());
            // Only strategy 2 hands back the asked count of 7. For strategies 1 and 3 the answer
            // is 0.
            EXPECT_EQ((2 == c.m_expectedStrategy) ? 7u : 0u, manager.ChooseBlockCount(7));
        }
    }

    TEST_F(MemorySettingsTest, WithoutADriverTheDefaultsHold)
    {
        // A null driver is a valid argument and gives the same values as the row of empty texts
        // above, not an error.
        const MemoryManagerSettings settings = MemoryManagerSettings::FromDriver(nullptr);
        EXPECT_EQ(3, settings.m_strategy);
        EXPECT_EQ(2147483648ULL, settings.m_maximumMemorySize);
        EXPECT_EQ(1717986918ULL, settings.m_lowMemoryThreshold);
        EXPECT_EQ(0u, settings.m_swapDiskLimit);
    }

    // Ties two places together that must agree on the valid range: the driver, which stores the
    // property, and the manager, which later works by it.
    TEST_F(MemorySettingsTest, TheDriverStoresOnlyStrategiesTheManagerAccepts)
    {
        // Takes the values on both sides of each end of the range 1 to 3, and 65535 as the largest
        // value that the 16-bit property can hold.
        for (talvo_uint16 strategy : {0, 1, 2, 3, 4, 65535})
        {
            SCOPED_TRACE(strategy);
            SetEnv("MemoryManagerStrategy", std::to_string(strategy));
            TalvoTest::TestDriver driver;
            const talvo_uint16 stored = driver.GetProperty(DSI_DRIVER_MEMORY_MANAGER_STRATEGY)->GetUInt16Value();
            // The expectation asks the manager instead of repeating the range, so a strategy added
            // to the manager alone fails here until the driver stores it too. A refused value is
            // stored as 3.
            EXPECT_EQ(MemoryManager::IsValidMemoryStrategy(strategy) ? strategy : 3, stored);
        }
    }

    TEST(MemoryManagerTest, ReservationsStayWithinTheLimit)
    {
        MemoryManager manager(Settings(1000));
        // The argument is the query's time-out in milliseconds. It is short here because one of
        // the reservations below can end only by failing.
        TestMemoryContext query(20);
        TestMemoryContext other(20);
        MemoryTokenGuard a(manager);
        MemoryTokenGuard b(manager);

        // Exactly the free memory, without waiting.
        manager.ReserveBlocks(query, a.Get(), 10, 60);
        // 10 * 60 and 4 * 100 bytes make exactly 1000. A limit check that refused equality would
        // fail on this line.
        manager.ReserveBlocks(other, b.Get(), 4, 100);
        EXPECT_EQ(1000u, manager.GetAllocatedMemorySize());
        // Leaves 600 bytes with the first query and 400 free, so the 401 bytes asked for next are
        // one too many.
        manager.ReleaseMemoryResources(b.Get());

        // One byte more than is free waits, here until the time-out.
        EXPECT_EQ("HY000|2|DSIMemAllocErr", TalvoTest::ErrorOf([&] { manager.ReserveBlocks(other, b.Get(), 1, 401); }));
        // More than one query may hold in all fails at once, even with memory free.
        manager.ReleaseMemoryResources(a.Get());
        // Nothing is held any more, so 1001 fails on its size alone: no release by another query
        // could ever make room for it.
        EXPECT_EQ("HY000|2|DSIMemAllocErr", TalvoTest::ErrorOf([&] { manager.ReserveBlocks(query, a.Get(), 1, 1001); }));
        // A count times a size beyond 64 bits.
        EXPECT_EQ("HY000|2|DSIMemAllocErr", TalvoTest::ErrorOf([&] { manager.ReserveBlocks(query, a.Get(), 2, 1ULL << 63); }));

        // Failed reservations leave nothing behind.
        EXPECT_EQ(0u, manager.GetAllocatedMemorySize());
        // Besides the total, the share booked to each query must be back at 0, since a failed
        // reservation could correct one and forget the other.
        EXPECT_EQ(0u, manager.GetQueryMemoryUsage(&query));
        EXPECT_EQ(0u, manager.GetQueryMemoryUsage(&other));
        // Drops what the manager keeps about a query. It must come after the query's tokens have
        // given their memory back, because records that still contain a holder end the process.
        manager.CleanupMemoryRecords(&query);
        manager.CleanupMemoryRecords(&other);
    }

    // Follows one reservation through its life: blocks are first taken out of it, a larger request
    // then dissolves it and tops up from free memory, and the end of the token's scope gives
    // everything back. The limit of 400 makes every block of 100 visible in the counts.
    TEST(MemoryManagerTest, AllocationsTakeFromTheReservationOrFromFreeMemory)
    {
        MemoryManager manager(Settings(400));
        TestMemoryContext query;
        {
            MemoryTokenGuard token(manager);
            // Reserved memory counts as allocated from here on, so allocating out of the
            // reservation later leaves the total at 300.
            manager.ReserveBlocks(query, token.Get(), 3, 100);
            // Two of three reserved blocks: nothing else moves.
            EXPECT_EQ(2u, manager.AllocateBlocks(query, token.Get(), 2, 100, true));
            EXPECT_EQ(300u, manager.GetAllocatedMemorySize());
            EXPECT_EQ(300u, manager.GetQueryMemoryUsage(&query));
            // Five with one reserved and one free: the reservation dissolves, two fit.
            EXPECT_EQ(2u, manager.AllocateBlocks(query, token.Get(), 5, 100, true));
            // The two blocks taken earlier, the last reserved one and the one that was free fill
            // the limit. The call returns 2 for 5 asked, so callers must use the count returned
            // and not the count they asked for.
            EXPECT_EQ(400u, manager.GetAllocatedMemorySize());
            // The reservation is gone: allocating from it again is refused.
            EXPECT_EQ("HY000|2|DSIMemAllocErr", TalvoTest::ErrorOf([&] { manager.AllocateBlocks(query, token.Get(), 1, 100, true); }));
        }
        // The guard has left its scope, and nothing was released by hand: its destructor returned
        // the token with all the memory booked to it.
        EXPECT_EQ(0u, manager.GetAllocatedMemorySize());

        {
            MemoryTokenGuard token(manager);
            manager.ReserveBlocks(query, token.Get(), 3, 100);
            // Five with three reserved and one more free gives four.
            EXPECT_EQ(4u, manager.AllocateBlocks(query, token.Get(), 5, 100, true));
            EXPECT_EQ(400u, manager.GetQueryMemoryUsage(&query));
            // Releases by bytes, not by block, and leaves the other 300 with the token. The 100
            // freed here are what the next allocation finds.
            manager.ReleaseBlock(token.Get(), 100);
            EXPECT_EQ(300u, manager.GetAllocatedMemorySize());
            // Without the flag, only what fits; a block size of 0 takes nothing.
            EXPECT_EQ(1u, manager.AllocateBlocks(query, token.Get(), 3, 100, false));
            // Blocks of size 0 are granted in full count even with the limit reached, because they
            // need no memory. The call below shows that a real block would get nothing at this
            // point.
            EXPECT_EQ(3u, manager.AllocateBlocks(query, token.Get(), 3, 0, false));
            EXPECT_EQ(0u, manager.AllocateBlocks(query, token.Get(), 3, 100, false));
            // A count times a size beyond 64 bits takes no more than is free.
            manager.ReleaseBlock(token.Get(), 400);
            // The sum is 3 only if the call returns 0. The full product is near 2^69 and cannot be
            // held in 64 bits, and a single block of 2^37 bytes is already more than the 400 free.
            EXPECT_EQ(3u, manager.AllocateBlocks(query, token.Get(), 0xFFFFFFFFu, 1ULL << 37, false) + 3);
            EXPECT_EQ(0u, manager.GetAllocatedMemorySize());
            // The same huge count with a size that fits is cut to 400 / 100 = 4 blocks and not
            // refused.
            EXPECT_EQ(4u, manager.AllocateBlocks(query, token.Get(), 0xFFFFFFFFu, 100, false));
            EXPECT_EQ(400u, manager.GetAllocatedMemorySize());
        }
        EXPECT_EQ(0u, manager.GetAllocatedMemorySize());
        EXPECT_EQ(0u, manager.GetQueryMemoryUsage(&query));

        MemoryTokenGuard token(manager);
        // A count of 0 is an error of the caller and gets another exception than a lack of memory.
        EXPECT_THROW(manager.AllocateBlocks(query, token.Get(), 0, 100, false), InvalidArgumentException);
        // Tokens start at 1, so 0 is never a token that was handed out, and the manager refuses to
        // book anything to it.
        EXPECT_EQ("HY000|2|DSIMemAllocErr", TalvoTest::ErrorOf([&] { manager.AllocateBlocks(query, 0, 1, 100, false); }));
        // This token lives until the end of the test, after the cleanup on the next line, so it is
        // released by hand first.
        manager.ReleaseMemoryResources(token.Get());
        manager.CleanupMemoryRecords(&query);
    }

    // ReserveMax enlarges an existing reservation by a third of what is free: with 100 of 1000
    // reserved, 900 are free and 300 are added.
    TEST(MemoryManagerTest, ReserveMaxAddsAThirdOfTheFreeMemory)
    {
        MemoryManager manager(Settings(1000));
        TestMemoryContext query;
        MemoryTokenGuard token(manager);
        // ReserveMax gets a token but no query, so it needs a reservation made earlier to add to.
        // Without one it fails.
        EXPECT_EQ("HY000|2|DSIMemAllocErr", TalvoTest::ErrorOf([&] { manager.ReserveMax(token.Get()); }));
        manager.ReserveBlocks(query, token.Get(), 1, 100);
        EXPECT_EQ(300u, manager.ReserveMax(token.Get()));
        EXPECT_EQ(400u, manager.GetAllocatedMemorySize());
        EXPECT_EQ(400u, manager.GetQueryMemoryUsage(&query));
        // Four blocks fit although only one was reserved as a block: the 300 added bytes belong to
        // the same reservation and can be allocated from it.
        EXPECT_EQ(4u, manager.AllocateBlocks(query, token.Get(), 4, 100, true));

        manager.ReleaseMemoryResources(token.Get());
        // Releasing a second time is allowed and changes nothing, so cleanup code may release
        // without knowing whether it was done before.
        manager.ReleaseMemoryResources(token.Get());
        EXPECT_EQ(0u, manager.GetAllocatedMemorySize());
        EXPECT_EQ(0u, manager.GetQueryMemoryUsage(&query));
        manager.CleanupMemoryRecords(&query);
    }

    // Separates the two bounds: unreserved requests are refused once 600 bytes are in use, while
    // reservations may go on to 1000.
    TEST(MemoryManagerTest, UnreservedMemoryStopsAtTheThreshold)
    {
        MemoryManager manager(Settings(1000, 600));
        TestMemoryContext query;
        MemoryTokenGuard token(manager);
        EXPECT_THROW(manager.IsMemoryAvailable(0), InvalidArgumentException);
        // The threshold is compared with what is already in use, not with the sum after the
        // request. With nothing allocated, 1000 bytes count as available although they lie past
        // the threshold of 600.
        EXPECT_TRUE(manager.IsMemoryAvailable(1000));
        EXPECT_FALSE(manager.IsMemoryAvailable(1001));
        // Stops one byte short of the threshold, so that the single byte granted below reaches it
        // exactly and the next one is refused.
        EXPECT_TRUE(manager.AllocateUnreservedBlock(query, token.Get(), 599));
        EXPECT_EQ(401u, manager.AvailableMemory());
        EXPECT_TRUE(manager.AllocateUnreservedBlock(query, token.Get(), 1));
        // At the threshold nothing unreserved is handed out, though memory is free.
        EXPECT_FALSE(manager.IsMemoryAvailable(1));
        // The refusal comes back as false and not as an exception, and it books nothing: the next
        // line still finds 400 free.
        EXPECT_FALSE(manager.AllocateUnreservedBlock(query, token.Get(), 1));
        EXPECT_EQ(400u, manager.AvailableMemory());
        // Reservations may go up to the limit itself.
        manager.ReserveBlocks(query, token.Get(), 4, 100);
        EXPECT_EQ(0u, manager.AvailableMemory());
        // The query's usage adds up both kinds, 600 unreserved and 400 reserved bytes, although
        // one token holds them all.
        EXPECT_EQ(1000u, manager.GetQueryMemoryUsage(&query));
        manager.ReleaseMemoryResources(token.Get());
        manager.CleanupMemoryRecords(&query);
    }

    // File blocks belong to no query and no token. They count against the total alone, each with
    // its size plus a record of 32 bytes.
    TEST(MemoryManagerTest, InMemoryFileBlocksCostTheirSizeAndARecord)
    {
        MemoryManager manager(Settings(1000, 900));
        EXPECT_THROW(manager.AllocateMemoryFileBlock(0), InvalidArgumentException);
        MemoryFileBlock* first = manager.AllocateMemoryFileBlock(500);
        ASSERT_NE(nullptr, first);
        EXPECT_EQ(500u, first->GetBlockSize());
        // Reads the last byte of the block: the buffer must reach to its full size and be zero
        // there.
        EXPECT_EQ(0, first->GetBuffer()[499]);
        // 500 bytes for the block and 32 for its record. The sizes tried next depend on this sum.
        EXPECT_EQ(532u, manager.GetAllocatedMemorySize());
        // 468 free, but a block of 437 costs 469.
        EXPECT_EQ(nullptr, manager.AllocateMemoryFileBlock(437));
        MemoryFileBlock* second = manager.AllocateMemoryFileBlock(436);
        ASSERT_NE(nullptr, second);
        // 436 + 32 is exactly the 468 that were left, so the limit is reached without being
        // passed.
        EXPECT_EQ(1000u, manager.GetAllocatedMemorySize());
        manager.ReleaseBlock(second);
        // Releasing a null block is allowed and changes no count, so the result of a refused
        // allocation can be passed on without a check. The cast gives the null pointer the type of
        // a block.
        manager.ReleaseBlock(static_cast<MemoryFileBlock*>(nullptr));
        // Above the threshold, even a small block is refused.
        MemoryFileBlock* third = manager.AllocateMemoryFileBlock(400);
        ASSERT_NE(nullptr, third);
        // 532 + 432 = 964 bytes are in use, which leaves 36. A block of 1 costs 33 and would fit,
        // so this refusal comes from the threshold of 900 and not from the limit.
        EXPECT_EQ(nullptr, manager.AllocateMemoryFileBlock(1));
        manager.ReleaseBlock(third);
        manager.ReleaseBlock(first);
        EXPECT_EQ(0u, manager.GetAllocatedMemorySize());
    }

    // A transfer changes who is charged for allocated bytes but not how many there are. The three
    // refused transfers come first, and the successful one then needs the source's 300 bytes to be
    // intact.
    TEST(MemoryManagerTest, TransfersMoveAllocatedBytesBetweenRequesters)
    {
        MemoryManager manager(Settings(1000));
        TestMemoryContext query;
        TestMemoryContext other;
        MemoryTokenGuard source(manager);
        MemoryTokenGuard target(manager);
        MemoryTokenGuard empty(manager);
        ASSERT_TRUE(manager.AllocateUnreservedBlock(query, source.Get(), 300));

        // Source and target must be different tokens, even for an amount that the source holds.
        EXPECT_EQ("HY000|2|DSIMemAllocErr", TalvoTest::ErrorOf([&] { manager.TransferAllocationBetweenRequesters(source.Get(), source.Get(), query, 1); }));
        // A token that holds nothing has nothing to give, and the refusal must not book the byte
        // to the target.
        EXPECT_EQ("HY000|2|DSIMemAllocErr", TalvoTest::ErrorOf([&] { manager.TransferAllocationBetweenRequesters(empty.Get(), target.Get(), other, 1); }));
        // One byte more than the source holds is refused as a whole; the 300 that are there do not
        // move.
        EXPECT_EQ("HY000|2|DSIMemAllocErr", TalvoTest::ErrorOf([&] { manager.TransferAllocationBetweenRequesters(source.Get(), target.Get(), other, 301); }));

        // Moves part of the allocation to another token and also to another query: of 300 bytes,
        // 100 stay with the first and 200 go to the second.
        manager.TransferAllocationBetweenRequesters(source.Get(), target.Get(), other, 200);
        EXPECT_EQ(100u, manager.GetQueryMemoryUsage(&query));
        EXPECT_EQ(200u, manager.GetQueryMemoryUsage(&other));
        EXPECT_EQ(300u, manager.GetAllocatedMemorySize());
        // A token serves one query while it holds memory.
        EXPECT_EQ("HY000|2|DSIMemAllocErr", TalvoTest::ErrorOf([&] { manager.AllocateUnreservedBlock(query, target.Get(), 1); }));

        manager.ReleaseMemoryResources(source.Get());
        manager.ReleaseMemoryResources(target.Get());
        EXPECT_EQ(0u, manager.GetAllocatedMemorySize());
        manager.CleanupMemoryRecords(&query);
        manager.CleanupMemoryRecords(&other);
    }

    TEST(MemoryManagerTest, TokensAreReusedLastReturnedFirst)
    {
        MemoryManager manager(Settings(1000));
        const Token first = manager.GetUniqueMemoryToken();
        const Token second = manager.GetUniqueMemoryToken();
        const Token third = manager.GetUniqueMemoryToken();
        EXPECT_EQ(1u, first);
        EXPECT_EQ(2u, second);
        EXPECT_EQ(3u, third);
        // Returned in the order second, first, so that the next two requests must give first and
        // then second. If the oldest returned token came first, the order would be reversed.
        manager.ReleaseMemoryToken(second);
        manager.ReleaseMemoryToken(first);
        EXPECT_EQ(first, manager.GetUniqueMemoryToken());
        EXPECT_EQ(second, manager.GetUniqueMemoryToken());
        // With both returned tokens in use again, the manager goes on counting from 3 to 4. It
        // must not hand out a number that is still in use.
        EXPECT_EQ(4u, manager.GetUniqueMemoryToken());

        // Returning a token gives back what it holds.
        TestMemoryContext query;
        // The third token was never returned and is still valid, so it can hold memory until it is
        // returned below.
        ASSERT_TRUE(manager.AllocateUnreservedBlock(query, third, 10));
        manager.ReleaseMemoryToken(third);
        EXPECT_EQ(0u, manager.GetAllocatedMemorySize());
        manager.CleanupMemoryRecords(&query);
    }

    // EXPECT_DEATH runs its statement in a child process, so the manager in this process keeps its
    // state between the checks. That is why the 10 bytes are still held when the second check
    // runs.
    TEST(MemoryManagerDeathTest, BrokenInvariantsEndTheProcess)
    {
        MemoryManager manager(Settings(1000));
        TestMemoryContext query;
        const Token token = manager.GetUniqueMemoryToken();
        ASSERT_TRUE(manager.AllocateUnreservedBlock(query, token, 10));
        // The token still holds 10 bytes for this query. Dropping the records now would leave
        // those bytes without an owner, so the manager ends the process.
        EXPECT_DEATH(manager.CleanupMemoryRecords(&query), "still contains 1 sub-requesters");
        // The next number has not been handed out yet, and returning it would later give two
        // callers the same token.
        EXPECT_DEATH(manager.ReleaseMemoryToken(token + 1), "in_token < m_nextToken");
        manager.ReleaseMemoryToken(token);
        // The line above returned the token for real, so this is a second return of the same
        // number.
        EXPECT_DEATH(manager.ReleaseMemoryToken(token), "Assertion Failed");
        // The same call that ended the process above goes through now, because the returned token
        // gave its 10 bytes back.
        manager.CleanupMemoryRecords(&query);
    }

    // Runs in_call on a thread of its own; false when it has not ended within in_seconds.
    template <typename Call>
    bool EndsWithin(std::future<void>& out_future, Call in_call, int in_seconds = 10)
    {
        // The future goes to the caller because the destructor of a future from std::async waits
        // for the call to end. A local one would block here on a stuck call, and the caller would
        // never get the false it needs to let the thread out.
        out_future = std::async(std::launch::async, in_call);
        return std::future_status::ready == out_future.wait_for(std::chrono::seconds(in_seconds));
    }

    // A call of the application running on the query for the scope: only such a query's memory
    // is waited for.
    class RunningCall
    {
    public:
        // Registers the call under the query's ID. The manager is held by reference, so it must
        // outlive this object, which the tests get by declaring the manager first.
        RunningCall(MemoryManager& in_manager, const TestMemoryContext& in_query)
            : m_manager(in_manager), m_queryID(in_query.GetQuerySpecificID())
        {
            m_manager.EnterQueryCall(m_queryID);
        }

        ~RunningCall() { End(); }

        // Lets a test end the call before the scope does. Clearing the ID makes a second End, or
        // the destructor afterwards, do nothing, so each enter is matched by one leave.
        void End()
        {
            if (nullptr != m_queryID)
            {
                m_manager.LeaveQueryCall(m_queryID);
                m_queryID = nullptr;
            }
        }

    private:
        MemoryManager& m_manager;
        // Null once the call has ended.
        const void* m_queryID;
    };

    TEST(MemoryManagerThreadTest, AWaitingReservationWakesWhenMemoryIsReleased)
    {
        MemoryManager manager(Settings(1000));
        TestMemoryContext holder;
        TestMemoryContext waiter;
        MemoryTokenGuard held(manager);
        MemoryTokenGuard waiting(manager);
        // Marks the holder as running. Without it the reservation below would be refused at once
        // instead of waiting.
        const RunningCall running(manager, holder);
        manager.ReserveBlocks(holder, held.Get(), 1, 800);

        // 800 of 1000 bytes are held, so the 500 asked for here do not fit into the 200 left.
        std::future<void> reservation = std::async(std::launch::async, [&] { manager.ReserveBlocks(waiter, waiting.Get(), 1, 500); });
        // A time-out is the expected result: after 100 ms the reservation is still waiting and has
        // neither failed nor been granted.
        EXPECT_EQ(std::future_status::timeout, reservation.wait_for(std::chrono::milliseconds(100)));
        manager.ReleaseMemoryResources(held.Get());
        ASSERT_EQ(std::future_status::ready, reservation.wait_for(std::chrono::seconds(10)));
        // Rethrows whatever the other thread threw, so a reservation that woke up only to fail
        // does not pass for a success.
        reservation.get();
        EXPECT_EQ(500u, manager.GetAllocatedMemorySize());
        manager.ReleaseMemoryResources(waiting.Get());
        manager.CleanupMemoryRecords(&holder);
        manager.CleanupMemoryRecords(&waiter);
    }

    TEST(MemoryManagerThreadTest, ACancelBeforeOrDuringTheWaitStopsIt)
    {
        MemoryManager manager(Settings(1000));
        TestMemoryContext holder;
        MemoryTokenGuard held(manager);
        const RunningCall running(manager, holder);
        // Takes the whole limit, so that even a single byte has to be waited for below.
        manager.ReserveBlocks(holder, held.Get(), 1, 1000);

        // Canceled before the reservation comes: with no time-out it must not wait at all.
        {
            TestMemoryContext waiter(0);
            MemoryTokenGuard waiting(manager);
            waiter.m_isCanceled = true;
            std::future<void> reservation;
            const bool ended = EndsWithin(reservation, [&] { manager.ReserveBlocks(waiter, waiting.Get(), 1, 1); });
            if (!ended)
            {
                // Let the stuck thread out before failing.
                manager.ReleaseMemoryResources(held.Get());
            }
            ASSERT_TRUE(ended);
            EXPECT_THROW(reservation.get(), OperationCanceledException);
            manager.CleanupMemoryRecords(&waiter);
        }
        // Canceled while it waits.
        {
            TestMemoryContext waiter(0);
            MemoryTokenGuard waiting(manager);
            std::future<void> reservation = std::async(std::launch::async, [&] { manager.ReserveBlocks(waiter, waiting.Get(), 1, 1); });
            EXPECT_EQ(std::future_status::timeout, reservation.wait_for(std::chrono::milliseconds(100)));
            // The flag has to be set before the notification. The notification names no query: a
            // woken waiter looks at its own flag, and one that still found it clear would go back
            // to sleep with no time-out to end the wait.
            waiter.m_isCanceled = true;
            manager.NotifyCancellation();
            ASSERT_EQ(std::future_status::ready, reservation.wait_for(std::chrono::seconds(10)));
            EXPECT_EQ("HY008|2|OperationCanceled", TalvoTest::ErrorOf([&] { reservation.get(); }));
            // A canceled wait leaves no bytes booked to the query, so its records can be dropped.
            EXPECT_EQ(0u, manager.GetQueryMemoryUsage(&waiter));
            manager.CleanupMemoryRecords(&waiter);
        }
        // The holder's memory is untouched by both cancels.
        EXPECT_EQ(1000u, manager.GetAllocatedMemorySize());
        manager.ReleaseMemoryResources(held.Get());
        manager.CleanupMemoryRecords(&holder);
    }

    // Disturbs one wait of 400 ms with a wake-up about every 20 ms. The wait must not end early at
    // a wake-up, and it must not start its time anew at each one either, or it would go on as long
    // as the waker runs.
    TEST(MemoryManagerThreadTest, WakeUpsDoNotShortenTheTimeOut)
    {
        MemoryManager manager(Settings(1000));
        TestMemoryContext holder;
        TestMemoryContext waiter(400);
        MemoryTokenGuard held(manager);
        MemoryTokenGuard waiting(manager);
        const RunningCall running(manager, holder);
        manager.ReserveBlocks(holder, held.Get(), 1, 1000);

        std::atomic<bool> isDone(false);
        std::thread waker([&] {
            while (!isDone)
            {
                manager.NotifyCancellation();
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ("HY000|2|DSIMemAllocErr", TalvoTest::ErrorOf([&] { manager.ReserveBlocks(waiter, waiting.Get(), 1, 1); }));
        const auto waited = std::chrono::steady_clock::now() - start;
        // The waker is stopped and joined before the results are checked. A std::thread destroyed
        // while still joinable ends the process.
        isDone = true;
        waker.join();
        EXPECT_GE(waited, std::chrono::milliseconds(400));
        // The upper bound is wide, so that a slow machine does not fail the test while a time-out
        // that restarts still does.
        EXPECT_LT(waited, std::chrono::seconds(5));

        // The query's budget is spent: its next reservation gives up almost at once.
        const auto again = std::chrono::steady_clock::now();
        EXPECT_EQ("HY000|2|DSIMemAllocErr", TalvoTest::ErrorOf([&] { manager.ReserveBlocks(waiter, waiting.Get(), 1, 1); }));
        // The time-out belongs to the query and not to a single reservation. A second full wait
        // would take 400 ms, so the bound of 300 tells the two apart.
        EXPECT_LT(std::chrono::steady_clock::now() - again, std::chrono::milliseconds(300));

        manager.ReleaseMemoryResources(held.Get());
        manager.CleanupMemoryRecords(&holder);
        manager.CleanupMemoryRecords(&waiter);
    }

    TEST(MemoryManagerThreadTest, AQueryFirstSeenOutsideAReservationKeepsItsTimeOut)
    {
        MemoryManager manager(Settings(1000));
        TestMemoryContext holder;
        TestMemoryContext waiter(100);
        MemoryTokenGuard held(manager);
        MemoryTokenGuard waiting(manager);
        // This is the first the manager hears of the waiter, through a call that never waits. Its
        // time-out of 100 ms must still apply when the reservation comes later.
        ASSERT_TRUE(manager.AllocateUnreservedBlock(waiter, waiting.Get(), 1));
        const RunningCall running(manager, holder);
        // With the waiter's own byte this fills the limit: 1 + 999 = 1000.
        manager.ReserveBlocks(holder, held.Get(), 1, 999);

        std::future<void> reservation;
        const bool ended = EndsWithin(reservation, [&] { manager.ReserveBlocks(waiter, waiting.Get(), 1, 1); });
        if (!ended)
        {
            // Frees memory so that the stuck reservation is granted and its thread ends. Otherwise
            // the destructor of the future would hang the test when the assertion below returns.
            manager.ReleaseMemoryResources(held.Get());
        }
        ASSERT_TRUE(ended);
        EXPECT_THROW(reservation.get(), DSIException);
        manager.ReleaseMemoryResources(held.Get());
        manager.ReleaseMemoryResources(waiting.Get());
        manager.CleanupMemoryRecords(&holder);
        manager.CleanupMemoryRecords(&waiter);
    }

    // An allocation that waits takes memory as a reservation does, up to the limit and past the
    // threshold; it fails, leaving no trace, only when the query alone would pass the limit or
    // when its time-out passes; memory that another query releases ends the wait.
    TEST(MemoryManagerThreadTest, AnAllocationThatWaitsFailsOnlyAtItsLimitOrDeadline)
    {
        MemoryManager manager(Settings(1000, 500));
        TestMemoryContext holder;
        MemoryTokenGuard held(manager);
        const RunningCall running(manager, holder);
        // The 600 bytes already pass the threshold of 500, which AllocateUnreservedBlock would
        // respect from then on, so the cases below start where unreserved memory is no longer
        // given.
        ASSERT_TRUE(manager.AllocateBlockOrWait(holder, held.Get(), 600));
        struct Case
        {
            // A time-out of 0 means none. The second case must therefore be refused without
            // waiting, or it would never end.
            const char* name;
            talvo_uint32 timeOut;
            talvo_uint64 ownBefore;  // what the query holds through another token first
            talvo_uint64 size;
            bool isGranted;
            long minimumMilliseconds;
        } cases[] = {
            {"free memory past the threshold", 0, 0, 400, true, 0},
            {"the query alone past the limit", 0, 300, 701, false, 0},
            {"the time-out", 150, 0, 401, false, 150},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            TestMemoryContext query(c.timeOut);
            MemoryTokenGuard own(manager);
            MemoryTokenGuard token(manager);
            // The earlier holding goes through a token of its own, which shows that the limit
            // applies to the query as a whole and not to each token.
            if (0 != c.ownBefore)
            {
                ASSERT_TRUE(manager.AllocateBlockOrWait(query, own.Get(), c.ownBefore));
            }
            // Taken after the query's own holding, so the difference checked below is the effect
            // of the one call under test.
            const talvo_uint64 allocatedBefore = manager.GetAllocatedMemorySize();
            const auto start = std::chrono::steady_clock::now();
            std::future<bool> granted = std::async(std::launch::async, [&] {
                return manager.AllocateBlockOrWait(query, token.Get(), c.size);
            });
            ASSERT_EQ(std::future_status::ready, granted.wait_for(std::chrono::seconds(10)));
            // A refusal is a false here, including one by time-out, where a reservation would
            // throw.
            EXPECT_EQ(c.isGranted, granted.get());
            EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(c.minimumMilliseconds));
            EXPECT_EQ(allocatedBefore + (c.isGranted ? c.size : 0), manager.GetAllocatedMemorySize());
            EXPECT_EQ(c.ownBefore + (c.isGranted ? c.size : 0), manager.GetQueryMemoryUsage(&query));
            if (c.isGranted)
            {
                // Granted as allocated memory, which goes back block by block.
                manager.ReleaseBlock(token.Get(), c.size);
            }
            manager.ReleaseMemoryResources(own.Get());
            manager.ReleaseMemoryResources(token.Get());
            manager.CleanupMemoryRecords(&query);
        }

        TestMemoryContext waiter;
        MemoryTokenGuard waiting(manager);
        std::future<bool> granted = std::async(std::launch::async, [&] {
            return manager.AllocateBlockOrWait(waiter, waiting.Get(), 500);
        });
        EXPECT_EQ(std::future_status::timeout, granted.wait_for(std::chrono::milliseconds(100)));
        // Gives back part of the holder's block. 400 bytes were free, 600 are now, and the waiting
        // 500 fit: 400 + 500 makes the 900 expected below.
        manager.ReleaseBlock(held.Get(), 200);
        ASSERT_EQ(std::future_status::ready, granted.wait_for(std::chrono::seconds(10)));
        EXPECT_TRUE(granted.get());
        EXPECT_EQ(900u, manager.GetAllocatedMemorySize());
        manager.ReleaseMemoryResources(waiting.Get());
        manager.ReleaseMemoryResources(held.Get());
        manager.CleanupMemoryRecords(&waiter);
        manager.CleanupMemoryRecords(&holder);
    }

    // Two queries that each hold memory and wait, without a time-out, for what the other holds
    // would wait for ever: the second to wait is refused at once, and the first then served once
    // the second gives its memory back. A query whose holder does not wait keeps waiting.
    TEST(MemoryManagerThreadTest, QueriesThatWaitForEachOtherDoNotWaitForEver)
    {
        // The sizes are chosen so that neither query is refused for its size alone: the first
        // would hold 600 + 300 and the second 300 + 200, both within 1000. With 100 bytes free,
        // each needs memory that the other holds.
        MemoryManager manager(Settings(1000));
        TestMemoryContext first;
        TestMemoryContext second;
        MemoryTokenGuard firstHeld(manager);
        MemoryTokenGuard firstWaiting(manager);
        MemoryTokenGuard secondHeld(manager);
        MemoryTokenGuard secondWaiting(manager);
        // Both queries count as running, so each holding is memory worth waiting for. The second
        // request can then be refused only because the first query is already waiting.
        const RunningCall firstRunning(manager, first);
        const RunningCall secondRunning(manager, second);
        manager.ReserveBlocks(first, firstHeld.Get(), 1, 600);
        manager.ReserveBlocks(second, secondHeld.Get(), 1, 300);

        std::future<void> firstWait =
            std::async(std::launch::async, [&] { manager.ReserveBlocks(first, firstWaiting.Get(), 1, 300); });
        EXPECT_EQ(std::future_status::timeout, firstWait.wait_for(std::chrono::milliseconds(100)))
            << "the first waiter did not wait for the second query's memory";
        std::future<void> secondWait;
        // The second request would close the circle. It must fail here by itself, since neither
        // query has a time-out.
        const bool ended = EndsWithin(secondWait, [&] { manager.ReserveBlocks(second, secondWaiting.Get(), 1, 200); });
        if (!ended)
        {
            // Let both out before failing.
            first.m_isCanceled = true;
            second.m_isCanceled = true;
            manager.NotifyCancellation();
        }
        ASSERT_TRUE(ended) << "two queries waited for each other";
        EXPECT_EQ("HY000|2|DSIMemAllocErr", TalvoTest::ErrorOf([&] { secondWait.get(); }));
        // The refusal alone frees nothing: the second query still holds its 300 bytes, so the
        // first has to go on waiting.
        EXPECT_EQ(std::future_status::timeout, firstWait.wait_for(std::chrono::milliseconds(50)));
        // Raises the free memory from 100 to 400 bytes, which is enough for the 300 that the first
        // query waits for. Its total is then 600 + 300.
        manager.ReleaseMemoryResources(secondHeld.Get());
        ASSERT_EQ(std::future_status::ready, firstWait.wait_for(std::chrono::seconds(10)));
        firstWait.get();
        EXPECT_EQ(900u, manager.GetAllocatedMemorySize());
        manager.ReleaseMemoryResources(firstHeld.Get());
        manager.ReleaseMemoryResources(firstWaiting.Get());
        manager.CleanupMemoryRecords(&first);
        manager.CleanupMemoryRecords(&second);
    }

    // Memory that an open result holds between its calls comes back only when its application
    // goes on, which may be the thread that waits (a second cursor, or another connection, on the
    // same thread): with no time-out the reservation is refused at once, and so is an allocation,
    // which then spills. One whose holder runs a call waits, until the holder's call ends.
    TEST(MemoryManagerThreadTest, NoWaitForMemoryThatOpenResultsHold)
    {
        // What the holder does with its 800 bytes: keep them with no call running, release them
        // while its call runs, or end its call and keep them.
        enum class Holder
        {
            OPEN_RESULT,
            RUNNING_THEN_RELEASING,
            RUNNING_THEN_RETURNING
        };
        const struct
        {
            const char* name;
            Holder holder;
            bool isReservation;
            bool isGranted;
        } cases[] = {
            {"an open result, a reservation", Holder::OPEN_RESULT, true, false},
            {"an open result, an allocation", Holder::OPEN_RESULT, false, false},
            {"a running call that releases", Holder::RUNNING_THEN_RELEASING, true, true},
            {"a running call that returns with its result open", Holder::RUNNING_THEN_RETURNING, false, false},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.name);
            MemoryManager manager(Settings(1000));
            TestMemoryContext holder;
            TestMemoryContext waiter;
            MemoryTokenGuard held(manager);
            MemoryTokenGuard waiting(manager);
            // Not const, because the cases end the call at different points. Ending it leaves the
            // memory with the token, which is how an open result looks to the manager.
            RunningCall holderCall(manager, holder);
            manager.ReserveBlocks(holder, held.Get(), 1, 800);
            if (Holder::OPEN_RESULT == c.holder)
            {
                // Ends the call before the request starts, so the request meets a holder that is
                // not running from the outset.
                holderCall.End();
            }

            // The waiter runs a call of its own, as a real statement would. The two kinds of
            // request are brought to one result: a granted reservation gives true, a refused one
            // throws.
            std::future<bool> request = std::async(std::launch::async, [&] {
                const RunningCall running(manager, waiter);
                if (!c.isReservation)
                {
                    return manager.AllocateBlockOrWait(waiter, waiting.Get(), 500);
                }
                manager.ReserveBlocks(waiter, waiting.Get(), 1, 500);
                return true;
            });
            if (Holder::OPEN_RESULT != c.holder)
            {
                EXPECT_EQ(std::future_status::timeout, request.wait_for(std::chrono::milliseconds(100)))
                    << "did not wait for a running holder";
                // In the other running case the memory stays held. The waiter must then be woken
                // by the end of the holder's call alone, find that nothing will be released, and
                // give up.
                if (Holder::RUNNING_THEN_RELEASING == c.holder)
                {
                    manager.ReleaseMemoryResources(held.Get());
                }
                holderCall.End();
            }
            const bool ended = std::future_status::ready == request.wait_for(std::chrono::seconds(5));
            if (!ended)
            {
                // Cancels the waiter so that its thread ends. The assertion below leaves the
                // function, and the future's destructor would otherwise wait for ever.
                waiter.m_isCanceled = true;
                manager.NotifyCancellation();
            }
            ASSERT_TRUE(ended) << "waited for memory that an open result holds";
            // A refused reservation is seen as an exception and a refused allocation as false, so
            // only the refused reservation takes the other branch.
            if (c.isGranted || !c.isReservation)
            {
                EXPECT_EQ(c.isGranted, request.get());
            }
            else
            {
                EXPECT_EQ("HY000|2|DSIMemAllocErr", TalvoTest::ErrorOf([&] { request.get(); }));
            }
            EXPECT_EQ(c.isGranted ? 500u : 0u, manager.GetQueryMemoryUsage(&waiter));
            manager.ReleaseMemoryResources(held.Get());
            manager.ReleaseMemoryResources(waiting.Get());
            manager.CleanupMemoryRecords(&holder);
            manager.CleanupMemoryRecords(&waiter);
        }
    }

    // Four threads each hold an open result and then run a statement that needs more than is
    // left: each is refused at once, none waits for the others' results.
    TEST(MemoryManagerThreadTest, ThreadsThatEachHoldAnOpenResultDoNotWaitForEachOther)
    {
        // Four results of 200 bytes leave 200 free, and each statement asks for 300. No statement
        // can be served while the results stay open.
        MemoryManager manager(Settings(1000));
        // These two counters are meeting points for the threads. The first holds the statements
        // back until all results are open, the second keeps the results open until all statements
        // have their answer.
        std::atomic<int> holding(0);
        std::atomic<int> answered(0);
        std::vector<std::future<std::string>> outcomes;
        std::vector<std::unique_ptr<TestMemoryContext>> results;
        std::vector<std::unique_ptr<TestMemoryContext>> statements;
        for (int t = 0; t < 4; ++t)
        {
            // The contexts are made before any thread starts and live outside the threads, so the
            // vectors do not change while the threads read them and the records can be dropped
            // after the tokens are gone.
            results.emplace_back(new TestMemoryContext());
            statements.emplace_back(new TestMemoryContext());
        }
        for (int t = 0; t < 4; ++t)
        {
            // The index is captured by value, because the loop changes it while the threads are
            // already running.
            outcomes.push_back(std::async(std::launch::async, [&, t] {
                MemoryTokenGuard resultToken(manager);
                MemoryTokenGuard statementToken(manager);
                {
                    // The call ends with this block, but the token is declared outside it and
                    // keeps the 200 bytes: an open result between two calls.
                    const RunningCall open(manager, *results[t]);
                    manager.ReserveBlocks(*results[t], resultToken.Get(), 1, 200);
                }
                ++holding;
                // Without this a fast thread would find enough memory: with one result open, 800
                // bytes are free and its 300 would be granted.
                while (holding < 4)
                {
                    std::this_thread::yield();
                }
                const RunningCall running(manager, *statements[t]);
                const std::string outcome =
                    TalvoTest::ErrorOf([&] { manager.ReserveBlocks(*statements[t], statementToken.Get(), 1, 300); });
                // The results stay open until every thread has its answer.
                ++answered;
                // A thread that left early would return its 200 bytes, and with 400 free a slower
                // statement could be granted the 300 it should be refused.
                while (answered < 4)
                {
                    std::this_thread::yield();
                }
                return outcome;
            }));
        }
        bool ended = true;
        for (std::future<std::string>& outcome : outcomes)
        {
            // Once one outcome has failed to arrive, the others are not waited for, so the threads
            // are let out after about ten seconds and not forty.
            ended = ended && (std::future_status::ready == outcome.wait_for(std::chrono::seconds(10)));
        }
        if (!ended)
        {
            for (auto& statement : statements)
            {
                statement->m_isCanceled = true;
            }
            manager.NotifyCancellation();
        }
        ASSERT_TRUE(ended) << "the threads waited for each other's open results";
        for (std::future<std::string>& outcome : outcomes)
        {
            EXPECT_EQ("HY000|2|DSIMemAllocErr", outcome.get());
        }
        // All futures have delivered, so every thread's token guards have already run and given
        // the results back.
        EXPECT_EQ(0u, manager.GetAllocatedMemorySize());
        for (int t = 0; t < 4; ++t)
        {
            manager.CleanupMemoryRecords(results[t].get());
            manager.CleanupMemoryRecords(statements[t].get());
        }
    }

    // Six statements spill as sorts do (a reserved block, then unreserved blocks until the
    // manager refuses one, then half of them given back as if swapped out) while a seventh asks
    // again and again for more than the threshold leaves: every one of its requests waits and is
    // served, none refused.
    TEST(MemoryManagerThreadTest, ASmallStatementBesideSpillingStatementsWaitsAndIsServed)
    {
        constexpr talvo_uint64 BLOCK = 64 * 1024;
        // The threshold of 13 blocks leaves 3 up to the limit of 16. The request for 4 below
        // therefore never fits while the sorts have filled memory up to the threshold, and has to
        // wait for one to give blocks back.
        MemoryManager manager(Settings(16 * BLOCK, 13 * BLOCK, 3));
        std::atomic<int> spillsRunning(6);
        std::atomic<int> refusals(0);
        std::vector<std::thread> spilling;
        for (int t = 0; t < 6; ++t)
        {
            spilling.emplace_back([&] {
                TestMemoryContext statement;
                RunningCall running(manager, statement);
                for (int round = 0; round < 60; ++round)
                {
                    // A token for each round: its guard returns at the end of the round whatever
                    // the passes below still hold.
                    MemoryTokenGuard token(manager);
                    manager.ReserveBlocks(statement, token.Get(), 1, BLOCK);
                    // Turns the one reserved block into an allocated one. It is not counted in
                    // blocks below, so each round keeps it to the end.
                    manager.AllocateBlocks(statement, token.Get(), 1, BLOCK, true);
                    talvo_uint64 blocks = 0;
                    for (int pass = 0; pass < 4; ++pass)
                    {
                        // Runs until the manager refuses, which is the signal for a sort to swap
                        // out. The refusal comes at the threshold, so the loop ends however few
                        // statements compete.
                        while (manager.AllocateUnreservedBlock(statement, token.Get(), BLOCK))
                        {
                            ++blocks;
                        }
                        // Gives back half, rounded down, and the next line lowers the count by the
                        // same amount: of 5 blocks, 2 go and 3 stay. The two lines must round
                        // alike, or the count would drift from what the token holds.
                        manager.ReleaseBlock(token.Get(), (blocks / 2) * BLOCK);
                        blocks -= blocks / 2;
                        std::this_thread::yield();
                    }
                }
                running.End();
                manager.CleanupMemoryRecords(&statement);
                // The last step of the thread, so that the loop below goes on asking until the
                // last sort is through.
                --spillsRunning;
            });
        }
        int served = 0;
        while (0 < spillsRunning)
        {
            TestMemoryContext small;
            MemoryTokenGuard token(manager);
            const RunningCall running(manager, small);
            // The query has no time-out and its 4 blocks are well within the limit, so a false
            // here means that the manager gave up the wait by itself.
            if (manager.AllocateBlockOrWait(small, token.Get(), 4 * BLOCK))
            {
                ++served;
            }
            else
            {
                ++refusals;
            }
            manager.ReleaseMemoryResources(token.Get());
            manager.CleanupMemoryRecords(&small);
        }
        for (std::thread& thread : spilling)
        {
            // Joined before the checks, so that no thread still uses the manager when the total is
            // read.
            thread.join();
        }
        // Makes sure that requests were made at all; without it, a run with none would pass the
        // check for refusals.
        EXPECT_LT(0, served);
        EXPECT_EQ(0, refusals);
        EXPECT_EQ(0u, manager.GetAllocatedMemorySize());
    }

    // Mixes the kinds of operation under contention and checks just one thing at the end: whatever
    // the threads did, the total must come back to 0.
    TEST(MemoryManagerThreadTest, RandomOperationsOnEightThreadsBalance)
    {
        MemoryManager manager(Settings(64 * 1024, 48 * 1024));
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t)
        {
            threads.emplace_back([&manager, t] {
                // Seeded with the thread's number, so each thread draws the same sequence of
                // operations in every run, though how the threads interleave still varies.
                std::mt19937 random(static_cast<unsigned>(t));
                // A time-out of 5 ms keeps a reservation that cannot be met from holding up its
                // thread for long.
                TestMemoryContext query(5);
                for (int round = 0; round < 200; ++round)
                {
                    MemoryTokenGuard token(manager);
                    try
                    {
                        switch (random() % 5)
                        {
                            case 0:
                                manager.ReserveBlocks(query, token.Get(), 1 + random() % 4, 1024);
                                // Asks for 1 to 6 blocks after reserving 1 to 4, so the allocation
                                // sometimes stays within the reservation and sometimes dissolves
                                // it.
                                manager.AllocateBlocks(query, token.Get(), 1 + random() % 6, 1024, true);
                                break;
                            case 1:
                                manager.AllocateBlocks(query, token.Get(), 1 + random() % 6, 1024, false);
                                break;
                            case 2:
                                if (manager.AllocateUnreservedBlock(query, token.Get(), 1 + random() % 4096))
                                {
                                    // Gives back a single byte and leaves the rest, so that a
                                    // partly released allocation is what the guard has to settle.
                                    manager.ReleaseBlock(token.Get(), 1);
                                }
                                break;
                            case 3:
                                manager.ReserveBlocks(query, token.Get(), 1, 512);
                                // Comes after a reservation on the same token, which ReserveMax
                                // needs.
                                manager.ReserveMax(token.Get());
                                break;
                            default:
                                // The allocation may be refused and give null, which ReleaseBlock
                                // accepts. No token is involved, so the block has to be released
                                // here and not by the guard.
                                manager.ReleaseBlock(manager.AllocateMemoryFileBlock(1 + random() % 2048));
                                break;
                        }
                    }
                    catch (const DSIException&)
                    {
                        // A reservation that timed out; the token's guard gives back the rest.
                    }
                }
                manager.CleanupMemoryRecords(&query);
            });
        }
        for (std::thread& thread : threads)
        {
            thread.join();
        }
        // Any bytes booked but not given back, or counts lost between threads, would show as a
        // remainder here.
        EXPECT_EQ(0u, manager.GetAllocatedMemorySize());
    }

    TEST(MemoryManagerTest, ARefusalNamesTheSettingToRaise)
    {
        const char* root = std::getenv("TALVO_TEST_SOURCE_DIR");
        // The message files are found relative to the source directory, so the test cannot run
        // without this variable and stops here with a clear failure.
        ASSERT_NE(nullptr, root);
        ::setenv("ERRORMESSAGESPATH", (std::string(root) + "/Support/Messages/xml").c_str(), 1);
        // Created after the path of the message files is set, and the variable is removed again
        // only when the text has been read.
        Talvo::DSI::DSIMessageSource messages(false);
        messages.RegisterMessages("ODBCMessages", Talvo::Support::DSI_ERROR);
        MemoryManager manager(Settings(1000));
        TestMemoryContext query;
        MemoryTokenGuard token(manager);
        std::string text;
        try
        {
            // One byte over the limit, so the refusal comes at once and needs no second query to
            // hold memory.
            manager.ReserveBlocks(query, token.Get(), 1, 1001);
        }
        catch (const Talvo::Support::ErrorException& e)
        {
            talvo_int32 native = 0;
            // The exception does not carry the finished text: it is put together here from the
            // message source and the locale, and the call also sets the native error code.
            text = e.GetMessageText(&messages, "en-US", native).GetAsAnsiString(Talvo::Support::ENC_UTF8);
            EXPECT_EQ(2036, native);
        }
        ::unsetenv("ERRORMESSAGESPATH");
        // If the reservation had not thrown, the text would still be empty and this check would
        // fail. The wording matters to the user, who learns from it which setting to change.
        EXPECT_NE(std::string::npos, text.find("raise MemoryManagerMemoryLimit")) << text;
    }
}
