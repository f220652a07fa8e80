#pragma once
// The builder of a statement's parse tree: it owns every node made during the parse.

#include "SQLEngine/Parser/PSAbstractParseTreeBuilder.h"
#include "SQLEngine/Parser/PSParseNode.h"
#include "SQLEngine/Parser/PSParseNodeArena.h"

namespace Talvo
{
namespace SQLEngine
{
    class PSRootParseNode;

    class PSParseTreeBuilder : public PSAbstractParseTreeBuilder
    {
    public:
        PSParseTreeBuilder(DSI::IConnection& in_connection, PSLimitChecker& in_checker,
                           const Support::talvo_wstring& in_statement);

        /// Parses the statement; the root node, owned by the caller, takes the pool over. Throws
        /// on every failure.
        PSRootParseNode* BuildParseTree();

        Support::AutoPtr<PSParseNode> Remove(PSParseNode& in_node) override;
        void Add(PSParseNode* in_node) override;
        bool DiscardLast(PSParseNode& in_node, size_t in_size) override;
        bool IsNested() const override { return false; }
        PSParseNodeArena& GetNodeArena() override { return m_arena; }

    private:
        // Before the pool, so that it goes after the nodes in it.
        PSParseNodeArena m_arena;
        Support::AutoVector<PSParseNode> m_pool;
    };
}
}
