#include "SQLEngine/ETree/ETResultSet.h"

#include "DSI/Core/ExecutedSQLInfo.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/DSIExt/DSIExtExecutorContext.h"
#include "SQLEngine/ETree/MemManager/ETMemoryManager.h"
#include "SQLEngine/ETree/Relational/ETRelationalExpr.h"
#include "SQLEngine/ETree/Statement/ETQuery.h"
#include "Support/Exceptions/DSIException.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/LocalizableDiagnostic.h"
#include "Support/Exceptions/LocalizableStringVecBuilder.h"
#include "Support/TypedDataWrapper/DataRequest.h"

#include <string>

namespace Talvo
{
namespace SQLEngine
{
ETResultSet::ETResultSet(Support::AutoPtr<DSI::IColumns> in_columns,
                         Support::AutoPtr<ISourceTree> in_source,
                         Support::SharedPtr<ETQuery> in_etQuery)
    : m_source(std::move(in_source)),
      m_etQuery(std::move(in_etQuery)),
      m_etRelExpr(nullptr),
      m_selectColumns(std::move(in_columns)),
      m_isOpen(false),
      m_isTimed(false)
{
    TALVO_ASSERT(!m_etQuery.IsNull());
    m_etRelExpr = m_etQuery->GetRelationalExpr();
    TALVO_ASSERT(m_etRelExpr);
}

ETResultSet::~ETResultSet()
{
    // The columns may refer to the source's column descriptions.
    m_selectColumns.Clear();
    m_source.Clear();
}

void ETResultSet::SetCursorType(DSI::DSICursorType in_cursorType)
{
    ETMemoryManager* memory = m_etQuery->GetMemoryManager();
    // The open runs the sorts and groupings below the top, and may wait for memory.
    const DSIExtExecutorContext::TimedCall call(memory->GetContext());
    try
    {
        memory->Allocate();
        try
        {
            m_etRelExpr->Open(ETRelationalExpr::Context(in_cursorType));
        }
        catch (...)
        {
            memory->Free();
            throw;
        }
    }
    catch (...)
    {
        call.Rethrow();
    }
    m_isTimed = memory->GetContext().HasCallTimeOut();
    m_isOpen = true;
}

bool ETResultSet::Move(DSI::DSIDirection in_direction, talvo_int64 in_offset)
{
    if (!m_isOpen)
    {
        SE_THROW_INVALID_OPR("Move");
    }
    if (DSI::DSI_DIR_NEXT != in_direction)
    {
        TALVO_THROW(DSI::DSIException(Support::LocalizableDiagnostic(
            Support::DSI_ERROR, L"ResultSetTraverseDirNotSupported",
            Support::LocalizableStringVecBuilder(1).AddParameter(std::to_string(in_direction)).GetParameters())));
    }
    if (!m_isTimed)
    {
        return m_etRelExpr->Move(ETMoveRequest(DSI::DSI_DIR_NEXT, in_offset));
    }
    const DSIExtExecutorContext::TimedCall call(m_etQuery->GetMemoryManager()->GetContext());
    try
    {
        return m_etRelExpr->Move(ETMoveRequest(DSI::DSI_DIR_NEXT, in_offset));
    }
    catch (...)
    {
        call.Rethrow();
    }
}

bool ETResultSet::RetrieveData(talvo_uint16 in_column, Support::SqlData* io_data, talvo_int64 in_offset,
                               talvo_int64 in_maxSize)
{
    TALVO_ASSERT(m_etRelExpr);
    TALVO_ASSERT(io_data);
    Support::DataRequest request(*io_data);
    request.SetOffset(in_offset);
    request.SetMaxSize(in_maxSize);
    if (!m_isTimed)
    {
        return m_etRelExpr->RetrieveData(in_column, request);
    }
    // A value may be a subquery that runs as it is read.
    const DSIExtExecutorContext::TimedCall call(m_etQuery->GetMemoryManager()->GetContext(), false);
    try
    {
        return m_etRelExpr->RetrieveData(in_column, request);
    }
    catch (...)
    {
        call.Rethrow();
    }
}

void ETResultSet::MarkCell(talvo_uint16 in_column)
{
    m_etRelExpr->MarkCell(in_column);
}

void ETResultSet::CloseCursor()
{
    ETMemoryManager* memory = m_etQuery->GetMemoryManager();
    try
    {
        m_etRelExpr->Close();
    }
    catch (...)
    {
        m_isOpen = false;
        memory->Free();
        throw;
    }
    m_isOpen = false;
    memory->Free();
}

bool ETResultSet::HasRowCount()
{
    talvo_uint64 count = 0;
    return m_etRelExpr->GetRowCount(count);
}

bool ETResultSet::GetRowCount(talvo_uint64& out_count)
{
    return m_etRelExpr->GetRowCount(out_count);
}

const DSI::ExecutedSQLInfo& ETResultSet::GetExecutedSQLInfo()
{
    return DSI::ExecutedSQLInfo::SELECT_CURSOR;
}
}
}
