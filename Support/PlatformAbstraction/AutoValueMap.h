#pragma once
// Ordered map that owns its pointer values.

#include "Support/PlatformAbstraction/AutoPtr.h"

#include <functional>
#include <map>
#include <utility>

namespace Talvo
{
namespace Support
{
    /// std::map from keys to owned pointer values; erasing, clearing and destruction delete the
    /// values. Values are added through MapUtilities::InsertOrUpdate.
    template <typename K, typename V, typename Compare = std::less<K> >
    class AutoValueMap
    {
    public:
        typedef std::map<K, V*, Compare> MapType;
        typedef typename MapType::iterator iterator;
        typedef typename MapType::const_iterator const_iterator;
        typedef typename MapType::size_type size_type;

        AutoValueMap() {}

        AutoValueMap(const AutoValueMap&) = delete;
        AutoValueMap& operator=(const AutoValueMap&) = delete;

        ~AutoValueMap()
        {
            clear();
        }

        /// The value stored under in_key, or null.
        V* Get(const K& in_key) const
        {
            const_iterator found = m_map.find(in_key);
            return (found != m_map.end()) ? found->second : nullptr;
        }

        /// Deletes the value under in_key and removes the key; returns whether it was there.
        bool Erase(const K& in_key)
        {
            iterator found = m_map.find(in_key);
            if (found == m_map.end())
            {
                return false;
            }
            V* value = found->second;
            m_map.erase(found);
            delete value;
            return true;
        }

        /// Deletes every value.
        void clear()
        {
            for (auto& entry : m_map)
            {
                delete entry.second;
                entry.second = nullptr;
            }
            m_map.clear();
        }

        iterator find(const K& in_key)
        {
            return m_map.find(in_key);
        }

        const_iterator find(const K& in_key) const
        {
            return m_map.find(in_key);
        }

        size_type size() const
        {
            return m_map.size();
        }

        bool empty() const
        {
            return m_map.empty();
        }

        iterator begin()
        {
            return m_map.begin();
        }

        iterator end()
        {
            return m_map.end();
        }

        const_iterator begin() const
        {
            return m_map.begin();
        }

        const_iterator end() const
        {
            return m_map.end();
        }

        /// Stores in_value under in_key and hands back the value it replaces (empty when the key
        /// was new). If inserting fails, in_value is deleted.
        AutoPtr<V> InsertOrUpdate(const K& in_key, AutoPtr<V> in_value)
        {
            iterator found = m_map.lower_bound(in_key);
            if ((found != m_map.end()) && !m_map.key_comp()(in_key, found->first))
            {
                if (found->second == in_value.Get())
                {
                    // Storing the held value again must not hand it back for deletion.
                    in_value.Detach();
                    return AutoPtr<V>();
                }
                AutoPtr<V> replaced(found->second);
                found->second = in_value.Detach();
                return replaced;
            }
            m_map.insert(found, std::make_pair(in_key, in_value.Get()));
            in_value.Detach();
            return AutoPtr<V>();
        }

    private:
        MapType m_map;
    };

    namespace MapUtilities
    {
        /// Stores in_value under in_key and hands back the value it replaces (empty when the key
        /// was new); the returned AutoPtr deletes it. If inserting fails, in_value is deleted.
        template <typename K, typename V, typename Compare>
        AutoPtr<V> InsertOrUpdate(AutoValueMap<K, V, Compare>& io_map, const K& in_key,
                                  AutoPtr<V> in_value)
        {
            return io_map.InsertOrUpdate(in_key, std::move(in_value));
        }
    }
}
}
