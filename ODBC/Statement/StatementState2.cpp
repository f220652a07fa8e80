/*
 * Serves a prepared statement without a result set: the column count can be read, other column
 * metadata is refused, and SQLExecute runs the statement through the shared prepared path.
 */
#include "ODBC/Statement/StatementState2.h"

#include <sqlext.h>

using namespace Talvo;
using namespace Talvo::ODBC;

StatementStateResult StatementState2::SQLColAttributeW(SQLUSMALLINT, SQLUSMALLINT in_fieldIdentifier, SQLPOINTER,
                                                       SQLSMALLINT, SQLSMALLINT* out_stringLength,
                                                       SQLLEN* out_numericAttribute)
{
    // Refuse does not return, so DoColAttributeOnlyCount sees SQL_DESC_COUNT and no other field.
    if (SQL_DESC_COUNT != in_fieldIdentifier)
    {
        Refuse(Support::DIAG_PREPD_STMT_NOT_CURSOR_SPEC, "PreparedStmtNotCursorSpec");
    }
    DoColAttributeOnlyCount(in_fieldIdentifier, out_stringLength, out_numericAttribute);
    return {nullptr, SQL_SUCCESS};
}

void StatementState2::SQLDescribeColW(SQLUSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLSMALLINT*, SQLSMALLINT*, SQLULEN*,
                                      SQLSMALLINT*, SQLSMALLINT*)
{
    Refuse(Support::DIAG_PREPD_STMT_NOT_CURSOR_SPEC, "PreparedStmtNotCursorSpec");
}

StatementStateResult StatementState2::SQLExecute()
{
    return ExecutePrepared();
}
