/*
 * Stores a table's index descriptions in the order they were added and finds them by position or
 * name. It also holds the defaults of a single description, which is not useable until a derived
 * class says otherwise.
 */
#include "SQLEngine/DSIExt/DSIExtIndexMetadataList.h"

#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/DSIExt/IIndexMetadata.h"
#include "Support/Exceptions/AssertHelpers.h"

namespace Talvo
{
namespace SQLEngine
{
    bool IIndexMetadata::IsUseable() const
    {
        return false;
    }

    // A class that overrides IsUseable to return true must override this too, or callers that
    // trust the answer get the exception.
    IUseableIndexMetadata* IIndexMetadata::GetAsUseable()
    {
        SE_THROW_INVALID_OPR("GetAsUseable");
    }

    DSIExtIndexMetadataList::DSIExtIndexMetadataList(bool in_isCaseSensitive) : m_isCaseSensitive(in_isCaseSensitive) {}

    DSIExtIndexMetadataList::~DSIExtIndexMetadataList() = default;

    IIndexMetadata* DSIExtIndexMetadataList::GetIndexMetadata(size_t in_position) const
    {
        // In an empty list even position 0 is refused.
        if (in_position >= m_indexes.size())
        {
            SE_THROW_INVALID_ARG();
        }
        return m_indexes[in_position];
    }

    IIndexMetadata* DSIExtIndexMetadataList::GetIndexMetadata(const Support::talvo_wstring& in_name) const
    {
        for (IIndexMetadata* curr : m_indexes)
        {
            TALVO_ASSERT(curr);
            if (curr->GetName().IsEqual(in_name, m_isCaseSensitive))
            {
                return curr;
            }
        }
        return nullptr;
    }

    void DSIExtIndexMetadataList::AddIndexMetadata(Support::AutoPtr<IIndexMetadata> in_index)
    {
        // Refusing null here lets the name search dereference each entry.
        if (in_index.IsNull())
        {
            SE_THROW_INVALID_ARG();
        }
        m_indexes.TakeOwnership(in_index);
    }
}
}
