#pragma once
// Non-owning view of a contiguous run of elements, the C++20 std::span for C++17.

#include <cstddef>
#include <type_traits>

namespace talvo_thirdparty_zrk
{
    /// A pointer and an element count; the viewed elements are not owned. As with std::span,
    /// indexing and sub-views are not range-checked.
    template <typename T>
    class span
    {
    public:
        typedef T element_type;
        typedef typename std::remove_cv<T>::type value_type;
        typedef std::size_t size_type;
        typedef T* pointer;
        typedef T& reference;
        typedef T* iterator;

        constexpr span() noexcept : m_data(nullptr), m_size(0) {}

        constexpr span(T* in_data, size_type in_size) noexcept : m_data(in_data), m_size(in_size) {}

        template <std::size_t N>
        constexpr span(T (&in_array)[N]) noexcept : m_data(in_array), m_size(N)
        {
        }

        /// From a contiguous container with data() and size() (std::vector, std::string, ...).
        template <typename Container,
                  typename = typename std::enable_if<
                      !std::is_same<typename std::decay<Container>::type, span>::value &&
                      std::is_convertible<decltype(std::declval<Container&>().data()),
                                          T*>::value>::type>
        constexpr span(Container& in_container) noexcept :
            m_data(in_container.data()),
            m_size(in_container.size())
        {
        }

        /// From a span of a more qualified-compatible type (span<char> to span<const char>).
        template <typename U,
                  typename = typename std::enable_if<!std::is_same<U, T>::value &&
                                                     std::is_convertible<U (*)[], T (*)[]>::value>::type>
        constexpr span(const span<U>& in_other) noexcept :
            m_data(in_other.data()),
            m_size(in_other.size())
        {
        }

        constexpr T* data() const noexcept { return m_data; }
        constexpr size_type size() const noexcept { return m_size; }
        constexpr size_type size_bytes() const noexcept { return m_size * sizeof(T); }
        constexpr bool empty() const noexcept { return 0 == m_size; }

        constexpr T& operator[](size_type in_index) const { return m_data[in_index]; }
        constexpr T& front() const { return m_data[0]; }
        constexpr T& back() const { return m_data[m_size - 1]; }

        constexpr iterator begin() const noexcept { return m_data; }
        constexpr iterator end() const noexcept { return m_data + m_size; }

        constexpr span first(size_type in_count) const { return span(m_data, in_count); }
        constexpr span last(size_type in_count) const
        {
            return span(m_data + (m_size - in_count), in_count);
        }

        /// The elements from in_offset on, at most in_count of them.
        constexpr span subspan(size_type in_offset, size_type in_count = size_type(-1)) const
        {
            const size_type remaining = m_size - in_offset;
            return span(m_data + in_offset, (in_count < remaining) ? in_count : remaining);
        }

    private:
        T* m_data;
        size_type m_size;
    };
}
