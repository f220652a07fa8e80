/*
 * Runs the parse, checks the depth of the resulting tree, and moves the pool and the arena into a
 * root node for the caller. During the parse new nodes are appended to the pool, so the newest is
 * at its back, which is what lets DiscardLast undo the latest node cheaply.
 */
#include "SQLEngine/Parser/PSParseTreeBuilder.h"

#include "SQLEngine/Parser/PSParser.h"
#include "SQLEngine/Parser/PSRootParseNode.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/PlatformAbstraction/NumberConverter.h"

#include <new>
#include <vector>

namespace Talvo
{
namespace SQLEngine
{
PSParseTreeBuilder::PSParseTreeBuilder(DSI::IConnection& in_connection, PSLimitChecker& in_checker,
                                       const Support::talvo_wstring& in_statement)
    : PSAbstractParseTreeBuilder(in_connection, in_checker, in_statement)
{
    // A short statement's nodes without growing the pool by doubling.
    m_pool.reserve(32);
}

PSRootParseNode* PSParseTreeBuilder::BuildParseTree()
{
    Parse();
    if (nullptr == m_root)
    {
        return nullptr;
    }
    if (PSMeasureTreeDepth(m_root, PS_MAX_PARSE_TREE_DEPTH, m_pool.size()) > PS_MAX_PARSE_TREE_DEPTH)
    {
        // Marked at the end: the depth is the whole statement's.
        std::vector<Support::talvo_wstring> params;
        params.push_back(Support::NumberConverter::ConvertUInt32ToWString(PS_MAX_PARSE_TREE_DEPTH));
        // One past the last character: a statement of 20 characters is marked at 21.
        SetErrorMessageAndPosition(Support::talvo_wstring(L"StatementNestedTooDeeply"), params,
                                   static_cast<int>(GetStatement().size() + 1));
        if (!GetErrorInfo().m_isError)
        {
            // Recording the error ran out of memory.
            TALVO_THROW(std::bad_alloc());
        }
        ThrowParsingFailure();
    }
    PSRootParseNode* root = new PSRootParseNode(m_root, m_pool, m_arena);
    m_root = nullptr;
    return root;
}

// Searches the whole pool from the front; an empty pointer means that the node is not in it.
Support::AutoPtr<PSParseNode> PSParseTreeBuilder::Remove(PSParseNode& in_node)
{
    for (size_t i = 0; i < m_pool.size(); ++i)
    {
        if (m_pool[i] == &in_node)
        {
            return Support::AutoPtr<PSParseNode>(m_pool.Detach(i));
        }
    }
    return Support::AutoPtr<PSParseNode>();
}

// Looks only at the back of the pool; false leaves the node and the pool untouched.
bool PSParseTreeBuilder::DiscardLast(PSParseNode& in_node, size_t in_size)
{
    if (m_pool.empty() || (m_pool[m_pool.size() - 1] != &in_node))
    {
        return false;
    }
    // Ownership is given up before the slot is erased, so that the erase does not delete a node
    // that DestroyInArena is about to destroy.
    m_pool.Detach(m_pool.size() - 1);
    m_pool.erase(m_pool.end() - 1);
    PSParseNode::DestroyInArena(&in_node, in_size, m_arena);
    return true;
}

void PSParseTreeBuilder::Add(PSParseNode* in_node)
{
    TALVO_ASSERT_MSG(nullptr != in_node, "in_toAdd");
    m_pool.push_back(in_node);
}
}
}
