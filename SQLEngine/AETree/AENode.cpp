#include "SQLEngine/AETree/AENode.h"

#include "SQLEngine/AETree/AERefusedCast.h"
#include "SQLEngine/AETree/AETreeWalker.h"
#include "SQLEngine/Core/SESqlEngineException.h"

#include <utility>

namespace Talvo
{
namespace SQLEngine
{
AENode::~AENode() {}

AENodeIterator AENode::GetChildren()
{
    return AENodeIterator(this);
}

void AENode::Validate()
{
    AETreeWalker walker(this);
    while (walker.HasMore())
    {
        walker.GetNext()->ValidateNode();
    }
}

void AENode::ValidateNode() {}

bool AENode::IsEquivalent(const AENode* in_another) const
{
    TALVO_ASSERT(in_another);
    std::vector<std::pair<const AENode*, const AENode*>> pending{{this, in_another}};
    while (!pending.empty())
    {
        const AENode* mine = pending.back().first;
        const AENode* theirs = pending.back().second;
        pending.pop_back();
        if (!mine->IsEqual(theirs))
        {
            return false;
        }
        const size_t count = mine->GetChildCount();
        if (count != theirs->GetChildCount())
        {
            return false;
        }
        // Pushed last to first, so child 0 is compared first.
        for (size_t i = count; i-- > 0;)
        {
            const AENode* myChild = mine->GetChild(i);
            const AENode* theirChild = theirs->GetChild(i);
            if ((nullptr == myChild) || (nullptr == theirChild))
            {
                if (myChild != theirChild)
                {
                    return false;
                }
                continue;
            }
            pending.emplace_back(myChild, theirChild);
        }
    }
    return true;
}

bool AENode::IsEqual(const AENode* in_another) const
{
    return GetNodeType() == in_another->GetNodeType();
}

bool AENode::IsBooleanExpr() const
{
    return false;
}

bool AENode::IsQueryOperation() const
{
    return false;
}

bool AENode::IsRelationalExpr() const
{
    return false;
}

bool AENode::IsStatement() const
{
    return false;
}

bool AENode::IsValueExpr() const
{
    return false;
}

AE_REFUSED_CAST(AENode, BooleanExpr)
AE_REFUSED_CAST(AENode, QueryOperation)
AE_REFUSED_CAST(AENode, RelationalExpr)
AE_REFUSED_CAST(AENode, SetClause)
AE_REFUSED_CAST(AENode, SetClauseList)
AE_REFUSED_CAST(AENode, Statement)
AE_REFUSED_CAST(AENode, UnpivotGroupDefinition)
AE_REFUSED_CAST(AENode, ValueExpr)
AE_REFUSED_CAST(AENode, ValueList)
AE_REFUSED_CAST(AENode, WithClause)


void AENode::GetDirectDependencies(std::vector<AENode*>&) {}

bool AENode::UpdateMetadata(DSIExtDataEngineContext* in_context)
{
    UpdateMetadata(*in_context);
    return true;
}

void AENode::UpdateMetadata(DSIExtDataEngineContext&) {}

AENodeIterator::AENodeIterator(AENode* in_node) : m_childCount(0), m_nextIndex(0), m_parent(in_node)
{
    if (nullptr == in_node)
    {
        SE_THROW_INVALID_ARG();
    }
    m_childCount = in_node->GetChildCount();
}

AENode* AENodeIterator::GetNext()
{
    if (!HasMore())
    {
        SE_THROW_INVALID_OPR("GetNext");
    }
    AENode* result = m_parent->GetChild(m_nextIndex++);
    if (nullptr != result)
    {
        TALVO_ASSERT(result->GetParent() == m_parent);
    }
    return result;
}

AETreeWalker::AETreeWalker(AENode* in_root) : m_current(nullptr), m_next(in_root)
{
    if (nullptr == in_root)
    {
        SE_THROW_INVALID_ARG();
    }
}

AENode* AETreeWalker::GetNext()
{
    if (nullptr == m_next)
    {
        SE_THROW_INVALID_OPR("GetNext");
    }
    m_current = m_next;
    if (0 < m_current->GetChildCount())
    {
        m_stack.emplace_back(m_current);
    }
    FindNext();
    return m_current;
}

void AETreeWalker::FindNext()
{
    m_next = nullptr;
    while (!m_stack.empty())
    {
        AENodeIterator& top = m_stack.back();
        if (!top.HasMore())
        {
            m_stack.pop_back();
            continue;
        }
        AENode* child = top.GetNext();
        if (nullptr != child)
        {
            m_next = child;
            return;
        }
    }
}

size_t AETreeWalker::GetNextLevel() const
{
    if (nullptr == m_next)
    {
        SE_THROW_INVALID_OPR("GetNextLevel");
    }
    return m_stack.size();
}

void AETreeWalker::SkipCurSubTree()
{
    if (nullptr == m_current)
    {
        SE_THROW_INVALID_OPR("SkipCurSubTree");
    }
    if ((nullptr != m_next) && (m_next->GetParent() == m_current))
    {
        // The walk was about to descend: drop the current node's iterator and look again.
        m_stack.pop_back();
        FindNext();
    }
}
}
}
