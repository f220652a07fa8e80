/*
 * Settles what an expression inside a subquery takes from enclosing queries; m_queryScope is the
 * subquery's own scope. Parts that belong to an enclosing scope which groups become proxies of
 * that scope, and parts of the subquery's own scope stay, with their operands rewritten in place.
 * Each visit stores one result in m_processedValExpr, and operands are handled by fresh processors
 * over the same scope. The clause an enclosing scope is currently in decides how it is treated, so
 * the pass has to run while that scope still stands at the clause containing the subquery. It can
 * also change enclosing scopes, by adding aggregates or registering columns.
 */
#include "SQLEngine/AEBuilder/Value/AEValueExprOuterRefProcessor.h"

#include "SQLEngine/AEBuilder/AEBuilderUtils.h"
#include "SQLEngine/AEBuilder/Boolean/AEBooleanExprOuterRefProcessor.h"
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

namespace
{
    // Being noreturn, it lets VisitColumn go on to use the proxy after its null check.
    [[noreturn]] void RaiseNonGroupingCol(const Support::talvo_wstring& in_name)
    {
        TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_NON_GROUPING_COL), {in_name}));
    }
}

// HAVING counts as grouped even without an aggregate, a select list only when the scope has
// aggregation. In any other clause the answer is false and the scope's columns may be used
// directly: a subquery in the HAVING of a query grouped by a may not use its column b, but one in
// its WHERE may.
bool Talvo::SQLEngine::AEIsGroupedScope(AEQueryScope& in_scope)
{
    const AEQSClauseType clause = in_scope.GetCurrentClause();
    return (AE_QS_HAVING == clause) || ((AE_QS_SELECT_LIST == clause) && in_scope.HasAggregation());
}

void AEValueExprOuterRefProcessor::Process(AEValueList& io_list, SharedPtr<AEQueryScope> in_scope)
{
    if (0 == io_list.GetChildCount())
    {
        SE_THROW_INVALID_ARG();
    }
    // The old elements are held until the whole list is rewritten, then released together.
    std::vector<SharedPtr<AEValueExpr>> replaced;
    for (size_t i = 0; i < io_list.GetChildCount(); ++i)
    {
        AEValueExprOuterRefProcessor processor(in_scope);
        replaced.push_back(AEReplaceRewrittenElement(io_list, i, processor.Process(io_list.GetChild(i))));
    }
    AEReleaseNewestFirst(replaced);
}

SharedPtr<AEValueExpr> AEValueExprOuterRefProcessor::Process(AEValueExpr& io_expr, SharedPtr<AEQueryScope> in_scope)
{
    AEValueExprOuterRefProcessor processor(std::move(in_scope));
    return processor.Process(&io_expr);
}

AEValueExprOuterRefProcessor::AEValueExprOuterRefProcessor(SharedPtr<AEQueryScope> in_scope) :
    m_queryScope(std::move(in_scope))
{
    TALVO_ASSERT(!m_queryScope.IsNull());
}

// The result is cleared before the visit so that SetResult can detect a second store, and checked
// after it so that a visit which stored nothing is noticed.
SharedPtr<AEValueExpr> AEValueExprOuterRefProcessor::Process(AENode* in_node)
{
    TALVO_ASSERT(nullptr != in_node);
    m_processedValExpr = SharedPtr<AEValueExpr>();
    in_node->AcceptVisitor(*this);
    TALVO_ASSERT(!m_processedValExpr.IsNull());
    return m_processedValExpr;
}

void AEValueExprOuterRefProcessor::SetResult(AEValueExpr* in_expr)
{
    SetResult(SharedPtr<AEValueExpr>(in_expr));
}

// Only a second store is caught here; an empty pointer is noticed by the closing assertion in
// Process.
void AEValueExprOuterRefProcessor::SetResult(SharedPtr<AEValueExpr> in_expr)
{
    TALVO_ASSERT(m_processedValExpr.IsNull());
    m_processedValExpr = std::move(in_expr);
}

// Looks for a match in the enclosing scope that owns the expression's columns, not in
// m_queryScope. On false nothing has been stored and the caller goes on with the operands.
bool AEValueExprOuterRefProcessor::CreateEquivalent(AEValueExpr* in_expr)
{
    SharedPtr<AEValueExpr> proxy = EnclosingGroupingProxy(in_expr, AEUniqueOwnerOf(in_expr));
    if (proxy.IsNull())
    {
        return false;
    }
    SetResult(proxy);
    return true;
}

// Refuses when there is no single owner, when the owner is the subquery itself, whose grouping is
// not this pass's concern, and when the owner is not at a grouped clause. Otherwise, if the
// enclosing query t groups by a + 1, the expression t.a + 1 in a subquery of its HAVING becomes
// one proxy, although t.a alone would be refused.
SharedPtr<AEValueExpr> AEValueExprOuterRefProcessor::EnclosingGroupingProxy(AEValueExpr* in_expr, AEQueryScope* in_owner)
{
    if ((nullptr == in_owner) || (in_owner == m_queryScope.Get()) || !AEIsGroupedScope(*in_owner))
    {
        return SharedPtr<AEValueExpr>();
    }
    SharedPtr<AEProxyColumn> proxy = in_owner->ProxyGroupingExpr(in_expr);
    return SharedPtr<AEValueExpr>(proxy.Get());
}

// The operand callback starts a new processor, so this object's result stays empty until the
// finished chain is stored.
void AEValueExprOuterRefProcessor::ProcessChain(AEValueExpr* in_top)
{
    // a + b + ... and - - a are deep down one operand: processed in a loop, not by recursion.
    SetResult(AERewriteValueChain(
        in_top,
        [this](AEValueExpr* in_link, AEQueryScope* in_owner) { return EnclosingGroupingProxy(in_link, in_owner); },
        [this](AEValueExpr& io_operand) { return Process(io_operand, m_queryScope); }));
}

// Serves nodes with a left and a right value operand outside the arithmetic chain. The whole node
// is tried first, then left before right; each old operand is held locally while its replacement
// is worked out.
template <typename NodeT>
void AEValueExprOuterRefProcessor::ProcessBinary(NodeT* in_node)
{
    if (CreateEquivalent(in_node))
    {
        return;
    }
    SharedPtr<AEValueExpr> left = in_node->TakeLeftOperand();
    in_node->SetLeftOperand(Process(*left, m_queryScope));
    SharedPtr<AEValueExpr> right = in_node->TakeRightOperand();
    in_node->SetRightOperand(Process(*right, m_queryScope));
    SetResult(in_node);
}

void AEValueExprOuterRefProcessor::VisitAdd(AEAdd* in_node)
{
    ProcessChain(in_node);
}

void AEValueExprOuterRefProcessor::VisitSubtract(AESubtract* in_node)
{
    ProcessChain(in_node);
}

void AEValueExprOuterRefProcessor::VisitMultiply(AEMultiply* in_node)
{
    ProcessChain(in_node);
}

void AEValueExprOuterRefProcessor::VisitDivide(AEDivide* in_node)
{
    ProcessChain(in_node);
}

// A column takes one of four ways. One of the subquery's own stays as it is; one of a grouped
// enclosing scope must match a grouping expression or is refused; one of an enclosing select list
// without aggregation is registered with its owner and stays; one from another clause, such as
// WHERE, simply stays. The column's scope must already be resolved.
void AEValueExprOuterRefProcessor::VisitColumn(AEColumn* in_node)
{
    SharedPtr<AEQueryScope> owner = in_node->GetQueryScopeResolved();
    TALVO_ASSERT(!owner.IsNull());
    if (owner.Get() == m_queryScope.Get())
    {
        SetResult(in_node);
        return;
    }
    if (AEIsGroupedScope(*owner))
    {
        SharedPtr<AEProxyColumn> proxy = owner->ProxyGroupingExpr(in_node);
        if (proxy.IsNull())
        {
            RaiseNonGroupingCol(AEUtils::GetQColString(in_node));
        }
        SetResult(SharedPtr<AEValueExpr>(proxy.Get()));
        return;
    }
    if (AE_QS_SELECT_LIST == owner->GetCurrentClause())
    {
        // This holds because AEIsGroupedScope has just answered false for a scope in its select
        // list.
        TALVO_ASSERT(!owner->HasAggregation());
        owner->RegisterSelListSubQueryColRef(in_node);
    }
    SetResult(in_node);
}

// An aggregate belongs to the query that owns its operand's columns, not to the one it is written
// in. In a subquery of t's HAVING, SUM(t.b) is added to t's aggregates and the subquery keeps only
// the proxy. Without an operand or a single owner it stays where it is. The operand is never
// visited, so its columns are not held to the grouping rule.
void AEValueExprOuterRefProcessor::ProcessAggregate(AEValueExpr* in_node, AEValueExpr* in_operand)
{
    SharedPtr<AEQueryScope> owner;
    if (nullptr != in_operand)
    {
        owner = AESemantics::FindUniqueQueryScope(*in_operand, true);
    }
    if (!owner.IsNull() && (owner.Get() != m_queryScope.Get()))
    {
        const AEQSClauseType clause = owner->GetCurrentClause();
        // An aggregate may be moved only to a scope that stands at its HAVING or select list.
        TALVO_ASSERT((AE_QS_HAVING == clause) || (AE_QS_SELECT_LIST == clause));
        SharedPtr<AEProxyColumn> proxy = owner->AddAggrFunction(SharedPtr<AEValueExpr>(in_node));
        SetResult(SharedPtr<AEValueExpr>(proxy.Get()));
        return;
    }
    SetResult(in_node);
}

void AEValueExprOuterRefProcessor::VisitAggrFunction(AEAggrFunction* in_node)
{
    ProcessAggregate(in_node, in_node->GetOperand());
}

void AEValueExprOuterRefProcessor::VisitCustomAggregateFn(AECustomAggregateFn* in_node)
{
    ProcessAggregate(in_node, in_node->GetOperand());
}

// COUNT(*) names no column that could tie it to an enclosing query, so it stays with the subquery
// it is written in.
void AEValueExprOuterRefProcessor::VisitCountStarAggrFunction(AECountStarAggrFunction* in_node)
{
    SetResult(in_node);
}

// Constants and parameters refer to no scope, so they are returned unchanged.
void AEValueExprOuterRefProcessor::VisitLiteral(AELiteral* in_node)
{
    SetResult(in_node);
}

void AEValueExprOuterRefProcessor::VisitIntervalLiteral(AEIntervalLiteral* in_node)
{
    SetResult(in_node);
}

void AEValueExprOuterRefProcessor::VisitNull(AENull* in_node)
{
    SetResult(in_node);
}

void AEValueExprOuterRefProcessor::VisitParameter(AEParameter* in_node)
{
    SetResult(in_node);
}

void AEValueExprOuterRefProcessor::VisitValueSubQuery(AEValueSubQuery* in_node)
{
    // Its inside was processed when it was built.
    SetResult(in_node);
}

void AEValueExprOuterRefProcessor::VisitNegate(AENegate* in_node)
{
    ProcessChain(in_node);
}

// The renaming node survives, and only the value under it can turn into a proxy.
void AEValueExprOuterRefProcessor::VisitRename(AERename* in_node)
{
    SharedPtr<AEValueExpr> operand = in_node->TakeOperand();
    in_node->SetOperand(Process(*operand, m_queryScope));
    SetResult(in_node);
}

// Tried whole first: if the enclosing query groups by UPPER(a), the call matches as one piece,
// while its argument a alone would be refused.
void AEValueExprOuterRefProcessor::VisitScalarFn(AEScalarFn* in_node)
{
    if (CreateEquivalent(in_node))
    {
        return;
    }
    if (in_node->HasArguments())
    {
        Process(*in_node->GetArguments(), m_queryScope);
    }
    SetResult(in_node);
}

void AEValueExprOuterRefProcessor::VisitCustomScalarFn(AECustomScalarFn* in_node)
{
    if (CreateEquivalent(in_node))
    {
        return;
    }
    if (nullptr != in_node->GetArguments())
    {
        Process(*in_node->GetArguments(), m_queryScope);
    }
    SetResult(in_node);
}

// The count is tested because the list form of Process throws on an empty list.
void AEValueExprOuterRefProcessor::VisitNativeValueExpr(AENativeValueExpr* in_node)
{
    if (CreateEquivalent(in_node))
    {
        return;
    }
    // Without PASSING the list is empty.
    if (in_node->HasParamsList() && (0 < in_node->GetParamList()->GetChildCount()))
    {
        Process(*in_node->GetParamList(), m_queryScope);
    }
    SetResult(in_node);
}

// Each WHEN clause is an element of the list and comes back through VisitSearchedWhenClause; the
// ELSE value is optional and is processed last.
void AEValueExprOuterRefProcessor::VisitSearchedCase(AESearchedCase* in_node)
{
    if (CreateEquivalent(in_node))
    {
        return;
    }
    Process(*in_node->GetWhenClauseList(), m_queryScope);
    if (in_node->HasElseClause())
    {
        SharedPtr<AEValueExpr> elseValue = in_node->TakeElseClause();
        in_node->SetElseClause(Process(*elseValue, m_queryScope));
    }
    SetResult(in_node);
}

// The condition is boolean and is changed in place by its own processor, while the THEN value may
// be replaced and is set again.
void AEValueExprOuterRefProcessor::VisitSearchedWhenClause(AESearchedWhenClause* in_node)
{
    if (CreateEquivalent(in_node))
    {
        return;
    }
    AEBooleanExprOuterRefProcessor::Process(*in_node->GetLeftOperand(), m_queryScope);
    SharedPtr<AEValueExpr> result = in_node->TakeRightOperand();
    in_node->SetRightOperand(Process(*result, m_queryScope));
    SetResult(in_node);
}

void AEValueExprOuterRefProcessor::VisitSimpleCase(AESimpleCase* in_node)
{
    if (CreateEquivalent(in_node))
    {
        return;
    }
    // The operand is taken out and set again because a reference to a grouped enclosing query may
    // turn it into a proxy.
    SharedPtr<AEValueExpr> operand = in_node->TakeCaseOperand();
    in_node->SetCaseOperand(Process(*operand, m_queryScope));
    Process(*in_node->GetWhenClauseList(), m_queryScope);
    if (in_node->HasElseClause())
    {
        SharedPtr<AEValueExpr> elseValue = in_node->TakeElseClause();
        in_node->SetElseClause(Process(*elseValue, m_queryScope));
    }
    SetResult(in_node);
}

void AEValueExprOuterRefProcessor::VisitSimpleWhenClause(AESimpleWhenClause* in_node)
{
    ProcessBinary(in_node);
}

// The node is not matched as a whole; references are settled inside its condition, which is its
// single child.
void AEValueExprOuterRefProcessor::VisitBooleanValue(AEBooleanValueExpr* in_node)
{
    TALVO_ASSERT(1 == in_node->GetChildCount());
    AEBooleanExprOuterRefProcessor::Process(*in_node->GetBooleanExpr(), m_queryScope);
    SetResult(in_node);
}

// Node kinds without a visit method of their own are refused under their log string, so an
// unhandled kind cannot slip through with its outer references unsettled.
void AEValueExprOuterRefProcessor::DefaultVisit(AENode* in_node)
{
    RaiseNonGroupingCol(in_node->GetLogString());
}
