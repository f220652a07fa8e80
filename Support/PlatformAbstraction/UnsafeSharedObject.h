#pragma once
// Base of objects shared through SharedPtr on one thread at a time.

#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace Support
{
    /// Intrusive reference count with plain arithmetic (no atomics). The count starts at 0; the
    /// release that brings it back to 0 deletes the object.
    class UnsafeSharedObject
    {
    public:
        virtual ~UnsafeSharedObject();

        /// Takes one reference; a count that would wrap ends the process.
        void Retain() const;

        /// Drops one reference and returns the count left; at 0 the object deletes itself.
        /// Releasing with no reference held ends the process.
        talvo_size_t Release() const;

    protected:
        UnsafeSharedObject() : m_refCount(0) {}

        // A copy is a new object: it does not share the original's references.
        UnsafeSharedObject(const UnsafeSharedObject&) : m_refCount(0) {}
        UnsafeSharedObject& operator=(const UnsafeSharedObject&) { return *this; }

        mutable talvo_size_t m_refCount;
    };
}
}
