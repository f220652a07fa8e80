#pragma once
// Shared base of the two privilege rowsets: the grantable text becomes a bit.

#include "DSI/Client/OLEDB/SchemaResultAdapter.h"

namespace Talvo
{
namespace DSI
{
    /// Re-declares the IS_GRANTABLE position as a non-nullable bit and serves "YES" as 1 and any
    /// other text as 0; every other position passes through.
    class PrivilegesResultAdapter : public SchemaResultAdapter
    {
    public:
        ~PrivilegesResultAdapter() override;

        void SetDataNeeded(talvo_uint16 in_column, bool in_dataNeeded) override;

        bool RetrieveData(
            talvo_uint16 in_column,
            Support::SqlData* io_data,
            talvo_int64 in_offset,
            talvo_int64 in_maxSize) override;

        using SchemaResultAdapter::RetrieveData;

        IColumns* GetSelectColumns() override;

        void TakeResult(Support::AutoPtr<IResult> in_result) override;

    protected:
        /// in_grantableColumn: the position of the grantable text in the wrapped result.
        explicit PrivilegesResultAdapter(talvo_uint16 in_grantableColumn);

    private:
        const talvo_uint16 m_grantableColumn;
        Support::AutoPtr<Support::SqlData> m_columnData;
        Support::AutoPtr<ColumnsMetadataAdapter> m_selectColumns;
    };
}
}
