// A driver that does nothing, for the fetch benchmark: through it a run times the driver
// manager's own work per call. Every statement has the same number of rows (set by
// SQLExecDirect from the number in its text), each of six integer columns.

#include <sql.h>
#include <sqlext.h>

#include <cstdlib>
#include <cstring>

namespace
{
    // One layout serves every handle type, so allocation and release need no case per type.
    struct NullHandle
    {
        SQLSMALLINT m_type;
        // Rows SQLFetch has still to deliver; zero means the end of the result or no open result.
        long m_rowsLeft;
    };

    // Valid only for handles made by SQLAllocHandle below, as the cast checks nothing.
    NullHandle* Of(SQLHANDLE in_handle) { return static_cast<NullHandle*>(in_handle); }
}

// C linkage keeps the plain ODBC names and default visibility exports them, so the driver manager
// can look them up in the loaded library.
#define NULL_DRIVER_EXPORT extern "C" __attribute__((visibility("default")))

// The caller owns the new handle until it passes it to SQLFreeHandle.
NULL_DRIVER_EXPORT SQLRETURN SQL_API SQLAllocHandle(SQLSMALLINT HandleType, SQLHANDLE, SQLHANDLE* OutputHandle)
{
    *OutputHandle = new NullHandle{HandleType, 0};
    return SQL_SUCCESS;
}

NULL_DRIVER_EXPORT SQLRETURN SQL_API SQLFreeHandle(SQLSMALLINT, SQLHANDLE Handle)
{
    delete Of(Handle);
    return SQL_SUCCESS;
}

NULL_DRIVER_EXPORT SQLRETURN SQL_API SQLSetEnvAttr(SQLHENV, SQLINTEGER, SQLPOINTER, SQLINTEGER)
{
    return SQL_SUCCESS;
}

NULL_DRIVER_EXPORT SQLRETURN SQL_API SQLSetConnectAttr(SQLHDBC, SQLINTEGER, SQLPOINTER, SQLINTEGER)
{
    return SQL_SUCCESS;
}

NULL_DRIVER_EXPORT SQLRETURN SQL_API SQLDriverConnect(SQLHDBC, SQLHWND, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT,
                                                      SQLSMALLINT*, SQLUSMALLINT)
{
    return SQL_SUCCESS;
}

NULL_DRIVER_EXPORT SQLRETURN SQL_API SQLDisconnect(SQLHDBC)
{
    return SQL_SUCCESS;
}

NULL_DRIVER_EXPORT SQLRETURN SQL_API SQLExecDirect(SQLHSTMT StatementHandle, SQLCHAR* StatementText, SQLINTEGER)
{
    // The first run of digits is the row count: "bench_rows(1000)" gives 1000 rows, and text
    // without a digit gives none. The search ignores the length argument and needs a terminated
    // string.
    const char* digits = std::strpbrk(reinterpret_cast<const char*>(StatementText), "0123456789");
    Of(StatementHandle)->m_rowsLeft = (nullptr != digits) ? std::atol(digits) : 0;
    return SQL_SUCCESS;
}

NULL_DRIVER_EXPORT SQLRETURN SQL_API SQLNumResultCols(SQLHSTMT, SQLSMALLINT* ColumnCount)
{
    *ColumnCount = 6;
    return SQL_SUCCESS;
}

NULL_DRIVER_EXPORT SQLRETURN SQL_API SQLFetch(SQLHSTMT StatementHandle)
{
    NullHandle* statement = Of(StatementHandle);
    // Testing before the decrement keeps the count at zero, so further fetches go on returning
    // SQL_NO_DATA.
    if (0 == statement->m_rowsLeft)
    {
        return SQL_NO_DATA;
    }
    --statement->m_rowsLeft;
    return SQL_SUCCESS;
}

// The target buffer is left untouched; only a length of 4 is reported, whatever the column or C
// type.
NULL_DRIVER_EXPORT SQLRETURN SQL_API SQLGetData(SQLHSTMT, SQLUSMALLINT, SQLSMALLINT, SQLPOINTER, SQLLEN,
                                                SQLLEN* StrLen_or_Ind)
{
    // ODBC lets the caller pass null for the indicator.
    if (nullptr != StrLen_or_Ind)
    {
        *StrLen_or_Ind = 4;
    }
    return SQL_SUCCESS;
}

// Drops the unread rows, so a fetch finds no data until the next SQLExecDirect.
NULL_DRIVER_EXPORT SQLRETURN SQL_API SQLCloseCursor(SQLHSTMT StatementHandle)
{
    Of(StatementHandle)->m_rowsLeft = 0;
    return SQL_SUCCESS;
}

// The option is ignored: every kind of call ends the result.
NULL_DRIVER_EXPORT SQLRETURN SQL_API SQLFreeStmt(SQLHSTMT StatementHandle, SQLUSMALLINT)
{
    Of(StatementHandle)->m_rowsLeft = 0;
    return SQL_SUCCESS;
}

// Answering SQL_NO_DATA for the first record ends a caller's loop over diagnostics at once.
NULL_DRIVER_EXPORT SQLRETURN SQL_API SQLGetDiagRec(SQLSMALLINT, SQLHANDLE, SQLSMALLINT, SQLCHAR*, SQLINTEGER*, SQLCHAR*,
                                                   SQLSMALLINT, SQLSMALLINT*)
{
    return SQL_NO_DATA;
}
