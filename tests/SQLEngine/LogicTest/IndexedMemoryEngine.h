#pragma once
// The in-memory data engine with indexes: CREATE INDEX registers an index on a table of the
// store, and the engine seeks it (data-engine property 9 "Y"). The index's type word names what
// it offers, as words joined by "_", for example CREATE bookmarks_partial_range INDEX i ON t (a, b):
//   cover      returns every column of the table (else only its key columns)
//   bookmarks  gives table bookmarks;  ordered: its bookmarks may come in bookmark order
//   partial    seeks on leading key columns;  nulls: seeks NULL keys
//   range, inset, notnull, prefix: takes that condition on any key column (conditions: all four)
//   update, upsert, delete: usable by that DML (bits 0 and 1); update1, upsert1, delete1: bit 0
//   cache      its bookmarks must be cached before DML changes a key column
//   listed     listed for the catalog only: the engine may not use it
// Without a type word the index seeks full keys of equalities and returns its key columns.
// Keys are INTEGER, SMALLINT, TINYINT, BIGINT, BIT, DOUBLE, REAL, FLOAT, CHAR or VARCHAR.

#include "LogicEngineSession.h"
#include "MemoryDataEngine.h"

#include "SQLEngine/DSIExt/IIndexMetadata.h"
#include "SQLEngine/DSIExt/IUseableIndexMetadata.h"

#include <map>
#include <memory>
#include <set>
#include <vector>

namespace LogicTest
{
    struct MemoryIndexSpec
    {
        Talvo::Support::talvo_wstring name;
        std::vector<talvo_uint16> keyColumns;
        bool isUnique = false;
        bool isUseable = true;
        bool coversTable = false;
        bool tableBookmarks = false;
        bool orderedBookmarks = false;
        bool partialKeySeek = false;
        bool nullKeySeek = false;
        /// DSIExtColumnConditionType bits.
        talvo_int32 conditions = 0;
        talvo_uint32 updateUsage = 0;
        talvo_uint32 upsertUsage = 0;
        talvo_uint32 deleteUsage = 0;
        bool mustCache = false;

        /// The capabilities the type word names; an unknown word throws std::invalid_argument.
        void ReadType(const std::string& in_type);
    };

    /// The indexes of the store's tables, kept across statements.
    using MemoryIndexCatalog = std::map<std::shared_ptr<MemoryTableData>, std::vector<MemoryIndexSpec>>;

    /// What a seek reads of an index, over the columns of the table that lists it.
    class MemoryUseableIndex : public Talvo::SQLEngine::IUseableIndexMetadata
    {
    public:
        MemoryUseableIndex(const MemoryIndexSpec& in_spec, Talvo::DSI::IColumns& in_tableColumns);

        const std::vector<Talvo::DSI::IColumn*>& GetIndexColumns() const override { return m_keyColumns; }
        bool SupportsPartialKeySeek() const override { return m_spec.partialKeySeek; }
        bool SupportsColumnCondition(Talvo::SQLEngine::DSIExtColumnConditionType in_type, talvo_uint16 in_column) const override;
        const std::map<talvo_uint16, talvo_uint16>& GetColumnMap() const override { return m_columnMap; }
        bool HasOrderedBookmarks() const override { return m_spec.orderedBookmarks; }
        bool SupportsNullKeySeek(talvo_uint16 in_column) const override;
        bool CanProduceTableBookmarks() const override { return m_spec.tableBookmarks; }
        const std::set<talvo_uint16>& GetIncludedColumns() const override { return m_includedColumns; }
        talvo_uint32 GetUpdateUsage() const override { return m_spec.updateUsage; }
        talvo_uint32 GetUpsertUsage() const override { return m_spec.upsertUsage; }
        talvo_uint32 GetDeleteUsage() const override { return m_spec.deleteUsage; }
        bool MustCacheBookmarksForDML() const override { return m_spec.mustCache; }

        const MemoryIndexSpec& GetSpec() const { return m_spec; }

    private:
        MemoryIndexSpec m_spec;
        std::vector<Talvo::DSI::IColumn*> m_keyColumns;
        std::map<talvo_uint16, talvo_uint16> m_columnMap;
        std::set<talvo_uint16> m_includedColumns;
    };

    /// One index as the index list shows it.
    class MemoryIndexMetadata : public Talvo::SQLEngine::IIndexMetadata
    {
    public:
        MemoryIndexMetadata(const MemoryIndexSpec& in_spec, Talvo::DSI::IColumns& in_tableColumns);

        const std::vector<Talvo::SQLEngine::DSIExtIndexColumn>& GetIndexColumns() const override { return m_indexColumns; }
        const Talvo::Support::talvo_wstring& GetName() const override { return m_useable.GetSpec().name; }
        talvo_uint16 GetType() const override { return 0; }
        bool IsPrimaryKey() const override { return false; }
        bool IsUnique() const override { return m_useable.GetSpec().isUnique; }
        bool IsUseable() const override { return m_useable.GetSpec().isUseable; }
        Talvo::SQLEngine::IUseableIndexMetadata* GetAsUseable() override;

    private:
        MemoryUseableIndex m_useable;
        std::vector<Talvo::SQLEngine::DSIExtIndexColumn> m_indexColumns;
    };

    /// A table of the store with the indexes the catalog holds for it.
    class IndexedMemoryTable : public MemoryTable
    {
    public:
        IndexedMemoryTable(std::shared_ptr<MemoryTableData> in_data, MemoryStore& in_store, bool in_isInsensitive,
                           MemoryIndexCatalog& in_catalog);

        Talvo::Support::SharedPtr<Talvo::SQLEngine::DSIExtResultSet> Clone() const override;
        const Talvo::SQLEngine::DSIExtIndexMetadataList& GetIndexes() const override { return m_indexList; }
        Talvo::Support::AutoPtr<Talvo::SQLEngine::DSIExtIndex> OpenIndex(const Talvo::SQLEngine::IUseableIndexMetadata* in_index,
                                                                          bool in_orderedBookmarks,
                                                                          bool in_tableBookmarks) override;
        // OpenIndex records "OpenIndex <name>[ ordered][ bookmarks]" in the store.

        /// While a source is attached, a next-row move goes to the source's next bookmark that
        /// names a row; a reset restarts the source; closing the cursor drops it. A bookmark is a
        /// row's position, which a delete shifts: the source's bookmarks are the positions before
        /// the deletes made while it is attached.
        void SetBookmarkSource(Talvo::SQLEngine::DSIExtBookmarkSource* in_source) override;
        bool Move(Talvo::DSI::DSIDirection in_direction, talvo_int64 in_offset) override;
        void DeleteRow() override;
        void Reset() override;
        void CloseCursor() override;
        /// The type word as above; a column of another table, or a key type the double cannot
        /// order, throws std::invalid_argument.
        void CreateIndex(const Talvo::Support::talvo_wstring& in_name,
                         const std::vector<Talvo::SQLEngine::DSIExtIndexColumn>& in_columns,
                         const Talvo::Support::talvo_wstring& in_type, bool in_isUnique) override;

    private:
        void List(const MemoryIndexSpec& in_spec);

        std::shared_ptr<MemoryTableData> m_tableData;
        MemoryStore& m_tableStore;
        bool m_insensitive;
        MemoryIndexCatalog& m_catalog;
        Talvo::SQLEngine::DSIExtIndexMetadataList m_indexList;
        Talvo::SQLEngine::DSIExtBookmarkSource* m_source = nullptr;
        /// The source's bookmarks of the rows deleted since it was attached, in order.
        std::vector<talvo_int64> m_deleted;
        talvo_int64 m_currentBookmark = -1;
    };

    /// The data engine over the store and the catalog, with index seeks switched on or off.
    class IndexedMemoryDataEngine : public MemoryDataEngine
    {
    public:
        IndexedMemoryDataEngine(Talvo::DSI::IStatement* in_statement, MemoryStore& in_store, MemoryIndexCatalog& in_catalog,
                                bool in_useIndexes = true);

        Talvo::Support::SharedPtr<Talvo::SQLEngine::DSIExtResultSet> OpenTable(
            const Talvo::Support::talvo_wstring& in_catalog, const Talvo::Support::talvo_wstring& in_schema,
            const Talvo::Support::talvo_wstring& in_table, Talvo::SQLEngine::DSIExtTableOpenType in_openType) override;

    private:
        MemoryStore& m_indexedStore;
        MemoryIndexCatalog& m_catalog;
    };

    /// Lets CREATE INDEX through the connection's DDL settings.
    void AllowCreateIndex(MemoryConnection& io_connection);

    /// The runner's session over the indexed engine.
    class IndexedEngineSession : public EngineSession
    {
    public:
        explicit IndexedEngineSession(std::chrono::milliseconds in_timeLimit);

        MemoryIndexCatalog& GetCatalog() { return m_catalog; }

        /// Property 9 of the engines made from now on: "N" reads every table with plain scans.
        bool m_useIndexes = true;

    protected:
        std::unique_ptr<MemoryDataEngine> MakeEngine(MemoryStatement& in_statement) override;

    private:
        MemoryIndexCatalog m_catalog;
    };
}
