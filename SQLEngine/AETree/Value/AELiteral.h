#pragma once
// A literal value: its literal type and its text.

#include "SQLEngine/AETree/AETerminalExprT.h"
#include "SQLEngine/AETree/Value/AEValueExpr.h"
#include "SQLEngine/Parser/PSTypes.h"

namespace Talvo
{
namespace SQLEngine
{
    class AELiteral : public AETerminalExprT<AEValueExpr>
    {
    public:
        AELiteral(PSLiteralType in_literalType, const Support::talvo_wstring& in_value, Support::AutoPtr<Support::SqlTypeMetadata> in_metadata,
                  Support::AutoPtr<DSI::DSIColumnMetadata> in_columnMetadata = Support::AutoPtr<DSI::DSIColumnMetadata>());

        void AcceptVisitor(AENodeVisitor& in_visitor) override;

        AELiteral* Clone() const override;

        AENodeType GetNodeType() const override { return AE_NT_VX_LITERAL; }

        Support::talvo_wstring GetLogString() const override;

        AELiteral* GetAsLiteral() override { return this; }
        const AELiteral* GetAsLiteral() const override { return this; }

        PSLiteralType GetLiteralType() const { return m_literalType; }

        const Support::talvo_wstring& GetLiteralValue() const { return m_value; }

        /// The same literal type and text.
        bool IsEqual(const AENode* in_another) const override;

    private:
        AELiteral(const AELiteral& in_other);

        PSLiteralType m_literalType;
        Support::talvo_wstring m_value;
    };
}
}
