#pragma once
// Sole owner of an array together with its element count.

#include "Tools/TalvoTypes.h"

#include <utility>

namespace Talvo
{
namespace Support
{
    /// Sole owner of a new[]-allocated array and its length in elements. Move-only: handing it
    /// over needs std::move and leaves the source empty (null, length 0).
    template <typename T>
    class AutoArrayPtr
    {
    public:
        AutoArrayPtr() : m_array(nullptr), m_length(0) {}

        /// Allocates in_length value-initialised elements (none for 0).
        explicit AutoArrayPtr(talvo_size_t in_length) :
            m_array((0 != in_length) ? new T[in_length]() : nullptr),
            m_length(in_length)
        {
        }

        /// Takes ownership of a new[]-allocated array of in_length elements.
        AutoArrayPtr(T* in_array, talvo_size_t in_length) :
            m_array(in_array),
            m_length((nullptr != in_array) ? in_length : 0)
        {
        }

        AutoArrayPtr(AutoArrayPtr&& io_other) noexcept :
            m_array(io_other.m_array),
            m_length(io_other.m_length)
        {
            io_other.m_array = nullptr;
            io_other.m_length = 0;
        }

        AutoArrayPtr& operator=(AutoArrayPtr&& io_other) noexcept
        {
            if (this != &io_other)
            {
                const talvo_size_t length = io_other.m_length;
                Attach(io_other.Detach(), length);
            }
            return *this;
        }

        AutoArrayPtr(const AutoArrayPtr&) = delete;
        AutoArrayPtr& operator=(const AutoArrayPtr&) = delete;

        ~AutoArrayPtr()
        {
            delete[] m_array;
        }

        /// Frees the owned array (unless it is in_array) and owns in_array of in_length elements.
        void Attach(T* in_array, talvo_size_t in_length)
        {
            if (in_array != m_array)
            {
                delete[] m_array;
                m_array = in_array;
            }
            m_length = (nullptr != in_array) ? in_length : 0;
        }

        /// Gives up ownership without freeing; the AutoArrayPtr is empty afterwards.
        T* Detach()
        {
            T* array = m_array;
            m_array = nullptr;
            m_length = 0;
            return array;
        }

        /// Frees the array; the AutoArrayPtr is empty afterwards.
        void Clear()
        {
            Attach(nullptr, 0);
        }

        /// Replaces the array with in_length new value-initialised elements; the old contents
        /// are not kept. On allocation failure the old array stays in place.
        void Reallocate(talvo_size_t in_length)
        {
            T* array = (0 != in_length) ? new T[in_length]() : nullptr;
            delete[] m_array;
            m_array = array;
            m_length = in_length;
        }

        T* Get() const
        {
            return m_array;
        }

        /// Number of elements (bytes for byte arrays).
        talvo_size_t GetLength() const
        {
            return m_length;
        }

        bool IsNull() const
        {
            return nullptr == m_array;
        }

        T& operator[](talvo_size_t in_index) const
        {
            return m_array[in_index];
        }

    private:
        T* m_array;
        talvo_size_t m_length;
    };
}
}
