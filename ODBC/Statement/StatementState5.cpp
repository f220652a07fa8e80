/*
 * Runs the first fetch on a freshly opened cursor and picks the next state by the fetch call used.
 * SQLFetch and SQLFetchScroll lead to S6, SQLExtendedFetch to S7, which refuses the other two.
 * Until that fetch, SQLSetPos and the row number attribute are refused.
 */
#include "ODBC/Statement/StatementState5.h"

#include "ODBC/QueryManager/QueryManager.h"
#include "ODBC/Statement/Statement.h"
#include "ODBC/Statement/StatementState6.h"
#include "ODBC/Statement/StatementState7.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ODBCInternalException.h"

#include <sqlext.h>

using namespace Talvo;
using namespace Talvo::ODBC;
using namespace Talvo::Support;

// Checks for a current result before InitializeCursor runs. A throw here means that the new state
// never comes into being, so callers that build S5 inside a try can still fall back.
StatementState5::StatementState5(Statement& in_statement) : StatementStateCursor(in_statement, false)
{
    QueryManager* queryManager = in_statement.GetQueryManager();
    if ((nullptr == queryManager) || (nullptr == queryManager->GetCurrentResult()))
    {
        TALVO_THROW(ODBCInternalException("NoAvailableResultSet"));
    }
    queryManager->InitializeCursor();
}

StatementStateResult StatementState5::SQLExtendedFetch(SQLUSMALLINT in_orientation, SQLLEN in_offset,
                                                       SQLULEN* out_rowCount, SQLUSMALLINT* out_rowStatus)
{
    const SQLRETURN code = DoExtendedFetch(in_orientation, in_offset, out_rowCount, out_rowStatus);
    return {new StatementState7(m_statement), code};
}

StatementStateResult StatementState5::SQLFetch()
{
    // SQL_FETCH_NEXT ignores the offset, hence the 0.
    return SQLFetchScroll(SQL_FETCH_NEXT, 0);
}

StatementStateResult StatementState5::SQLFetchScroll(SQLSMALLINT in_orientation, SQLLEN in_offset)
{
    // Even a failed first fetch positions the cursor: the next fetch continues from S6.
    const SQLRETURN code = CheckFetchCode(DoFetchScroll(in_orientation, in_offset));
    return {new StatementState6(m_statement), code};
}

void StatementState5::SQLGetStmtAttrW(SQLINTEGER in_attribute, SQLPOINTER out_value, SQLINTEGER in_bufferLength,
                                      SQLINTEGER* out_stringLength)
{
    // There is no row number before the first fetch.
    if (SQL_ATTR_ROW_NUMBER == in_attribute)
    {
        RefuseCursorState();
    }
    StatementState::SQLGetStmtAttrW(in_attribute, out_value, in_bufferLength, out_stringLength);
}

StatementStateResult StatementState5::SQLSetPos(SQLULEN, SQLUSMALLINT, SQLUSMALLINT)
{
    RefuseCursorState();
}
