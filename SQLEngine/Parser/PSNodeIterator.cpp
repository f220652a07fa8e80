/*
 * Steps through a node's children by index, with GetNext checking the bound itself before it moves
 * on.
 */
#include "SQLEngine/Parser/PSNodeIterator.h"

#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/Parser/PSParseNode.h"

namespace Talvo
{
namespace SQLEngine
{
PSNodeIterator::PSNodeIterator(PSParseNode* in_node) : m_position(0), m_node(in_node)
{
    if (nullptr == in_node)
    {
        SE_THROW_INVALID_ARG();
    }
}

bool PSNodeIterator::HasMore() const
{
    return m_position < m_node->GetChildCount();
}

PSParseNode* PSNodeIterator::GetNext()
{
    if (!HasMore())
    {
        SE_THROW_INVALID_OPR("GetNext");
    }
    // Only an index is kept, so taking out an already visited child makes the walk skip one.
    return m_node->GetChild(m_position++);
}
}
}
