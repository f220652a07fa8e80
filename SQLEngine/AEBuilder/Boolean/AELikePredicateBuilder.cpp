#include "SQLEngine/AEBuilder/Boolean/AELikePredicateBuilder.h"

#include "SQLEngine/AEBuilder/Boolean/AEPredicateBuilderUtils.h"
#include "SQLEngine/AEBuilder/Value/AEValueExprBuilder.h"
#include "SQLEngine/AETree/Boolean/AELikePredicate.h"
#include "SQLEngine/Parser/PSParseNodes.h"

using namespace Talvo;
using namespace Talvo::SQLEngine;
using Support::AutoPtr;
using Support::SharedPtr;

AELikePredicateBuilder::AELikePredicateBuilder(SharedPtr<AEQueryScope> in_queryScope)
    : AEBuilderBaseT(std::move(in_queryScope))
{
}

void AELikePredicateBuilder::VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node)
{
    TALVO_ASSERT(nullptr != in_node);
    if (PS_NT_LIKE != in_node->GetNonTerminalType())
    {
        SE_THROW_INVALID_OPR("AELikePredicateBuilder::VisitNonTerminalParseNode");
    }
    AECheckPredicateChildren(in_node, 4, 3);
    SharedPtr<AEValueExpr> value = AEValueExprBuilder(m_queryScope).Build(in_node->GetChild(0));
    SharedPtr<AEValueExpr> pattern = AEValueExprBuilder(m_queryScope).Build(in_node->GetChild(2));
    const bool isNot = AEIsNegatingFlag(in_node->GetChild(1));
    SharedPtr<AEValueExpr> escape;
    PSParseNode* escapeNode = in_node->GetChild(3);
    if ((nullptr != escapeNode) && !IsNull(escapeNode))
    {
        escape = AEValueExprBuilder(m_queryScope).Build(escapeNode);
    }
    m_nodePtr = AENegateIf(isNot, AutoPtr<AEBooleanExpr>(new AELikePredicate(&AEPredicateContextOf(m_queryScope),
                                                                              value, pattern, escape)));
}
