#pragma once
// The base of joins and set operations: a left (child 0) and a right (child 1) relational
// operand, both owned.

#include "SQLEngine/AETree/AEOperandsT.h"
#include "SQLEngine/AETree/Relational/AERelationalExpr.h"

namespace Talvo
{
namespace SQLEngine
{
    class AEBinaryRelationalExpr
        : public AEBinaryExprT<AERelationalExpr, AERelationalExpr, AERelationalExpr, Support::AutoPtr<AERelationalExpr>,
                               Support::AutoPtr<AERelationalExpr>>
    {
    public:
        AEBinaryRelationalExpr* Clone() const override = 0;

        bool IsBinaryRelationalExpr() const override { return true; }

        AEBinaryRelationalExpr* GetAsBinaryRelationalExpr() override { return this; }
        const AEBinaryRelationalExpr* GetAsBinaryRelationalExpr() const override { return this; }

    protected:
        /// A null operand throws SEInvalidArgumentException; both operands are then destroyed.
        AEBinaryRelationalExpr(Support::AutoPtr<AERelationalExpr> in_left, Support::AutoPtr<AERelationalExpr> in_right)
            : AEBinaryExprT(std::move(in_left), std::move(in_right))
        {
        }

        AEBinaryRelationalExpr(const AEBinaryRelationalExpr& in_other) : AEBinaryExprT(in_other) {}
    };
}
}
