#pragma once
// A table reference followed by PIVOT: the operand's rows grouped by the columns the pivot does
// not use, with one generated column per aggregate and IN item. The columns are worked out once,
// when the node is made.

#include "DSI/Client/DSIResultSetColumns.h"
#include "SQLEngine/AETree/AEOperandsT.h"
#include "SQLEngine/AETree/Relational/AENamedRelationalExpr.h"
#include "SQLEngine/AETree/Relational/AEPivotColumn.h"
#include "SQLEngine/AETree/Value/AEValueList.h"

#include <vector>

namespace Talvo
{
namespace SQLEngine
{
    class AEQueryScope;
    class DSIExtPivotColumnGenerator;
    class PSParseNode;

    class AEPivot
        : public AEUnaryExprT<AENamedRelationalExpr, AENamedRelationalExpr, Support::AutoPtr<AENamedRelationalExpr>>
    {
    public:
        /// in_pivotColumnNodes[i] is the parse node of IN item i, whose child 0 lists its values as
        /// written. Raises SE_ERR_AGGR_FN_ALIAS_IN_PIVOT for a second aggregate without alias,
        /// SE_ERR_DUPLICATED_COL_NAME for a generated name met twice (case-sensitively) or among the
        /// operand's columns (case-insensitively), SE_ERR_NON_UNIQUE_COL_REF when the operand has
        /// two columns of a generated name.
        AEPivot(Support::SharedPtr<AEQueryScope> in_queryScope, Support::AutoPtr<AENamedRelationalExpr> in_operand,
                Support::AutoPtr<AEValueList> in_aggregationList, Support::AutoPtr<AEValueList> in_columnReferenceList,
                Support::AutoPtr<AEPivotColumnList> in_pivotColumnList, std::vector<PSParseNode*>& in_pivotColumnNodes,
                const Support::talvo_wstring& in_corName);

        ~AEPivot() override;

        void AcceptVisitor(AENodeVisitor& in_visitor) override;

        AEPivot* Clone() const override;

        AENodeType GetNodeType() const override { return AE_NT_RX_PIVOT; }

        /// "AEPivot: " and the correlation name.
        Support::talvo_wstring GetLogString() const override;

        /// 4: the operand, the aggregation list, the column reference list, the pivot column list.
        size_t GetChildCount() const override { return 4; }
        AENode* GetChild(size_t in_index) override;
        const AENode* GetChild(size_t in_index) const override;

        void GetDirectDependencies(std::vector<AENode*>& out_dependencies) override;

        talvo_uint16 GetColumnCount() const override;

        AEPivot* GetAsPivot() override { return this; }
        const AEPivot* GetAsPivot() const override { return this; }

        void SetDataNeeded(talvo_uint16, bool) override {}

        void GetCatalogName(Support::talvo_wstring& out_catalogName) override;
        void GetSchemaName(Support::talvo_wstring& out_schemaName) override;

        /// The correlation name.
        void GetTableName(Support::talvo_wstring& out_tableName) override;

        /// The group-by columns, then the measure columns, which the column aliases of the
        /// clause rename (GetColumn answers the renamed ones).
        DSI::IColumn* GetBaseColumn(talvo_uint16 in_columnNum) override;

        /// Refused: the group-by columns follow the operand, so ReplaceOperand is the way.
        void SetOperand(Support::AutoPtr<AENamedRelationalExpr> in_operand) override;

        /// Hands the operand over; the group-by columns, which were its columns, are emptied.
        Support::AutoPtr<AENamedRelationalExpr> TakeOperand() override;

        /// Installs in_operand and hands the old operand over. The new operand must have every
        /// group-by column number with the same SQL type, else SELogicErrorException and the old
        /// operand stays; the measure columns stay as they are.
        Support::AutoPtr<AENamedRelationalExpr> ReplaceOperand(Support::AutoPtr<AENamedRelationalExpr> in_operand) override;

        AEValueList* GetAggregationList() const { return m_aggregationList.Get(); }
        AEValueList* GetColumnReferenceList() const { return m_columnReferenceList.Get(); }
        AEPivotColumnList* GetPivotColumnList() const { return m_pivotColumnList.Get(); }

        /// The operand's columns that form the implicit grouping.
        const DSI::DSIResultSetColumns& GetGroupbyColumns() const { return m_groupByColumnSet; }

        /// Their operand column numbers, ascending.
        const std::vector<talvo_uint16>& GetGroupbyColumnNumbers() const { return m_groupByColumns; }

        Support::SharedPtr<AEQueryScope> GetQueryScope() const { return m_queryScope; }

    private:
        AEPivot(const AEPivot& in_other);

        AENode* ChildAt(size_t in_index) const;

        void InitializeColumns(std::vector<PSParseNode*>& in_pivotColumnNodes);

        void GenerateAggregateColumns(AEValueExpr& in_aggregate, std::vector<PSParseNode*>& in_pivotColumnNodes);

        void FillGroupByColumnSet();

        Support::SharedPtr<AEQueryScope> m_queryScope;
        Support::AutoPtr<AEValueList> m_aggregationList;
        Support::AutoPtr<AEValueList> m_columnReferenceList;
        Support::AutoPtr<AEPivotColumnList> m_pivotColumnList;
        std::vector<talvo_uint16> m_groupByColumns;
        // The SQL type of each group-by column, which a replaced operand must keep.
        std::vector<talvo_int16> m_groupByTypes;
        DSI::DSIResultSetColumns m_groupByColumnSet;
        DSI::DSIResultSetColumns m_pivotMeasureColumns;
        DSIExtPivotColumnGenerator* m_pivotColumnGenerator;
    };
}
}
