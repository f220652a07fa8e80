#pragma once
// Intrusive reference-counted pointer.

#include <cstddef>
#include <utility>

namespace Talvo
{
namespace Support
{
    /// Holds one reference on an object that counts its own references (Retain/Release, as
    /// ThreadSafeSharedObject, UnsafeSharedObject and UnsafeSharedObjectT provide). Copying
    /// retains, destruction releases; the object deletes itself with its last reference.
    template <typename T>
    class SharedPtr
    {
    public:
        SharedPtr() : m_object(nullptr) {}

        SharedPtr(std::nullptr_t) : m_object(nullptr) {}

        /// Takes a reference on in_object (may be null).
        explicit SharedPtr(T* in_object) : m_object(in_object)
        {
            if (nullptr != m_object)
            {
                m_object->Retain();
            }
        }

        SharedPtr(const SharedPtr& in_other) : SharedPtr(in_other.m_object) {}

        template <typename U>
        SharedPtr(const SharedPtr<U>& in_other) : SharedPtr(in_other.Get())
        {
        }

        SharedPtr(SharedPtr&& io_other) noexcept : m_object(io_other.m_object)
        {
            io_other.m_object = nullptr;
        }

        ~SharedPtr()
        {
            if (nullptr != m_object)
            {
                m_object->Release();
            }
        }

        SharedPtr& operator=(const SharedPtr& in_other)
        {
            Reset(in_other.m_object);
            return *this;
        }

        template <typename U>
        SharedPtr& operator=(const SharedPtr<U>& in_other)
        {
            Reset(in_other.Get());
            return *this;
        }

        SharedPtr& operator=(SharedPtr&& io_other) noexcept
        {
            if (this != &io_other)
            {
                T* old = m_object;
                m_object = io_other.m_object;
                io_other.m_object = nullptr;
                if (nullptr != old)
                {
                    old->Release();
                }
            }
            return *this;
        }

        /// Points at in_object (may be null). The new object is retained before the old one is
        /// released, so resetting to an object that only the old one keeps alive is safe.
        void Reset(T* in_object = nullptr)
        {
            // The same object: its count is left alone, so that objects many threads share
            // (the default collation) are not written to.
            if (in_object == m_object)
            {
                return;
            }
            if (nullptr != in_object)
            {
                in_object->Retain();
            }
            T* old = m_object;
            m_object = in_object;
            if (nullptr != old)
            {
                old->Release();
            }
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

    template <typename T, typename U>
    bool operator==(const SharedPtr<T>& in_left, const SharedPtr<U>& in_right)
    {
        return in_left.Get() == in_right.Get();
    }

    template <typename T, typename U>
    bool operator!=(const SharedPtr<T>& in_left, const SharedPtr<U>& in_right)
    {
        return in_left.Get() != in_right.Get();
    }
}
}
