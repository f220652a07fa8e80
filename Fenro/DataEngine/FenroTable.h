#pragma once
// A server table the SQL engine opens: its columns come from the metadata cache, its rows from a
// SELECT of every column run on the first move. Read-only through the engine.

#include "Fenro/DataEngine/FenroResultSetBase.h"

#include <string>

namespace Talvo
{
namespace Fenro
{
    class FenroMetadataCache;
    class FenroRowSetBuffer;

    class FenroTable : public FenroResultSetBase
    {
    public:
        /// The catalog may be empty only on a server with catalogs; schema and table never
        /// (SEInvalidArgumentException). With in_openForRead the reading context is made, nothing
        /// is sent yet. The cache belongs to the data engine and outlives the table.
        FenroTable(FenroStatement& in_statement, FenroSettings& in_settings, FenroMetadataCache* in_metadataCache,
                   const std::string& in_catalog, const std::string& in_currentCatalog, const std::string& in_schema,
                   const std::string& in_table, bool in_openForRead);

        ~FenroTable() override;

        void GetCatalogName(Support::talvo_wstring& out_name) override;
        void GetSchemaName(Support::talvo_wstring& out_name) override;
        void GetTableName(Support::talvo_wstring& out_name) override;

        /// The columns the metadata cache knows, fixed at the first call; a table the cache no
        /// longer knows raises "FenroTableNoLongerExistError" (42S02).
        DSI::IColumns* GetSelectColumns() override;

        /// Before another execution of a statement built over the table: columns read from the
        /// server more than a second ago are read again, and when their names, order or SQL types
        /// differ from those the statement was built with, "FenroTableChangedSincePrepare" (HY000)
        /// is raised, then at every later call. Nothing is asked before GetSelectColumns, nor for
        /// the system-environment table.
        void ThrowIfColumnsChanged();

        /// The connection's statements read the table's columns again at their next prepare.
        void ForgetColumns();

        /// Forgets the columns and raises "FenroTableChangedSincePrepare" (HY000).
        [[noreturn]] void ThrowColumnsChanged();

        /// Server tables are read-only through the engine.
        void AppendRow() override;
        void DeleteRow() override;
        bool WriteData(talvo_uint16 in_column, Support::SqlData* in_data, talvo_int64 in_offset,
                       bool in_isDefault) override;

        /// The table's name on the server.
        virtual std::string GetBackendTableName();

        /// The SELECT of every column, built once; schema and table quoted as identifiers.
        virtual std::string GetTableDataRetrievalStatment();

    protected:
        /// The first move sends the SELECT.
        bool MoveToNextRow() override;

        /// Makes the owned reading context for GetTableDataRetrievalStatment().
        void CreateReadingContext();

        /// catalog.schema.table, for messages.
        std::string QualifiedName(const std::string& in_catalog) const;

        std::string m_catalogName;
        std::string m_currentCatalog;
        std::string m_schemaName;
        std::string m_tableName;
        std::string m_dataRetrievalStatement;
        FenroMetadataCache* m_metadataCache;

    private:
        // The catalog the columns were asked under, and when they were last read (steady clock).
        std::string m_columnsCatalog;
        talvo_int64 m_columnsReadAtMs = 0;
    };

    /// The driver's system-environment table: the server's configuration ("set -v" or "set"),
    /// then the server version and the distribution vendor, which the driver adds itself. A
    /// failing server statement leaves the driver's two rows.
    class FenroSysEnvTable : public FenroTable
    {
    public:
        /// Sends the statement at once.
        FenroSysEnvTable(FenroStatement& in_statement, FenroSettings& in_settings,
                         FenroMetadataCache* in_metadataCache, const std::string& in_catalog,
                         const std::string& in_currentCatalog, const std::string& in_schema,
                         const std::string& in_table);

        ~FenroSysEnvTable() override;

        bool RetrieveData(talvo_uint16 in_column, Support::SqlData* io_data, talvo_int64 in_offset,
                          talvo_int64 in_maxSize) override;
        using DSI::IResult::RetrieveData;

        /// "set" when the server answers plain SET with its configuration, else "set -v".
        std::string GetTableDataRetrievalStatment() override;

    protected:
        bool MoveToNextRow() override;

    private:
        Support::AutoPtr<FenroRowSetBuffer> m_envRowsBuffer;
        talvo_uint64 m_envRowIdx;
        bool m_isReadingEnvRows;
    };

    constexpr const char* ENV_KEY_SERVER_VERSION = "sys.env.server.version";
    constexpr const char* ENV_KEY_DISTRIBUTION_VENDOR = "sys.env.distribution.vendor";
}
}
