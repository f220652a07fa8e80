#pragma once
// A condition that holds when both conditions hold.

#include "SQLEngine/AETree/Boolean/AEBinaryBooleanExpr.h"

namespace Talvo
{
namespace SQLEngine
{
    class AEAnd : public AEBinaryBooleanExpr
    {
    public:
        /// A null condition destroys both and throws SEInvalidArgumentException.
        AEAnd(Support::AutoPtr<AEBooleanExpr> in_left, Support::AutoPtr<AEBooleanExpr> in_right);

        void AcceptVisitor(AENodeVisitor& in_visitor) override;

        AEAnd* Clone() const override;

        AENodeType GetNodeType() const override { return AE_NT_BX_AND; }

        Support::talvo_wstring GetLogString() const override;

        AEAnd* GetAsAnd() override { return this; }
        const AEAnd* GetAsAnd() const override { return this; }

    private:
        AEAnd(const AEAnd& in_other) : AEBinaryBooleanExpr(in_other) {}
    };
}
}
