/*
 * Wraps a primary key catalog result and changes only how one column is declared, while the values
 * are forwarded. TakeResult must come before the other calls, which use the adopted result or the
 * column list built from it.
 */
#include "DSI/Client/OLEDB/PrimaryKeysResultAdapter.h"

#include "DSI/Client/OLEDB/ColumnsMetadataAdapter.h"

using namespace Talvo::Support;

namespace Talvo
{
namespace DSI
{
namespace
{
    const SchemaColumnReplacement g_replacements[] = {
        {6, L"ORDINAL", 4 /* SQL_INTEGER */, true, DSI_NO_NULLS, 0, true},
    };
}

PrimaryKeysResultAdapter::PrimaryKeysResultAdapter()
{
}

PrimaryKeysResultAdapter::~PrimaryKeysResultAdapter()
{
}

void PrimaryKeysResultAdapter::SetDataNeeded(talvo_uint16 in_column, bool in_dataNeeded)
{
    m_adaptedResult->SetDataNeeded(in_column, in_dataNeeded);
}

bool PrimaryKeysResultAdapter::RetrieveData(
    talvo_uint16 in_column,
    SqlData* io_data,
    talvo_int64 in_offset,
    talvo_int64 in_maxSize)
{
    return RetrieveForwarded(in_column, io_data, in_offset, in_maxSize);
}

IColumns* PrimaryKeysResultAdapter::GetSelectColumns()
{
    return m_selectColumns.Get();
}

void PrimaryKeysResultAdapter::TakeResult(AutoPtr<IResult> in_result)
{
    // Cleared before the old result is replaced, since the adapter refers to a column list that it
    // does not own.
    m_selectColumns.Clear();
    AdoptResult(std::move(in_result));
    m_selectColumns = BuildSelectColumns(g_replacements, sizeof(g_replacements) / sizeof(g_replacements[0]));
}
}
}
