/*
 * Counts units under a mutex and lets threads wait on a condition variable until one is there. Up
 * adds a unit and wakes a waiter; Down takes one, and its timed form returns false if none arrives
 * by the deadline. A pthread call that fails unexpectedly ends the process.
 */
#include "Support/PlatformAbstraction/Semaphore.h"

#include "Support/Exceptions/AssertHelpers.h"

#include <cerrno>
#include <ctime>

namespace Talvo
{
namespace Support
{
Semaphore::Semaphore() : m_count(0)
{
    // Timed waits use the monotonic clock so that setting the wall clock neither cuts a wait
    // short nor stretches it.
    pthread_condattr_t attributes;
    TALVO_FATAL_ASSERT(!pthread_condattr_init(&attributes));
    // Must stay the clock that the timed Down reads for its deadline.
    TALVO_FATAL_ASSERT(!pthread_condattr_setclock(&attributes, CLOCK_MONOTONIC));
    TALVO_FATAL_ASSERT(!pthread_cond_init(&m_condition, &attributes));
    TALVO_FATAL_ASSERT(!pthread_condattr_destroy(&attributes));
    TALVO_FATAL_ASSERT(!pthread_mutex_init(&m_mutex, nullptr));
}

Semaphore::~Semaphore()
{
    // No thread may still be waiting.
    TALVO_FATAL_ASSERT(!pthread_cond_destroy(&m_condition));
    TALVO_FATAL_ASSERT(!pthread_mutex_destroy(&m_mutex));
}

void Semaphore::Up()
{
    TALVO_FATAL_ASSERT(!pthread_mutex_lock(&m_mutex));
    // Changed under the mutex, so a waiter cannot miss it between testing the count and going to
    // sleep.
    ++m_count;
    TALVO_FATAL_ASSERT(!pthread_cond_signal(&m_condition));
    TALVO_FATAL_ASSERT(!pthread_mutex_unlock(&m_mutex));
}

void Semaphore::Down()
{
    TALVO_FATAL_ASSERT(!pthread_mutex_lock(&m_mutex));
    // A wake-up may be spurious, or another thread may have taken the unit first, so the count is
    // tested again.
    while (0 == m_count)
    {
        TALVO_FATAL_ASSERT(!pthread_cond_wait(&m_condition, &m_mutex));
    }
    --m_count;
    TALVO_FATAL_ASSERT(!pthread_mutex_unlock(&m_mutex));
}

bool Semaphore::Down(talvo_uint32 in_milliseconds)
{
    struct timespec deadline;
    TALVO_FATAL_ASSERT(!clock_gettime(CLOCK_MONOTONIC, &deadline));
    deadline.tv_sec += static_cast<time_t>(in_milliseconds / 1000);
    deadline.tv_nsec += static_cast<long>(in_milliseconds % 1000) * 1000000L;
    // At 10 s 700000000 ns, 2500 ms gives 12 s 1200000000 ns, carried to 13 s 200000000 ns. Both
    // parts are below one second, so one carry is enough; without it the wait would fail with
    // EINVAL.
    if (deadline.tv_nsec >= 1000000000L)
    {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }

    TALVO_FATAL_ASSERT(!pthread_mutex_lock(&m_mutex));
    bool isTaken = false;
    while (true)
    {
        if (0 != m_count)
        {
            --m_count;
            isTaken = true;
            break;
        }
        // The deadline is absolute, so repeated wake-ups do not lengthen the wait.
        const int result = pthread_cond_timedwait(&m_condition, &m_mutex, &deadline);
        if (ETIMEDOUT == result)
        {
            // A unit that arrived with the deadline still counts.
            if (0 != m_count)
            {
                --m_count;
                isTaken = true;
            }
            break;
        }
        TALVO_FATAL_ASSERT(0 == result);
    }
    TALVO_FATAL_ASSERT(!pthread_mutex_unlock(&m_mutex));
    return isTaken;
}
}
}
