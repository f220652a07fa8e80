#pragma once
// Names of the SQL types as ODBC spells them, shared by every place that names a type.

#include "Support/PlatformAbstraction/talvo_wstring.h"

namespace Talvo
{
namespace Support
{
    extern const talvo_wstring TN_BIGINT; // "SQL_BIGINT"
    extern const talvo_wstring TN_BINARY; // "SQL_BINARY"
    extern const talvo_wstring TN_BIT; // "SQL_BIT"
    extern const talvo_wstring TN_CHAR; // "SQL_CHAR"
    extern const talvo_wstring TN_DATE; // "SQL_DATE"
    extern const talvo_wstring TN_DECIMAL; // "SQL_DECIMAL"
    extern const talvo_wstring TN_DOUBLE; // "SQL_DOUBLE"
    extern const talvo_wstring TN_FLOAT; // "SQL_FLOAT"
    extern const talvo_wstring TN_GUID; // "SQL_GUID"
    extern const talvo_wstring TN_INTEGER; // "SQL_INTEGER"
    extern const talvo_wstring TN_INTERVAL_DAY; // "SQL_INTERVAL_DAY"
    extern const talvo_wstring TN_INTERVAL_DAY_TO_HOUR; // "SQL_INTERVAL_DAY_TO_HOUR"
    extern const talvo_wstring TN_INTERVAL_DAY_TO_MINUTE; // "SQL_INTERVAL_DAY_TO_MINUTE"
    extern const talvo_wstring TN_INTERVAL_DAY_TO_SECOND; // "SQL_INTERVAL_DAY_TO_SECOND"
    extern const talvo_wstring TN_INTERVAL_HOUR; // "SQL_INTERVAL_HOUR"
    extern const talvo_wstring TN_INTERVAL_HOUR_TO_MINUTE; // "SQL_INTERVAL_HOUR_TO_MINUTE"
    extern const talvo_wstring TN_INTERVAL_HOUR_TO_SECOND; // "SQL_INTERVAL_HOUR_TO_SECOND"
    extern const talvo_wstring TN_INTERVAL_MINUTE; // "SQL_INTERVAL_MINUTE"
    extern const talvo_wstring TN_INTERVAL_MINUTE_TO_SECOND; // "SQL_INTERVAL_MINUTE_TO_SECOND"
    extern const talvo_wstring TN_INTERVAL_MONTH; // "SQL_INTERVAL_MONTH"
    extern const talvo_wstring TN_INTERVAL_SECOND; // "SQL_INTERVAL_SECOND"
    extern const talvo_wstring TN_INTERVAL_YEAR; // "SQL_INTERVAL_YEAR"
    extern const talvo_wstring TN_INTERVAL_YEAR_TO_MONTH; // "SQL_INTERVAL_YEAR_TO_MONTH"
    extern const talvo_wstring TN_LONGVARBINARY; // "SQL_LONGVARBINARY"
    extern const talvo_wstring TN_LONGVARCHAR; // "SQL_LONGVARCHAR"
    extern const talvo_wstring TN_NUMERIC; // "SQL_NUMERIC"
    extern const talvo_wstring TN_REAL; // "SQL_REAL"
    extern const talvo_wstring TN_SMALLINT; // "SQL_SMALLINT"
    extern const talvo_wstring TN_TIME; // "SQL_TIME"
    extern const talvo_wstring TN_TIMESTAMP; // "SQL_TIMESTAMP"
    extern const talvo_wstring TN_TINYINT; // "SQL_TINYINT"
    extern const talvo_wstring TN_TYPE_DATE; // "SQL_TYPE_DATE"
    extern const talvo_wstring TN_TYPE_TIME; // "SQL_TYPE_TIME"
    extern const talvo_wstring TN_TYPE_TIMESTAMP; // "SQL_TYPE_TIMESTAMP"
    extern const talvo_wstring TN_VARBINARY; // "SQL_VARBINARY"
    extern const talvo_wstring TN_VARCHAR; // "SQL_VARCHAR"
    extern const talvo_wstring TN_WCHAR; // "SQL_WCHAR"
    extern const talvo_wstring TN_WLONGVARCHAR; // "SQL_WLONGVARCHAR"
    extern const talvo_wstring TN_WVARCHAR; // "SQL_WVARCHAR"
    extern const talvo_wstring TN_UNKNOWN; // "UNKNOWN"
}
}
