// The bulk converters of the interval types from DAY to HOUR TO SECOND.

#include "DSI/Client/DSISqlToCBulkConverterRows.h"
#include "Support/TypedDataWrapper/Conversions/SqlToCConverterRows.h"

namespace Talvo
{
namespace DSI
{
namespace Impl
{
    SqlToCBulkRowList GetIntervalDayHourSqlToCBulkRows()
    {
        return ListOf(Support::SqlToCConverterRows<SqlToCBulkPolicy>::INTERVAL_DAY_HOUR);
    }
}
}
}
