/*
 * Turns a plain TableDescription into a result set that the engine can inspect but not read rows
 * from. The constructor copies the description, builds the columns, then builds the indexes on top
 * of those columns. Name, column, index and row-count queries answer from that state, and Clone
 * feeds the same description back through Make. The cursor calls do nothing or report no data.
 */
#pragma once
// A table of the data engine for the algebra-tree tests: catalog, schema and table names, typed
// columns and indexes of the test's choosing, and a Clone that answers with a new table of
// the same description, or with null. It records what SetDataNeeded was told.

#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/Client/DSIResultSetColumn.h"
#include "DSI/Client/DSIResultSetColumns.h"
#include "SQLEngine/DSIExt/DSIExtIndex.h"
#include "SQLEngine/DSIExt/IIndexMetadata.h"
#include "SQLEngine/DSIExt/DSIExtIndexMetadataList.h"
#include "SQLEngine/DSIExt/DSIExtResultSet.h"
#include "Support/PlatformAbstraction/SharedPtr.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace TalvoTest
{
    /// What a table double is: its names, columns and indexes, and whether it can be cloned.
    struct TableDescription
    {
        struct Column
        {
            std::string name;
            // An SQL type code such as SQL_INTEGER, from which the constructor creates the
            // column's type metadata.
            talvo_int16 sqlType;
        };

        /// An index over the table's columns at the given positions, kept ascending unless
        /// orders says otherwise (one order per column).
        struct Index
        {
            std::string name;
            // Positions in the table's column list, in key order, which may differ from table
            // order.
            std::vector<talvo_uint16> columns;
            bool isUnique = false;
            bool isPrimaryKey = false;
            // May be shorter than columns; the positions it does not cover are ascending.
            std::vector<Talvo::SQLEngine::ColumnSortOrder> orders{};
            talvo_uint16 type = 0;
        };

        std::string catalog;
        std::string schema;
        std::string table;
        std::vector<Column> columns;
        bool indexNamesCaseSensitive = false;
        bool isClonable = true;
        /// A table without select columns at all.
        bool hasNoSelectColumns = false;
        std::vector<Index> indexes{};
        /// Whether the table knows its row count, and the count.
        bool hasRowCount = false;
        // Returned by GetRowCount even when hasRowCount is false, so a caller has to ask
        // HasRowCount first.
        talvo_uint64 rowCount = 0;
    };

    /// An index of a table double.
    class IndexMetadataDouble : public Talvo::SQLEngine::IIndexMetadata
    {
    public:
        // The table's columns must already be in in_columns, because they are looked up here by
        // position.
        IndexMetadataDouble(const TableDescription::Index& in_index, Talvo::DSI::IColumns& in_columns)
            : m_name(in_index.name), m_index(in_index)
        {
            for (size_t i = 0; i < in_index.columns.size(); ++i)
            {
                // With columns {2, 0} and one order, descending, the key is column 2 descending
                // followed by column 0 ascending.
                m_columns.emplace_back(in_columns.GetColumn(in_index.columns[i]),
                                       (i < in_index.orders.size()) ? in_index.orders[i] : Talvo::SQLEngine::DSIEXT_SORT_ASCENDING);
            }
        }

        const std::vector<Talvo::SQLEngine::DSIExtIndexColumn>& GetIndexColumns() const override { return m_columns; }
        const Talvo::Support::talvo_wstring& GetName() const override { return m_name; }
        talvo_uint16 GetType() const override { return m_index.type; }
        bool IsPrimaryKey() const override { return m_index.isPrimaryKey; }
        bool IsUnique() const override { return m_index.isUnique; }

    private:
        std::vector<Talvo::SQLEngine::DSIExtIndexColumn> m_columns;
        Talvo::Support::talvo_wstring m_name;
        // A copy, so the index does not depend on the caller's description staying alive.
        const TableDescription::Index m_index;
    };

    // Its recording members are public, so a test that keeps the concrete type can read what the
    // engine asked for.
    class TableResultSetDouble : public Talvo::SQLEngine::DSIExtResultSet
    {
    public:
        explicit TableResultSetDouble(const TableDescription& in_description)
            : m_description(in_description), m_indexes(in_description.indexNamesCaseSensitive)
        {
            // Columns come first: the index loop below resolves its positions against m_columns.
            for (const TableDescription::Column& column : in_description.columns)
            {
                Talvo::Support::AutoPtr<Talvo::DSI::DSIColumnMetadata> metadata(new Talvo::DSI::DSIColumnMetadata());
                metadata->m_name = Talvo::Support::talvo_wstring(column.name);
                // Label and name are the same, so a test cannot tell from the text which of the
                // two was used.
                metadata->m_label = metadata->m_name;
                metadata->m_tableName = Talvo::Support::talvo_wstring(in_description.table);
                metadata->m_unnamed = false;
                // The column takes over both the new type metadata and the descriptive metadata;
                // the local pointer is empty afterwards.
                m_columns.AddColumn(Talvo::Support::AutoPtr<Talvo::DSI::IColumn>(new Talvo::DSI::DSIResultSetColumn(
                    Types().CreateNewSqlTypeMetadata(column.sqlType), std::move(metadata))));
            }
            for (const TableDescription::Index& index : in_description.indexes)
            {
                // Each index goes to the list as an owned object, in the order of the description.
                m_indexes.AddIndexMetadata(Talvo::Support::AutoPtr<Talvo::SQLEngine::IIndexMetadata>(
                    new IndexMetadataDouble(index, m_columns)));
            }
        }

        static Talvo::Support::SharedPtr<Talvo::SQLEngine::DSIExtResultSet> Make(const TableDescription& in_description)
        {
            return Talvo::Support::SharedPtr<Talvo::SQLEngine::DSIExtResultSet>(new TableResultSetDouble(in_description));
        }

        /// A new table of the same description, or null for one that is not clonable.
        Talvo::Support::SharedPtr<Talvo::SQLEngine::DSIExtResultSet> Clone() const override
        {
            // Counted before the clonable check, so a refused clone is recorded too. The counter
            // is mutable because Clone is const.
            ++m_cloneCalls;
            if (!m_description.isClonable)
            {
                return Talvo::Support::SharedPtr<Talvo::SQLEngine::DSIExtResultSet>();
            }
            // The clone starts afresh: its call count is zero and its m_dataNeeded is empty,
            // whatever this table has recorded.
            return Make(m_description);
        }

        // The last call for a column wins.
        void SetDataNeeded(talvo_uint16 in_column, bool in_dataNeeded) override { m_dataNeeded[in_column] = in_dataNeeded; }
        // Asking about a column that was not set answers false and also adds a false entry to the
        // map, which matters to a test that looks at the map's size or keys.
        bool GetDataNeeded(talvo_uint16 in_column) override { return m_dataNeeded[in_column]; }

        Talvo::DSI::IColumns* GetSelectColumns() override
        {
            // The columns are built even when this answers null, so indexes over them still work.
            return m_description.hasNoSelectColumns ? nullptr : &m_columns;
        }

        void GetCatalogName(Talvo::Support::talvo_wstring& out_name) override { out_name = Text(m_description.catalog); }
        void GetSchemaName(Talvo::Support::talvo_wstring& out_name) override { out_name = Text(m_description.schema); }
        void GetTableName(Talvo::Support::talvo_wstring& out_name) override { out_name = Text(m_description.table); }

        const Talvo::SQLEngine::DSIExtIndexMetadataList& GetIndexes() const override { return m_indexes; }

        void CloseCursor() override {}
        void MarkCell(talvo_uint16) override {}
        bool HasRowCount() override { return m_description.hasRowCount; }
        talvo_uint64 GetRowCount() override { return m_description.rowCount; }
        void SetCursorType(Talvo::DSI::DSICursorType) override {}
        // There is no row to move to, so code that loops over the table ends at once.
        bool Move(Talvo::DSI::DSIDirection, talvo_int64) override { return false; }
        bool RetrieveData(talvo_uint16, Talvo::Support::SqlData*, talvo_int64, talvo_int64) override { return false; }
        Talvo::Support::AutoPtr<Talvo::SQLEngine::DSIExtIndex> OpenIndex(const Talvo::SQLEngine::IUseableIndexMetadata*, bool,
                                                                          bool) override
        {
            // Null for each index: the metadata can be used for planning, but nothing can be
            // opened or sought.
            return Talvo::Support::AutoPtr<Talvo::SQLEngine::DSIExtIndex>();
        }
        void Reset() override {}

        // Const, so the answers stay the same for the table's whole life and a clone matches its
        // source.
        const TableDescription m_description;
        mutable int m_cloneCalls = 0;
        // Holds only the columns that SetDataNeeded or GetDataNeeded was called with.
        std::map<talvo_uint16, bool> m_dataNeeded;

    private:
        static Talvo::Support::SqlTypeMetadataFactory& Types()
        {
            // The factory keeps to its own utilities rather than the global singletons, so tables
            // can be made without installing those. Utilities must be declared first because the
            // factory receives its address; both are built on first use and shared by the tables.
            static Talvo::Support::SqlDataTypeUtilities utilities;
            static Talvo::Support::SqlTypeMetadataFactory types(&utilities, Talvo::Support::ENC_UTF8,
                                                                Talvo::Support::ENC_UTF16_LE);
            return types;
        }

        static Talvo::Support::talvo_wstring Text(const std::string& in_text) { return Talvo::Support::talvo_wstring(in_text); }

        Talvo::SQLEngine::DSIExtIndexMetadataList m_indexes;
        Talvo::DSI::DSIResultSetColumns m_columns;
    };
}
