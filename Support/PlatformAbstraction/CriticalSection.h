#pragma once
// Recursive mutex and its scoped guard.

#include <pthread.h>

#include <atomic>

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

        /// The calling thread's pthread_t. On x86-64 Linux the thread pointer is the thread's
        /// descriptor, which is what pthread_self answers: read in one instruction instead of a
        /// call into the C library, twice per lock held.
        inline pthread_t CurrentThread()
        {
#if defined(__x86_64__) && defined(__linux__) && defined(__GLIBC__)
            return reinterpret_cast<pthread_t>(__builtin_thread_pointer());
#else
            return pthread_self();
#endif
        }
    }

    /// Recursive mutual-exclusion lock: the owning thread may enter again. Any failure of the
    /// underlying mutex ends the process, since no caller could recover a lock in an unknown state.
    /// A word and a futex rather than a recursive pthread mutex: handle methods take a lock on
    /// every call (SQLGetData once per cell), and the uncontended enter and leave here are a
    /// compare-and-swap and an exchange, where the recursive mutex costs about 40 instructions each.
    class CriticalSection
    {
    public:
        /// Constant-initialised: a lock with static storage is ready before any constructor runs.
        constexpr CriticalSection() : m_state(FREE), m_owner(pthread_t()), m_depth(0) {}

        ~CriticalSection();

        /// Blocks until the calling thread holds the lock (again, if it already does).
        void Enter() const
        {
            const pthread_t self = Impl::CurrentThread();
            // Only the holder can read its own identity here: it writes it after taking the
            // word and clears it before giving the word up.
            if (m_owner.load(std::memory_order_relaxed) == self)
            {
                ++m_depth;
                return;
            }
            int expected = FREE;
            if (!m_state.compare_exchange_strong(expected, HELD, std::memory_order_acquire,
                                                 std::memory_order_relaxed))
            {
                EnterContended(expected);
            }
            m_owner.store(self, std::memory_order_relaxed);
            m_depth = 1;
        }

        /// Takes the lock when no other thread holds it (one level more, if this thread does);
        /// never blocks.
        bool TryEnter() const
        {
            const pthread_t self = Impl::CurrentThread();
            if (m_owner.load(std::memory_order_relaxed) == self)
            {
                ++m_depth;
                return true;
            }
            int expected = FREE;
            if (!m_state.compare_exchange_strong(expected, HELD, std::memory_order_acquire,
                                                 std::memory_order_relaxed))
            {
                return false;
            }
            m_owner.store(self, std::memory_order_relaxed);
            m_depth = 1;
            return true;
        }

        /// Gives up one level of holding.
        void Leave() const
        {
            if (m_owner.load(std::memory_order_relaxed) != Impl::CurrentThread())
            {
                Impl::AbortOnMutexFailure(__func__, "!pthread_mutex_unlock(&m_criticalSection)");
            }
            if (0 != --m_depth)
            {
                return;
            }
            m_owner.store(pthread_t(), std::memory_order_relaxed);
            if (CONTENDED == m_state.exchange(FREE, std::memory_order_release))
            {
                WakeOne();
            }
        }

        CriticalSection(const CriticalSection&) = delete;
        CriticalSection& operator=(const CriticalSection&) = delete;

    private:
        /// The word: free, held, or held with a thread that may be waiting.
        enum : int
        {
            FREE = 0,
            HELD = 1,
            CONTENDED = 2
        };

        /// Waits on the word until this thread takes it; in_seen is the word's value the fast
        /// path met.
        void EnterContended(int in_seen) const;
        void WakeOne() const;

        mutable std::atomic<int> m_state;
        mutable std::atomic<pthread_t> m_owner;
        // Written only by the holder.
        mutable unsigned long m_depth;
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
