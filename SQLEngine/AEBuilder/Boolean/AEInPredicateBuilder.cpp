#include "SQLEngine/AEBuilder/Boolean/AEInPredicateBuilder.h"

#include "SQLEngine/AEBuilder/Boolean/AEPredicateBuilderUtils.h"
#include "SQLEngine/AEBuilder/Relational/AERelationalExprBuilder.h"
#include "SQLEngine/AEBuilder/Value/AERowValueListBuilder.h"
#include "SQLEngine/AEBuilder/Value/AEValueExprBuilder.h"
#include "SQLEngine/AETree/AESemantics.h"
#include "SQLEngine/AETree/Boolean/AEInPredicate.h"
#include "SQLEngine/AETree/Relational/AESubQuery.h"
#include "SQLEngine/AETree/Value/AELiteralList.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "SQLEngine/Parser/PSParseNodes.h"

#include <memory>

using namespace Talvo;
using namespace Talvo::SQLEngine;
using Support::AutoPtr;

AEInPredicateBuilder::AEInPredicateBuilder(Support::SharedPtr<AEQueryScope> in_queryScope)
    : AEBuilderBaseT(std::move(in_queryScope))
{
}

void AEInPredicateBuilder::VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node)
{
    TALVO_ASSERT(nullptr != in_node);
    if (PS_NT_IN != in_node->GetNonTerminalType())
    {
        SE_THROW_INVALID_OPR("AEInPredicateBuilder::VisitNonTerminalParseNode");
    }
    AECheckPredicateChildren(in_node, 3, 3);
    AutoPtr<AEValueList> left = AERowValueListBuilder(m_queryScope).Build(in_node->GetChild(0));
    PSParseNode* candidates = in_node->GetChild(2);
    AutoPtr<AENode> right;
    // A parameter among the tested values is typed from the candidates' nodes.
    std::unique_ptr<PSParseNode, void (*)(PSParseNode*)> expanded(nullptr, &PSDeleteTree);
    if ((PS_DT_LITERAL_LIST == candidates->GetDataType()) && left->HasDynamicParameterExpr())
    {
        expanded.reset(static_cast<PSLiteralListParseNode*>(candidates)->MakeValueList());
        candidates = expanded.get();
    }
    if (PS_DT_LITERAL_LIST == candidates->GetDataType())
    {
        right.Attach(new AELiteralList(static_cast<PSLiteralListParseNode*>(candidates)->GetValues(),
                                       AEPredicateContextOf(m_queryScope).IsDriverUnicode()));
    }
    else if ((PS_DT_PARENT == candidates->GetDataType()) && (PS_NT_VALUE_LIST == candidates->GetNonTerminalType()))
    {
        AutoPtr<AEValueList> values(new AEValueList());
        AEValueExprBuilder builder(m_queryScope);
        for (size_t i = 0; i < candidates->GetChildCount(); ++i)
        {
            values->AddNode(builder.Build(candidates->GetChild(i)));
        }
        right.Attach(values.Detach());
    }
    else
    {
        AERelationalExprBuilder builder(m_queryScope, true);
        AutoPtr<AERelationalExpr> query = builder.BuildExpressionSubQuery(candidates);
        right.Attach(new AESubQuery(std::move(query), Support::talvo_wstring::Empty(), builder.IsQueryCorrelated(),
                                    AE_QS_NO_CLAUSE));
        AESemantics::RejectSQWithMultiExprs(right.Get());
    }
    const bool isNot = AEIsNegatingFlag(in_node->GetChild(1));
    m_nodePtr = AENegateIf(isNot, AutoPtr<AEBooleanExpr>(new AEInPredicate(AEPredicateContextOf(m_queryScope),
                                                                            std::move(left), std::move(right))));
}
