/*
 * Holds the behavior shared by the states with an open cursor, S5, S6 and S7: fetching rowsets,
 * closing the cursor and replacing the query under it. The two fetch helpers call the query
 * manager and record in m_isOnRow whether a row is current; the derived states choose the state
 * that follows. Cancel, close and free meet in CloseCursorState, which returns to a prepared state
 * or to S1. Calls that start new work run CheckCursorAbandonment first.
 */
#include "ODBC/Statement/StatementStateCursor.h"

#include "DSI/Core/IStatement.h"
#include "ODBC/Attributes/Attributes.h"
#include "ODBC/Attributes/StatementAttributes.h"
#include "ODBC/Descriptor/AppDescriptor.h"
#include "ODBC/Descriptor/DescriptorHeader.h"
#include "ODBC/ODBCDiagnostics/DiagManager.h"
#include "ODBC/QueryManager/QueryManager.h"
#include "ODBC/Statement/Statement.h"
#include "ODBC/Statement/StatementState1.h"
#include "ODBC/Statement/StatementState3.h"
#include "ODBC/Statement/StatementState4.h"
#include "ODBC/Statement/StatementState5.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ODBCInternalException.h"
#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Support/PlatformAbstraction/DMCharacteristics.h"
#include "Support/TypedDataWrapper/AttributeData.h"

#include <sqlext.h>

using namespace Talvo;
using namespace Talvo::ODBC;
using namespace Talvo::Support;

namespace
{
    const char* const CLASS = "StatementStateCursor";

    // SQL_NO_DATA and SQL_ERROR give false: neither leaves a row to read.
    bool IsFetchSuccess(SQLRETURN in_code)
    {
        return (SQL_SUCCESS == in_code) || (SQL_SUCCESS_WITH_INFO == in_code);
    }
}

// Passes the code through unchanged; one that a fetch may not return, such as SQL_NEED_DATA, trips
// the assertion.
SQLRETURN StatementStateCursor::CheckFetchCode(SQLRETURN in_code)
{
    TALVO_ASSERT_MSG((SQL_SUCCESS == in_code) || (SQL_SUCCESS_WITH_INFO == in_code) || (SQL_NO_DATA == in_code) ||
                         (SQL_ERROR == in_code),
                     "(SQL_SUCCESS == rc) || (SQL_SUCCESS_WITH_INFO == rc) || (SQL_NO_DATA == rc) || (SQL_ERROR == rc)");
    return in_code;
}

// Closes the cursor and returns the state to enter next, without switching to it. A statement from
// SQLPrepare keeps its query manager and can be executed again; a direct one loses it.
StatementState* StatementStateCursor::CloseCursorState()
{
    QueryManager& queryManager = GetQueryManager();
    queryManager.CloseCursor();
    if (m_statement.GetPreparedBySQLPrepare())
    {
        m_statement.GetAttributes()->RevertToSavedSettings();
        return ReturnToPreparedState();
    }
    // Must precede ReplaceQueryManager, which drops the object that queryManager refers to.
    queryManager.NotifyDoneWithResults();
    m_statement.ReplaceQueryManager(nullptr);
    m_statement.GetAttributes()->RevertToSavedSettings();
    return new StatementState1(m_statement);
}

SQLRETURN StatementStateCursor::DoFetchScroll(SQLSMALLINT in_orientation, SQLLEN in_offset)
{
    // Cleared first, so that a fetch that throws leaves no row marked as current.
    m_isOnRow = false;
    QueryManager* queryManager = m_statement.GetQueryManager();
    TALVO_ASSERT_MSG(nullptr != queryManager, "queryManager");
    AppDescriptor& ard = *m_statement.GetARD();
    // Only an explicit ARD can be shared with other statements.
    const bool lockArd = ard.IsExplicit();
    if (lockArd)
    {
        // The lock is conditional, so Enter and Leave are paired by hand: Leave is needed both in
        // the handler and on the normal way out.
        ard.GetCriticalSection().Enter();
    }
    SQLRETURN code = SQL_ERROR;
    try
    {
        const DescriptorHeader& ird = m_statement.GetIRD()->GetHeader();
        // The rowset size comes from the ARD, the status array and processed count from the IRD.
        // With an ARD array size of 10, one call asks for up to 10 rows.
        code = queryManager->FetchRowset(in_orientation, in_offset, ard.GetHeader().GetArraySize(),
                                         ird.GetArrayStatusPtr(), ird.GetRowsProcessedPtr());
    }
    catch (...)
    {
        if (lockArd)
        {
            ard.GetCriticalSection().Leave();
        }
        throw;
    }
    if (lockArd)
    {
        ard.GetCriticalSection().Leave();
    }
    m_isOnRow = IsFetchSuccess(code);
    return code;
}

// Differs from DoFetchScroll in where its settings come from: the rowset size is the
// SQL_ROWSET_SIZE attribute, and the row status array and count belong to the caller. With
// SQL_ROWSET_SIZE 5 and an ARD array size of 10 it asks for 5 rows.
SQLRETURN StatementStateCursor::DoExtendedFetch(SQLUSMALLINT in_orientation, SQLLEN in_offset, SQLULEN* out_rowCount,
                                                SQLUSMALLINT* out_rowStatus)
{
    m_isOnRow = false;
    QueryManager& queryManager = GetQueryManager();
    talvo_uint64 rowsetSize = 0;
    m_statement.GetAttributes()->GetAttribute(SQL_ROWSET_SIZE, &rowsetSize, SQL_IS_UINTEGER, nullptr);
    AppDescriptor& ard = *m_statement.GetARD();
    CriticalSectionLock lock(ard.GetCriticalSection());
    // Counted locally, so the caller may pass a null out_rowCount.
    SQLULEN fetched = 0;
    const SQLRETURN code =
        queryManager.FetchRowset(static_cast<SQLSMALLINT>(in_orientation), in_offset, rowsetSize, out_rowStatus, &fetched);
    if (nullptr != out_rowCount)
    {
        *out_rowCount = fetched;
    }
    m_isOnRow = IsFetchSuccess(code);
    return code;
}

StatementState* StatementStateCursor::SQLCancel()
{
    // A running call is left to the base class; what follows treats an idle statement, where
    // cancelling may mean closing the cursor.
    if (m_statement.IsCallRunning())
    {
        return StatementState::SQLCancel();
    }
    DiagManager& diagnostics = *m_statement.GetDiagManager();
    if (SQL_OV_ODBC2 == diagnostics.GetODBCVersion())
    {
        diagnostics.OnCancelTreatedAsCloseCursor();
        return CloseCursorState();
    }
    // These managers have closed the cursor in their own state: kept open here, the next
    // SQLExecute would meet it and SQLCloseCursor would never reach it.
    if (DMCharacteristicsSingleton::GetInstance()->ClosesCursorOnIdleCancel())
    {
        return CloseCursorState();
    }
    return nullptr;
}

StatementState* StatementStateCursor::SQLCloseCursor()
{
    return CloseCursorState();
}

StatementStateResult StatementStateCursor::SQLColAttributeW(SQLUSMALLINT in_columnNumber, SQLUSMALLINT in_fieldIdentifier,
                                                            SQLPOINTER out_characterAttribute, SQLSMALLINT in_bufferLength,
                                                            SQLSMALLINT* out_stringLength, SQLLEN* out_numericAttribute)
{
    DoColAttributeAllFields(in_columnNumber, in_fieldIdentifier, out_characterAttribute, in_bufferLength,
                            out_stringLength, out_numericAttribute);
    return {nullptr, SQL_SUCCESS};
}

StatementStateResult StatementStateCursor::EndTransaction(SQLSMALLINT in_completionType, bool in_flag)
{
    // The behavior is looked up for the given completion type, so commit and rollback can differ.
    // Delete gives up the prepared statement too, close can keep it, and other values leave the
    // cursor open.
    switch (GetCursorBehavior(in_completionType))
    {
        case SQL_CB_DELETE:
            GetQueryManager().CloseCursor();
            return {new StatementState1(m_statement), SQL_SUCCESS};
        case SQL_CB_CLOSE:
            GetQueryManager().CloseCursor();
            // in_flag is tested before the prepared check: when both hold, S4 wins.
            if (in_flag)
            {
                return {new StatementState4(m_statement), SQL_SUCCESS};
            }
            if (m_statement.GetPreparedBySQLPrepare())
            {
                return {ReturnToPreparedState(), SQL_SUCCESS};
            }
            return {new StatementState1(m_statement), SQL_SUCCESS};
        default:
            return {nullptr, SQL_SUCCESS};
    }
}

StatementStateResult StatementStateCursor::SQLExecDirectW(SQLWCHAR* in_text, SQLINTEGER in_length)
{
    // Runs ahead of the fallback handling, here and in the other calls that start new work, so an
    // exception from it leaves the state unchanged.
    CheckCursorAbandonment();
    return ExecDirectOrFallBack(in_text, in_length, CLASS);
}

StatementStateResult StatementStateCursor::SQLExecute()
{
    // Refused before the cursor is touched, so the open result of a direct execution stays
    // readable.
    if (!m_statement.GetPreparedBySQLPrepare())
    {
        RefuseSequence();
    }
    CheckCursorAbandonment();
    try
    {
        // The abandoned cursor goes first: the next result set gets a cursor of its own.
        GetQueryManager().CloseCursor();
        const SQLRETURN code = DoExecute();
        // On SQL_ERROR the execution posted its own errors.
        return {(SQL_ERROR == code) ? new StatementState1(m_statement) : MakeStateAfterExecute(code), code};
    }
    catch (...)
    {
        // Logged before S1 is built, so the log entry exists even if that constructor throws.
        LogCurrentFailure(CLASS, "SQLExecute");
        StatementState* next = new StatementState1(m_statement);
        PostCurrentFailure(CLASS, "SQLExecute");
        return {next, SQL_ERROR};
    }
}

StatementState* StatementStateCursor::SQLFreeStmt(SQLUSMALLINT in_option)
{
    if (SQL_CLOSE == in_option)
    {
        return CloseCursorState();
    }
    return StatementState::SQLFreeStmt(in_option);
}

void StatementStateCursor::SQLGetStmtAttrW(SQLINTEGER in_attribute, SQLPOINTER out_value, SQLINTEGER in_bufferLength,
                                           SQLINTEGER* out_stringLength)
{
    if (SQL_ATTR_ROW_NUMBER != in_attribute)
    {
        StatementState::SQLGetStmtAttrW(in_attribute, out_value, in_bufferLength, out_stringLength);
        return;
    }
    // The row number comes from the query manager, not from the stored attributes, so it is
    // wrapped in a temporary AttributeData for the common extraction code; the AutoPtr frees it.
    AutoPtr<AttributeData> row = AttributeData::MakeNewUIntNativeAttributeData(GetQueryManager().GetCursorRow());
    Attributes::ExtractAttrData(m_statement.GetDiagManager(), *row, in_bufferLength, out_value, out_stringLength);
}

StatementStateResult StatementStateCursor::SQLMoreResults()
{
    return MoveToNextResult(true);
}

StatementStateResult StatementStateCursor::SQLPrepareW(SQLWCHAR* in_text, SQLINTEGER in_length)
{
    CheckCursorAbandonment();
    try
    {
        return PrepareIntoPreparedState(in_text, in_length);
    }
    catch (...)
    {
        LogCurrentFailure(CLASS, "SQLPrepareW");
        StatementState* next = new StatementState1(m_statement);
        PostCurrentFailure(CLASS, "SQLPrepareW");
        return {next, SQL_ERROR};
    }
}

void StatementStateCursor::SQLSetCursorNameW(SQLWCHAR*, SQLSMALLINT)
{
    // ODBC allows a cursor name to be set only while no cursor is open.
    RefuseCursorState();
}

StatementStateResult StatementStateCursor::SQLSetPos(SQLULEN, SQLUSMALLINT, SQLUSMALLINT)
{
    // Ends in an error on every path; the checks only select which one. A cursor type other than
    // forward-only gives InvalidCursorType, a forward-only cursor on a valid row
    // InvalidForwardSetPosOper, and one off the rows InvalidCursorPos.
    if (SQL_CURSOR_FORWARD_ONLY != m_statement.GetAttribute(SQL_ATTR_CURSOR_TYPE)->GetUIntNativeValue())
    {
        TALVO_THROW(ODBCInternalException("InvalidCursorType"));
    }
    // Only forward-only cursors exist, and they cannot be positioned.
    if (GetQueryManager().IsCursorOnValidRow())
    {
        Refuse(DIAG_INVALID_CURSOR_POS, "InvalidForwardSetPosOper");
    }
    Refuse(DIAG_INVALID_CURSOR_POS, "InvalidCursorPos");
}

void StatementStateCursor::SQLSetStmtAttrW(SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_stringLength)
{
    // These attributes cannot be set under an open cursor; the rest go to the base class.
    if (Statement::IsSpecialAttrToSetOnStmt(in_attribute))
    {
        RefuseCursorState();
    }
    StatementState::SQLSetStmtAttrW(in_attribute, in_value, in_stringLength);
}

StatementStateResult StatementStateCursor::ExecuteCatalogFunction(CatalogFunctionId in_id,
                                                                  const std::vector<Variant>& in_arguments)
{
    CheckCursorAbandonment();
    return CatalogOrFallBack(in_id, in_arguments, CLASS);
}
