#include "SQLEngine/ETree/ETResultSet.h"

#include "DSI/Core/ExecutedSQLInfo.h"
#include "DSI/Memory/StatementMemoryContext.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "SQLEngine/DSIExt/DSIExtExecutorContext.h"
#include "SQLEngine/ETree/MemManager/ETMemoryManager.h"
#include "SQLEngine/ETree/Relational/ETRelationalExpr.h"
#include "SQLEngine/ETree/Statement/ETQuery.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETCustomFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETRepeatFn.h"
#include "Support/Exceptions/DSIException.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/LocalizableDiagnostic.h"
#include "Support/Exceptions/LocalizableStringVecBuilder.h"
#include "Support/TypedDataWrapper/DataRequest.h"

#include <string>
#include <utility>
#include <vector>

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    // A move or read of a timed execution, counted as TimedCall counts a call, with the
    // context's inline marks and no clock: such calls are many a row.
    template <class Work>
    bool RunTimedCall(const DSIExtExecutorContext& in_context, DSI::StatementMemoryContext& io_statement,
                      talvo_uint32 in_milliseconds, Work in_work)
    {
        const bool isCounting = io_statement.BeginTimedCall(in_milliseconds);
        bool result;
        try
        {
            result = in_work();
        }
        catch (...)
        {
            if (isCounting)
            {
                io_statement.EndTimedCall(false);
            }
            in_context.RethrowCallError();
        }
        if (isCounting)
        {
            io_statement.EndTimedCall(true);
        }
        return result;
    }

    // Whether reading a cell of the tree may run work that reads the cancel flag, which a
    // time-out raises only within a counted call: a subquery (a relation below a value or a
    // condition), a DISTINCT aggregate (it sorts its values as its result is first read), REPEAT
    // (it copies up to the memory limit and may wait for memory) and a data engine's own
    // function. Any other read ends without reading the flag, so no time-out could stop it.
    bool CanReadRunLong(ETNode& in_root)
    {
        // Each node with whether its parent is a relation; no recursion, as trees may be deep.
        std::vector<std::pair<ETNode*, bool>> pending{{&in_root, true}};
        while (!pending.empty())
        {
            ETNode* const node = pending.back().first;
            const bool isBelowRelation = pending.back().second;
            pending.pop_back();
            const bool isRelation = node->IsRelationalExpr();
            const ETNodeType type = node->GetNodeType();
            if ((isRelation && !isBelowRelation) || (ET_NT_DISTINCT_AGGREGATE_FN == type) ||
                ((ET_NT_SCALAR_FN == type) &&
                 ((nullptr != dynamic_cast<ETRepeatFn*>(node)) || (nullptr != dynamic_cast<ETCustomFn*>(node)))))
            {
                return true;
            }
            for (size_t child = 0; child < node->GetChildCount(); ++child)
            {
                pending.emplace_back(node->GetChild(child), isRelation);
            }
        }
        return false;
    }
}

ETResultSet::ETResultSet(Support::AutoPtr<DSI::IColumns> in_columns,
                         Support::AutoPtr<ISourceTree> in_source,
                         Support::SharedPtr<ETQuery> in_etQuery)
    : m_source(std::move(in_source)),
      m_etQuery(std::move(in_etQuery)),
      m_etRelExpr(nullptr),
      m_selectColumns(std::move(in_columns)),
      m_isOpen(false),
      m_callContext(nullptr),
      m_statementContext(nullptr),
      m_callTimeOut(0),
      m_readContext(nullptr)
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
    DSIExtExecutorContext& context = memory->GetContext();
    m_callTimeOut = context.GetCallTimeOut();
    m_callContext = &context;
    m_statementContext = (0 != m_callTimeOut) ? &context.GetDataEngineContext()->GetStatementMemoryContext() : nullptr;
    m_readContext = ((nullptr != m_statementContext) && CanReadRunLong(*m_etRelExpr)) ? m_statementContext : nullptr;
    m_isOpen = true;
}

bool ETResultSet::Move(DSI::DSIDirection in_direction, talvo_int64 in_offset)
{
    if (!m_isOpen || (DSI::DSI_DIR_NEXT != in_direction))
    {
        RefuseMove(in_direction);
    }
    const ETMoveRequest request(DSI::DSI_DIR_NEXT, in_offset);
    if (nullptr != m_statementContext)
    {
        return CountedMove(request);
    }
    return m_etRelExpr->Move(request);
}

void ETResultSet::RefuseMove(DSI::DSIDirection in_direction) const
{
    if (!m_isOpen)
    {
        SE_THROW_INVALID_OPR("Move");
    }
    TALVO_THROW(DSI::DSIException(Support::LocalizableDiagnostic(
        Support::DSI_ERROR, L"ResultSetTraverseDirNotSupported",
        Support::LocalizableStringVecBuilder(1).AddParameter(std::to_string(in_direction)).GetParameters())));
}

// Out of line, so that the calls that count nothing keep a short frame.
__attribute__((noinline)) bool ETResultSet::CountedMove(const ETMoveRequest& in_request)
{
    return RunTimedCall(*m_callContext, *m_statementContext, m_callTimeOut,
                        [&] { return m_etRelExpr->Move(in_request); });
}

bool ETResultSet::RetrieveData(talvo_uint16 in_column, Support::SqlData* io_data, talvo_int64 in_offset,
                               talvo_int64 in_maxSize)
{
    TALVO_ASSERT(m_etRelExpr);
    TALVO_ASSERT(io_data);
    Support::DataRequest request(*io_data);
    request.SetOffset(in_offset);
    request.SetMaxSize(in_maxSize);
    if (nullptr != m_readContext)
    {
        return CountedRetrieveData(in_column, request);
    }
    try
    {
        return m_etRelExpr->RetrieveData(in_column, request);
    }
    catch (...)
    {
        // A flag left raised by a move that ran out of time still reads as the time-out.
        if (nullptr != m_statementContext)
        {
            m_callContext->RethrowCallError();
        }
        throw;
    }
}

__attribute__((noinline)) bool ETResultSet::CountedRetrieveData(talvo_uint16 in_column, Support::DataRequest& io_request)
{
    return RunTimedCall(*m_callContext, *m_readContext, m_callTimeOut,
                        [&] { return m_etRelExpr->RetrieveData(in_column, io_request); });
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
