/*
 * Builds log names and steps through execution trees. ETNodeIterator covers the children of one
 * node; ETTreeWalker stacks such iterators to go depth first, each parent before its children.
 * Neither owns the nodes, so the tree must outlive them.
 */
#include "SQLEngine/ETree/ETNode.h"

#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/ETree/ETNodeIterator.h"
#include "SQLEngine/ETree/ETTreeWalker.h"

namespace Talvo
{
namespace SQLEngine
{
Support::talvo_wstring ETQualifiedLogString(const wchar_t* in_prefix, const Support::talvo_wstring& in_catalog,
                                            const Support::talvo_wstring& in_schema,
                                            const Support::talvo_wstring& in_name)
{
    Support::talvo_wstring text(in_prefix);
    for (const Support::talvo_wstring* qualifier : {&in_catalog, &in_schema})
    {
        // An empty qualifier takes its dot with it: no catalog, schema S and name T give the
        // prefix followed by "S.T".
        if (0 < qualifier->GetLength())
        {
            text += *qualifier;
            text += ".";
        }
    }
    const Support::talvo_wstring& tmpStr = in_name;
    TALVO_ASSERT(tmpStr.GetLength() > 0);
    text += tmpStr;
    return text;
}

ETNodeIterator ETNode::GetChildren()
{
    return ETNodeIterator(this);
}

ETNodeIterator::ETNodeIterator(ETNode* in_node) : m_index(0), m_node(in_node)
{
    if (nullptr == in_node)
    {
        SE_THROW_INVALID_ARG();
    }
}

bool ETNodeIterator::HasMore() const
{
    return m_index < m_node->GetChildCount();
}

ETNode* ETNodeIterator::GetNext()
{
    if (!HasMore())
    {
        SE_THROW_INVALID_OPR("GetNext");
    }
    return m_node->GetChild(m_index++);
}

ETTreeWalker::ETTreeWalker(ETNode* in_root) : m_next(in_root)
{
    if (nullptr == in_root)
    {
        SE_THROW_INVALID_ARG();
    }
}

// The depth of the node that GetNext will return: 0 for the root, 1 for its children. The stack
// holds one iterator per ancestor, and an exhausted one stays until the walk moves past its last
// child.
size_t ETTreeWalker::GetNextLevel() const
{
    if (!HasMore())
    {
        SE_THROW_INVALID_OPR("GetNextLevel");
    }
    return m_stack.size();
}

ETNode* ETTreeWalker::GetNext()
{
    if (!HasMore())
    {
        SE_THROW_INVALID_OPR("GetNext");
    }
    ETNode* node = m_next;
    if (0 < node->GetChildCount())
    {
        m_stack.emplace_back(node);
    }
    m_next = nullptr;
    // The successor is found before the node is returned. Iterators with nothing left are popped
    // until one has a child to give; if none has, m_next stays null. A root R with children A and
    // B, where A has a child C, gives R, A, C, B.
    while (!m_stack.empty())
    {
        if (m_stack.back().HasMore())
        {
            m_next = m_stack.back().GetNext();
            break;
        }
        m_stack.pop_back();
    }
    return node;
}
}
}
