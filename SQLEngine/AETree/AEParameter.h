#pragma once
// A dynamic parameter: whether it takes its declared default, and its type once known.

#include "SQLEngine/AETree/AETerminalExprT.h"
#include "SQLEngine/AETree/Value/AEValueExpr.h"

namespace Talvo
{
namespace SQLEngine
{
    class AEParameter : public AETerminalExprT<AEValueExpr>
    {
    public:
        explicit AEParameter(bool in_useDefaultValue,
                             Support::AutoPtr<Support::SqlTypeMetadata> in_metadata = Support::AutoPtr<Support::SqlTypeMetadata>());

        void AcceptVisitor(AENodeVisitor& in_visitor) override;

        AEParameter* Clone() const override;

        AENodeType GetNodeType() const override { return AE_NT_VX_PARAMETER; }

        Support::talvo_wstring GetLogString() const override;

        AEParameter* GetAsParameter() override { return this; }
        const AEParameter* GetAsParameter() const override { return this; }

        /// Whether the parameter takes its declared default instead of a value.
        bool UseDefaultValue() const { return m_useDefaultValue; }

    private:
        AEParameter(const AEParameter& in_other);

        bool m_useDefaultValue;
    };
}
}
