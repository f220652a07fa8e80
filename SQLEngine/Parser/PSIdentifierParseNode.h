#pragma once

#include "SQLEngine/Parser/PSParseNode.h"

namespace Talvo
{
namespace SQLEngine
{
    /// A name, with whether it was written in quotes (double quotes, back quotes or brackets).
    class PSIdentifierParseNode : public PSParseNode
    {
    public:
        PSIdentifierParseNode(Support::talvo_wstring in_text, bool in_isQuoted);

        PSDataType GetDataType() const override { return PS_DT_IDENTIFIER; }
        void AcceptVisitor(IParseTreeVisitor& in_visitor) override;
        bool IsQuoted() const override { return m_isQuoted; }
        Support::talvo_wstring GetLogString() const override;
        PSParseNode* Clone() const override;

    private:
        bool m_isQuoted;
    };
}
}
