#pragma once
// An IN list whose every element is a lone literal (a number, signed or not, a string or NULL),
// held as one node over its literals' kinds and texts instead of a value list with a node per
// element.

#include "SQLEngine/Parser/PSLiteralValues.h"
#include "SQLEngine/Parser/PSParseNode.h"
#include "Support/PlatformAbstraction/SharedPtr.h"

namespace Talvo
{
namespace SQLEngine
{
    class PSLiteralListParseNode : public PSParseNode
    {
    public:
        /// in_values must not be null.
        explicit PSLiteralListParseNode(Support::SharedPtr<PSLiteralValues> in_values);

        PSDataType GetDataType() const override { return PS_DT_LITERAL_LIST; }
        void AcceptVisitor(IParseTreeVisitor& in_visitor) override;
        Support::talvo_wstring GetLogString() const override;
        PSParseNode* Clone() const override;

        const Support::SharedPtr<PSLiteralValues>& GetValues() const { return m_values; }

        /// The same list as a value list of literal nodes, owned by the caller (free it with
        /// PSDeleteTree), for the readers that render a tree node by node.
        PSParseNode* MakeValueList() const;

    private:
        Support::SharedPtr<PSLiteralValues> m_values;
    };
}
}
