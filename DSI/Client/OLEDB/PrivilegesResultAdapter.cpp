/*
 * Wraps a privilege catalog result and turns one text column, whose position the derived class
 * gives, into a bit. TakeResult adopts the result and prepares the column list and the text
 * buffer; RetrieveData reads the text into that buffer, compares it and writes the bit, or
 * forwards any other column.
 */
#include "DSI/Client/OLEDB/PrivilegesResultAdapter.h"

#include "DSI/Client/OLEDB/ColumnsMetadataAdapter.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

using namespace Talvo::Support;

namespace Talvo
{
namespace DSI
{
PrivilegesResultAdapter::PrivilegesResultAdapter(talvo_uint16 in_grantableColumn) :
    m_grantableColumn(in_grantableColumn)
{
}

PrivilegesResultAdapter::~PrivilegesResultAdapter()
{
}

void PrivilegesResultAdapter::SetDataNeeded(talvo_uint16 in_column, bool in_dataNeeded)
{
    m_adaptedResult->SetDataNeeded(in_column, in_dataNeeded);
}

bool PrivilegesResultAdapter::RetrieveData(
    talvo_uint16 in_column,
    SqlData* io_data,
    talvo_int64 in_offset,
    talvo_int64 in_maxSize)
{
    if (m_grantableColumn != in_column)
    {
        return RetrieveForwarded(in_column, io_data, in_offset, in_maxSize);
    }
    if (!RetrieveWhole(in_column, *m_columnData))
    {
        io_data->SetNull(true);
        return false;
    }
    io_data->SetNull(false);
    // The bytes are decoded with the encoding of the buffer's own metadata, so the comparison
    // works on characters and not on raw bytes.
    const talvo_wstring text(
        m_columnData->GetBuffer(),
        static_cast<talvo_int32>(m_columnData->GetLength()),
        m_columnData->GetMetadata()->GetEncoding());
    WriteBit(*io_data, text.IsEqual(talvo_wstring("YES"), true));
    // The bit is complete after one call, so the offset and size are not used here.
    return false;
}

IColumns* PrivilegesResultAdapter::GetSelectColumns()
{
    return m_selectColumns.Get();
}

void PrivilegesResultAdapter::TakeResult(AutoPtr<IResult> in_result)
{
    m_selectColumns.Clear();
    m_columnData.Clear();
    AdoptResult(std::move(in_result));

    const SchemaColumnReplacement replacement = {
        m_grantableColumn, L"IS_GRANTABLE", -7 /* SQL_BIT */, false, DSI_NO_NULLS, 0, false};
    m_selectColumns = BuildSelectColumns(&replacement, 1);
    m_columnData = CreateWrappedValueBuffer(m_grantableColumn);
}
}
}
