/*
 * Walks a server result forward, row by row or in column segments, over buffers handed out by a
 * fetch thread object. The first move creates that object and looks up the row context and column
 * retrievers; reading a cell before then raises an error. MoveToNextRow steps through the rows of
 * a sub-page, then to the buffer's next non-empty sub-page, then to the next buffer. FetchSegments
 * makes the same moves and leaves the last delivered row current, so both ways of reading can
 * follow each other.
 */
#include "Fenro/DataEngine/FenroResultSetBase.h"

#include "DSI/Client/DSIResultSetColumns.h"
#include "DSI/Client/IBulkProcessor.h"
#include "Fenro/Core/FenroStatement.h"
#include "Fenro/DataEngine/FenroFetchThread.h"
#include "Fenro/HiveClient/IFenroResultSetClient.h"
#include "Fenro/HiveClient/FenroColumnSegmentFill.h"
#include "Fenro/HiveClient/FenroDataRetrieverTypes.h"
#include "Fenro/HiveClient/FenroQueryExecutionContext.h"
#include "Fenro/HiveClient/FenroRowSetBuffer.h"
#include "Fenro/HiveClient/FenroTextValueDataRetrievers.h"
#include "Fenro/Core/IFenroHiveClient.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/OperationCanceledException.h"
#include "Support/Logging/LogHelpers.h"

#include <algorithm>
#include <exception>

using namespace Talvo::Support;

namespace Talvo
{
namespace Fenro
{
namespace
{
    constexpr const char* LOG_NAMESPACE = "Talvo::Gravlin";
    constexpr const char* LOG_CLASS = "GVResultSetBase";

    // Shared by every result whose statement returns a row count.
    DSI::DSIResultSetColumns& EmptySelectColumns()
    {
        static DSI::DSIResultSetColumns s_emptySelectColumns(false);
        return s_emptySelectColumns;
    }
}

// m_resultClient is derived from m_client, which works because m_client is declared earlier in the
// class and members are initialised in declaration order. The row context and retrievers stay null
// until the first move.
FenroResultSetBase::FenroResultSetBase(FenroStatement& in_statement, FenroSettings& in_settings,
                                       FenroQueryExecutionContext* in_context) :
    m_statement(&in_statement),
    m_client(&in_statement.GetClient()),
    m_settings(&in_settings),
    m_context(in_context),
    m_log(in_statement.GetLog()),
    m_warningListener(in_statement.GetWarningListener()),
    m_isRowParsingRequired(false),
    m_isNullCellInfosRequired(false),
    m_resultClient(&GetResultSetClient(*m_client)),
    m_rowContext(nullptr),
    m_retrievers(nullptr)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "GVResultSetBase");
    // These two flags are declared before m_resultClient and so are initialised before it; the
    // client can only be asked here in the body.
    m_isRowParsingRequired = m_resultClient->IsRowParsingRequired();
    m_isNullCellInfosRequired = m_resultClient->IsNullCellInfosRequired();
}

FenroResultSetBase::~FenroResultSetBase()
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "~GVResultSetBase");
    if (!m_fetchThread.IsNull())
    {
        // A fill stuck on a frozen server is cut, so closing never hangs.
        m_fetchThread->Shutdown();
        m_fetchThread.Attach(nullptr);
    }
    // The fetch thread was given the context and a reference to its cancel flag, so the context is
    // released only after the thread object is gone.
    m_ownedContext.Attach(nullptr);
}

bool FenroResultSetBase::RetrieveData(talvo_uint16 in_column, SqlData* io_data, talvo_int64 in_offset,
                                      talvo_int64 in_maxSize)
{
    if (nullptr == io_data)
    {
        // Does not return, so the dereference below is reached only with a valid pointer.
        ThrowRetrieveError();
    }
    return RetrieveCell(in_column, *io_data, in_offset, in_maxSize);
}

void FenroResultSetBase::ThrowRetrieveError()
{
    TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, FENRO_ERROR, talvo_wstring(L"FenroGenericRSFetchError")));
}

bool FenroResultSetBase::HasRowCount()
{
    return false;
}

talvo_uint64 FenroResultSetBase::GetRowCount()
{
    return ROW_COUNT_UNKNOWN;
}

DSI::IColumns* FenroResultSetBase::GetSelectColumns()
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "GetSelectColumns");
    // The type goes first through the virtual GetResultType, so a derived class can turn the
    // result into one without columns. The null check covers a result whose context has not been
    // attached yet.
    if ((DSI::DSI_ROW_COUNT == GetResultType()) || (nullptr == m_context))
    {
        return &EmptySelectColumns();
    }
    return m_resultClient->GetResultSetSchema(*m_context);
}

void FenroResultSetBase::GetCatalogName(talvo_wstring& /*out_name*/)
{
    TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, FENRO_ERROR, talvo_wstring(L"FenroIllegalOperation")));
}

void FenroResultSetBase::GetSchemaName(talvo_wstring& /*out_name*/)
{
    TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, FENRO_ERROR, talvo_wstring(L"FenroIllegalOperation")));
}

void FenroResultSetBase::GetTableName(talvo_wstring& /*out_name*/)
{
    TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, FENRO_ERROR, talvo_wstring(L"FenroIllegalOperation")));
}

bool FenroResultSetBase::IsOffsetSupported()
{
    return false;
}

SharedPtr<SQLEngine::DSIExtResultSet> FenroResultSetBase::Clone() const
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "Clone");
    // The clone borrows m_context and leaves its own m_ownedContext empty, so the context has to
    // outlive the clone.
    return SharedPtr<SQLEngine::DSIExtResultSet>(new FenroResultSetBase(*m_statement, *m_settings, m_context));
}

void FenroResultSetBase::SetCurrentRow(FenroRowSetBuffer& io_buffer, talvo_uint64 in_rowIdx)
{
    // The distance is taken from the old row index, so this must run before that index is
    // overwritten. Going from index 4 to 9 adds 5 to m_currentRow.
    m_currentRow += static_cast<talvo_int64>(in_rowIdx - m_rowContext->m_currentRowIdx);
    m_rowContext->m_currentRowIdx = in_rowIdx;
    // Rows skipped in bulk never went through AdvanceNullCursor, so the null position is computed
    // afresh: row 13 gives byte 1, bit 5.
    io_buffer.m_nullByteIdx = static_cast<size_t>(in_rowIdx / 8);
    io_buffer.m_nullBitIdx = static_cast<talvo_uint8>(in_rowIdx % 8);
}

// One unsuitable column turns bulk reading off for the whole set. Results that need row parsing
// are refused too, since their rows are parsed one at a time in MoveToNextRow.
bool FenroResultSetBase::AreColumnsBulkReadable(const std::set<talvo_uint16>& in_columns)
{
    if ((nullptr == m_context) || m_isRowParsingRequired || in_columns.empty() ||
        (DSI::DSI_RESULT_SET != GetResultType()))
    {
        return false;
    }
    const std::vector<IFenroDataRetriever*>& retrievers = m_resultClient->GetDataRetrievers(*m_context);
    for (talvo_uint16 column : in_columns)
    {
        if ((column >= retrievers.size()) || (nullptr == retrievers[column]) || !retrievers[column]->IsBulkReadable())
        {
            return false;
        }
    }
    return true;
}

namespace
{
    /// The first in_rows rows of a segment.
    Support::AbstractColumnSegment Prefix(const Support::AbstractColumnSegment& in_segment, talvo_uint64 in_rows)
    {
        // Only the copy gets the shorter row count; the segment in the store keeps its full count
        // for later calls.
        Support::AbstractColumnSegment prefix = in_segment;
        prefix.m_rowCount = in_rows;
        return prefix;
    }
}

talvo_uint64 FenroResultSetBase::FetchSegments(talvo_uint64 in_rowCount,
                                               const std::vector<DSI::IBulkProcessor*>& in_processors)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "FetchSegments");
    // Store p serves processor p. The list grows but is not shrunk, so it may hold more stores
    // than there are processors; loops therefore run to the processor count.
    while (m_segmentStores.size() < in_processors.size())
    {
        m_segmentStores.emplace_back(new FenroSegmentStore());
    }
    talvo_uint64 delivered = 0;
    while (delivered < in_rowCount)
    {
        // The cell road's move: cancel, the next sub-page or buffer, a failed fetch.
        if (!Move(DSI::DSI_DIR_NEXT, 0))
        {
            break;
        }
        FenroRowSetBuffer& buffer = *m_rowContext->m_currentBuffer;
        const talvo_uint64 first = m_rowContext->m_currentRowIdx;
        // A batch ends at the sub-page's end or at the rows still wanted, whichever comes first.
        // With 10 rows wanted and a sub-page of 6, the first round takes 6 and the next at most 4.
        const talvo_uint64 count = std::min(in_rowCount - delivered, buffer.m_subPageEndRowIdx - first);
        const unsigned long firstRow = static_cast<unsigned long>(m_currentRow);
        // One past the batch stands for "no failure", so any failing row inside the batch compares
        // lower.
        talvo_uint64 failedRow = first + count;
        size_t failedColumn = in_processors.size();
        std::exception_ptr failure;
        for (size_t p = 0; p < in_processors.size(); ++p)
        {
            const talvo_uint16 column = in_processors[p]->GetColumnIndex();
            if (column >= m_retrievers->size())
            {
                ThrowRetrieveError();
            }
            FenroSegmentStore& store = *m_segmentStores[p];
            // Stores are reused from batch to batch; cuts left from the previous one would be
            // posted twice.
            store.m_heldCuts.clear();
            store.m_takesDecimalTexts = in_processors[p]->TakesDecimalTexts();
            try
            {
                (*m_retrievers)[column]->FillSegment(first, count, firstRow, store);
            }
            catch (...)
            {
                // Cell by cell the first failing row, in column order, raises its error.
                if (store.m_failedRow < failedRow)
                {
                    // The comparison is strict, so on the same row the earlier column wins. If
                    // column 0 fails at row 7 and columns 1 and 2 at row 4, the error of column 1
                    // is kept. The loop still goes on, because a later column may fail on an
                    // earlier row.
                    failedRow = store.m_failedRow;
                    failedColumn = p;
                    failure = std::current_exception();
                }
            }
        }
        // Nothing of this batch has reached a processor yet. failedRow counts within the buffer
        // while held cuts count from the batch's first row, hence the subtraction of first.
        if (failure)
        {
            // The failing row becomes the current one, as a move onto it would leave it.
            PostHeldCuts(in_processors.size(), failedRow - first, failedColumn, false);
            SetCurrentRow(buffer, failedRow);
            std::rethrow_exception(failure);
        }
        // Cell by cell the rows go one by one, each column by column, and the first value whose
        // conversion fails ends the fetch: every column converts the rows before that cell's
        // row, the columns before it that row too, and the failing column raises its error.
        talvo_uint64 bound = count;
        size_t failing = in_processors.size();
        for (size_t p = 0; p < in_processors.size(); ++p)
        {
            if (in_processors[p]->MayFail())
            {
                // Each processor searches only the rows before the earliest failure so far. With
                // 10 rows, a failure of column 0 at row 6 lowers bound to 6; column 1 then sees
                // rows 0 to 5, and a failure at row 3 makes it the failing one. A result equal to
                // bound means none was found.
                const talvo_uint64 row = in_processors[p]->FindFailingRow(Prefix(m_segmentStores[p]->m_segment, bound));
                if (row < bound)
                {
                    bound = row;
                    failing = p;
                }
            }
        }
        const bool fails = (failing < in_processors.size());
        // Without a failure, bound is the whole batch, so every held cut is posted.
        PostHeldCuts(in_processors.size(), bound, failing, true);
        // On success the last delivered row becomes current, not the one after it, because the
        // next Move advances by one first. On a failure the failing row becomes current.
        SetCurrentRow(buffer, fails ? first + bound : first + count - 1);
        for (size_t p = 0; p < in_processors.size(); ++p)
        {
            if (p != failing)
            {
                // With bound 3 and column 1 failing, column 0 gets 4 rows and column 2 gets 3.
                // Column 1 is left out here, because its exception would keep the columns after it
                // from being processed.
                in_processors[p]->Process(Prefix(m_segmentStores[p]->m_segment, bound + ((fails && (p < failing)) ? 1 : 0)));
            }
        }
        if (fails)
        {
            in_processors[failing]->Process(Prefix(m_segmentStores[failing]->m_segment, bound + 1));
            TALVO_ASSERT_MSG(false, "%s", "The failing value raises its error");
        }
        delivered += count;
    }
    return delivered;
}

void FenroResultSetBase::PostHeldCuts(size_t in_stores, talvo_uint64 in_row, size_t in_column, bool in_cellRead)
{
    // Cell by cell every cell before (in_row, in_column) was read, and that cell too when it was
    // read before its conversion failed.
    for (size_t p = 0; p < in_stores; ++p)
    {
        const FenroSegmentStore& store = *m_segmentStores[p];
        for (const FenroSegmentStore::HeldCut& cut : store.m_heldCuts)
        {
            // For in_row 3 and in_column 1, this posts the cuts of rows 0 to 2 in all columns and
            // of row 3 in column 0; row 3 in column 1 is added only when in_cellRead is set.
            if ((cut.m_index < in_row) || ((cut.m_index == in_row) && ((p < in_column) || (in_cellRead && (p == in_column)))))
            {
                PostDecimalCutWarning(cut.m_text, cut.m_row, cut.m_column, *store.m_cutListener);
            }
        }
    }
}

bool FenroResultSetBase::IsWholeResultAtHand(const FenroQueryExecutionContext& in_context)
{
    // The execution's reply held the rows and said there are no more, in columns or batches of
    // its own (no result files to download).
    const auto* context = dynamic_cast<const FenroHS2AutoQueryExecutionContext*>(&in_context);
    if ((nullptr == context) || !context->m_hasDirectResultSet || (nullptr == context->m_directResults) ||
        context->m_hasResultLinks)
    {
        return false;
    }
    const apache::hive::service::cli::thrift::TFetchResultsResp& rows = context->m_directResults->resultSet;
    // The Thrift __isset flags tell whether the reply carried a field at all. A reply that leaves
    // out hasMoreRows says nothing about the end, so it does not count as complete.
    return rows.__isset.results && rows.__isset.hasMoreRows && !rows.hasMoreRows &&
           !rows.results.__isset.resultLinks;
}

void FenroResultSetBase::DoCloseCursor()
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "DoCloseCursor");
    if (nullptr != m_context)
    {
        // Goes through the client because m_rowContext is still null before the first move. Once
        // rows have been read, the null buffer makes the next MoveToNextRow return false.
        m_resultClient->GetCurrentRowContext(*m_context).m_currentBuffer = nullptr;
    }
}

void FenroResultSetBase::MoveToBeforeFirstRow()
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "MoveToBeforeFirstRow");
}

// When no sub-page with rows is left, the row index stays as it was and the caller has to fetch
// another buffer.
bool FenroResultSetBase::MoveToFirstRowOfSubPage()
{
    FenroRowSetBuffer& buffer = *m_rowContext->m_currentBuffer;
    if (!buffer.MoveToNextNonEmptySubPage())
    {
        return false;
    }
    m_rowContext->m_currentRowIdx = buffer.m_subPageStartRowIdx;
    return true;
}

bool FenroResultSetBase::MoveToNextRow()
{
    // Written by CancelExecute on another thread; each move reads it once.
    if (m_context->m_cancelFlag.load())
    {
        TALVO_THROW(DSI::OperationCanceledException(FENRO_ERROR, talvo_wstring(L"FenroQueryCancelled")));
    }
    // No fetch thread object yet means this is the first move: there is no current row to step
    // from, so a buffer is fetched at once.
    bool isNextBufferNeeded = m_fetchThread.IsNull();
    if (isNextBufferNeeded)
    {
        m_rowContext = &m_resultClient->GetCurrentRowContext(*m_context);
        m_retrievers = &m_resultClient->GetDataRetrievers(*m_context);
        m_fetchThread.Attach(new FenroFetchThread(m_context, m_context->m_cancelFlag, m_resultClient, m_log,
                                                  *m_settings));
        // With all rows already in the reply there is nothing to prefetch, so the buffers are
        // filled on the calling thread and no background thread is started.
        if (IsWholeResultAtHand(*m_context))
        {
            m_fetchThread->FillOnCallersThread();
        }
        else
        {
            m_fetchThread->Start();
        }
    }
    else if (nullptr == m_rowContext->m_currentBuffer)
    {
        // Exhausted, or the cursor was closed.
        return false;
    }
    else
    {
        FenroRowSetBuffer& buffer = *m_rowContext->m_currentBuffer;
        ++m_rowContext->m_currentRowIdx;
        if (m_rowContext->m_currentRowIdx < buffer.m_subPageEndRowIdx)
        {
            // The null position has to move together with the row index; it is advanced only for
            // results whose client asks for null cell information.
            if (m_isNullCellInfosRequired)
            {
                buffer.AdvanceNullCursor();
            }
        }
        else
        {
            // Checked only when the sub-page has no further row, so rows ahead of the error are
            // still delivered first.
            if (buffer.m_isServerError || buffer.m_isConnectionError || buffer.m_isGenericFetchError ||
                buffer.m_isFetchSizeTooBig)
            {
                TALVO_LOG_ERROR(m_log, LOG_NAMESPACE, LOG_CLASS, "MoveToNextRow",
                                "Fetch attempted after previous fetch errored out. Throwing previous error.");
                m_resultClient->ThrowOnFetchFailure(*m_context);
            }
            isNextBufferNeeded = !MoveToFirstRowOfSubPage();
        }
    }
    while (isNextBufferNeeded)
    {
        // The current buffer goes in, and the next one comes back through the same variable, even
        // when the call throws.
        FenroRowSetBuffer* buffer = m_rowContext->m_currentBuffer;
        bool isOk = false;
        try
        {
            isOk = m_fetchThread->GetNextBuffer(buffer);
        }
        catch (...)
        {
            // The failed buffer stays current, so every later move raises its error again.
            m_rowContext->m_currentBuffer = buffer;
            // Parks the index at the sub-page's end: with an end of 40, the next move makes it 41,
            // which is not below 40, and so reaches the check of the error flags above.
            m_rowContext->m_currentRowIdx = (nullptr != buffer) ? buffer->m_subPageEndRowIdx : 0;
            throw;
        }
        m_rowContext->m_currentBuffer = buffer;
        // Comes before the test of isOk, so that a failed fetch is not taken for the end of the
        // rows.
        m_resultClient->ThrowOnFetchFailure(*m_context);
        if (!isOk)
        {
            // A null buffer marks the end: later moves return false without asking the fetch
            // thread again.
            m_rowContext->m_currentBuffer = nullptr;
            return false;
        }
        // A buffer whose sub-pages are all empty gives no row: take the next one.
        isNextBufferNeeded = !MoveToFirstRowOfSubPage();
    }
    if (m_isRowParsingRequired)
    {
        // Parsing works on the context's current row, so it has to wait until the row index is
        // settled.
        m_resultClient->ParseCurrentRow(*m_context);
    }
    return true;
}
}
}
