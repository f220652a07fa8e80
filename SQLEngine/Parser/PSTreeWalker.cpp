/*
 * Walks a parse tree without recursion: a stack holds child iterators of the open ancestors, and
 * the next node is found before the current one is returned.
 */
#include "SQLEngine/Parser/PSTreeWalker.h"

#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/Parser/PSParseNode.h"

namespace Talvo
{
namespace SQLEngine
{
PSTreeWalker::PSTreeWalker(PSParseNode* in_root) : m_next(in_root)
{
    if (nullptr == in_root)
    {
        SE_THROW_INVALID_ARG();
    }
}

PSParseNode* PSTreeWalker::GetNext()
{
    if (nullptr == m_next)
    {
        SE_THROW_INVALID_OPR("GetNext");
    }
    PSParseNode* result = m_next;
    if (0 < result->GetChildCount())
    {
        m_stack.push(PSNodeIterator(result));
    }
    // Spent iterators are popped until one has a child left; an empty stack leaves m_next null and
    // ends the walk.
    m_next = nullptr;
    while (!m_stack.empty())
    {
        if (m_stack.top().HasMore())
        {
            m_next = m_stack.top().GetNext();
            break;
        }
        m_stack.pop();
    }
    return result;
}
}
}
