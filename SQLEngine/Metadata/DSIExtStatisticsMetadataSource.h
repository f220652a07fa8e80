#pragma once
// SQLStatistics rows of the one table the restrictions name: the table-statistics row when the
// table knows its row count, then one row per column of each index, in the table's index order.

#include "DSI/Client/DSIMetadataSource.h"
#include "Support/PlatformAbstraction/SharedPtr.h"

namespace Talvo
{
namespace SQLEngine
{
    class DSIExtResultSet;
    class DSIExtSqlDataEngine;
    class IIndexMetadata;

    class DSIExtStatisticsMetadataSource : public DSI::DSIMetadataSource
    {
    public:
        /// Opens the table; in_dataEngine (not owned) must not be null. A Unique argument of
        /// SQL_INDEX_UNIQUE keeps only unique indexes.
        DSIExtStatisticsMetadataSource(
            const std::map<DSI::DSIOutputMetadataColumnTag, Support::talvo_wstring>& in_restrictions,
            DSIExtSqlDataEngine* in_dataEngine);

        ~DSIExtStatisticsMetadataSource() override;

        /// Releases the table; no rows follow.
        void CloseCursor() override;

        bool GetMetadata(
            DSI::DSIOutputMetadataColumnTag in_columnTag,
            Support::SqlData* io_data,
            talvo_int64 in_offset,
            talvo_int64 in_maxSize) override;

        /// Only DSI_DIR_NEXT.
        bool Move(DSI::DSIDirection in_direction, talvo_int64 in_offset) override;

    protected:
        /// The table of the catalog, schema and table restrictions (the last must be present);
        /// null when it does not open.
        void OpenTable(const std::map<DSI::DSIOutputMetadataColumnTag, Support::talvo_wstring>& in_restrictions,
                       DSIExtSqlDataEngine* in_dataEngine);

        Support::SharedPtr<DSIExtResultSet> m_currentTable;
        /// -1 at the start.
        talvo_int32 m_currentSegment;
        talvo_uint64 m_nextIndexPosition;
        /// Null while the table-statistics row is current.
        IIndexMetadata* m_currentIndex;
        bool m_uniqueIndexesOnly;
        bool m_tableStatisticsRowDone;

    private:
        bool GetTableStatisticsData(DSI::DSIOutputMetadataColumnTag in_columnTag, Support::SqlData* io_data);

        bool GetIndexData(DSI::DSIOutputMetadataColumnTag in_columnTag, Support::SqlData* io_data, talvo_int64 in_offset,
                          talvo_int64 in_maxSize);
    };
}
}
