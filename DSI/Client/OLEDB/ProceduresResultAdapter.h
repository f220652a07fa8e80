#pragma once
// The OLE DB PROCEDURES rowset over the catalog result of SQLProcedures.

#include "DSI/Client/OLEDB/SchemaResultAdapter.h"

namespace Talvo
{
namespace DSI
{
    /// Keeps the wrapped columns and turns the ODBC procedure type at position 3 (0, 1, 2) into
    /// the OLE DB one (1, 2, 3).
    class ProceduresResultAdapter : public SchemaResultAdapter
    {
    public:
        ProceduresResultAdapter();

        ~ProceduresResultAdapter() override;

        void SetDataNeeded(talvo_uint16 in_column, bool in_dataNeeded) override;

        bool RetrieveData(
            talvo_uint16 in_column,
            Support::SqlData* io_data,
            talvo_int64 in_offset,
            talvo_int64 in_maxSize) override;

        using SchemaResultAdapter::RetrieveData;

        /// The wrapped result's columns.
        IColumns* GetSelectColumns() override;

        void TakeResult(Support::AutoPtr<IResult> in_result) override;

    private:
        Support::AutoPtr<Support::SqlData> m_columnData;
    };
}
}
