#pragma once
// Condition variable that carries its own recursive lock.

#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Tools/TalvoTypes.h"

#include <pthread.h>
#include <time.h>

namespace Talvo
{
namespace Support
{
    /// A condition variable with its own critical section: Enter and Leave lock and unlock it,
    /// re-entrantly for the holding thread. Wait is called holding the section exactly once.
    /// Any failure of the underlying calls ends the process.
    class ConditionVariable
    {
    public:
        /// The clock that a wait's deadline is read on.
        enum class Clock
        {
            WALL,      ///< CLOCK_REALTIME: a step of the system clock moves the deadline.
            MONOTONIC  ///< CLOCK_MONOTONIC: a deadline stays where it was set.
        };

        explicit ConditionVariable(Clock in_clock = Clock::WALL);
        ~ConditionVariable();

        ConditionVariable(const ConditionVariable&) = delete;
        ConditionVariable& operator=(const ConditionVariable&) = delete;

        /// Locks the section (again, if the calling thread holds it).
        void Enter() const { Impl::LockMutex(m_criticalSection, __func__); }

        /// Gives up one level of holding.
        void Leave() const { Impl::UnlockMutex(m_criticalSection, __func__); }

        /// Releases the section, waits for a notification and holds the section again on
        /// return. 0 waits without limit; otherwise the wait ends at a wall-clock deadline that
        /// many milliseconds from now. True when woken, false when the time ran out. Callers
        /// re-check their condition: a wake-up may come without a notification.
        bool Wait(talvo_uint32 in_milliseconds = 0) const;

        /// As Wait, until an absolute deadline on this variable's clock (see Now).
        bool WaitUntil(const struct timespec& in_deadline) const;

        /// The current time on this variable's clock.
        struct timespec Now() const;

        /// Wakes every waiter.
        void NotifyAll() const;

    private:
        const Clock m_clock;
        mutable pthread_mutex_t m_criticalSection;
        mutable pthread_cond_t m_condition;
    };

    /// Holds a ConditionVariable's section for the guard's scope.
    class ConditionVariableLock
    {
    public:
        explicit ConditionVariableLock(const ConditionVariable& in_condition) :
            m_condition(in_condition)
        {
            m_condition.Enter();
        }

        ~ConditionVariableLock()
        {
            m_condition.Leave();
        }

        ConditionVariableLock(const ConditionVariableLock&) = delete;
        ConditionVariableLock& operator=(const ConditionVariableLock&) = delete;

    private:
        const ConditionVariable& m_condition;
    };
}
}
