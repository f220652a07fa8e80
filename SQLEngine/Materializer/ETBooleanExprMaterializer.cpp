/*
 * Turns algebra predicates into executor predicates by double dispatch: a node accepts this object
 * as its visitor, the Visit method for its kind calls the matching ETMaterializer operation, and
 * the result comes back through m_etBoolExpr. MaterializeOne then records the result on the node
 * and hands ownership to the caller. A second entry point takes the ANDs of a condition apart,
 * materializes just the selected conjuncts and joins them again.
 */
#include "SQLEngine/Materializer/ETBooleanExprMaterializer.h"

#include "SQLEngine/AETree/Boolean/AEAnd.h"
#include "SQLEngine/AETree/Boolean/AEBooleanTrue.h"
#include "SQLEngine/AETree/Boolean/AEComparison.h"
#include "SQLEngine/AETree/Boolean/AEExistsPredicate.h"
#include "SQLEngine/AETree/Boolean/AEInPredicate.h"
#include "SQLEngine/AETree/Boolean/AELikePredicate.h"
#include "SQLEngine/AETree/Boolean/AENot.h"
#include "SQLEngine/AETree/Boolean/AENullPredicate.h"
#include "SQLEngine/AETree/Boolean/AEOr.h"
#include "SQLEngine/AETree/Boolean/AEQuantifiedComparison.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/ETree/Boolean/ETAnd.h"
#include "SQLEngine/ETree/Boolean/ETBooleanTrue.h"
#include "SQLEngine/Materializer/ETMaterializer.h"
#include "Support/PlatformAbstraction/AutoVector.h"

#include <vector>

namespace Talvo
{
namespace SQLEngine
{
ETBooleanExprMaterializer::ETBooleanExprMaterializer(ETMaterializer* in_materializer) : m_materializer(in_materializer)
{
    // The visits use the pointer unchecked. It is not owned, so the materializer has to outlive
    // this object.
    if (nullptr == in_materializer)
    {
        SE_THROW_INVALID_ARG();
    }
}

ETBooleanExprMaterializer::~ETBooleanExprMaterializer() {}

ETBooleanExpr* ETBooleanExprMaterializer::MaterializeOne(AEBooleanExpr* in_node)
{
    in_node->AcceptVisitor(*this);
    TALVO_ASSERT(!m_etBoolExpr.IsNull());
    // The node gets a plain pointer, taken before Detach empties the member. The caller becomes
    // the owner, so the record is good only as long as the caller's predicate lives.
    in_node->SetMaterializedExpr(m_etBoolExpr.Get());
    return m_etBoolExpr.Detach();
}

ETBooleanExpr* ETBooleanExprMaterializer::Materialize(AEBooleanExpr* in_node)
{
    if (nullptr == in_node)
    {
        SE_THROW_INVALID_ARG();
    }
    return MaterializeOne(in_node);
}

ETBooleanExpr* ETBooleanExprMaterializer::Materialize(AEBooleanExpr* in_node, const std::set<AEBooleanExpr*>& in_selected)
{
    if (nullptr == in_node)
    {
        SE_THROW_INVALID_ARG();
    }
    // The right operand is taken first, so the conjuncts come last to first.
    Support::AutoVector<ETBooleanExpr> conjuncts;
    // An explicit stack keeps a long AND chain from recursing. For (a AND b) AND c the pops are
    // the root, c, a AND b, b, a, so conjuncts holds c, b, a.
    std::vector<AEBooleanExpr*> stack(1, in_node);
    while (!stack.empty())
    {
        AEBooleanExpr* node = stack.back();
        stack.pop_back();
        // An AND is opened before in_selected is consulted, so listing an AND there has no effect;
        // its conjuncts have to be listed themselves.
        if (AE_NT_BX_AND == node->GetNodeType())
        {
            AEAnd* conjunction = static_cast<AEAnd*>(node);
            stack.push_back(conjunction->GetLeftOperand());
            stack.push_back(conjunction->GetRightOperand());
            continue;
        }
        if (0 != in_selected.count(node))
        {
            conjuncts.push_back(MaterializeOne(node));
        }
    }
    // Joined down the left operands, first conjunct deepest, so the chain is evaluated, opened
    // and destroyed in loops however long it is; AND reads them in their order all the same.
    Support::AutoPtr<ETBooleanExpr> result;
    for (size_t i = conjuncts.size(); 0 < i--;)
    {
        Support::AutoPtr<ETBooleanExpr> conjunct(conjuncts.Detach(i));
        // With c, b, a collected, the passes give a, then a AND b, then (a AND b) AND c. A lone
        // conjunct is returned without an ETAnd, and the ETAnds made here are recorded on no
        // algebra node.
        result = result.IsNull() ? std::move(conjunct)
                                 : Support::AutoPtr<ETBooleanExpr>(new ETAnd(std::move(result), std::move(conjunct)));
    }
    if (result.IsNull())
    {
        result.Attach(new ETBooleanTrue());
    }
    return result.Detach();
}

// Reached through the overload for a whole node; the one with in_selected never visits an AND.
void ETBooleanExprMaterializer::VisitAnd(AEAnd* in_node)
{
    m_etBoolExpr.Attach(m_materializer->MaterializeAnd(in_node));
}

void ETBooleanExprMaterializer::VisitBooleanTrue(AEBooleanTrue* in_node)
{
    m_etBoolExpr.Attach(m_materializer->MaterializeBooleanTrue(in_node));
}

void ETBooleanExprMaterializer::VisitComparison(AEComparison* in_node)
{
    m_etBoolExpr.Attach(m_materializer->MaterializeComparison(in_node));
}

void ETBooleanExprMaterializer::VisitExistsPredicate(AEExistsPredicate* in_node)
{
    m_etBoolExpr.Attach(m_materializer->MaterializeExistsPredicate(in_node));
}

void ETBooleanExprMaterializer::VisitInPredicate(AEInPredicate* in_node)
{
    m_etBoolExpr.Attach(m_materializer->MaterializeInPredicate(in_node));
}

void ETBooleanExprMaterializer::VisitLikePredicate(AELikePredicate* in_node)
{
    m_etBoolExpr.Attach(m_materializer->MaterializeLikePredicate(in_node));
}

void ETBooleanExprMaterializer::VisitNot(AENot* in_node)
{
    m_etBoolExpr.Attach(m_materializer->MaterializeNot(in_node));
}

void ETBooleanExprMaterializer::VisitNullPredicate(AENullPredicate* in_node)
{
    m_etBoolExpr.Attach(m_materializer->MaterializeNullPredicate(in_node));
}

void ETBooleanExprMaterializer::VisitOr(AEOr* in_node)
{
    m_etBoolExpr.Attach(m_materializer->MaterializeOr(in_node));
}

void ETBooleanExprMaterializer::VisitQuantifiedComparison(AEQuantifiedComparison* in_node)
{
    m_etBoolExpr.Attach(m_materializer->MaterializeQuantifiedComparison(in_node));
}

}
}
