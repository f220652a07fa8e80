/*
 * Serves a fetch by one of two roads: whole columns through bulk processors, or row by row through
 * the base cursor's bound cells. DoFetchRowset settles the orientation, the row limit and the
 * bindings, offers the rowset to FetchBulk, and runs its own row loop only when FetchBulk
 * declines, which it does before it has read a row. Both roads share the position:
 * m_rowsetStartRow plus m_rowsetRowCount is the row the next plain fetch starts at, and m_location
 * tells whether the result has ended. Both also gather truncations through OnTruncation and post
 * them in batches, so the counter must be zero when a rowset starts.
 */
#include "ODBC/Cursor/ForwardOnlyCursor.h"

#include "DSI/Core/DSIStmtPropertyKey.h"
#include "DSI/Core/IResult.h"
#include "DSI/Core/IStatement.h"
#include "DSI/Client/IColumn.h"
#include "DSI/Client/IColumns.h"
#include "DSI/Client/ISqlToCBulkConverterFactory.h"
#include "DSI/Core/IConnection.h"
#include "DSI/Core/ODBCSemantics.h"
#include "ODBC/DataProcessing/SqlToCBulkConverterWrapper.h"
#include "ODBC/Driver/Driver.h"
#include "ODBC/Descriptor/AppDescriptor.h"
#include "Support/TypedDataWrapper/ISqlToCBulkConverter.h"
#include "Support/TypedDataWrapper/SqlCData.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/TypeConversionInfo.h"
#include "ODBC/ODBCDiagnostics/DiagManager.h"
#include "ODBC/Statement/Statement.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/ODBCInternalException.h"
#include "Support/TypedDataWrapper/AttributeData.h"

#include <sqlext.h>

#include <algorithm>
#include <set>

using namespace Talvo;
using namespace Talvo::ODBC;
using namespace Talvo::Support;

// The position starts as a rowset of one row at row 0, so the sum of start and count gives row 1
// for the first fetch without a special case. Rebuilding starts out true, which lets the first
// suitable fetch ask the result about bulk support.
ForwardOnlyCursor::ForwardOnlyCursor(Statement& in_statement, DSI::IResult* in_result, DiagManager* in_diagMgr,
                                     bool in_useBookmarks, bool in_restrictGetData)
    : Cursor(in_statement, in_result, in_diagMgr, in_useBookmarks, in_restrictGetData),
      m_truncatedCells(),
      m_numTruncatedCells(0),
      m_rowsetStartRow(0),
      m_maxRows(0),
      m_rowsetRowCount(1),
      m_strictForwardOnly(true),
      m_bulkFetchSupported(false),
      m_rebuildBulkProcessors(true),
      m_rowLimitFromSemantics(false)
{
    DSI::ODBCSemantics& semantics = *Driver::GetDriverUnchecked()->GetSemantics();
    DSI::IStatement& dsiStatement = *in_statement.GetDSIStatement();
    m_strictForwardOnly = semantics.StrictFowardOnlyCursorOrientation(*dsiStatement.GetParentConnection());
    in_result->SetCursorType(DSI::DSI_FORWARD_ONLY);
    // A statement without the property has no limit of its own, which 0 stands for here and in
    // DoFetchRowset.
    const AttributeData* maxRows = dsiStatement.GetProperty(DSI::DSI_STMT_MAX_ROWS);
    m_maxRows = (nullptr != maxRows) ? maxRows->GetUIntNativeValue() : 0;
    // Unsigned wrap-around makes 0 ("no limit") the largest value on both sides.
    const talvo_uint64 limit = semantics.GetRowLimit(dsiStatement);
    // With limit 5 and m_maxRows 0, 4 is less than the wrapped maximum and the limit becomes 5.
    // With limit 0 and m_maxRows 10, the wrapped maximum is not less than 9 and 10 stays. On equal
    // limits the statement's own is kept, so OnRowLimitReached is not called for it.
    if (limit - 1 < m_maxRows - 1)
    {
        m_maxRows = limit;
        m_rowLimitFromSemantics = true;
    }
}

// Defined here and not in the header, where SqlToCBulkConverterWrapper is only declared:
// destroying m_bulkProcessors needs the complete type.
ForwardOnlyCursor::~ForwardOnlyCursor() = default;

talvo_uint64 ForwardOnlyCursor::GetCurrentRow()
{
    // A rowset cut short by the end of the result leaves m_location at AFTER_RESULT_SET, so this
    // throws after it as well, even though rows were delivered.
    if (IN_RESULT_SET != m_location)
    {
        TALVO_THROW(ErrorException(DIAG_INVALID_CURSOR_STATE, ODBC_ERROR, "InvalidCursorPos"));
    }
    return m_rowsetStartRow;
}

void ForwardOnlyCursor::OnTruncation(talvo_uint64 in_row, unsigned short in_column)
{
    // A full cache is posted before the new cell is stored: the 101st truncation posts the first
    // 100 and becomes the first entry of the next batch.
    if (MAX_TRUNCATED_CELLS == m_numTruncatedCells)
    {
        FlushTruncationWarnings();
    }
    const CellCoordinate cell = {static_cast<talvo_int64>(in_row), in_column};
    // The counter, not the vector's size, says how many entries are current. Flushing resets only
    // the counter, so later truncations overwrite old entries and the vector grows only past its
    // earlier peak.
    if (m_truncatedCells.size() == m_numTruncatedCells)
    {
        m_truncatedCells.push_back(cell);
    }
    else
    {
        m_truncatedCells[m_numTruncatedCells] = cell;
    }
    ++m_numTruncatedCells;
}

void ForwardOnlyCursor::FlushTruncationWarnings()
{
    // Entries at or beyond the counter are left over from earlier batches and must not be posted.
    for (talvo_uint64 i = 0; i < m_numTruncatedCells; ++i)
    {
        m_diagMgr->PostWarning(DIAG_STR_RIGHT_TRUNC_WARNING, ODBC_ERROR, "StrRightTruncWarn", m_truncatedCells[i].m_row,
                               m_truncatedCells[i].m_column);
    }
    m_numTruncatedCells = 0;
}

// Leaves the cursor so that the plain fetch following in DoFetchRowset starts at the requested
// row. A target that would need a step backwards, or another orientation, throws before the result
// is moved.
void ForwardOnlyCursor::PositionForEmulatedFetchOrientation(SQLSMALLINT in_orientation, SQLLEN in_offset)
{
    if (m_strictForwardOnly)
    {
        TALVO_THROW(ErrorException(DIAG_FETCH_TYPE_OUT_OF_RANGE, ODBC_ERROR, "FetchTypeNotSupported"));
    }
    // The next plain fetch would start at row F + G; only positions at or after it can be
    // reached by moving forward.
    const talvo_uint64 first = m_rowsetStartRow;
    const talvo_uint64 count = m_rowsetRowCount;
    // With a rowset of 10 rows starting at row 1, the next plain fetch starts at row 11. A
    // relative offset of 10 also means row 11 and skips nothing; 12 means row 13 and skips 2. An
    // absolute offset of 15 skips 15 - 11 = 4 rows.
    talvo_uint64 skip = 0;
    if ((SQL_FETCH_RELATIVE == in_orientation) && (0 < in_offset) && (count <= static_cast<talvo_uint64>(in_offset)))
    {
        skip = static_cast<talvo_uint64>(in_offset) - count;
    }
    else if ((SQL_FETCH_ABSOLUTE == in_orientation) && (0 < in_offset) &&
             (first + count <= static_cast<talvo_uint64>(in_offset)))
    {
        skip = static_cast<talvo_uint64>(in_offset) - (first + count);
    }
    else
    {
        TALVO_THROW(ErrorException(DIAG_FETCH_TYPE_OUT_OF_RANGE, ODBC_ERROR, "FetchTypeNotSupported"));
    }
    // With nothing to skip, the plain fetch already lands on the requested row. Past the end, the
    // caller sees m_location and reports no data.
    if ((0 == skip) || (AFTER_RESULT_SET == m_location))
    {
        return;
    }
    // The skipped rows become a rowset of one row just before the requested one.
    if (!m_result->Move(DSI::DSI_DIR_NEXT, 0))
    {
        m_location = AFTER_RESULT_SET;
        return;
    }
    m_location = IN_RESULT_SET;
    // The first skipped row sits right after the old rowset, so the start moves by the old count
    // before the count becomes 1. Continuing the example of 4 skipped rows, the start goes to 11,
    // the loop takes it to 14, and the next fetch starts at 14 + 1 = 15.
    m_rowsetStartRow += count;
    m_rowsetRowCount = 1;
    for (talvo_uint64 i = 1; i < skip; ++i)
    {
        if (!m_result->Move(DSI::DSI_DIR_NEXT, 0))
        {
            m_location = AFTER_RESULT_SET;
            return;
        }
        ++m_rowsetStartRow;
    }
}

void ForwardOnlyCursor::ReportNoRows(SQLULEN in_size, SQLUSMALLINT* io_rowStatusArray, SQLULEN* out_rowsFetched)
{
    if (nullptr != out_rowsFetched)
    {
        *out_rowsFetched = 0;
    }
    if (nullptr != io_rowStatusArray)
    {
        for (SQLULEN i = 0; i < in_size; ++i)
        {
            io_rowStatusArray[i] = SQL_ROW_NOROW;
        }
    }
}

// Returns SQL_NO_DATA only when the rowset has no row at all. A rowset cut short by the end of the
// result returns a success or error code by its rows, and the call after it gets SQL_NO_DATA from
// m_location without touching the result again.
SQLRETURN ForwardOnlyCursor::DoFetchRowset(SQLSMALLINT in_orientation, SQLLEN in_offset, SQLULEN in_rowsetSize,
                                           AppDescriptor& in_ard, SQLUSMALLINT* io_rowStatusArray,
                                           SQLULEN* out_rowsFetched)
{
    if (SQL_FETCH_NEXT != in_orientation)
    {
        PositionForEmulatedFetchOrientation(in_orientation, in_offset);
    }
    if (AFTER_RESULT_SET == m_location)
    {
        ReportNoRows(in_rowsetSize, io_rowStatusArray, out_rowsFetched);
        ForbidGetDataUntilNextFetch();
        return SQL_NO_DATA;
    }
    // Changed bindings make the bulk processors stale. Setting the flag also lifts an earlier
    // refusal by CanFetchBoundColumnsInBulk, which holds for as long as the flag is false.
    if (CheckBoundColumns(in_ard))
    {
        m_rebuildBulkProcessors = true;
    }

    SQLULEN size = in_rowsetSize;
    if (0 != m_maxRows)
    {
        // Rows consumed so far, those skipped by an emulated orientation included. A rowset of 10
        // rows starting at row 11 gives 11 + 10 - 1 = 20; with a limit of 25, 5 rows are still
        // allowed and a rowset of 10 is cut to 5.
        const talvo_uint64 done = (0 == m_rowsetStartRow) ? 0 : m_rowsetStartRow + m_rowsetRowCount - 1;
        const talvo_uint64 allowed = (done < m_maxRows) ? m_maxRows - done : 0;
        if (0 == allowed)
        {
            // At the row limit the application still learns that no row came.
            m_location = AFTER_RESULT_SET;
            // The data store is told only when the limit in force is its own. As m_location is now
            // AFTER_RESULT_SET, further fetches return earlier and do not tell it again.
            if (m_rowLimitFromSemantics)
            {
                Driver::GetDriverUnchecked()->GetSemantics()->OnRowLimitReached(*m_statement.GetDSIStatement());
            }
            ReportNoRows(in_rowsetSize, io_rowStatusArray, out_rowsFetched);
            ForbidGetDataUntilNextFetch();
            return SQL_NO_DATA;
        }
        size = (size < allowed) ? size : static_cast<SQLULEN>(allowed);
    }
    if (nullptr != io_rowStatusArray)
    {
        // The rows the limit keeps out of the rowset have no row behind them.
        for (SQLULEN row = size; row < in_rowsetSize; ++row)
        {
            io_rowStatusArray[row] = SQL_ROW_NOROW;
        }
    }
    if (size != m_rowsetRowCount)
    {
        m_result->SetFetchRowsetSize(size);
    }
    SetBindingOffsets(in_ard);
    SQLRETURN bulkCode = SQL_SUCCESS;
    // When FetchBulk returns false it has fetched nothing, so the row loop below can serve the
    // same rowset from its first row. bulkCode has a meaning only when it returns true.
    if (MayFetchBulk(size) && FetchBulk(in_ard, size, io_rowStatusArray, out_rowsFetched, bulkCode))
    {
        ForbidGetDataUntilNextFetch();
        return bulkCode;
    }
    // Converters for single cells are needed only once the bulk road has declined the rowset.
    if (m_needToUpdateConvertersForBoundColumns)
    {
        CreateConverters();
    }
    // With no column bound (SQLGetData reads them) rows need no cell work; the cells of a
    // binding just dropped are cleared once all the same.
    const bool anyBound = (0 != m_highestBoundRecord) || !m_boundCells.empty();
    if (anyBound)
    {
        PrepareBoundCells();
    }
    m_numTruncatedCells = 0;
    // Done before the loop, so that SQLGetData is shut off even if a row throws or the result ends
    // early.
    if (2 <= size)
    {
        ForbidGetDataUntilNextFetch();
    }

    talvo_uint64 errors = 0;
    talvo_uint64 missing = 0;
    bool withInfo = false;
    for (SQLULEN row = 1; row <= size; ++row)
    {
        TALVO_ASSERT_MSG(AFTER_RESULT_SET != m_location, "AFTER_RESULT_SET != m_location");
        // The end of the result is found only by a failed move. Cells and warnings of the rows
        // already read are finished here, because the branch for an empty rowset returns from
        // inside the loop.
        if (!m_result->Move(DSI::DSI_DIR_NEXT, 0))
        {
            m_location = AFTER_RESULT_SET;
            if (anyBound)
            {
                FinishBoundCells();
            }
            if (0 != m_numTruncatedCells)
            {
                FlushTruncationWarnings();
            }
            // No row came: the start and count keep describing the previous rowset.
            if (1 == row)
            {
                if (nullptr != out_rowsFetched)
                {
                    *out_rowsFetched = 0;
                }
                return SQL_NO_DATA;
            }
            // If the move fails for row 8 of 10, rows 8 to 10 are missing: 10 - 8 + 1 = 3, and 7
            // rows are reported as fetched.
            missing = size - row + 1;
            if (nullptr != io_rowStatusArray)
            {
                for (SQLULEN rest = row; rest <= size; ++rest)
                {
                    io_rowStatusArray[rest - 1] = SQL_ROW_NOROW;
                }
            }
            break;
        }
        const SQLUSMALLINT status = anyBound ? FetchRow(row) : static_cast<SQLUSMALLINT>(SQL_ROW_SUCCESS);
        if ((SQL_ROW_SUCCESS != status) && (SQL_ROW_ERROR != status) && (SQL_ROW_SUCCESS_WITH_INFO != status))
        {
            TALVO_THROW(ODBCInternalException("InvalidRowStatus"));
        }
        errors += (SQL_ROW_ERROR == status) ? 1 : 0;
        withInfo = withInfo || (SQL_ROW_SUCCESS_WITH_INFO == status);
        if (nullptr != io_rowStatusArray)
        {
            io_rowStatusArray[row - 1] = status;
        }
    }
    if (anyBound)
    {
        FinishBoundCells();
    }
    if (0 != m_numTruncatedCells)
    {
        FlushTruncationWarnings();
    }
    if (nullptr != out_rowsFetched)
    {
        *out_rowsFetched = size - missing;
    }
    // A loop that hit the end has set AFTER_RESULT_SET, which must survive so that the next fetch
    // stops at once.
    if (AFTER_RESULT_SET != m_location)
    {
        m_location = IN_RESULT_SET;
    }
    // The start moves by the previous rowset's count, so this must come before the count is
    // replaced. From start 1 and count 10, a rowset of 7 rows gives start 11 and count 7.
    m_rowsetStartRow += m_rowsetRowCount;
    m_rowsetRowCount = size - missing;
    if (0 < errors)
    {
        // SQL_ERROR means that no delivered row succeeded. With a size of 10 and 3 rows missing, 7
        // errors give SQL_ERROR, while 2 errors give SQL_SUCCESS_WITH_INFO.
        return (errors + missing == size) ? SQL_ERROR : SQL_SUCCESS_WITH_INFO;
    }
    return withInfo ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
}

void ForwardOnlyCursor::ForbidGetDataUntilNextFetch()
{
    m_getDataAllowed.clear();
    m_getDataReadyColumns = 0;
    // The next fetch builds the columns SQLGetData may read again, bindings unchanged or not.
    m_boundColumnsValidatedForFetch = false;
}

void ForwardOnlyCursor::CheckForGetDataErrors(unsigned short in_column)
{
    // The rowset's size is checked ahead of the base class's checks. The count is 1 before the
    // first fetch, so that case is left to the base class.
    if (!RowsetAllowsGetData())
    {
        RefuseGetData(DIAG_INVALID_CURSOR_POS, "InvalidCursorPos", in_column);
    }
    Cursor::CheckForGetDataErrors(in_column);
}

// Tries the factory on each bound column and keeps none of the converters; the wrappers get the
// factory themselves when FetchBulk builds them. Column numbers count from 1 in m_recordCaches and
// from 0 in m_columnTypeInfo.
bool ForwardOnlyCursor::CanFetchBoundColumnsInBulk()
{
    const DSI::ISqlToCBulkConverterFactory& factory = *m_dsiConnection->GetSqlToCBulkConverterFactory();
    for (unsigned short column = 1; column <= m_highestBoundRecord; ++column)
    {
        AppDescriptorRecord* record = m_recordCaches[column].m_record;
        if (nullptr == record)
        {
            continue;
        }
        const SqlTypeMetadata& sqlMetadata = *m_columnTypeInfo[column - 1].m_metadata;
        const SqlCTypeMetadata& cMetadata = *record->GetSqlCData().GetMetadata();
        if (SqlToCBulkConverterWrapper::IsTextIntoNarrowerCharacterSet(sqlMetadata, cMetadata) ||
            factory.Create(sqlMetadata, cMetadata, *m_diagMgr).IsNull())
        {
            return false;
        }
    }
    return true;
}

// Two flags steer this. m_bulkFetchSupported says that bulk mode is on, and
// m_rebuildBulkProcessors that the processors must be made anew. With both false, the present
// bindings have been refused and fetches go row by row until the bindings change.
bool ForwardOnlyCursor::FetchBulk(AppDescriptor& in_ard, SQLULEN in_rowsetSize, SQLUSMALLINT* io_rowStatusArray,
                                  SQLULEN* out_rowsFetched, SQLRETURN& out_code)
{
    if (0 == in_rowsetSize)
    {
        return false;
    }
    // Only the highest bound record is compared, so a gap below it does not matter, and without
    // m_restrictGetData the answer is false whatever is bound.
    const bool allBound = m_restrictGetData && (m_highestBoundRecord == m_columnCount);
    const bool singleRowWithUnbound = (1 == in_rowsetSize) && !allBound;
    if (m_bulkFetchSupported)
    {
        if (singleRowWithUnbound)
        {
            // SQLGetData may follow a single row: leave bulk mode.
            m_bulkFetchSupported = false;
            m_rebuildBulkProcessors = true;
            return false;
        }
    }
    else
    {
        if (singleRowWithUnbound || !m_rebuildBulkProcessors)
        {
            return false;
        }
        std::set<talvo_uint16> bound;
        for (unsigned short column = 1; column <= m_highestBoundRecord; ++column)
        {
            if (nullptr != m_recordCaches[column].m_record)
            {
                bound.insert(static_cast<talvo_uint16>(column - 1));
            }
        }
        // The result takes column numbers counted from 0. If it declines, the rebuild flag stays
        // true and the next suitable fetch asks again, unlike a refusal for want of a converter.
        m_bulkFetchSupported = !bound.empty() && m_result->IsBulkFetchSupported(bound);
        if (!m_bulkFetchSupported)
        {
            m_rebuildBulkProcessors = true;
            return false;
        }
    }

    const talvo_int64 bindOffset = in_ard.GetBindOffset();
    const talvo_int64 bindType = in_ard.GetHeader().GetBindType();
    const bool rebuild = m_rebuildBulkProcessors;
    if (rebuild)
    {
        m_bulkProcessors.clear();
        if (!CanFetchBoundColumnsInBulk())
        {
            // One pair without a bulk converter, or text that may not fit the application's
            // character set, keeps the whole fetch cell by cell, until the bindings change: the
            // answer is the same for every rowset.
            m_bulkFetchSupported = false;
            m_rebuildBulkProcessors = false;
            return false;
        }
    }
    size_t next = 0;
    for (unsigned short column = 1; column <= m_highestBoundRecord; ++column)
    {
        AppDescriptorRecord* record = m_recordCaches[column].m_record;
        if (nullptr == record)
        {
            continue;
        }
        const SqlCTypeMetadata& cMetadata = *record->GetSqlCData().GetMetadata();
        // ODBC ignores the application's buffer length for fixed-length C types, so their own
        // octet length serves as the size, and with column-wise binding as the distance between
        // rows too.
        const SQLLEN bufferLength = cMetadata.IsFixedLengthType() ? cMetadata.GetOctetLength() : cMetadata.GetBufferLength();
        // With row-wise binding the bind type is the size of one row's structure, and values and
        // lengths both step by it. For a bind type of 64, row 3 lies 128 bytes after row 1 in each
        // column. With column-wise binding each array steps by its own element size.
        const SQLLEN dataStride = (SQL_BIND_BY_COLUMN != bindType) ? bindType : bufferLength;
        const SQLLEN lengthStride = (SQL_BIND_BY_COLUMN != bindType) ? bindType : static_cast<SQLLEN>(sizeof(SQLLEN));
        void* data = static_cast<talvo_uint8*>(record->GetSqlCData().GetDataPointer()) + bindOffset;
        // A null length or indicator pointer must stay null: with the offset added it would look
        // like a real address.
        auto offsetOf = [bindOffset](SQLLEN* in_pointer) {
            return (nullptr != in_pointer)
                       ? reinterpret_cast<SQLLEN*>(reinterpret_cast<talvo_uint8*>(in_pointer) + bindOffset)
                       : nullptr;
        };
        SQLLEN* lengths = offsetOf(record->GetOctetLengthPtr());
        SQLLEN* indicators = offsetOf(record->GetIndicatorPtr());
        if (rebuild)
        {
            m_bulkProcessors.emplace_back(new SqlToCBulkConverterWrapper(
                static_cast<talvo_uint16>(column - 1), *m_columnTypeInfo[column - 1].m_metadata, cMetadata, data,
                bufferLength, dataStride, lengths, indicators, lengthStride, *m_diagMgr, *m_typeConversionInfo,
                *m_dsiConnection->GetSqlToCBulkConverterFactory()));
        }
        else
        {
            // next counts bound columns only. The processors were added in the same ascending
            // order with the same gaps left out, so the index meets the processor of this column
            // as long as the set of bindings has not changed.
            m_bulkProcessors[next]->Reset(data, bufferLength, dataStride, lengths, indicators, lengthStride);
        }
        ++next;
    }
    // Cleared only after the loop: if making a processor throws, the flag is still set and the
    // next fetch starts over from an empty list.
    m_rebuildBulkProcessors = false;

    // Plain pointers for the length of this call; m_bulkProcessors keeps the ownership.
    std::vector<DSI::IBulkProcessor*> processors;
    for (const auto& processor : m_bulkProcessors)
    {
        processors.push_back(processor.Get());
    }
    m_numTruncatedCells = 0;
    talvo_uint64 fetched = 0;
    try
    {
        // The result may deliver the rowset in pieces: of 100 rows, a first call returning 60 is
        // followed by a request for 40. Zero rows mean the end.
        while (fetched < in_rowsetSize)
        {
            const talvo_uint64 rows = m_result->BulkFetch(in_rowsetSize - fetched, processors);
            if (0 == rows)
            {
                break;
            }
            fetched += rows;
        }
    }
    catch (...)
    {
        // The statuses and warnings must be taken from the processors before the exception leaves.
        // The position and the fetched count are not updated on this way out.
        ReportRowsBeforeFailure(io_rowStatusArray);
        throw;
    }
    TALVO_ASSERT_MSG(fetched <= in_rowsetSize, "numberFetchedRows <= in_rowsetSize");

    for (unsigned short column = 1; column <= m_highestBoundRecord; ++column)
    {
        AppDescriptorRecord* record = m_recordCaches[column].m_record;
        if (nullptr != record)
        {
            record->SetLengthOffset(record->GetLengthOffset() + static_cast<talvo_int64>(fetched) * record->GetLengthStride());
            SqlCData& data = record->GetSqlCData();
            // Moves the column's offset past the rows just written: 50 rows with a stride of 4
            // bytes add 200.
            data.SetOffset(data.GetOffset() + static_cast<talvo_int64>(fetched) * record->GetDataStride());
        }
    }
    if (nullptr != out_rowsFetched)
    {
        *out_rowsFetched = fetched;
    }
    m_location = IN_RESULT_SET;
    m_rowsetStartRow += m_rowsetRowCount;
    m_rowsetRowCount = fetched;

    if (0 == fetched)
    {
        m_location = AFTER_RESULT_SET;
        out_code = SQL_NO_DATA;
    }
    else
    {
        // The loop above stops short only when the result has no more rows, so the next fetch can
        // answer SQL_NO_DATA without asking it.
        if (fetched < in_rowsetSize)
        {
            m_location = AFTER_RESULT_SET;
        }
        // The return code is worked out from the statuses, so they are needed even when the
        // application gave no array.
        std::vector<SQLUSMALLINT> scratch;
        SQLUSMALLINT* statuses = io_rowStatusArray;
        if (nullptr == statuses)
        {
            scratch.resize(static_cast<size_t>(fetched));
            statuses = scratch.data();
        }
        for (talvo_uint64 row = 0; row < fetched; ++row)
        {
            statuses[row] = SQL_ROW_SUCCESS;
        }
        std::vector<CellCoordinate> cells;
        for (const auto& processor : m_bulkProcessors)
        {
            SqlToCBulkConverterWrapper::DiagnosticListener& listener = processor->GetListener();
            // Errors are marked before truncations are looked at. A truncation raises only a row
            // that is still SQL_ROW_SUCCESS, so a row with both stays SQL_ROW_ERROR. Listeners
            // count rows from 1, the array from 0.
            for (unsigned long row : listener.GetRowsWithErrors())
            {
                TALVO_ASSERT_MSG(row >= 1, "*errorIter >= 1");
                statuses[row - 1] = SQL_ROW_ERROR;
            }
            listener.DrainCachedWarnings(cells);
        }
        // As cell by cell, a string truncation makes its row SQL_ROW_SUCCESS_WITH_INFO; other
        // warnings are posted and leave the row as it is.
        for (const CellCoordinate& cell : cells)
        {
            TALVO_ASSERT_MSG(cell.m_row >= 1, "*warningIter >= 1");
            SQLUSMALLINT& status = statuses[cell.m_row - 1];
            if (SQL_ROW_SUCCESS == status)
            {
                status = SQL_ROW_SUCCESS_WITH_INFO;
            }
            OnTruncation(static_cast<talvo_uint64>(cell.m_row), cell.m_column);
        }
        // Posts the last batch, which OnTruncation leaves in the cache: of 130 truncations it has
        // posted 100 itself, and 30 go out here.
        FlushTruncationWarnings();
        talvo_uint64 errors = 0;
        bool withInfo = false;
        for (talvo_uint64 row = 0; row < fetched; ++row)
        {
            errors += (SQL_ROW_ERROR == statuses[row]) ? 1 : 0;
            withInfo = withInfo || (SQL_ROW_SUCCESS_WITH_INFO == statuses[row]);
        }
        // If 5 rows were fetched, 5 errors give SQL_ERROR, and 2 errors or a single truncated row
        // give SQL_SUCCESS_WITH_INFO.
        out_code = (errors == fetched) ? SQL_ERROR : ((0 < errors) || withInfo) ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
    }
    // Entries past the fetched rows have no row; with nothing fetched that is the whole range.
    if (nullptr != io_rowStatusArray)
    {
        for (talvo_uint64 row = fetched; row < in_rowsetSize; ++row)
        {
            io_rowStatusArray[row] = SQL_ROW_NOROW;
        }
    }
    return true;
}

void ForwardOnlyCursor::ReportRowsBeforeFailure(SQLUSMALLINT* io_rowStatusArray)
{
    // Cell by cell the rows before the failing one have their statuses, the rest of the rowset
    // keeps what it had, and the truncations before the failing cell went through the cache of
    // truncated cells, which posts them only as it fills up.
    talvo_uint64 before = ~talvo_uint64(0);
    std::vector<CellCoordinate> cells;
    for (const auto& processor : m_bulkProcessors)
    {
        // A row is complete only when every column has processed it, so the slowest processor
        // decides: counts of 7, 5 and 5 leave 5 complete rows.
        before = std::min(before, processor->GetRowsProcessed());
        processor->GetListener().DrainCachedWarnings(cells);
    }
    // The processors hand over their cells column by column. Sorting by row and then column
    // restores the order in which the row loop would meet them, and so decides which cells fall
    // into the full batches.
    std::sort(cells.begin(), cells.end(), [](const CellCoordinate& in_left, const CellCoordinate& in_right) {
        return (in_left.m_row != in_right.m_row) ? (in_left.m_row < in_right.m_row) : (in_left.m_column < in_right.m_column);
    });
    if (nullptr != io_rowStatusArray)
    {
        for (talvo_uint64 row = 0; row < before; ++row)
        {
            io_rowStatusArray[row] = SQL_ROW_SUCCESS;
        }
        for (const CellCoordinate& cell : cells)
        {
            if (static_cast<talvo_uint64>(cell.m_row) <= before)
            {
                io_rowStatusArray[cell.m_row - 1] = SQL_ROW_SUCCESS_WITH_INFO;
            }
        }
        // Errors are written last so that they win over a truncation in the same row.
        for (const auto& processor : m_bulkProcessors)
        {
            for (unsigned long row : processor->GetListener().GetRowsWithErrors())
            {
                if (row <= before)
                {
                    io_rowStatusArray[row - 1] = SQL_ROW_ERROR;
                }
            }
        }
    }
    for (const CellCoordinate& cell : cells)
    {
        OnTruncation(static_cast<talvo_uint64>(cell.m_row), cell.m_column);
    }
    // Drops the unfinished batch without posting it. Of 230 truncations, the 101st and the 201st
    // have each caused 100 to be posted, and the last 30 are given up here.
    m_numTruncatedCells = 0;
}
