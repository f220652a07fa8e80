// The bulk converters of the eight integer types.

#include "DSI/Client/DSISqlToCBulkConverterRows.h"
#include "Support/TypedDataWrapper/Conversions/SqlToCConverterRows.h"

namespace Talvo
{
namespace DSI
{
namespace Impl
{
    SqlToCBulkRowList GetIntegerSqlToCBulkRows()
    {
        return ListOf(Support::SqlToCConverterRows<SqlToCBulkPolicy>::INTEGER);
    }
}
}
}
