#pragma once
// Division.

#include "SQLEngine/AETree/Value/AEArithmeticExprT.h"

namespace Talvo
{
namespace SQLEngine
{
    class AEDivide final : public AEArithmeticExprT<AE_NT_VX_DIVIDE, AE_LTC_DIVIDE>
    {
    public:
        /// Computes the result type, retyping a numeric literal operand; operands the tables do
        /// not combine raise SE_ERR_INCOMP_BINARY_OPERAND_TYPES.
        AEDivide(ICoercionHandler* in_handler, Support::SharedPtr<AEValueExpr> in_left,
              Support::SharedPtr<AEValueExpr> in_right);

        void AcceptVisitor(AENodeVisitor& in_visitor) override;

        AEDivide* Clone() const override;

        Support::talvo_wstring GetLogString() const override;

    private:
        AEDivide(const AEDivide& in_other);
    };
}
}
