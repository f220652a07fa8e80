#pragma once
// The builder of the statement inside a return escape: its nodes go to the parent's pool.

#include "SQLEngine/Parser/PSAbstractParseTreeBuilder.h"
#include "SQLEngine/Parser/PSParseNode.h"

namespace Talvo
{
namespace SQLEngine
{
    class PSParseSubTreeBuilder : public PSAbstractParseTreeBuilder
    {
    public:
        /// Uses the parent's connection.
        PSParseSubTreeBuilder(PSAbstractParseTreeBuilder& in_parent, PSLimitChecker& in_checker,
                              const Support::talvo_wstring& in_statement);

        /// Parses the statement and returns its top node (in the parent's pool). Throws on every
        /// failure.
        PSParseNode* BuildParseTree();

        Support::AutoPtr<PSParseNode> Remove(PSParseNode& in_node) override { return m_parent.Remove(in_node); }
        void Add(PSParseNode* in_node) override { m_parent.Add(in_node); }
        bool IsNested() const override { return true; }
        PSParseNodeArena& GetNodeArena() override { return m_parent.GetNodeArena(); }

    private:
        PSAbstractParseTreeBuilder& m_parent;
    };
}
}
