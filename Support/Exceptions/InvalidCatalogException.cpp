/*
 * Passes the caller's component, key and parameters to the ErrorException base, fixing the state
 * to an invalid catalog name and leaving the position unset.
 */
#include "Support/Exceptions/InvalidCatalogException.h"

namespace Talvo
{
namespace Support
{
    InvalidCatalogException::InvalidCatalogException(
        talvo_int32 in_componentId,
        const talvo_wstring& in_messageKey,
        const std::vector<talvo_wstring>& in_messageParams) :
        ErrorException(
            DIAG_INVALID_CATALOG_NAME,
            in_componentId,
            in_messageKey,
            in_messageParams,
            NO_ROW_NUMBER,
            NO_COLUMN_NUMBER)
    {
    }
}
}
