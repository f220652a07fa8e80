#pragma once
// Sets and maps keyed by node that are walked in the order their entries were added, so that the
// names handed out, and so the generated text, never depend on where the nodes lie in memory.
// Most hold a handful of entries for a statement: up to SMALL_SIZE they are searched in place,
// and only a larger one builds a hash index, so a small statement allocates no hash nodes; a
// set's first few values are kept in the set itself.

#include <algorithm>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Talvo
{
namespace SQLizer
{
    namespace OrderedDetail
    {
        constexpr size_t SMALL_SIZE = 16;

        /// Positions by key; made only for a set or map past SMALL_SIZE, so that the small ones
        /// stay small objects.
        template <typename K>
        using Index = std::unique_ptr<std::unordered_map<K, size_t>>;

        /// The position of in_key among in_count keys read by in_keyAt, or in_count; through the
        /// index once it is built.
        template <typename K, typename KeyAt>
        size_t Position(const Index<K>& in_index, size_t in_count, const K& in_key, KeyAt in_keyAt)
        {
            if (!in_index || in_index->empty())
            {
                for (size_t i = 0; i < in_count; ++i)
                {
                    if (in_keyAt(i) == in_key)
                    {
                        return i;
                    }
                }
                return in_count;
            }
            const auto found = in_index->find(in_key);
            return (in_index->end() == found) ? in_count : found->second;
        }

        /// Keeps the index of in_count keys, the last one just added, once there are more than
        /// SMALL_SIZE.
        template <typename K, typename KeyAt>
        void Indexed(Index<K>& io_index, size_t in_count, KeyAt in_keyAt)
        {
            if (in_count <= SMALL_SIZE)
            {
                return;
            }
            if (!io_index)
            {
                io_index.reset(new std::unordered_map<K, size_t>());
            }
            if (io_index->empty())
            {
                io_index->reserve(2 * in_count);
                for (size_t i = 0; i < in_count; ++i)
                {
                    io_index->emplace(in_keyAt(i), i);
                }
                return;
            }
            io_index->emplace(in_keyAt(in_count - 1), in_count - 1);
        }

        /// The values of a set in insertion order: the first INLINE_SIZE in place, all of them on
        /// the heap once there are more, so that a set of a scope's one or two nodes allocates
        /// nothing. For values copied as bytes (the nodes' and scopes' addresses).
        template <typename T>
        class Values
        {
            static_assert(std::is_trivially_copyable<T>::value, "values kept in place are copied as bytes");

        public:
            static constexpr size_t INLINE_SIZE = 4;

            Values() = default;
            Values(const Values&) = default;
            Values& operator=(const Values&) = default;
            // A moved-from vector is empty, which would leave the count naming values in place
            // that were never kept there: the source is left empty.
            Values(Values&& io_other) noexcept { *this = std::move(io_other); }
            Values& operator=(Values&& io_other) noexcept
            {
                if (this != &io_other)
                {
                    std::copy(io_other.m_inline, io_other.m_inline + INLINE_SIZE, m_inline);
                    m_heap = std::move(io_other.m_heap);
                    m_size = io_other.m_size;
                    io_other.m_heap.clear();
                    io_other.m_size = 0;
                }
                return *this;
            }

            const T* begin() const { return Data(); }
            const T* end() const { return Data() + m_size; }
            size_t size() const { return m_size; }
            bool empty() const { return 0 == m_size; }
            const T& operator[](size_t in_position) const { return Data()[in_position]; }

            void push_back(const T& in_value)
            {
                if (m_heap.empty() && (m_size < INLINE_SIZE))
                {
                    m_inline[m_size++] = in_value;
                    return;
                }
                if (m_heap.empty())
                {
                    m_heap.reserve(4 * INLINE_SIZE);
                    m_heap.assign(m_inline, m_inline + m_size);
                }
                m_heap.push_back(in_value);
                ++m_size;
            }

            void clear()
            {
                m_heap.clear();
                m_size = 0;
            }

        private:
            const T* Data() const { return m_heap.empty() ? m_inline : m_heap.data(); }

            T m_inline[INLINE_SIZE] = {};
            // Empty while the values are in place.
            std::vector<T> m_heap;
            size_t m_size = 0;
        };
    }

    template <typename T>
    class SQLizerOrderedSet
    {
    public:
        using const_iterator = const T*;

        /// False, and nothing changes, when in_value is present.
        bool Insert(const T& in_value)
        {
            if (m_positions && !m_positions->empty())
            {
                // Indexed: one search of the index both tests and records the value.
                if (!m_positions->emplace(in_value, m_values.size()).second)
                {
                    return false;
                }
                m_values.push_back(in_value);
                return true;
            }
            if (Contains(in_value))
            {
                return false;
            }
            m_values.push_back(in_value);
            OrderedDetail::Indexed(m_positions, m_values.size(), KeyAt());
            return true;
        }

        bool Contains(const T& in_value) const
        {
            return OrderedDetail::Position(m_positions, m_values.size(), in_value, KeyAt()) < m_values.size();
        }

        void Clear()
        {
            m_values.clear();
            if (m_positions)
            {
                m_positions->clear();
            }
        }

        size_t Size() const { return m_values.size(); }
        bool IsEmpty() const { return m_values.empty(); }
        const_iterator begin() const { return m_values.begin(); }
        const_iterator end() const { return m_values.end(); }

    private:
        auto KeyAt() const
        {
            return [this](size_t in_position) -> const T& { return m_values[in_position]; };
        }

        OrderedDetail::Values<T> m_values;
        // Null or empty while there are SMALL_SIZE values or fewer.
        OrderedDetail::Index<T> m_positions;
    };

    template <typename K, typename V>
    class SQLizerOrderedMap
    {
    public:
        using Entry = std::pair<K, V>;
        using const_iterator = typename std::vector<Entry>::const_iterator;

        /// Sets the value of in_key; a new key goes last.
        void Set(const K& in_key, const V& in_value)
        {
            const size_t position = OrderedDetail::Position(m_positions, m_entries.size(), in_key, KeyAt());
            if (position < m_entries.size())
            {
                m_entries[position].second = in_value;
                return;
            }
            m_entries.emplace_back(in_key, in_value);
            OrderedDetail::Indexed(m_positions, m_entries.size(), KeyAt());
        }

        /// The value of in_key, or null.
        const V* Find(const K& in_key) const
        {
            const size_t position = OrderedDetail::Position(m_positions, m_entries.size(), in_key, KeyAt());
            return (position < m_entries.size()) ? &m_entries[position].second : nullptr;
        }

        void Clear()
        {
            m_entries.clear();
            if (m_positions)
            {
                m_positions->clear();
            }
        }

        void Reserve(size_t in_count) { m_entries.reserve(in_count); }

        size_t Size() const { return m_entries.size(); }
        const_iterator begin() const { return m_entries.begin(); }
        const_iterator end() const { return m_entries.end(); }

    private:
        auto KeyAt() const
        {
            return [this](size_t in_position) -> const K& { return m_entries[in_position].first; };
        }

        std::vector<Entry> m_entries;
        // Null or empty while there are SMALL_SIZE entries or fewer.
        OrderedDetail::Index<K> m_positions;
    };
}
}
