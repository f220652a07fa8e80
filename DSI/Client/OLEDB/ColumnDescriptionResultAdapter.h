#pragma once
// Shared base of the two rowsets whose rows describe columns (table and procedure columns).

#include "DSI/Client/OLEDB/SchemaResultAdapter.h"

namespace Talvo
{
namespace DSI
{
    /// Where the values the adapter converts stand, and the columns it declares.
    struct ColumnDescriptionLayout
    {
        talvo_uint16 m_dataTypeColumnNum;
        talvo_uint16 m_unsignedColumnNum;
        talvo_uint16 m_isNullableColumnNum;
        const SchemaColumnReplacement* m_replacements;
        talvo_size_t m_replacementCount;
    };

    /// Turns the ODBC IS_NULLABLE text into a bit and the ODBC DATA_TYPE code, with the
    /// UNSIGNED_ATTRIBUTE flag, into the OLE DB type code; the other positions pass through.
    class ColumnDescriptionResultAdapter : public SchemaResultAdapter
    {
    public:
        ~ColumnDescriptionResultAdapter() override;

        /// Asking for DATA_TYPE also asks the wrapped result for the unsigned flag it reads.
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
        explicit ColumnDescriptionResultAdapter(const ColumnDescriptionLayout& in_layout);

    private:
        bool RetrieveNullableFlag(Support::SqlData& io_data);

        bool RetrieveDataType(Support::SqlData& io_data);

        const ColumnDescriptionLayout& m_layout;
        Support::AutoValueMap<talvo_uint16, Support::SqlData> m_columnDataMap;
        Support::AutoPtr<ColumnsMetadataAdapter> m_selectColumns;
    };
}
}
