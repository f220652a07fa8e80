#pragma once
// TOP n [PERCENT], or LIMIT n with or without OFFSET, over a relation: child 0 is the operand.
// The row limit and the rows to skip are value expressions the node holds besides its child.

#include "SQLEngine/AETree/Relational/AERowLimit.h"
#include "SQLEngine/AETree/Relational/AEUnaryRelationalExpr.h"

namespace Talvo
{
namespace SQLEngine
{
    class AETop : public AEUnaryRelationalExpr, public AERowLimit
    {
    public:
        /// TOP, or LIMIT without OFFSET. A null operand or top value throws
        /// SEInvalidArgumentException.
        AETop(Support::AutoPtr<AERelationalExpr> in_operand, Support::SharedPtr<AEValueExpr> in_topValue,
              bool in_isPercent);

        /// LIMIT with OFFSET: the rows to skip come first. A null operand, skip or top value throws
        /// SEInvalidArgumentException.
        AETop(Support::AutoPtr<AERelationalExpr> in_operand, Support::SharedPtr<AEValueExpr> in_skipValue,
              Support::SharedPtr<AEValueExpr> in_topValue);

        void AcceptVisitor(AENodeVisitor& in_visitor) override;

        /// Copies of the values too, never shared with the source.
        AETop* Clone() const override;

        AENodeType GetNodeType() const override { return AE_NT_RX_TOP; }

        Support::talvo_wstring GetLogString() const override;

        /// The operand's; without an operand, or past the count, an assertion error.
        talvo_uint16 GetColumnCount() const override;
        DSI::IColumn* GetColumn(talvo_uint16 in_column) override;

        AETop* GetAsTop() override { return this; }
        const AETop* GetAsTop() const override { return this; }

        /// The same percent flag and equivalent top and skip values: they are no children, so
        /// IsEquivalent sees them only here.
        bool IsEqual(const AENode* in_another) const override;

        /// Puts in_value in place of the TOP value and hands the old one over, detached; a null
        /// value throws SEInvalidArgumentException.
        Support::SharedPtr<AEValueExpr> ReplaceTopValueExpr(Support::SharedPtr<AEValueExpr> in_value)
        {
            return ExchangeTopValue(this, std::move(in_value));
        }

        /// The same for the rows to skip; a Top that skips none throws SEInvalidOperationException.
        Support::SharedPtr<AEValueExpr> ReplaceSkipValueExpr(Support::SharedPtr<AEValueExpr> in_value)
        {
            return ExchangeSkipValue(this, std::move(in_value));
        }

    private:
        AETop(const AETop& in_other);
    };
}
}
