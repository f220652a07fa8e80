/*
 * Reads one column of the current row into the caller's buffer and turns the outcome into an ODBC
 * return code. Statement::GetDataFrame takes the statement lock, clears old diagnostics and lets
 * the current state read: a state with a cursor through StatementStateCursor::GetDataOnRow,
 * another through its own SQLGetData. Exceptions from the read end in the frame, which posts them
 * to the statement's diagnostics. For a cancelable call the frame also brackets the read with a
 * flag kept under a second lock.
 */
#pragma once
// SQLGetData's frame on the statement and the cursor states' read, inline: the export folds
// both into its own frame, as SQLGetData runs once per cell.

#include "ODBC/Connection/HandleMethodFrame.h"
#include "ODBC/Cursor/Cursor.h"
#include "ODBC/Cursor/CursorReadyData.h"
#include "ODBC/Driver/Driver.h"
#include "ODBC/ODBCDiagnostics/DiagManager.h"
#include "ODBC/QueryManager/QueryManager.h"
#include "ODBC/Statement/Statement.h"
#include "ODBC/Statement/StatementStateCursor.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/PlatformAbstraction/CriticalSection.h"

namespace Talvo
{
namespace ODBC
{
    __attribute__((always_inline)) inline StatementStateResult StatementStateCursor::GetDataOnRow(
        SQLUSMALLINT in_columnNumber, SQLSMALLINT in_targetType, SQLPOINTER out_targetValue, SQLLEN in_bufferLength,
        SQLLEN* out_strLenOrInd)
    {
        if (!m_isOnRow)
        {
            RefuseCursorState();
        }
        // The statement's query manager read in place; the checked accessor only to refuse its absence.
        QueryManager* queryManager = m_statement.GetQueryManager();
        // With no query manager, the second branch throws from the state's GetQueryManager(), so
        // no null pointer is dereferenced here.
        Cursor* cursor = (nullptr != queryManager) ? queryManager->GetCursor() : GetQueryManager().GetCursor();
        TALVO_ASSERT_MSG(nullptr != cursor, "cursor");
        // IsGetDataReady must accept these same arguments before GetReadyData is called; other
        // reads take the general path below, which needs the ARD.
        if (cursor->IsGetDataReady(in_columnNumber, in_targetType, out_targetValue, in_bufferLength))
        {
            return {nullptr, cursor->GetReadyData(in_columnNumber, out_targetValue, in_bufferLength, out_strLenOrInd)};
        }
        // No statement type overrides GetARD: read without the virtual call.
        return {nullptr, cursor->GetData(*m_statement.Statement::GetARD(), in_columnNumber, in_targetType,
                                         out_targetValue, in_bufferLength, out_strLenOrInd)};
    }

    __attribute__((always_inline)) inline SQLRETURN Statement::GetDataFrame(bool in_isCancelable,
                                                                            SQLUSMALLINT in_columnNumber,
                                                                            SQLSMALLINT in_targetType,
                                                                            SQLPOINTER out_targetValue,
                                                                            SQLLEN in_bufferLength,
                                                                            SQLLEN* out_strLenOrInd)
    {
        // The statement lock is held for the whole call, and the cancel lock is taken inside it,
        // in that order both times.
        Support::CriticalSectionLock lock(m_criticalSection);
        const bool isCancelable = in_isCancelable;
        SQLRETURN result = SQL_ERROR;
        try
        {
            if (isCancelable)
            {
                // Held only for this block, so the cancel lock is free while the read runs. An old
                // cancel request is cleared before the flag goes up, so it cannot hit this call.
                Support::CriticalSectionLock cancelLock(m_cancelCriticalSection);
                ClearPendingCancel();
                m_isInCancelableFunction = true;
            }
            m_diagMgr.Clear();
            if (m_state->HasCursor())
            {
                // Every state with a cursor is a StatementStateCursor, whose SQLGetData never
                // changes the state: its read called directly, once per cell.
                StatementStateCursor& cursorState = static_cast<StatementStateCursor&>(*m_state);
                const StatementStateResult next = cursorState.GetDataOnRow(in_columnNumber, in_targetType,
                                                                           out_targetValue, in_bufferLength,
                                                                           out_strLenOrInd);
                result = HandleMethodFrame::PromoteReturnCode(m_diagMgr, next.second);
            }
            else
            {
                const StatementStateResult next =
                    m_state->SQLGetData(in_columnNumber, in_targetType, out_targetValue, in_bufferLength, out_strLenOrInd);
                // Only this path may change state; the cursor path above gets a null state back
                // and skips the transition.
                TransitionState(next.first);
                result = HandleMethodFrame::PromoteReturnCode(m_diagMgr, next.second);
            }
        }
        catch (...)
        {
            result = HandleMethodFrame::PostCurrentException(m_diagMgr, m_log, "Statement", "SQLGetData");
        }
        if (isCancelable)
        {
            // Reached after success and failure alike, since the catch above does not rethrow;
            // otherwise the flag would stay set after a failed read.
            Support::CriticalSectionLock cancelLock(m_cancelCriticalSection);
            m_isInCancelableFunction = false;
            CloseCursorAfterCancel("SQLGetData", result);
        }
        return result;
    }
}
}
