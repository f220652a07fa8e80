#pragma once
// Unary minus: the type, flags and collation of its operand, under names of its own.

#include "SQLEngine/AETree/Value/AEUnaryValueExpr.h"

namespace Talvo
{
namespace SQLEngine
{
    class AENegate final : public AEUnaryValueExpr
    {
    public:
        /// A null operand throws SEInvalidArgumentException.
        explicit AENegate(Support::SharedPtr<AEValueExpr> in_operand);

        void AcceptVisitor(AENodeVisitor& in_visitor) override;

        AENegate* Clone() const override;

        AENodeType GetNodeType() const override { return AE_NT_VX_NEGATE; }

        Support::talvo_wstring GetLogString() const override;

    private:
        AENegate(const AENegate& in_other);
    };
}
}
