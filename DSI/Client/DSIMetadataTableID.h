#pragma once
// The kinds of catalog result.

#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace DSI
{
    /// One catalog result kind. 0 to 13 match the ODBC catalog functions one to one (code
    /// switches on these values); 14 to 21 have no ODBC function but share the pipeline.
    enum DSIMetadataTableID : talvo_int32
    {
        DSI_MT_TABLES = 0,
        DSI_MT_CATALOGS_ONLY = 1,
        DSI_MT_SCHEMAS_ONLY = 2,
        DSI_MT_TABLE_TYPES_ONLY = 3,
        DSI_MT_TABLE_PRIVILEGES = 4,
        DSI_MT_COLUMNS = 5,
        DSI_MT_COLUMN_PRIVILEGES = 6,
        DSI_MT_FOREIGN_KEYS = 7,
        DSI_MT_PRIMARY_KEYS = 8,
        DSI_MT_SPECIAL_COLUMNS = 9,
        DSI_MT_STATISTICS = 10,
        DSI_MT_PROCEDURES = 11,
        DSI_MT_PROCEDURE_COLUMNS = 12,
        DSI_MT_TYPE_INFO = 13,
        DSI_MT_CATALOG_SCHEMA_ONLY = 14,
        DSI_MT_FUNCTIONS = 15,
        DSI_MT_FUNCTION_COLUMNS = 16,
        DSI_MT_PSEUDO_COLUMNS = 17,
        DSI_MT_ATTRIBUTES = 18,
        DSI_MT_SUPERTABLES = 19,
        DSI_MT_SUPERTYPES = 20,
        DSI_MT_UDTS = 21
    };

    /// The highest valid kind; anything above it is refused.
    constexpr DSIMetadataTableID DSI_MT_LAST = DSI_MT_UDTS;
}
}
