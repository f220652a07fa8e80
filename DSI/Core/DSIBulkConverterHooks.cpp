#include "DSI/Core/DSIBulkConverterHooks.h"

#include <atomic>

namespace Talvo
{
namespace DSI
{
namespace
{
    // Installed before start-up; read by connections on any thread afterwards.
    std::atomic<SqlToCBulkConverterFactoryHook> s_hook(nullptr);
}

    void SetSqlToCBulkConverterFactoryHook(SqlToCBulkConverterFactoryHook in_hook)
    {
        s_hook.store(in_hook);
    }

    ISqlToCBulkConverterFactory* CreateSqlToCBulkConverterFactory(IConnection& in_connection)
    {
        SqlToCBulkConverterFactoryHook hook = s_hook.load();
        return (nullptr == hook) ? nullptr : hook(in_connection);
    }
}
}
