#pragma once
// SQLPrimaryKeys rows: one per column of the primary-key index of the one table the
// restrictions name, in the index's column order.

#include "DSI/Client/DSIMetadataSource.h"
#include "Support/PlatformAbstraction/SharedPtr.h"

namespace Talvo
{
namespace SQLEngine
{
    class DSIExtResultSet;
    class DSIExtSqlDataEngine;
    class IIndexMetadata;

    class DSIExtPrimaryKeysMetadataSource : public DSI::DSIMetadataSource
    {
    public:
        /// Opens the table (not when the table name is missing or NULL); in_dataEngine (not
        /// owned) must not be null.
        DSIExtPrimaryKeysMetadataSource(
            const std::map<DSI::DSIOutputMetadataColumnTag, Support::talvo_wstring>& in_restrictions,
            DSIExtSqlDataEngine* in_dataEngine);

        ~DSIExtPrimaryKeysMetadataSource() override;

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
        Support::SharedPtr<DSIExtResultSet> m_currentTable;
        Support::talvo_wstring m_currentColumnName;
        /// -1 before the first row.
        talvo_int32 m_currentSegment;
        /// Owned by the table; null when it has no primary key.
        IIndexMetadata* m_primaryKeyIndex;
    };
}
}
