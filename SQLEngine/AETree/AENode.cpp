#include "SQLEngine/AETree/AENode.h"

#include "SQLEngine/AETree/AERefusedCast.h"
#include "SQLEngine/AETree/AETreeWalker.h"
#include "SQLEngine/Core/SESqlEngineException.h"

#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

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

namespace
{
    // One pair of nodes under comparison: the next child to compare, and whether a commutative
    // pair compares its children crossed, after they failed in order.
    struct EquivalenceFrame
    {
        const AENode* mine;
        const AENode* theirs;
        size_t count;
        size_t next;
        bool crossed;
    };

    bool AreAlike(const AENode* in_mine, const AENode* in_theirs)
    {
        return in_mine->IsEqual(in_theirs) && (in_mine->GetChildCount() == in_theirs->GetChildCount());
    }

    bool IsLeafOrAbsent(const AENode* in_node)
    {
        return (nullptr == in_node) || (0 == in_node->GetChildCount());
    }

    // Two leaves or absent operands, compared as the walk compares them.
    bool AreAlikeLeaves(const AENode* in_mine, const AENode* in_theirs)
    {
        if ((nullptr == in_mine) || (nullptr == in_theirs))
        {
            return in_mine == in_theirs;
        }
        return AreAlike(in_mine, in_theirs);
    }

    // Whether every operand of both alike nodes is a leaf or absent: such a pair is compared
    // without the walk.
    bool HasOnlyLeaves(const AENode* in_mine, const AENode* in_theirs, size_t in_count)
    {
        for (size_t i = 0; i < in_count; ++i)
        {
            if (!IsLeafOrAbsent(in_mine->GetChild(i)) || !IsLeafOrAbsent(in_theirs->GetChild(i)))
            {
                return false;
            }
        }
        return true;
    }

    // The operands of two alike nodes of leaves in order, or crossed when in_canCross.
    bool AreAlikeOperands(const AENode* in_mine, const AENode* in_theirs, size_t in_count, bool in_canCross)
    {
        bool inOrder = true;
        for (size_t i = 0; inOrder && (i < in_count); ++i)
        {
            inOrder = AreAlikeLeaves(in_mine->GetChild(i), in_theirs->GetChild(i));
        }
        if (inOrder || !in_canCross)
        {
            return inOrder;
        }
        return AreAlikeLeaves(in_mine->GetChild(0), in_theirs->GetChild(1)) &&
               AreAlikeLeaves(in_mine->GetChild(1), in_theirs->GetChild(0));
    }

    size_t Mix(size_t in_seed, size_t in_value)
    {
        return in_seed ^ (in_value + 0x9e3779b97f4a7c15ULL + (in_seed << 6) + (in_seed >> 2));
    }

    typedef std::pair<const AENode*, const AENode*> NodePair;

    struct NodePairHash
    {
        size_t operator()(const NodePair& in_pair) const
        {
            return Mix(std::hash<const AENode*>()(in_pair.first), std::hash<const AENode*>()(in_pair.second));
        }
    };

    // A digest of the subtree's shape and node types that equivalent subtrees share: the two
    // operands of a commutative node count in either order. Kept per node, so a shared subtree
    // is read once, and worked out without recursion.
    class ShapeDigests
    {
    public:
        /// in_canCross tells the nodes whose two operands may match crossed.
        explicit ShapeDigests(std::function<bool(const AENode*)> in_canCross) : m_canCross(std::move(in_canCross)) {}

        size_t Of(const AENode* in_root)
        {
            std::vector<std::pair<const AENode*, bool>> pending{{in_root, false}};
            while (!pending.empty())
            {
                const AENode* node = pending.back().first;
                if (m_digests.count(node))
                {
                    pending.pop_back();
                    continue;
                }
                const size_t count = node->GetChildCount();
                if (!pending.back().second)
                {
                    pending.back().second = true;
                    for (size_t i = 0; i < count; ++i)
                    {
                        const AENode* child = node->GetChild(i);
                        if ((nullptr != child) && !m_digests.count(child))
                        {
                            pending.emplace_back(child, false);
                        }
                    }
                    continue;
                }
                std::vector<size_t> children;
                for (size_t i = 0; i < count; ++i)
                {
                    const AENode* child = node->GetChild(i);
                    children.push_back((nullptr == child) ? 0 : m_digests.at(child));
                }
                if (m_canCross(node) && (children[1] < children[0]))
                {
                    std::swap(children[0], children[1]);
                }
                size_t digest = Mix(static_cast<size_t>(node->GetNodeType()), count);
                for (size_t child : children)
                {
                    digest = Mix(digest, child);
                }
                m_digests.emplace(node, digest);
                pending.pop_back();
            }
            return m_digests.at(in_root);
        }

    private:
        std::function<bool(const AENode*)> m_canCross;
        std::unordered_map<const AENode*, size_t> m_digests;
    };
}

bool AENode::IsEquivalent(const AENode* in_another) const
{
    TALVO_ASSERT(in_another);
    if (!AreAlike(this, in_another))
    {
        return false;
    }
    if (0 == GetChildCount())
    {
        return true;
    }
    if (HasOnlyLeaves(this, in_another, GetChildCount()))
    {
        return AreAlikeOperands(this, in_another, GetChildCount(), (2 == GetChildCount()) && IsCommutative());
    }
    // Each frame hands its result to the one below it through matched, so no call recurses.
    // Shared values reach a pair of nodes more than once: each pair's answer is kept, so no pair
    // is compared twice. The operands of a commutative node are compared, in either order, only
    // when their digests agree, so a sum does not walk both orders of operands that cannot match.
    // Pairs of leaves and the outermost pair are answered without the map, so comparing small
    // values allocates little.
    std::vector<EquivalenceFrame> frames{{this, in_another, GetChildCount(), 0, false}};
    const auto canCross = [](const AENode* in_node) { return (2 == in_node->GetChildCount()) && in_node->IsCommutative(); };
    std::unordered_map<NodePair, bool, NodePairHash> answers;
    ShapeDigests digests(canCross);
    bool matched = true;
    while (!frames.empty())
    {
        EquivalenceFrame& top = frames.back();
        if (!matched)
        {
            if (!top.crossed && canCross(top.mine))
            {
                top.crossed = true;
                top.next = 0;
                matched = true;
                continue;
            }
            if (1 < frames.size())
            {
                answers.emplace(NodePair(top.mine, top.theirs), false);
            }
            frames.pop_back();
            continue;
        }
        if (top.next == top.count)
        {
            if (1 < frames.size())
            {
                answers.emplace(NodePair(top.mine, top.theirs), true);
            }
            frames.pop_back();
            continue;
        }
        const size_t index = top.next++;
        const AENode* myChild = top.mine->GetChild(index);
        const AENode* theirChild = top.theirs->GetChild(top.crossed ? (1 - index) : index);
        if ((nullptr == myChild) || (nullptr == theirChild))
        {
            matched = (myChild == theirChild);
            continue;
        }
        if ((0 == myChild->GetChildCount()) && (0 == theirChild->GetChildCount()))
        {
            // Leaves need no digest check: alike leaves share one.
            matched = AreAlike(myChild, theirChild);
            continue;
        }
        const auto known = answers.find(NodePair(myChild, theirChild));
        if (answers.end() != known)
        {
            matched = known->second;
            continue;
        }
        matched = AreAlike(myChild, theirChild) &&
                  (!canCross(top.mine) || (digests.Of(myChild) == digests.Of(theirChild)));
        if (matched)
        {
            frames.push_back({myChild, theirChild, myChild->GetChildCount(), 0, false});
        }
    }
    return matched;
}

bool AENode::IsCommutative() const
{
    return false;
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
