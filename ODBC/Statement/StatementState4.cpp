/*
 * Handles a statement that was executed and left no open cursor. A new execution or prepare may
 * start from here, while the fetch calls are refused because there is nothing to fetch from.
 * SQLExecute picks the next state from the outcome: S5 for a result set, S4 again for a row count,
 * and S3 or S2 after a failure.
 */
#include "ODBC/Statement/StatementState4.h"

#include "DSI/Core/IResult.h"
#include "ODBC/ODBCDiagnostics/DiagManager.h"
#include "ODBC/QueryManager/QueryExecutor.h"
#include "ODBC/QueryManager/QueryManager.h"
#include "ODBC/Statement/Statement.h"
#include "ODBC/Statement/StatementState1.h"
#include "ODBC/Statement/StatementState2.h"
#include "ODBC/Statement/StatementState3.h"
#include "ODBC/Statement/StatementState5.h"
#include "ODBC/Statement/StatementState8.h"

#include <sqlext.h>

using namespace Talvo;
using namespace Talvo::ODBC;
using namespace Talvo::Support;

namespace
{
    const char* const CLASS = "StatementState4";
}

StatementStateResult StatementState4::SQLExecDirectW(SQLWCHAR* in_text, SQLINTEGER in_length)
{
    return ExecDirectOrFallBack(in_text, in_length, CLASS);
}

StatementStateResult StatementState4::SQLExecute()
{
    m_statement.GetDiagManager()->Clear();
    // Checked outside the try, so the refusal reaches the caller and does not trigger the fallback
    // to a prepared state.
    if (!m_statement.GetPreparedBySQLPrepare())
    {
        RefuseSequence();
    }
    SQLRETURN code = SQL_ERROR;
    try
    {
        code = DoExecute();
        if (SQL_NEED_DATA == code)
        {
            return {new StatementState8(m_statement, NEED_DATA_SOURCE_EXECUTE), code};
        }
        // Codes such as SQL_NO_DATA also count as executed and are returned unchanged.
        if (SQL_ERROR != code)
        {
            DSI::IResult* result = GetQueryManager().GetCurrentResult();
            const bool isResultSet = (nullptr != result) && (DSI::DSI_RESULT_SET == result->GetResultType());
            return {isResultSet ? new StatementState5(m_statement) : nullptr, code};
        }
    }
    catch (...)
    {
        PostCurrentFailure(CLASS, "SQLExecute");
        // The S5 constructor can throw after DoExecute succeeded, so code may still hold a success
        // value here.
        code = SQL_ERROR;
    }
    // The prepared statement survives a failed execution.
    if (DSI::DSI_RESULT_SET == GetQueryManager().GetQueryExecutor()->GetFirstResultType())
    {
        return {new StatementState3(m_statement), code};
    }
    return {new StatementState2(m_statement), code};
}

StatementStateResult StatementState4::SQLExtendedFetch(SQLUSMALLINT, SQLLEN, SQLULEN*, SQLUSMALLINT*)
{
    RefuseCursorState();
}

StatementStateResult StatementState4::SQLFetch()
{
    RefuseCursorState();
}

StatementStateResult StatementState4::SQLFetchScroll(SQLSMALLINT, SQLLEN)
{
    RefuseCursorState();
}

StatementStateResult StatementState4::SQLPrepareW(SQLWCHAR* in_text, SQLINTEGER in_length)
{
    try
    {
        return PrepareIntoPreparedState(in_text, in_length);
    }
    catch (...)
    {
        // A failed prepare leaves nothing to execute, so the statement falls back to S1.
        StatementState* next = new StatementState1(m_statement);
        PostCurrentFailure(CLASS, "SQLPrepareW");
        return {next, SQL_ERROR};
    }
}
