#pragma once

#include "SQLEngine/Parser/PSParseNode.h"

namespace Talvo
{
namespace SQLEngine
{
    /// A choice within a construct: the construct's type names the slot, the flag the choice.
    class PSFlagParseNode : public PSParseNode
    {
    public:
        PSFlagParseNode(PSNonTerminalType in_type, PSFlagValue in_value);

        PSDataType GetDataType() const override { return PS_DT_FLAG; }
        void AcceptVisitor(IParseTreeVisitor& in_visitor) override;
        PSFlagValue GetFlagValue() const override { return m_value; }
        PSNonTerminalType GetNonTerminalType() const override { return m_type; }
        /// The flag's text; a flag without text throws SEInvalidArgumentException.
        const Support::talvo_wstring& ToString() const override;
        /// "PS_DT_FLAG: " and the text, or the flag's enumerator name where it has no text, so
        /// that logging never fails.
        Support::talvo_wstring GetLogString() const override;
        PSParseNode* Clone() const override;

    private:
        PSNonTerminalType m_type;
        PSFlagValue m_value;
    };
}
}
