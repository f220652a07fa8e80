// The SQL-to-C builder table: one row per filled cell, ordered by SQL type then C type.

#include "Support/TypedDataWrapper/ConversionFunctors/CharacterConversions.h"
#include "Support/TypedDataWrapper/ConversionFunctors/IntervalToCharFunctors.h"
#include "Support/TypedDataWrapper/Conversions/ConverterTableRows.h"
#include "Support/TypedDataWrapper/Conversions/KivSqlToCConverter.h"
#include "Support/TypedDataWrapper/SqlConverterFactory.h"

namespace Talvo
{
namespace Support
{
namespace
{
    typedef ConverterTableRow<SqlToCConverterBuilder> Row;

    constexpr Row SQL_TO_C_ROWS[] = {
        { TDW_SQL_CHAR, TDW_C_CHAR, &SqlToCIdentCharCvtBuilder },
        { TDW_SQL_CHAR, TDW_C_WCHAR, &SqlToCIdentCharCvtBuilder },
        { TDW_SQL_VARCHAR, TDW_C_CHAR, &SqlToCIdentCharCvtBuilder },
        { TDW_SQL_VARCHAR, TDW_C_WCHAR, &SqlToCIdentCharCvtBuilder },
        { TDW_SQL_LONGVARCHAR, TDW_C_CHAR, &SqlToCIdentCharCvtBuilder },
        { TDW_SQL_LONGVARCHAR, TDW_C_WCHAR, &SqlToCIdentCharCvtBuilder },
        { TDW_SQL_WCHAR, TDW_C_CHAR, &SqlToCIdentCharCvtBuilder },
        { TDW_SQL_WCHAR, TDW_C_WCHAR, &SqlToCIdentCharCvtBuilder },
        { TDW_SQL_WVARCHAR, TDW_C_CHAR, &SqlToCIdentCharCvtBuilder },
        { TDW_SQL_WVARCHAR, TDW_C_WCHAR, &SqlToCIdentCharCvtBuilder },
        { TDW_SQL_WLONGVARCHAR, TDW_C_CHAR, &SqlToCIdentCharCvtBuilder },
        { TDW_SQL_WLONGVARCHAR, TDW_C_WCHAR, &SqlToCIdentCharCvtBuilder },
        { TDW_SQL_INTERVAL_DAY, TDW_C_CHAR, &IntervalToCharBuilder<TDW_SQL_INTERVAL_DAY>::Builder },
        { TDW_SQL_INTERVAL_DAY, TDW_C_WCHAR, &IntervalToWCharBuilder<TDW_SQL_INTERVAL_DAY>::Builder },
        { TDW_SQL_INTERVAL_DAY_TO_HOUR, TDW_C_CHAR, &IntervalToCharBuilder<TDW_SQL_INTERVAL_DAY_TO_HOUR>::Builder },
        { TDW_SQL_INTERVAL_DAY_TO_HOUR, TDW_C_WCHAR, &IntervalToWCharBuilder<TDW_SQL_INTERVAL_DAY_TO_HOUR>::Builder },
        { TDW_SQL_INTERVAL_DAY_TO_MINUTE, TDW_C_CHAR, &IntervalToCharBuilder<TDW_SQL_INTERVAL_DAY_TO_MINUTE>::Builder },
        { TDW_SQL_INTERVAL_DAY_TO_MINUTE, TDW_C_WCHAR, &IntervalToWCharBuilder<TDW_SQL_INTERVAL_DAY_TO_MINUTE>::Builder },
        { TDW_SQL_INTERVAL_DAY_TO_SECOND, TDW_C_CHAR, &IntervalToCharBuilder<TDW_SQL_INTERVAL_DAY_TO_SECOND>::Builder },
        { TDW_SQL_INTERVAL_DAY_TO_SECOND, TDW_C_WCHAR, &IntervalToWCharBuilder<TDW_SQL_INTERVAL_DAY_TO_SECOND>::Builder },
        { TDW_SQL_INTERVAL_HOUR, TDW_C_CHAR, &IntervalToCharBuilder<TDW_SQL_INTERVAL_HOUR>::Builder },
        { TDW_SQL_INTERVAL_HOUR, TDW_C_WCHAR, &IntervalToWCharBuilder<TDW_SQL_INTERVAL_HOUR>::Builder },
        { TDW_SQL_INTERVAL_HOUR_TO_MINUTE, TDW_C_CHAR, &IntervalToCharBuilder<TDW_SQL_INTERVAL_HOUR_TO_MINUTE>::Builder },
        { TDW_SQL_INTERVAL_HOUR_TO_MINUTE, TDW_C_WCHAR, &IntervalToWCharBuilder<TDW_SQL_INTERVAL_HOUR_TO_MINUTE>::Builder },
        { TDW_SQL_INTERVAL_HOUR_TO_SECOND, TDW_C_CHAR, &IntervalToCharBuilder<TDW_SQL_INTERVAL_HOUR_TO_SECOND>::Builder },
        { TDW_SQL_INTERVAL_HOUR_TO_SECOND, TDW_C_WCHAR, &IntervalToWCharBuilder<TDW_SQL_INTERVAL_HOUR_TO_SECOND>::Builder },
        { TDW_SQL_INTERVAL_MINUTE, TDW_C_CHAR, &IntervalToCharBuilder<TDW_SQL_INTERVAL_MINUTE>::Builder },
        { TDW_SQL_INTERVAL_MINUTE, TDW_C_WCHAR, &IntervalToWCharBuilder<TDW_SQL_INTERVAL_MINUTE>::Builder },
        { TDW_SQL_INTERVAL_MINUTE_TO_SECOND, TDW_C_CHAR, &IntervalToCharBuilder<TDW_SQL_INTERVAL_MINUTE_TO_SECOND>::Builder },
        { TDW_SQL_INTERVAL_MINUTE_TO_SECOND, TDW_C_WCHAR, &IntervalToWCharBuilder<TDW_SQL_INTERVAL_MINUTE_TO_SECOND>::Builder },
        { TDW_SQL_INTERVAL_MONTH, TDW_C_CHAR, &IntervalToCharBuilder<TDW_SQL_INTERVAL_MONTH>::Builder },
        { TDW_SQL_INTERVAL_MONTH, TDW_C_WCHAR, &IntervalToWCharBuilder<TDW_SQL_INTERVAL_MONTH>::Builder },
        { TDW_SQL_INTERVAL_SECOND, TDW_C_CHAR, &IntervalToCharBuilder<TDW_SQL_INTERVAL_SECOND>::Builder },
        { TDW_SQL_INTERVAL_SECOND, TDW_C_WCHAR, &IntervalToWCharBuilder<TDW_SQL_INTERVAL_SECOND>::Builder },
        { TDW_SQL_INTERVAL_YEAR, TDW_C_CHAR, &IntervalToCharBuilder<TDW_SQL_INTERVAL_YEAR>::Builder },
        { TDW_SQL_INTERVAL_YEAR, TDW_C_WCHAR, &IntervalToWCharBuilder<TDW_SQL_INTERVAL_YEAR>::Builder },
        { TDW_SQL_INTERVAL_YEAR_TO_MONTH, TDW_C_CHAR, &IntervalToCharBuilder<TDW_SQL_INTERVAL_YEAR_TO_MONTH>::Builder },
        { TDW_SQL_INTERVAL_YEAR_TO_MONTH, TDW_C_WCHAR, &IntervalToWCharBuilder<TDW_SQL_INTERVAL_YEAR_TO_MONTH>::Builder },
    };

    static_assert(AreRowsInOrder(SQL_TO_C_ROWS), "rows ordered by SQL type, then C type, each cell once");
}

    void InitializeSqlToCConverterTable(IConversionFlagsSource*, SqlToCConverterTable& io_table)
    {
        StoreRows(SQL_TO_C_ROWS, io_table);
    }
}
}
