#pragma once
// What one statement has learnt of the server's catalogs, schemas, tables, columns and remarks.
// Each level is asked for once; nothing expires while the cache lives. Names are UTF-8 inside.
// Used by the thread of one statement's calls only.

#include "DriverSupport/DataEngine/Metadata/DSMetadataHelpers.h"
#include "Fenro/Core/FenroTableColumnsStore.h"
#include "Fenro/HiveClient/FenroCatalogMetadataCache.h"
#include "Fenro/HiveClient/IFenroCatalogClient.h"
#include "Fenro/Utils/FenroUtils.h"
#include "SQLizer/IFenroBackendTableNames.h"
#include "Support/PlatformAbstraction/AutoPtr.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Talvo
{
namespace Support
{
    class ILogger;
    class IWarningListener;
}

namespace Fenro
{
    class FenroSettings;
    class IFenroHiveClient;

    /// The synthetic schema and table of the driver's system-environment table.
    constexpr const char* SYS_ENV_SCHEMA = "spark_system";
    constexpr const char* SYS_ENV_TABLE = "spark_system";
    constexpr const char* DEFAULT_TABLE_TYPE_STRING = "TABLE";

    class FenroMetadataCache : public DriverSupport::IRemarksMetadataHelper,
                               public DriverSupport::ITableTypeMetadataHelper,
                               public IFenroBackendTableNames
    {
    public:
        /// in_client is the statement's; none of the references is owned.
        FenroMetadataCache(IFenroHiveClient& in_client, FenroSettings& in_settings, Support::ILogger& in_log,
                           const std::string& in_currentCatalog, Support::IWarningListener* in_warningListener);

        ~FenroMetadataCache() override;

        /// The catalog names; "SPARK" alone when the server has no catalogs.
        const std::set<std::string>& GetCatalogs();

        /// The non-empty catalog names for the catalog-only list of SQLTables, built once.
        const std::vector<Support::talvo_wstring>& GetCatalogsForSQLTablesCatalogOnly();

        /// The schema names of one catalog. Without server catalogs any catalog but "SPARK" (any
        /// case) raises "TEMetadataForNonSyntheticCatalogError".
        const std::set<std::string>& GetSchemas(const std::string& in_catalog);

        /// The schema names of the current catalog for the schema-only list of SQLTables.
        std::vector<Support::talvo_wstring> GetSchemasForSQLTablesSchemaOnly();

        /// Created empty when missing; never asks the server.
        FenroSchemasMetadataCache& GetSchemasMetaCache(const std::string& in_catalog);
        FenroTablesMetadataCache& GetTablesMetaCache(const std::string& in_catalog, const std::string& in_schema);
        FenroTablesMetadataCache& GetTablesMetaCache(FenroSchemasMetadataCache& io_schemas, const std::string& in_schema);

        /// The tables of one schema in name order, fetched first when needed.
        FenroTableDescriptionSet& GetSortedTableList(const std::string& in_catalog, const std::string& in_schema);

        /// The session's temporary views (the tables of "#temp"), asked of the server again on
        /// every call: they may change between two statements prepared by one data engine.
        const FenroTableDescriptionSet& GetTemporaryViews(const std::string& in_catalog);

        /// Replaces out_tables with a copy of GetSortedTableList.
        virtual void GetTables(const std::string& in_catalog, const std::string& in_schema,
                               FenroTableDescriptionSet& out_tables);

        /// Adds a table unless one of that name is listed.
        virtual void AddTable(const std::string& in_catalog, const std::string& in_schema,
                              const FenroTableDescription& in_table);

        /// The server's name of a table the driver names; the same name here.
        void ConverToBackendTableName(const std::string& in_schema, const std::string& in_name,
                                      std::string& out_backendName) override;

        /// "TABLE" for a table not listed; never asks the server.
        const std::string& GetTableType(const Support::talvo_wstring& in_catalog, const Support::talvo_wstring& in_schema,
                                        const Support::talvo_wstring& in_table) override;

        /// NULL for a table not listed; long remarks are cut to MaxCommentLen once.
        const Support::talvo_wstring& GetTableRemarks(const Support::talvo_wstring& in_catalog,
                                                      const Support::talvo_wstring& in_schema,
                                                      const Support::talvo_wstring& in_table) override;

        const Support::talvo_wstring& GetColumnRemarks(const Support::talvo_wstring& in_catalog,
                                                       const Support::talvo_wstring& in_schema,
                                                       const Support::talvo_wstring& in_table,
                                                       const Support::talvo_wstring& in_column,
                                                       int in_columnIndex) override;

        /// Whether in_table, named without a schema, is a temporary view of the session, which the
        /// server finds before a table of in_schema (the current database). Learnt with the
        /// columns of in_schema.in_table, whose reply lists the view's too; those are then kept
        /// under the temporary schema.
        bool IsTemporaryView(const std::string& in_catalog, const std::string& in_schema,
                             const std::string& in_table);

        /// The columns of one table (held by the cache), from the connection's store or asked for
        /// once (and then kept in the store); null when that request failed. out_readAtMs, when
        /// given, receives when they were read from the server (FenroTableColumnsStore::NowMs).
        DSI::DSIResultSetColumns* GetTableColumns(const std::string& in_catalog, const std::string& in_schema,
                                                  const std::string& in_table, talvo_int64* out_readAtMs = nullptr);

        /// The connection's store of table columns (not owned; none: every statement asks).
        void SetTableColumnsStore(FenroTableColumnsStore* in_store) { m_tableColumnsStore = in_store; }

        /// Whether the store's columns serve whatever their age (a query, whose execution checks
        /// them or reads its tables by name, and whose build ForgetAgedColumns may make again) or
        /// only for a second after they were read.
        void SetKeptColumnsOfAnyAge(bool in_isAnyAge) { m_isKeptColumnsOfAnyAge = in_isAnyAge; }

        /// Keeps columns just read from the server for the table in the connection's store (those
        /// handed out here stay as they are: statements are built over them); none (no such
        /// table) makes the store forget the table instead.
        void KeepTableColumns(const std::string& in_catalog, const std::string& in_schema, const std::string& in_table,
                              std::shared_ptr<DSI::DSIResultSetColumns> in_columns);

        /// The store forgets the table: its columns changed (the statements built over them keep
        /// theirs).
        void ForgetTableColumns(const std::string& in_catalog, const std::string& in_schema,
                                const std::string& in_table);

        /// Forgets every table whose columns this cache took from the connection's store more
        /// than a second after they were read (as SetKeptColumnsOfAnyAge allows), so that they
        /// are read again; false when it took none.
        bool ForgetAgedColumns();

        /// Forgets the table: its columns (also in the connection's store), a failed request for
        /// them, its remarks and its listing, so the next question about it goes to the server.
        /// Columns already handed out stay valid as long as the cache.
        void ForgetTable(const std::string& in_catalog, const std::string& in_schema, const std::string& in_table);

        /// Bulk loads for SQLTables and SQLColumns; with in_fetch false nothing is sent but the
        /// levels are marked loaded.
        virtual void PrefetchTablesMetadata(const Support::talvo_wstring& in_catalog,
                                            const Support::talvo_wstring& in_schema,
                                            const Support::talvo_wstring& in_table, bool in_fetch);
        virtual void PrefetchColumnsMetadata(const Support::talvo_wstring& in_catalog,
                                             const Support::talvo_wstring& in_schema,
                                             const Support::talvo_wstring& in_table,
                                             const Support::talvo_wstring& in_column, bool in_fetch);

        /// The server's function names, read once per client.
        const std::vector<std::string>& GetFunctions();

        bool HasProcedure(const std::string& in_name);

        /// Lists the system-environment table under "SPARK" when ShowSystemTable is on.
        void AddSystemEnvSchemaAndTablesMetadataToCache();

        /// The table's columns as the server has them now, neither taken from the cache nor kept.
        void ReadTableColumns(const std::string& in_catalog, const std::string& in_schema, const std::string& in_table,
                              DSI::DSIResultSetColumns& out_columns);

    protected:
        virtual void GetColumnsMetadataFromBackend(const Support::talvo_wstring& in_catalog,
                                                   const Support::talvo_wstring& in_schema,
                                                   const Support::talvo_wstring& in_table,
                                                   DSI::DSIResultSetColumns& io_columns,
                                                   FenroColumnRemarksTable* io_remarks);

        virtual void GetTablesFromBackend(const std::string& in_catalog, const std::string& in_schema,
                                          FenroTableDescriptionSet& io_tables, FenroTableDescriptionSet& io_tempTables,
                                          FenroTableDescriptionSet& io_globalTempTables);

        IFenroHiveClient& m_client;
        FenroCatalogMetadataCache m_catalogCache;
        FenroSettings& m_settings;
        Support::ILogger* m_log;
        std::string m_currentCatalog;
        Support::IWarningListener* m_warningListener;

    private:
        // Cuts a remark longer than MaxCommentLen (when TruncateComments is on), with a log line
        // and, with TruncateCommentsWithInfo, a warning; true when it was cut.
        bool TruncateRemark(Support::talvo_wstring& io_remark);

        void MarkLoaded(bool in_isFetched);

        // The columns this statement read for the table, or the connection's store kept (as
        // m_isKeptColumnsOfAnyAge allows); null when neither has them.
        const FenroTableColumnsStore::Kept* FindReadColumns(const std::string& in_catalog,
                                                            const std::string& in_schema,
                                                            const std::string& in_table);

        // Takes the temporary view's columns out of io_columns, read for a table of in_schema.
        static std::shared_ptr<DSI::DSIResultSetColumns> TakeTemporaryViewColumns(
            const std::string& in_schema, DSI::DSIResultSetColumns& io_columns);

        // Files columns just read for the table, for this statement and the connection's store.
        DSI::DSIResultSetColumns* KeepReadColumns(const std::string& in_catalog, const std::string& in_schema,
                                                  const std::string& in_table,
                                                  std::shared_ptr<DSI::DSIResultSetColumns> in_columns,
                                                  talvo_int64 in_readAtMs);

        FenroTableColumnsStore* m_tableColumnsStore = nullptr;
        bool m_isKeptColumnsOfAnyAge = false;
        // The columns GetTableColumns handed out, by catalog, schema and table (NUL between).
        std::map<std::string, FenroTableColumnsStore::Kept> m_readColumns;
        // The entries of m_readColumns taken from the store past the age at which kept columns
        // are current.
        struct AgedTable
        {
            std::string m_catalog;
            std::string m_schema;
            std::string m_table;
        };
        std::vector<AgedTable> m_agedTables;
        // Columns of forgotten tables: tables opened over them still read them.
        std::vector<std::shared_ptr<DSI::DSIResultSetColumns>> m_forgottenColumns;
    };
}
}
