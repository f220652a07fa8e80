#include "SQLEngine/ETree/ETProcedureResult.h"

#include "DSI/Core/ExecutedSQLInfo.h"
#include "DSI/Core/IResult.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/ETree/Relational/ETProcedure.h"
#include "SQLEngine/ETree/Statement/ETProcedureCall.h"

namespace Talvo
{
namespace SQLEngine
{
ETProcedureResult::ETProcedureResult(Support::AutoPtr<ISourceTree> in_call,
                                     Support::SharedPtr<ETProcedureCall> in_materialized)
    : m_procedureCall(std::move(in_call)),
      m_materializedProcedureCall(std::move(in_materialized)),
      m_procedureResult(nullptr)
{
    TALVO_ASSERT(!m_procedureCall.IsNull());
    TALVO_ASSERT(!m_materializedProcedureCall.IsNull() && m_materializedProcedureCall->GetProcedure() &&
                 m_materializedProcedureCall->GetProcedure()->IsOpen());
    m_procedureResult = Procedure().GetCurrentResult();
    TALVO_ASSERT(m_procedureResult && (DSI::DSI_RESULT_SET == m_procedureResult->GetResultType()));
}

ETProcedureResult::~ETProcedureResult() {}

ETProcedure& ETProcedureResult::Procedure() const
{
    // A procedure call holds only a procedure node, which is always an ETProcedure.
    return *static_cast<ETProcedure*>(m_materializedProcedureCall->GetProcedure());
}

void ETProcedureResult::SetCursorType(DSI::DSICursorType in_cursorType)
{
    ETProcedure& procedure = Procedure();
    if (!procedure.IsOpen())
    {
        procedure.Open(ETRelationalExpr::Context(in_cursorType));
    }
    m_procedureResult = procedure.GetCurrentResult();
    m_procedureResult->SetCursorType(in_cursorType);
}

void ETProcedureResult::CloseCursor()
{
    m_procedureResult->CloseCursor();
    Procedure().Close();
}

bool ETProcedureResult::RetrieveData(talvo_uint16 in_column, Support::SqlData* io_data, talvo_int64 in_offset,
                                     talvo_int64 in_maxSize)
{
    return m_procedureResult->RetrieveData(in_column, io_data, in_offset, in_maxSize);
}

void ETProcedureResult::MarkCell(talvo_uint16 in_column)
{
    m_procedureResult->MarkCell(in_column);
}

bool ETProcedureResult::HasRowCount()
{
    return m_procedureResult->HasRowCount();
}

bool ETProcedureResult::GetRowCount(talvo_uint64& out_count)
{
    return m_procedureResult->GetRowCount(out_count);
}

DSI::IColumns* ETProcedureResult::GetSelectColumns()
{
    return m_procedureResult->GetSelectColumns();
}

bool ETProcedureResult::Move(DSI::DSIDirection in_direction, talvo_int64 in_offset)
{
    return m_procedureResult->Move(in_direction, in_offset);
}

bool ETProcedureResult::GetDataNeeded(talvo_uint16 in_column)
{
    return m_procedureResult->GetDataNeeded(in_column);
}

void ETProcedureResult::SetDataNeeded(talvo_uint16 in_column, bool in_dataNeeded)
{
    m_procedureResult->SetDataNeeded(in_column, in_dataNeeded);
}

const DSI::ExecutedSQLInfo& ETProcedureResult::GetExecutedSQLInfo()
{
    return DSI::ExecutedSQLInfo::CALL;
}
}
}
