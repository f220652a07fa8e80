#include "SQLEngine/AEBuilder/Value/AEValueExprComposer.h"

#include "SQLEngine/AEBuilder/AEBuilderUtils.h"
#include "SQLEngine/AEBuilder/Boolean/AEBooleanExprProcessor.h"
#include "SQLEngine/AETree/AESemantics.h"
#include "SQLEngine/AETree/AETreeWalker.h"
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
    // The query scopes a value's columns and proxies belong to, subqueries aside.
    struct Owners
    {
        AEQueryScope* m_scope = nullptr;
        bool m_isMany = false;

        void Add(const Owners& in_other)
        {
            if (m_isMany || in_other.m_isMany)
            {
                m_isMany = true;
            }
            else if (nullptr == m_scope)
            {
                m_scope = in_other.m_scope;
            }
            else if ((nullptr != in_other.m_scope) && (m_scope != in_other.m_scope))
            {
                m_isMany = true;
            }
        }

        AEQueryScope* Unique() const { return m_isMany ? nullptr : m_scope; }
    };

    Owners OwnersOf(AEValueExpr* in_expr)
    {
        Owners owners;
        AETreeWalker walker(in_expr);
        while (walker.HasMore() && !owners.m_isMany)
        {
            AENode* node = walker.GetNext();
            Owners one;
            switch (node->GetNodeType())
            {
                case AE_NT_RX_SUBQUERY:
                case AE_NT_VX_VALUE_SUBQUERY:
                    walker.SkipCurSubTree();
                    continue;
                case AE_NT_VX_COLUMN:
                    one.m_scope = static_cast<AEColumn*>(node->GetAsValueExpr())->GetQueryScopeResolved().Get();
                    break;
                case AE_NT_VX_PROXY_COLUMN:
                    one.m_scope = static_cast<AEProxyColumn*>(node->GetAsValueExpr())->GetQueryScopeResolved().Get();
                    break;
                default:
                    continue;
            }
            TALVO_ASSERT(nullptr != one.m_scope);
            owners.Add(one);
        }
        return owners;
    }

    bool IsArithmetic(const AEValueExpr* in_expr)
    {
        switch (in_expr->GetNodeType())
        {
            case AE_NT_VX_ADD:
            case AE_NT_VX_SUBTRACT:
            case AE_NT_VX_MULTIPLY:
            case AE_NT_VX_DIVIDE:
                return true;
            default:
                return false;
        }
    }

    bool IsChainLink(const AEValueExpr* in_expr)
    {
        return IsArithmetic(in_expr) || (AE_NT_VX_NEGATE == in_expr->GetNodeType());
    }

    // The operand the chain goes on through: the left one of an operator, a negation's only one.
    AEValueExpr* NextLink(AEValueExpr* in_link)
    {
        return IsArithmetic(in_link) ? in_link->GetAsBinaryValueExpr()->GetLeftOperand()
                                     : in_link->GetAsUnaryValueExpr()->GetOperand();
    }
}

void AEValueExprComposer::Compose(AEValueList& io_list, SharedPtr<AEQueryScope> in_scope)
{
    if (0 == io_list.GetChildCount())
    {
        SE_THROW_INVALID_ARG();
    }
    for (size_t i = 0; i < io_list.GetChildCount(); ++i)
    {
        AEValueExprComposer composer(in_scope);
        AEReplaceRewrittenElement(io_list, i, composer.Compose(io_list.GetChild(i)));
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

void AEValueExprComposer::SetResult(SharedPtr<AEValueExpr> in_expr)
{
    TALVO_ASSERT(m_composedValueExpr.IsNull() && !in_expr.IsNull());
    m_composedValueExpr = std::move(in_expr);
}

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

bool AEValueExprComposer::CreateEquivalent(AEValueExpr* in_expr)
{
    if (0 == m_queryScope->GetQuerySpecInfo().GetGroupingCount())
    {
        return false;
    }
    SharedPtr<AEValueExpr> proxy = GroupingProxy(in_expr, OwnersOf(in_expr).Unique());
    if (proxy.IsNull())
    {
        return false;
    }
    SetResult(proxy);
    return true;
}

void AEValueExprComposer::ComposeChain(AEValueExpr* in_top)
{
    // a + b + ... and - - a are deep down one operand: walked in a loop, not by recursion. Each
    // link's owners come from the one below and its right operand, so the walk stays linear.
    std::vector<AEValueExpr*> links;
    for (AEValueExpr* link = in_top; IsChainLink(link); link = NextLink(link))
    {
        links.push_back(link);
    }
    AEValueExpr* bottom = NextLink(links.back());
    std::vector<Owners> owners(links.size());
    const bool isGrouped = (0 != m_queryScope->GetQuerySpecInfo().GetGroupingCount());
    if (isGrouped)
    {
        Owners below = OwnersOf(bottom);
        for (size_t i = links.size(); 0 < i--;)
        {
            if (IsArithmetic(links[i]))
            {
                below.Add(OwnersOf(links[i]->GetAsBinaryValueExpr()->GetRightOperand()));
            }
            owners[i] = below;
        }
    }
    // From the top, as recursion would: the first link the query groups by ends the chain.
    SharedPtr<AEValueExpr> composed;
    size_t kept = links.size();
    for (size_t i = 0; isGrouped && (i < links.size()); ++i)
    {
        composed = GroupingProxy(links[i], owners[i].Unique());
        if (!composed.IsNull())
        {
            kept = i;
            break;
        }
    }
    if (composed.IsNull())
    {
        // Taken out first: an aggregate registered with the scope gets the scope's list as parent.
        SharedPtr<AEValueExpr> taken = IsArithmetic(links.back())
                                           ? links.back()->GetAsBinaryValueExpr()->TakeLeftOperand()
                                           : links.back()->GetAsUnaryValueExpr()->TakeOperand();
        composed = Compose(*taken, m_queryScope);
    }
    for (size_t i = kept; 0 < i--;)
    {
        if (IsArithmetic(links[i]))
        {
            AEBinaryValueExpr* link = links[i]->GetAsBinaryValueExpr();
            if (nullptr != link->GetLeftOperand())
            {
                SharedPtr<AEValueExpr> left = link->TakeLeftOperand();
            }
            link->SetLeftOperand(composed);
            SharedPtr<AEValueExpr> right = link->TakeRightOperand();
            link->SetRightOperand(Compose(*right, m_queryScope));
        }
        else
        {
            AEUnaryValueExpr* link = links[i]->GetAsUnaryValueExpr();
            if (nullptr != link->GetOperand())
            {
                SharedPtr<AEValueExpr> operand = link->TakeOperand();
            }
            link->SetOperand(composed);
        }
        composed = SharedPtr<AEValueExpr>(links[i]);
    }
    SetResult(composed);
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

void AEValueExprComposer::VisitCountStarAggrFunction(AECountStarAggrFunction* in_node)
{
    SharedPtr<AEProxyColumn> proxy = m_queryScope->AddAggrFunction(SharedPtr<AEValueExpr>(in_node));
    SetResult(SharedPtr<AEValueExpr>(proxy.Get()));
}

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
        SharedPtr<AEValueExpr> elseValue = in_node->TakeElseClause();
        in_node->SetElseClause(Compose(*elseValue, m_queryScope));
    }
    SetResult(in_node);
}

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

void AEValueExprComposer::VisitRename(AERename* in_node)
{
    SharedPtr<AEValueExpr> operand = in_node->TakeOperand();
    in_node->SetOperand(Compose(*operand, m_queryScope));
    SetResult(in_node);
}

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

void AEValueExprComposer::VisitProxyColumn(AEProxyColumn* in_node)
{
    SetResult(in_node);
}

void AEValueExprComposer::VisitValueSubQuery(AEValueSubQuery* in_node)
{
    // Its inside belongs to its own scope.
    SetResult(in_node);
}

void AEValueExprComposer::DefaultVisit(AENode* in_node)
{
    TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_NON_GROUPING_COL), {in_node->GetLogString()}));
}
