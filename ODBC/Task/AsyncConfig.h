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
            ENTRY_SQL_BROWSE_CONNECT = 0,
            ENTRY_SQL_COL_ATTRIBUTE = 1,
            ENTRY_SQL_COLUMN_PRIVILEGES = 2,
            ENTRY_SQL_COLUMNS = 3,
            ENTRY_SQL_CONNECT = 4,
            ENTRY_SQL_DESCRIBE_COL = 5,
            ENTRY_SQL_DESCRIBE_PARAM = 6,
            ENTRY_SQL_DISCONNECT = 7,
            ENTRY_SQL_DRIVER_CONNECT = 8,
            ENTRY_SQL_END_TRAN = 9,
            ENTRY_SQL_EXEC_DIRECT = 10,
            ENTRY_SQL_EXECUTE = 11,
            ENTRY_SQL_FETCH_SCROLL = 12,
            ENTRY_SQL_FETCH = 13,
            ENTRY_SQL_FOREIGN_KEYS = 14,
            ENTRY_SQL_GET_DATA = 15,
            ENTRY_SQL_GET_TYPE_INFO = 16,
            ENTRY_SQL_MORE_RESULTS = 17,
            ENTRY_SQL_NUM_PARAMS = 18,
            ENTRY_SQL_NUM_RESULT_COLS = 19,
            ENTRY_SQL_PARAM_DATA = 20,
            ENTRY_SQL_PREPARE = 21,
            ENTRY_SQL_PRIMARY_KEYS = 22,
            ENTRY_SQL_PROCEDURE_COLUMNS = 23,
            ENTRY_SQL_PROCEDURES = 24,
            ENTRY_SQL_PUT_DATA = 25,
            ENTRY_UNUSED_26 = 26,
            ENTRY_SQL_SET_POS = 27,
            ENTRY_SQL_SPECIAL_COLUMNS = 28,
            ENTRY_SQL_STATISTICS = 29,
            ENTRY_SQL_TABLE_PRIVILEGES = 30,
            ENTRY_SQL_TABLES = 31,
            FUNCTION_COUNT = 32
        };

        /// ALLOW_ASYNC for the functions that may run asynchronously, else 0.
        static const talvo_int32 s_asyncConfig[FUNCTION_COUNT];

        static bool IsAsyncAllowed(Function in_function) { return ALLOW_ASYNC == s_asyncConfig[in_function]; }
    };
}
}
