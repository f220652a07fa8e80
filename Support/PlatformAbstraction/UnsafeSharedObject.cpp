/*
 * Plain, non-atomic reference counting in which the release that reaches 0 destroys the object.
 */
#include "Support/PlatformAbstraction/UnsafeSharedObject.h"

#include "Support/Exceptions/AssertHelpers.h"

namespace Talvo
{
namespace Support
{
    UnsafeSharedObject::~UnsafeSharedObject()
    {
        TALVO_FATAL_ASSERT(!m_refCount);
    }

    void UnsafeSharedObject::Retain() const
    {
        TALVO_FATAL_ASSERT(++m_refCount);
    }

    talvo_size_t UnsafeSharedObject::Release() const
    {
        TALVO_FATAL_ASSERT(m_refCount);
        // Kept in a local because m_refCount no longer exists after the delete below.
        const talvo_size_t left = --m_refCount;
        if (0 == left)
        {
            delete this;
        }
        return left;
    }
}
}
