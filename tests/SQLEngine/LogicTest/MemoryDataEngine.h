#pragma once
// The in-memory data engine that the logic-test runner and the GoogleTests share: a store of
// tables with typed columns and rows in memory, the connection and statement the engine runs
// on, and a DSIExtSqlDataEngine over the store whose CreateTable, BeginCreateTable, DropTable and
// OpenTable act on it. Tables take every DML hook and have no indexes. It links no test framework.

#include "SQLEngine/DSIExt/EngineTestSupport.h"
#include "SQLEngine/Parser/ParserTestConnection.h"

#include "DSI/Client/DSIResultSetColumns.h"
#include "SQLEngine/DSIExt/DSIExtIndexMetadataList.h"
#include "SQLEngine/DSIExt/DSIExtResultSet.h"
#include "SQLEngine/DSIExt/DSIExtSqlDataEngine.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace LogicTest
{
    /// One stored value: its bytes as the SQL value holds them, or NULL.
    struct MemoryCell
    {
        bool isNull = true;
        std::string bytes;
    };

    using MemoryRow = std::vector<MemoryCell>;

    /// A table's description and rows; the result sets over it share it.
    struct MemoryTableData
    {
        Talvo::Support::talvo_wstring catalog;
        Talvo::Support::talvo_wstring schema;
        Talvo::Support::talvo_wstring name;
        /// Each column's type and description, copied from the creating specification.
        std::vector<std::pair<Talvo::Support::AutoPtr<Talvo::Support::SqlTypeMetadata>,
                              Talvo::Support::AutoPtr<Talvo::DSI::DSIColumnMetadata>>> columns;
        std::vector<MemoryRow> rows;
    };

    /// The tables of one script, by upper-cased catalog, schema and name.
    class MemoryStore
    {
    public:
        std::shared_ptr<MemoryTableData> Find(const Talvo::Support::talvo_wstring& in_catalog,
                                              const Talvo::Support::talvo_wstring& in_schema,
                                              const Talvo::Support::talvo_wstring& in_table) const;
        /// False when a table of that name is already there.
        bool Add(std::shared_ptr<MemoryTableData> in_table);
        /// False when there was no such table.
        bool Remove(const Talvo::Support::talvo_wstring& in_catalog, const Talvo::Support::talvo_wstring& in_schema,
                    const Talvo::Support::talvo_wstring& in_table);
        size_t GetTableCount() const { return m_tables.size(); }

        /// With m_recording on, every call on the engine and its tables appends one line here.
        bool m_recording = false;
        std::vector<std::string> m_calls;

        void Record(const std::string& in_call)
        {
            if (m_recording)
            {
                m_calls.push_back(in_call);
            }
        }

    private:
        static std::string Key(const Talvo::Support::talvo_wstring& in_catalog, const Talvo::Support::talvo_wstring& in_schema,
                               const Talvo::Support::talvo_wstring& in_table);

        std::map<std::string, std::shared_ptr<MemoryTableData>> m_tables;
    };

    /// A result set over one table: moves in every direction, bookmarks (the row's position),
    /// chunked reads and every DML hook. A row lands when it is finished; a deleted row leaves
    /// the cursor before the next row. A batch started with columns keeps those columns of each
    /// row it appends, updates or deletes, and hands them out as its modified-rows result.
    /// An insensitive cursor sees only the rows the table held when its scan began. As the
    /// driver's tables, a table and each clone of it report no column needed until the engine
    /// marks it.
    class MemoryTable : public Talvo::SQLEngine::DSIExtResultSet
    {
    public:
        MemoryTable(std::shared_ptr<MemoryTableData> in_data, MemoryStore& in_store, bool in_isInsensitive = false);

        Talvo::Support::SharedPtr<Talvo::SQLEngine::DSIExtResultSet> Clone() const override;

        void CloseCursor() override;
        void SetDataNeeded(talvo_uint16 in_column, bool in_dataNeeded) override;
        bool GetDataNeeded(talvo_uint16 in_column) override;
        Talvo::DSI::IColumns* GetSelectColumns() override { return &m_columns; }
        void MarkCell(talvo_uint16) override {}
        bool HasRowCount() override { return true; }
        talvo_uint64 GetRowCount() override { return m_data->rows.size(); }
        void SetCursorType(Talvo::DSI::DSICursorType) override {}
        bool Move(Talvo::DSI::DSIDirection in_direction, talvo_int64 in_offset) override;
        bool RetrieveData(talvo_uint16 in_column, Talvo::Support::SqlData* io_data, talvo_int64 in_offset,
                          talvo_int64 in_maxSize) override;
        void Reset() override;

        void GetCatalogName(Talvo::Support::talvo_wstring& out_name) override { out_name = m_data->catalog; }
        void GetSchemaName(Talvo::Support::talvo_wstring& out_name) override { out_name = m_data->schema; }
        void GetTableName(Talvo::Support::talvo_wstring& out_name) override { out_name = m_data->name; }
        const Talvo::SQLEngine::DSIExtIndexMetadataList& GetIndexes() const override { return m_indexes; }
        Talvo::Support::AutoPtr<Talvo::SQLEngine::DSIExtIndex> OpenIndex(const Talvo::SQLEngine::IUseableIndexMetadata*, bool,
                                                                          bool) override;

        talvo_uint32 GetBookmarkSize() override { return sizeof(talvo_int64); }
        void GetBookmark(talvo_uint8* out_buffer) override;
        bool GotoBookmark(const talvo_uint8* in_bookmark) override;
        bool IsOffsetSupported() override { return true; }

        void OnStartDMLBatch(Talvo::SQLEngine::DMLType in_type, talvo_int64 in_rows) override;
        void OnStartDMLBatch(Talvo::SQLEngine::DMLType in_type, talvo_int64 in_rows,
                             const std::vector<talvo_uint16>& in_columns) override;
        void AppendRow() override;
        bool WriteData(talvo_uint16 in_column, Talvo::Support::SqlData* in_data, talvo_int64 in_offset,
                       bool in_isDefault) override;
        void DeleteRow() override;
        void OnStartRowUpdate() override;
        void OnFinishRowUpdate() override;
        void OnFinishDMLBatch() override;
        void OnFinishDMLBatch(Talvo::Support::AutoPtr<Talvo::DSI::IResult>& io_result) override;

    private:
        bool OnRow() const { return (m_position >= 0) && (m_position < VisibleRowCount()); }
        talvo_int64 VisibleRowCount() const;
        MemoryCell& WritableCell(talvo_uint16 in_column);
        void Record(const std::string& in_call) const { m_store.Record(in_call); }
        void KeepModified(const MemoryRow& in_row);

        std::shared_ptr<MemoryTableData> m_data;
        MemoryStore& m_store;
        Talvo::DSI::DSIResultSetColumns m_columns;
        Talvo::SQLEngine::DSIExtIndexMetadataList m_indexes;
        std::vector<bool> m_dataNeeded;
        /// -1 before the first row, the row count after the last.
        talvo_int64 m_position = -1;
        bool m_isInsensitive;
        /// The rows an insensitive scan sees; -1 until its first move.
        talvo_int64 m_visibleRows = -1;
        /// The row being appended or updated, written into the table when it is done.
        // Blank-pads the CHAR and WCHAR values of a finished row to their column's length.
        void PadFixedLengthText(MemoryRow& io_row) const;

        std::unique_ptr<MemoryRow> m_pending;
        bool m_pendingIsAppend = false;
        std::vector<talvo_uint16> m_batchColumns;
        /// The requested columns of the rows the batch changed; null without columns.
        std::shared_ptr<MemoryTableData> m_modified;
        bool m_inBatch = false;
    };

    /// The connection of one script: the parser's limits and messages over the engine's
    /// settable properties.
    class MemoryConnection : public TalvoTest::EngineTestConnection
    {
    public:
        MemoryConnection();
        const Talvo::Support::AttributeData* GetProperty(Talvo::DSI::DSIConnPropertyKey in_key) const override;
        Talvo::Support::SharedPtr<Talvo::DSI::DSIMessageSource> GetMessageSource() override;
        std::string GetLocale() override;

        TalvoTest::ParserTestConnection m_parser;
    };

    /// A statement of a script, on the script's connection.
    class MemoryStatement : public TalvoTest::EngineTestStatement
    {
    public:
        explicit MemoryStatement(MemoryConnection& in_connection) : m_connection(in_connection) {}
        Talvo::DSI::IConnection* GetParentConnection() override { return &m_connection; }

    private:
        MemoryConnection& m_connection;
    };

    /// The data engine of one statement over the script's store.
    class MemoryDataEngine : public Talvo::SQLEngine::DSIExtSqlDataEngine
    {
    public:
        MemoryDataEngine(Talvo::DSI::IStatement* in_statement, MemoryStore& in_store);

        void CreateTable(Talvo::Support::SharedPtr<Talvo::SQLEngine::TableSpecification> in_specification) override;
        /// The table is in the store from the start, as a server makes it before the rows come;
        /// each row lands once the next one begins or the template is finalized.
        Talvo::Support::AutoPtr<Talvo::DSI::ITableTemplate> BeginCreateTable(
            Talvo::Support::SharedPtr<Talvo::SQLEngine::TableSpecification> in_specification) override;
        void DropTable(const Talvo::Support::talvo_wstring& in_catalog, const Talvo::Support::talvo_wstring& in_schema,
                       const Talvo::Support::talvo_wstring& in_table,
                       Talvo::SQLEngine::DSIExtTableDropOption in_option) override;
        Talvo::Support::SharedPtr<Talvo::SQLEngine::DSIExtResultSet> OpenTable(
            const Talvo::Support::talvo_wstring& in_catalog, const Talvo::Support::talvo_wstring& in_schema,
            const Talvo::Support::talvo_wstring& in_table, Talvo::SQLEngine::DSIExtTableOpenType in_openType) override;

        /// SQLGetTypeInfo's rows: the type names CREATE TABLE may use.
        Talvo::Support::AutoPtr<Talvo::DSI::DSIMetadataSource> MakeNewMetadataTable(
            Talvo::DSI::DSIMetadataTableID in_id,
            std::map<Talvo::DSI::DSIOutputMetadataColumnTag, Talvo::Support::talvo_wstring>& in_restrictions,
            const std::vector<Talvo::DSI::DSIMetadataFilter*>& in_filters,
            const Talvo::Support::talvo_wstring& in_escapeChar, const Talvo::Support::talvo_wstring& in_identifierQuoteChar,
            bool in_filterAsIdentifier) override;

    private:
        MemoryStore& m_store;
    };

    /// The type names of the type-information rows, with their SQL type codes.
    const std::vector<std::pair<const char*, talvo_int16>>& MemoryTypeNames();
}
