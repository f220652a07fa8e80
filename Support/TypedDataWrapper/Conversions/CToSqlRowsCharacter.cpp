// C-to-SQL builder rows of the character sources (SQL_C_CHAR, SQL_C_WCHAR).
// One row per filled cell, ordered by C type then SQL type.

#include "Support/TypedDataWrapper/Conversions/CToSqlConverterTableRows.h"

#include "Support/TypedDataWrapper/ConversionFunctors/CCharToSqlFunctor.h"
#include "Support/TypedDataWrapper/ConversionFunctors/CToSqlCharacterFunctors.h"
#include "Support/TypedDataWrapper/Conversions/KivCToSqlConverter.h"

namespace Talvo
{
namespace Support
{
namespace
{
    // Two blocks of 40 rows, CHAR then WCHAR, naming the same SQL types in the same order; an
    // entry added to one block alone makes a pair available for one text width and absent for the
    // other. Text to text is 12 rows that share one plain function, CToSqlIdentCharCvtBuilder,
    // whatever the mix of widths, such as C CHAR into SQL WVARCHAR. The other 68 rows each
    // instantiate KivCToSqlDefaultBuilder with a CToSqlFunctor for exactly their own pair, so each
    // of them adds template code to this file.
    constexpr CToSqlRow ROWS[] = {
        { TDW_C_CHAR, TDW_SQL_CHAR, &CToSqlIdentCharCvtBuilder },
        { TDW_C_CHAR, TDW_SQL_VARCHAR, &CToSqlIdentCharCvtBuilder },
        { TDW_C_CHAR, TDW_SQL_LONGVARCHAR, &CToSqlIdentCharCvtBuilder },
        { TDW_C_CHAR, TDW_SQL_WCHAR, &CToSqlIdentCharCvtBuilder },
        { TDW_C_CHAR, TDW_SQL_WVARCHAR, &CToSqlIdentCharCvtBuilder },
        { TDW_C_CHAR, TDW_SQL_WLONGVARCHAR, &CToSqlIdentCharCvtBuilder },
        { TDW_C_CHAR, TDW_SQL_BIT, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_CHAR, TDW_SQL_BIT>>::Builder },
        { TDW_C_CHAR, TDW_SQL_BINARY, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_CHAR, TDW_SQL_BINARY>>::Builder },
        { TDW_C_CHAR, TDW_SQL_VARBINARY, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_CHAR, TDW_SQL_VARBINARY>>::Builder },
        { TDW_C_CHAR, TDW_SQL_LONGVARBINARY, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_CHAR, TDW_SQL_LONGVARBINARY>>::Builder },
        { TDW_C_CHAR, TDW_SQL_NUMERIC, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_CHAR, TDW_SQL_NUMERIC>>::Builder },
        { TDW_C_CHAR, TDW_SQL_DECIMAL, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_CHAR, TDW_SQL_DECIMAL>>::Builder },
        { TDW_C_CHAR, TDW_SQL_STINYINT, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_CHAR, TDW_SQL_STINYINT>>::Builder },
        { TDW_C_CHAR, TDW_SQL_UTINYINT, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_CHAR, TDW_SQL_UTINYINT>>::Builder },
        { TDW_C_CHAR, TDW_SQL_SSMALLINT, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_CHAR, TDW_SQL_SSMALLINT>>::Builder },
        { TDW_C_CHAR, TDW_SQL_USMALLINT, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_CHAR, TDW_SQL_USMALLINT>>::Builder },
        { TDW_C_CHAR, TDW_SQL_SINTEGER, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_CHAR, TDW_SQL_SINTEGER>>::Builder },
        { TDW_C_CHAR, TDW_SQL_UINTEGER, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_CHAR, TDW_SQL_UINTEGER>>::Builder },
        { TDW_C_CHAR, TDW_SQL_SBIGINT, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_CHAR, TDW_SQL_SBIGINT>>::Builder },
        { TDW_C_CHAR, TDW_SQL_UBIGINT, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_CHAR, TDW_SQL_UBIGINT>>::Builder },
        { TDW_C_CHAR, TDW_SQL_REAL, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_CHAR, TDW_SQL_REAL>>::Builder },
        { TDW_C_CHAR, TDW_SQL_FLOAT, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_CHAR, TDW_SQL_FLOAT>>::Builder },
        { TDW_C_CHAR, TDW_SQL_DOUBLE, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_CHAR, TDW_SQL_DOUBLE>>::Builder },
        { TDW_C_CHAR, TDW_SQL_TYPE_DATE, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_CHAR, TDW_SQL_TYPE_DATE>>::Builder },
        { TDW_C_CHAR, TDW_SQL_TYPE_TIME, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_CHAR, TDW_SQL_TYPE_TIME>>::Builder },
        { TDW_C_CHAR, TDW_SQL_TYPE_TIMESTAMP, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_CHAR, TDW_SQL_TYPE_TIMESTAMP>>::Builder },
        { TDW_C_CHAR, TDW_SQL_INTERVAL_DAY, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_CHAR, TDW_SQL_INTERVAL_DAY>>::Builder },
        { TDW_C_CHAR, TDW_SQL_INTERVAL_DAY_TO_HOUR, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_CHAR, TDW_SQL_INTERVAL_DAY_TO_HOUR>>::Builder },
        { TDW_C_CHAR, TDW_SQL_INTERVAL_DAY_TO_MINUTE, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_CHAR, TDW_SQL_INTERVAL_DAY_TO_MINUTE>>::Builder },
        { TDW_C_CHAR, TDW_SQL_INTERVAL_DAY_TO_SECOND, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_CHAR, TDW_SQL_INTERVAL_DAY_TO_SECOND>>::Builder },
        { TDW_C_CHAR, TDW_SQL_INTERVAL_HOUR, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_CHAR, TDW_SQL_INTERVAL_HOUR>>::Builder },
        { TDW_C_CHAR, TDW_SQL_INTERVAL_HOUR_TO_MINUTE, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_CHAR, TDW_SQL_INTERVAL_HOUR_TO_MINUTE>>::Builder },
        { TDW_C_CHAR, TDW_SQL_INTERVAL_HOUR_TO_SECOND, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_CHAR, TDW_SQL_INTERVAL_HOUR_TO_SECOND>>::Builder },
        { TDW_C_CHAR, TDW_SQL_INTERVAL_MINUTE, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_CHAR, TDW_SQL_INTERVAL_MINUTE>>::Builder },
        { TDW_C_CHAR, TDW_SQL_INTERVAL_MINUTE_TO_SECOND, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_CHAR, TDW_SQL_INTERVAL_MINUTE_TO_SECOND>>::Builder },
        { TDW_C_CHAR, TDW_SQL_INTERVAL_MONTH, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_CHAR, TDW_SQL_INTERVAL_MONTH>>::Builder },
        { TDW_C_CHAR, TDW_SQL_INTERVAL_SECOND, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_CHAR, TDW_SQL_INTERVAL_SECOND>>::Builder },
        { TDW_C_CHAR, TDW_SQL_INTERVAL_YEAR, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_CHAR, TDW_SQL_INTERVAL_YEAR>>::Builder },
        { TDW_C_CHAR, TDW_SQL_INTERVAL_YEAR_TO_MONTH, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_CHAR, TDW_SQL_INTERVAL_YEAR_TO_MONTH>>::Builder },
        { TDW_C_CHAR, TDW_SQL_GUID, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_CHAR, TDW_SQL_GUID>>::Builder },
        { TDW_C_WCHAR, TDW_SQL_CHAR, &CToSqlIdentCharCvtBuilder },
        { TDW_C_WCHAR, TDW_SQL_VARCHAR, &CToSqlIdentCharCvtBuilder },
        { TDW_C_WCHAR, TDW_SQL_LONGVARCHAR, &CToSqlIdentCharCvtBuilder },
        { TDW_C_WCHAR, TDW_SQL_WCHAR, &CToSqlIdentCharCvtBuilder },
        { TDW_C_WCHAR, TDW_SQL_WVARCHAR, &CToSqlIdentCharCvtBuilder },
        { TDW_C_WCHAR, TDW_SQL_WLONGVARCHAR, &CToSqlIdentCharCvtBuilder },
        { TDW_C_WCHAR, TDW_SQL_BIT, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_WCHAR, TDW_SQL_BIT>>::Builder },
        { TDW_C_WCHAR, TDW_SQL_BINARY, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_WCHAR, TDW_SQL_BINARY>>::Builder },
        { TDW_C_WCHAR, TDW_SQL_VARBINARY, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_WCHAR, TDW_SQL_VARBINARY>>::Builder },
        { TDW_C_WCHAR, TDW_SQL_LONGVARBINARY, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_WCHAR, TDW_SQL_LONGVARBINARY>>::Builder },
        { TDW_C_WCHAR, TDW_SQL_NUMERIC, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_WCHAR, TDW_SQL_NUMERIC>>::Builder },
        { TDW_C_WCHAR, TDW_SQL_DECIMAL, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_WCHAR, TDW_SQL_DECIMAL>>::Builder },
        { TDW_C_WCHAR, TDW_SQL_STINYINT, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_WCHAR, TDW_SQL_STINYINT>>::Builder },
        { TDW_C_WCHAR, TDW_SQL_UTINYINT, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_WCHAR, TDW_SQL_UTINYINT>>::Builder },
        { TDW_C_WCHAR, TDW_SQL_SSMALLINT, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_WCHAR, TDW_SQL_SSMALLINT>>::Builder },
        { TDW_C_WCHAR, TDW_SQL_USMALLINT, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_WCHAR, TDW_SQL_USMALLINT>>::Builder },
        { TDW_C_WCHAR, TDW_SQL_SINTEGER, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_WCHAR, TDW_SQL_SINTEGER>>::Builder },
        { TDW_C_WCHAR, TDW_SQL_UINTEGER, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_WCHAR, TDW_SQL_UINTEGER>>::Builder },
        { TDW_C_WCHAR, TDW_SQL_SBIGINT, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_WCHAR, TDW_SQL_SBIGINT>>::Builder },
        { TDW_C_WCHAR, TDW_SQL_UBIGINT, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_WCHAR, TDW_SQL_UBIGINT>>::Builder },
        { TDW_C_WCHAR, TDW_SQL_REAL, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_WCHAR, TDW_SQL_REAL>>::Builder },
        { TDW_C_WCHAR, TDW_SQL_FLOAT, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_WCHAR, TDW_SQL_FLOAT>>::Builder },
        { TDW_C_WCHAR, TDW_SQL_DOUBLE, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_WCHAR, TDW_SQL_DOUBLE>>::Builder },
        { TDW_C_WCHAR, TDW_SQL_TYPE_DATE, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_WCHAR, TDW_SQL_TYPE_DATE>>::Builder },
        { TDW_C_WCHAR, TDW_SQL_TYPE_TIME, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_WCHAR, TDW_SQL_TYPE_TIME>>::Builder },
        { TDW_C_WCHAR, TDW_SQL_TYPE_TIMESTAMP, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_WCHAR, TDW_SQL_TYPE_TIMESTAMP>>::Builder },
        { TDW_C_WCHAR, TDW_SQL_INTERVAL_DAY, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_WCHAR, TDW_SQL_INTERVAL_DAY>>::Builder },
        { TDW_C_WCHAR, TDW_SQL_INTERVAL_DAY_TO_HOUR, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_WCHAR, TDW_SQL_INTERVAL_DAY_TO_HOUR>>::Builder },
        { TDW_C_WCHAR, TDW_SQL_INTERVAL_DAY_TO_MINUTE, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_WCHAR, TDW_SQL_INTERVAL_DAY_TO_MINUTE>>::Builder },
        { TDW_C_WCHAR, TDW_SQL_INTERVAL_DAY_TO_SECOND, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_WCHAR, TDW_SQL_INTERVAL_DAY_TO_SECOND>>::Builder },
        { TDW_C_WCHAR, TDW_SQL_INTERVAL_HOUR, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_WCHAR, TDW_SQL_INTERVAL_HOUR>>::Builder },
        { TDW_C_WCHAR, TDW_SQL_INTERVAL_HOUR_TO_MINUTE, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_WCHAR, TDW_SQL_INTERVAL_HOUR_TO_MINUTE>>::Builder },
        { TDW_C_WCHAR, TDW_SQL_INTERVAL_HOUR_TO_SECOND, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_WCHAR, TDW_SQL_INTERVAL_HOUR_TO_SECOND>>::Builder },
        { TDW_C_WCHAR, TDW_SQL_INTERVAL_MINUTE, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_WCHAR, TDW_SQL_INTERVAL_MINUTE>>::Builder },
        { TDW_C_WCHAR, TDW_SQL_INTERVAL_MINUTE_TO_SECOND, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_WCHAR, TDW_SQL_INTERVAL_MINUTE_TO_SECOND>>::Builder },
        { TDW_C_WCHAR, TDW_SQL_INTERVAL_MONTH, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_WCHAR, TDW_SQL_INTERVAL_MONTH>>::Builder },
        { TDW_C_WCHAR, TDW_SQL_INTERVAL_SECOND, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_WCHAR, TDW_SQL_INTERVAL_SECOND>>::Builder },
        { TDW_C_WCHAR, TDW_SQL_INTERVAL_YEAR, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_WCHAR, TDW_SQL_INTERVAL_YEAR>>::Builder },
        { TDW_C_WCHAR, TDW_SQL_INTERVAL_YEAR_TO_MONTH, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_WCHAR, TDW_SQL_INTERVAL_YEAR_TO_MONTH>>::Builder },
        { TDW_C_WCHAR, TDW_SQL_GUID, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_WCHAR, TDW_SQL_GUID>>::Builder },
    };

    // With two blocks this alike, a row copied from CHAR into the WCHAR block with its old C type
    // breaks the order, and the build stops here. A row whose first entry was changed while its
    // functor still names TDW_C_CHAR does compile, because all builders have one pointer type, and
    // the wide source would then get the narrow functor. Both places in a row have to be changed
    // together. In the SQL order used here the binary types stand between BIT and NUMERIC, and
    // GUID comes after the intervals.
    static_assert(AreRowsInOrder(ROWS), "rows ordered by C type, then SQL type, each cell once");
}

    // The first family that InitializeCToSqlConverterTable stores. Text sources reach the same 40
    // SQL types as the BINARY source, including multi-field intervals such as DAY_TO_SECOND, which
    // the BIT, FLOAT and DOUBLE lists leave out: text can spell out several fields, where a single
    // number has one amount to give. The C types here occur in neither the bit/binary nor the
    // float/double list, so a change to these rows cannot displace a cell that those lists fill,
    // and a text conversion that picks the wrong builder is to be traced in this list.
    void StoreCToSqlCharacterRows(CToSqlConverterTable& io_table)
    {
        // The table is taken by reference, so the rows land in the caller's object and this
        // function returns nothing to check. A row's first two entries name its cell and the third
        // is what goes into it: C CHAR with SQL SINTEGER leads to a builder made for exactly that
        // pair, while C CHAR with SQL CHAR and C WCHAR with SQL WCHAR lead to one and the same
        // address. A builder pointer taken from the table therefore does not identify the pair it
        // was stored for, and code that needs the types has to keep them itself.
        StoreRows(ROWS, io_table);
    }
}
}
