/*
 * Rearranges the relations in a cross join directly under a Select so that those linked by the
 * Select's comparisons stand next to each other. Optimize gathers the Selects of a statement and
 * handles them one by one. For each, the condition is reduced to a set of relation pairs, the
 * pairs are grown into connected groups, and the groups give a new leaf order. The cross join tree
 * keeps its shape: relations trade places among the existing leaf slots, and column counts are
 * then redone from the bottom up. A join of just two relations that are not cross joins is left as
 * it is.
 */
#include "SQLEngine/AEOptimizer/AEReorderer.h"

#include "SQLEngine/AETree/AETreeWalker.h"
#include "SQLEngine/AETree/Boolean/AEBooleanExpr.h"
#include "SQLEngine/AETree/Relational/AECrossJoin.h"
#include "SQLEngine/AETree/Relational/AENamedRelationalExpr.h"
#include "SQLEngine/AETree/Relational/AESelect.h"
#include "SQLEngine/AETree/Statement/AEStatement.h"
#include "SQLEngine/AETree/Value/AEColumn.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Tools/TalvoTrace.h"

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Talvo
{
namespace SQLEngine
{
using Support::AutoPtr;
using Support::talvo_wstring;

namespace
{
    talvo_wstring NameOf(AENamedRelationalExpr* in_relation)
    {
        talvo_wstring name;
        in_relation->GetTableName(name);
        return name;
    }

    // Two distinct relations a comparison links, the one whose name sorts lower first.
    struct ConditionPair
    {
        AENamedRelationalExpr* first;
        AENamedRelationalExpr* second;
        // The names are fetched once, when the pair is made, so that set lookups compare stored
        // text. The pointers still say which relation is meant; the names just order the pairs.
        talvo_wstring firstName;
        talvo_wstring secondName;
    };

    // By the first names, then the second: equal names in both places are one pair.
    struct RelExprPairComp
    {
        // Ordering by name rather than by address makes the set's iteration order, and with it the
        // join order built from it, the same from run to run.
        bool operator()(const ConditionPair& in_left, const ConditionPair& in_right) const
        {
            if (in_left.firstName != in_right.firstName)
            {
                return in_left.firstName < in_right.firstName;
            }
            return in_left.secondName < in_right.secondName;
        }
    };

    typedef std::set<ConditionPair, RelExprPairComp> ConditionSet;
    typedef std::vector<AENamedRelationalExpr*> RelationOrder;

    // The relation of a comparison side whose first value is a column; null for any other.
    AENamedRelationalExpr* ColumnRelation(AENode* in_side, const char* in_name)
    {
        // A side is a list of values, and its first value alone is looked at: for (A.x, A.y) =
        // (B.x, B.y) that is A.x and B.x. An empty side fails the assertion under the name passed
        // in.
        TALVO_ASSERT_MSG(in_side && (0 != in_side->GetChildCount()) && in_side->GetChild(0), "%s", in_name);
        AENode* value = in_side->GetChild(0);
        if (AE_NT_VX_COLUMN != value->GetNodeType())
        {
            // A computed value or a constant gives no relation, so A.x + 1 = B.y links nothing.
            return nullptr;
        }
        AENamedRelationalExpr* relation = value->GetAsValueExpr()->GetAsColumn()->GetNamedRelationalExpr();
        TALVO_ASSERT_MSG(relation, "%s", (0 == std::string("leftOperand").compare(in_name)) ? "leftRelExpr" : "rightRelExpr");
        return relation;
    }

    // The pairs of relations that the comparisons of in_condition link, under AND, OR and NOT.
    void ConditionsOnRelExpr(AEBooleanExpr& in_condition, ConditionSet& io_conditions)
    {
        for (AETreeWalker walker(&in_condition); walker.HasMore();)
        {
            AENode* node = walker.GetNext();
            if (!node->IsBooleanExpr())
            {
                // Values and relational operands are not entered, so comparisons inside a subquery
                // of the condition do not count here.
                walker.SkipCurSubTree();
                continue;
            }
            if (AE_NT_BX_COMPARISON != node->GetNodeType())
            {
                // AND, OR and NOT are walked through to the comparisons below them. The operator
                // of a comparison is not looked at either: the pairs merely steer the order, and
                // the condition itself is not changed.
                continue;
            }
            walker.SkipCurSubTree();
            AENamedRelationalExpr* left = ColumnRelation(node->GetChild(0), "leftOperand");
            AENamedRelationalExpr* right = ColumnRelation(node->GetChild(1), "rightOperand");
            // Two columns of one relation, as in A.x = A.y, say nothing about which relations
            // belong together.
            if ((nullptr == left) || (nullptr == right) || (left == right))
            {
                continue;
            }
            ConditionPair pair{left, right, NameOf(left), NameOf(right)};
            // With the names in a fixed order, B.y = A.x and A.x = B.y both become (A,B), and the
            // set keeps one of them.
            if (pair.secondName < pair.firstName)
            {
                std::swap(pair.first, pair.second);
                std::swap(pair.firstName, pair.secondName);
            }
            io_conditions.insert(pair);
        }
    }

    // Trace text: the pairs (A,B) and (C,D) give " (A,B)  (C,D) ".
    std::string PairsText(const ConditionSet& in_conditions)
    {
        talvo_wstring text;
        for (const ConditionPair& pair : in_conditions)
        {
            text += " (";
            text += pair.firstName;
            text += ",";
            text += pair.secondName;
            text += ") ";
        }
        return text.GetAsAnsiString(Support::ENC_UTF8);
    }

    // Trace text: the order A, B gives "A ->B ->", with an arrow after the last name too.
    std::string OrderText(const RelationOrder& in_order)
    {
        talvo_wstring text;
        for (AENamedRelationalExpr* relation : in_order)
        {
            text += NameOf(relation);
            text += " ->";
        }
        return text.GetAsAnsiString(Support::ENC_UTF8);
    }

    // Example: leaves F, A, B, C, D, E with the pairs (A,B), (C,D), (D,E). The groups are A B
    // (size 2) and C D E (size 3), the larger goes first and the unlinked F last, giving C D E A B
    // F. Both outputs hold the same relations, which Reorder relies on.
    void BuildRelExprOrder(AECrossJoin& in_crossJoin, const ConditionSet& in_conditions, RelationOrder& out_startingOrder,
                           RelationOrder& out_newOrder)
    {
        // The leaves in pre-order, up to the first node that is neither a cross join nor named.
        std::set<AENamedRelationalExpr*> starting;
        for (AETreeWalker walker(&in_crossJoin); walker.HasMore();)
        {
            AENode* node = walker.GetNext();
            if (!node->IsRelationalExpr())
            {
                break;
            }
            AERelationalExpr* relation = node->GetAsRelationalExpr();
            if (AE_NT_RX_CROSSJOIN == relation->GetNodeType())
            {
                continue;
            }
            if (!relation->IsNamed())
            {
                // Relations the walk has not reached by now enter neither order, so Reorder leaves
                // them in their places.
                break;
            }
            out_startingOrder.push_back(relation->GetAsNamedRelationalExpr());
            starting.insert(relation->GetAsNamedRelationalExpr());
        }

        ConditionSet remaining;
        for (const ConditionPair& pair : in_conditions)
        {
            // A condition can name a relation that is not among the collected leaves. Such a pair
            // must go, or the new order would hold a relation for which there is no slot.
            if ((0 != starting.count(pair.first)) && (0 != starting.count(pair.second)))
            {
                remaining.insert(pair);
            }
        }
        if (talvo_trace_level() >= 3)
        {
            TALVO_TRACE(3, "FILTERED RELATIONAL EXPRESSION CONDITIONS: %s", PairsText(remaining).c_str());
        }

        // Connected groups, each started by the least pair left; membership by set, not by search.
        RelationOrder grouped;
        std::set<AENamedRelationalExpr*> placed;
        std::vector<size_t> groupSizes;
        while (!remaining.empty())
        {
            // A copy, because the next line erases the element it came from.
            const ConditionPair start = *remaining.begin();
            remaining.erase(remaining.begin());
            grouped.push_back(start.first);
            grouped.push_back(start.second);
            placed.insert(start.first);
            placed.insert(start.second);
            size_t size = 2;
            // Passes repeat until one adds nothing, since a pair skipped early may be reached
            // through a relation added later. With (A,Z), (B,C), (C,Z) the group starts as A Z;
            // the first pass skips (B,C) and adds C, the second adds B. When the loop ends, no
            // remaining pair touches a placed relation, so the next group starts with two new
            // ones.
            for (bool grew = true; grew;)
            {
                grew = false;
                for (auto pair = remaining.begin(); pair != remaining.end();)
                {
                    const bool hasFirst = (0 != placed.count(pair->first));
                    const bool hasSecond = (0 != placed.count(pair->second));
                    if (!hasFirst && !hasSecond)
                    {
                        ++pair;
                        continue;
                    }
                    // When both relations are already placed, the pair closes a cycle: it is
                    // dropped below without adding anything, so no relation is listed twice.
                    if (hasFirst != hasSecond)
                    {
                        AENamedRelationalExpr* added = hasFirst ? pair->second : pair->first;
                        grouped.push_back(added);
                        placed.insert(added);
                        ++size;
                        grew = true;
                    }
                    pair = remaining.erase(pair);
                }
            }
            groupSizes.push_back(size);
        }

        // (position, group size) for each relation, the largest groups first, stable.
        std::vector<std::pair<size_t, size_t>> indexAndForestSize;
        // Counts through grouped, where the groups lie end to end in the order of groupSizes.
        size_t position = 0;
        for (size_t size : groupSizes)
        {
            for (size_t i = 0; i < size; ++i)
            {
                indexAndForestSize.emplace_back(position++, size);
            }
        }
        TALVO_ASSERT(indexAndForestSize.size() == grouped.size());
        // Stability keeps groups of equal size whole: the sort sees just the sizes, so A B and C
        // D, both of size 2, could otherwise come out mixed.
        std::stable_sort(indexAndForestSize.begin(), indexAndForestSize.end(),
                         [](const std::pair<size_t, size_t>& in_left, const std::pair<size_t, size_t>& in_right) {
                             return in_left.second > in_right.second;
                         });
        for (const auto& entry : indexAndForestSize)
        {
            out_newOrder.push_back(grouped[entry.first]);
        }
        // Relations without a usable pair follow the groups, in their starting order.
        for (AENamedRelationalExpr* relation : out_startingOrder)
        {
            if (0 == placed.count(relation))
            {
                out_newOrder.push_back(relation);
            }
        }
    }

    // The i-th leaf, in starting order, receives the i-th relation of the new order.
    void Reorder(const RelationOrder& in_startingOrder, const RelationOrder& in_newOrder)
    {
        // The slots, as parent and side, are noted while every leaf is still in place, because the
        // side is found by comparing the leaf with the parent's left operand.
        std::vector<std::pair<AECrossJoin*, bool>> parentAndChildPos;
        for (AENamedRelationalExpr* relation : in_startingOrder)
        {
            AENode* parent = relation->GetParent();
            TALVO_ASSERT(parent);
            AECrossJoin* crossJoin = parent->GetAsRelationalExpr()->GetAsCrossJoin();
            parentAndChildPos.emplace_back(crossJoin, crossJoin->GetLeftOperand() == relation);
        }
        // The leaves are taken out before any is put back. Filling slots straight away would meet
        // slots that still hold a leaf yet to be moved. The vector owns the relations in between.
        std::vector<AutoPtr<AERelationalExpr>> newRelExprOrderOwnership;
        for (AENamedRelationalExpr* relation : in_newOrder)
        {
            AECrossJoin* parent = relation->GetParent()->GetAsRelationalExpr()->GetAsCrossJoin();
            newRelExprOrderOwnership.push_back((parent->GetLeftOperand() == relation) ? parent->TakeLeftOperand()
                                                                                      : parent->TakeRightOperand());
        }
        TALVO_ASSERT(newRelExprOrderOwnership.size() == parentAndChildPos.size());
        for (size_t i = 0; i < parentAndChildPos.size(); ++i)
        {
            if (parentAndChildPos[i].second)
            {
                parentAndChildPos[i].first->SetLeftOperand(std::move(newRelExprOrderOwnership[i]));
            }
            else
            {
                parentAndChildPos[i].first->SetRightOperand(std::move(newRelExprOrderOwnership[i]));
            }
        }
    }

    void ReorderExpressions(AESelect& in_select)
    {
        AERelationalExpr* child = in_select.GetOperand();
        TALVO_ASSERT(child);
        if (AE_NT_RX_CROSSJOIN != child->GetNodeType())
        {
            return;
        }
        AECrossJoin* crossJoinRootNode = child->GetAsCrossJoin();
        AERelationalExpr* leftOperand = crossJoinRootNode->GetLeftOperand();
        AERelationalExpr* rightOperand = crossJoinRootNode->GetRightOperand();
        TALVO_ASSERT(leftOperand);
        TALVO_ASSERT(rightOperand);
        // With fewer than three leaves there is no neighbourhood to improve. The condition is
        // asserted after this test, so a Select that returns here is not checked for one.
        if ((AE_NT_RX_CROSSJOIN != leftOperand->GetNodeType()) && (AE_NT_RX_CROSSJOIN != rightOperand->GetNodeType()))
        {
            return;
        }
        AEBooleanExpr* selectCond = in_select.GetSelectCond();
        TALVO_ASSERT(selectCond);
        ConditionSet conditions;
        ConditionsOnRelExpr(*selectCond, conditions);
        // Building the texts walks the whole set or order, so it is done just when the trace level
        // asks for it.
        const bool tracing = (talvo_trace_level() >= 3);
        if (tracing)
        {
            TALVO_TRACE(3, "RELATIONAL EXPRESSION CONDITIONS: %s", PairsText(conditions).c_str());
        }
        RelationOrder startingOrder;
        RelationOrder newOrder;
        BuildRelExprOrder(*crossJoinRootNode, conditions, startingOrder, newOrder);
        if (tracing)
        {
            TALVO_TRACE(3, "ORIGINAL RELATIONAL EPXRESSION ORDER: (%s)", OrderText(startingOrder).c_str());
            TALVO_TRACE(3, "NEW RELATIONAL EPXRESSION ORDER: (%s)", OrderText(newOrder).c_str());
        }
        Reorder(startingOrder, newOrder);
        // Relations of other widths changed leaves: every cross join counts again, those below
        // before those above (the reverse of a pre-order).
        std::vector<AECrossJoin*> crossJoins{crossJoinRootNode};
        // The list grows while it is read, hence the index: push_back may invalidate iterators. A
        // parent is listed ahead of its children, which is what makes the reverse walk below run
        // from the bottom up.
        for (size_t i = 0; i < crossJoins.size(); ++i)
        {
            for (AERelationalExpr* operand : {crossJoins[i]->GetLeftOperand(), crossJoins[i]->GetRightOperand()})
            {
                if (AE_NT_RX_CROSSJOIN == operand->GetNodeType())
                {
                    crossJoins.push_back(operand->GetAsCrossJoin());
                }
            }
        }
        // Example: in (A x B) x C with 2, 3 and 5 columns, exchanging B and C takes the lower join
        // from 5 columns to 7, and the upper one adds up its operands after that.
        for (auto crossJoin = crossJoins.rbegin(); crossJoin != crossJoins.rend(); ++crossJoin)
        {
            (*crossJoin)->RecountColumns();
        }
    }
}

AEReorderer::AEReorderer(DSIExtDataEngineContext& in_context) : m_context(in_context) {}

void AEReorderer::Optimize(AEStatement* io_node)
{
    TALVO_ASSERT(io_node);
    // The Selects first: moving relations under the walker would change the walk.
    std::vector<AESelect*> selects;
    // Nested Selects are found too, and each is reordered over its own cross join. The gathered
    // pointers stay good because reordering moves relations without destroying them.
    for (AETreeWalker walker(io_node); walker.HasMore();)
    {
        AENode* node = walker.GetNext();
        TALVO_ASSERT(node);
        if (AE_NT_RX_SELECT == node->GetNodeType())
        {
            selects.push_back(node->GetAsRelationalExpr()->GetAsSelect());
        }
    }
    for (AESelect* select : selects)
    {
        ReorderExpressions(*select);
    }
}
}
}
