/*
 * Declares the parse tree leaf that carries a single literal's text together with its kind.
 */
#pragma once

#include "SQLEngine/Parser/PSParseNode.h"

namespace Talvo
{
namespace SQLEngine
{
    /// A literal as written, with its kind.
    class PSLiteralParseNode : public PSParseNode
    {
    public:
        PSLiteralParseNode(Support::talvo_wstring in_text, PSLiteralType in_type);

        PSDataType GetDataType() const override { return PS_DT_LITERAL; }
        void AcceptVisitor(IParseTreeVisitor& in_visitor) override;
        PSLiteralType GetLiteralType() const override { return m_type; }
        Support::talvo_wstring GetLogString() const override;
        PSParseNode* Clone() const override;

    private:
        // Set by the constructor and given no setter, so a node's kind stays fixed while its text
        // is read.
        PSLiteralType m_type;
    };
}
}
