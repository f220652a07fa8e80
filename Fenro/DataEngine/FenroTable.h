#pragma once
// A server table the SQL engine opens: its columns come from the metadata cache, its rows from a
// SELECT of every column run on the first move. Read-only through the engine. The engine reads a
// table again from its first row (a correlated subquery, once per outer row): the first time it
// does after a read, the table reads the server's rows once more, copied as they are read, and
// every later opening gives that copy.

#include "DSI/Client/DSIResultSetColumns.h"
#include "Fenro/DataEngine/FenroResultSetBase.h"

#include <string>
#include <vector>

namespace Talvo
{
namespace Fenro
{
    class FenroMetadataCache;
    class FenroRowSetBuffer;
    class FenroRowsCopy;
    class IFenroHiveClient;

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

        /// The same server table, with a reading context of its own when this one has one: a
        /// copied tree (each expansion of a WITH entry) still names its tables.
        Support::SharedPtr<SQLEngine::DSIExtResultSet> Clone() const override;

        /// The columns the metadata cache knows, fixed at the first call, as a copy whose text and
        /// binary values own their buffers: the engine keeps values past the row they came from
        /// (an aggregate's running value, a DISTINCT's rows) and writes its own values into data
        /// of these types, so a cell is copied out of the row set, never attached to it. A table
        /// the cache no longer knows raises "FenroTableNoLongerExistError" (42S02).
        DSI::IColumns* GetSelectColumns() override;

        /// Before another execution of a statement built over the table: columns read from the
        /// server more than a second ago (with in_isAnyAge, whatever their age) are read again,
        /// and when their names, order or SQL types differ from those the statement was built
        /// with, "FenroTableChangedSincePrepare" (HY000) is raised, then at every later call.
        /// Nothing is asked before GetSelectColumns, nor for the system-environment table.
        void ThrowIfColumnsChanged(bool in_isAnyAge = false);

        /// The connection's statements read the table's columns again at their next prepare.
        void ForgetColumns();

        /// Forgets the columns and raises "FenroTableChangedSincePrepare" (HY000).
        [[noreturn]] void ThrowColumnsChanged();

        /// Server tables are read-only through the engine.
        void AppendRow() override;
        void DeleteRow() override;
        bool WriteData(talvo_uint16 in_column, Support::SqlData* in_data, talvo_int64 in_offset,
                       bool in_isDefault) override;

        /// Before the existence check of an execution: the metadata cache forgets the table's
        /// columns and listing, so the check asks the server what it has now.
        void ForgetCachedTable();

        /// Creates the table on the server: CREATE [modifier ]TABLE with the back-quoted names and
        /// each column's type (VARCHAR and CHAR with their lengths, DECIMAL with precision and
        /// scale on servers that take them, NOT NULL), then, with in_withRowFormat, the
        /// delimited row format of the settings; then lists it in the metadata cache. A length,
        /// precision or scale the server cannot take raises "InvalidVarcharColLenError" before
        /// anything is sent.
        static void CreateTable(const Support::talvo_wstring& in_catalog, const std::string& in_currentCatalog,
                                const std::string& in_schema, const std::string& in_table,
                                const DSI::IColumns& in_columns, const FenroSettings& in_settings,
                                IFenroHiveClient& in_client, FenroMetadataCache& in_metadataCache,
                                Support::ILogger& in_log, bool in_withRowFormat, const std::string* in_modifier);

        /// The text CreateTable sends, for the catalog already resolved.
        static std::string CreateTableStatement(const std::string& in_catalog, const std::string& in_schema,
                                                const std::string& in_table, const DSI::IColumns& in_columns,
                                                const FenroSettings& in_settings, bool in_withRowFormat,
                                                const std::string* in_modifier);

        /// DROP TABLE IF EXISTS of the table, run on the server; the metadata cache is left as it
        /// is.
        static void DropTable(const Support::talvo_wstring& in_catalog, const std::string& in_currentCatalog,
                              const std::string& in_schema, const std::string& in_table, IFenroHiveClient& in_client,
                              const FenroSettings& in_settings, Support::ILogger& in_log);

        /// The table's name on the server.
        virtual std::string GetBackendTableName();

        /// The SELECT of every column, built once; schema and table quoted as identifiers.
        virtual std::string GetTableDataRetrievalStatment();

        /// After a rewind, from the copy.
        bool RetrieveData(talvo_uint16 in_column, Support::SqlData* io_data, talvo_int64 in_offset,
                          talvo_int64 in_maxSize) override;
        using DSI::IResult::RetrieveData;

    protected:
        /// The first move sends the SELECT; the first move after a rewind that follows a read
        /// starts the copy (a clone of the table, which sends it again).
        bool MoveToNextRow() override;

        /// The next move reads the first row again.
        void MoveToBeforeFirstRow() override;

        /// As MoveToBeforeFirstRow, once the server's rows are let go.
        void DoCloseCursor() override;

        /// Makes the owned reading context for GetTableDataRetrievalStatment().
        void CreateReadingContext();

        /// catalog.schema.table, for messages.
        std::string QualifiedName(const std::string& in_catalog) const;

        /// The catalog the metadata cache knows the table's columns under.
        std::string LookupCatalog() const;

        std::string m_catalogName;
        std::string m_currentCatalog;
        std::string m_schemaName;
        std::string m_tableName;
        std::string m_dataRetrievalStatement;
        FenroMetadataCache* m_metadataCache;

    private:
        // The copy of the cache's columns that GetSelectColumns hands out.
        Support::AutoPtr<DSI::DSIResultSetColumns> m_engineColumns;
        // The catalog the columns were asked under, and when they were last read (steady clock).
        std::string m_columnsCatalog;
        talvo_int64 m_columnsReadAtMs = 0;
        // The rows every opening after the first rewind reads; null before.
        Support::AutoPtr<FenroRowsCopy> m_rowsCopy;
        // The copy's row the next move makes current.
        talvo_uint64 m_nextCopyRow = 0;
        // A move of the first reading was made.
        bool m_isRead = false;
        // Set by a rewind: the next move starts again from the first row.
        bool m_isRewound = false;
    };

    /// The driver's system-environment table: the server's configuration ("set -v" or "set"),
    /// then the server version and the distribution vendor, which the driver adds itself. A
    /// failing server statement leaves the driver's two rows. The server's rows are copied as
    /// they are read: the engine closes and opens a table again (a correlated subquery, once per
    /// outer row), and each opening reads every row from the first without asking the server.
    class FenroSysEnvTable : public FenroTable
    {
    public:
        /// Sends the statement at once.
        FenroSysEnvTable(FenroStatement& in_statement, FenroSettings& in_settings,
                         FenroMetadataCache* in_metadataCache, const std::string& in_catalog,
                         const std::string& in_currentCatalog, const std::string& in_schema,
                         const std::string& in_table);

        ~FenroSysEnvTable() override;

        /// Another system-environment table, which sends the statement again.
        Support::SharedPtr<SQLEngine::DSIExtResultSet> Clone() const override;

        bool RetrieveData(talvo_uint16 in_column, Support::SqlData* io_data, talvo_int64 in_offset,
                          talvo_int64 in_maxSize) override;
        using DSI::IResult::RetrieveData;

        /// The current row's cell of in_column as UTF-8 text, whole; empty for NULL.
        void RetrieveText(talvo_uint16 in_column, std::string& out_text);

        /// "set" when the server answers plain SET with its configuration, else "set -v".
        std::string GetTableDataRetrievalStatment() override;

    protected:
        bool MoveToNextRow() override;

        /// The next move reads the first row again.
        void MoveToBeforeFirstRow() override;

        /// Keeps the rows for the next opening, as MoveToBeforeFirstRow.
        void DoCloseCursor() override;

    private:
        enum class Phase
        {
            SERVER_ROWS,
            COPIED_ROWS,
            DRIVER_ROWS
        };

        // Moves to the server's next row and copies it; false at their end, which a failure of
        // the server's statement also is.
        bool MoveToNextServerRow();

        // Makes row m_ownRowIdx of in_buffer, a buffer the table filled, the current row; false
        // past its last.
        bool MoveToOwnRow(FenroRowSetBuffer& in_buffer);

        Support::AutoPtr<FenroRowSetBuffer> m_envRowsBuffer;
        // The server's rows read so far; all of them once m_isServerRowsEnded.
        Support::AutoPtr<FenroRowSetBuffer> m_serverRowsCopy;
        // RetrieveText's cells, one per column, made at the first read.
        std::vector<Support::AutoPtr<Support::SqlData>> m_textCells;
        // The current row in m_serverRowsCopy or m_envRowsBuffer.
        talvo_uint64 m_ownRowIdx;
        Phase m_phase;
        bool m_isServerRowsEnded;
        // A HiveServer1 table ends at SysTblRowLimit, before the driver's rows.
        bool m_isCutAtRowLimit;
        // Set by a rewind: the next move starts again from the copy.
        bool m_isRewound;
    };

    constexpr const char* ENV_KEY_SERVER_VERSION = "sys.env.server.version";
    constexpr const char* ENV_KEY_DISTRIBUTION_VENDOR = "sys.env.distribution.vendor";
}
}
