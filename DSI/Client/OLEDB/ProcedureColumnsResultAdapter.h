#pragma once
// The OLE DB PROCEDURE_COLUMNS rowset over the catalog result of SQLProcedureColumns.

#include "DSI/Client/OLEDB/ColumnDescriptionResultAdapter.h"

namespace Talvo
{
namespace DSI
{
    /// IS_NULLABLE (8) becomes a bit and DATA_TYPE (9) the OLE DB type code, read with
    /// UNSIGNED_ATTRIBUTE (16); ORDINAL_POSITION, CHARACTER_OCTET_LENGTH and NUMERIC_PRECISION
    /// are re-declared as unsigned integers.
    class ProcedureColumnsResultAdapter : public ColumnDescriptionResultAdapter
    {
    public:
        ProcedureColumnsResultAdapter();

        ~ProcedureColumnsResultAdapter() override;
    };
}
}
