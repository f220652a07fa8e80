#pragma once
// The OLE DB PRIMARY_KEYS rowset over the catalog result of SQLPrimaryKeys.

#include "DSI/Client/OLEDB/SchemaResultAdapter.h"

namespace Talvo
{
namespace DSI
{
    /// Re-declares position 6 as ORDINAL, an unsigned 32-bit integer; values pass through.
    class PrimaryKeysResultAdapter : public SchemaResultAdapter
    {
    public:
        PrimaryKeysResultAdapter();

        ~PrimaryKeysResultAdapter() override;

        void SetDataNeeded(talvo_uint16 in_column, bool in_dataNeeded) override;

        bool RetrieveData(
            talvo_uint16 in_column,
            Support::SqlData* io_data,
            talvo_int64 in_offset,
            talvo_int64 in_maxSize) override;

        using SchemaResultAdapter::RetrieveData;

        IColumns* GetSelectColumns() override;

        void TakeResult(Support::AutoPtr<IResult> in_result) override;

    private:
        Support::AutoPtr<ColumnsMetadataAdapter> m_selectColumns;
    };
}
}
