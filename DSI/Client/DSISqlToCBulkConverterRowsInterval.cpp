// The bulk converters of the thirteen interval types.

#include "DSI/Client/DSISqlToCBulkConverterRows.h"
#include "Support/TypedDataWrapper/Conversions/SqlToCConverterRows.h"

namespace Talvo
{
namespace DSI
{
namespace Impl
{
    SqlToCBulkRowList GetIntervalSqlToCBulkRows()
    {
        return ListOf(Support::SqlToCConverterRows<SqlToCBulkPolicy>::INTERVAL);
    }
}
}
}
