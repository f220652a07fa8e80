#pragma once
// Which ODBC functions may run as asynchronous tasks.

#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace ODBC
{
    /// One entry per function (ANSI and wide variants share it), indexed by the numbers below.
    /// Only execution, fetching and the catalog functions may run asynchronously.
    class AsyncConfig
    {
    public:
        static const talvo_int32 ALLOW_ASYNC = -1;

        enum Function : talvo_int32
        {
            SQL_BROWSE_CONNECT = 0,
            SQL_COL_ATTRIBUTE = 1,
            SQL_COLUMN_PRIVILEGES = 2,
            SQL_COLUMNS = 3,
            SQL_CONNECT = 4,
            SQL_DESCRIBE_COL = 5,
            SQL_DESCRIBE_PARAM = 6,
            SQL_DISCONNECT = 7,
            SQL_DRIVER_CONNECT = 8,
            SQL_END_TRAN = 9,
            SQL_EXEC_DIRECT = 10,
            SQL_EXECUTE = 11,
            SQL_FETCH_SCROLL = 12,
            SQL_FETCH = 13,
            SQL_FOREIGN_KEYS = 14,
            SQL_GET_DATA = 15,
            SQL_GET_TYPE_INFO = 16,
            SQL_MORE_RESULTS = 17,
            SQL_NUM_PARAMS = 18,
            SQL_NUM_RESULT_COLS = 19,
            SQL_PARAM_DATA = 20,
            SQL_PREPARE = 21,
            SQL_PRIMARY_KEYS = 22,
            SQL_PROCEDURE_COLUMNS = 23,
            SQL_PROCEDURES = 24,
            SQL_PUT_DATA = 25,
            UNUSED_26 = 26,
            SQL_SET_POS = 27,
            SQL_SPECIAL_COLUMNS = 28,
            SQL_STATISTICS = 29,
            SQL_TABLE_PRIVILEGES = 30,
            SQL_TABLES = 31,
            FUNCTION_COUNT = 32
        };

        /// ALLOW_ASYNC for the functions that may run asynchronously, else 0.
        static const talvo_int32 s_asyncConfig[FUNCTION_COUNT];

        static bool IsAsyncAllowed(Function in_function) { return ALLOW_ASYNC == s_asyncConfig[in_function]; }
    };
}
}
