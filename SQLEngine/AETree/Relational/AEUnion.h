#pragma once
// UNION [ALL] of two query expressions. Its columns are objects of its own, worked out from
// each pair of operand columns when the node is made, and again for each copy.

#include "SQLEngine/AETree/Relational/AESetOperation.h"
#include "SQLEngine/AETree/Relational/AESetOperationColumns.h"

namespace Talvo
{
namespace SQLEngine
{
    class AEUnion : public AESetOperation
    {
    public:
        /// The handler is not owned and must not be null (an assertion error). A null operand
        /// throws SEInvalidArgumentException; a column pair without a common type raises
        /// "IncompatibleUnionColumnTypes". Either way both operands are destroyed.
        AEUnion(ICoercionHandler* in_coercionHandler, Support::AutoPtr<AERelationalExpr> in_leftOperand,
                Support::AutoPtr<AERelationalExpr> in_rightOperand, bool in_isAll);

        void AcceptVisitor(AENodeVisitor& in_visitor) override;

        /// The copy asks the handler again, over the copied operands.
        AEUnion* Clone() const override;

        AENodeType GetNodeType() const override { return AE_NT_RX_UNION; }

        Support::talvo_wstring GetLogString() const override;

        talvo_uint16 GetColumnCount() const override;

        /// The node's own column; past the count throws SEInvalidArgumentException.
        DSI::IColumn* GetColumn(talvo_uint16 in_column) override;

        /// Passes the column number and the flag to the left operand, then the right.
        void SetDataNeeded(talvo_uint16 in_column, bool in_isNeeded) override;

        AEUnion* GetAsUnion() override { return this; }
        const AEUnion* GetAsUnion() const override { return this; }

    private:
        AEUnion(const AEUnion& in_other);

        AESetOperationColumns m_resultColumns;
        ICoercionHandler* m_coercionHandler;
    };
}
}
