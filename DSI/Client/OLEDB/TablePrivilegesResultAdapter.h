#pragma once
// The OLE DB TABLE_PRIVILEGES rowset over the catalog result of SQLTablePrivileges.

#include "DSI/Client/OLEDB/PrivilegesResultAdapter.h"

namespace Talvo
{
namespace DSI
{
    /// Position 6 (IS_GRANTABLE) becomes a bit; see PrivilegesResultAdapter.
    class TablePrivilegesResultAdapter : public PrivilegesResultAdapter
    {
    public:
        TablePrivilegesResultAdapter();

        ~TablePrivilegesResultAdapter() override;
    };
}
}
