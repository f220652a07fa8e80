/*
 * Defines the shared type name strings as namespace-scope constants. Including the header matters:
 * a const at namespace scope is otherwise local to its source file, and the extern declarations
 * are what make these visible to other code. They are objects built during static initialization,
 * so an initializer of a static in another source file cannot count on them being ready.
 */
#include "Support/TypedDataWrapper/TypeNames.h"

// Built from wide literals so that the application encoding, set later at start-up, plays no part.
namespace Talvo
{
namespace Support
{
    const talvo_wstring TN_BIGINT(L"SQL_BIGINT");
    const talvo_wstring TN_BINARY(L"SQL_BINARY");
    const talvo_wstring TN_BIT(L"SQL_BIT");
    const talvo_wstring TN_CHAR(L"SQL_CHAR");
    // ODBC has two sets of datetime names: SQL_DATE, SQL_TIME and SQL_TIMESTAMP from ODBC 2, and
    // the SQL_TYPE_ forms from ODBC 3. Both are kept, so a message can show the one that fits the
    // code.
    const talvo_wstring TN_DATE(L"SQL_DATE");
    const talvo_wstring TN_DECIMAL(L"SQL_DECIMAL");
    const talvo_wstring TN_DOUBLE(L"SQL_DOUBLE");
    const talvo_wstring TN_FLOAT(L"SQL_FLOAT");
    const talvo_wstring TN_GUID(L"SQL_GUID");
    const talvo_wstring TN_INTEGER(L"SQL_INTEGER");
    // The thirteen interval names follow, one for each ODBC interval type, from single fields such
    // as DAY to ranges such as DAY_TO_SECOND.
    const talvo_wstring TN_INTERVAL_DAY(L"SQL_INTERVAL_DAY");
    const talvo_wstring TN_INTERVAL_DAY_TO_HOUR(L"SQL_INTERVAL_DAY_TO_HOUR");
    const talvo_wstring TN_INTERVAL_DAY_TO_MINUTE(L"SQL_INTERVAL_DAY_TO_MINUTE");
    const talvo_wstring TN_INTERVAL_DAY_TO_SECOND(L"SQL_INTERVAL_DAY_TO_SECOND");
    const talvo_wstring TN_INTERVAL_HOUR(L"SQL_INTERVAL_HOUR");
    const talvo_wstring TN_INTERVAL_HOUR_TO_MINUTE(L"SQL_INTERVAL_HOUR_TO_MINUTE");
    const talvo_wstring TN_INTERVAL_HOUR_TO_SECOND(L"SQL_INTERVAL_HOUR_TO_SECOND");
    const talvo_wstring TN_INTERVAL_MINUTE(L"SQL_INTERVAL_MINUTE");
    const talvo_wstring TN_INTERVAL_MINUTE_TO_SECOND(L"SQL_INTERVAL_MINUTE_TO_SECOND");
    const talvo_wstring TN_INTERVAL_MONTH(L"SQL_INTERVAL_MONTH");
    const talvo_wstring TN_INTERVAL_SECOND(L"SQL_INTERVAL_SECOND");
    const talvo_wstring TN_INTERVAL_YEAR(L"SQL_INTERVAL_YEAR");
    const talvo_wstring TN_INTERVAL_YEAR_TO_MONTH(L"SQL_INTERVAL_YEAR_TO_MONTH");
    const talvo_wstring TN_LONGVARBINARY(L"SQL_LONGVARBINARY");
    const talvo_wstring TN_LONGVARCHAR(L"SQL_LONGVARCHAR");
    const talvo_wstring TN_NUMERIC(L"SQL_NUMERIC");
    const talvo_wstring TN_REAL(L"SQL_REAL");
    const talvo_wstring TN_SMALLINT(L"SQL_SMALLINT");
    const talvo_wstring TN_TIME(L"SQL_TIME");
    const talvo_wstring TN_TIMESTAMP(L"SQL_TIMESTAMP");
    const talvo_wstring TN_TINYINT(L"SQL_TINYINT");
    const talvo_wstring TN_TYPE_DATE(L"SQL_TYPE_DATE");
    const talvo_wstring TN_TYPE_TIME(L"SQL_TYPE_TIME");
    const talvo_wstring TN_TYPE_TIMESTAMP(L"SQL_TYPE_TIMESTAMP");
    const talvo_wstring TN_VARBINARY(L"SQL_VARBINARY");
    const talvo_wstring TN_VARCHAR(L"SQL_VARCHAR");
    const talvo_wstring TN_WCHAR(L"SQL_WCHAR");
    const talvo_wstring TN_WLONGVARCHAR(L"SQL_WLONGVARCHAR");
    const talvo_wstring TN_WVARCHAR(L"SQL_WVARCHAR");
    // The one name without the SQL_ prefix, as it stands for no ODBC type.
    const talvo_wstring TN_UNKNOWN(L"UNKNOWN");
}
}
