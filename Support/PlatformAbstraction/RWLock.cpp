/*
 * Wraps one pthread read-write lock and ends the process on any nonzero result, so callers have no
 * error to handle. Each acquire must be matched by the release of the same side on the same
 * thread.
 */
#include "Support/PlatformAbstraction/RWLock.h"

#include "Support/Exceptions/AssertHelpers.h"

namespace Talvo
{
namespace Support
{
// A lock call that fails leaves no safe way on: end the process naming the call and its result.
#define TALVO_RWLOCK_CHECK(call, format)                                              \
    do                                                                                \
    {                                                                                 \
        const int rwResult_ = (call);                                                 \
        if (0 != rwResult_)                                                           \
        {                                                                             \
            Impl::abort_helper rwAbort_(__func__, __FILE__, __LINE__, format);        \
            rwAbort_.OutputAbortMessage(format, rwResult_);                           \
        }                                                                             \
    } while (0)

RWLock::RWLock()
{
    // The call sits inside the assertion, so that macro has to evaluate its argument in every
    // build.
    TALVO_FATAL_ASSERT(0 == pthread_rwlock_init(&m_lock, nullptr));
}

RWLock::~RWLock()
{
    // No thread may hold or wait for the lock at this point.
    TALVO_FATAL_ASSERT(0 == pthread_rwlock_destroy(&m_lock));
}

void RWLock::AcquireRead()
{
    // Reaching the system's limit on read locks (EAGAIN) also ends the process.
    TALVO_RWLOCK_CHECK(pthread_rwlock_rdlock(&m_lock), "pthread_rwlock_rdlock() failed with %d");
}

void RWLock::ReleaseRead()
{
    TALVO_RWLOCK_CHECK(pthread_rwlock_unlock(&m_lock), "pthread_rwlock_unlock() failed with %d");
}

void RWLock::AcquireWrite()
{
    // A thread that holds the shared side must release it first; it cannot upgrade.
    TALVO_RWLOCK_CHECK(pthread_rwlock_wrlock(&m_lock), "pthread_rwlock_wrlock() failed with %d");
}

void RWLock::ReleaseWrite()
{
    TALVO_RWLOCK_CHECK(pthread_rwlock_unlock(&m_lock), "pthread_rwlock_unlock() failed with %d");
}
}
}
