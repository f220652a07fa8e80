#pragma once

#include "SQLEngine/Parser/PSParseNode.h"

#include <vector>

namespace Talvo
{
namespace SQLEngine
{
    /// A construct of the grammar: its type and its children in source order (not owned).
    class PSNonTerminalParseNode : public PSParseNode
    {
    public:
        explicit PSNonTerminalParseNode(PSNonTerminalType in_type);

        /// Copies the type and the child pointers (not the children).
        PSNonTerminalParseNode(const PSNonTerminalParseNode& in_other);

        PSDataType GetDataType() const override { return PS_DT_PARENT; }
        void AcceptVisitor(IParseTreeVisitor& in_visitor) override;
        void AddChild(PSParseNode* in_child) override;
        void AddChildren(PSParseNode* in_node) override;
        size_t GetChildCount() const override { return m_children.size(); }
        PSParseNode* GetChild(size_t in_index) override;
        void SetChild(size_t in_index, PSParseNode* in_child) override;
        /// An index out of range throws std::out_of_range.
        PSParseNode* TakeChild(size_t in_index) override;
        Support::talvo_wstring GetLogString() const override;
        PSNonTerminalType GetNonTerminalType() const override { return m_type; }
        const Support::talvo_wstring& ToString() const override;
        PSNonTerminalParseNode* GetAsNonTerminalParseNode() override { return this; }
        /// Copies the whole subtree without recursion, so any depth the parser accepts clones
        /// on a small stack.
        PSParseNode* Clone() const override;

    private:
        PSNonTerminalType m_type;
        std::vector<PSParseNode*> m_children;
        // From the fixed name tables, which outlive every node.
        const Support::talvo_wstring* m_name;
        const Support::talvo_wstring* m_sqlString;
    };
}
}
