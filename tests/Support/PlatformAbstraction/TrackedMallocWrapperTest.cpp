#include "Support/PlatformAbstraction/TrackedMallocWrapper.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <stdexcept>
#include <vector>

using namespace Talvo::Support;

// Lets the sanitizer build return null for an impossible size, as the plain allocator does,
// so the failure path can be tested.
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options()
{
    return "allocator_may_return_null=1";
}

TEST(TrackedMallocWrapperTest, TracksBlocksThroughResizeAndFree)
{
    TrackedMallocWrapper wrapper;
    void* first = wrapper.Malloc(16);
    void* second = wrapper.Malloc(0);
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    EXPECT_NE(first, second);
    EXPECT_EQ(2u, wrapper.GetBlockCount());

    std::memcpy(first, "0123456789abcdef", 16);
    void* grown = wrapper.Realloc(first, 1 << 20);
    EXPECT_EQ(0, std::memcmp(grown, "0123456789abcdef", 16));
    EXPECT_EQ(2u, wrapper.GetBlockCount());

    // The grown block is the one tracked now: freeing it works, the old address is unknown.
    wrapper.Free(grown);
    EXPECT_EQ(1u, wrapper.GetBlockCount());
    wrapper.Free(nullptr);
    EXPECT_EQ(1u, wrapper.GetBlockCount());

    void* fromNull = wrapper.Realloc(nullptr, 8);
    EXPECT_NE(nullptr, fromNull);
    EXPECT_EQ(2u, wrapper.GetBlockCount());

    // More blocks than the list first has room for, resized and freed out of order.
    std::vector<void*> blocks;
    for (int i = 0; i < 20; ++i)
    {
        blocks.push_back(wrapper.Malloc(static_cast<size_t>(i)));
    }
    EXPECT_EQ(22u, wrapper.GetBlockCount());
    blocks[3] = wrapper.Realloc(blocks[3], 4096);
    for (size_t i : {3u, 19u, 0u, 10u, 11u, 5u})
    {
        wrapper.Free(blocks[i]);
        blocks[i] = nullptr;
    }
    EXPECT_EQ(16u, wrapper.GetBlockCount());
    int onStack = 0;
    EXPECT_THROW(wrapper.Free(&onStack), std::runtime_error);
    for (void* held : blocks)
    {
        wrapper.Free(held);
    }
    EXPECT_EQ(2u, wrapper.GetBlockCount());
    // The rest is freed by the destructor (the sanitizer build reports a leak otherwise).
}

TEST(TrackedMallocWrapperTest, ForeignBlocksAndFailuresAreReported)
{
    TrackedMallocWrapper wrapper;
    int onStack = 0;
    EXPECT_THROW(wrapper.Free(&onStack), std::runtime_error);
    EXPECT_THROW(wrapper.Realloc(&onStack, 8), std::runtime_error);

    void* block = wrapper.Malloc(8);
    wrapper.Free(block);
    EXPECT_THROW(wrapper.Free(block), std::runtime_error);

    // An impossible size fails cleanly and leaves nothing tracked.
    EXPECT_THROW(wrapper.Malloc(static_cast<size_t>(-1) / 2), std::bad_alloc);
    EXPECT_EQ(0u, wrapper.GetBlockCount());
}
