#include "DSI/Client/OLEDB/TablePrivilegesResultAdapter.h"

namespace Talvo
{
namespace DSI
{
namespace
{
    constexpr talvo_uint16 isGrantableColumnNum = 6;
}

TablePrivilegesResultAdapter::TablePrivilegesResultAdapter() :
    PrivilegesResultAdapter(isGrantableColumnNum)
{
}

TablePrivilegesResultAdapter::~TablePrivilegesResultAdapter()
{
}
}
}
