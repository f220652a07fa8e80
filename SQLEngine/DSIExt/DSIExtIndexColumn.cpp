#include "SQLEngine/DSIExt/DSIExtIndexColumn.h"

#include "Support/PlatformAbstraction/talvo_wstring.h"

namespace Talvo
{
namespace SQLEngine
{
Support::talvo_wstring DSIExtIndexColumn::GetBaseName() const
{
    Support::talvo_wstring name;
    GetName(name);
    return name;
}

Support::talvo_wstring DSIExtIndexColumn::GetBaseTableName() const
{
    Support::talvo_wstring tableName;
    GetTableName(tableName);
    return tableName;
}
}
}
