// The C-to-SQL builder table, filled family by family of C sources (CToSqlRows*.cpp).

#include "Support/TypedDataWrapper/Conversions/CToSqlConverterTableRows.h"

namespace Talvo
{
namespace Support
{
    // The first parameter is unnamed and unread, so the cells filled here do not depend on it.
    // Each call passes the same table on, and a family left out would have none of its rows
    // stored.
    void InitializeCToSqlConverterTable(IConversionFlagsSource*, CToSqlConverterTable& io_table)
    {
        StoreCToSqlCharacterRows(io_table);
        StoreCToSqlBitBinaryRows(io_table);
        StoreCToSqlNumericTinyRows(io_table);
        StoreCToSqlBigintShortRows(io_table);
        StoreCToSqlShortLongRows(io_table);
        StoreCToSqlApproxRows(io_table);
        StoreCToSqlDateTimeGuidRows(io_table);
        StoreCToSqlIntervalDayHourRows(io_table);
        StoreCToSqlIntervalMinuteYearRows(io_table);
    }
}
}
