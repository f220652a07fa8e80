/*
 * Declares a leaf value node whose result type is known from construction, so it needs no operand
 * to be complete.
 */
#pragma once
// COUNT(*): no operand, a signed BIGINT result.

#include "SQLEngine/AETree/AETerminalExprT.h"
#include "SQLEngine/AETree/Value/AEValueExpr.h"

namespace Talvo
{
namespace SQLEngine
{
    class AECountStarAggrFunction : public AETerminalExprT<AEValueExpr>
    {
    public:
        AECountStarAggrFunction();

        void AcceptVisitor(AENodeVisitor& in_visitor) override;

        // Returns a new node, which the caller must take over.
        AECountStarAggrFunction* Clone() const override;

        AENodeType GetNodeType() const override { return AE_NT_VX_COUNTSTAR; }

        Support::talvo_wstring GetLogString() const override;

        AECountStarAggrFunction* GetAsCountStarAggrFunction() override { return this; }
        const AECountStarAggrFunction* GetAsCountStarAggrFunction() const override { return this; }

    private:
        // Private, so code outside the class copies a node through Clone(), which keeps its
        // dynamic type.
        AECountStarAggrFunction(const AECountStarAggrFunction& in_other);
    };
}
}
