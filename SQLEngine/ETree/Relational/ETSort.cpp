/*
 * Sorts the whole operand into a temporary table and answers moves, reads and bookmarks from that
 * table. Open fills and sorts it, sets the cursor type and clears the invalidation flag. Reset
 * looks at that flag: rows that still hold are kept and only marked as rewound, while invalidated
 * ones are read and sorted anew. A kept table's cursor is not moved by Reset, so DoMove has to
 * settle the pending rewind on the next move.
 */
#include "SQLEngine/ETree/Relational/ETSort.h"

#include "SQLEngine/Core/SEOperationCanceledException.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/ETree/ETNodeVisitor.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/TypedDataWrapper/DataRequest.h"

#include <cstring>
#include <set>

namespace Talvo
{
namespace SQLEngine
{
// The cancel flag is held by reference, so a cancellation set while rows are being read is seen by
// DoMove; the flag must outlive this node. The table is created here but gets its rows in Open.
ETSort::ETSort(const DSI::IMemoryContext& in_memoryContext, Support::AutoPtr<ETRelationalExpr> in_operand,
               Support::AutoPtr<DSI::IColumns> in_columns, const std::vector<SESortSpec>& in_sortSpecs,
               talvo_uint16 in_restrictedColCount, const std::atomic<bool>& in_isCanceled,
               DSIExtDataEngineContext* in_context)
    : ETUnaryRelationalExpr(std::move(in_operand)),
      ETCacheInvalidationListener(true),
      m_columns(std::move(in_columns)),
      m_restrictedColCount(in_restrictedColCount),
      m_isCanceled(in_isCanceled),
      m_isRewound(false)
{
    // Tests the member because the parameter has been moved from, and does so before *m_columns is
    // used below.
    if (m_columns.IsNull())
    {
        SE_THROW_INVALID_ARG();
    }
    TALVO_ASSERT_MSG(in_context, "in_context");
    TALVO_ASSERT_MSG(!m_restrictedColCount || (m_restrictedColCount <= m_operand->GetColumnCount()),
                     "!m_restrictedColCount || (m_restrictedColCount <= m_operand->GetColumnCount())");
    TALVO_ASSERT_MSG(!hasDuplicateSortKeys(in_sortSpecs), "!hasDuplicateSortKeys(in_sortSpecs)");
    m_operand->DisableCacheSelectivelyInSubtree();
    m_tempTable = Support::AutoPtr<SortedTemporaryTableWrapper>(new SortedTemporaryTableWrapper(
        in_memoryContext, *m_operand, *m_columns, in_sortSpecs, m_restrictedColCount, m_isCanceled, *in_context));
}

ETSort::~ETSort()
{
    // The table reads the operand and the columns: it goes first.
    m_tempTable.Clear();
}

bool ETSort::hasDuplicateSortKeys(const std::vector<SESortSpec>& in_sortSpecs)
{
    std::set<talvo_uint16> columns;
    for (const SESortSpec& spec : in_sortSpecs)
    {
        // insert reports false for a column already in the set: with columns 2, 0, 2 the third
        // insert fails and the answer is true. Nothing but the column number is compared.
        if (!columns.insert(spec.m_column).second)
        {
            return true;
        }
    }
    return false;
}

void ETSort::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TALVO_ASSERT(in_visitor);
    in_visitor->VisitSort(this);
}

Support::talvo_wstring ETSort::GetLogString() const
{
    return Support::talvo_wstring(L"ETSort");
}

void ETSort::Close()
{
    m_operand->Close();
    m_tempTable->CloseCursor();
}

void ETSort::Open(const Context& in_context)
{
    TALVO_ASSERT_MSG(!m_tempTable.IsNull(), "!m_tempTable.IsNull()");
    m_openContext = in_context;
    m_isRewound = false;
    // The caller's row limit must not reach the operand: a limit of 5 would sort the first five
    // rows read instead of giving the first five in sort order. It goes to the table instead.
    m_operand->Open(Context());
    try
    {
        m_tempTable->Open(in_context);
        m_tempTable->Sort();
        m_tempTable->SetCursorType(in_context.GetCursorType());
        SetInvalidated(false);
    }
    catch (...)
    {
        // IsOpen reports the operand's state, so closing it here makes a failed Open leave this
        // node closed.
        m_operand->Close();
        throw;
    }
}

void ETSort::Reset()
{
    if (!m_operand->IsOpen())
    {
        return;
    }
    if (!IsInvalidated())
    {
        m_isRewound = true;
        return;
    }
    // The operand has to be back at its start before the table is filled from it again.
    m_operand->Reset();
    m_tempTable->CloseCursor();
    m_tempTable->Open(m_openContext);
    m_tempTable->Sort();
    m_tempTable->SetCursorType(m_openContext.GetCursorType());
    SetInvalidated(false);
    m_isRewound = false;
}

bool ETSort::GetRowCount(talvo_uint64& out_rowCount)
{
    out_rowCount = m_tempTable->Size();
    return true;
}

bool ETSort::RetrieveData(talvo_uint16 in_column, Support::DataRequest& io_request)
{
    if (m_tempTable.IsNull())
    {
        SE_THROW_INVALID_OPR("RetrieveData");
    }
    return m_tempTable->RetrieveData(in_column, io_request.GetSqlData(), io_request.GetOffset(), io_request.GetMaxSize());
}

bool ETSort::DoMove(const ETMoveRequest& in_request)
{
    CheckAndThrowIfCanceled(m_isCanceled.load());
    if (m_isRewound)
    {
        // The table's cursor still stands where the last read left it.
        m_isRewound = false;
        // Moves that depend on the current position are answered as if the cursor stood before row
        // 1. The remaining directions name their target themselves and go to the table unchanged.
        switch (in_request.GetDirection())
        {
            case DSI::DSI_DIR_NEXT:
                return m_tempTable->Move(DSI::DSI_DIR_FIRST, 0);
            case DSI::DSI_DIR_PRIOR:
                return false;
            case DSI::DSI_DIR_RELATIVE:
                if (0 < in_request.GetOffset())
                {
                    // Offset 3 goes to the first row and then 2 further, to row 3; offset 1 stops
                    // at the first row. With an empty table FIRST fails and the second move is not
                    // tried.
                    return m_tempTable->Move(DSI::DSI_DIR_FIRST, 0) &&
                           ((1 == in_request.GetOffset()) ||
                            m_tempTable->Move(DSI::DSI_DIR_RELATIVE, in_request.GetOffset() - 1));
                }
                return false;
            default:
                break;
        }
    }
    return m_tempTable->Move(in_request.GetDirection(), in_request.GetOffset());
}

void ETSort::GetBookmark(talvo_uint8* out_bookmark)
{
    const talvo_uint64 row = m_tempTable->GetCurrentRow();
    std::memcpy(out_bookmark, &row, sizeof(row));
}

bool ETSort::GotoBookmark(const talvo_uint8* in_bookmark)
{
    talvo_uint64 row = 0;
    std::memcpy(&row, in_bookmark, sizeof(row));
    // The bookmark sets a position of its own. With the flag left on, a following NEXT would go to
    // the first row instead of the row after the bookmark.
    m_isRewound = false;
    return m_tempTable->Move(DSI::DSI_DIR_ABSOLUTE, static_cast<talvo_int64>(row));
}
}
}
