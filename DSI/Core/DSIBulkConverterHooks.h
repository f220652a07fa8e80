#pragma once
// How a connection gets its bulk SQL-to-C converter factory, which lives in a layer above this
// library: that layer installs a creation hook before start-up, as it does for the security
// object.

namespace Talvo
{
namespace DSI
{
    class IConnection;
    class ISqlToCBulkConverterFactory;

    /// A new bulk converter factory for in_connection, owned by the caller.
    typedef ISqlToCBulkConverterFactory* (*SqlToCBulkConverterFactoryHook)(IConnection& in_connection);

    /// Installs the creation hook; null removes it.
    void SetSqlToCBulkConverterFactoryHook(SqlToCBulkConverterFactoryHook in_hook);

    /// A new factory for in_connection through the installed hook, owned by the caller; null
    /// without a hook.
    ISqlToCBulkConverterFactory* CreateSqlToCBulkConverterFactory(IConnection& in_connection);
}
}
