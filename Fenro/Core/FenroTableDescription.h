#pragma once
// One table or view of a catalog listing.

#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <string>

namespace Talvo
{
namespace Fenro
{
    /// The remarks of a table whose listing carries none.
    extern const Support::talvo_wstring NO_REMARK_AVAILABLE;

    struct FenroTableDescription
    {
        /// UTF-8.
        std::string m_tableName;
        /// The NULL string when none is known.
        Support::talvo_wstring m_remarks;
        /// "TABLE", "VIEW", or the server's TABLE_TYPE.
        std::string m_tableType;
    };
}
}
