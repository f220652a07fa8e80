/*
 * Serves a prepared statement with a result set: column attributes can be read before execution,
 * and SQLExecute takes the same prepared path as S2.
 */
#include "ODBC/Statement/StatementState3.h"

#include <sqlext.h>

using namespace Talvo;
using namespace Talvo::ODBC;

StatementStateResult StatementState3::SQLColAttributeW(SQLUSMALLINT in_columnNumber, SQLUSMALLINT in_fieldIdentifier,
                                                       SQLPOINTER out_characterAttribute, SQLSMALLINT in_bufferLength,
                                                       SQLSMALLINT* out_stringLength, SQLLEN* out_numericAttribute)
{
    // Every field identifier is passed on; nothing is filtered here as it is in S2.
    DoColAttributeAllFields(in_columnNumber, in_fieldIdentifier, out_characterAttribute, in_bufferLength,
                            out_stringLength, out_numericAttribute);
    return {nullptr, SQL_SUCCESS};
}

StatementStateResult StatementState3::SQLExecute()
{
    return ExecutePrepared();
}
