#include "SQLEngine/AEOptimizer/AEFilterOptimizer.h"

#include "SQLEngine/AEManipulator/AETreeManipulator.h"
#include "SQLEngine/AEManipulator/AETreeSearcher.h"
#include "SQLEngine/AETree/AETreeWalker.h"
#include "SQLEngine/AETree/Boolean/AEBinaryBooleanExpr.h"
#include "SQLEngine/AETree/Boolean/AEBooleanExpr.h"
#include "SQLEngine/AETree/Boolean/AEInPredicate.h"
#include "SQLEngine/AETree/Boolean/AENot.h"
#include "SQLEngine/AETree/Relational/AECrossJoin.h"
#include "SQLEngine/AETree/Relational/AEJoin.h"
#include "SQLEngine/AETree/Relational/AESelect.h"
#include "SQLEngine/AETree/Statement/AEStatement.h"
#include "SQLEngine/AETree/Value/AEColumn.h"
#include "SQLEngine/Core/AEBuildDepth.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "Support/Exceptions/AssertHelpers.h"

#include <deque>
#include <utility>
#include <vector>

namespace Talvo
{
namespace SQLEngine
{
using Support::AutoPtr;

namespace
{
    bool IsOuterJoin(const AENode* in_node)
    {
        return (AE_NT_RX_JOIN == in_node->GetNodeType()) &&
               (AE_INNER_JOIN != static_cast<const AEJoin*>(in_node)->GetJoinType());
    }

    /// Whether the manipulator places a filter directly above in_position.
    bool TakesPushedFilter(const AERelationalExpr* in_position)
    {
        switch (in_position->GetNodeType())
        {
            case AE_NT_RX_CROSSJOIN:
            case AE_NT_RX_JOIN:
            case AE_NT_RX_SELECT:
            case AE_NT_RX_SUBQUERY:
            case AE_NT_RX_TABLE:
                return true;
            default:
                return false;
        }
    }

    bool IsSubqueryOrWith(const AENode* in_node)
    {
        const AENodeType type = in_node->GetNodeType();
        return (AE_NT_RX_SUBQUERY == type) || (AE_NT_VX_VALUE_SUBQUERY == type) || (AE_NT_WITH_CLAUSE == type);
    }

    /// Marks the condition and every boolean node under it through AND, OR and NOT: it never
    /// moves again in this pass.
    void SetFilterOptimized(AEBooleanExpr* in_filter)
    {
        std::vector<AEBooleanExpr*> pending{in_filter};
        while (!pending.empty())
        {
            AEBooleanExpr* node = pending.back();
            pending.pop_back();
            node->SetHasBeenOptimized(true);
            switch (node->GetNodeType())
            {
                case AE_NT_BX_AND:
                case AE_NT_BX_OR:
                {
                    AEBinaryBooleanExpr* binary = static_cast<AEBinaryBooleanExpr*>(node);
                    for (AEBooleanExpr* operand : {binary->GetLeftOperand(), binary->GetRightOperand()})
                    {
                        if (nullptr != operand)
                        {
                            pending.push_back(operand);
                        }
                    }
                    break;
                }
                case AE_NT_BX_NOT:
                    if (nullptr != static_cast<AENot*>(node)->GetOperand())
                    {
                        pending.push_back(static_cast<AENot*>(node)->GetOperand());
                    }
                    break;
                default:
                    break;
            }
        }
    }

    /// Marks every AND under in_filter whose clauses are all marked, bottom-up; true when
    /// in_filter itself is marked so. Conditions merged above a relation are ANDs over placed
    /// clauses: marked in one walk rather than an AND a restart.
    bool MarkSettledConjunctions(AEBooleanExpr* in_filter)
    {
        if (in_filter->HasBeenOptimized() || (AE_NT_BX_AND != in_filter->GetNodeType()))
        {
            return in_filter->HasBeenOptimized();
        }
        // Pre-order over the ANDs, then settled from the last (children before parents).
        std::vector<AEBinaryBooleanExpr*> conjunctions{static_cast<AEBinaryBooleanExpr*>(in_filter)};
        for (size_t i = 0; i < conjunctions.size(); ++i)
        {
            for (AEBooleanExpr* operand : {conjunctions[i]->GetLeftOperand(), conjunctions[i]->GetRightOperand()})
            {
                if ((nullptr != operand) && (AE_NT_BX_AND == operand->GetNodeType()) && !operand->HasBeenOptimized())
                {
                    conjunctions.push_back(static_cast<AEBinaryBooleanExpr*>(operand));
                }
            }
        }
        for (auto conjunction = conjunctions.rbegin(); conjunction != conjunctions.rend(); ++conjunction)
        {
            AEBooleanExpr* left = (*conjunction)->GetLeftOperand();
            AEBooleanExpr* right = (*conjunction)->GetRightOperand();
            if ((nullptr != left) && (nullptr != right) && left->HasBeenOptimized() && right->HasBeenOptimized())
            {
                (*conjunction)->SetHasBeenOptimized(true);
            }
        }
        return in_filter->HasBeenOptimized();
    }

    /// Whether the condition sits inside a value expression (a CASE, a predicate used as a
    /// value): the boolean nodes above it are passed over.
    bool IsInsideValue(AEBooleanExpr* in_filter)
    {
        for (AENode* node = in_filter->GetParent(); nullptr != node; node = node->GetParent())
        {
            if (node->IsValueExpr())
            {
                return true;
            }
            if (!node->IsBooleanExpr())
            {
                return false;
            }
        }
        return false;
    }

    /// Takes out of io_relations those the sides hold, into out_inLeft and out_inRight: both
    /// sides are walked level by level, in turn, their subqueries' insides and WITH clauses
    /// passed over, until every relation is placed or both sides are walked. A relation near the
    /// top of a long chain of joins is placed at once, not after the whole chain. A null side is
    /// not searched. in_unsearched (may be null), the join's other operand, is walked in the same
    /// turns only to tell which relations it holds: once every relation still sought lies there,
    /// the sides hold none of them (a relation is on one side only), and the walk stops.
    void LocateRelations(AERelationalExpr* in_left, AERelationalExpr* in_right, AERelationalExpr* in_unsearched,
                         std::set<AENamedRelationalExpr*>& io_relations, size_t& out_inLeft, size_t& out_inRight)
    {
        out_inLeft = 0;
        out_inRight = 0;
        std::deque<AENode*> sides[3];
        AERelationalExpr* const starts[3] = {in_left, in_right, in_unsearched};
        for (int side = 0; side < 3; ++side)
        {
            if (nullptr != starts[side])
            {
                sides[side].push_back(starts[side]);
            }
        }
        std::set<AENamedRelationalExpr*> elsewhere;
        while ((elsewhere.size() < io_relations.size()) && (!sides[0].empty() || !sides[1].empty()))
        {
            for (int side = 0; side < 3; ++side)
            {
                if (sides[side].empty())
                {
                    continue;
                }
                AENode* node = sides[side].front();
                sides[side].pop_front();
                AERelationalExpr* relation = node->GetAsRelationalExpr();
                if (relation->IsNamed() && (2 == side))
                {
                    if (0 != io_relations.count(relation->GetAsNamedRelationalExpr()))
                    {
                        elsewhere.insert(relation->GetAsNamedRelationalExpr());
                    }
                }
                else if (relation->IsNamed() && (0 != io_relations.erase(relation->GetAsNamedRelationalExpr())))
                {
                    ++((0 == side) ? out_inLeft : out_inRight);
                }
                if (IsSubqueryOrWith(node))
                {
                    continue;
                }
                // Conditions and values hold no relation of the side.
                for (size_t i = 0; i < node->GetChildCount(); ++i)
                {
                    AENode* child = node->GetChild(i);
                    if ((nullptr != child) && child->IsRelationalExpr())
                    {
                        sides[side].push_back(child);
                    }
                }
            }
        }
    }
}

AEFilterOptimizer::AEFilterOptimizer(DSIExtDataEngineContext& in_context, DSIExtPassdownInformation& in_passdownInfo)
    : m_root(nullptr), m_context(in_context), m_passdownInfo(in_passdownInfo)
{
}

void AEFilterOptimizer::Optimize(AEStatement* io_node)
{
    TALVO_ASSERT_MSG(io_node, "%s", "io_node");
    m_root = io_node;
    m_processedSubqueries.clear();
    OptimizeFrom(io_node);
    m_processedSubqueries.clear();
    PostProcessAET(io_node);
}

void AEFilterOptimizer::OptimizeFrom(AENode* in_start)
{
    // One frame per nested subquery: refused while the stack still holds the refusal.
    AEBuildDepthGuard depth;
    // A depth-first walk over an explicit path. A move changes the tree only under the moved
    // condition's relational parent, so the walk goes back there rather than to the start; and
    // a relation whose subtree was walked without a move is not walked again (what a move puts
    // there never moves). A chain of joins, each with its condition, is walked once.
    std::set<AENode*> settled;
    std::vector<std::pair<AENode*, size_t>> path;
    AENode* next = in_start;
    while (true)
    {
        if (nullptr != next)
        {
            AENode* node = next;
            next = nullptr;
            AENode* movedUnder = nullptr;
            if (VisitForPushDown(node, in_start, movedUnder))
            {
                path.emplace_back(node, 0);
            }
            if (nullptr != movedUnder)
            {
                auto entry = path.end();
                while ((entry != path.begin()) && ((entry - 1)->first != movedUnder))
                {
                    --entry;
                }
                if (entry == path.begin())
                {
                    path.clear();
                    next = in_start;
                    continue;
                }
                path.erase(entry, path.end());
                path.back().second = 0;
            }
        }
        if (path.empty())
        {
            return;
        }
        std::pair<AENode*, size_t>& top = path.back();
        if (top.second < top.first->GetChildCount())
        {
            AENode* child = top.first->GetChild(top.second++);
            if ((nullptr != child) && (0 == settled.count(child)))
            {
                next = child;
            }
            continue;
        }
        if (top.first->IsRelationalExpr())
        {
            settled.insert(top.first);
        }
        path.pop_back();
    }
}

bool AEFilterOptimizer::VisitForPushDown(AENode* in_node, AENode* in_start, AENode*& out_movedUnder)
{
    const AENodeType type = in_node->GetNodeType();
    if (((AE_NT_RX_SUBQUERY == type) || (AE_NT_VX_VALUE_SUBQUERY == type)) && (in_node != in_start))
    {
        if (!m_processedSubqueries.insert(in_node).second)
        {
            return true;
        }
        AENode* root = m_root;
        m_root = in_node;
        OptimizeFrom(in_node);
        m_root = root;
        return false;
    }
    if (!in_node->IsBooleanExpr() || (AE_NT_BX_BOOLEAN_TRUE == type))
    {
        return true;
    }
    AEBooleanExpr* filter = in_node->GetAsBooleanExpr();
    if (MarkSettledConjunctions(filter))
    {
        return true;
    }
    if (AETreeSearcher::FindNodeTypeInTree(AE_NT_VX_PROXY_COLUMN, filter))
    {
        // A condition over a grouping or an aggregate never moves.
        SetFilterOptimized(filter);
        return true;
    }
    out_movedUnder = FindRelationalParent(filter);
    PushDownFilter(filter, false);
    return false;
}

void AEFilterOptimizer::PushDownFilter(AEBooleanExpr* in_filter, bool in_isOuterJoinCondition)
{
    if (IsInsideValue(in_filter))
    {
        SetFilterOptimized(in_filter);
        return;
    }
    // The clauses of an AND share its ancestors and its relational parent, found once: a
    // chain of any length is walked up once, and pushed down from a work list, left first.
    AENode* relationalParent = nullptr;
    std::vector<std::pair<AEBooleanExpr*, bool>> pending{{in_filter, in_isOuterJoinCondition}};
    while (!pending.empty())
    {
        AEBooleanExpr* filter = pending.back().first;
        bool isOuterJoinCondition = pending.back().second;
        pending.pop_back();
        AENode* parent = filter->GetParent();
        if ((nullptr != parent) && IsOuterJoin(parent))
        {
            isOuterJoinCondition = true;
        }
        if (filter->HasBeenOptimized())
        {
            continue;
        }
        switch (filter->GetNodeType())
        {
            case AE_NT_BX_AND:
            {
                AEBinaryBooleanExpr* conjunction = static_cast<AEBinaryBooleanExpr*>(filter);
                AEBooleanExpr* lOperand = conjunction->GetLeftOperand();
                AEBooleanExpr* rOperand = conjunction->GetRightOperand();
                TALVO_ASSERT(lOperand);
                TALVO_ASSERT(rOperand);
                if (lOperand->HasBeenOptimized() && rOperand->HasBeenOptimized())
                {
                    conjunction->SetHasBeenOptimized(true);
                    break;
                }
                if (nullptr == relationalParent)
                {
                    relationalParent = FindRelationalParent(filter);
                }
                pending.emplace_back(rOperand, isOuterJoinCondition);
                pending.emplace_back(lOperand, isOuterJoinCondition);
                break;
            }
            case AE_NT_BX_COMPARISON:
            case AE_NT_BX_LIKE:
            case AE_NT_BX_NULL:
                DoPushDownFilter(filter, isOuterJoinCondition, relationalParent);
                break;
            case AE_NT_BX_IN:
                if (AE_NT_RX_SUBQUERY == static_cast<AEInPredicate*>(filter)->GetRightOperand()->GetNodeType())
                {
                    filter->SetHasBeenOptimized(true);
                    break;
                }
                DoPushDownFilter(filter, isOuterJoinCondition, relationalParent);
                break;
            case AE_NT_BX_NOT:
            case AE_NT_BX_OR:
                // Marked before the move: a move that finds it redundant destroys it.
                SetFilterOptimized(filter);
                DoPushDownFilter(filter, isOuterJoinCondition, relationalParent);
                break;
            default:
                // EXISTS, quantified comparisons and any other predicate never move.
                filter->SetHasBeenOptimized(true);
                break;
        }
    }
}

AENode* AEFilterOptimizer::FindRelationalParent(AEBooleanExpr* in_filter) const
{
    TALVO_ASSERT_MSG(m_root, "%s", "m_root");
    for (AENode* node = in_filter->GetParent(); nullptr != node; node = node->GetParent())
    {
        if ((node == m_root) || node->IsRelationalExpr() || (AE_NT_VX_VALUE_SUBQUERY == node->GetNodeType()))
        {
            return node;
        }
    }
    TALVO_ASSERT_MSG(false, "%s", "relationalParent");
    return nullptr;
}

void AEFilterOptimizer::DoPushDownFilter(AEBooleanExpr* in_filter, bool in_isOuterJoinCondition,
                                         AENode* in_relationalParent)
{
    TALVO_ASSERT_MSG(m_root, "%s", "m_root");
    AENode* relationalParent = in_relationalParent ? in_relationalParent : FindRelationalParent(in_filter);
    std::set<AENamedRelationalExpr*> referenced;
    for (AETreeWalker walker(in_filter); walker.HasMore();)
    {
        AENode* node = walker.GetNext();
        if (AE_NT_VX_COLUMN == node->GetNodeType())
        {
            referenced.insert(node->GetAsValueExpr()->GetAsColumn()->GetNamedRelationalExpr());
        }
    }
    AERelationalExpr* target = nullptr;
    bool isOuterJoinCondition = in_isOuterJoinCondition;
    AENode* start = relationalParent;
    while (nullptr != start)
    {
        AENode* restart = nullptr;
        for (AETreeWalker walker(start); walker.HasMore() && (nullptr == restart);)
        {
            AENode* node = walker.GetNext();
            const AENodeType type = node->GetNodeType();
            if ((AE_NT_RX_JOIN == type) || (AE_NT_RX_CROSSJOIN == type))
            {
                PushdownInfo info;
                info.joinNode = node->GetAsRelationalExpr();
                info.relations = referenced;
                info.isOuterJoinCondition = isOuterJoinCondition;
                AEBinaryRelationalExpr* join = node->GetAsRelationalExpr()->GetAsBinaryRelationalExpr();
                AERelationalExpr* candidate = nullptr;
                if (!ProcessJoinNode(info))
                {
                    walker.SkipCurSubTree();
                }
                else if (info.allInLeft)
                {
                    candidate = join->GetLeftOperand();
                    isOuterJoinCondition = false;
                    restart = candidate;
                }
                else if (info.foundInLeft)
                {
                    // Relations on both sides (only an inner or a cross join gets here): no join
                    // below holds them all.
                    candidate = join;
                    walker.SkipCurSubTree();
                }
                else
                {
                    candidate = join->GetRightOperand();
                    isOuterJoinCondition = false;
                    restart = candidate;
                }
                // Above a relation the manipulator does not fit a filter over (a WITH reference,
                // a PIVOT) it would leave the filter unmarked, and the pass would offer it again
                // for ever: the filter goes to the lowest place above that it fits, or stays.
                if ((nullptr != candidate) && TakesPushedFilter(candidate))
                {
                    target = candidate;
                }
                continue;
            }
            // Nor do conditions and values hold joins: a long condition is not walked again for
            // each of its clauses.
            if (IsSubqueryOrWith(node) || ((node != start) && !node->IsRelationalExpr()))
            {
                walker.SkipCurSubTree();
            }
        }
        start = restart;
    }
    if (nullptr == target)
    {
        SetFilterOptimized(in_filter);
        return;
    }
    AETreeManipulator::PushDownFilter(&m_passdownInfo, in_filter, target);
}

bool AEFilterOptimizer::ProcessJoinNode(PushdownInfo& io_info)
{
    TALVO_ASSERT_MSG(io_info.joinNode, "%s", "joinNode");
    const AENodeType type = io_info.joinNode->GetNodeType();
    if ((AE_NT_RX_JOIN != type) && (AE_NT_RX_CROSSJOIN != type))
    {
        SE_THROW_INVALID_ARG();
    }
    AEBinaryRelationalExpr* join = io_info.joinNode->GetAsBinaryRelationalExpr();
    bool searchLeft = true;
    bool searchRight = true;
    if (AE_NT_RX_JOIN == type)
    {
        switch (static_cast<AEJoin*>(join)->GetJoinType())
        {
            case AE_INNER_JOIN:
                break;
            case AE_LEFT_OUTER_JOIN:
                searchLeft = !io_info.isOuterJoinCondition;
                searchRight = io_info.isOuterJoinCondition;
                break;
            case AE_RIGHT_OUTER_JOIN:
                searchLeft = io_info.isOuterJoinCondition;
                searchRight = !io_info.isOuterJoinCondition;
                break;
            default:
                return false;
        }
    }
    // A relation is on one side only: found on the right, it is not on the left.
    const bool noRelations = io_info.relations.empty();
    size_t inLeft = 0;
    size_t inRight = 0;
    AERelationalExpr* const unsearched =
        !searchLeft ? join->GetLeftOperand() : (!searchRight ? join->GetRightOperand() : nullptr);
    LocateRelations(searchLeft ? join->GetLeftOperand() : nullptr, searchRight ? join->GetRightOperand() : nullptr,
                    unsearched, io_info.relations, inLeft, inRight);
    io_info.foundInLeft = searchLeft && (noRelations || (0 < inLeft));
    io_info.allInLeft = io_info.foundInLeft && (0 == inRight) && io_info.relations.empty();
    io_info.foundInRight = searchRight && ((noRelations && !searchLeft) || (0 < inRight));
    return (io_info.foundInLeft || io_info.foundInRight) && io_info.relations.empty();
}

void AEFilterOptimizer::PostProcessAET(AEStatement* io_node)
{
    bool changed = true;
    while (changed)
    {
        changed = false;
        for (AETreeWalker walker(io_node); walker.HasMore() && !changed;)
        {
            AENode* node = walker.GetNext();
            if ((AE_NT_RX_JOIN == node->GetNodeType()) &&
                (AE_INNER_JOIN == static_cast<AEJoin*>(node)->GetJoinType()) &&
                (AE_NT_BX_BOOLEAN_TRUE == static_cast<AEJoin*>(node)->GetJoinCond()->GetNodeType()))
            {
                AETreeManipulator::ConvertJoinToCrossJoin(AutoPtr<AERelationalExpr>(node->GetAsRelationalExpr()));
                changed = true;
            }
            else if (AE_NT_RX_SELECT == node->GetNodeType())
            {
                AESelect* select = node->GetAsRelationalExpr()->GetAsSelect();
                if (AE_NT_BX_BOOLEAN_TRUE == select->GetSelectCond()->GetNodeType())
                {
                    AETreeManipulator::RemoveSelectNode(select);
                    changed = true;
                }
                else if (AE_NT_RX_CROSSJOIN == select->GetOperand()->GetNodeType())
                {
                    AETreeManipulator::ConvertCrossJoinToJoin(*select);
                    changed = true;
                }
            }
        }
    }
}
}
}
