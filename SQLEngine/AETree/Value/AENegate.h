#pragma once
// Unary minus: the type, flags and collation of its operand, under names of its own; an unsigned
// integer operand gives a signed type one size wider, which holds the negation of each of its values.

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

        Support::SqlTypeMetadata* GetMetadata() const override;

    private:
        AENegate(const AENegate& in_other);

        // The signed type of an unsigned operand, made when first asked.
        mutable Support::AutoPtr<Support::SqlTypeMetadata> m_signedMetadata;
    };
}
}
