#pragma once
// Subtraction.

#include "SQLEngine/AETree/Value/AEArithmeticExprT.h"

namespace Talvo
{
namespace SQLEngine
{
    class AESubtract final : public AEArithmeticExprT<AE_NT_VX_SUBTRACT, AE_LTC_MINUS>
    {
    public:
        /// Computes the result type, retyping a numeric literal operand; operands the tables do
        /// not combine raise SE_ERR_INCOMP_BINARY_OPERAND_TYPES.
        AESubtract(ICoercionHandler* in_handler, Support::SharedPtr<AEValueExpr> in_left,
              Support::SharedPtr<AEValueExpr> in_right);

        void AcceptVisitor(AENodeVisitor& in_visitor) override;

        AESubtract* Clone() const override;

        Support::talvo_wstring GetLogString() const override;

    private:
        AESubtract(const AESubtract& in_other);
    };
}
}
