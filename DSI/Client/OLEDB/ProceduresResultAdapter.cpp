/*
 * Wraps a procedure catalog result and adds one to the procedure type, leaving the column list and
 * the other values to the wrapped result. TakeResult must run first, as it adopts the result and
 * creates the buffer that RetrieveData reads the type into.
 */
#include "DSI/Client/OLEDB/ProceduresResultAdapter.h"

#include "Support/TypedDataWrapper/SqlData.h"

using namespace Talvo::Support;

namespace Talvo
{
namespace DSI
{
namespace
{
    constexpr talvo_uint16 procedureTypeColumnNum = 3;
}

ProceduresResultAdapter::ProceduresResultAdapter()
{
}

ProceduresResultAdapter::~ProceduresResultAdapter()
{
}

void ProceduresResultAdapter::SetDataNeeded(talvo_uint16 in_column, bool in_dataNeeded)
{
    m_adaptedResult->SetDataNeeded(in_column, in_dataNeeded);
}

bool ProceduresResultAdapter::RetrieveData(
    talvo_uint16 in_column,
    SqlData* io_data,
    talvo_int64 in_offset,
    talvo_int64 in_maxSize)
{
    if (procedureTypeColumnNum != in_column)
    {
        return m_adaptedResult->RetrieveData(in_column, io_data, in_offset, in_maxSize);
    }
    if (!RetrieveWhole(in_column, *m_columnData))
    {
        io_data->SetNull(true);
        return false;
    }
    io_data->SetNull(false);
    // Type 2 becomes 3. The outer cast is needed because the addition is done in int; it keeps the
    // sum in 16 bits, so 65535 would wrap to 0.
    WriteUInt16(*io_data, static_cast<talvo_uint16>(static_cast<talvo_uint16>(ReadInteger(*m_columnData)) + 1));
    return false;
}

IColumns* ProceduresResultAdapter::GetSelectColumns()
{
    return m_adaptedResult->GetSelectColumns();
}

void ProceduresResultAdapter::TakeResult(AutoPtr<IResult> in_result)
{
    m_columnData.Clear();
    AdoptResult(std::move(in_result));
    m_columnData = CreateWrappedValueBuffer(procedureTypeColumnNum);
}
}
}
