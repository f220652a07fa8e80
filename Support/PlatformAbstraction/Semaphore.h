#pragma once
// Counting semaphore with an unlimited and a timed wait.

#include "Tools/TalvoTypes.h"

#include <pthread.h>

namespace Talvo
{
namespace Support
{
    /// Counting semaphore that starts at 0. Failures of the underlying calls end the process.
    class Semaphore
    {
    public:
        Semaphore();
        ~Semaphore();

        Semaphore(const Semaphore&) = delete;
        Semaphore& operator=(const Semaphore&) = delete;

        /// Adds one unit and wakes one waiter.
        void Up();

        /// Waits without limit for a unit and takes it.
        void Down();

        /// Waits at most in_milliseconds for a unit; true when it took one, false when the time
        /// ran out. The full time is waited: early wake-ups and clock changes do not shorten it.
        bool Down(talvo_uint32 in_milliseconds);

    private:
        pthread_mutex_t m_mutex;
        pthread_cond_t m_condition;
        talvo_uint64 m_count;
    };
}
}
