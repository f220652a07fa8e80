#include "SQLEngine/AEBuilder/Value/AERowValueListBuilder.h"

#include "SQLEngine/AEBuilder/Value/AEValueExprBuilder.h"
#include "SQLEngine/Parser/PSParseNodes.h"

using namespace Talvo;
using namespace Talvo::SQLEngine;

AERowValueListBuilder::AERowValueListBuilder(Support::SharedPtr<AEQueryScope> in_queryScope)
    : AEBuilderBaseT(std::move(in_queryScope))
{
}

void AERowValueListBuilder::VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node)
{
    TALVO_ASSERT((nullptr != in_node) && (PS_NT_ROW_VALUE_LIST == in_node->GetNonTerminalType()));
    m_nodePtr.Attach(new AEValueList());
    AEValueExprBuilder builder(m_queryScope);
    for (size_t i = 0; i < in_node->GetChildCount(); ++i)
    {
        m_nodePtr->AddNode(builder.Build(in_node->GetChild(i)));
    }
}
