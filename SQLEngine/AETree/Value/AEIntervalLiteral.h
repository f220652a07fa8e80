#pragma once
// An interval literal: its interval kind and its text, which the execution tree parses.

#include "SQLEngine/AETree/AETerminalExprT.h"
#include "SQLEngine/AETree/Value/AEValueExpr.h"
#include "SQLEngine/Parser/PSTypes.h"

namespace Talvo
{
namespace SQLEngine
{
    class AEIntervalLiteral : public AETerminalExprT<AEValueExpr>
    {
    public:
        /// An empty text or a kind outside the interval kinds throws SEInvalidArgumentException.
        AEIntervalLiteral(PSLiteralType in_literalType, const Support::talvo_wstring& in_text,
                          talvo_uint8 in_leadingPrecision, talvo_uint8 in_fractionalPrecision);

        void AcceptVisitor(AENodeVisitor& in_visitor) override;

        AEIntervalLiteral* Clone() const override;

        AENodeType GetNodeType() const override { return AE_NT_VX_INTERVAL_LITERAL; }

        /// "AEIntervalLiteral: " with the text and the kind.
        Support::talvo_wstring GetLogString() const override;

        AEIntervalLiteral* GetAsIntervalLiteral() override { return this; }
        const AEIntervalLiteral* GetAsIntervalLiteral() const override { return this; }

        PSLiteralType GetLiteralType() const { return m_literalType; }

        /// The text as written.
        const Support::talvo_wstring& GetLiteralValue() const { return m_value; }

        /// The same interval kind and exactly the same text. A null node fails an assertion.
        bool IsEqual(const AENode* in_another) const override;

    private:
        AEIntervalLiteral(const AEIntervalLiteral& in_other);

        PSLiteralType m_literalType;
        Support::talvo_wstring m_value;
    };
}
}
