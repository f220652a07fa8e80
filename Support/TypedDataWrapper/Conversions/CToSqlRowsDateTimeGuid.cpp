// C-to-SQL builder rows of the date, time, timestamp and GUID sources.
// One row per filled cell, ordered by C type then SQL type.

#include "Support/TypedDataWrapper/Conversions/CToSqlConverterTableRows.h"

#include "Support/TypedDataWrapper/ConversionFunctors/CToSqlDateTimeFunctors.h"
#include "Support/TypedDataWrapper/ConversionFunctors/CToSqlGuidFunctors.h"
#include "Support/TypedDataWrapper/Conversions/KivCToSqlConverter.h"

namespace Talvo
{
namespace Support
{
namespace
{
    constexpr CToSqlRow ROWS[] = {
        { TDW_C_TYPE_DATE, TDW_SQL_CHAR, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_TYPE_DATE, TDW_SQL_CHAR>>::Builder },
        { TDW_C_TYPE_DATE, TDW_SQL_VARCHAR, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_TYPE_DATE, TDW_SQL_VARCHAR>>::Builder },
        { TDW_C_TYPE_DATE, TDW_SQL_LONGVARCHAR, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_TYPE_DATE, TDW_SQL_LONGVARCHAR>>::Builder },
        { TDW_C_TYPE_DATE, TDW_SQL_WCHAR, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_TYPE_DATE, TDW_SQL_WCHAR>>::Builder },
        { TDW_C_TYPE_DATE, TDW_SQL_WVARCHAR, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_TYPE_DATE, TDW_SQL_WVARCHAR>>::Builder },
        { TDW_C_TYPE_DATE, TDW_SQL_WLONGVARCHAR, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_TYPE_DATE, TDW_SQL_WLONGVARCHAR>>::Builder },
        { TDW_C_TYPE_DATE, TDW_SQL_TYPE_DATE, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_TYPE_DATE, TDW_SQL_TYPE_DATE>>::Builder },
        { TDW_C_TYPE_DATE, TDW_SQL_TYPE_TIMESTAMP, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_TYPE_DATE, TDW_SQL_TYPE_TIMESTAMP>>::Builder },
        { TDW_C_TYPE_TIME, TDW_SQL_CHAR, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_TYPE_TIME, TDW_SQL_CHAR>>::Builder },
        { TDW_C_TYPE_TIME, TDW_SQL_VARCHAR, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_TYPE_TIME, TDW_SQL_VARCHAR>>::Builder },
        { TDW_C_TYPE_TIME, TDW_SQL_LONGVARCHAR, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_TYPE_TIME, TDW_SQL_LONGVARCHAR>>::Builder },
        { TDW_C_TYPE_TIME, TDW_SQL_WCHAR, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_TYPE_TIME, TDW_SQL_WCHAR>>::Builder },
        { TDW_C_TYPE_TIME, TDW_SQL_WVARCHAR, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_TYPE_TIME, TDW_SQL_WVARCHAR>>::Builder },
        { TDW_C_TYPE_TIME, TDW_SQL_WLONGVARCHAR, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_TYPE_TIME, TDW_SQL_WLONGVARCHAR>>::Builder },
        { TDW_C_TYPE_TIME, TDW_SQL_TYPE_TIME, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_TYPE_TIME, TDW_SQL_TYPE_TIME>>::Builder },
        { TDW_C_TYPE_TIME, TDW_SQL_TYPE_TIMESTAMP, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_TYPE_TIME, TDW_SQL_TYPE_TIMESTAMP>>::Builder },
        { TDW_C_TYPE_TIMESTAMP, TDW_SQL_CHAR, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_TYPE_TIMESTAMP, TDW_SQL_CHAR>>::Builder },
        { TDW_C_TYPE_TIMESTAMP, TDW_SQL_VARCHAR, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_TYPE_TIMESTAMP, TDW_SQL_VARCHAR>>::Builder },
        { TDW_C_TYPE_TIMESTAMP, TDW_SQL_LONGVARCHAR, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_TYPE_TIMESTAMP, TDW_SQL_LONGVARCHAR>>::Builder },
        { TDW_C_TYPE_TIMESTAMP, TDW_SQL_WCHAR, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_TYPE_TIMESTAMP, TDW_SQL_WCHAR>>::Builder },
        { TDW_C_TYPE_TIMESTAMP, TDW_SQL_WVARCHAR, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_TYPE_TIMESTAMP, TDW_SQL_WVARCHAR>>::Builder },
        { TDW_C_TYPE_TIMESTAMP, TDW_SQL_WLONGVARCHAR, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_TYPE_TIMESTAMP, TDW_SQL_WLONGVARCHAR>>::Builder },
        { TDW_C_TYPE_TIMESTAMP, TDW_SQL_TYPE_DATE, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_TYPE_TIMESTAMP, TDW_SQL_TYPE_DATE>>::Builder },
        { TDW_C_TYPE_TIMESTAMP, TDW_SQL_TYPE_TIME, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_TYPE_TIMESTAMP, TDW_SQL_TYPE_TIME>>::Builder },
        { TDW_C_TYPE_TIMESTAMP, TDW_SQL_TYPE_TIMESTAMP, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_TYPE_TIMESTAMP, TDW_SQL_TYPE_TIMESTAMP>>::Builder },
        { TDW_C_GUID, TDW_SQL_CHAR, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_GUID, TDW_SQL_CHAR>>::Builder },
        { TDW_C_GUID, TDW_SQL_VARCHAR, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_GUID, TDW_SQL_VARCHAR>>::Builder },
        { TDW_C_GUID, TDW_SQL_LONGVARCHAR, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_GUID, TDW_SQL_LONGVARCHAR>>::Builder },
        { TDW_C_GUID, TDW_SQL_WCHAR, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_GUID, TDW_SQL_WCHAR>>::Builder },
        { TDW_C_GUID, TDW_SQL_WVARCHAR, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_GUID, TDW_SQL_WVARCHAR>>::Builder },
        { TDW_C_GUID, TDW_SQL_WLONGVARCHAR, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_GUID, TDW_SQL_WLONGVARCHAR>>::Builder },
        { TDW_C_GUID, TDW_SQL_GUID, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_GUID, TDW_SQL_GUID>>::Builder },
    };

    static_assert(AreRowsInOrder(ROWS), "rows ordered by C type, then SQL type, each cell once");
}

    void StoreCToSqlDateTimeGuidRows(CToSqlConverterTable& io_table)
    {
        StoreRows(ROWS, io_table);
    }
}
}
