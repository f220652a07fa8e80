#pragma once
// The base of relational nodes over one relational operand (child 0), owned.

#include "SQLEngine/AETree/AEOperandsT.h"
#include "SQLEngine/AETree/Relational/AERelationalExpr.h"

namespace Talvo
{
namespace SQLEngine
{
    class AEUnaryRelationalExpr
        : public AEUnaryExprT<AERelationalExpr, AERelationalExpr, Support::AutoPtr<AERelationalExpr>>
    {
    public:
        AEUnaryRelationalExpr* Clone() const override = 0;

        bool IsUnaryRelationalExpr() const override { return true; }

        AEUnaryRelationalExpr* GetAsUnaryRelationalExpr() override { return this; }
        const AEUnaryRelationalExpr* GetAsUnaryRelationalExpr() const override { return this; }

        /// Passes the column number and the flag to the operand unchanged.
        void SetDataNeeded(talvo_uint16 in_column, bool in_isNeeded) override;

    protected:
        /// A null operand throws SEInvalidArgumentException.
        explicit AEUnaryRelationalExpr(Support::AutoPtr<AERelationalExpr> in_operand)
            : AEUnaryExprT(std::move(in_operand))
        {
        }

        AEUnaryRelationalExpr(const AEUnaryRelationalExpr& in_other) : AEUnaryExprT(in_other) {}

    };
}
}
