/*
 * Composes each expression with a visitor whose visit methods leave exactly one result in
 * m_composedValueExpr, which the node-level Compose hands back. Function, CASE and WHEN nodes
 * first offer themselves whole to the grouping expressions through CreateEquivalent and go down
 * into their operands only when none matches. Operands are then rewritten in place by fresh
 * composers over the same scope, so the node returned is often the one passed in. Arithmetic and
 * negation go through a shared chain loop, conditions go to AEBooleanExprProcessor, and aggregates
 * are registered with the scope, which all these composers share.
 */
#include "SQLEngine/AEBuilder/Value/AEValueExprComposer.h"

#include "SQLEngine/AEBuilder/AEBuilderUtils.h"
#include "SQLEngine/AEBuilder/Boolean/AEBooleanExprProcessor.h"
#include "SQLEngine/AEBuilder/Value/AEValueChain.h"
#include "SQLEngine/AETree/AESemantics.h"
#include "SQLEngine/AETree/AEUtils.h"
#include "SQLEngine/AETree/Boolean/AEBooleanExpr.h"
#include "SQLEngine/AETree/Value/AEAdd.h"
#include "SQLEngine/AETree/Value/AEAggrFunction.h"
#include "SQLEngine/AETree/Value/AEBooleanValueExpr.h"
#include "SQLEngine/AETree/Value/AEColumn.h"
#include "SQLEngine/AETree/Value/AECountStarAggrFunction.h"
#include "SQLEngine/AETree/Value/AECustomAggregateFn.h"
#include "SQLEngine/AETree/Value/AECustomScalarFn.h"
#include "SQLEngine/AETree/Value/AEDivide.h"
#include "SQLEngine/AETree/Value/AEIntervalLiteral.h"
#include "SQLEngine/AETree/Value/AELiteral.h"
#include "SQLEngine/AETree/Value/AEMultiply.h"
#include "SQLEngine/AETree/Value/AENativeValueExpr.h"
#include "SQLEngine/AETree/Value/AENegate.h"
#include "SQLEngine/AETree/Value/AENull.h"
#include "SQLEngine/AETree/Value/AEParameter.h"
#include "SQLEngine/AETree/Value/AEProxyColumn.h"
#include "SQLEngine/AETree/Value/AERename.h"
#include "SQLEngine/AETree/Value/AEScalarFn.h"
#include "SQLEngine/AETree/Value/AESearchedCase.h"
#include "SQLEngine/AETree/Value/AESearchedWhenClause.h"
#include "SQLEngine/AETree/Value/AESimpleCase.h"
#include "SQLEngine/AETree/Value/AESimpleWhenClause.h"
#include "SQLEngine/AETree/Value/AESubtract.h"
#include "SQLEngine/AETree/Value/AEValueList.h"
#include "SQLEngine/AETree/Value/AEValueSubQuery.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "Support/Exceptions/AssertHelpers.h"

#include <vector>

using namespace Talvo;
using namespace Talvo::SQLEngine;
using Support::SharedPtr;

void AEValueExprComposer::Compose(AEValueList& io_list, SharedPtr<AEQueryScope> in_scope)
{
    std::vector<SharedPtr<AEValueExpr>> replaced;
    Compose(io_list, std::move(in_scope), replaced);
    AEReleaseNewestFirst(replaced);
}

void AEValueExprComposer::Compose(AEValueList& io_list, SharedPtr<AEQueryScope> in_scope,
                                  std::vector<SharedPtr<AEValueExpr>>& io_replaced)
{
    // The list form refuses an empty list, which is why the visit methods below test the argument
    // count before they call it.
    if (0 == io_list.GetChildCount())
    {
        SE_THROW_INVALID_ARG();
    }
    // Element i is composed while the list still holds it and is swapped only afterwards. Pushing
    // in list order puts the newest replacement last in io_replaced.
    for (size_t i = 0; i < io_list.GetChildCount(); ++i)
    {
        AEValueExprComposer composer(in_scope);
        io_replaced.push_back(AEReplaceRewrittenElement(io_list, i, composer.Compose(io_list.GetChild(i))));
    }
}

SharedPtr<AEValueExpr> AEValueExprComposer::Compose(AEValueExpr& io_expr, SharedPtr<AEQueryScope> in_scope)
{
    AEValueExprComposer composer(std::move(in_scope));
    return composer.Compose(&io_expr);
}

AEValueExprComposer::AEValueExprComposer(SharedPtr<AEQueryScope> in_scope) : m_queryScope(std::move(in_scope))
{
    TALVO_ASSERT(!m_queryScope.IsNull());
}

// Clearing the result first lets one composer serve several calls, and the closing assertion
// catches a visit that stored nothing.
SharedPtr<AEValueExpr> AEValueExprComposer::Compose(AENode* in_node)
{
    TALVO_ASSERT(nullptr != in_node);
    m_composedValueExpr = SharedPtr<AEValueExpr>();
    in_node->AcceptVisitor(*this);
    TALVO_ASSERT(!m_composedValueExpr.IsNull());
    return m_composedValueExpr;
}

void AEValueExprComposer::SetResult(AEValueExpr* in_expr)
{
    SetResult(SharedPtr<AEValueExpr>(in_expr));
}

// One visit may store only one result: a visit method whose CreateEquivalent answered true must
// return at once, or its own SetResult would trip this assertion.
void AEValueExprComposer::SetResult(SharedPtr<AEValueExpr> in_expr)
{
    TALVO_ASSERT(m_composedValueExpr.IsNull() && !in_expr.IsNull());
    m_composedValueExpr = std::move(in_expr);
}

// The owner is compared by identity. A null in_owner never matches, because the constructor
// asserts that m_queryScope is set. An empty answer means that no proxy applies, not an error.
SharedPtr<AEValueExpr> AEValueExprComposer::GroupingProxy(AEValueExpr* in_expr, AEQueryScope* in_owner)
{
    // A query without grouping expressions has none to match.
    if ((in_owner != m_queryScope.Get()) || (0 == m_queryScope->GetQuerySpecInfo().GetGroupingCount()))
    {
        return SharedPtr<AEValueExpr>();
    }
    SharedPtr<AEProxyColumn> proxy = m_queryScope->ProxyGroupingExpr(in_expr);
    return SharedPtr<AEValueExpr>(proxy.Get());
}

// The count is tested before AEUniqueOwnerOf so that a query without grouping expressions skips
// the search for an owner. On false no result has been stored, and the caller must still produce
// one.
bool AEValueExprComposer::CreateEquivalent(AEValueExpr* in_expr)
{
    if (0 == m_queryScope->GetQuerySpecInfo().GetGroupingCount())
    {
        return false;
    }
    SharedPtr<AEValueExpr> proxy = GroupingProxy(in_expr, AEUniqueOwnerOf(in_expr));
    if (proxy.IsNull())
    {
        return false;
    }
    SetResult(proxy);
    return true;
}

// The first callback looks for a grouping proxy for a link of the chain, the second composes an
// operand. The second uses the static Compose, hence a new composer, so this object's result is
// still empty when SetResult runs.
void AEValueExprComposer::ComposeChain(AEValueExpr* in_top)
{
    // a + b + ... and - - a are deep down one operand: composed in a loop, not by recursion.
    SetResult(AERewriteValueChain(
        in_top, [this](AEValueExpr* in_link, AEQueryScope* in_owner) { return GroupingProxy(in_link, in_owner); },
        [this](AEValueExpr& io_operand) { return Compose(io_operand, m_queryScope); }));
}

void AEValueExprComposer::ComposeBinary(AEBinaryValueExpr* in_node)
{
    ComposeChain(in_node);
}

void AEValueExprComposer::ComposeUnary(AEUnaryValueExpr* in_node)
{
    ComposeChain(in_node);
}

void AEValueExprComposer::VisitAdd(AEAdd* in_node)
{
    ComposeBinary(in_node);
}

void AEValueExprComposer::VisitSubtract(AESubtract* in_node)
{
    ComposeBinary(in_node);
}

void AEValueExprComposer::VisitMultiply(AEMultiply* in_node)
{
    ComposeBinary(in_node);
}

void AEValueExprComposer::VisitDivide(AEDivide* in_node)
{
    ComposeBinary(in_node);
}

void AEValueExprComposer::VisitNegate(AENegate* in_node)
{
    ComposeUnary(in_node);
}

// The aggregate's operand is not composed, so its columns need not be grouped: under GROUP BY a,
// SUM(b) is accepted although b alone is refused. An empty owner passes the check, and the
// aggregate then goes to this scope.
void AEValueExprComposer::RegisterAggregate(AEValueExpr* in_function)
{
    SharedPtr<AEQueryScope> owner = AESemantics::FindUniqueQueryScope(*in_function, true);
    if (!owner.IsNull() && (owner.Get() != m_queryScope.Get()))
    {
        // Aggregates over an enclosing query's columns became its proxies before composition.
        SE_THROW_LOGIC_ERROR();
    }
    SharedPtr<AEProxyColumn> proxy = m_queryScope->AddAggrFunction(SharedPtr<AEValueExpr>(in_function));
    SetResult(SharedPtr<AEValueExpr>(proxy.Get()));
}

void AEValueExprComposer::VisitAggrFunction(AEAggrFunction* in_node)
{
    RegisterAggregate(in_node);
}

void AEValueExprComposer::VisitCustomAggregateFn(AECustomAggregateFn* in_node)
{
    RegisterAggregate(in_node);
}

// COUNT(*) has no operand whose columns could belong to another query, so the owner check is left
// out.
void AEValueExprComposer::VisitCountStarAggrFunction(AECountStarAggrFunction* in_node)
{
    SharedPtr<AEProxyColumn> proxy = m_queryScope->AddAggrFunction(SharedPtr<AEValueExpr>(in_node));
    SetResult(SharedPtr<AEValueExpr>(proxy.Get()));
}

// Under GROUP BY a, column a becomes its proxy and column b raises the error. An outer reference
// has to be let through first: its value comes from an enclosing query, so it matches no grouping
// expression here and would be refused.
void AEValueExprComposer::VisitColumn(AEColumn* in_node)
{
    if (in_node->IsOuterRef())
    {
        SetResult(in_node);
        return;
    }
    if (!CreateEquivalent(in_node))
    {
        TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_NON_GROUPING_COL), {AEUtils::GetQColString(in_node)}));
    }
}

// The whole call is tried before its arguments. Under GROUP BY UPPER(a), UPPER(a) becomes a proxy,
// while going straight to the argument would refuse a. Under GROUP BY a, the call stays and only
// its argument is replaced.
void AEValueExprComposer::VisitScalarFn(AEScalarFn* in_node)
{
    if (CreateEquivalent(in_node))
    {
        return;
    }
    if (in_node->HasArguments() && (0 < in_node->GetArguments()->GetChildCount()))
    {
        Compose(*in_node->GetArguments(), m_queryScope);
    }
    SetResult(in_node);
}

void AEValueExprComposer::VisitCustomScalarFn(AECustomScalarFn* in_node)
{
    if (CreateEquivalent(in_node))
    {
        return;
    }
    if (in_node->HasArguments() && (0 < in_node->GetArguments()->GetChildCount()))
    {
        Compose(*in_node->GetArguments(), m_queryScope);
    }
    SetResult(in_node);
}

// Only the parameter list is composed; nothing else in the node is looked into.
void AEValueExprComposer::VisitNativeValueExpr(AENativeValueExpr* in_node)
{
    if (CreateEquivalent(in_node))
    {
        return;
    }
    if (in_node->HasParamsList() && (0 < in_node->GetParamList()->GetChildCount()))
    {
        Compose(*in_node->GetParamList(), m_queryScope);
    }
    SetResult(in_node);
}

// The condition is rewritten in place, so the node itself remains the result.
void AEValueExprComposer::VisitBooleanValue(AEBooleanValueExpr* in_node)
{
    if (CreateEquivalent(in_node))
    {
        return;
    }
    AEBooleanExprProcessor::Process(*in_node->GetBooleanExpr(), m_queryScope);
    SetResult(in_node);
}

void AEValueExprComposer::VisitSearchedCase(AESearchedCase* in_node)
{
    if (CreateEquivalent(in_node))
    {
        return;
    }
    Compose(*in_node->GetWhenClauseList(), m_queryScope);
    if (in_node->HasElseClause())
    {
        // The local pointer keeps the old ELSE value alive while it is composed, since the result
        // may be that same node or a proxy taking its place.
        SharedPtr<AEValueExpr> elseValue = in_node->TakeElseClause();
        in_node->SetElseClause(Compose(*elseValue, m_queryScope));
    }
    SetResult(in_node);
}

// Reached through the WHEN list of a searched CASE. The condition is changed in place, whereas the
// THEN value may come back as another node and has to be set again.
void AEValueExprComposer::VisitSearchedWhenClause(AESearchedWhenClause* in_node)
{
    if (CreateEquivalent(in_node))
    {
        return;
    }
    AEBooleanExprProcessor::Process(*in_node->GetLeftOperand(), m_queryScope);
    SharedPtr<AEValueExpr> result = in_node->TakeRightOperand();
    in_node->SetRightOperand(Compose(*result, m_queryScope));
    SetResult(in_node);
}

// The order of visits is also the order in which aggregates reach the scope: CASE SUM(a) WHEN
// MAX(b) THEN 1 ELSE MIN(c) END hands over SUM, then MAX, then MIN.
void AEValueExprComposer::VisitSimpleCase(AESimpleCase* in_node)
{
    if (CreateEquivalent(in_node))
    {
        return;
    }
    SharedPtr<AEValueExpr> operand = in_node->TakeCaseOperand();
    in_node->SetCaseOperand(Compose(*operand, m_queryScope));
    Compose(*in_node->GetWhenClauseList(), m_queryScope);
    if (in_node->HasElseClause())
    {
        SharedPtr<AEValueExpr> elseValue = in_node->TakeElseClause();
        in_node->SetElseClause(Compose(*elseValue, m_queryScope));
    }
    SetResult(in_node);
}

// Both sides are values here, the one compared with the CASE operand and the THEN result, so both
// are composed and set again.
void AEValueExprComposer::VisitSimpleWhenClause(AESimpleWhenClause* in_node)
{
    if (CreateEquivalent(in_node))
    {
        return;
    }
    SharedPtr<AEValueExpr> when = in_node->TakeLeftOperand();
    in_node->SetLeftOperand(Compose(*when, m_queryScope));
    SharedPtr<AEValueExpr> result = in_node->TakeRightOperand();
    in_node->SetRightOperand(Compose(*result, m_queryScope));
    SetResult(in_node);
}

// The wrapper is kept and only its operand is matched. Under GROUP BY a, a AS x becomes a's proxy
// still renamed to x.
void AEValueExprComposer::VisitRename(AERename* in_node)
{
    SharedPtr<AEValueExpr> operand = in_node->TakeOperand();
    in_node->SetOperand(Compose(*operand, m_queryScope));
    SetResult(in_node);
}

// A literal does not vary within a group, so it needs no grouping expression. The same goes for
// interval literals, NULL and parameters below.
void AEValueExprComposer::VisitLiteral(AELiteral* in_node)
{
    SetResult(in_node);
}

void AEValueExprComposer::VisitIntervalLiteral(AEIntervalLiteral* in_node)
{
    SetResult(in_node);
}

void AEValueExprComposer::VisitNull(AENull* in_node)
{
    SetResult(in_node);
}

void AEValueExprComposer::VisitParameter(AEParameter* in_node)
{
    SetResult(in_node);
}

// A proxy already stands for a scope's output, so composing it again changes nothing.
void AEValueExprComposer::VisitProxyColumn(AEProxyColumn* in_node)
{
    SetResult(in_node);
}

void AEValueExprComposer::VisitValueSubQuery(AEValueSubQuery* in_node)
{
    // Its inside belongs to its own scope.
    SetResult(in_node);
}

// A node kind that ends up here is refused instead of passing through uncomposed, so a new kind of
// value needs its own visit method.
void AEValueExprComposer::DefaultVisit(AENode* in_node)
{
    TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_NON_GROUPING_COL), {in_node->GetLogString()}));
}
