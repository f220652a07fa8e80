/*
 * Answers ODBC calls on a statement that has run without leaving a cursor open. Calls that need a
 * cursor or a current row are refused by raising an error, and attribute calls are filtered here
 * before the base class handles them. Calls that end the result hand back a replacement state,
 * with nullptr in that place where no change is asked for. Which replacement is chosen depends on
 * the statement's prepared flag, which StatementStatePrepared sets and DoExecDirect clears.
 */
#include "ODBC/Statement/StatementStateExecuted.h"

#include "ODBC/QueryManager/QueryManager.h"
#include "ODBC/Statement/Statement.h"
#include "ODBC/Statement/StatementState1.h"
#include "ODBC/Statement/StatementState2.h"

#include <sqlext.h>

using namespace Talvo;
using namespace Talvo::ODBC;
using namespace Talvo::Support;

// There are no result columns to describe, so only SQL_DESC_COUNT, which concerns the result as a
// whole, gets an answer. The column number and character buffer play no part and stay unnamed.
StatementStateResult StatementStateExecuted::SQLColAttributeW(SQLUSMALLINT, SQLUSMALLINT in_fieldIdentifier, SQLPOINTER,
                                                              SQLSMALLINT, SQLSMALLINT* out_stringLength,
                                                              SQLLEN* out_numericAttribute)
{
    if (SQL_DESC_COUNT != in_fieldIdentifier)
    {
        Refuse(DIAG_PREPD_STMT_NOT_CURSOR_SPEC, "PreparedStmtNotCursorSpec");
    }
    DoColAttributeOnlyCount(in_fieldIdentifier, out_stringLength, out_numericAttribute);
    return {nullptr, SQL_SUCCESS};
}

void StatementStateExecuted::SQLDescribeColW(SQLUSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLSMALLINT*, SQLSMALLINT*, SQLULEN*,
                                             SQLSMALLINT*, SQLSMALLINT*)
{
    // RefuseCursorState does not return, so here and in the value-returning methods nothing
    // follows it.
    RefuseCursorState();
}

// The completion type, commit or rollback, selects the cursor behavior that decides what survives.
// With SQL_CB_CLOSE and in_flag false, a statement from SQLPrepare goes to StatementState2 and one
// from SQLExecDirect to StatementState1.
StatementStateResult StatementStateExecuted::EndTransaction(SQLSMALLINT in_completionType, bool in_flag)
{
    switch (GetCursorBehavior(in_completionType))
    {
        // Under SQL_CB_DELETE the prepared statement is lost too, so neither in_flag nor the
        // prepared flag is consulted.
        case SQL_CB_DELETE:
            return {new StatementState1(m_statement), SQL_SUCCESS};
        case SQL_CB_CLOSE:
            if (in_flag)
            {
                return {nullptr, SQL_SUCCESS};
            }
            if (m_statement.GetPreparedBySQLPrepare())
            {
                return {new StatementState2(m_statement), SQL_SUCCESS};
            }
            return {new StatementState1(m_statement), SQL_SUCCESS};
        // SQL_CB_PRESERVE lands here and leaves the statement as it is.
        default:
            return {nullptr, SQL_SUCCESS};
    }
}

StatementState* StatementStateExecuted::SQLFreeStmt(SQLUSMALLINT in_option)
{
    if (SQL_CLOSE != in_option)
    {
        return StatementState::SQLFreeStmt(in_option);
    }
    // Only SQL_CLOSE gets this far. The query manager is told that the results are finished before
    // the state that follows is built.
    GetQueryManager().NotifyDoneWithResults();
    if (m_statement.GetPreparedBySQLPrepare())
    {
        return new StatementState2(m_statement);
    }
    return new StatementState1(m_statement);
}

StatementStateResult StatementStateExecuted::SQLGetData(SQLUSMALLINT, SQLSMALLINT, SQLPOINTER, SQLLEN, SQLLEN*)
{
    RefuseCursorState();
}

void StatementStateExecuted::SQLGetStmtAttrW(SQLINTEGER in_attribute, SQLPOINTER out_value, SQLINTEGER in_bufferLength,
                                             SQLINTEGER* out_stringLength)
{
    // A row number exists only while a cursor is positioned; other attributes can still be read
    // through the base class.
    if (SQL_ATTR_ROW_NUMBER == in_attribute)
    {
        RefuseCursorState();
    }
    StatementState::SQLGetStmtAttrW(in_attribute, out_value, in_bufferLength, out_stringLength);
}

StatementStateResult StatementStateExecuted::SQLMoreResults()
{
    return MoveToNextResult(false);
}

void StatementStateExecuted::SQLSetCursorNameW(SQLWCHAR*, SQLSMALLINT)
{
    RefuseCursorState();
}

StatementStateResult StatementStateExecuted::SQLSetPos(SQLULEN, SQLUSMALLINT, SQLUSMALLINT)
{
    RefuseCursorState();
}

void StatementStateExecuted::SQLSetStmtAttrW(SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_stringLength)
{
    // The same attributes are refused by StatementStatePrepared, but there with
    // DIAG_ATTR_CANT_BE_SET_NOW instead of the cursor state error.
    if (Statement::IsSpecialAttrToSetOnStmt(in_attribute))
    {
        RefuseCursorState();
    }
    StatementState::SQLSetStmtAttrW(in_attribute, in_value, in_stringLength);
}

StatementStateResult StatementStateExecuted::ExecuteCatalogFunction(CatalogFunctionId in_id,
                                                                    const std::vector<Variant>& in_arguments)
{
    return CatalogOrFallBack(in_id, in_arguments, "StatementStateExecuted");
}
