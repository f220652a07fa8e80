/*
 * Answers containment and reference questions about algebra trees by comparing node addresses and
 * kinds. The reference tests walk one subtree, turn its columns and proxy columns into the
 * relations they stand for, and hand those to a predicate until one holds. Containment is settled
 * by climbing parent links or, where Spans are given, by comparing pre-order positions recorded
 * beforehand. Spans keep raw node addresses and are not updated when the tree changes, so they
 * describe it only as it stood at their construction.
 */
#include "SQLEngine/AEManipulator/AETreeSearcher.h"

#include "SQLEngine/AETree/AETreeWalker.h"
#include "SQLEngine/AETree/Relational/AENamedRelationalExpr.h"
#include "SQLEngine/AETree/Value/AEColumn.h"
#include "SQLEngine/AETree/Value/AEProxyColumn.h"
#include "Support/Exceptions/AssertHelpers.h"

#include <vector>

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    // The relation a column or proxy column stands for; null for any other node.
    AERelationalExpr* ReferencedRelation(AENode* in_node)
    {
        switch (in_node->GetNodeType())
        {
            case AE_NT_VX_COLUMN:
                return in_node->GetAsValueExpr()->GetAsColumn()->GetNamedRelationalExpr();
            case AE_NT_VX_PROXY_COLUMN:
                return in_node->GetAsValueExpr()->GetAsProxyColumn()->GetRelationalExpr();
            default:
                return nullptr;
        }
    }

    // Whether a column of the subtree references a relation for which in_isSought holds.
    template <typename PredicateT>
    bool IsAnyReferenced(AENode* in_subtree, PredicateT in_isSought)
    {
        for (AETreeWalker walker(in_subtree); walker.HasMore();)
        {
            AERelationalExpr* relation = ReferencedRelation(walker.GetNext());
            // Null covers both nodes that are no columns and columns without a relation, so the
            // predicates can count on a non-null relation, as the assertions in IsWithin require.
            if ((nullptr != relation) && in_isSought(relation))
            {
                return true;
            }
        }
        return false;
    }
}

AENode* AETreeSearcher::FindSubtree(AENode* in_root, AENode* in_node)
{
    for (AETreeWalker walker(in_root); walker.HasMore();)
    {
        if (walker.GetNext() == in_node)
        {
            return in_node;
        }
    }
    return nullptr;
}

bool AETreeSearcher::FindNodeTypeInTree(AENodeType in_type, AENode* in_root)
{
    for (AETreeWalker walker(in_root); walker.HasMore();)
    {
        if (walker.GetNext()->GetNodeType() == in_type)
        {
            return true;
        }
    }
    return false;
}

std::set<AERelationalExpr*> AETreeSearcher::GetAllRelationsInSubtree(AERelationalExpr* in_root)
{
    TALVO_ASSERT(in_root);
    std::set<AERelationalExpr*> relations;
    for (AETreeWalker walker(in_root); walker.HasMore();)
    {
        AENode* node = walker.GetNext();
        if (node->IsRelationalExpr())
        {
            // The set keeps a relation once, even if the walk meets it by more than one path.
            relations.insert(node->GetAsRelationalExpr());
        }
    }
    return relations;
}

bool AETreeSearcher::IsRelationReferencedInSubTree(AERelationalExpr* in_relationalExpr, AENode* in_subtree)
{
    TALVO_ASSERT(in_relationalExpr);
    TALVO_ASSERT(in_subtree);
    return IsAnyReferenced(in_subtree, [in_relationalExpr](AERelationalExpr* in_relation) {
        return in_relation == in_relationalExpr;
    });
}

bool AETreeSearcher::IsWithin(AENode* in_root, AENode* in_node)
{
    TALVO_ASSERT(in_root);
    TALVO_ASSERT(in_node);
    // The cost grows with the depth of in_node, not with the size of in_root's subtree.
    for (AENode* node = in_node; nullptr != node; node = node->GetParent())
    {
        if (node == in_root)
        {
            return true;
        }
    }
    return false;
}

bool AETreeSearcher::IsWithin(AENode* in_root, AENode* in_node, const Spans* in_spans)
{
    return (nullptr != in_spans) ? in_spans->IsWithin(in_root, in_node) : IsWithin(in_root, in_node);
}

bool AETreeSearcher::IsSubtreeReferencedInSubTree(AENode* in_root, AENode& in_subtree)
{
    return IsSubtreeReferencedInSubTree(in_root, in_subtree, nullptr);
}

// Only in_subtree is walked; in_root just marks where a column's relation has to lie.
bool AETreeSearcher::IsSubtreeReferencedInSubTree(AENode* in_root, AENode& in_subtree, const Spans* in_spans)
{
    return IsAnyReferenced(&in_subtree, [in_root, in_spans](AERelationalExpr* in_relation) {
        return IsWithin(in_root, in_relation, in_spans);
    });
}

AETreeSearcher::Spans::Spans(AENode& in_root)
{
    // Relational nodes whose subtree is still being walked, with their levels.
    std::vector<std::pair<size_t, const AENode*>> open;
    // The walk's path to the current node, and whether each node on it names the one above it as
    // its parent: a node reached otherwise (a shared child) is left to going up.
    std::vector<std::pair<AENode*, bool>> path;
    size_t position = 0;
    for (AETreeWalker walker(&in_root); walker.HasMore(); ++position)
    {
        // Read before GetNext, because it is the level of the node about to be returned; it equals
        // the number of nodes above that node on the path.
        const size_t level = walker.GetNextLevel();
        // A node at the same level or higher up ends the open subtrees, and its position is the
        // first one outside them.
        while (!open.empty() && (level <= open.back().first))
        {
            m_spans[open.back().second].second = position;
            open.pop_back();
        }
        AENode* node = walker.GetNext();
        path.resize(level);
        // One mismatch also rules out everything below it, since each node needs a placed parent.
        // Recorded spans thus agree with what climbing the parent links would find.
        const bool placed = path.empty() || (path.back().second && (path.back().first == node->GetParent()));
        path.emplace_back(node, placed);
        if (placed && node->IsRelationalExpr())
        {
            // The end is provisional until the subtree is closed.
            m_spans[node] = std::make_pair(position, position);
            open.emplace_back(level, node);
        }
    }
    // No later node closed these subtrees, so they run to the end of the walk.
    for (const auto& node : open)
    {
        m_spans[node.second].second = position;
    }
}

bool AETreeSearcher::Spans::IsWithin(AENode* in_root, AENode* in_node) const
{
    TALVO_ASSERT(in_root);
    TALVO_ASSERT(in_node);
    auto root = m_spans.find(in_root);
    auto node = m_spans.find(in_node);
    if ((root == m_spans.end()) || (node == m_spans.end()))
    {
        // The qualifier matters: the bare name would find this method again and recurse without
        // end.
        return AETreeSearcher::IsWithin(in_root, in_node);
    }
    // For a join at position 0 with just tables A at 1 and B at 2 below it, the spans are [0, 3),
    // [1, 2) and [2, 3). B is within the join, as 0 <= 2 < 3, but not within A, as 2 < 2 fails.
    return (root->second.first <= node->second.first) && (node->second.first < root->second.second);
}

bool AETreeSearcher::AreRelationsReferencedInSubTree(const std::set<AERelationalExpr*>& in_relations, AENode& in_subtree)
{
    return IsAnyReferenced(&in_subtree, [&in_relations](AERelationalExpr* in_relation) {
        return 0 != in_relations.count(in_relation);
    });
}
}
}
