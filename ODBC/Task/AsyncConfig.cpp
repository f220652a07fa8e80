#include "ODBC/Task/AsyncConfig.h"

using namespace Talvo::ODBC;

// Constant-initialised, so it holds its values before any code of the library runs.
const talvo_int32 AsyncConfig::s_asyncConfig[AsyncConfig::FUNCTION_COUNT] = {
    0,           // SQLBrowseConnect
    0,           // SQLColAttribute
    ALLOW_ASYNC, // SQLColumnPrivileges
    ALLOW_ASYNC, // SQLColumns
    0,           // SQLConnect
    0,           // SQLDescribeCol
    0,           // SQLDescribeParam
    0,           // SQLDisconnect
    0,           // SQLDriverConnect
    0,           // SQLEndTran
    ALLOW_ASYNC, // SQLExecDirect
    ALLOW_ASYNC, // SQLExecute
    ALLOW_ASYNC, // SQLFetchScroll
    ALLOW_ASYNC, // SQLFetch
    ALLOW_ASYNC, // SQLForeignKeys
    0,           // SQLGetData
    ALLOW_ASYNC, // SQLGetTypeInfo
    0,           // SQLMoreResults
    0,           // SQLNumParams
    0,           // SQLNumResultCols
    0,           // SQLParamData
    0,           // SQLPrepare
    ALLOW_ASYNC, // SQLPrimaryKeys
    ALLOW_ASYNC, // SQLProcedureColumns
    ALLOW_ASYNC, // SQLProcedures
    0,           // SQLPutData
    0,           // not used
    0,           // SQLSetPos
    ALLOW_ASYNC, // SQLSpecialColumns
    ALLOW_ASYNC, // SQLStatistics
    ALLOW_ASYNC, // SQLTablePrivileges
    ALLOW_ASYNC, // SQLTables
};
