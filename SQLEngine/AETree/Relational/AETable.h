#pragma once
// A reference to a table of the data engine: its open result set's columns are the node's, each
// through a holder of the node's own that stays in place when the result set is exchanged. It
// also records what a data-modifying statement does to its target table.

#include "DSI/Client/DSIResultSetColumns.h"
#include "SQLEngine/AETree/AETerminalExprT.h"
#include "SQLEngine/AETree/Relational/AENamedRelationalExpr.h"
#include "SQLEngine/Core/SESortInfo.h"
#include "SQLEngine/DSIExt/DSIExtResultSet.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/SharedPtr.h"

#include <set>

namespace Talvo
{
namespace SQLEngine
{
    class AETable : public AETerminalExprT<AENamedRelationalExpr>
    {
    public:
        /// A null result set throws SEInvalidArgumentException; one without select columns
        /// AEInvalidAetException.
        explicit AETable(Support::SharedPtr<DSIExtResultSet> in_table);

        /// A table put in place of in_replaced, whose correlation name and renamed columns it takes
        /// over (a null in_replaced throws SEInvalidArgumentException), its rows ordered as
        /// in_sortInfo says.
        AETable(Support::SharedPtr<DSIExtResultSet> in_table, AENamedRelationalExpr* in_replaced,
                SESortInfo in_sortInfo);

        ~AETable() override;

        void AcceptVisitor(AENodeVisitor& in_visitor) override;

        /// Over a clone of the result set; a result set that gives no clone throws
        /// SEInvalidOperationException.
        AETable* Clone() const override;

        AENodeType GetNodeType() const override { return AE_NT_RX_TABLE; }

        /// "AETable: " and the correlation name, else catalog, schema and table joined by dots,
        /// empty parts left out.
        Support::talvo_wstring GetLogString() const override;

        /// Another table over a table of the same own names, under the same correlation name (or
        /// both without one). in_another must not be null (an assertion error).
        bool IsEqual(const AENode* in_another) const override;

        /// Whether both result sets name the same table: table, schema and catalog, exactly.
        /// Correlation names play no part.
        bool IsEqualComprehensive(const AETable* in_another) const;

        talvo_uint16 GetColumnCount() const override;

        /// The result set's indexes.
        const DSIExtIndexMetadataList* GetIndexes() const override;

        /// Passed to the result set.
        void SetDataNeeded(talvo_uint16 in_column, bool in_isNeeded) override;

        /// Under a correlation name, catalog and schema are empty and the table name is the
        /// correlation name; otherwise the result set's names.
        void GetCatalogName(Support::talvo_wstring& out_catalogName) override;
        void GetSchemaName(Support::talvo_wstring& out_schemaName) override;
        void GetTableName(Support::talvo_wstring& out_tableName) override;

        /// The holder of column in_index; past the count throws as the column list does.
        DSI::IColumn* GetBaseColumn(talvo_uint16 in_index) override;

        AETable* GetAsTable() override { return this; }
        const AETable* GetAsTable() const override { return this; }

        /// Another reference to the result set.
        Support::SharedPtr<DSIExtResultSet> GetTable() const { return m_table; }

        /// Puts in_table in place of the result set, the holders re-pointed to its columns. A null
        /// result set, or one of another column count, throws SEInvalidArgumentException and
        /// keeps the old one.
        void SetTable(Support::SharedPtr<DSIExtResultSet> in_table);

        /// The statement that modifies the table; the last call wins.
        void SetIsUpdate() { m_dmlTargetKind = DML_TARGET_UPDATE; }
        void SetIsDelete() { m_dmlTargetKind = DML_TARGET_DELETE; }
        void SetIsUpsert() { m_dmlTargetKind = DML_TARGET_UPSERT; }

        bool IsUpdate() const { return DML_TARGET_UPDATE == m_dmlTargetKind; }
        bool IsDelete() const { return DML_TARGET_DELETE == m_dmlTargetKind; }
        bool IsUpsert() const { return DML_TARGET_UPSERT == m_dmlTargetKind; }

        /// The columns an UPDATE or UPSERT changes; on a table of neither throws
        /// SEInvalidArgumentException and keeps the set.
        void SetUpdatedColumnIndexes(const std::set<talvo_uint16>& in_indexes);

        const std::set<talvo_uint16>& GetUpdatedColumnIndexes() const { return m_updatedColumnIndexes; }

        const SESortInfo& GetSortInfo() const { return m_sortInfo; }

    private:
        enum : talvo_int32
        {
            DML_TARGET_NONE = 0,
            DML_TARGET_UPDATE = 1,
            DML_TARGET_DELETE = 2,
            DML_TARGET_UPSERT = 3
        };

        AETable(const AETable& in_other);

        /// One holder per select column of the result set, in column order.
        void InitializeColumns();

        bool HasCorrelationName() const { return !m_corName.IsNull() && (0 < m_corName.GetLength()); }

        /// The names the node reports.
        void GetNames(Support::talvo_wstring& out_catalogName, Support::talvo_wstring& out_schemaName,
                      Support::talvo_wstring& out_tableName) const;

        // Destroyed from the last: the sort keys, the updated columns, the holders, the result set.
        Support::SharedPtr<DSIExtResultSet> m_table;
        Support::AutoPtr<DSI::DSIResultSetColumns> m_columns;
        std::set<talvo_uint16> m_updatedColumnIndexes;
        talvo_int32 m_dmlTargetKind;
        SESortInfo m_sortInfo;
    };
}
}
