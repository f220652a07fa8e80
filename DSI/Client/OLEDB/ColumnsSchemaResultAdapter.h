#pragma once
// The OLE DB COLUMNS rowset over the catalog result of SQLColumns.

#include "DSI/Client/OLEDB/ColumnDescriptionResultAdapter.h"

namespace Talvo
{
namespace DSI
{
    /// IS_NULLABLE (10) becomes a bit and DATA_TYPE (11) the OLE DB type code, read with
    /// UNSIGNED_ATTRIBUTE (28); ORDINAL_POSITION, CHARACTER_OCTET_LENGTH and NUMERIC_PRECISION
    /// are re-declared as unsigned.
    class ColumnsSchemaResultAdapter : public ColumnDescriptionResultAdapter
    {
    public:
        ColumnsSchemaResultAdapter();

        ~ColumnsSchemaResultAdapter() override;
    };
}
}
