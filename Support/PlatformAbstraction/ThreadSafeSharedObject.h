#pragma once
// Base of objects shared between threads through SharedPtr.

#include "Tools/TalvoTypes.h"

#include <atomic>

namespace Talvo
{
namespace Support
{
    /// Intrusive atomic reference count. The count starts at 0; the release that brings it back
    /// to 0 calls OnFinalRelease, which deletes the object unless a subclass decides otherwise.
    class ThreadSafeSharedObject
    {
    public:
        virtual ~ThreadSafeSharedObject();

        /// Takes one reference; a count that would wrap ends the process.
        void Retain() const;

        /// Drops one reference and returns the count left; at 0 calls OnFinalRelease.
        /// Releasing with no reference held ends the process.
        talvo_uint32 Release() const;

        /// For an object that lives to the end of the process and that every thread takes
        /// references to: from now on Retain and Release leave it untouched (so threads do not
        /// contend for its count) and it is never deleted. Call before it is shared.
        void KeepForever() const { m_kept = true; }

    protected:
        ThreadSafeSharedObject() : m_refCount(0), m_kept(false) {}

        // A copy is a new object: it does not share the original's references.
        ThreadSafeSharedObject(const ThreadSafeSharedObject&) : m_refCount(0), m_kept(false) {}
        ThreadSafeSharedObject& operator=(const ThreadSafeSharedObject&) { return *this; }

        /// Called when the last reference is released; deletes the object by default.
        virtual void OnFinalRelease() const;

        /// Current count, for subclasses that may hand the object out again during
        /// OnFinalRelease.
        talvo_uint32 GetRefCount() const
        {
            return m_refCount.load(std::memory_order_acquire);
        }

        mutable std::atomic<talvo_uint32> m_refCount;

    private:
        // Set before the object is shared, read only afterwards.
        mutable bool m_kept;
    };
}
}
