#pragma once
// MERGE INTO target USING source ON condition WHEN MATCHED THEN UPDATE SET ... WHEN NOT MATCHED
// THEN INSERT [(column, ...)] VALUES (...). Either WHEN part may be missing (its list is then
// empty), not both. Checked once, when built.

#include "SQLEngine/AETree/AEOperandsT.h"
#include "SQLEngine/AETree/Boolean/AEBooleanExpr.h"
#include "SQLEngine/AETree/Relational/AETable.h"
#include "SQLEngine/AETree/Statement/AERowCountStatement.h"
#include "SQLEngine/AETree/Statement/AESetClauseList.h"
#include "SQLEngine/AETree/Value/AEValueList.h"

namespace Talvo
{
namespace SQLEngine
{
    class DSIExtSupportedConversions;

    class AEMerge
        : public AEQuinaryExprT<AERowCountStatement, AETable, AERelationalExpr, AEBooleanExpr, AESetClauseList, AEValueList,
                                Support::AutoPtr<AETable>, Support::AutoPtr<AERelationalExpr>, Support::AutoPtr<AEBooleanExpr>,
                                Support::AutoPtr<AESetClauseList>, Support::AutoPtr<AEValueList>>
    {
    public:
        /// The insert column list comes before the insert values but is no operand; it is empty
        /// when the statement names no columns. A null operand or list throws
        /// SEInvalidArgumentException, a failed check its SQL error. The conversions are not
        /// owned and must outlive the node and its copies.
        AEMerge(Support::AutoPtr<AETable> in_target, Support::AutoPtr<AERelationalExpr> in_source,
                Support::AutoPtr<AEBooleanExpr> in_condition, Support::AutoPtr<AESetClauseList> in_setClauses,
                Support::AutoPtr<AEValueList> in_insertColumnList, Support::AutoPtr<AEValueList> in_insertValues,
                DSIExtSupportedConversions& in_conversions);

        ~AEMerge() override;

        void AcceptVisitor(AENodeVisitor& in_visitor) override;

        /// A copy of the tree, validated strictly, its DEFAULT values typed by the copy's target
        /// columns; a failed validation destroys the copy.
        AEMerge* Clone() const override;

        AENodeType GetNodeType() const override { return AE_NT_STMT_MERGE; }

        Support::talvo_wstring GetLogString() const override;

        /// 6 with insert columns, else 5.
        size_t GetChildCount() const override;

        /// The five operands in order, the insert column list before the insert values when it is
        /// not empty: the insert values are always the last child.
        AENode* GetChild(size_t in_index) override;
        const AENode* GetChild(size_t in_index) const override;

        /// The checks, once; the children are not validated (an empty SET list is valid here).
        void Validate() override;

        AEMerge* GetAsMerge() override { return this; }
        const AEMerge* GetAsMerge() const override { return this; }

        const DSI::ExecutedSQLInfo& GetExecutedSQLInfo() const override;

        /// Never null.
        AEValueList* GetInsertColumnList() const { return m_insertColumnList.Get(); }

        /// A null list throws SEInvalidArgumentException, a second one SEInvalidOperationException.
        void SetInsertColumnList(Support::AutoPtr<AEValueList> in_columns);

        /// Points the DEFAULT values of the SET list and of the insert values at their target
        /// columns' types.
        void SetDefaultTargets();

    protected:
        void ValidateNode() override;

    private:
        AEMerge(const AEMerge& in_other);

        /// The types of the insert values' target columns, in order.
        std::vector<const Support::SqlTypeMetadata*> GetTargetTypes();

        void UpdateMetadataAndValidate();

        /// Counts of insert values, insert columns and table columns, and unique insert columns.
        void ValidateNumberColumns();

        Support::AutoPtr<AEValueList> m_insertColumnList;
        DSIExtSupportedConversions* m_supportedConversions;
        bool m_isValidated;
    };
}
}
