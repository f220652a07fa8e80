// C-to-SQL builder rows of the SQL_C_FLOAT and SQL_C_DOUBLE sources.
// One row per filled cell, ordered by C type then SQL type.

#include "Support/TypedDataWrapper/Conversions/CToSqlConverterTableRows.h"

#include "Support/TypedDataWrapper/ConversionFunctors/CToSqlApproxNumericFunctors.h"
#include "Support/TypedDataWrapper/ConversionFunctors/CToSqlExactNumericFunctors.h"
#include "Support/TypedDataWrapper/ConversionFunctors/CToSqlSameTypeFunctors.h"
#include "Support/TypedDataWrapper/Conversions/KivCToSqlConverter.h"

namespace Talvo
{
namespace Support
{
namespace
{
    // Two blocks of 26 rows, FLOAT then DOUBLE, with the same SQL types in the same order. The
    // same-type functor is used where the C and SQL values share a representation: SQL_REAL is
    // held as float, while SQL_FLOAT and SQL_DOUBLE are both held as double. So a C float needs a
    // real conversion to reach SQL_FLOAT, in spite of the matching names, and a C double has two
    // same-type rows. NUMERIC and DECIMAL go through CToSqlApproxToExactFunctor. Binary, date,
    // time, timestamp, GUID and multi-field interval targets have no row here.
    constexpr CToSqlRow ROWS[] = {
        { TDW_C_FLOAT, TDW_SQL_CHAR, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_FLOAT, TDW_SQL_CHAR>>::Builder },
        { TDW_C_FLOAT, TDW_SQL_VARCHAR, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_FLOAT, TDW_SQL_VARCHAR>>::Builder },
        { TDW_C_FLOAT, TDW_SQL_LONGVARCHAR, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_FLOAT, TDW_SQL_LONGVARCHAR>>::Builder },
        { TDW_C_FLOAT, TDW_SQL_WCHAR, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_FLOAT, TDW_SQL_WCHAR>>::Builder },
        { TDW_C_FLOAT, TDW_SQL_WVARCHAR, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_FLOAT, TDW_SQL_WVARCHAR>>::Builder },
        { TDW_C_FLOAT, TDW_SQL_WLONGVARCHAR, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_FLOAT, TDW_SQL_WLONGVARCHAR>>::Builder },
        { TDW_C_FLOAT, TDW_SQL_BIT, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_FLOAT, TDW_SQL_BIT>>::Builder },
        { TDW_C_FLOAT, TDW_SQL_NUMERIC, &KivCToSqlDefaultBuilder<CToSqlApproxToExactFunctor<TDW_C_FLOAT, TDW_SQL_NUMERIC>>::Builder },
        { TDW_C_FLOAT, TDW_SQL_DECIMAL, &KivCToSqlDefaultBuilder<CToSqlApproxToExactFunctor<TDW_C_FLOAT, TDW_SQL_DECIMAL>>::Builder },
        { TDW_C_FLOAT, TDW_SQL_STINYINT, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_FLOAT, TDW_SQL_STINYINT>>::Builder },
        { TDW_C_FLOAT, TDW_SQL_UTINYINT, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_FLOAT, TDW_SQL_UTINYINT>>::Builder },
        { TDW_C_FLOAT, TDW_SQL_SSMALLINT, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_FLOAT, TDW_SQL_SSMALLINT>>::Builder },
        { TDW_C_FLOAT, TDW_SQL_USMALLINT, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_FLOAT, TDW_SQL_USMALLINT>>::Builder },
        { TDW_C_FLOAT, TDW_SQL_SINTEGER, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_FLOAT, TDW_SQL_SINTEGER>>::Builder },
        { TDW_C_FLOAT, TDW_SQL_UINTEGER, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_FLOAT, TDW_SQL_UINTEGER>>::Builder },
        { TDW_C_FLOAT, TDW_SQL_SBIGINT, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_FLOAT, TDW_SQL_SBIGINT>>::Builder },
        { TDW_C_FLOAT, TDW_SQL_UBIGINT, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_FLOAT, TDW_SQL_UBIGINT>>::Builder },
        { TDW_C_FLOAT, TDW_SQL_REAL, &KivCToSqlDefaultBuilder<CToSqlSameTypeFunctor<float>>::Builder },
        { TDW_C_FLOAT, TDW_SQL_FLOAT, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_FLOAT, TDW_SQL_FLOAT>>::Builder },
        { TDW_C_FLOAT, TDW_SQL_DOUBLE, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_FLOAT, TDW_SQL_DOUBLE>>::Builder },
        { TDW_C_FLOAT, TDW_SQL_INTERVAL_DAY, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_FLOAT, TDW_SQL_INTERVAL_DAY>>::Builder },
        { TDW_C_FLOAT, TDW_SQL_INTERVAL_HOUR, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_FLOAT, TDW_SQL_INTERVAL_HOUR>>::Builder },
        { TDW_C_FLOAT, TDW_SQL_INTERVAL_MINUTE, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_FLOAT, TDW_SQL_INTERVAL_MINUTE>>::Builder },
        { TDW_C_FLOAT, TDW_SQL_INTERVAL_MONTH, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_FLOAT, TDW_SQL_INTERVAL_MONTH>>::Builder },
        { TDW_C_FLOAT, TDW_SQL_INTERVAL_SECOND, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_FLOAT, TDW_SQL_INTERVAL_SECOND>>::Builder },
        { TDW_C_FLOAT, TDW_SQL_INTERVAL_YEAR, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_FLOAT, TDW_SQL_INTERVAL_YEAR>>::Builder },
        { TDW_C_DOUBLE, TDW_SQL_CHAR, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_DOUBLE, TDW_SQL_CHAR>>::Builder },
        { TDW_C_DOUBLE, TDW_SQL_VARCHAR, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_DOUBLE, TDW_SQL_VARCHAR>>::Builder },
        { TDW_C_DOUBLE, TDW_SQL_LONGVARCHAR, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_DOUBLE, TDW_SQL_LONGVARCHAR>>::Builder },
        { TDW_C_DOUBLE, TDW_SQL_WCHAR, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_DOUBLE, TDW_SQL_WCHAR>>::Builder },
        { TDW_C_DOUBLE, TDW_SQL_WVARCHAR, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_DOUBLE, TDW_SQL_WVARCHAR>>::Builder },
        { TDW_C_DOUBLE, TDW_SQL_WLONGVARCHAR, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_DOUBLE, TDW_SQL_WLONGVARCHAR>>::Builder },
        { TDW_C_DOUBLE, TDW_SQL_BIT, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_DOUBLE, TDW_SQL_BIT>>::Builder },
        { TDW_C_DOUBLE, TDW_SQL_NUMERIC, &KivCToSqlDefaultBuilder<CToSqlApproxToExactFunctor<TDW_C_DOUBLE, TDW_SQL_NUMERIC>>::Builder },
        { TDW_C_DOUBLE, TDW_SQL_DECIMAL, &KivCToSqlDefaultBuilder<CToSqlApproxToExactFunctor<TDW_C_DOUBLE, TDW_SQL_DECIMAL>>::Builder },
        { TDW_C_DOUBLE, TDW_SQL_STINYINT, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_DOUBLE, TDW_SQL_STINYINT>>::Builder },
        { TDW_C_DOUBLE, TDW_SQL_UTINYINT, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_DOUBLE, TDW_SQL_UTINYINT>>::Builder },
        { TDW_C_DOUBLE, TDW_SQL_SSMALLINT, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_DOUBLE, TDW_SQL_SSMALLINT>>::Builder },
        { TDW_C_DOUBLE, TDW_SQL_USMALLINT, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_DOUBLE, TDW_SQL_USMALLINT>>::Builder },
        { TDW_C_DOUBLE, TDW_SQL_SINTEGER, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_DOUBLE, TDW_SQL_SINTEGER>>::Builder },
        { TDW_C_DOUBLE, TDW_SQL_UINTEGER, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_DOUBLE, TDW_SQL_UINTEGER>>::Builder },
        { TDW_C_DOUBLE, TDW_SQL_SBIGINT, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_DOUBLE, TDW_SQL_SBIGINT>>::Builder },
        { TDW_C_DOUBLE, TDW_SQL_UBIGINT, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_DOUBLE, TDW_SQL_UBIGINT>>::Builder },
        { TDW_C_DOUBLE, TDW_SQL_REAL, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_DOUBLE, TDW_SQL_REAL>>::Builder },
        { TDW_C_DOUBLE, TDW_SQL_FLOAT, &KivCToSqlDefaultBuilder<CToSqlSameTypeFunctor<double>>::Builder },
        { TDW_C_DOUBLE, TDW_SQL_DOUBLE, &KivCToSqlDefaultBuilder<CToSqlSameTypeFunctor<double>>::Builder },
        { TDW_C_DOUBLE, TDW_SQL_INTERVAL_DAY, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_DOUBLE, TDW_SQL_INTERVAL_DAY>>::Builder },
        { TDW_C_DOUBLE, TDW_SQL_INTERVAL_HOUR, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_DOUBLE, TDW_SQL_INTERVAL_HOUR>>::Builder },
        { TDW_C_DOUBLE, TDW_SQL_INTERVAL_MINUTE, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_DOUBLE, TDW_SQL_INTERVAL_MINUTE>>::Builder },
        { TDW_C_DOUBLE, TDW_SQL_INTERVAL_MONTH, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_DOUBLE, TDW_SQL_INTERVAL_MONTH>>::Builder },
        { TDW_C_DOUBLE, TDW_SQL_INTERVAL_SECOND, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_DOUBLE, TDW_SQL_INTERVAL_SECOND>>::Builder },
        { TDW_C_DOUBLE, TDW_SQL_INTERVAL_YEAR, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_DOUBLE, TDW_SQL_INTERVAL_YEAR>>::Builder },
    };

    // Evaluated at compile time, which is why ROWS is constexpr: a misplaced or repeated row stops
    // the build. A new FLOAT row therefore goes inside the first block and not at the end of the
    // list; one for TDW_SQL_BINARY, for example, would sit between the BIT and NUMERIC rows, as
    // the character list has it. The types named in a builder's template arguments must be matched
    // to the first two entries by hand, since all builders share one pointer type and a mismatch
    // still compiles.
    static_assert(AreRowsInOrder(ROWS), "rows ordered by C type, then SQL type, each cell once");
}

    // The list sits in an unnamed namespace, so this function is the way in for other files;
    // InitializeCToSqlConverterTable calls it right after StoreCToSqlShortLongRows. The character
    // and bit/binary lists share no C type with this one, so their cells cannot collide with
    // these, and the order among those three calls does not affect which builder a cell ends up
    // with.
    void StoreCToSqlApproxRows(CToSqlConverterTable& io_table)
    {
        // ROWS is passed without a count and has no closing marker row, so a row added above is
        // picked up with no edit here. The list is constant data made at compile time, so it is
        // ready even if the table is filled during the start-up of static objects. Each entry is
        // two type codes and a builder address, and taking that address does not run the builder.
        // For C FLOAT to SQL_REAL the entry points to the builder for
        // CToSqlSameTypeFunctor<float>.
        StoreRows(ROWS, io_table);
    }
}
}
