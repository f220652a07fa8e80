/*
 * Continues a cursor that SQLExtendedFetch started, and refuses SQLFetch and SQLFetchScroll
 * because ODBC does not let the two ways of fetching mix on one cursor.
 */
#include "ODBC/Statement/StatementState7.h"

#include <sqlext.h>

using namespace Talvo;
using namespace Talvo::ODBC;

StatementStateResult StatementState7::SQLExtendedFetch(SQLUSMALLINT in_orientation, SQLLEN in_offset,
                                                       SQLULEN* out_rowCount, SQLUSMALLINT* out_rowStatus)
{
    const SQLRETURN code = CheckFetchCode(DoExtendedFetch(in_orientation, in_offset, out_rowCount, out_rowStatus));
    // Stays in S7, also on SQL_NO_DATA or SQL_ERROR.
    return {nullptr, code};
}

StatementStateResult StatementState7::SQLFetch()
{
    RefuseSequence();
}

StatementStateResult StatementState7::SQLFetchScroll(SQLSMALLINT, SQLLEN)
{
    RefuseSequence();
}
