// Catalog requests forwarded to the backend client's own catalog operations.

#include "Fenro/DataEngine/IFenroCatalogClient.h"

#include "Fenro/HiveClient/IFenroHiveClient.h"

using namespace Talvo::Fenro;
using Talvo::Support::talvo_wstring;

void FenroHiveCatalogClient::GetCatalogs(std::vector<std::string>& out_catalogs)
{
    m_client.GetCatalogs(out_catalogs);
}

// in_currentCatalog goes along unchanged beside in_catalog: this class neither compares the two
// nor fills in an empty catalog, so the caller's choice reaches the backend as it is.
void FenroHiveCatalogClient::GetSchemaNames(const std::string& in_catalog, const std::string& in_currentCatalog,
                                            std::vector<std::string>& out_schemas)
{
    m_client.GetSchemaNames(in_catalog, in_currentCatalog, out_schemas);
}

// The three lists stay apart on the way back, so the caller can file temporary tables and global
// temporary ones under other schemas than the regular tables.
void FenroHiveCatalogClient::GetTables(std::vector<FenroTableDescription>& out_tables,
                                       std::vector<FenroTableDescription>& out_tempTables,
                                       std::vector<FenroTableDescription>& out_globalTempTables,
                                       const std::string& in_catalog, const std::string& in_currentCatalog,
                                       const std::string& in_schema)
{
    m_client.GetTables(out_tables, out_tempTables, out_globalTempTables, in_catalog, in_currentCatalog, in_schema);
}

// No request is sent and the cache is left untouched. FenroMetadataCache::PrefetchTablesMetadata
// hands such a false to MarkLoaded, which then skips its marks for the catalog list and the
// temporary schemas.
bool FenroHiveCatalogClient::GetTables(const talvo_wstring&, const talvo_wstring&, const talvo_wstring&,
                                       FenroCatalogMetadataCache&)
{
    // The cache then lists the tables schema by schema.
    return false;
}

void FenroHiveCatalogClient::GetTableSchema(DSI::DSIResultSetColumns& io_columns, const talvo_wstring& in_catalog,
                                            const std::string& in_currentCatalog, const talvo_wstring& in_schema,
                                            const talvo_wstring& in_table, FenroColumnRemarksTable* io_remarks)
{
    m_client.GetTableSchema(io_columns, in_catalog, in_currentCatalog, in_schema, in_table, io_remarks);
}

bool FenroHiveCatalogClient::GetColumns(DSI::DSIResultSetColumns& io_columns, const talvo_wstring& in_catalog,
                                        const talvo_wstring& in_schema, const talvo_wstring& in_table,
                                        const talvo_wstring& in_column, FenroColumnRemarksTable* io_remarks)
{
    return m_client.GetColumns(io_columns, in_catalog, in_schema, in_table, in_column, io_remarks);
}

// The backend client's pointer goes back without a null check, so the caller tests it before use,
// as FenroMetadataCache::GetFunctions does with the same call.
const std::vector<std::string>* FenroHiveCatalogClient::GetFunctions()
{
    return m_client.GetFunctions();
}
