/*
 * Checks the semaphore, the read-write lock and the condition variable with real threads and real
 * time. Waits that must time out are measured against a steady clock with lower bounds, so a slow
 * machine does not fail them. Where one thread has to be at a certain point first, a flag, a short
 * sleep or the lock itself arranges it, and every thread is joined before the objects it refers to
 * go away. Misuse of the read-write lock ends the process, so it is tried in death tests, which
 * run the statement in a child process.
 */
#include "Support/PlatformAbstraction/ConditionVariable.h"
#include "Support/PlatformAbstraction/RWLock.h"
#include "Support/PlatformAbstraction/Semaphore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace Talvo::Support;

namespace
{
    using Clock = std::chrono::steady_clock;

    // The cast cuts off fractions: 149.9 ms counts as 149, so a bound of 150 demands the full
    // time.
    long ElapsedMs(Clock::time_point in_start)
    {
        return static_cast<long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - in_start).count());
    }
}

TEST(SemaphoreTest, TimedDownWaitsTheFullTimeThenFails)
{
    // A new semaphore holds no units, otherwise the wait below would succeed at once.
    Semaphore semaphore;
    const Clock::time_point start = Clock::now();
    EXPECT_FALSE(semaphore.Down(150));
    EXPECT_GE(ElapsedMs(start), 150);
}

TEST(SemaphoreTest, UnitsAreCountedAndTakenOnce)
{
    Semaphore semaphore;
    semaphore.Up();
    semaphore.Up();
    // A timeout of 0 takes a unit that is there without waiting.
    EXPECT_TRUE(semaphore.Down(0));
    EXPECT_TRUE(semaphore.Down(10));
    EXPECT_FALSE(semaphore.Down(10));
}

TEST(SemaphoreTest, UpFromAnotherThreadWakesWaiter)
{
    Semaphore semaphore;
    // The pause makes it likely that the main thread is already waiting when the unit arrives. The
    // result does not depend on it, since a unit is kept until taken.
    std::thread upper([&semaphore] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        semaphore.Up();
    });
    const Clock::time_point start = Clock::now();
    EXPECT_TRUE(semaphore.Down(10000));
    // The bound lies well below the 10 second timeout, so a unit noticed only near the deadline
    // would fail.
    EXPECT_LT(ElapsedMs(start), 5000);
    upper.join();

    std::thread upper2([&semaphore] { semaphore.Up(); });
    semaphore.Down();
    upper2.join();
}

TEST(RWLockTest, ReadersShareWritersExclude)
{
    RWLock lock;
    lock.AcquireRead();
    // A second reader gets in while the first holds the lock.
    std::atomic<bool> otherReaderIn{ false };
    std::thread reader([&] {
        lock.AcquireRead();
        otherReaderIn = true;
        lock.ReleaseRead();
    });
    // The main thread still holds its read lock here; if readers excluded each other, this join
    // would not return.
    reader.join();
    EXPECT_TRUE(otherReaderIn.load());

    // A writer waits for the reader.
    std::atomic<bool> writerIn{ false };
    std::thread writer([&] {
        lock.AcquireWrite();
        writerIn = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // The flag falls before the lock is released, so a reader that sees it raised got in
        // beside the writer.
        writerIn = false;
        lock.ReleaseWrite();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(writerIn.load());
    lock.ReleaseRead();

    // Once the writer holds it, a reader waits until it is released.
    while (!writerIn.load())
    {
        std::this_thread::yield();
    }
    // The writer raised its flag while holding the lock, so this call has to wait until the flag
    // is down again.
    lock.AcquireRead();
    EXPECT_FALSE(writerIn.load());
    lock.ReleaseRead();
    writer.join();
}

TEST(ConditionVariableTest, TimedWaitTimesOutHoldingTheLockAgain)
{
    ConditionVariable condition;
    condition.Enter();
    const Clock::time_point start = Clock::now();
    EXPECT_FALSE(condition.Wait(100));
    // Ten milliseconds of slack allow for small differences between the wait's timer and this
    // clock.
    EXPECT_GE(ElapsedMs(start), 90);
    // Still held: re-entering and leaving twice must balance.
    condition.Enter();
    condition.Leave();
    condition.Leave();
}

TEST(ConditionVariableTest, NotifyAllWakesEveryWaiter)
{
    ConditionVariable condition;
    bool isReady = false;
    std::atomic<int> woken{ 0 };
    auto waiter = [&] {
        ConditionVariableLock lock(condition);
        // The loop covers wakes without a cause and a thread that starts late: it finds isReady
        // already true and does not wait for a notification that has passed. The plain bool is
        // guarded by the lock.
        while (!isReady)
        {
            condition.Wait();
        }
        ++woken;
    };
    std::thread first(waiter);
    std::thread second(waiter);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    {
        ConditionVariableLock lock(condition);
        isReady = true;
        condition.NotifyAll();
    }
    first.join();
    second.join();
    EXPECT_EQ(2, woken.load());

    // A notified timed wait reports true.
    std::atomic<bool> result{ false };
    std::atomic<bool> waiting{ false };
    std::thread timed([&] {
        ConditionVariableLock lock(condition);
        // Raised under the lock, which the thread gives up only by waiting, so whoever gets the
        // lock afterwards can notify without being too early.
        waiting = true;
        result = condition.Wait(10000);
    });
    while (!waiting.load())
    {
        std::this_thread::yield();
    }
    {
        // Holding the lock means the waiter is inside Wait.
        ConditionVariableLock lock(condition);
        condition.NotifyAll();
    }
    timed.join();
    EXPECT_TRUE(result.load());
}

TEST(RWLockDeathTest, FailedLockCallEndsProcessNamingTheCall)
{
    // The lock's owner asking again is refused with EDEADLK by the system.
    EXPECT_DEATH(
        {
            RWLock lock;
            lock.AcquireWrite();
            lock.AcquireWrite();
        },
        "pthread_rwlock_wrlock\\(\\) failed with 35");
    // Asking to read while holding the write lock is refused as well, and the message names the
    // other call. The parentheses are escaped because the expected text is a regular expression.
    EXPECT_DEATH(
        {
            RWLock lock;
            lock.AcquireWrite();
            lock.AcquireRead();
        },
        "pthread_rwlock_rdlock\\(\\) failed with 35");
}
