#pragma once
// INSERT INTO table [(column, ...)] followed by a query or VALUES rows. Built checked: the column
// counts match, every source column converts to its target column, no column is named twice, and
// the rows' numeric literals and DEFAULT values carry their target columns' types.

#include "SQLEngine/AETree/AEOperandsT.h"
#include "SQLEngine/AETree/Relational/AETable.h"
#include "SQLEngine/AETree/Statement/AERowCountStatement.h"
#include "SQLEngine/AETree/Value/AEValueList.h"

namespace Talvo
{
namespace SQLEngine
{
    class DSIExtDataEngineContext;

    class AEInsert : public AEBinaryExprT<AERowCountStatement, AETable, AERelationalExpr, Support::AutoPtr<AETable>,
                                          Support::AutoPtr<AERelationalExpr>>
    {
    public:
        /// in_insertColumns is empty when the statement names no columns; then every column of
        /// the table is a target, in table order. A null table, source, list or context throws
        /// SEInvalidArgumentException; a failed check throws its SQL error. The context is not
        /// owned and must outlive the node and its copies.
        AEInsert(Support::AutoPtr<AETable> in_table, Support::AutoPtr<AEValueList> in_insertColumns,
                 Support::AutoPtr<AERelationalExpr> in_source, DSIExtDataEngineContext* in_context);

        ~AEInsert() override;

        void AcceptVisitor(AENodeVisitor& in_visitor) override;

        /// A copy of the tree, validated strictly, its DEFAULT values typed by the copy's target
        /// columns; a failed validation destroys the copy.
        AEInsert* Clone() const override;

        AENodeType GetNodeType() const override { return AE_NT_STMT_INSERT; }

        Support::talvo_wstring GetLogString() const override;

        /// 3 with insert columns, else 2.
        size_t GetChildCount() const override;

        /// The table, the source, and the insert column list when it is not empty.
        AENode* GetChild(size_t in_index) override;
        const AENode* GetChild(size_t in_index) const override;

        /// The checks, then the children's. Once complete, later calls check the types only.
        void Validate() override;

        AEInsert* GetAsInsert() override { return this; }
        const AEInsert* GetAsInsert() const override { return this; }

        /// INSERT.
        const DSI::ExecutedSQLInfo& GetExecutedSQLInfo() const override;

        /// Never null.
        AEValueList* GetInsertColumns() const { return m_insertColumns.Get(); }

        /// A null list throws SEInvalidArgumentException, a second one SEInvalidOperationException.
        void SetInsertColumns(Support::AutoPtr<AEValueList> in_columns);

        /// Whether the source reads the target table (by its own names), directly or through a
        /// common table expression. Worked out once.
        bool IsRecursive();

        /// Points the DEFAULT values of the source's VALUES rows at their target columns' types.
        void SetDefaultTargets();

    protected:
        void ValidateNode() override;

    private:
        AEInsert(const AEInsert& in_other);

        /// The column types the source's columns go to, in order.
        std::vector<const Support::SqlTypeMetadata*> GetTargetTypes();

        /// Types the VALUES rows' DEFAULT values and, with in_retypeLiterals, their literals.
        void SetTargetTypes(bool in_retypeLiterals);

        /// SE_ERR_INVALID_NUM_INSERT_VALUES unless the source has a column per target column.
        void ValidateNumberColumns();

        Support::AutoPtr<AEValueList> m_insertColumns;
        DSIExtDataEngineContext* m_context;
        bool m_isRecursiveComputed;
        bool m_isRecursive;
        bool m_isValidated;
    };
}
}
