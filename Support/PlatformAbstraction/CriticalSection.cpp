#include "Support/PlatformAbstraction/CriticalSection.h"

#include "Support/Exceptions/AssertHelpers.h"

#include <cerrno>
#include <cstdlib>

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace Talvo
{
namespace Support
{
    CriticalSection::~CriticalSection()
    {
        // Destroying a held lock is a fault, as destroying a locked mutex is.
        TALVO_FATAL_ASSERT(FREE == m_state.load());
    }

    void CriticalSection::EnterContended(int in_seen) const
    {
        // Marked contended before each wait, so the holder's leave wakes a waiter; a thread that
        // takes the word this way leaves it contended, which costs at most one wake too many.
        int seen = in_seen;
        if (CONTENDED != seen)
        {
            seen = m_state.exchange(CONTENDED, std::memory_order_acquire);
        }
        while (FREE != seen)
        {
            const long result = syscall(SYS_futex, reinterpret_cast<int*>(&m_state), FUTEX_WAIT_PRIVATE, CONTENDED,
                                        nullptr, nullptr, 0);
            if ((0 != result) && (EAGAIN != errno) && (EINTR != errno))
            {
                Impl::AbortOnMutexFailure("Enter", "!pthread_mutex_lock(&m_criticalSection)");
            }
            seen = m_state.exchange(CONTENDED, std::memory_order_acquire);
        }
    }

    void CriticalSection::WakeOne() const
    {
        if (0 > syscall(SYS_futex, reinterpret_cast<int*>(&m_state), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0))
        {
            Impl::AbortOnMutexFailure("Leave", "!pthread_mutex_unlock(&m_criticalSection)");
        }
    }

    void Impl::AbortOnMutexFailure(const char* in_function, const char* in_call)
    {
        {
            // Its destructor ends the process.
            Impl::abort_helper failure(in_function, __FILE__, __LINE__, "Assertion Failed: %s");
            failure.OutputAbortMessage("Assertion Failed: %s", in_call);
        }
        std::abort();
    }
}
}
