#pragma once
// EXCEPT [ALL] of two query expressions. Its columns are objects of its own, worked out from
// each pair of operand columns when the node is made, and again for each copy.

#include "SQLEngine/AETree/Relational/AESetOperation.h"
#include "SQLEngine/AETree/Relational/AESetOperationColumns.h"

namespace Talvo
{
namespace SQLEngine
{
    class AEExcept : public AESetOperation
    {
    public:
        /// The handler is not owned and must not be null (an assertion error). A null operand
        /// throws SEInvalidArgumentException; column types that do not combine raise the
        /// engine's SQL error. Either way both operands are destroyed.
        AEExcept(ICoercionHandler* in_coercionHandler, Support::AutoPtr<AERelationalExpr> in_leftOperand,
                 Support::AutoPtr<AERelationalExpr> in_rightOperand, bool in_isAll);

        void AcceptVisitor(AENodeVisitor& in_visitor) override;

        AEExcept* Clone() const override;

        AENodeType GetNodeType() const override { return AE_NT_RX_EXCEPT; }

        Support::talvo_wstring GetLogString() const override;

        talvo_uint16 GetColumnCount() const override;

        /// The node's own column; past the count throws SEInvalidArgumentException.
        DSI::IColumn* GetColumn(talvo_uint16 in_column) override;

        /// Passes the column number and the flag to both operands.
        void SetDataNeeded(talvo_uint16 in_column, bool in_isNeeded) override;

        AEExcept* GetAsExcept() override { return this; }
        const AEExcept* GetAsExcept() const override { return this; }

    private:
        AEExcept(const AEExcept& in_other);

        AESetOperationColumns m_resultColumns;
        ICoercionHandler* m_coercionHandler;
    };
}
}
