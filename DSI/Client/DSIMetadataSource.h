#pragma once
// The row source of a catalog result: a cursor over catalog rows that answers by output tag.

#include "DSI/Client/DSIOutputMetadataColumnFactory.h"
#include "DSI/Client/DSIOutputMetadataColumnTag.h"
#include "DSI/Core/DSIResultTypes.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"
#include "Tools/TalvoTypes.h"

#include <map>
#include <vector>

namespace Talvo
{
namespace Support
{
    class SqlData;
}

namespace DSI
{
    class DSICustomMetadataColumn;
    class DSIMetadataFilter;

    /// Base of every catalog row source. A FilteredMetadataResult moves it and reads the current
    /// row's values column by column, under each column's output tag.
    class DSIMetadataSource
    {
    public:
        /// Keeps a copy of the restriction map, so a derived source can narrow what it reads.
        explicit DSIMetadataSource(const std::map<DSIOutputMetadataColumnTag, Support::talvo_wstring>& in_restrictions);

        virtual ~DSIMetadataSource();

        /// Releases the rows; the source stands before its first row again.
        virtual void CloseCursor() = 0;

        /// Appends the source's own columns, which follow the standard ones; the caller owns
        /// them. The base has none.
        virtual void GetCustomColumns(std::vector<DSICustomMetadataColumn*>& out_customColumns);

        /// Writes the current row's value of in_columnTag into io_data, from byte in_offset and
        /// at most in_maxSize bytes (RETRIEVE_ALL_DATA: all); true when more of it remains.
        virtual bool GetMetadata(
            DSIOutputMetadataColumnTag in_columnTag,
            Support::SqlData* io_data,
            talvo_int64 in_offset,
            talvo_int64 in_maxSize) = 0;

        /// The same for a custom column. The base has none: DSIException "FuncNotSupported".
        virtual bool GetCustomMetadata(
            talvo_uint16 in_columnID,
            Support::SqlData* io_data,
            talvo_int64 in_offset,
            talvo_int64 in_maxSize);

        /// The number of rows, or IResult::ROW_COUNT_UNKNOWN (the base's answer).
        virtual talvo_uint64 GetRowCount();

        /// Fills the two maps with replacement metadata of single columns, by output tag. The
        /// base replaces nothing.
        virtual void GetOverriddenColumnMetadata(
            DSIOverriddenTypeMap& io_types,
            DSIOverriddenColumnMap& io_columns) const;

        /// Offered the filters before the result takes them: a source that applies some itself
        /// takes them out of the vector and owns them. The base takes none.
        virtual void PassdownFilters(std::vector<DSIMetadataFilter*>& io_filters);

        /// Moves to another row; true while a row is current.
        virtual bool Move(DSIDirection in_direction, talvo_int64 in_offset) = 0;

    protected:
        /// What the caller asked for, by output tag; never read by this base.
        std::map<DSIOutputMetadataColumnTag, Support::talvo_wstring> m_restrictions;

    private:
        DSIMetadataSource(const DSIMetadataSource&) = delete;
        DSIMetadataSource& operator=(const DSIMetadataSource&) = delete;
    };
}
}
