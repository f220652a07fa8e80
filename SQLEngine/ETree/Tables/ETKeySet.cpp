/*
 * Turns sort specifications into a list of key entries, each pairing a column with a cell
 * comparator, a direction and a place for NULLs. MakeKeySet looks up the type and collation of
 * each column and passes them to the constructor, which has PrepareCellComparators build the
 * entries in key order. Each entry records whether its comparator belongs to the set, and
 * DeleteOwnedComparators relies on that both after a failed construction and in the destructor.
 */
#include "SQLEngine/ETree/Tables/ETKeySet.h"

#include "DSI/Client/IColumn.h"
#include "DSI/Client/IColumns.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/DSIExt/IBookmarkComparator.h"
#include "SQLEngine/ETree/Tables/ETCellComparatorChoice.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <sqlext.h>

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    // Where NULLs go for a null collation and a direction.
    bool IsNullFirst(talvo_uint32 in_nullCollation, bool in_isAscending)
    {
        switch (in_nullCollation)
        {
            // NULLs count as the highest values here, so they come last in ascending order and
            // first in descending order. SQL_NC_LOW is the mirror image, while SQL_NC_START and
            // SQL_NC_END ignore the direction.
            case SQL_NC_HIGH:
                return !in_isAscending;
            case SQL_NC_LOW:
                return in_isAscending;
            case SQL_NC_START:
                return true;
            case SQL_NC_END:
                return false;
            default:
                SE_THROW_INVALID_ARG();
        }
    }
}

ETKeySet::ETKeySet(const std::vector<ETColumnKeyInfo>& in_keys, DSIExtCustomBehaviorProvider* in_provider,
                   talvo_uint32 in_nullCollation)
{
    if (in_keys.empty())
    {
        SE_THROW_INVALID_ARG();
    }
    try
    {
        PrepareCellComparators(in_keys, in_provider, in_nullCollation);
    }
    catch (...)
    {
        // The destructor does not run for an object whose constructor throws, so comparators made
        // for earlier keys would leak without this.
        DeleteOwnedComparators();
        throw;
    }
}

ETKeySet::ETKeySet(IBookmarkComparator* in_comparator, talvo_uint16 in_column)
    : m_keySet{ETKeySetEntry{in_column, in_comparator, false, true, true}}
{
}

Support::AutoPtr<ETKeySet> ETKeySet::MakeKeySet(const DSI::IColumns& in_columns, const std::vector<SESortSpec>& in_sortSpecs,
                                                DSIExtCustomBehaviorProvider* in_provider, talvo_uint32 in_nullCollation)
{
    if (in_sortSpecs.empty())
    {
        SE_THROW_INVALID_ARG();
    }
    std::vector<ETColumnKeyInfo> keys;
    for (const SESortSpec& spec : in_sortSpecs)
    {
        // Column numbers start at 0: with 3 columns, 2 is the last one accepted.
        if (spec.m_column >= in_columns.GetColumnCount())
        {
            SE_THROW_INVALID_ARG();
        }
        const DSI::IColumn& column = *in_columns.GetColumn(spec.m_column);
        keys.push_back(ETColumnKeyInfo{spec.m_column, column.GetMetadata(), column.GetCollation(), spec.m_isAscending});
    }
    return Support::AutoPtr<ETKeySet>(new ETKeySet(keys, in_provider, in_nullCollation));
}

ETKeySet::~ETKeySet()
{
    DeleteOwnedComparators();
}

void ETKeySet::PrepareCellComparators(const std::vector<ETColumnKeyInfo>& in_keys, DSIExtCustomBehaviorProvider* in_provider,
                                      talvo_uint32 in_nullCollation)
{
    // Checked before any key, so that no comparator is made for a set that cannot order.
    IsNullFirst(in_nullCollation, true);
    m_keySet.reserve(in_keys.size());
    for (const ETColumnKeyInfo& key : in_keys)
    {
        if (nullptr == key.m_metadata)
        {
            SE_THROW_INVALID_ARG();
        }
        const Support::SharedPtr<DSI::ICollation>& dsiCollation = key.m_collation;
        TALVO_ASSERT(!dsiCollation.IsNull());
        const bool isNullFirst = IsNullFirst(in_nullCollation, key.m_isAscending);
        Support::AutoPtr<ICellComparator> comparator =
            ETChooseCellComparator(*key.m_metadata, dsiCollation, in_provider, ETCellComparatorUse::KEY_SET);
        // The entry is stored while the AutoPtr still owns the comparator. If push_back throws,
        // the AutoPtr deletes it; once the entry is in the list, Detach leaves the set as the only
        // owner. Detaching first could leak it, and not detaching would delete it twice.
        m_keySet.push_back(ETKeySetEntry{key.m_column, comparator.Get(), true, key.m_isAscending,
                                         isNullFirst, key.m_metadata->IsLOBType()});
        comparator.Detach();
    }
}

void ETKeySet::DeleteOwnedComparators()
{
    for (const ETKeySetEntry& entry : m_keySet)
    {
        if (entry.m_ownsComparator)
        {
            delete entry.m_cellComparator;
        }
    }
    // Emptied so that no entry is left with a deleted comparator and a second call finds nothing
    // to delete.
    m_keySet.clear();
}
}
}
