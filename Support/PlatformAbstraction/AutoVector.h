#pragma once
// Owning vector of pointers.

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Tools/TalvoTypes.h"

#include <vector>

namespace Talvo
{
namespace Support
{
    /// A vector of pointers that owns its elements (null elements are allowed). Clearing and
    /// destruction delete the elements first to last with the deallocator.
    template <typename T, typename Deallocator = AutoPtr_DefaultDeallocator<T> >
    class AutoVector
    {
    public:
        typedef typename std::vector<T*>::iterator iterator;
        typedef typename std::vector<T*>::const_iterator const_iterator;
        typedef typename std::vector<T*>::size_type size_type;
        typedef T* value_type;

        AutoVector() {}

        AutoVector(AutoVector&& io_other) noexcept : m_vector(std::move(io_other.m_vector))
        {
            io_other.m_vector.clear();
        }

        AutoVector& operator=(AutoVector&& io_other) noexcept
        {
            if (this != &io_other)
            {
                clear();
                m_vector.swap(io_other.m_vector);
            }
            return *this;
        }

        AutoVector(const AutoVector&) = delete;
        AutoVector& operator=(const AutoVector&) = delete;

        ~AutoVector()
        {
            clear();
        }

        /// Appends in_object and owns it; if the append fails the object is deleted.
        void push_back(T* in_object)
        {
            try
            {
                m_vector.push_back(in_object);
            }
            catch (...)
            {
                Deallocator()(in_object);
                TALVO_RETHROW();
            }
        }

        /// Appends the object of io_object (null too) and empties io_object. If the append fails
        /// the object is deleted and the failure passes on.
        template <typename D>
        void TakeOwnership(AutoPtr<T, D>& io_object)
        {
            push_back(io_object.Detach());
        }

        /// Appends every element of io_objects in order and empties it. If the append fails the
        /// handed-over elements are deleted and the failure passes on.
        void TakeOwnership(AutoVector& io_objects)
        {
            if (this == &io_objects)
            {
                return;
            }
            try
            {
                m_vector.reserve(m_vector.size() + io_objects.m_vector.size());
            }
            catch (...)
            {
                io_objects.clear();
                TALVO_RETHROW();
            }
            m_vector.insert(m_vector.end(), io_objects.m_vector.begin(), io_objects.m_vector.end());
            io_objects.m_vector.clear();
        }

        /// Gives up ownership of the element at in_index and leaves a null in its slot.
        T* Detach(size_type in_index)
        {
            TALVO_ASSERT_MSG(in_index < m_vector.size(), "Index %zu not in valid range [0, %zu)",
                             static_cast<size_t>(in_index), static_cast<size_t>(m_vector.size()));
            T* object = m_vector[in_index];
            m_vector[in_index] = nullptr;
            return object;
        }

        /// Gives up ownership of every element; the vector is empty afterwards.
        std::vector<T*> DetachAll()
        {
            std::vector<T*> objects;
            objects.swap(m_vector);
            return objects;
        }

        /// Deletes the element at in_position and removes its slot.
        iterator erase(iterator in_position)
        {
            Deallocator()(*in_position);
            return m_vector.erase(in_position);
        }

        /// Deletes every element, first to last.
        void clear()
        {
            for (T* object : m_vector)
            {
                Deallocator()(object);
            }
            m_vector.clear();
        }

        void reserve(size_type in_count)
        {
            m_vector.reserve(in_count);
        }

        size_type size() const
        {
            return m_vector.size();
        }

        bool empty() const
        {
            return m_vector.empty();
        }

        T* operator[](size_type in_index) const
        {
            return m_vector[in_index];
        }

        T* front() const
        {
            return m_vector.front();
        }

        T* back() const
        {
            return m_vector.back();
        }

        iterator begin()
        {
            return m_vector.begin();
        }

        iterator end()
        {
            return m_vector.end();
        }

        const_iterator begin() const
        {
            return m_vector.begin();
        }

        const_iterator end() const
        {
            return m_vector.end();
        }

    private:
        std::vector<T*> m_vector;
    };
}
}
