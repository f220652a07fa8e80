#pragma once
// The OLE DB FOREIGN_KEYS rowset over the catalog result of SQLForeignKeys.

#include "DSI/Client/OLEDB/SchemaResultAdapter.h"

namespace Talvo
{
namespace DSI
{
    /// Re-declares position 12 as ORDINAL (unsigned 32-bit) and turns the ODBC update and
    /// delete rule codes at positions 13 and 14 into their OLE DB texts.
    class ForeignKeysResultAdapter : public SchemaResultAdapter
    {
    public:
        ForeignKeysResultAdapter();

        ~ForeignKeysResultAdapter() override;

        void SetDataNeeded(talvo_uint16 in_column, bool in_dataNeeded) override;

        /// The rule texts are served piecewise by in_offset and in_maxSize.
        bool RetrieveData(
            talvo_uint16 in_column,
            Support::SqlData* io_data,
            talvo_int64 in_offset,
            talvo_int64 in_maxSize) override;

        using SchemaResultAdapter::RetrieveData;

        IColumns* GetSelectColumns() override;

        void TakeResult(Support::AutoPtr<IResult> in_result) override;

    private:
        Support::AutoValueMap<talvo_uint16, Support::SqlData> m_columnDataMap;
        Support::AutoPtr<ColumnsMetadataAdapter> m_selectColumns;
    };
}
}
