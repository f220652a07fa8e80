#pragma once
// The OLE DB COLUMN_PRIVILEGES rowset over the catalog result of SQLColumnPrivileges.

#include "DSI/Client/OLEDB/PrivilegesResultAdapter.h"

namespace Talvo
{
namespace DSI
{
    /// Position 9 (IS_GRANTABLE) becomes a bit; see PrivilegesResultAdapter.
    class ColumnPrivilegesResultAdapter : public PrivilegesResultAdapter
    {
    public:
        ColumnPrivilegesResultAdapter();

        ~ColumnPrivilegesResultAdapter() override;
    };
}
}
