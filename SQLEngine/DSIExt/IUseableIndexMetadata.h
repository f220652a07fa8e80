#pragma once
// What a seek needs to know of an index: its key columns and which seeks it accepts.

#include "SQLEngine/DSIExt/DSIExtColumnCondition.h"

#include <map>
#include <set>
#include <vector>

namespace Talvo
{
namespace DSI
{
    class IColumn;
}

namespace SQLEngine
{
    class IUseableIndexMetadata
    {
    public:
        virtual ~IUseableIndexMetadata() = default;

        /// The key columns in key order; each column's metadata gives its key type.
        virtual const std::vector<DSI::IColumn*>& GetIndexColumns() const = 0;

        /// Whether a seek may give fewer key segments than there are index columns.
        virtual bool SupportsPartialKeySeek() const = 0;

        /// Whether a condition of in_type may stand on the index column at in_indexColumn.
        virtual bool SupportsColumnCondition(DSIExtColumnConditionType in_type, talvo_uint16 in_indexColumn) const = 0;

        /// Table column number to the index column that holds its value, for each column the
        /// index returns.
        virtual const std::map<talvo_uint16, talvo_uint16>& GetColumnMap() const = 0;

        /// Whether the table bookmarks come in the bookmark comparator's order.
        virtual bool HasOrderedBookmarks() const = 0;

        /// Whether a NULL key value may be sought on the index column at in_indexColumn.
        virtual bool SupportsNullKeySeek(talvo_uint16 in_indexColumn) const = 0;

        /// Whether the index gives the table bookmark of each entry.
        virtual bool CanProduceTableBookmarks() const = 0;

        /// The table column numbers whose values the index itself returns.
        virtual const std::set<talvo_uint16>& GetIncludedColumns() const = 0;

        /// How the index may serve each kind of DML: 0 not at all; bit 1 lets it join an
        /// intersection of bookmark sources and asks for the caching rule; an UPSERT needs a bit
        /// other than bit 0.
        virtual talvo_uint32 GetUpdateUsage() const = 0;
        virtual talvo_uint32 GetUpsertUsage() const = 0;
        virtual talvo_uint32 GetDeleteUsage() const = 0;

        /// Whether its bookmarks must be read in full before DML changes one of its key columns.
        virtual bool MustCacheBookmarksForDML() const = 0;
    };
}
}
