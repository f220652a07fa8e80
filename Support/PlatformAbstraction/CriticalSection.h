#pragma once
// Recursive mutex and its scoped guard.

#include <pthread.h>

namespace Talvo
{
namespace Support
{
    namespace Impl
    {
        /// Ends the process, naming the caller and the failed mutex call; a lock in an unknown
        /// state cannot be recovered.
        [[noreturn]] void AbortOnMutexFailure(const char* in_function, const char* in_call);

        /// Locks and unlocks a mutex, ending the process on failure. Inline: handle methods take
        /// locks on every call.
        inline void LockMutex(pthread_mutex_t& io_mutex, const char* in_function)
        {
            if (0 != pthread_mutex_lock(&io_mutex))
            {
                AbortOnMutexFailure(in_function, "!pthread_mutex_lock(&m_criticalSection)");
            }
        }
        inline void UnlockMutex(pthread_mutex_t& io_mutex, const char* in_function)
        {
            if (0 != pthread_mutex_unlock(&io_mutex))
            {
                AbortOnMutexFailure(in_function, "!pthread_mutex_unlock(&m_criticalSection)");
            }
        }
    }

    /// Recursive mutual-exclusion lock: the owning thread may enter again. Any failure of the
    /// underlying mutex ends the process, since no caller could recover a lock in an unknown state.
    class CriticalSection
    {
    public:
        CriticalSection();

        ~CriticalSection();

        /// Blocks until the calling thread holds the lock (again, if it already does).
        void Enter() const { Impl::LockMutex(m_criticalSection, __func__); }

        /// Takes the lock when no other thread holds it (one level more, if this thread does);
        /// never blocks.
        bool TryEnter() const { return 0 == pthread_mutex_trylock(&m_criticalSection); }

        /// Gives up one level of holding.
        void Leave() const { Impl::UnlockMutex(m_criticalSection, __func__); }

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
