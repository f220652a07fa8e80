#pragma once
// Non-atomic intrusive reference count added to an existing base class.

#include "Support/Exceptions/AssertHelpers.h"
#include "Tools/TalvoTypes.h"

#include <utility>

namespace Talvo
{
namespace Support
{
    /// Adds a plain reference count to Base (which must have a virtual destructor) so that the
    /// result can be held through SharedPtr by one thread at a time. The count starts at 0; the
    /// release that brings it back to 0 deletes the object.
    template <typename Base>
    class UnsafeSharedObjectT : public Base
    {
    public:
        virtual ~UnsafeSharedObjectT()
        {
            TALVO_FATAL_ASSERT(!m_refCount);
        }

        /// Takes one reference; at the largest count the process ends.
        void Retain() const
        {
            TALVO_FATAL_ASSERT(m_refCount != TALVO_SIZE_MAX);
            ++m_refCount;
        }

        /// Drops one reference and returns the count left; at 0 the object deletes itself.
        /// Releasing with no reference held ends the process.
        talvo_size_t Release() const
        {
            TALVO_FATAL_ASSERT(m_refCount);
            const talvo_size_t left = --m_refCount;
            if (0 == left)
            {
                delete this;
            }
            return left;
        }

    protected:
        template <typename... Args>
        explicit UnsafeSharedObjectT(Args&&... in_args) :
            Base(std::forward<Args>(in_args)...),
            m_refCount(0)
        {
        }

        // A copy is a new object: it does not share the original's references.
        UnsafeSharedObjectT(const UnsafeSharedObjectT& in_other) :
            Base(static_cast<const Base&>(in_other)),
            m_refCount(0)
        {
        }

        UnsafeSharedObjectT& operator=(const UnsafeSharedObjectT& in_other)
        {
            Base::operator=(in_other);
            return *this;
        }

        mutable talvo_size_t m_refCount;
    };
}
}
