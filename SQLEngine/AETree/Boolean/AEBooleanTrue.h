#pragma once
// A condition that always holds: the condition of a searched DELETE, UPDATE or UPSERT without
// WHERE, and what the optimizer leaves of a condition it has folded away.

#include "SQLEngine/AETree/AETerminalExprT.h"
#include "SQLEngine/AETree/Boolean/AEBooleanExpr.h"

namespace Talvo
{
namespace SQLEngine
{
    class AEBooleanTrue : public AETerminalExprT<AEBooleanExpr>
    {
    public:
        AEBooleanTrue() {}

        void AcceptVisitor(AENodeVisitor& in_visitor) override;

        AEBooleanTrue* Clone() const override;

        AENodeType GetNodeType() const override { return AE_NT_BX_BOOLEAN_TRUE; }

        Support::talvo_wstring GetLogString() const override;

        AEBooleanTrue* GetAsBooleanTrue() override { return this; }
        const AEBooleanTrue* GetAsBooleanTrue() const override { return this; }

    private:
        AEBooleanTrue(const AEBooleanTrue& in_other) : AETerminalExprT(in_other) {}
    };
}
}
