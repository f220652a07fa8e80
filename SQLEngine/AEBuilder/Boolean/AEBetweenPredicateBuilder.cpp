/*
 * Rewrites x BETWEEN a AND b as two comparisons joined by AND, and the NOT form as the opposite
 * comparisons joined by OR, so no separate BETWEEN node enters the algebra tree. The visit builds
 * the operand twice and each bound once as row value lists, then hands all four to one of the two
 * translation methods, which leaves the finished expression in m_nodePtr for Build to return.
 */
#include "SQLEngine/AEBuilder/Boolean/AEBetweenPredicateBuilder.h"

#include "SQLEngine/AEBuilder/Boolean/AEPredicateBuilderUtils.h"
#include "SQLEngine/AEBuilder/Value/AERowValueListBuilder.h"
#include "SQLEngine/AETree/Boolean/AEAnd.h"
#include "SQLEngine/AETree/Boolean/AEComparison.h"
#include "SQLEngine/AETree/Boolean/AEOr.h"
#include "SQLEngine/Parser/PSParseNodes.h"

using namespace Talvo;
using namespace Talvo::SQLEngine;
using Support::AutoPtr;

AEBetweenPredicateBuilder::AEBetweenPredicateBuilder(Support::SharedPtr<AEQueryScope> in_queryScope)
    : AEBuilderBaseT(std::move(in_queryScope))
{
}

void AEBetweenPredicateBuilder::VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node)
{
    TALVO_ASSERT(nullptr != in_node);
    if (PS_NT_BETWEEN != in_node->GetNonTerminalType())
    {
        SE_THROW_INVALID_OPR("AEBetweenPredicateBuilder::VisitNonTerminalParseNode");
    }
    // Child 0 is the operand, child 1 the negation flag and child 2 the pair of bounds.
    AECheckPredicateChildren(in_node, 3, 3);
    // Each comparison owns its operand: the one parse node is built twice.
    AutoPtr<AEValueList> operand = AERowValueListBuilder(m_queryScope).Build(in_node->GetChild(0));
    AutoPtr<AEValueList> operandCopy = AERowValueListBuilder(m_queryScope).Build(in_node->GetChild(0));
    PSParseNode* bounds = in_node->GetChild(2);
    // This PS_NT_AND only pairs the bounds: its two children are read as values, and it is never
    // built as a boolean AND.
    TALVO_ASSERT((PS_DT_PARENT == bounds->GetDataType()) && (PS_NT_AND == bounds->GetNonTerminalType()));
    AECheckPredicateChildren(bounds, 2, 2);
    AutoPtr<AEValueList> lower = AERowValueListBuilder(m_queryScope).Build(bounds->GetChild(0));
    AutoPtr<AEValueList> upper = AERowValueListBuilder(m_queryScope).Build(bounds->GetChild(1));
    if (AEIsNegatingFlag(in_node->GetChild(1)))
    {
        DoDeMorgansTranslation(std::move(operand), std::move(operandCopy), std::move(lower), std::move(upper));
    }
    else
    {
        DoRegularTranslation(std::move(operand), std::move(operandCopy), std::move(lower), std::move(upper));
    }
}

// Both bounds are inclusive: 5 BETWEEN 5 AND 10 becomes 5 >= 5 AND 5 <= 10, which is true. The
// bounds are not put in order, so BETWEEN 10 AND 5 matches no number.
void AEBetweenPredicateBuilder::DoRegularTranslation(AutoPtr<AEValueList> in_operand, AutoPtr<AEValueList> in_operandCopy,
                                                     AutoPtr<AEValueList> in_lower, AutoPtr<AEValueList> in_upper)
{
    DSIExtDataEngineContext* context = &AEPredicateContextOf(m_queryScope);
    AutoPtr<AEBooleanExpr> low(new AEComparison(context, SE_COMP_GE, std::move(in_operand), std::move(in_lower)));
    AutoPtr<AEBooleanExpr> high(new AEComparison(context, SE_COMP_LE, std::move(in_operandCopy), std::move(in_upper)));
    m_nodePtr.Attach(new AEAnd(std::move(low), std::move(high)));
}

// NOT (x >= a AND x <= b) equals x < a OR x > b, so 5 NOT BETWEEN 5 AND 10 becomes 5 < 5 OR 5 >
// 10, which is false. The operators must stay the exact opposites of those in
// DoRegularTranslation.
void AEBetweenPredicateBuilder::DoDeMorgansTranslation(AutoPtr<AEValueList> in_operand,
                                                       AutoPtr<AEValueList> in_operandCopy,
                                                       AutoPtr<AEValueList> in_lower, AutoPtr<AEValueList> in_upper)
{
    DSIExtDataEngineContext* context = &AEPredicateContextOf(m_queryScope);
    AutoPtr<AEBooleanExpr> low(new AEComparison(context, SE_COMP_LT, std::move(in_operand), std::move(in_lower)));
    AutoPtr<AEBooleanExpr> high(new AEComparison(context, SE_COMP_GT, std::move(in_operandCopy), std::move(in_upper)));
    m_nodePtr.Attach(new AEOr(std::move(low), std::move(high)));
}
