// The bulk converters of BIT, the binary types, NUMERIC, DECIMAL, the approximate numbers, date, time, timestamp and GUID.

#include "DSI/Client/DSISqlToCBulkConverterRows.h"
#include "Support/TypedDataWrapper/Conversions/SqlToCConverterRows.h"

namespace Talvo
{
namespace DSI
{
namespace Impl
{
    SqlToCBulkRowList GetOtherSqlToCBulkRows()
    {
        return ListOf(Support::SqlToCConverterRows<SqlToCBulkPolicy>::OTHER);
    }
}
}
}
