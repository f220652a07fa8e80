// The C-to-SQL builder table: one row per filled cell, ordered by C type then SQL type.

#include "Support/TypedDataWrapper/Conversions/ConverterTableRows.h"
#include "Support/TypedDataWrapper/ICToSqlConverter.h"
#include "Support/TypedDataWrapper/SqlConverterFactory.h"

#include <array>

namespace Talvo
{
namespace Support
{
namespace
{
    typedef ConverterTableRow<CToSqlConverterBuilder> Row;

    // Rows land here as the C-to-SQL converters are built.
    constexpr std::array<Row, 0> C_TO_SQL_ROWS = {};

    static_assert(AreRowsInOrder(C_TO_SQL_ROWS), "rows ordered by C type, then SQL type, each cell once");
}

    void InitializeCToSqlConverterTable(IConversionFlagsSource*, CToSqlConverterTable& io_table)
    {
        StoreRows(C_TO_SQL_ROWS, io_table);
    }
}
}
