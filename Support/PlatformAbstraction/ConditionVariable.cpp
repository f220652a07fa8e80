#include "Support/PlatformAbstraction/ConditionVariable.h"

#include "Support/Exceptions/AssertHelpers.h"

#include <cerrno>
#include <ctime>

namespace Talvo
{
namespace Support
{
ConditionVariable::ConditionVariable(Clock in_clock) : m_clock(in_clock)
{
    pthread_mutexattr_t attributes;
    TALVO_FATAL_ASSERT(!pthread_mutexattr_init(&attributes));
    TALVO_FATAL_ASSERT(!pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE));
    TALVO_FATAL_ASSERT(!pthread_mutex_init(&m_criticalSection, &attributes));
    TALVO_FATAL_ASSERT(!pthread_mutexattr_destroy(&attributes));
    pthread_condattr_t conditionAttributes;
    TALVO_FATAL_ASSERT(!pthread_condattr_init(&conditionAttributes));
    TALVO_FATAL_ASSERT(!pthread_condattr_setclock(
        &conditionAttributes, (Clock::MONOTONIC == m_clock) ? CLOCK_MONOTONIC : CLOCK_REALTIME));
    TALVO_FATAL_ASSERT(!pthread_cond_init(&m_condition, &conditionAttributes));
    TALVO_FATAL_ASSERT(!pthread_condattr_destroy(&conditionAttributes));
}

ConditionVariable::~ConditionVariable()
{
    TALVO_FATAL_ASSERT(!pthread_cond_destroy(&m_condition));
    TALVO_FATAL_ASSERT(!pthread_mutex_destroy(&m_criticalSection));
}

bool ConditionVariable::Wait(talvo_uint32 in_milliseconds) const
{
    if (0 == in_milliseconds)
    {
        TALVO_FATAL_ASSERT(!pthread_cond_wait(&m_condition, &m_criticalSection));
        return true;
    }

    struct timespec deadline = Now();
    deadline.tv_sec += static_cast<time_t>(in_milliseconds / 1000);
    deadline.tv_nsec += static_cast<long>(in_milliseconds % 1000) * 1000000L;
    if (deadline.tv_nsec >= 1000000000L)
    {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }

    return WaitUntil(deadline);
}

bool ConditionVariable::WaitUntil(const struct timespec& in_deadline) const
{
    const int result = pthread_cond_timedwait(&m_condition, &m_criticalSection, &in_deadline);
    if (ETIMEDOUT == result)
    {
        return false;
    }
    TALVO_FATAL_ASSERT(0 == result);
    return true;
}

struct timespec ConditionVariable::Now() const
{
    struct timespec now;
    TALVO_FATAL_ASSERT(!clock_gettime((Clock::MONOTONIC == m_clock) ? CLOCK_MONOTONIC : CLOCK_REALTIME, &now));
    return now;
}

void ConditionVariable::NotifyAll() const
{
    TALVO_FATAL_ASSERT(!pthread_cond_broadcast(&m_condition));
}
}
}
