#pragma once
// The key columns by which rows are ordered or tested for equality, in key order.

#include "SQLEngine/Core/SESortSpec.h"
#include "SQLEngine/ETree/Tables/ETColumnKeyInfo.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Tools/TalvoTypes.h"

#include <vector>

namespace Talvo
{
namespace DSI
{
    class IColumns;
}
namespace SQLEngine
{
    class DSIExtCustomBehaviorProvider;
    class IBookmarkComparator;
    class ICellComparator;

    struct ETKeySetEntry
    {
        talvo_uint16 m_column;
        ICellComparator* m_cellComparator;
        /// The key set deletes the comparator only when set.
        bool m_ownsComparator;
        bool m_isAscending;
        /// A NULL cell sorts before every value of the column when set, after every one when clear.
        bool m_isNullFirst;
        /// The column is of a long type, whose cells in a temporary table's rows may hold only
        /// the first bytes of their values.
        bool m_isLong = false;
    };

    /// Built once and never changed; outlives every row comparator that points at it.
    class ETKeySet
    {
    public:
        /// One owned comparator per key. An empty list, a null collation other than SQL_NC_HIGH,
        /// SQL_NC_LOW, SQL_NC_START and SQL_NC_END, or a key without type metadata raises the
        /// invalid-argument error; a type without an order raises SE_ERR_INVALID_SQL_TYPE.
        ETKeySet(const std::vector<ETColumnKeyInfo>& in_keys, DSIExtCustomBehaviorProvider* in_provider,
                 talvo_uint32 in_nullCollation);

        /// One ascending key, NULLs first, ordered by in_comparator (not owned): sorts bookmarks.
        ETKeySet(IBookmarkComparator* in_comparator, talvo_uint16 in_column);

        ~ETKeySet();

        /// One key per sort specification, with the column's type and collation. An empty list
        /// or a column beyond in_columns raises the invalid-argument error.
        static Support::AutoPtr<ETKeySet> MakeKeySet(const DSI::IColumns& in_columns,
                                                     const std::vector<SESortSpec>& in_sortSpecs,
                                                     DSIExtCustomBehaviorProvider* in_provider, talvo_uint32 in_nullCollation);

        ETKeySet(const ETKeySet&) = delete;
        ETKeySet& operator=(const ETKeySet&) = delete;

        const std::vector<ETKeySetEntry>& GetKeySet() const { return m_keySet; }

    private:
        void PrepareCellComparators(const std::vector<ETColumnKeyInfo>& in_keys, DSIExtCustomBehaviorProvider* in_provider,
                                    talvo_uint32 in_nullCollation);

        void DeleteOwnedComparators();

        std::vector<ETKeySetEntry> m_keySet;
    };
}
}
