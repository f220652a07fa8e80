#pragma once
// SQLColumns rows: every column of every table that the metadata helper lists and that passes
// the restrictions, read from the table the data engine opens.

#include "SQLEngine/Metadata/DSIExtPartiallyFilteredMetadataSource.h"
#include "Support/PlatformAbstraction/SharedPtr.h"

namespace Talvo
{
namespace DSI
{
    class IColumns;
}
namespace SQLEngine
{
    class DSIExtResultSet;
    class DSIExtSqlDataEngine;

    class DSIExtColumnsMetadataSource : public DSIExtPartiallyFilteredMetadataSource
    {
    public:
        /// Takes the helper; in_dataEngine (not owned) opens the tables.
        DSIExtColumnsMetadataSource(
            const std::map<DSI::DSIOutputMetadataColumnTag, Support::talvo_wstring>& in_restrictions,
            Support::AutoPtr<DSIExtMetadataHelper> in_metadataHelper,
            DSIExtSqlDataEngine* in_dataEngine);

        ~DSIExtColumnsMetadataSource() override;

        /// Releases the open table.
        void CloseCursor() override;

        /// The current column's value for in_columnTag; only after a successful Move.
        bool GetMetadata(
            DSI::DSIOutputMetadataColumnTag in_columnTag,
            Support::SqlData* io_data,
            talvo_int64 in_offset,
            talvo_int64 in_maxSize) override;

        /// Only DSI_DIR_NEXT. A listed table that the data engine no longer opens (dropped
        /// meanwhile) is skipped.
        bool Move(DSI::DSIDirection in_direction, talvo_int64 in_offset) override;

    protected:
        Support::SharedPtr<DSIExtResultSet> m_currentTable;
        /// The open table's select columns (owned by the table); null when none is open.
        DSI::IColumns* m_currentColumns;
        /// -1 before the first column of a table.
        talvo_int32 m_currentColumn;
        DSIExtSqlDataEngine* m_dataEngine;
    };
}
}
