#pragma once
// A clock of the calling thread's CPU time, for tests that bound the work a call does: unlike
// the wall clock it does not run while the thread waits for a core on a loaded machine.

#include <time.h>

#include <chrono>

namespace TalvoTest
{
    struct ThreadCpuClock
    {
        using duration = std::chrono::nanoseconds;
        using rep = duration::rep;
        using period = duration::period;
        using time_point = std::chrono::time_point<ThreadCpuClock>;
        static constexpr bool is_steady = true;

        static time_point now() noexcept
        {
            timespec spent{};
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &spent);
            return time_point(std::chrono::seconds(spent.tv_sec) + std::chrono::nanoseconds(spent.tv_nsec));
        }
    };
}
