/*
 * Keeps the reference count for shared objects: Retain raises it, Release lowers it, and reaching
 * 0 runs the final-release hook. On an object marked as kept, neither touches the count.
 */
#include "Support/PlatformAbstraction/ThreadSafeSharedObject.h"

#include "Support/Exceptions/AssertHelpers.h"

namespace Talvo
{
namespace Support
{
    ThreadSafeSharedObject::~ThreadSafeSharedObject()
    {
        TALVO_FATAL_ASSERT(!m_refCount.load(std::memory_order_relaxed));
    }

    void ThreadSafeSharedObject::Retain() const
    {
        if (m_kept)
        {
            return;
        }
        TALVO_FATAL_ASSERT(++m_refCount);
    }

    talvo_uint32 ThreadSafeSharedObject::Release() const
    {
        if (m_kept)
        {
            return m_refCount.load(std::memory_order_relaxed);
        }
        TALVO_FATAL_ASSERT(m_refCount.load(std::memory_order_relaxed));
        // The decrement's own result decides: when two holders release from 2, one gets 1 and the
        // other 0, so the hook runs once.
        const talvo_uint32 left = --m_refCount;
        if (0 == left)
        {
            OnFinalRelease();
        }
        return left;
    }

    void ThreadSafeSharedObject::OnFinalRelease() const
    {
        delete this;
    }
}
}
