/*
 * Defines what a statement can do before anything is prepared: run text directly, run a catalog
 * function, or answer calls that need no query. Execute, fetch, metadata and row count calls are
 * refused as out of sequence. The constructor wipes what an earlier query left behind. Successful
 * work leaves this state through S8 when parameter data is needed, or else through a state that
 * fits the result.
 */
#include "ODBC/Statement/StatementStateAllocated.h"

#include "ODBC/Statement/Statement.h"
#include "ODBC/Statement/StatementState5.h"
#include "ODBC/Statement/StatementState8.h"

#include <sqlext.h>

using namespace Talvo;
using namespace Talvo::ODBC;
using namespace Talvo::Support;

StatementStateAllocated::StatementStateAllocated(Statement& in_statement) : StatementState(in_statement, false)
{
    // S4 and the cursor states test this flag in SQLExecute, so resetting it keeps them from
    // running a statement that is gone.
    in_statement.SetPreparedBySQLPrepare(false);
    in_statement.ReplaceQueryManager(nullptr);
}

StatementStateResult StatementStateAllocated::SQLColAttributeW(SQLUSMALLINT, SQLUSMALLINT, SQLPOINTER, SQLSMALLINT,
                                                               SQLSMALLINT*, SQLLEN*)
{
    RefuseSequence();
}

void StatementStateAllocated::SQLDescribeColW(SQLUSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLSMALLINT*, SQLSMALLINT*, SQLULEN*,
                                              SQLSMALLINT*, SQLSMALLINT*)
{
    RefuseSequence();
}

StatementStateResult StatementStateAllocated::EndTransaction(SQLSMALLINT, bool)
{
    // No cursor or prepared statement exists here that a commit or rollback could affect.
    return {nullptr, SQL_SUCCESS};
}

StatementStateResult StatementStateAllocated::SQLExecDirectW(SQLWCHAR* in_text, SQLINTEGER in_length)
{
    const SQLRETURN code = DoExecDirect(in_text, in_length);
    // The null state keeps the statement allocated, so new text can be tried at once.
    if (SQL_ERROR == code)
    {
        return {nullptr, SQL_ERROR};
    }
    if (SQL_NEED_DATA == code)
    {
        return {new StatementState8(m_statement, NEED_DATA_SOURCE_EXEC_DIRECT), SQL_NEED_DATA};
    }
    return {MakeStateForCurrentResult(), code};
}

StatementStateResult StatementStateAllocated::SQLExecute()
{
    RefuseSequence();
}

StatementStateResult StatementStateAllocated::SQLFetch()
{
    RefuseSequence();
}

StatementStateResult StatementStateAllocated::SQLFetchScroll(SQLSMALLINT, SQLLEN)
{
    RefuseSequence();
}

StatementStateResult StatementStateAllocated::SQLGetData(SQLUSMALLINT, SQLSMALLINT, SQLPOINTER, SQLLEN, SQLLEN*)
{
    RefuseSequence();
}

void StatementStateAllocated::SQLGetStmtAttrW(SQLINTEGER in_attribute, SQLPOINTER out_value, SQLINTEGER in_bufferLength,
                                              SQLINTEGER* out_stringLength)
{
    if (SQL_ATTR_ROW_NUMBER == in_attribute)
    {
        RefuseCursorState();
    }
    StatementState::SQLGetStmtAttrW(in_attribute, out_value, in_bufferLength, out_stringLength);
}

StatementStateResult StatementStateAllocated::SQLMoreResults()
{
    // Without results there is simply no next one, so this is SQL_NO_DATA and not a sequence
    // error.
    return {nullptr, SQL_NO_DATA};
}

void StatementStateAllocated::SQLNumParams(SQLSMALLINT*)
{
    RefuseSequence();
}

void StatementStateAllocated::SQLNumResultCols(SQLSMALLINT*)
{
    RefuseSequence();
}

void StatementStateAllocated::SQLRowCount(SQLLEN*)
{
    RefuseSequence();
}

StatementStateResult StatementStateAllocated::SQLSetPos(SQLULEN, SQLUSMALLINT, SQLUSMALLINT)
{
    RefuseSequence();
}

StatementStateResult StatementStateAllocated::ExecuteCatalogFunction(CatalogFunctionId in_id,
                                                                     const std::vector<Variant>& in_arguments)
{
    // An exception here leaves before a new state exists. On success the catalog result is read
    // like any other result set, through an S5 cursor.
    DoExecuteCatalogFunction(in_id, in_arguments);
    return {new StatementState5(m_statement), SQL_SUCCESS};
}
