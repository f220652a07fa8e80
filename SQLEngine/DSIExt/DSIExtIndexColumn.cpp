/*
 * Adapts the held table column's out-parameter name getters to ones that return by value.
 */
#include "SQLEngine/DSIExt/DSIExtIndexColumn.h"

#include "Support/Exceptions/AssertHelpers.h"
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

void DSIExtIndexColumn::LogColumn(Support::ILogger* in_log) const
{
    // Checked here before the holder, which does the actual logging, gets the pointer.
    TALVO_ASSERT(in_log);
    AEColumnHolder::LogColumn(in_log);
}

Support::talvo_wstring DSIExtIndexColumn::GetBaseTableName() const
{
    Support::talvo_wstring tableName;
    GetTableName(tableName);
    return tableName;
}
}
}
