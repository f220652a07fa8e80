#include "DSI/Client/OLEDB/ColumnDescriptionResultAdapter.h"

#include "DSI/Client/OLEDB/ColumnsMetadataAdapter.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

using namespace Talvo::Support;

namespace Talvo
{
namespace DSI
{
ColumnDescriptionResultAdapter::ColumnDescriptionResultAdapter(const ColumnDescriptionLayout& in_layout) :
    m_layout(in_layout)
{
}

ColumnDescriptionResultAdapter::~ColumnDescriptionResultAdapter()
{
}

void ColumnDescriptionResultAdapter::SetDataNeeded(talvo_uint16 in_column, bool in_dataNeeded)
{
    if ((m_layout.m_dataTypeColumnNum == in_column) && in_dataNeeded)
    {
        m_adaptedResult->SetDataNeeded(m_layout.m_unsignedColumnNum, true);
    }
    m_adaptedResult->SetDataNeeded(in_column, in_dataNeeded);
}

bool ColumnDescriptionResultAdapter::RetrieveData(
    talvo_uint16 in_column,
    SqlData* io_data,
    talvo_int64 in_offset,
    talvo_int64 in_maxSize)
{
    if (m_layout.m_isNullableColumnNum == in_column)
    {
        return RetrieveNullableFlag(*io_data);
    }
    if (m_layout.m_dataTypeColumnNum == in_column)
    {
        return RetrieveDataType(*io_data);
    }
    return RetrieveForwarded(in_column, io_data, in_offset, in_maxSize);
}

bool ColumnDescriptionResultAdapter::RetrieveNullableFlag(SqlData& io_data)
{
    SqlData& buffer = *m_columnDataMap.Get(m_layout.m_isNullableColumnNum);
    if (!RetrieveWhole(m_layout.m_isNullableColumnNum, buffer))
    {
        io_data.SetNull(true);
        return false;
    }
    io_data.SetNull(false);
    // The procedure-column list of some sources already carries IS_NULLABLE as a bit; it is
    // delivered as it stands instead of being read as text.
    if (TDW_SQL_BIT == buffer.GetMetadata()->GetTDWType())
    {
        WriteBit(io_data, 0 != ReadInteger(buffer));
        return false;
    }
    WriteBit(io_data, talvo_wstring(buffer).IsEqual(talvo_wstring("YES"), true));
    return false;
}

bool ColumnDescriptionResultAdapter::RetrieveDataType(SqlData& io_data)
{
    SqlData& dataType = *m_columnDataMap.Get(m_layout.m_dataTypeColumnNum);
    if (!RetrieveWhole(m_layout.m_dataTypeColumnNum, dataType))
    {
        io_data.SetNull(true);
        return false;
    }
    io_data.SetNull(false);
    SqlData& unsignedFlag = *m_columnDataMap.Get(m_layout.m_unsignedColumnNum);
    const bool isSigned =
        !RetrieveWhole(m_layout.m_unsignedColumnNum, unsignedFlag) || (0 == ReadInteger(unsignedFlag));
    WriteUInt16(
        io_data,
        SqlDataTypeUtilities::GetDBTYPEForSQLType(static_cast<talvo_int16>(ReadInteger(dataType)), isSigned));
    return false;
}

IColumns* ColumnDescriptionResultAdapter::GetSelectColumns()
{
    return m_selectColumns.Get();
}

void ColumnDescriptionResultAdapter::TakeResult(AutoPtr<IResult> in_result)
{
    m_selectColumns.Clear();
    m_columnDataMap.clear();
    AdoptResult(std::move(in_result));
    m_selectColumns = BuildSelectColumns(m_layout.m_replacements, m_layout.m_replacementCount);
    for (talvo_uint16 column :
         {m_layout.m_isNullableColumnNum, m_layout.m_dataTypeColumnNum, m_layout.m_unsignedColumnNum})
    {
        MapUtilities::InsertOrUpdate(m_columnDataMap, column, CreateWrappedValueBuffer(column));
    }
}
}
}
