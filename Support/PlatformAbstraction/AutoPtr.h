#pragma once
// Sole owner of one heap object.

#include <utility>

namespace Talvo
{
namespace Support
{
    /// Deletes one object with delete.
    template <typename T>
    struct AutoPtr_DefaultDeallocator
    {
        void operator()(T* in_object) const
        {
            delete in_object;
        }
    };

    /// Sole owner of one object (or of nothing). Move-only: handing it over, also by value,
    /// needs std::move and leaves the source empty.
    template <typename T, typename Deallocator = AutoPtr_DefaultDeallocator<T> >
    class AutoPtr
    {
    public:
        AutoPtr() : m_object(nullptr) {}

        /// Takes ownership of in_object (may be null).
        explicit AutoPtr(T* in_object) : m_object(in_object) {}

        AutoPtr(AutoPtr&& io_other) noexcept : m_object(io_other.Detach()) {}

        /// Takes over an AutoPtr of a derived type.
        template <typename U, typename D>
        AutoPtr(AutoPtr<U, D>&& io_other) noexcept : m_object(io_other.Detach())
        {
        }

        AutoPtr& operator=(AutoPtr&& io_other) noexcept
        {
            Attach(io_other.Detach());
            return *this;
        }

        template <typename U, typename D>
        AutoPtr& operator=(AutoPtr<U, D>&& io_other) noexcept
        {
            Attach(io_other.Detach());
            return *this;
        }

        AutoPtr(const AutoPtr&) = delete;
        AutoPtr& operator=(const AutoPtr&) = delete;

        ~AutoPtr()
        {
            Deallocator()(m_object);
        }

        /// Deletes the owned object (if any, and unless it is in_object) and owns in_object.
        void Attach(T* in_object)
        {
            if (in_object != m_object)
            {
                T* old = m_object;
                m_object = in_object;
                Deallocator()(old);
            }
        }

        /// Gives up ownership without deleting; the AutoPtr is empty afterwards.
        T* Detach()
        {
            T* object = m_object;
            m_object = nullptr;
            return object;
        }

        /// Deletes the owned object; the AutoPtr is empty afterwards.
        void Clear()
        {
            Attach(nullptr);
        }

        T* Get() const
        {
            return m_object;
        }

        bool IsNull() const
        {
            return nullptr == m_object;
        }

        T* operator->() const
        {
            return m_object;
        }

        T& operator*() const
        {
            return *m_object;
        }

    private:
        T* m_object;
    };
}
}
