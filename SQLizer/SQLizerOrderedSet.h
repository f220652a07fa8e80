#pragma once
// Sets and maps keyed by node that are walked in the order their entries were added, so that the
// names handed out, and so the generated text, never depend on where the nodes lie in memory.

#include <unordered_map>
#include <utility>
#include <vector>

namespace Talvo
{
namespace SQLizer
{
    template <typename T>
    class SQLizerOrderedSet
    {
    public:
        using const_iterator = typename std::vector<T>::const_iterator;

        /// False, and nothing changes, when in_value is present.
        bool Insert(const T& in_value)
        {
            if (!m_positions.emplace(in_value, m_values.size()).second)
            {
                return false;
            }
            m_values.push_back(in_value);
            return true;
        }

        bool Contains(const T& in_value) const { return m_positions.end() != m_positions.find(in_value); }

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
        std::vector<T> m_values;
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
            const auto found = m_positions.find(in_key);
            if (m_positions.end() != found)
            {
                m_entries[found->second].second = in_value;
                return;
            }
            m_positions.emplace(in_key, m_entries.size());
            m_entries.emplace_back(in_key, in_value);
        }

        /// The value of in_key, or null.
        const V* Find(const K& in_key) const
        {
            const auto found = m_positions.find(in_key);
            return (m_positions.end() == found) ? nullptr : &m_entries[found->second].second;
        }

        void Clear()
        {
            m_entries.clear();
            m_positions.clear();
        }

        size_t Size() const { return m_entries.size(); }
        const_iterator begin() const { return m_entries.begin(); }
        const_iterator end() const { return m_entries.end(); }

    private:
        std::vector<Entry> m_entries;
        std::unordered_map<K, size_t> m_positions;
    };
}
}
