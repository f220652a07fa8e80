/*
 * Delivers master rows either straight from the operand or, when unmatched rows are tracked and
 * some column is needed, from a temporary table that OpenRelation fills. After opening,
 * MoveToNextRow steps through a pass, and RetrieveData, Match and IsCurRowUnmatched work on the
 * row it reached; ResetRelation begins the next pass. The row number m_currentRow is the index
 * into the tracker's flags, so it restarts with each pass, and a flag set in one pass is found
 * again in another only because the rows come in the same order.
 */
#include "SQLEngine/ETree/Relational/JoinAlgorithms/RelationWrapperJoinUnit.h"

#include "DSI/Client/DSIResultSetColumns.h"
#include "DSI/Client/IColumn.h"
#include "DSI/Core/DSIConnPropertyKey.h"
#include "DSI/Core/IStatement.h"
#include "SQLEngine/Core/SEOperationCanceledException.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "SQLEngine/ETree/Relational/ETRelationalExpr.h"
#include "SQLEngine/ETree/Relational/ETRelationalRetriever.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/FileRowTracker.h"
#include "SQLEngine/ETree/Tables/ETTemporaryTable.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/TypedDataWrapper/AttributeData.h"
#include "Support/TypedDataWrapper/DataRequest.h"
#include "Support/TypedDataWrapper/SqlData.h"

#include <algorithm>
#include <vector>

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    // 32,768 row flags a page.
    constexpr talvo_uint64 TRACKER_PAGE_SIZE = 4096;

    // Adding one wraps this to 0, so the first successful move of a pass lands on row 0 without a
    // special case.
    constexpr talvo_uint64 NO_ROW = ~talvo_uint64(0);
}

RelationWrapperJoinUnit::RelationWrapperJoinUnit(const DSI::IMemoryContext& in_memoryContext,
                                                 DSIExtDataEngineContext& in_context, ETRelationalExpr& in_relation,
                                                 bool in_trackUnmatched, const std::atomic<bool>& in_isCanceled)
    : m_memoryContext(in_memoryContext),
      m_context(in_context),
      m_relation(in_relation),
      m_currentRow(NO_ROW),
      m_trackUnmatched(in_trackUnmatched),
      m_isAtStart(true),
      m_assignedMemory(0),
      m_requiredMemory(in_trackUnmatched ? TRACKER_PAGE_SIZE : 0),
      m_isCanceled(in_isCanceled)
{
    if (!m_trackUnmatched)
    {
        return;
    }
    // The table's columns are the operand's own, listed without being owned.
    m_neededColumns = Support::AutoPtr<DSI::DSIResultSetColumns>(new DSI::DSIResultSetColumns(false));
    for (talvo_uint16 i = 0; i < m_relation.GetColumnCount(); ++i)
    {
        if (!m_relation.GetDataNeeded(i))
        {
            continue;
        }
        DSI::IColumn* in_column = m_relation.GetColumn(i);
        TALVO_ASSERT(in_column);
        // The count before the column is added is the index it will get: with only operand columns
        // 1 and 3 needed, the map is 1 to 0 and 3 to 1.
        m_columnIndexMap[i] = m_neededColumns->GetColumnCount();
        m_neededColumns->AddColumn(in_column);
    }
}

RelationWrapperJoinUnit::~RelationWrapperJoinUnit() = default;

void RelationWrapperJoinUnit::OpenRelation()
{
    m_relation.Open(ETRelationalExpr::Context(DSI::DSI_FORWARD_ONLY));
    // Rows are numbered afresh, or a join opened again would number its first pass from where
    // the last run ended and its flags would not meet its rows.
    m_currentRow = NO_ROW;
    if (m_trackUnmatched)
    {
        if (!m_tracker.IsNull())
        {
            m_tracker->Close();
        }
        m_tracker = Support::AutoPtr<FileRowTracker>(new FileRowTracker(TRACKER_PAGE_SIZE));
        // With no needed column there is nothing to copy, so no table is made: the operand's own
        // rows are stepped through and counted, and ResetRelation resets the operand instead.
        if (!m_columnIndexMap.empty())
        {
            const bool compress = 0 != m_context.GetProperty(DSI::DSI_CONN_SHOULD_COMPRESS)->GetUInt16Value();
            m_tempTable = ETRelationalRetriever::CreateTable(*m_context.GetStatement()->GetParentConnection(),
                                                             m_memoryContext, *m_neededColumns, m_relation, compress,
                                                             8192, 16, 3, true);
            // This reads the operand to its end; from here on rows and cells come from the table
            // alone.
            WriteDataToTempTable();
            m_tempTable->SetCursorType(DSI::DSI_FORWARD_ONLY);
        }
    }
    m_isAtStart = true;
}

void RelationWrapperJoinUnit::WriteDataToTempTable()
{
    std::vector<Support::DataRequest> requests;
    requests.reserve(m_neededColumns->GetColumnCount());
    for (talvo_uint16 i = 0; i < m_neededColumns->GetColumnCount(); ++i)
    {
        requests.emplace_back(*m_neededColumns->GetColumn(i)->GetMetadata(), false);
    }
    ETRelationalRetriever::InitDataRequests(*m_neededColumns, requests);
    for (;;)
    {
        // Tested for each row, since the whole operand is copied within one call.
        CheckAndThrowIfCanceled(m_isCanceled.load(std::memory_order_relaxed));
        if (!m_relation.Move(ETMoveRequest()))
        {
            break;
        }
        m_tempTable->AppendRow();
        for (const std::pair<const talvo_uint16, talvo_uint16>& entry : m_columnIndexMap)
        {
            Support::DataRequest& request = requests[entry.second];
            // The requests are reused from row to row, so the null flag is cleared first and one
            // row's NULL cannot carry over into the next.
            request.GetSqlData()->SetNull(false);
            m_relation.RetrieveData(entry.first, request);
            m_tempTable->WriteData(entry.second, request.GetSqlData(), 0);
        }
    }
}

bool RelationWrapperJoinUnit::MoveToNextRow()
{
    bool moved = false;
    if (m_tempTable.IsNull())
    {
        TALVO_ASSERT(m_relation.IsOpen());
        moved = m_relation.Move(ETMoveRequest());
    }
    else
    {
        // Going to the first row is what rewinds the table: ResetRelation leaves the cursor where
        // it is and only sets m_isAtStart.
        moved = m_isAtStart ? m_tempTable->Move(DSI::DSI_DIR_FIRST, 0) : m_tempTable->Move(DSI::DSI_DIR_NEXT, 1);
    }
    m_isAtStart = false;
    if (moved)
    {
        // A failed move does not count: after three rows, numbered 0 to 2, the fourth call returns
        // false and the number stays 2.
        ++m_currentRow;
    }
    return moved;
}

bool RelationWrapperJoinUnit::RetrieveData(talvo_uint16 in_column, Support::DataRequest& io_request)
{
    if (!m_trackUnmatched)
    {
        return m_relation.RetrieveData(in_column, io_request);
    }
    // Tracking without needed columns: no cell was copied, so NULL is the answer for whichever
    // column is asked.
    if (m_columnIndexMap.empty())
    {
        io_request.GetSqlData()->SetNull(true);
        return false;
    }
    const std::map<talvo_uint16, talvo_uint16>::const_iterator it = m_columnIndexMap.find(in_column);
    TALVO_ASSERT(it != m_columnIndexMap.end());
    return m_tempTable->RetrieveData(it->second, io_request.GetSqlData(), io_request.GetOffset(),
                                     io_request.GetMaxSize());
}

void RelationWrapperJoinUnit::Match()
{
    if (!m_tracker.IsNull())
    {
        m_tracker->Set(m_currentRow);
    }
}

// The answer is final only once the master has been joined with the last block of slave rows;
// before that, a later pass may still match the row.
bool RelationWrapperJoinUnit::IsCurRowUnmatched() const
{
    if (!m_trackUnmatched)
    {
        SE_THROW_INVALID_ARG();
    }
    return !m_tracker->IsSet(m_currentRow);
}

void RelationWrapperJoinUnit::ResetRelation()
{
    if (m_tempTable.IsNull())
    {
        TALVO_ASSERT(m_relation.IsOpen());
        m_relation.Reset();
    }
    m_currentRow = NO_ROW;
    m_isAtStart = true;
}

void RelationWrapperJoinUnit::Reset()
{
    ResetRelation();
    if (m_trackUnmatched)
    {
        TALVO_ASSERT(!m_tracker.IsNull());
        m_tracker->Reset();
    }
}

// Each part is tested before it is closed, so a repeated call finds nothing left to do. The column
// list and index map stay, because only the constructor builds them and OpenRelation needs them
// again.
void RelationWrapperJoinUnit::CloseRelation()
{
    if (m_relation.IsOpen())
    {
        m_relation.Close();
    }
    if (!m_tracker.IsNull())
    {
        m_tracker->Close();
        m_tracker.Clear();
    }
    if (!m_tempTable.IsNull())
    {
        m_tempTable->CloseCursor();
        m_tempTable.Clear();
    }
}

// With 4096 bytes required, an offer of 1000 takes 1000, a following offer of 5000 takes 3096, and
// further offers take 0. The first test also keeps the unsigned subtraction from wrapping.
talvo_uint64 RelationWrapperJoinUnit::AssignMemory(talvo_uint64 in_offered)
{
    if (m_assignedMemory >= m_requiredMemory)
    {
        return 0;
    }
    const talvo_uint64 taken = std::min(in_offered, m_requiredMemory - m_assignedMemory);
    m_assignedMemory += taken;
    return taken;
}
}
}
