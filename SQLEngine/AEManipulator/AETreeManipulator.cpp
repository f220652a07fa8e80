/*
 * Swaps relational nodes in place: a Select over a cross join becomes an inner join, an inner join
 * ON TRUE becomes a cross join, and proxy columns can be pointed at another relation. Both
 * conversions first call FindRelSlot, which throws while the tree is still whole, then move the
 * operands into a new node and pass it to ReplaceRelExprOperand. That goes through
 * ExchangeRelExprOperand, which takes the old node out of the slot, lets a callback decide what
 * replaces it, and sets the answer in the same slot.
 */
#include "SQLEngine/AEManipulator/AETreeManipulator.h"

#include "SQLEngine/AETree/AEQueryScope.h"
#include "SQLEngine/AETree/Boolean/AEBooleanExpr.h"
#include "SQLEngine/AETree/Relational/AEBinaryRelationalExpr.h"
#include "SQLEngine/AETree/Relational/AECommonTableExprScope.h"
#include "SQLEngine/AETree/Relational/AECrossJoin.h"
#include "SQLEngine/AETree/Relational/AEJoin.h"
#include "SQLEngine/AETree/Relational/AESelect.h"
#include "SQLEngine/AETree/Relational/AEUnaryRelationalExpr.h"
#include "SQLEngine/AETree/Statement/AEQuery.h"
#include "SQLEngine/AETree/Value/AEColumnInfo.h"
#include "SQLEngine/AETree/Value/AEProxyColumn.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "Support/Exceptions/AssertHelpers.h"

#include <functional>

namespace Talvo
{
namespace SQLEngine
{
using Support::AutoPtr;

namespace
{
    // The slot of a parent that holds the relational node being replaced.
    enum class RelSlot
    {
        UNARY_OPERAND,
        LEFT_OPERAND,
        RIGHT_OPERAND,
        QUERY_OPERAND,
        WITH_QUERY
    };

    // Throws, before anything is taken apart, for a parent whose slot cannot be replaced.
    RelSlot FindRelSlot(AENode* in_parent, AERelationalExpr* in_replaced)
    {
        // The answer tells which Take and Set pair to use later. Each branch also asserts that the
        // slot really holds in_replaced, so a stale parent pointer is caught before a different
        // node is destroyed.
        TALVO_ASSERT(in_parent);
        if (in_parent->IsRelationalExpr())
        {
            AERelationalExpr* parent = in_parent->GetAsRelationalExpr();
            if (parent->IsUnaryRelationalExpr())
            {
                TALVO_ASSERT(parent->GetAsUnaryRelationalExpr()->GetOperand() == in_replaced);
                return RelSlot::UNARY_OPERAND;
            }
            if (parent->IsBinaryRelationalExpr())
            {
                // By identity: under one parent both operands may be of the kind converted.
                AEBinaryRelationalExpr* binary = parent->GetAsBinaryRelationalExpr();
                if (binary->GetLeftOperand() == in_replaced)
                {
                    return RelSlot::LEFT_OPERAND;
                }
                TALVO_ASSERT(binary->GetRightOperand() == in_replaced);
                return RelSlot::RIGHT_OPERAND;
            }
            // A WITH scope is reached only when neither class test above matched, so it is
            // recognized by node type and cast directly. Its right operand is the query that uses
            // the definitions.
            if (AE_NT_RX_COMMON_TABLE_EXPR_SCOPE == parent->GetNodeType())
            {
                TALVO_ASSERT(static_cast<AECommonTableExprScope*>(parent)->GetRightOperand() == in_replaced);
                return RelSlot::WITH_QUERY;
            }
            SE_THROW_INVALID_ARG();
        }
        if (in_parent->IsStatement())
        {
            if (AE_NT_STMT_QUERY != in_parent->GetNodeType())
            {
                SE_THROW_INVALID_OPR("ReplaceRelExprOperand");
            }
            TALVO_ASSERT(in_parent->GetAsStatement()->GetAsQuery()->GetOperand() == in_replaced);
            return RelSlot::QUERY_OPERAND;
        }
        SE_THROW_INVALID_ARG();
    }
}

void AETreeManipulator::ConvertCrossJoinToJoin(AESelect& in_select)
{
    if ((nullptr == in_select.GetSelectCond()) || (nullptr == in_select.GetOperand()) ||
        (nullptr == in_select.GetParent()))
    {
        SE_THROW_INVALID_ARG();
    }
    AECrossJoin* crossJoin = in_select.GetOperand()->GetAsCrossJoin();
    AENode* parent = in_select.GetParent();
    // The slot itself is not needed here. The call is made for its exceptions, since after the
    // operands are taken a refusal could no longer leave the tree intact.
    FindRelSlot(parent, &in_select);

    // The cross join still belongs to the Select, so once emptied it is destroyed together with
    // it.
    AutoPtr<AERelationalExpr> left = crossJoin->TakeLeftOperand();
    AutoPtr<AERelationalExpr> right = crossJoin->TakeRightOperand();
    AutoPtr<AEBooleanExpr> condition = in_select.TakeSelectCond();
    // Select(a = b, CrossJoin(L, R)) becomes Join(INNER, L, R, ON a = b), with left and right kept
    // in order so that the output columns keep their positions.
    AutoPtr<AERelationalExpr> join(new AEJoin(AE_INNER_JOIN, std::move(left), std::move(right), std::move(condition)));
    // This destroys the Select, so in_select is a dangling reference once the call returns.
    ReplaceRelExprOperand(parent, &in_select, std::move(join));
}

void AETreeManipulator::ConvertJoinToCrossJoin(AutoPtr<AERelationalExpr> in_join)
{
    // The tree owns the join: a refusal must not destroy it with the argument.
    AERelationalExpr* const node = in_join.Detach();
    if (nullptr == node)
    {
        SE_THROW_INVALID_ARG();
    }
    AEJoin* join = node->GetAsJoin();
    // An outer join ON TRUE still keeps the rows its other side does not match.
    if ((AE_INNER_JOIN != join->GetJoinType()) || (nullptr == join->GetJoinCond()) ||
        (AE_NT_BX_BOOLEAN_TRUE != join->GetJoinCond()->GetNodeType()))
    {
        SE_THROW_INVALID_OPR("ConvertJoinToCrossJoin");
    }
    AENode* parent = join->GetParent();
    TALVO_ASSERT(parent);
    FindRelSlot(parent, join);

    AutoPtr<AERelationalExpr> left = join->TakeLeftOperand();
    AutoPtr<AERelationalExpr> right = join->TakeRightOperand();
    // The TRUE condition is not carried over; it stays in the old join and is destroyed with it.
    AutoPtr<AERelationalExpr> crossJoin(new AECrossJoin(std::move(left), std::move(right)));
    ReplaceRelExprOperand(parent, join, std::move(crossJoin));
}

void AETreeManipulator::ReplaceRelExprOperand(AENode* in_parent, AERelationalExpr* in_replaced,
                                              AutoPtr<AERelationalExpr> in_replacement)
{
    if (in_replacement.IsNull())
    {
        // A bad parent is reported ahead of the null replacement, because FindRelSlot throws its
        // own exception first.
        FindRelSlot(in_parent, in_replaced);
        SE_THROW_INVALID_ARG();
    }
    // The callback captures the replacement by reference because std::function needs a copyable
    // callable, which a lambda owning a move-only pointer would not be. The reference stays valid
    // since the callback runs before this function returns.
    ExchangeRelExprOperand(in_parent, in_replaced, [&in_replacement](AutoPtr<AERelationalExpr> in_old) {
        // The replaced node is destroyed here, before the replacement enters the slot. Anything
        // still wanted from it must have been taken out by the caller.
        in_old.Clear();
        return std::move(in_replacement);
    });
}

void AETreeManipulator::ExchangeRelExprOperand(
    AENode* in_parent, AERelationalExpr* in_operand,
    const std::function<AutoPtr<AERelationalExpr>(AutoPtr<AERelationalExpr>)>& in_make)
{
    // Finding the slot first means that an unsuitable parent throws before in_make runs or
    // anything is detached.
    const RelSlot slot = FindRelSlot(in_parent, in_operand);
    switch (slot)
    {
        case RelSlot::UNARY_OPERAND:
        {
            AEUnaryRelationalExpr* parent = in_parent->GetAsRelationalExpr()->GetAsUnaryRelationalExpr();
            // The nested calls fix the order: the operand is taken, in_make receives it as sole
            // owner, and its answer is set. A callback may destroy the operand, or wrap it in a
            // new node and return that.
            parent->SetOperand(in_make(parent->TakeOperand()));
            return;
        }
        case RelSlot::LEFT_OPERAND:
        {
            AEBinaryRelationalExpr* parent = in_parent->GetAsRelationalExpr()->GetAsBinaryRelationalExpr();
            parent->SetLeftOperand(in_make(parent->TakeLeftOperand()));
            return;
        }
        case RelSlot::RIGHT_OPERAND:
        {
            AEBinaryRelationalExpr* parent = in_parent->GetAsRelationalExpr()->GetAsBinaryRelationalExpr();
            parent->SetRightOperand(in_make(parent->TakeRightOperand()));
            return;
        }
        case RelSlot::QUERY_OPERAND:
        {
            AEQuery* parent = in_parent->GetAsStatement()->GetAsQuery();
            AutoPtr<AEQueryOperation> operand = parent->TakeOperand();
            TALVO_ASSERT(operand->IsRelationalExpr());
            // A query statement holds its operand under the more general AEQueryOperation type.
            // Ownership is released from one pointer and taken up by another of the narrower type,
            // which the assertion above has confirmed, and the next line widens it again.
            AutoPtr<AERelationalExpr> relational(operand.Detach()->GetAsRelationalExpr());
            parent->SetOperand(AutoPtr<AEQueryOperation>(in_make(std::move(relational))));
            return;
        }
        case RelSlot::WITH_QUERY:
        {
            AECommonTableExprScope* parent = static_cast<AECommonTableExprScope*>(in_parent->GetAsRelationalExpr());
            parent->SetRightOperand(in_make(parent->TakeRightOperand()));
            return;
        }
    }
}

void AETreeManipulator::UpdateProxyColumns(AERelationalExpr& in_relation, AEQueryScope& in_queryScope)
{
    for (AEProxyColumn* proxyCol : in_queryScope.GetProxyColumns())
    {
        TALVO_ASSERT(proxyCol->GetQueryScopeResolved().Get() == &in_queryScope);
        TALVO_ASSERT(SE_INVALID_COLUMN_NUMBER != proxyCol->GetColumnNum());
        // The proxy keeps its column number and only its relation changes, so in_relation has to
        // supply the same column under that number. A proxy numbered 3 reads column 3 of
        // in_relation from now on.
        proxyCol->SetRelationalExpr(&in_relation);
    }
}
}
}
