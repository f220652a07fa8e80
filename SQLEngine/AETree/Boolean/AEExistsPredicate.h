/*
 * Declares the EXISTS condition, a predicate node whose single operand is a relational expression.
 */
#pragma once
// EXISTS over a subquery.

#include "SQLEngine/AETree/AEOperandsT.h"
#include "SQLEngine/AETree/Boolean/AEBooleanExpr.h"
#include "SQLEngine/AETree/Relational/AERelationalExpr.h"

namespace Talvo
{
namespace SQLEngine
{
    // Unlike a comparison or IN, this class works out no result type or column metadata when it is
    // made, so code that reads them must be ready for null.
    class AEExistsPredicate
        : public AEUnaryExprT<AEBooleanExpr, AERelationalExpr, Support::AutoPtr<AERelationalExpr>>
    {
    public:
        /// A null subquery throws SEInvalidArgumentException.
        explicit AEExistsPredicate(Support::AutoPtr<AERelationalExpr> in_subquery);

        void AcceptVisitor(AENodeVisitor& in_visitor) override;

        AEExistsPredicate* Clone() const override;

        AENodeType GetNodeType() const override { return AE_NT_BX_EXISTS; }

        Support::talvo_wstring GetLogString() const override;

        bool IsPredicate() const override { return true; }

        AEExistsPredicate* GetAsExistsPredicate() override { return this; }
        const AEExistsPredicate* GetAsExistsPredicate() const override { return this; }

    private:
        // Private, so that outside code copies the node through Clone.
        AEExistsPredicate(const AEExistsPredicate& in_other) : AEUnaryExprT(in_other) {}
    };
}
}
