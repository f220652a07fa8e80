#include "Support/PlatformAbstraction/CriticalSection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using namespace Talvo::Support;

TEST(CriticalSectionTest, OwnerReentersWhileOthersWaitForTheLastLeave)
{
    CriticalSection lock;
    std::atomic<bool> otherEntered(false);

    lock.Enter();
    lock.Enter(); // re-entry by the owner must not deadlock
    std::thread other([&] {
        CriticalSectionLock guard(lock);
        otherEntered = true;
    });

    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(otherEntered);
    lock.Leave();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(otherEntered); // still held once
    lock.Leave();
    other.join();
    EXPECT_TRUE(otherEntered);
}

TEST(CriticalSectionTest, GuardsSharedCounter)
{
    const CriticalSection lock;
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i)
            {
                CriticalSectionLock outer(lock);
                CriticalSectionLock inner(lock);
                ++counter;
            }
        });
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    EXPECT_EQ(80000, counter);
}

TEST(CriticalSectionTest, TryEnterTakesOnlyAFreeOrOwnLock)
{
    CriticalSection lock;
    const auto otherTakes = [&] {
        bool taken = false;
        std::thread([&] {
            taken = lock.TryEnter();
            if (taken)
            {
                lock.Leave();
            }
        }).join();
        return taken;
    };
    ASSERT_TRUE(lock.TryEnter());
    EXPECT_TRUE(lock.TryEnter()); // the owner, one level more
    EXPECT_FALSE(otherTakes());
    lock.Leave();
    EXPECT_FALSE(otherTakes()); // still held once
    lock.Leave();
    EXPECT_TRUE(otherTakes());
}

// The owner word holds the thread's own pthread_t, on every thread alike.
TEST(CriticalSectionTest, TheOwnerIdentityIsTheThreadsOwn)
{
    EXPECT_TRUE(pthread_equal(pthread_self(), Impl::CurrentThread()));
    std::vector<pthread_t> seen(4);
    // One char per thread: the bits of a vector<bool> share a word, and writing them from
    // several threads at once loses some.
    std::vector<char> same(4, 0);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i)
    {
        threads.emplace_back([&, i] {
            seen[i] = Impl::CurrentThread();
            same[i] = pthread_equal(pthread_self(), seen[i]) ? 1 : 0;
        });
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    for (size_t i = 0; i < seen.size(); ++i)
    {
        EXPECT_EQ(1, same[i]) << i;
        EXPECT_FALSE(pthread_equal(pthread_self(), seen[i])) << i;
    }
}

TEST(CriticalSectionDeathTest, LeavingALockNotHeldEndsProcess)
{
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_DEATH(
        {
            CriticalSection lock;
            lock.Leave();
        },
        "called from Leave\\(\\) .*Assertion Failed: !pthread_mutex_unlock\\(&m_criticalSection\\)\n");
}
