// The tree manipulator's filter push-down: a filter the optimizer has placed above a relational
// node is fitted in there, merged into a condition, in a new Select, or dropped as redundant.

#include "SQLEngine/AEManipulator/AETreeManipulator.h"

#include "SQLEngine/AEManipulator/AETreeSearcher.h"
#include "SQLEngine/AETree/Boolean/AEAnd.h"
#include "SQLEngine/AETree/Relational/AEJoin.h"
#include "SQLEngine/AETree/Relational/AESelect.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/DSIExt/DSIExtPassdownInformation.h"
#include "Support/Exceptions/AssertHelpers.h"

namespace Talvo
{
namespace SQLEngine
{
using Support::AutoPtr;

namespace
{
    // Takes the filter out of its old place, the hole mended, and marks it optimized. Under an OR
    // or a NOT there is nothing to place: SEInvalidArgumentException, the tree as it was.
    AutoPtr<AEBooleanExpr> DetachFilter(AEBooleanExpr* in_filter)
    {
        AutoPtr<AEBooleanExpr> filter;
        if (AENode* parent = in_filter->GetParent())
        {
            const AENodeType kind = parent->GetNodeType();
            if ((AE_NT_BX_OR == kind) || (AE_NT_BX_NOT == kind))
            {
                SE_THROW_INVALID_ARG();
            }
            filter = AETreeManipulator::CleanUpAtFilterRemoval(parent, in_filter);
        }
        else
        {
            filter.Attach(in_filter);
        }
        filter->SetHasBeenOptimized(true);
        return filter;
    }

    // The filter in place of a TRUE condition, else AND(filter, condition).
    AutoPtr<AEBooleanExpr> Merged(AutoPtr<AEBooleanExpr> in_filter, AutoPtr<AEBooleanExpr> in_condition)
    {
        if (AE_NT_BX_BOOLEAN_TRUE == in_condition->GetNodeType())
        {
            in_condition.Clear();
            return in_filter;
        }
        return AutoPtr<AEBooleanExpr>(new AEAnd(std::move(in_filter), std::move(in_condition)));
    }

    void PushToSelect(AutoPtr<AEBooleanExpr> in_filter, AENode* in_node)
    {
        if (AE_NT_RX_SELECT != in_node->GetNodeType())
        {
            SE_THROW_INVALID_OPR("PushToSelect");
        }
        AESelect* select = in_node->GetAsRelationalExpr()->GetAsSelect();
        select->SetSelectCond(Merged(std::move(in_filter), select->TakeSelectCond()));
    }

    bool IsOneOf(const AENode* in_node, std::initializer_list<AENodeType> in_kinds)
    {
        for (AENodeType kind : in_kinds)
        {
            if (kind == in_node->GetNodeType())
            {
                return true;
            }
        }
        return false;
    }

    // What is done with the filter at a position, by the position's parent.
    enum class Placement
    {
        NEW_SELECT,
        INTO_PARENT_SELECT
    };
}

void AETreeManipulator::PushDownFilter(DSIExtPassdownInformation* in_pdInfo, AEBooleanExpr* in_filter,
                                       AERelationalExpr* in_position)
{
    TALVO_ASSERT(in_pdInfo);
    TALVO_ASSERT(in_filter);
    TALVO_ASSERT(in_position);
    AENode* parent = in_position->GetParent();
    const auto newSelect = [&](AutoPtr<AEBooleanExpr> in_detached) {
        ExchangeRelExprOperand(parent, in_position, [&in_detached](AutoPtr<AERelationalExpr> in_operand) {
            return AutoPtr<AERelationalExpr>(new AESelect(std::move(in_operand), std::move(in_detached)));
        });
    };
    const auto place = [&](Placement in_placement) {
        AutoPtr<AEBooleanExpr> filter = DetachFilter(in_filter);
        if (Placement::INTO_PARENT_SELECT == in_placement)
        {
            PushToSelect(std::move(filter), parent);
            return;
        }
        newSelect(std::move(filter));
    };
    const std::initializer_list<AENodeType> unaryParents = {AE_NT_RX_AGGREGATE, AE_NT_RX_DISTINCT, AE_NT_RX_PROJECT};
    const std::initializer_list<AENodeType> joinParents = {AE_NT_RX_CROSSJOIN, AE_NT_RX_JOIN};
    switch (in_position->GetNodeType())
    {
        case AE_NT_RX_SELECT:
            PushToSelect(DetachFilter(in_filter), in_position);
            return;
        case AE_NT_RX_TABLE:
        {
            TALVO_ASSERT(parent);
            in_filter->SetHasBeenOptimized(true);
            if (IsOneOf(parent, joinParents))
            {
                // A data engine that takes the join but not the filter keeps the filter above it.
                if (!in_pdInfo->CanHandlePassdown(in_filter) && in_pdInfo->CanHandlePassdown(parent->GetAsRelationalExpr()))
                {
                    return;
                }
                return place(Placement::NEW_SELECT);
            }
            if (IsOneOf(parent, unaryParents) || IsOneOf(parent, {AE_NT_RX_COMMON_TABLE_EXPR_SCOPE}))
            {
                return place(Placement::NEW_SELECT);
            }
            if (AE_NT_RX_SELECT == parent->GetNodeType())
            {
                return place(Placement::INTO_PARENT_SELECT);
            }
            SE_THROW_INVALID_ARG();
        }
        case AE_NT_RX_SUBQUERY:
            // Above the subquery, never inside it; a parent Select is not merged into.
            TALVO_ASSERT(parent);
            if (IsOneOf(parent, unaryParents) || IsOneOf(parent, joinParents) ||
                IsOneOf(parent, {AE_NT_RX_SELECT, AE_NT_RX_COMMON_TABLE_EXPR_SCOPE}))
            {
                return place(Placement::NEW_SELECT);
            }
            SE_THROW_INVALID_ARG();
        case AE_NT_RX_CROSSJOIN:
        {
            TALVO_ASSERT_MSG(parent, "%s", "crossJoinParent");
            if ((AE_NT_RX_SELECT == parent->GetNodeType()) &&
                parent->GetAsRelationalExpr()->GetAsSelect()->GetSelectCond()->IsEquivalent(in_filter))
            {
                // It already stands directly above the cross join.
                in_filter->SetHasBeenOptimized(true);
                return;
            }
            // Checked before the filter moves.
            if (AE_NT_RX_SELECT == parent->GetNodeType())
            {
                return place(Placement::INTO_PARENT_SELECT);
            }
            if (IsOneOf(parent, unaryParents) || IsOneOf(parent, joinParents) ||
                IsOneOf(parent, {AE_NT_RX_COMMON_TABLE_EXPR_SCOPE, AE_NT_STMT_QUERY}))
            {
                return place(Placement::NEW_SELECT);
            }
            SE_THROW_INVALID_ARG();
        }
        case AE_NT_RX_JOIN:
        {
            AEJoin* join = in_position->GetAsJoin();
            in_filter->SetHasBeenOptimized(true);
            if (AETreeSearcher::FindSubtree(join->GetJoinCond(), in_filter))
            {
                return;
            }
            if (AE_INNER_JOIN != join->GetJoinType())
            {
                // Outer: the ON condition keeps the rows the other side does not match, so even
                // a TRUE or equivalent one does not take the filter.
                TALVO_ASSERT_MSG(parent, "%s", "joinParent");
                if (!parent->IsRelationalExpr())
                {
                    SE_THROW_INVALID_OPR("PushToJoin");
                }
                AERelationalExpr* relParent = parent->GetAsRelationalExpr();
                if (!relParent->IsUnaryRelationalExpr() && !relParent->IsBinaryRelationalExpr() &&
                    (AE_NT_RX_COMMON_TABLE_EXPR_SCOPE != relParent->GetNodeType()))
                {
                    SE_THROW_INVALID_ARG();
                }
                return place(Placement::NEW_SELECT);
            }
            if (join->GetJoinCond()->IsEquivalent(in_filter))
            {
                // Redundant.
                DetachFilter(in_filter);
                return;
            }
            AutoPtr<AEBooleanExpr> filter = DetachFilter(in_filter);
            join->SetJoinCond(Merged(std::move(filter), join->TakeJoinCond()));
            return;
        }
        default:
            return;
    }
}
}
}
