#pragma once
// Sets and maps keyed by node that are walked in the order their entries were added, so that the
// names handed out, and so the generated text, never depend on where the nodes lie in memory.
// Most hold a handful of entries for a statement: up to SMALL_SIZE they are searched in place,
// and only a larger one builds a hash index, so a small statement allocates no hash nodes.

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

        /// The position of in_key among in_count keys read by in_keyAt, or in_count; through the
        /// index once it is built.
        template <typename K, typename KeyAt>
        size_t Position(const std::unordered_map<K, size_t>& in_index, size_t in_count, const K& in_key,
                        KeyAt in_keyAt)
        {
            if (in_index.empty())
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
            const auto found = in_index.find(in_key);
            return (in_index.end() == found) ? in_count : found->second;
        }

        /// Keeps the index of in_count keys, the last one just added, once there are more than
        /// SMALL_SIZE.
        template <typename K, typename KeyAt>
        void Indexed(std::unordered_map<K, size_t>& io_index, size_t in_count, KeyAt in_keyAt)
        {
            if (in_count <= SMALL_SIZE)
            {
                return;
            }
            if (io_index.empty())
            {
                io_index.reserve(2 * in_count);
                for (size_t i = 0; i < in_count; ++i)
                {
                    io_index.emplace(in_keyAt(i), i);
                }
                return;
            }
            io_index.emplace(in_keyAt(in_count - 1), in_count - 1);
        }
    }

    template <typename T>
    class SQLizerOrderedSet
    {
    public:
        using const_iterator = typename std::vector<T>::const_iterator;

        /// False, and nothing changes, when in_value is present.
        bool Insert(const T& in_value)
        {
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
            m_positions.clear();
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

        std::vector<T> m_values;
        // Empty while there are SMALL_SIZE values or fewer.
        std::unordered_map<T, size_t> m_positions;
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
            m_positions.clear();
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
        // Empty while there are SMALL_SIZE entries or fewer.
        std::unordered_map<K, size_t> m_positions;
    };
}
}
