#pragma once
// Names its operand: the operand's type and column metadata under a new name.

#include "SQLEngine/AETree/AEOperandsT.h"
#include "SQLEngine/AETree/Value/AEValueExpr.h"

namespace Talvo
{
namespace SQLEngine
{
    class AERename : public AEUnaryExprT<AEValueExpr, AEValueExpr, Support::SharedPtr<AEValueExpr>>
    {
    public:
        /// A null operand throws SEInvalidArgumentException.
        AERename(const Support::talvo_wstring& in_name, Support::SharedPtr<AEValueExpr> in_operand);

        void AcceptVisitor(AENodeVisitor& in_visitor) override;

        AERename* Clone() const override;

        AENodeType GetNodeType() const override { return AE_NT_VX_RENAME; }

        Support::talvo_wstring GetLogString() const override;

        AERename* GetAsRename() override { return this; }
        const AERename* GetAsRename() const override { return this; }

        /// The same name.
        bool IsEqual(const AENode* in_another) const override;

    private:
        AERename(const AERename& in_other);

    };
}
}
