#pragma once
// The indexes of a table that the engine may search, owned by the list. Tables of this driver
// have none; the list holds what a data store with indexes registers.

#include "SQLEngine/DSIExt/IIndexMetadataList.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/AutoVector.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

namespace Talvo
{
namespace SQLEngine
{
    class IIndexMetadata;

    class DSIExtIndexMetadataList : public IIndexMetadataList
    {
    public:
        /// in_isCaseSensitive: how index names are matched.
        explicit DSIExtIndexMetadataList(bool in_isCaseSensitive);

        /// Deletes every index it holds.
        ~DSIExtIndexMetadataList() override;

        DSIExtIndexMetadataList(const DSIExtIndexMetadataList&) = delete;
        DSIExtIndexMetadataList& operator=(const DSIExtIndexMetadataList&) = delete;

        bool IsCaseSensitive() const { return m_isCaseSensitive; }

        size_t GetIndexCount() const override { return m_indexes.size(); }

        bool IsEmpty() const { return m_indexes.empty(); }

        /// A position at or past the count throws SEInvalidArgumentException.
        IIndexMetadata* GetIndexMetadata(size_t in_position) const override;

        /// The first index of that name, matched as the list's case sensitivity says; null when
        /// none has it.
        IIndexMetadata* GetIndexMetadata(const Support::talvo_wstring& in_name) const;

        /// Appends an index; a null one throws SEInvalidArgumentException.
        void AddIndexMetadata(Support::AutoPtr<IIndexMetadata> in_index);

    private:
        bool m_isCaseSensitive;
        Support::AutoVector<IIndexMetadata> m_indexes;
    };
}
}
