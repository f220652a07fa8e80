/*
 * Builds the owner of a parse by moving the caller's pool, and its arena when one is given, into
 * the new object.
 */
#include "SQLEngine/Parser/PSRootParseNode.h"

#include "Support/Exceptions/AssertHelpers.h"

#include <algorithm>
#include <utility>

namespace Talvo
{
namespace SQLEngine
{
PSRootParseNode::PSRootParseNode(PSParseNode* in_root, Support::AutoVector<PSParseNode>& io_pool) : m_root(in_root)
{
    // Has to run before the move, while io_pool still lists the nodes; it is a linear search by
    // address.
    TALVO_ASSERT_MSG(io_pool.end() != std::find(io_pool.begin(), io_pool.end(), in_root),
                     "The top node is not one of the pool's nodes");
    m_pool = std::move(io_pool);
}

PSRootParseNode::PSRootParseNode(PSParseNode* in_root, Support::AutoVector<PSParseNode>& io_pool,
                                 PSParseNodeArena& io_arena)
    : PSRootParseNode(in_root, io_pool)
{
    m_arena = std::move(io_arena);
}
}
}
