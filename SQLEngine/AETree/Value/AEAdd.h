#pragma once
// Addition, and concatenation of character strings.

#include "SQLEngine/AETree/Value/AEArithmeticExprT.h"

namespace Talvo
{
namespace SQLEngine
{
    class AEAdd final : public AEArithmeticExprT<AE_NT_VX_ADD, AE_LTC_PLUS>
    {
    public:
        /// Computes the result type, retyping a numeric literal operand; operands the tables do
        /// not combine raise SE_ERR_INCOMP_BINARY_OPERAND_TYPES.
        AEAdd(ICoercionHandler* in_handler, Support::SharedPtr<AEValueExpr> in_left,
              Support::SharedPtr<AEValueExpr> in_right);

        /// A concatenation ("||"): typed as text whatever the operands' types
        /// (InitializeConcatenationMetadata), and generated as a concatenation.
        struct Concatenation
        {
        };
        AEAdd(ICoercionHandler* in_handler, Support::SharedPtr<AEValueExpr> in_left,
              Support::SharedPtr<AEValueExpr> in_right, Concatenation);

        void AcceptVisitor(AENodeVisitor& in_visitor) override;

        AEAdd* Clone() const override;

        Support::talvo_wstring GetLogString() const override;

        /// A sum and a concatenation of the same operands differ.
        bool IsEqual(const AENode* in_another) const override;

    protected:
        /// Sums commute; concatenations do not.
        bool IsCommutative() const override;

    private:
        AEAdd(const AEAdd& in_other);
    };
}
}
