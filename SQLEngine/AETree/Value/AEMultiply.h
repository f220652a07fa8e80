#pragma once
// Multiplication.

#include "SQLEngine/AETree/Value/AEArithmeticExprT.h"

namespace Talvo
{
namespace SQLEngine
{
    class AEMultiply final : public AEArithmeticExprT<AE_NT_VX_MULTIPLY, AE_LTC_MULTIPLY>
    {
    public:
        /// Computes the result type, retyping a numeric literal operand; operands the tables do
        /// not combine raise SE_ERR_INCOMP_BINARY_OPERAND_TYPES.
        AEMultiply(ICoercionHandler* in_handler, Support::SharedPtr<AEValueExpr> in_left,
              Support::SharedPtr<AEValueExpr> in_right);

        void AcceptVisitor(AENodeVisitor& in_visitor) override;

        AEMultiply* Clone() const override;

        Support::talvo_wstring GetLogString() const override;

    protected:
        bool IsCommutative() const override { return true; }

    private:
        AEMultiply(const AEMultiply& in_other);
    };
}
}
