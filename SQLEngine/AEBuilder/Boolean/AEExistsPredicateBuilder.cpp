#include "SQLEngine/AEBuilder/Boolean/AEExistsPredicateBuilder.h"

#include "SQLEngine/AEBuilder/Boolean/AEPredicateBuilderUtils.h"
#include "SQLEngine/AEBuilder/Relational/AERelationalExprBuilder.h"
#include "SQLEngine/AETree/Relational/AESubQuery.h"
#include "SQLEngine/Parser/PSParseNodes.h"

using namespace Talvo;
using namespace Talvo::SQLEngine;
using Support::AutoPtr;

AEExistsPredicateBuilder::AEExistsPredicateBuilder(Support::SharedPtr<AEQueryScope> in_queryScope)
    : AEBuilderBaseT(std::move(in_queryScope))
{
}

void AEExistsPredicateBuilder::VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node)
{
    AECheckPredicateChildren(in_node, 1, 1);
    AERelationalExprBuilder builder(m_queryScope, true);
    AutoPtr<AERelationalExpr> query = builder.BuildExpressionSubQuery(in_node->GetChild(0));
    AutoPtr<AERelationalExpr> subquery(new AESubQuery(std::move(query), Support::talvo_wstring::Empty(),
                                                      builder.IsQueryCorrelated(), AE_QS_NO_CLAUSE));
    m_nodePtr.Attach(new AEExistsPredicate(std::move(subquery)));
}
