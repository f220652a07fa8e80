#pragma once
// Reader/writer lock over a pthread read-write lock.

#include <pthread.h>

namespace Talvo
{
namespace Support
{
    /// Many readers or one writer. Any failure of the underlying calls ends the process: a lock
    /// that cannot be taken or released leaves no safe way to continue.
    class RWLock
    {
    public:
        RWLock();
        ~RWLock();

        RWLock(const RWLock&) = delete;
        RWLock& operator=(const RWLock&) = delete;

        /// Takes the shared side, waiting while a writer holds the lock.
        void AcquireRead();

        /// Releases the shared side taken by AcquireRead.
        void ReleaseRead();

        /// Takes the exclusive side, waiting until no reader or writer holds the lock.
        void AcquireWrite();

        /// Releases the exclusive side taken by AcquireWrite.
        void ReleaseWrite();

    private:
        pthread_rwlock_t m_lock;
    };
}
}
