/*
 * Accepts a WHERE clause node and passes its one child to the boolean expression builder, whose
 * result becomes the result here.
 */
#include "SQLEngine/AEBuilder/Boolean/AEWhereSearchCondBuilder.h"

#include "SQLEngine/AEBuilder/Boolean/AEBooleanExprBuilder.h"
#include "SQLEngine/AEBuilder/Boolean/AEPredicateBuilderUtils.h"
#include "SQLEngine/Parser/PSParseNodes.h"

using namespace Talvo;
using namespace Talvo::SQLEngine;

AEWhereSearchCondBuilder::AEWhereSearchCondBuilder(Support::SharedPtr<AEQueryScope> in_queryScope)
    : AEBuilderBaseT(std::move(in_queryScope))
{
}

void AEWhereSearchCondBuilder::VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node)
{
    TALVO_ASSERT(nullptr != in_node);
    // The type is tested here because AECheckPredicateChildren looks only at the number and
    // presence of children.
    if (PS_NT_WHERE_CLAUSE != in_node->GetNonTerminalType())
    {
        SE_THROW_INVALID_PT();
    }
    AECheckPredicateChildren(in_node, 1, 1);
    m_nodePtr = AEBooleanExprBuilder(m_queryScope).Build(in_node->GetChild(0));
}
