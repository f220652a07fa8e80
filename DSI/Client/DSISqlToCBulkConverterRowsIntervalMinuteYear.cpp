// The bulk converters of the interval types from MINUTE to YEAR TO MONTH.

#include "DSI/Client/DSISqlToCBulkConverterRows.h"
#include "Support/TypedDataWrapper/Conversions/SqlToCConverterRows.h"

namespace Talvo
{
namespace DSI
{
namespace Impl
{
    SqlToCBulkRowList GetIntervalMinuteYearSqlToCBulkRows()
    {
        return ListOf(Support::SqlToCConverterRows<SqlToCBulkPolicy>::INTERVAL_MINUTE_YEAR);
    }
}
}
}
