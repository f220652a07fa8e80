#pragma once
// SQLTables rows: the tables that the metadata helper lists and that pass the restrictions.

#include "SQLEngine/Metadata/DSIExtPartiallyFilteredMetadataSource.h"

namespace Talvo
{
namespace SQLEngine
{
    class DSIExtSqlDataEngine;

    class DSIExtTablesMetadataSource : public DSIExtPartiallyFilteredMetadataSource
    {
    public:
        /// Takes the helper; in_dataEngine (not owned) tells the ODBC version.
        DSIExtTablesMetadataSource(
            const std::map<DSI::DSIOutputMetadataColumnTag, Support::talvo_wstring>& in_restrictions,
            Support::AutoPtr<DSIExtMetadataHelper> in_metadataHelper,
            DSIExtSqlDataEngine* in_dataEngine);

        ~DSIExtTablesMetadataSource() override;

        /// Nothing to release.
        void CloseCursor() override;

        /// Catalog, schema and name of the current table, "TABLE" as its type, NULL remarks.
        bool GetMetadata(
            DSI::DSIOutputMetadataColumnTag in_columnTag,
            Support::SqlData* io_data,
            talvo_int64 in_offset,
            talvo_int64 in_maxSize) override;

        /// Only DSI_DIR_NEXT.
        bool Move(DSI::DSIDirection in_direction, talvo_int64 in_offset) override;

    protected:
        DSIExtSqlDataEngine* m_dataEngine;
    };
}
}
