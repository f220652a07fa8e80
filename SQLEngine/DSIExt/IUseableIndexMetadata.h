#pragma once
// What a seek needs to know of an index: its key columns and which seeks it accepts.

#include "SQLEngine/DSIExt/DSIExtColumnCondition.h"

#include <map>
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
    };
}
}
