#pragma once
// The result of a parse: the statement's top node and every node the parse made.

#include "SQLEngine/Parser/PSParseNode.h"
#include "SQLEngine/Parser/PSParseNodeArena.h"
#include "Support/PlatformAbstraction/AutoVector.h"

namespace Talvo
{
namespace SQLEngine
{
    /// Owns the tree: deleting it deletes every node of the parse, also those the grammar
    /// dropped from the tree.
    class PSRootParseNode
    {
    public:
        /// Takes io_pool over; in_root must be one of its nodes.
        PSRootParseNode(PSParseNode* in_root, Support::AutoVector<PSParseNode>& io_pool);

        /// The same, taking over too the arena that holds the pool's nodes.
        PSRootParseNode(PSParseNode* in_root, Support::AutoVector<PSParseNode>& io_pool, PSParseNodeArena& io_arena);

        PSParseNode* GetRootNode() const { return m_root; }

        /// The nodes of the parse, in order of creation.
        const Support::AutoVector<PSParseNode>& GetPool() const { return m_pool; }

        PSRootParseNode(const PSRootParseNode&) = delete;
        PSRootParseNode& operator=(const PSRootParseNode&) = delete;

    private:
        PSParseNode* m_root;
        // Before the pool, so that it goes after the nodes in it.
        PSParseNodeArena m_arena;
        Support::AutoVector<PSParseNode> m_pool;
    };
}
}
