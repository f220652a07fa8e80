#pragma once
// The NULL literal.

#include "SQLEngine/AETree/AETerminalExprT.h"
#include "SQLEngine/AETree/Value/AEValueExpr.h"

namespace Talvo
{
namespace SQLEngine
{
    class AENull : public AETerminalExprT<AEValueExpr>
    {
    public:
        /// A null type stands for a NULL whose type is not known yet.
        explicit AENull(Support::AutoPtr<Support::SqlTypeMetadata> in_metadata = Support::AutoPtr<Support::SqlTypeMetadata>());

        void AcceptVisitor(AENodeVisitor& in_visitor) override;

        AENull* Clone() const override;

        AENodeType GetNodeType() const override { return AE_NT_VX_NULL; }

        Support::talvo_wstring GetLogString() const override;

    private:
        AENull(const AENull& in_other);

    };
}
}
