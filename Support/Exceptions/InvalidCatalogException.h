#pragma once
// A catalog name the data store does not accept.

#include "Support/Exceptions/ErrorException.h"

#include <vector>

namespace Talvo
{
namespace Support
{
    /// DIAG_INVALID_CATALOG_NAME (3D000), no row or column.
    class InvalidCatalogException : public ErrorException
    {
    public:
        InvalidCatalogException(
            talvo_int32 in_componentId,
            const talvo_wstring& in_messageKey,
            const std::vector<talvo_wstring>& in_messageParams);
    };
}
}
