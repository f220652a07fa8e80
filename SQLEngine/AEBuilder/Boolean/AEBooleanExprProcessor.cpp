#include "SQLEngine/AEBuilder/Boolean/AEBooleanExprProcessor.h"

#include "SQLEngine/AEBuilder/AEBuilderUtils.h"
#include "SQLEngine/AEBuilder/Value/AEValueExprComposer.h"
#include "SQLEngine/AETree/AENodeType.h"
#include "SQLEngine/AETree/Boolean/AEAnd.h"
#include "SQLEngine/AETree/Boolean/AEComparison.h"
#include "SQLEngine/AETree/Boolean/AEExistsPredicate.h"
#include "SQLEngine/AETree/Boolean/AEInPredicate.h"
#include "SQLEngine/AETree/Boolean/AELikePredicate.h"
#include "SQLEngine/AETree/Boolean/AENot.h"
#include "SQLEngine/AETree/Boolean/AENullPredicate.h"
#include "SQLEngine/AETree/Boolean/AEOr.h"
#include "SQLEngine/AETree/Boolean/AEQuantifiedComparison.h"
#include "SQLEngine/AETree/Value/AEValueList.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "Support/Exceptions/AssertHelpers.h"

using namespace Talvo;
using namespace Talvo::SQLEngine;
using Support::SharedPtr;

void AEBooleanExprProcessor::Process(AEBooleanExpr& io_expr, SharedPtr<AEQueryScope> in_scope)
{
    // Left operands before right ones, as a recursive walk would take them.
    AEBooleanExprProcessor processor(std::move(in_scope));
    processor.m_pending.push_back(&io_expr);
    while (!processor.m_pending.empty())
    {
        AEBooleanExpr* next = processor.m_pending.back();
        processor.m_pending.pop_back();
        next->AcceptVisitor(processor);
    }
    AEReleaseNewestFirst(processor.m_replaced);
}

AEBooleanExprProcessor::AEBooleanExprProcessor(SharedPtr<AEQueryScope> in_scope) : m_queryScope(std::move(in_scope))
{
    TALVO_ASSERT(!m_queryScope.IsNull());
}

SharedPtr<AEValueExpr> AEBooleanExprProcessor::ProcessValue(AEValueExpr* in_expr)
{
    TALVO_ASSERT(nullptr != in_expr);
    return AEValueExprComposer::Compose(*in_expr, m_queryScope);
}

void AEBooleanExprProcessor::ProcessValueList(AEValueList* in_list)
{
    TALVO_ASSERT(nullptr != in_list);
    AEValueExprComposer::Compose(*in_list, m_queryScope, m_replaced);
}

void AEBooleanExprProcessor::VisitAnd(AEAnd* in_node)
{
    TALVO_ASSERT((nullptr != in_node->GetLeftOperand()) && (nullptr != in_node->GetRightOperand()));
    m_pending.push_back(in_node->GetRightOperand());
    m_pending.push_back(in_node->GetLeftOperand());
}

void AEBooleanExprProcessor::VisitOr(AEOr* in_node)
{
    TALVO_ASSERT((nullptr != in_node->GetLeftOperand()) && (nullptr != in_node->GetRightOperand()));
    m_pending.push_back(in_node->GetRightOperand());
    m_pending.push_back(in_node->GetLeftOperand());
}

void AEBooleanExprProcessor::VisitNot(AENot* in_node)
{
    TALVO_ASSERT(nullptr != in_node->GetOperand());
    m_pending.push_back(in_node->GetOperand());
}

void AEBooleanExprProcessor::VisitComparison(AEComparison* in_node)
{
    ProcessValueList(in_node->GetLeftOperand());
    ProcessValueList(in_node->GetRightOperand());
}

void AEBooleanExprProcessor::VisitNullPredicate(AENullPredicate* in_node)
{
    ProcessValueList(in_node->GetOperand());
}

void AEBooleanExprProcessor::VisitQuantifiedComparison(AEQuantifiedComparison* in_node)
{
    // The subquery is its own scope's.
    ProcessValueList(in_node->GetLeftOperand());
}

void AEBooleanExprProcessor::VisitInPredicate(AEInPredicate* in_node)
{
    ProcessValueList(in_node->GetLeftOperand());
    AENode* right = in_node->GetRightOperand();
    if (AE_NT_VALUELIST == right->GetNodeType())
    {
        ProcessValueList(static_cast<AEValueList*>(right));
    }
}

void AEBooleanExprProcessor::VisitLikePredicate(AELikePredicate* in_node)
{
    m_replaced.push_back(in_node->TakeLeftOperand());
    in_node->SetLeftOperand(ProcessValue(m_replaced.back().Get()));
    m_replaced.push_back(in_node->TakeRightOperand());
    in_node->SetRightOperand(ProcessValue(m_replaced.back().Get()));
    if (in_node->HasEscapeCharacter())
    {
        m_replaced.push_back(in_node->TakeEscapeCharacter());
        in_node->SetEscapeCharacter(ProcessValue(m_replaced.back().Get()));
    }
}

void AEBooleanExprProcessor::VisitExistsPredicate(AEExistsPredicate*) {}

void AEBooleanExprProcessor::DefaultVisit(AENode*)
{
    SE_THROW_INVALID_OPR("AEBooleanExprProcessor::DefaultVisit");
}
