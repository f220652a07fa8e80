#include "ODBC/Cursor/ForwardOnlyCursor.h"

#include "DSI/Core/DSIStmtPropertyKey.h"
#include "DSI/Core/IResult.h"
#include "DSI/Core/IStatement.h"
#include "ODBC/Descriptor/AppDescriptor.h"
#include "ODBC/ODBCDiagnostics/DiagManager.h"
#include "ODBC/Statement/Statement.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/ODBCInternalException.h"
#include "Support/TypedDataWrapper/AttributeData.h"

#include <sqlext.h>

using namespace Talvo;
using namespace Talvo::ODBC;
using namespace Talvo::Support;

ForwardOnlyCursor::ForwardOnlyCursor(Statement& in_statement, DSI::IResult* in_result, DiagManager* in_diagMgr,
                                     bool in_useBookmarks, bool in_restrictGetData)
    : Cursor(in_statement, in_result, in_diagMgr, in_useBookmarks, in_restrictGetData),
      m_truncatedCells(),
      m_numTruncatedCells(0),
      m_rowsetStartRow(0),
      m_maxRows(0),
      m_rowsetRowCount(1),
      // This driver's results move forward only: no orientation but FETCH_NEXT is emulated.
      m_strictForwardOnly(true)
{
    in_result->SetCursorType(DSI::DSI_FORWARD_ONLY);
    const AttributeData* maxRows = in_statement.GetDSIStatement()->GetProperty(DSI::DSI_STMT_MAX_ROWS);
    m_maxRows = (nullptr != maxRows) ? maxRows->GetUIntNativeValue() : 0;
}

ForwardOnlyCursor::~ForwardOnlyCursor() = default;

talvo_uint64 ForwardOnlyCursor::GetCurrentRow()
{
    if (IN_RESULT_SET != m_location)
    {
        TALVO_THROW(ErrorException(DIAG_INVALID_CURSOR_STATE, ODBC_ERROR, "InvalidCursorPos"));
    }
    return m_rowsetStartRow;
}

void ForwardOnlyCursor::OnTruncation(talvo_uint64 in_row, unsigned short in_column)
{
    if (MAX_TRUNCATED_CELLS == m_numTruncatedCells)
    {
        FlushTruncationWarnings();
    }
    m_truncatedCells[m_numTruncatedCells++] = {static_cast<talvo_int64>(in_row), in_column};
}

void ForwardOnlyCursor::FlushTruncationWarnings()
{
    for (talvo_uint64 i = 0; i < m_numTruncatedCells; ++i)
    {
        m_diagMgr->PostWarning(DIAG_STR_RIGHT_TRUNC_WARNING, ODBC_ERROR, "StrRightTruncWarn", m_truncatedCells[i].m_row,
                               m_truncatedCells[i].m_column);
    }
    m_numTruncatedCells = 0;
}

void ForwardOnlyCursor::PositionForEmulatedFetchOrientation(SQLSMALLINT /*in_orientation*/, SQLLEN /*in_offset*/)
{
    if (m_strictForwardOnly)
    {
        TALVO_THROW(ErrorException(DIAG_FETCH_TYPE_OUT_OF_RANGE, ODBC_ERROR, "FetchTypeNotSupported"));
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
        m_getDataAllowed.clear();
        return SQL_NO_DATA;
    }
    CheckBoundColumns(in_ard);

    SQLULEN size = in_rowsetSize;
    if (0 != m_maxRows)
    {
        const talvo_uint64 done = (0 == m_rowsetStartRow) ? 0 : m_rowsetStartRow + m_rowsetRowCount - 1;
        const talvo_uint64 allowed = (done < m_maxRows) ? m_maxRows - done : 0;
        if (0 == allowed)
        {
            // At the row limit the application still learns that no row came.
            m_location = AFTER_RESULT_SET;
            ReportNoRows(in_rowsetSize, io_rowStatusArray, out_rowsFetched);
            m_getDataAllowed.clear();
            return SQL_NO_DATA;
        }
        size = (size < allowed) ? size : static_cast<SQLULEN>(allowed);
    }
    if (size != m_rowsetRowCount)
    {
        m_result->SetFetchRowsetSize(size);
    }
    SetBindingOffsets(in_ard);
    if (m_needToUpdateConvertersForBoundColumns)
    {
        CreateConverters();
    }
    m_numTruncatedCells = 0;
    if (2 <= size)
    {
        m_getDataAllowed.clear();
    }

    talvo_uint64 errors = 0;
    talvo_uint64 missing = 0;
    bool withInfo = false;
    for (SQLULEN row = 1; row <= size; ++row)
    {
        TALVO_ASSERT_MSG(AFTER_RESULT_SET != m_location, "AFTER_RESULT_SET != m_location");
        if (!m_result->Move(DSI::DSI_DIR_NEXT, 0))
        {
            m_location = AFTER_RESULT_SET;
            FlushTruncationWarnings();
            if (1 == row)
            {
                if (nullptr != out_rowsFetched)
                {
                    *out_rowsFetched = 0;
                }
                return SQL_NO_DATA;
            }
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
        const SQLUSMALLINT status = FetchRow(row);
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
    FlushTruncationWarnings();
    if (nullptr != out_rowsFetched)
    {
        *out_rowsFetched = size - missing;
    }
    if (AFTER_RESULT_SET != m_location)
    {
        m_location = IN_RESULT_SET;
    }
    m_rowsetStartRow += m_rowsetRowCount;
    m_rowsetRowCount = size - missing;
    if (0 < errors)
    {
        return (errors + missing == size) ? SQL_ERROR : SQL_SUCCESS_WITH_INFO;
    }
    return withInfo ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
}

void ForwardOnlyCursor::CheckForGetDataErrors(unsigned short in_column)
{
    if (2 <= m_rowsetRowCount)
    {
        TALVO_THROW(ErrorException(DIAG_INVALID_CURSOR_POS, ODBC_ERROR, "InvalidCursorPos", 0, in_column));
    }
    Cursor::CheckForGetDataErrors(in_column);
}
