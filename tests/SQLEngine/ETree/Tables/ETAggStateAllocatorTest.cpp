// The allocator of variable-length aggregation states: handles, sizes, resizing, the advisory
// limit and its listener, stale handles and heap failure.

#include "SQLEngine/ETree/Tables/ETAggStateAllocator.h"

#include "SQLEngine/ETree/Tables/IAllocationListener.h"
#include "common/ErrorText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

using namespace Talvo::SQLEngine;

namespace
{
    // Records what it is asked and grants a fixed answer.
    class RecordingListener : public IAllocationListener
    {
    public:
        explicit RecordingListener(talvo_uint64 in_answer) : m_answer(in_answer) {}

        talvo_uint64 IncreaseAllocationLimit(talvo_uint64 in_requested) override
        {
            m_requests.push_back(in_requested);
            return m_answer;
        }

        talvo_uint64 m_answer;
        std::vector<talvo_uint64> m_requests;
    };

    TEST(ETAggStateAllocatorTest, HandlesNameTheirOwnBlocksFromOneOn)
    {
        ETAggStateAllocator allocator;
        const talvo_uint64 first = allocator.Create(5);
        const talvo_uint64 second = allocator.Create(300);
        EXPECT_EQ(1u, first);
        EXPECT_EQ(2u, second);
        EXPECT_EQ(5u, allocator.GetAllocationSize(first));
        EXPECT_EQ(300u, allocator.GetAllocationSize(second));
        std::memcpy(allocator.GetAllocation(first), "hello", 5);
        std::memset(allocator.GetAllocation(second), 0xAB, 300);
        EXPECT_EQ(0, std::memcmp(allocator.GetAllocation(first), "hello", 5));

        // The same size keeps the data; another size is a fresh block.
        allocator.Resize(first, 5);
        EXPECT_EQ(0, std::memcmp(allocator.GetAllocation(first), "hello", 5));
        allocator.Resize(first, 64);
        EXPECT_EQ(64u, allocator.GetAllocationSize(first));
        std::memset(allocator.GetAllocation(first), 0, 64);

        allocator.Free(second);
        EXPECT_EQ("HY000|4|InvalidAllocationHandle|2", TalvoTest::ErrorOf([&] { allocator.GetAllocation(second); }));
        EXPECT_EQ("HY000|4|InvalidAllocationHandle|0", TalvoTest::ErrorOf([&] { allocator.GetAllocationSize(0); }));
        EXPECT_EQ("HY000|4|InvalidAllocationHandle|99", TalvoTest::ErrorOf([&] { allocator.Resize(99, 1); }));
        // The counter never reuses a handle.
        EXPECT_EQ(3u, allocator.Create(1));
    }

    TEST(ETAggStateAllocatorTest, FreeingAnUnknownHandleIsIgnored)
    {
        ETAggStateAllocator allocator;
        const talvo_uint64 handle = allocator.Create(8);
        allocator.Free(handle);
        allocator.Free(handle);
        allocator.Free(0);
        allocator.Free(12345);
        EXPECT_EQ(2u, allocator.Create(8));
    }

    TEST(ETAggStateAllocatorTest, TheListenerIsAskedForWhatPassesTheLimit)
    {
        ETAggStateAllocator allocator;
        RecordingListener listener(100);
        allocator.SetAllocationListener(listener, 100);
        const talvo_uint64 first = allocator.Create(60);
        allocator.Create(40);
        EXPECT_TRUE(listener.m_requests.empty()) << "100 bytes are within the limit";
        // Advisory: the block comes whatever the listener answers.
        const talvo_uint64 third = allocator.Create(30);
        EXPECT_EQ((std::vector<talvo_uint64>{30}), listener.m_requests);
        EXPECT_EQ(30u, allocator.GetAllocationSize(third));

        // Freed bytes no longer count: 70 in use. A resize asks for its new block while the old
        // one still counts (70 + 50 - 100), then 40 + 50 = 90 are in use.
        allocator.Free(first);
        allocator.Resize(third, 50);
        EXPECT_EQ((std::vector<talvo_uint64>{30, 20}), listener.m_requests);
        listener.m_answer = 120;
        allocator.Create(25);
        EXPECT_EQ((std::vector<talvo_uint64>{30, 20, 15}), listener.m_requests);

        // A new listener drops every block: the old handles are gone and nothing is in use.
        RecordingListener other(10);
        allocator.SetAllocationListener(other, 10);
        EXPECT_EQ("HY000|4|InvalidAllocationHandle|3", TalvoTest::ErrorOf([&] { allocator.GetAllocation(third); }));
        allocator.Create(15);
        EXPECT_EQ((std::vector<talvo_uint64>{5}), other.m_requests);
    }

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TALVO_TEST_ASAN 1
#endif
#endif
#if !defined(__SANITIZE_ADDRESS__) && !defined(TALVO_TEST_ASAN)
    // The address sanitizer ends the process on such a request instead of failing it.
    TEST(ETAggStateAllocatorTest, AHeapFailureIsAnEngineError)
    {
        ETAggStateAllocator allocator;
        EXPECT_EQ("HY001|4|MemAllocErr", TalvoTest::ErrorOf([&] { allocator.Create(std::numeric_limits<talvo_uint64>::max() / 2); }));
        EXPECT_EQ(1u, allocator.Create(1));
    }
#endif
}
