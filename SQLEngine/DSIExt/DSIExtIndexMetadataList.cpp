#include "SQLEngine/DSIExt/DSIExtIndexMetadataList.h"

#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/DSIExt/DSIExtIndexMetadata.h"

namespace Talvo
{
namespace SQLEngine
{
    DSIExtIndexMetadataList::DSIExtIndexMetadataList(bool in_isCaseSensitive) : m_isCaseSensitive(in_isCaseSensitive) {}

    DSIExtIndexMetadataList::~DSIExtIndexMetadataList() = default;

    DSIExtIndexMetadata* DSIExtIndexMetadataList::GetIndexMetadata(size_t in_position) const
    {
        if (in_position >= m_indexes.size())
        {
            SE_THROW_INVALID_ARG();
        }
        return m_indexes[in_position];
    }

    DSIExtIndexMetadata* DSIExtIndexMetadataList::GetIndexMetadata(const Support::talvo_wstring& in_name) const
    {
        for (size_t i = 0; i < m_indexes.size(); ++i)
        {
            if (m_indexes[i]->GetName().IsEqual(in_name, m_isCaseSensitive))
            {
                return m_indexes[i];
            }
        }
        return nullptr;
    }

    void DSIExtIndexMetadataList::AddIndexMetadata(Support::AutoPtr<DSIExtIndexMetadata> in_index)
    {
        if (in_index.IsNull())
        {
            SE_THROW_INVALID_ARG();
        }
        m_indexes.TakeOwnership(in_index);
    }
}
}
