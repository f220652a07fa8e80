#pragma once
// A table reference followed by UNPIVOT: one row per input row and group, with the operand's
// other columns passed through, then the measure columns, then the unpivot columns. The columns,
// their kinds and the mapping are worked out once, when the node is made.

#include "DSI/Client/DSIResultSetColumns.h"
#include "SQLEngine/AETree/AEOperandsT.h"
#include "SQLEngine/AETree/Relational/AENamedRelationalExpr.h"
#include "SQLEngine/AETree/Relational/AEUnpivotGroupDefinition.h"

#include <utility>
#include <vector>

namespace Talvo
{
namespace SQLEngine
{
    class ICoercionHandler;

    class AEUnpivot : public AEUnaryExprT<AENamedRelationalExpr, AERelationalExpr, Support::AutoPtr<AERelationalExpr>>
    {
        typedef AEUnaryExprT<AENamedRelationalExpr, AERelationalExpr, Support::AutoPtr<AERelationalExpr>> Base;

    public:
        /// The kind of each result column.
        enum ColumnKind : talvo_int32
        {
            PASSED_THROUGH = 0,
            MEASURE = 1,
            UNPIVOT = 2
        };

        /// Source columns whose types cannot be combined fail as a UNION of the groups would.
        AEUnpivot(Support::AutoPtr<AERelationalExpr> in_operand, const std::vector<Support::talvo_wstring>& in_measureNames,
                  const std::vector<Support::talvo_wstring>& in_unpivotNames,
                  Support::AutoPtr<AEUnpivotGroupDefinitionList> in_groups, ICoercionHandler& in_coercionHandler,
                  bool in_includeNulls, const Support::talvo_wstring& in_corName);

        ~AEUnpivot() override;

        void AcceptVisitor(AENodeVisitor& in_visitor) override;

        AEUnpivot* Clone() const override;

        AENodeType GetNodeType() const override { return AE_NT_RX_UNPIVOT; }

        /// "AEUnpivot: Alias=" with the quoted correlation name, then the measure and unpivot names.
        Support::talvo_wstring GetLogString() const override;

        /// 2: the operand and the group definition list.
        size_t GetChildCount() const override { return 2; }
        AENode* GetChild(size_t in_index) override;
        const AENode* GetChild(size_t in_index) const override;

        void GetDirectDependencies(std::vector<AENode*>& out_dependencies) override;

        talvo_uint16 GetColumnCount() const override;

        /// Renamed columns are not consulted.
        DSI::IColumn* GetColumn(talvo_uint16 in_columnNum) override;

        AEUnpivot* GetAsUnpivot() override { return this; }
        const AEUnpivot* GetAsUnpivot() const override { return this; }

        void SetDataNeeded(talvo_uint16, bool) override {}

        void GetCatalogName(Support::talvo_wstring& out_catalogName) override;
        void GetSchemaName(Support::talvo_wstring& out_schemaName) override;

        /// The correlation name.
        void GetTableName(Support::talvo_wstring& out_tableName) override;

        DSI::IColumn* GetBaseColumn(talvo_uint16 in_index) override { return GetColumn(in_index); }

        /// The columns are not recomputed: an operand lacking a column number the node recorded,
        /// or with another SQL type there, throws SELogicErrorException and the node stays as it was.
        void SetOperand(Support::AutoPtr<AERelationalExpr> in_operand) override;
        Support::AutoPtr<AERelationalExpr> ReplaceOperand(Support::AutoPtr<AERelationalExpr> in_operand) override;

        AEUnpivotGroupDefinitionList* GetUnpivotGroupDefinitionList() const { return m_groups.Get(); }

        bool IncludeNulls() const { return m_includeNulls; }

        const DSI::DSIResultSetColumns& GetMetadataColumns() const { return m_columns; }

        const std::vector<talvo_int32>& GetColumnTypes() const { return m_columnKinds; }

        /// Per result column: its operand column, its index among the measure columns or among
        /// the unpivot columns.
        const std::vector<talvo_uint16>& GetUnpivotGroupDefMapping() const { return m_mapping; }

        /// The operand columns passed through, ascending.
        const std::vector<talvo_uint16>& GetUnreferencedColumns() const { return m_unreferencedColumns; }

        const std::vector<Support::talvo_wstring>& GetMeasureColumnNames() const { return m_measureNames; }
        const std::vector<Support::talvo_wstring>& GetUnpivotColumnNames() const { return m_unpivotNames; }

    private:
        AEUnpivot(const AEUnpivot& in_other);

        AENode* ChildAt(size_t in_index) const;

        void AddUnreferencedColumns();
        void AddMeasureColumns();
        void AddUnpivotColumns();

        /// Appends a column combined from in_sources as one column of a UNION, named in_name.
        void AddCombinedColumn(const std::vector<DSI::IColumn*>& in_sources, const Support::talvo_wstring& in_name,
                               ColumnKind in_kind, talvo_uint16 in_mapping);

        void CheckOperand(AERelationalExpr* in_operand) const;

        std::vector<talvo_int32> m_columnKinds;
        std::vector<Support::talvo_wstring> m_measureNames;
        std::vector<Support::talvo_wstring> m_unpivotNames;
        Support::AutoPtr<AEUnpivotGroupDefinitionList> m_groups;
        ICoercionHandler* m_coercionHandler;
        DSI::DSIResultSetColumns m_columns;
        std::vector<talvo_uint16> m_unreferencedColumns;
        std::vector<talvo_uint16> m_mapping;
        bool m_includeNulls;
        // The operand column numbers the groups read and their SQL types, which a replaced
        // operand must keep.
        std::vector<std::pair<talvo_uint16, talvo_int16>> m_recordedColumns;
    };
}
}
