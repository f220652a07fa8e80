#pragma once
// The metadata cache when "#" temporary tables are on: listings show them under their ODBC names
// and hide their backend tables, and their columns are read from the backend tables.

#include "Fenro/DataEngine/FenroMetadataCache.h"

namespace Talvo
{
namespace Fenro
{
    class FenroTemporaryTableManager;

    class FenroTempTableMetadataCache : public FenroMetadataCache
    {
    public:
        /// in_manager is the connection's; none of the references is owned.
        FenroTempTableMetadataCache(IFenroHiveClient& in_client, FenroTemporaryTableManager& in_manager,
                                    FenroSettings& in_settings, Support::ILogger& in_log,
                                    const std::string& in_currentCatalog,
                                    Support::IWarningListener* in_warningListener);

        /// "TempTableNotExistError" for a "#" name without a table.
        void ConverToBackendTableName(const std::string& in_schema, const std::string& in_name,
                                      std::string& out_backendName) override;

        /// The schema's tables and its temporary tables under their ODBC names.
        void GetTables(const std::string& in_catalog, const std::string& in_schema,
                       FenroTableDescriptionSet& out_tables) override;

        /// Bulk listings hide the backend tables as well.
        void PrefetchTablesMetadata(const Support::talvo_wstring& in_catalog, const Support::talvo_wstring& in_schema,
                                    const Support::talvo_wstring& in_table, bool in_fetch) override;

        /// The column listing: backend tables never show, and the schemas of the connection's
        /// tables do, so the listing opens those tables by their ODBC names.
        void PrefetchColumnsMetadata(const Support::talvo_wstring& in_catalog, const Support::talvo_wstring& in_schema,
                                     const Support::talvo_wstring& in_table, const Support::talvo_wstring& in_column,
                                     bool in_fetch) override;

        using FenroMetadataCache::AddTable;

        /// A TABLE without remarks; nothing for a "#" name.
        void AddTable(const std::string& in_catalog, const std::string& in_schema, const std::string& in_tableName);

    protected:
        /// A "#" table's columns are its backend table's; when the server has none, the table is
        /// dropped here and "FenroTempTableNoLongerExistError" (42S02) raised.
        void GetColumnsMetadataFromBackend(const Support::talvo_wstring& in_catalog,
                                           const Support::talvo_wstring& in_schema,
                                           const Support::talvo_wstring& in_table,
                                           DSI::DSIResultSetColumns& io_columns,
                                           FenroColumnRemarksTable* io_remarks) override;

        /// Every set of the listing loses the backend tables.
        void GetTablesFromBackend(const std::string& in_catalog, const std::string& in_schema,
                                  FenroTableDescriptionSet& io_tables, FenroTableDescriptionSet& io_tempTables,
                                  FenroTableDescriptionSet& io_globalTempTables) override;

    private:
        FenroTemporaryTableManager& m_manager;
    };
}
}
