/*
 * Checks the node's shape, builds the row value list of child 0, reads the flag in child 1 and
 * leaves the finished predicate in m_nodePtr.
 */
#include "SQLEngine/AEBuilder/Boolean/AENullPredicateBuilder.h"

#include "SQLEngine/AEBuilder/Boolean/AEPredicateBuilderUtils.h"
#include "SQLEngine/AEBuilder/Value/AERowValueListBuilder.h"
#include "SQLEngine/AETree/Boolean/AENullPredicate.h"
#include "SQLEngine/Parser/PSParseNodes.h"

using namespace Talvo;
using namespace Talvo::SQLEngine;
using Support::AutoPtr;

AENullPredicateBuilder::AENullPredicateBuilder(Support::SharedPtr<AEQueryScope> in_queryScope)
    : AEBuilderBaseT(std::move(in_queryScope))
{
}

void AENullPredicateBuilder::VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node)
{
    // Both children must be present: the operand build and the flag test below read them without a
    // check of their own.
    AECheckPredicateChildren(in_node, 2, 2);
    AutoPtr<AEValueList> operand = AERowValueListBuilder(m_queryScope).Build(in_node->GetChild(0));
    const bool isNot = AEIsNegatingFlag(in_node->GetChild(1));
    m_nodePtr = AENegateIf(isNot, AutoPtr<AEBooleanExpr>(new AENullPredicate(std::move(operand))));
}
