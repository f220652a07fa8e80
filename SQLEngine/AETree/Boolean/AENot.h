/*
 * Declares the tree node that wraps one condition and owns it through an AutoPtr; NOT LIKE and IS
 * NOT NULL are built by placing it over the plain predicate.
 */
#pragma once
// The negation of a condition.

#include "SQLEngine/AETree/AEOperandsT.h"
#include "SQLEngine/AETree/Boolean/AEBooleanExpr.h"

namespace Talvo
{
namespace SQLEngine
{
    class AENot : public AEUnaryExprT<AEBooleanExpr, AEBooleanExpr, Support::AutoPtr<AEBooleanExpr>>
    {
    public:
        /// A null condition throws SEInvalidArgumentException.
        explicit AENot(Support::AutoPtr<AEBooleanExpr> in_operand);

        void AcceptVisitor(AENodeVisitor& in_visitor) override;

        AENot* Clone() const override;

        AENodeType GetNodeType() const override { return AE_NT_BX_NOT; }

        Support::talvo_wstring GetLogString() const override;

        AENot* GetAsNot() override { return this; }
        const AENot* GetAsNot() const override { return this; }

    private:
        // Private, so code outside the class copies a node through Clone.
        AENot(const AENot& in_other) : AEUnaryExprT(in_other) {}
    };
}
}
