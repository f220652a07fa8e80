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
    constexpr CToSqlRow ROWS[] = {
        { TDW_C_FLOAT, TDW_SQL_NUMERIC, &KivCToSqlDefaultBuilder<CToSqlApproxToExactFunctor<TDW_C_FLOAT, TDW_SQL_NUMERIC>>::Builder },
        { TDW_C_FLOAT, TDW_SQL_DECIMAL, &KivCToSqlDefaultBuilder<CToSqlApproxToExactFunctor<TDW_C_FLOAT, TDW_SQL_DECIMAL>>::Builder },
        { TDW_C_FLOAT, TDW_SQL_REAL, &KivCToSqlDefaultBuilder<CToSqlSameTypeFunctor<float>>::Builder },
        { TDW_C_FLOAT, TDW_SQL_FLOAT, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_FLOAT, TDW_SQL_FLOAT>>::Builder },
        { TDW_C_FLOAT, TDW_SQL_DOUBLE, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_FLOAT, TDW_SQL_DOUBLE>>::Builder },
        { TDW_C_DOUBLE, TDW_SQL_NUMERIC, &KivCToSqlDefaultBuilder<CToSqlApproxToExactFunctor<TDW_C_DOUBLE, TDW_SQL_NUMERIC>>::Builder },
        { TDW_C_DOUBLE, TDW_SQL_DECIMAL, &KivCToSqlDefaultBuilder<CToSqlApproxToExactFunctor<TDW_C_DOUBLE, TDW_SQL_DECIMAL>>::Builder },
        { TDW_C_DOUBLE, TDW_SQL_FLOAT, &KivCToSqlDefaultBuilder<CToSqlSameTypeFunctor<double>>::Builder },
        { TDW_C_DOUBLE, TDW_SQL_DOUBLE, &KivCToSqlDefaultBuilder<CToSqlSameTypeFunctor<double>>::Builder },
    };

    static_assert(AreRowsInOrder(ROWS), "rows ordered by C type, then SQL type, each cell once");
}

    void StoreCToSqlApproxRows(CToSqlConverterTable& io_table)
    {
        StoreRows(ROWS, io_table);
    }
}
}
