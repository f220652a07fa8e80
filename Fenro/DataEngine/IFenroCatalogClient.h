#pragma once
// The catalog requests a metadata cache sends through a backend client. A client that answers
// catalog requests implements it next to IFenroHiveClient.

#include "Fenro/HiveClient/FenroTableDescription.h"
#include "Fenro/Utils/FenroUtils.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <string>
#include <vector>

namespace Talvo
{
namespace DSI
{
    class DSIResultSetColumns;
}

namespace Fenro
{
    class FenroCatalogMetadataCache;
    class IFenroHiveClient;

    class IFenroCatalogClient
    {
    public:
        virtual ~IFenroCatalogClient() {}

        /// Appends the server's catalog names (UTF-8).
        virtual void GetCatalogs(std::vector<std::string>& out_catalogs) = 0;

        /// Appends the schema names of in_catalog.
        virtual void GetSchemaNames(const std::string& in_catalog, const std::string& in_currentCatalog,
                                    std::vector<std::string>& out_schemas) = 0;

        /// Lists one schema: its own tables, the session's temporary tables and views, and the
        /// global temporary views.
        virtual void GetTables(std::vector<FenroTableDescription>& out_tables,
                               std::vector<FenroTableDescription>& out_tempTables,
                               std::vector<FenroTableDescription>& out_globalTempTables,
                               const std::string& in_catalog, const std::string& in_currentCatalog,
                               const std::string& in_schema) = 0;

        /// One tables request with the three filters, every table added to io_cache; false, with
        /// nothing sent, when tables are listed by queries.
        virtual bool GetTables(const Support::talvo_wstring& in_catalog, const Support::talvo_wstring& in_schema,
                               const Support::talvo_wstring& in_table, FenroCatalogMetadataCache& io_cache) = 0;

        /// Appends one table's columns in ordinal order and stores their remarks.
        virtual void GetTableSchema(DSI::DSIResultSetColumns& io_columns, const Support::talvo_wstring& in_catalog,
                                    const std::string& in_currentCatalog, const Support::talvo_wstring& in_schema,
                                    const Support::talvo_wstring& in_table, FenroColumnRemarksTable* io_remarks) = 0;

        /// One columns request with the four filters; false, with nothing sent, when columns are
        /// read by queries.
        virtual bool GetColumns(DSI::DSIResultSetColumns& io_columns, const Support::talvo_wstring& in_catalog,
                                const Support::talvo_wstring& in_schema, const Support::talvo_wstring& in_table,
                                const Support::talvo_wstring& in_column, FenroColumnRemarksTable* io_remarks) = 0;

        /// The server's function names in ascending byte order, read once per client; null when none.
        virtual const std::vector<std::string>* GetFunctions() = 0;
    };

    /// The catalog requests of a backend client that answers them through IFenroHiveClient's own
    /// catalog operations. Tables are listed schema by schema: the one-request listing into the
    /// cache reports that it sent nothing.
    class FenroHiveCatalogClient : public IFenroCatalogClient
    {
    public:
        explicit FenroHiveCatalogClient(IFenroHiveClient& in_client) : m_client(in_client) {}

        void GetCatalogs(std::vector<std::string>& out_catalogs) override;
        void GetSchemaNames(const std::string& in_catalog, const std::string& in_currentCatalog,
                            std::vector<std::string>& out_schemas) override;
        void GetTables(std::vector<FenroTableDescription>& out_tables,
                       std::vector<FenroTableDescription>& out_tempTables,
                       std::vector<FenroTableDescription>& out_globalTempTables, const std::string& in_catalog,
                       const std::string& in_currentCatalog, const std::string& in_schema) override;
        bool GetTables(const Support::talvo_wstring& in_catalog, const Support::talvo_wstring& in_schema,
                       const Support::talvo_wstring& in_table, FenroCatalogMetadataCache& io_cache) override;
        void GetTableSchema(DSI::DSIResultSetColumns& io_columns, const Support::talvo_wstring& in_catalog,
                            const std::string& in_currentCatalog, const Support::talvo_wstring& in_schema,
                            const Support::talvo_wstring& in_table, FenroColumnRemarksTable* io_remarks) override;
        bool GetColumns(DSI::DSIResultSetColumns& io_columns, const Support::talvo_wstring& in_catalog,
                        const Support::talvo_wstring& in_schema, const Support::talvo_wstring& in_table,
                        const Support::talvo_wstring& in_column, FenroColumnRemarksTable* io_remarks) override;
        const std::vector<std::string>* GetFunctions() override;

    private:
        IFenroHiveClient& m_client;
    };
}
}
