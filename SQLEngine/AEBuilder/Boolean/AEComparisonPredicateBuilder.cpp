#include "SQLEngine/AEBuilder/Boolean/AEComparisonPredicateBuilder.h"

#include "SQLEngine/AEBuilder/Boolean/AEPredicateBuilderUtils.h"
#include "SQLEngine/AEBuilder/Value/AERowValueListBuilder.h"
#include "SQLEngine/AETree/AEUtils.h"
#include "SQLEngine/Parser/PSParseNodes.h"

using namespace Talvo;
using namespace Talvo::SQLEngine;
using Support::AutoPtr;

AEComparisonPredicateBuilder::AEComparisonPredicateBuilder(Support::SharedPtr<AEQueryScope> in_queryScope)
    : AEBuilderBaseT(std::move(in_queryScope))
{
}

void AEComparisonPredicateBuilder::VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node)
{
    AECheckPredicateChildren(in_node, 2, 2);
    PSParseNode* left = in_node->GetChild(0);
    PSParseNode* right = in_node->GetChild(1);
    TALVO_ASSERT((PS_DT_PARENT == left->GetDataType()) && (PS_NT_ROW_VALUE_LIST == left->GetNonTerminalType()) &&
                 (PS_DT_PARENT == right->GetDataType()) && (PS_NT_ROW_VALUE_LIST == right->GetNonTerminalType()));
    AutoPtr<AEValueList> leftList = AERowValueListBuilder(m_queryScope).Build(left);
    AutoPtr<AEValueList> rightList = AERowValueListBuilder(m_queryScope).Build(right);
    const SEComparisonType op = AEUtils::TranslatePTComparisonType(in_node->GetNonTerminalType());
    m_nodePtr.Attach(
        new AEComparison(&AEPredicateContextOf(m_queryScope), op, std::move(leftList), std::move(rightList)));
}
