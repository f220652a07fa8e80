#pragma once
// Recursive mutex and its scoped guard.

#include <pthread.h>

namespace Talvo
{
namespace Support
{
    /// Recursive mutual-exclusion lock: the owning thread may enter again. Any failure of the
    /// underlying mutex ends the process, since no caller could recover a lock in an unknown state.
    class CriticalSection
    {
    public:
        CriticalSection();

        ~CriticalSection();

        /// Blocks until the calling thread holds the lock (again, if it already does).
        void Enter() const;

        /// Gives up one level of holding.
        void Leave() const;

        CriticalSection(const CriticalSection&) = delete;
        CriticalSection& operator=(const CriticalSection&) = delete;

    private:
        mutable pthread_mutex_t m_criticalSection;
    };

    /// Holds a CriticalSection for the guard's scope.
    class CriticalSectionLock
    {
    public:
        explicit CriticalSectionLock(const CriticalSection& in_criticalSection) :
            m_criticalSection(in_criticalSection)
        {
            m_criticalSection.Enter();
        }

        ~CriticalSectionLock()
        {
            m_criticalSection.Leave();
        }

        CriticalSectionLock(const CriticalSectionLock&) = delete;
        CriticalSectionLock& operator=(const CriticalSectionLock&) = delete;

    private:
        const CriticalSection& m_criticalSection;
    };
}
}
