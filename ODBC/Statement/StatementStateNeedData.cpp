/*
 * Guards a statement whose execution is paused until the application supplies parameter data.
 * Nearly every call is answered with a sequence error, because it would disturb the pending
 * execution. The ways out are SQLCancel and FailNeedData: both cancel the pending operation in the
 * query manager and then ask MakeNewLeaveNeedDataState for the state to return to. That choice
 * rests on the source recorded when this state was created.
 */
#include "ODBC/Statement/StatementStateNeedData.h"

#include "DSI/Core/IStatement.h"
#include "ODBC/QueryManager/QueryManager.h"
#include "ODBC/Statement/Statement.h"
#include "ODBC/Statement/StatementState1.h"
#include "ODBC/Statement/StatementState5.h"
#include "ODBC/Statement/StatementState6.h"
#include "ODBC/Statement/StatementState7.h"
#include "Support/Exceptions/AssertHelpers.h"

#include <sqlext.h>

using namespace Talvo;
using namespace Talvo::ODBC;
using namespace Talvo::Support;

// Goes back to where the sequence began. A direct execution has nothing prepared to keep and
// returns to StatementState1, SQLExecute returns to a prepared state, and a positioned operation
// returns to the cursor state it started from, so one begun in S6 ends in StatementState6.
StatementState* StatementStateNeedData::MakeNewLeaveNeedDataState()
{
    switch (m_needDataSource)
    {
        case NEED_DATA_SOURCE_EXEC_DIRECT:
            return new StatementState1(m_statement);
        case NEED_DATA_SOURCE_EXECUTE:
            // MakePreparedState picks the prepared state, as the source alone says only that
            // SQLExecute was called.
            return MakePreparedState();
        case NEED_DATA_SOURCE_POSITIONED_S7:
            return new StatementState7(m_statement);
        case NEED_DATA_SOURCE_POSITIONED_S5:
            return new StatementState5(m_statement);
        case NEED_DATA_SOURCE_POSITIONED_S6:
            return new StatementState6(m_statement);
        default:
            TALVO_ASSERT_MSG(false, "Invalid need data source %d", static_cast<int>(m_needDataSource));
            return nullptr;
    }
}

// Turns an exception into a normal return with SQL_ERROR and a new state. For a sequence begun by
// SQLExecute the statement thus ends up prepared, not stuck waiting for data.
StatementStateResult StatementStateNeedData::FailNeedData(const char* in_className, const char* in_function)
{
    // Posted first, while the handled exception is still the current one and before the cancel
    // does any work of its own.
    PostCurrentFailure(in_className, in_function);
    // A failed piece ends the whole sequence; the execution is never completed.
    GetQueryManager().CancelOperation(false);
    return {MakeNewLeaveNeedDataState(), SQL_ERROR};
}

void StatementStateNeedData::SQLBindCol(SQLUSMALLINT, SQLSMALLINT, SQLPOINTER, SQLLEN, SQLLEN*)
{
    RefuseSequence();
}

void StatementStateNeedData::SQLBindParameter(SQLUSMALLINT, SQLSMALLINT, SQLSMALLINT, SQLSMALLINT, SQLULEN, SQLSMALLINT,
                                              SQLPOINTER, SQLLEN, SQLLEN*)
{
    RefuseSequence();
}

// Covers two situations: a cancel that arrives while another call is running on the statement, and
// one made between calls while the statement waits for data.
StatementState* StatementStateNeedData::SQLCancel()
{
    if (m_statement.IsCallRunning())
    {
        // The running call still uses this state, so the driver is only signalled and no new state
        // is handed back.
        m_statement.GetDSIStatement()->OnCancel();
        return nullptr;
    }
    // No call is running, so the pending execution can be abandoned here at once, before the next
    // state is built.
    GetQueryManager().CancelOperation(false);
    return MakeNewLeaveNeedDataState();
}

StatementState* StatementStateNeedData::SQLCloseCursor()
{
    RefuseSequence();
}

StatementStateResult StatementStateNeedData::SQLColAttributeW(SQLUSMALLINT, SQLUSMALLINT, SQLPOINTER, SQLSMALLINT,
                                                              SQLSMALLINT*, SQLLEN*)
{
    RefuseSequence();
}

void StatementStateNeedData::SQLDescribeColW(SQLUSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLSMALLINT*, SQLSMALLINT*, SQLULEN*,
                                             SQLSMALLINT*, SQLSMALLINT*)
{
    RefuseSequence();
}

StatementStateResult StatementStateNeedData::EndTransaction(SQLSMALLINT, bool)
{
    // The execution has not been completed, so a transaction cannot end around it; the completion
    // type makes no difference.
    RefuseSequence();
}

StatementStateResult StatementStateNeedData::SQLExecDirectW(SQLWCHAR*, SQLINTEGER)
{
    RefuseSequence();
}

StatementStateResult StatementStateNeedData::SQLExecute()
{
    RefuseSequence();
}

StatementStateResult StatementStateNeedData::SQLFetch()
{
    RefuseSequence();
}

StatementStateResult StatementStateNeedData::SQLFetchScroll(SQLSMALLINT, SQLLEN)
{
    RefuseSequence();
}

StatementState* StatementStateNeedData::SQLFreeStmt(SQLUSMALLINT)
{
    // Refused for every option, SQL_CLOSE included. An application that wants to give up has to
    // use SQLCancel.
    RefuseSequence();
}

StatementStateResult StatementStateNeedData::SQLGetData(SQLUSMALLINT, SQLSMALLINT, SQLPOINTER, SQLLEN, SQLLEN*)
{
    RefuseSequence();
}

void StatementStateNeedData::SQLGetStmtAttrW(SQLINTEGER, SQLPOINTER, SQLINTEGER, SQLINTEGER*)
{
    RefuseSequence();
}

StatementStateResult StatementStateNeedData::SQLMoreResults()
{
    RefuseSequence();
}

void StatementStateNeedData::SQLNumParams(SQLSMALLINT*)
{
    RefuseSequence();
}

void StatementStateNeedData::SQLNumResultCols(SQLSMALLINT*)
{
    RefuseSequence();
}

StatementStateResult StatementStateNeedData::SQLPrepareW(SQLWCHAR*, SQLINTEGER)
{
    RefuseSequence();
}

void StatementStateNeedData::SQLRowCount(SQLLEN*)
{
    RefuseSequence();
}

void StatementStateNeedData::SQLSetCursorNameW(SQLWCHAR*, SQLSMALLINT)
{
    RefuseSequence();
}

StatementStateResult StatementStateNeedData::SQLSetPos(SQLULEN, SQLUSMALLINT, SQLUSMALLINT)
{
    RefuseSequence();
}

void StatementStateNeedData::SQLSetStmtAttrW(SQLINTEGER in_attribute, SQLPOINTER, SQLINTEGER)
{
    // Both paths refuse; only the diagnostic differs. For one of the special attributes, a
    // sequence begun by SQLExecute reports that it cannot be set now, while one begun by
    // SQLExecDirect, with the prepared flag cleared, reports a sequence error.
    if (Statement::IsSpecialAttrToSetOnStmt(in_attribute) && m_statement.GetPreparedBySQLPrepare())
    {
        Refuse(DIAG_ATTR_CANT_BE_SET_NOW, "AttrCantBeSetNow");
    }
    RefuseSequence();
}

StatementStateResult StatementStateNeedData::ExecuteCatalogFunction(CatalogFunctionId, const std::vector<Variant>&)
{
    RefuseSequence();
}
