#pragma once
// A condition that holds when either condition holds.

#include "SQLEngine/AETree/Boolean/AEBinaryBooleanExpr.h"

namespace Talvo
{
namespace SQLEngine
{
    class AEOr : public AEBinaryBooleanExpr
    {
    public:
        /// A null condition destroys both and throws SEInvalidArgumentException.
        AEOr(Support::AutoPtr<AEBooleanExpr> in_left, Support::AutoPtr<AEBooleanExpr> in_right);

        void AcceptVisitor(AENodeVisitor& in_visitor) override;

        AEOr* Clone() const override;

        AENodeType GetNodeType() const override { return AE_NT_BX_OR; }

        Support::talvo_wstring GetLogString() const override;

        AEOr* GetAsOr() override { return this; }
        const AEOr* GetAsOr() const override { return this; }

    private:
        AEOr(const AEOr& in_other) : AEBinaryBooleanExpr(in_other) {}
    };
}
}
