#pragma once
// The two-condition layer of AND and OR.

#include "SQLEngine/AETree/AEOperandsT.h"
#include "SQLEngine/AETree/Boolean/AEBooleanExpr.h"

namespace Talvo
{
namespace SQLEngine
{
    class AEBinaryBooleanExpr : public AEBinaryExprT<AEBooleanExpr, AEBooleanExpr, AEBooleanExpr,
                                                     Support::AutoPtr<AEBooleanExpr>, Support::AutoPtr<AEBooleanExpr>>
    {
    public:
        AEBinaryBooleanExpr* Clone() const override = 0;

        bool IsBinaryBooleanExpr() const override { return true; }

        AEBinaryBooleanExpr* GetAsBinaryBooleanExpr() override { return this; }
        const AEBinaryBooleanExpr* GetAsBinaryBooleanExpr() const override { return this; }

    protected:
        /// Child 0 is the left condition, child 1 the right; a null one destroys both and throws
        /// SEInvalidArgumentException.
        AEBinaryBooleanExpr(Support::AutoPtr<AEBooleanExpr> in_left, Support::AutoPtr<AEBooleanExpr> in_right)
            : AEBinaryExprT(std::move(in_left), std::move(in_right))
        {
        }

        AEBinaryBooleanExpr(const AEBinaryBooleanExpr& in_other) : AEBinaryExprT(in_other) {}
    };
}
}
