/*
 * Keeps fetching on a positioned cursor; whatever the fetch code, the null state leaves the
 * statement in S6, even at the end of the data.
 */
#include "ODBC/Statement/StatementState6.h"

#include <sqlext.h>

using namespace Talvo;
using namespace Talvo::ODBC;

StatementStateResult StatementState6::SQLFetch()
{
    return SQLFetchScroll(SQL_FETCH_NEXT, 0);
}

StatementStateResult StatementState6::SQLFetchScroll(SQLSMALLINT in_orientation, SQLLEN in_offset)
{
    const SQLRETURN code = CheckFetchCode(DoFetchScroll(in_orientation, in_offset));
    return {nullptr, code};
}
