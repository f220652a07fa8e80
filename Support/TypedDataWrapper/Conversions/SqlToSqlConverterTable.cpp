// The SQL-to-SQL builder table used by the SQL engine: one row per filled cell, ordered by source
// then target type.

#include "Support/TypedDataWrapper/Conversions/ConverterTableRows.h"
#include "Support/TypedDataWrapper/ISqlToSqlConverter.h"
#include "Support/TypedDataWrapper/SqlConverterFactory.h"

#include <array>

namespace Talvo
{
namespace Support
{
namespace
{
    typedef ConverterTableRow<SqlToSqlConverterBuilder> Row;

    // Rows land here as the SQL-to-SQL converters are built.
    constexpr std::array<Row, 0> SQL_TO_SQL_ROWS = {};

    static_assert(AreRowsInOrder(SQL_TO_SQL_ROWS), "rows ordered by source, then target type, each cell once");
}

    void InitializeSqlToSqlConverterTable(IConversionFlagsSource*, SqlToSqlConverterTable& io_table)
    {
        StoreRows(SQL_TO_SQL_ROWS, io_table);
    }
}
}
