#include "SQLEngine/AEBuilder/Boolean/AEBooleanExprOuterRefProcessor.h"

#include "SQLEngine/AEBuilder/Value/AEValueExprOuterRefProcessor.h"
#include "SQLEngine/AETree/Boolean/AEAnd.h"
#include "SQLEngine/AETree/Boolean/AEComparison.h"
#include "SQLEngine/AETree/Boolean/AEExistsPredicate.h"
#include "SQLEngine/AETree/Boolean/AEInPredicate.h"
#include "SQLEngine/AETree/Boolean/AELikePredicate.h"
#include "SQLEngine/AETree/Boolean/AENot.h"
#include "SQLEngine/AETree/Boolean/AENullPredicate.h"
#include "SQLEngine/AETree/Boolean/AEOr.h"
#include "SQLEngine/AETree/Boolean/AEQuantifiedComparison.h"
#include "SQLEngine/AETree/AENodeType.h"
#include "SQLEngine/AETree/Value/AEValueList.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "Support/Exceptions/AssertHelpers.h"

#include <iterator>

using namespace Talvo;
using namespace Talvo::SQLEngine;
using Support::SharedPtr;

void AEBooleanExprOuterRefProcessor::Process(AEBooleanExpr& io_expr, SharedPtr<AEQueryScope> in_scope)
{
    AEBooleanExprOuterRefProcessor processor(std::move(in_scope));
    io_expr.AcceptVisitor(processor);
}

AEBooleanExprOuterRefProcessor::AEBooleanExprOuterRefProcessor(SharedPtr<AEQueryScope> in_scope) :
    m_queryScope(std::move(in_scope)), m_isWalking(false)
{
    TALVO_ASSERT(!m_queryScope.IsNull());
}

void AEBooleanExprOuterRefProcessor::Walk(std::initializer_list<AENode*> in_operands)
{
    // Pushed last first, so that each connective's operands are processed in order.
    for (auto it = std::rbegin(in_operands); it != std::rend(in_operands); ++it)
    {
        TALVO_ASSERT(nullptr != *it);
        m_pending.push_back(*it);
    }
    if (m_isWalking)
    {
        return;
    }
    m_isWalking = true;
    try
    {
        while (!m_pending.empty())
        {
            AENode* node = m_pending.back();
            m_pending.pop_back();
            node->AcceptVisitor(*this);
        }
    }
    catch (...)
    {
        m_pending.clear();
        m_isWalking = false;
        throw;
    }
    m_isWalking = false;
}

void AEBooleanExprOuterRefProcessor::VisitAnd(AEAnd* in_node)
{
    Walk({in_node->GetLeftOperand(), in_node->GetRightOperand()});
}

void AEBooleanExprOuterRefProcessor::VisitOr(AEOr* in_node)
{
    Walk({in_node->GetLeftOperand(), in_node->GetRightOperand()});
}

void AEBooleanExprOuterRefProcessor::VisitNot(AENot* in_node)
{
    Walk({in_node->GetOperand()});
}

void AEBooleanExprOuterRefProcessor::VisitComparison(AEComparison* in_node)
{
    AEValueExprOuterRefProcessor::Process(*in_node->GetLeftOperand(), m_queryScope);
    AEValueExprOuterRefProcessor::Process(*in_node->GetRightOperand(), m_queryScope);
}

void AEBooleanExprOuterRefProcessor::VisitNullPredicate(AENullPredicate* in_node)
{
    AEValueExprOuterRefProcessor::Process(*in_node->GetOperand(), m_queryScope);
}

void AEBooleanExprOuterRefProcessor::VisitQuantifiedComparison(AEQuantifiedComparison* in_node)
{
    // The subquery was processed when it was built.
    AEValueExprOuterRefProcessor::Process(*in_node->GetLeftOperand(), m_queryScope);
}

void AEBooleanExprOuterRefProcessor::VisitInPredicate(AEInPredicate* in_node)
{
    // The tested values too: t.c IN (1, 2) in a grouped query's subquery must name a grouping
    // expression, like any other outer reference.
    AEValueExprOuterRefProcessor::Process(*in_node->GetLeftOperand(), m_queryScope);
    AENode* right = in_node->GetRightOperand();
    if (AE_NT_VALUELIST == right->GetNodeType())
    {
        AEValueExprOuterRefProcessor::Process(*static_cast<AEValueList*>(right), m_queryScope);
    }
}

void AEBooleanExprOuterRefProcessor::VisitLikePredicate(AELikePredicate* in_node)
{
    SharedPtr<AEValueExpr> value = in_node->TakeLeftOperand();
    in_node->SetLeftOperand(AEValueExprOuterRefProcessor::Process(*value, m_queryScope));
    SharedPtr<AEValueExpr> pattern = in_node->TakeRightOperand();
    in_node->SetRightOperand(AEValueExprOuterRefProcessor::Process(*pattern, m_queryScope));
    if (in_node->HasEscapeCharacter())
    {
        SharedPtr<AEValueExpr> escape = in_node->TakeEscapeCharacter();
        in_node->SetEscapeCharacter(AEValueExprOuterRefProcessor::Process(*escape, m_queryScope));
    }
}

void AEBooleanExprOuterRefProcessor::VisitExistsPredicate(AEExistsPredicate*) {}

void AEBooleanExprOuterRefProcessor::DefaultVisit(AENode* in_node)
{
    TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_NON_GROUPING_COL), {in_node->GetLogString()}));
}
