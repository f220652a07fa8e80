#pragma once
// Reads and sets, as one unit each, the connection properties that say whether the data store
// has catalogs, schemas and stored procedures and whether it is read-only.

namespace Talvo
{
namespace DSI
{
    class IConnection;

    class DSIPropertyUtilities
    {
    public:
        /// False when DSI_CONN_CATALOG_NAME is "N" or DSI_CONN_CATALOG_TERM is empty; otherwise
        /// whether DSI_CONN_CATALOG_USAGE is not 0.
        static bool HasCatalogSupport(IConnection* in_connection);

        /// False when DSI_CONN_SCHEMA_TERM is empty; otherwise whether DSI_CONN_SCHEMA_USAGE is
        /// not 0.
        static bool HasSchemaSupport(IConnection* in_connection);

        /// False when DSI_CONN_PROCEDURE_TERM is empty; otherwise whether DSI_CONN_PROCEDURES is
        /// "Y".
        static bool HasStoredProcedureSupport(IConnection* in_connection);

        /// Catalog name "Y"/"N", term "catalog"/empty, usage 31/0.
        static void SetCatalogSupport(IConnection* in_connection, bool in_isSupported);

        /// Schema term "schema"/empty, usage 31/0, maximum schema-name length 256/0.
        static void SetSchemaSupport(IConnection* in_connection, bool in_isSupported);

        /// Procedure term "procedure"/empty, procedures "Y"/"N".
        static void SetStoredProcedureSupport(IConnection* in_connection, bool in_isSupported);

        /// Access mode SQL_MODE_READ_ONLY (1) or SQL_MODE_READ_WRITE (0), data source read-only
        /// "Y"/"N".
        static void SetReadOnly(IConnection* in_connection, bool in_isReadOnly);

    private:
        DSIPropertyUtilities() = delete;
    };
}
}
