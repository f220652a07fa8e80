#include "DSI/Client/OLEDB/ColumnPrivilegesResultAdapter.h"

namespace Talvo
{
namespace DSI
{
namespace
{
    constexpr talvo_uint16 isGrantableColumnNum = 9;
}

ColumnPrivilegesResultAdapter::ColumnPrivilegesResultAdapter() :
    PrivilegesResultAdapter(isGrantableColumnNum)
{
}

ColumnPrivilegesResultAdapter::~ColumnPrivilegesResultAdapter()
{
}
}
}
