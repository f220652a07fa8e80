#pragma once
// A filter over a relation: child 0 is the operand, child 1 the condition (null between a take
// and a set). Its columns are the operand's.

#include "SQLEngine/AETree/Boolean/AEBooleanExpr.h"
#include "SQLEngine/AETree/Relational/AEUnaryRelationalExpr.h"

namespace Talvo
{
namespace SQLEngine
{
    class AESelect : public AEUnaryRelationalExpr
    {
    public:
        /// A null operand or condition throws SEInvalidArgumentException; what was given is
        /// destroyed.
        AESelect(Support::AutoPtr<AERelationalExpr> in_operand, Support::AutoPtr<AEBooleanExpr> in_condition);

        ~AESelect() override;

        void AcceptVisitor(AENodeVisitor& in_visitor) override;

        /// The condition must be present (an assertion error).
        AESelect* Clone() const override;

        AENodeType GetNodeType() const override { return AE_NT_RX_SELECT; }

        Support::talvo_wstring GetLogString() const override;

        /// Always 2.
        size_t GetChildCount() const override;
        AENode* GetChild(size_t in_index) override;
        const AENode* GetChild(size_t in_index) const override;

        /// The operand's very columns, the index unchecked; without an operand both throw
        /// AEInvalidAetException.
        talvo_uint16 GetColumnCount() const override;
        DSI::IColumn* GetColumn(talvo_uint16 in_column) override;

        /// The operand's; without an operand an assertion error.
        const DSIExtIndexMetadataList* GetIndexes() const override;

        AESelect* GetAsSelect() override { return this; }
        const AESelect* GetAsSelect() const override { return this; }

        /// Null between a take and a set; not owned by the caller.
        AEBooleanExpr* GetSelectCond() const { return m_selectCond.Get(); }

        /// Hands the condition over, detached; without one throws SEInvalidOperationException.
        Support::AutoPtr<AEBooleanExpr> TakeSelectCond();

        /// A null condition throws SEInvalidArgumentException; a select that has one
        /// SEInvalidOperationException, and in_condition is destroyed.
        void SetSelectCond(Support::AutoPtr<AEBooleanExpr> in_condition);

    private:
        AESelect(const AESelect& in_other);

        AENode* ChildAt(size_t in_index) const;

        Support::AutoPtr<AEBooleanExpr> m_selectCond;
    };
}
}
