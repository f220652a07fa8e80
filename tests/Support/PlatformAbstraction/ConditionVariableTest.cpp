// Timed waits of the condition variable on either clock.

#include "Support/PlatformAbstraction/ConditionVariable.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>

using Talvo::Support::ConditionVariable;
using Talvo::Support::ConditionVariableLock;

namespace
{
    TEST(ConditionVariableTest, AWaitUntilADeadlineEndsThereOnItsOwnClock)
    {
        for (ConditionVariable::Clock clock : {ConditionVariable::Clock::WALL, ConditionVariable::Clock::MONOTONIC})
        {
            SCOPED_TRACE(static_cast<int>(clock));
            ConditionVariable condition(clock);
            struct timespec reference;
            ASSERT_EQ(0, clock_gettime((ConditionVariable::Clock::MONOTONIC == clock) ? CLOCK_MONOTONIC : CLOCK_REALTIME,
                                       &reference));
            struct timespec deadline = condition.Now();
            // Now reads the variable's own clock.
            EXPECT_LE(std::abs(static_cast<long long>(deadline.tv_sec) - reference.tv_sec), 1);
            deadline.tv_nsec += 50000000L;
            if (deadline.tv_nsec >= 1000000000L)
            {
                deadline.tv_sec += 1;
                deadline.tv_nsec -= 1000000000L;
            }
            ConditionVariableLock lock(condition);
            const auto start = std::chrono::steady_clock::now();
            // A wake-up without a notification may end a wait early; the deadline still holds.
            while (condition.WaitUntil(deadline))
            {
            }
            EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(49));
            EXPECT_FALSE(condition.Wait(1));
        }
    }
}
