#pragma once
// The indexes of a table that the engine may search. Tables of this driver have none; the list
// holds what a data store with indexes registers.

#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <vector>

namespace Talvo
{
namespace SQLEngine
{
    class DSIExtIndexMetadata;

    class DSIExtIndexMetadataList
    {
    public:
        explicit DSIExtIndexMetadataList(bool in_isCaseSensitive) : m_isCaseSensitive(in_isCaseSensitive) {}

        bool IsCaseSensitive() const { return m_isCaseSensitive; }

        size_t GetCount() const { return m_indexes.size(); }

        bool IsEmpty() const { return m_indexes.empty(); }

    private:
        bool m_isCaseSensitive;
        std::vector<DSIExtIndexMetadata*> m_indexes;
    };
}
}
